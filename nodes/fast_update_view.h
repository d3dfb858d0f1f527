#ifndef LUMORA_NODES_FAST_UPDATE_VIEW_H
#define LUMORA_NODES_FAST_UPDATE_VIEW_H

// Two variations on the node view:
//   LuFastUpdateNodeView  for software screens: keeps every redraw request as
//                         its own rectangle (not one union per pass), redraws
//                         each and pushes exactly those to the display;
//   LuViewTiler           shows a wide child as a column of equal strips,
//                         strip i (child columns i*width .. (i+1)*width) below
//                         strip i - 1; it takes no part in mouse handling.
// Main thread only, like every node and view.

#include "foundation/containers.h"
#include "nodes/node_view.h"
#include "nodes/wrapper_node.h"

class LuFastUpdateNodeView : public LuNodeView {
 public:
  explicit LuFastUpdateNodeView(SDL_Surface* screen);

  // Redraws every recorded rectangle in request order, pushes them with
  // SDL_UpdateRects and forgets them. Requests recorded the plain view's
  // way (a new screen is invalidated whole) are redrawn too.
  LuRect Update() override;
  // Keeps the request, cut to the screen; empty and off-screen ones and
  // every request without a screen are dropped. The pass is ignored.
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;

  const Luvector<LuRect>& Requests() const { return mRects; }

 private:
  Luvector<LuRect> mRects;
};

class LuViewTiler : public LuWrapperNode {
 public:
  LuViewTiler(unsigned int width, unsigned int height, int count, LuNode* child);

  // (0, 0, width, height * count).
  LuRect GetBounds() override;
  void Draw(LuCanvas& canvas) override;
  // One request per strip, each cut to its strip (empty ones included).
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;
  bool SetMousePath(int, int) override {
    isMousePath = false;
    return false;
  }
  bool HandleMouseMove(LuNodeView&, int, int) override { return false; }

 private:
  LuRect Strip(int i) const;

  unsigned int mWidth;
  unsigned int mHeight;
  int mCount;
};

#endif
