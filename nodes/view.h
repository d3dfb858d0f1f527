#ifndef LUMORA_NODES_VIEW_H
#define LUMORA_NODES_VIEW_H

// A view joins a content tree to a screen surface. It collects redraw
// requests as one dirty rectangle per update pass and, on Update, drains the
// passes in increasing order: each dirty area is redrawn by the derived view
// (UpdateLogicalScreen) and the union of what a pass redrew is presented
// (UpdatePhysicalScreen).
//
// Developer chord: while Left Ctrl, S and F are held, every redraw request
// is shown at once as a red rectangle (each 4 steps darker than the one
// before) and not recorded, and every Update paints the screen black.

#include <SDL/SDL.h>

#include "foundation/containers.h"
#include "graphics/color.h"
#include "graphics/geometry.h"

// The colour of the next request shown by the invalidation chord (main
// thread only).
extern LuColor kColorDebugInvalidates;

class LuView {
 public:
  // Passes above this are drawn with it (a pass indexes the dirty list).
  static const int kMaxUpdatePass = 63;
  // Redraws of one pass within one Update; a pass that is still dirty after
  // them (its content invalidates itself while it draws) waits for the next
  // Update.
  static const int kMaxRedrawsPerPass = 16;

  // screen is not owned and may be null.
  explicit LuView(SDL_Surface* screen);
  virtual ~LuView();

  LuView(const LuView&) = delete;
  LuView& operator=(const LuView&) = delete;

  // Drains the dirty passes; returns the empty rectangle.
  virtual LuRect Update();
  // Stores the screen; a screen is invalidated whole and redrawn at once.
  virtual void SetScreen(SDL_Surface* screen);
  // Redraws the part `rect` of the screen from the view's content.
  virtual void UpdateLogicalScreen(LuRect& rect) = 0;
  // Presents `total` (clipped to the screen here): swaps the OpenGL buffers
  // when OpenGL is in use; a software screen that is the video surface gets
  // the area pushed with SDL_UpdateRect.
  virtual void UpdatePhysicalScreen(LuRect& total);

  // Records a redraw request of `rect` (screen space) in update pass `pass`.
  // Without a screen nothing is recorded.
  void InvalidateView(const LuRect& rect, int pass);

  // Counts the visible changes reported to any view, with or without a
  // screen (a panel's view has none); the main loop compares it between
  // passes to see whether a new frame is due. Main thread only.
  static unsigned sInvalidations;

  SDL_Surface* GetScreen() const { return mScreen; }
  // One rectangle per pass (empty: nothing to redraw in that pass).
  const Luvector<LuRect>& DirtyRects() const { return mDirtyRects; }

  // Left Ctrl + S + F (show redraw requests) and Right Ctrl + S + F (dump
  // the node view as PDF at the next press), read from SDL's key state.
  static bool InvalidationChordHeld();
  static bool DumpChordHeld();

 protected:
  SDL_Surface* mScreen;
  Luvector<LuRect> mDirtyRects;
};

#endif
