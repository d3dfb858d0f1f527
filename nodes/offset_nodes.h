#ifndef LUMORA_NODES_OFFSET_NODES_H
#define LUMORA_NODES_OFFSET_NODES_H

// Wrappers that place their one child in another coordinate frame. Each maps
// four things the same way: the canvas frame while the child draws, the
// bounds (child frame to node frame), invalidations coming up from the child
// (child frame to node frame) and mouse points going down (node frame to
// child frame). Button events carry no point and pass to the child by the
// node defaults.

#include "foundation/event_outlet.h"
#include "graphics/transformation.h"
#include "nodes/wrapper_node.h"

// Shifts its child by an integer offset.
class LuOffsetNode : public LuWrapperNode {
 public:
  LuOffsetNode(int x, int y, LuNode* child);

  void Draw(LuCanvas& canvas) override;
  // The child's bounds moved by the offset; (x, y, 0, 0) without a child.
  LuRect GetBounds() override;
  // Passes the move to the child that was under the mouse, moved by minus
  // the offset. No capture handling of its own.
  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool SetMousePath(int x, int y) override;
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;

  // Invalidates the old and the new bounds (pass 0), then notifies the x,
  // y and point outlets; nothing happens when the offset is unchanged.
  void SetOffset(int x, int y);
  void SetOffset(const LuPoint& p) { SetOffset(p.x, p.y); }
  int X() const { return mX; }
  int Y() const { return mY; }

  // Driven by int outlets: each sets one coordinate of the offset.
  LuEventObserver mXObserver;
  LuEventObserver mYObserver;
  // Notified after every change: x (int), y (int), point (LuPoint).
  LuEventOutlet mXOutlet;
  LuEventOutlet mYOutlet;
  LuEventOutlet mPointOutlet;

 protected:
  void XCallback(const int& x, void* sender);
  static constexpr LuEventCallback XStaticCallback = LuMemberCallback<&LuOffsetNode::XCallback>;
  void YCallback(const int& y, void* sender);
  static constexpr LuEventCallback YStaticCallback = LuMemberCallback<&LuOffsetNode::YCallback>;

  int mX;
  int mY;
};

// Applies an affine transformation to its child (child frame to node frame).
class LuTransformNode : public LuWrapperNode {
 public:
  LuTransformNode(const LuFloatTransformation& t, LuNode* child);

  // Sets the global filtered-sampling switch of scaled and transformed
  // image drawing (sUseFiltering), through LuFilteringHold::Choose: while a
  // fade or drag holds nearest-pixel sampling, the choice waits for its end.
  static void Filter(bool on);

  void Draw(LuCanvas& canvas) override;
  // The child's bounds mapped by the transformation; (0, 0, 0, 0) without
  // a child.
  LuRect GetBounds() override;
  // Maps the point by the inverse and sends the move to the child itself,
  // whether or not it was on the mouse path (false for a determinant of 0).
  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  // False without asking the child when the point lies outside the bounds.
  bool SetMousePath(int x, int y) override;
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;

  // Invalidates the old and the new bounds (pass 0) unless all six
  // coefficients are equal to the present ones.
  void SetTransform(const LuFloatTransformation& t);
  const LuFloatTransformation& Transform() const { return mTransform; }

 protected:
  // The child point for a node point; false for a transformation that
  // cannot be inverted (determinant 0): no point reaches such a child.
  bool ToChild(int x, int y, LuPoint& p) const;

  LuFloatTransformation mTransform;
};

// Keeps the centre of its child on the origin whatever the child's size:
// the bounds are (-floor(w/2), -floor(h/2), w, h).
class LuCenterNode : public LuWrapperNode {
 public:
  explicit LuCenterNode(LuNode* child);

  void Draw(LuCanvas& canvas) override;
  // Also brings the stored offset and size up to date.
  LuRect GetBounds() override;
  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool SetMousePath(int x, int y) override;
  // When the child changed size, invalidates the new and then the old
  // centred area; otherwise the rectangle moved by the offset.
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;

 protected:
  void Recompute(const LuRect& childBounds);

  int mOffsetX = 0;
  int mOffsetY = 0;
  int mWidth = 0;
  int mHeight = 0;
};

#endif
