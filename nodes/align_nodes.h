#ifndef LUMORA_NODES_ALIGN_NODES_H
#define LUMORA_NODES_ALIGN_NODES_H

// Layout wrappers that fit one child to a place:
//   LuAlignNode    puts a chosen edge of the child on the origin;
//   LuStretchNode  widens or narrows the child to a size by moving its four
//                  quadrants apart or together around a split point;
//   LuScaleNode    scales the child into a target rectangle, optionally
//                  keeping its proportions.
// Bounds and mouse points are in the node's frame, child rectangles and
// points in the child's. Main thread only, like every node.

#include "nodes/offset_nodes.h"
#include "nodes/wrapper_node.h"

class LuAlignNode : public LuWrapperNode {
 public:
  // Edge flags; per axis the first of its two flags wins.
  enum { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };

  LuAlignNode(int flags, LuNode* child);

  void Draw(LuCanvas& canvas) override;
  // Also brings the stored offset and size up to date.
  LuRect GetBounds() override;
  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool SetMousePath(int x, int y) override;
  // When the child's edges moved, invalidates the new bounds and the old
  // aligned area; otherwise the rectangle moved by the offset.
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;

  int OffsetX() const { return mOffsetX; }
  int OffsetY() const { return mOffsetY; }

 private:
  void Align(const LuRect& child);

  int mOffsetX = 0;
  int mOffsetY = 0;
  int mWidth = 0;
  int mHeight = 0;
  int mFlags;
};

class LuStretchNode : public LuWrapperNode {
 public:
  // The size difference to the child is measured once, here.
  LuStretchNode(const LuRect& bounds, int splitX, int splitY, LuNode* child);

  void Draw(LuCanvas& canvas) override;
  // The stored bounds.
  LuRect GetBounds() override;
  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool SetMousePath(int x, int y) override;
  // Invalidates every place the rectangle is shown at: a widened node shows
  // the band around the split point twice.
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;

  int Dx() const { return mDx; }
  int Dy() const { return mDy; }

 private:
  int HalfX() const { return mSplitX + mDx / 2; }
  int HalfY() const { return mSplitY + mDy / 2; }

  int mSplitX;
  int mSplitY;
  LuRect mBounds;
  int mDx = 0;
  int mDy = 0;
};

class LuScaleNode : public LuTransformNode {
 public:
  LuScaleNode(const LuRect& target, LuNode* child, bool keepProportions, bool fitInside);

  // Scales the child's present bounds into the target, centred.
  void CalculateTransformation();

  // Drawing is clipped to the target rectangle.
  void Draw(LuCanvas& canvas) override;
  // With both flags the scaled child's bounds, else the target.
  LuRect GetBounds() override;
  // A child that changed size is measured again before the rectangle is
  // mapped.
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;

 private:
  LuRect mTarget;
  LuRect mChildBounds;
  bool mKeepProportions;
  bool mFitInside;
};

#endif
