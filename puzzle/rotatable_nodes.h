// Pieces of a flat jigsaw puzzle on a 2D node tree (the game itself makes
// none of them).
//
// LuRotatableNode: a transform node that the mouse drags by the point where
// it was grabbed and that turns in quarter (or eighth) turns about that
// point; a release of buttons 4 or 7 turns it left (counter-clockwise on
// the screen), 5 or 6 right. LuConstrainedRotatableNode keeps its bounds
// inside a rectangle. JigsawPieceGroup holds flat pieces (JigsawPiece under
// an LuOffsetNode each) and re-renders their bevels for an orientation, so
// a group under a rotatable node stays lit from the same side of the screen.
//
// Main thread only. Nodes are reference counted; the group does not count
// the offset nodes it lists beyond holding them as children.
#ifndef LUMORA_PUZZLE_ROTATABLE_NODES_H
#define LUMORA_PUZZLE_ROTATABLE_NODES_H

#include "foundation/containers.h"
#include "foundation/event_outlet.h"
#include "graphics/transformation.h"
#include "nodes/group_node.h"
#include "nodes/offset_nodes.h"
#include "puzzle/jigsaw_piece.h"

class LuRotatableNode : public LuTransformNode {
 public:
  // T maps the child's coordinates to the parent's; the second form is a
  // translation by (x, y). eightSteps selects eighth turns.
  LuRotatableNode(const LuFloatTransformation& t, LuNode* child, bool eightSteps);
  LuRotatableNode(int x, int y, LuNode* child, bool eightSteps);
  ~LuRotatableNode() override;

  void Draw(LuCanvas& canvas) override;
  // The child's bounds mapped by T, kept until T changes or the child
  // invalidates.
  LuRect GetBounds() override;
  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool HandleMouseEnter() override;
  bool HandleMouseLeave() override;
  bool HandleMouseUp(LuNodeView& view, unsigned char button) override;
  bool HandleMouseDown(LuNodeView& view, unsigned char button) override;
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;

  int GetOrientation() const { return mOrientation; }
  int Steps() const { return mEightSteps ? 8 : 4; }
  // One step counter-clockwise (left) or clockwise (right), then the
  // rotated outlet with false (left) or true (right).
  void RotateLeft();
  void RotateRight();
  // Turns about the grab point to orientation o, taken modulo the step
  // count (a negative o counts back from the top); nothing while disabled
  // or when the node is there already.
  virtual void SetOrientation(int o);
  // Moves T's translation to (x, y).
  void SetOffset(int x, int y);

  bool IsDragging() const { return mDragging; }
  bool IsEnabled() const { return mEnabled; }
  void SetEnabled(bool enabled) { mEnabled = enabled; }
  // The grab point, in the child's coordinates.
  LuPoint GrabPoint() const { return LuPoint(mGrabX, mGrabY); }

  // bool: true when a drag starts, false when it ends.
  LuEventOutlet mDraggingOutlet;
  // int: the new orientation.
  LuEventOutlet mOrientationOutlet;
  // bool: false after RotateLeft, true after RotateRight.
  LuEventOutlet mRotatedOutlet;

 protected:
  bool mDragging = false;
  bool mPressed = false;
  bool mEnabled = true;
  int mOrientation = 0;
  int mGrabX = 0;
  int mGrabY = 0;
  LuRect mCachedBounds;
  LuFloatTransformation mCacheKey;
  bool mEightSteps;
};

class LuConstrainedRotatableNode : public LuRotatableNode {
 public:
  // Four steps; after every move and turn the bounds are pushed back inside
  // limits (flush with the edge they crossed).
  LuConstrainedRotatableNode(const LuRect& limits, const LuFloatTransformation& t, LuNode* child);
  LuConstrainedRotatableNode(const LuRect& limits, int x, int y, LuNode* child);
  ~LuConstrainedRotatableNode() override;

  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  void SetOrientation(int o) override;

  const LuRect& Limits() const { return mLimits; }

 private:
  void Constrain();

  LuRect mLimits;
};

// Where a flat piece lies in its puzzle; node is the offset node holding
// the piece (not counted here: the group holds it as a child).
struct JigsawPiecePosition {
  int row;
  int col;
  LuOffsetNode* node;
};

class JigsawPieceGroup : public LuGroupNode {
 public:
  JigsawPieceGroup();
  ~JigsawPieceGroup() override;

  // Moves, enters and leaves are taken here and reach no piece.
  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool HandleMouseEnter() override;
  bool HandleMouseLeave() override;
  // Button 3 notifies the right-click outlet; other buttons go on to the
  // piece under the mouse.
  bool HandleMouseDown(LuNodeView& view, unsigned char button) override;
  bool HandleMouseUp(LuNodeView& view, unsigned char button) override;

  // Appends the node as a child and records its place.
  void AddPiece(LuOffsetNode* node, int row, int col);
  int GetSize() const { return static_cast<int>(mPieces.size); }
  // 0, or null, for an index out of range.
  int GetRow(int i) const;
  int GetCol(int i) const;
  LuOffsetNode* GetPiece(int i) const;
  // The offset node's child when it is a JigsawPiece.
  JigsawPiece* GetJigsawPiece(int i) const;

  // int: every piece is rendered again for that orientation, margins (2, 3).
  LuEventObserver mOrientationObserver;
  // JigsawPieceGroup*: a press of button 3 on the group.
  LuEventOutlet mRightClickOutlet;

  void OrientationCallback(const int& orientation, void* sender);

 private:
  static constexpr LuEventCallback OrientationStaticCallback = LuMemberCallback<&JigsawPieceGroup::OrientationCallback>;

  Luvector<JigsawPiecePosition> mPieces;
};

#endif
