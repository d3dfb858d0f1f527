#ifndef LUMORA_NODES_SIZE_NODE_H
#define LUMORA_NODES_SIZE_NODE_H

// An interactive rectangle editor: the outline of a rectangle with nine
// square handles (corners, edge middles, centre). Dragging a handle resizes
// the rectangle, never below twice the handle size; dragging the centre
// moves it. A resize cursor follows the handle under the mouse. Every drag
// step notifies the three outlets. Main thread only, like every node.

#include "foundation/event_outlet.h"
#include "graphics/color.h"
#include "nodes/node.h"

class LuSizeNode : public LuNode {
 public:
  explicit LuSizeNode(LuRect r);
  ~LuSizeNode() override;

  void Draw(LuCanvas& canvas) override;
  // The rectangle grown by the handle size on every side.
  LuRect GetBounds() override;
  // Moves set the hover cursor, or resize while dragging (true).
  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool HandleMouseLeave() override;
  // A press on a handle starts a drag and captures the mouse.
  bool HandleMouseDown(LuNodeView& view, unsigned char button) override;
  bool HandleMouseUp(LuNodeView& view, unsigned char button) override;
  // Only the nine handles take the mouse, not the rest of the rectangle.
  bool SetMousePath(int x, int y) override;

  const LuRect& Rect() const { return mRect; }
  bool IsDragging() const { return mDragging; }
  // The handle (row * 3 + column) under a point, or -1.
  int HandleAt(int x, int y) const;

  // Notified after each drag step: the rectangle (LuRect), then its x (int)
  // and its y (int).
  LuEventOutlet mRectOutlet;
  LuEventOutlet mXOutlet;
  LuEventOutlet mYOutlet;

  LuColor mColor;
  int mHandleSize = 3;

 private:
  int Anchor(int index, bool vertical) const;
  void Resize(int mx, int my);

  LuRect mRect;
  int mLastX = 0;
  int mLastY = 0;
  int mGrabX = 0;
  int mGrabY = 0;
  bool mDragging = false;
  int mDirection = 0;
};

#endif
