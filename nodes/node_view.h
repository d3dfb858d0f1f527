#ifndef LUMORA_NODES_NODE_VIEW_H
#define LUMORA_NODES_NODE_VIEW_H

// The view of a 2D node tree. It is itself the root of the tree: its
// wrapper side holds the tree (SetChild installs it), answers GetNodeView
// for every node below, and records their redraw requests. Update redraws
// the dirty areas through an SDL canvas (with a 2D OpenGL set-up on an
// OpenGL screen).
//
// Mouse: HandleMouseMove recomputes the mouse path from the root and
// dispatches the move along it; HandleMouseDown and the root's HandleMouseUp
// go along the path left by the last move. A node captures the mouse by
// storing itself in mCapturedNode and releases it by clearing it while it is
// still the captured node; while captured, moves travel the old path and the
// captured node keeps itself entered.
//
// A view without screen records no requests and draws nothing by itself:
// its owner draws the root and passes the mouse events in (the 2D panels of
// the 3D scene work that way).
//
// Developer chord: Right Ctrl + S + F held at a mouse press writes the tree
// as the one-page PDF "dump.pdf" in the working directory.
//
// Node views are owned like nodes, through LuTypedNode<LuNodeView> (which
// counts the root wrapper part).

#include <SDL/SDL.h>

#include "nodes/node.h"
#include "nodes/view.h"
#include "nodes/wrapper_node.h"

class LuNodeView : public LuView, public LuWrapperNode {
 public:
  explicit LuNodeView(SDL_Surface* screen);
  ~LuNodeView() override;

  // LuView
  // Also tells the root's bounds outlet about the new screen size.
  void SetScreen(SDL_Surface* screen) override;
  void UpdateLogicalScreen(LuRect& rect) override;

  // The top of the tree
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;
  LuNodeView* GetNodeView(LuNode* child) override;
  // (0, 0, screen width, screen height); empty without a screen.
  LuRect GetBounds() override;
  // Mouse entry points; callers pass the view itself as `view`.
  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool HandleMouseDown(LuNodeView& view, unsigned char button) override;
  // Marks node and the root as on the path and runs the enter and leave step.
  void ForceMousePath(LuNode* node) override;

  // Replays the last mouse position, so hover feedback follows a tree that
  // changed under a resting mouse.
  bool SpuriousMove();
  void* GetWindowRef() { return nullptr; }

  LuNode* GetCapturedNode() const { return mCapturedNode.get(); }
  void SetCapturedNode(LuNode* node) { mCapturedNode = node; }
  // Clears the capture when `node` still holds it.
  void ReleaseCapture(LuNode* node) {
    if (mCapturedNode.get() == node) mCapturedNode = nullptr;
  }

  // Writes the tree into a one-page PDF on rw (closed when done), as the
  // dump chord does; false when rw is null or the file was not written
  // whole.
  bool DumpPDF(SDL_RWops* rw);

  // The captured node (null when nothing has captured the mouse).
  LuNodePtr mCapturedNode;
  // The last position given to HandleMouseMove.
  int mLastMouseX = 0;
  int mLastMouseY = 0;

 private:
  bool OpenGLScreen() const;
};

// A slot for a second, 2D-only view; the game never sets it. Main thread only.
extern LuNodeView* gView;

#endif
