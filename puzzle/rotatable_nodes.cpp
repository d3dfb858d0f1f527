/*
 * Moves and turns a node under the mouse by rewriting its transformation. A move outside a drag
 * records the child point under the mouse as the grab point; a press arms the drag, and the next
 * move that reaches another child point starts it. A drag keeps the grab point under the mouse, a
 * turn keeps it in place. The constrained node runs the base step first and then pushes its bounds
 * back. The piece group takes an orientation through its observer and renders its pieces again.
 */
#include "puzzle/rotatable_nodes.h"

#include <cstdint>

#include "graphics/image_drawing.h"
#include "nodes/node_cursor.h"
#include "nodes/node_view.h"

namespace {

// Turns by eighths, counter-clockwise on the screen (y down): entry k is
// cos and sin of k eighths, exact at the quarters.
const double kEighth = 0.70710677f;
const double kCos[8] = {1, kEighth, 0, -kEighth, -1, -kEighth, 0, kEighth};
const double kSin[8] = {0, kEighth, 1, kEighth, 0, -kEighth, -1, -kEighth};

}  // namespace

// ---------------------------------------------------------------- rotatable

LuRotatableNode::LuRotatableNode(const LuFloatTransformation& t, LuNode* child, bool eightSteps)
    : LuTransformNode(t, child), mEightSteps(eightSteps) {
  // mCacheKey keeps its default value here. The bounds must therefore be right already if the
  // transformation equals that default; for another one the first GetBounds works them out again.
  if (mChild) {
    mCachedBounds = mChild->GetBounds();
    mTransform.Apply(mCachedBounds);
  }
}

LuRotatableNode::LuRotatableNode(int x, int y, LuNode* child, bool eightSteps)
    : LuRotatableNode(LuFloatTransformation::Translation(x, y), child, eightSteps) {}

LuRotatableNode::~LuRotatableNode() {}

void LuRotatableNode::Draw(LuCanvas& canvas) {
  // Filtering would cost every frame of a drag; the piece is drawn
  // unfiltered while it moves.
  LuFilteringHold hold(mDragging);
  LuTransformNode::Draw(canvas);
}

LuRect LuRotatableNode::GetBounds() {
  if (mTransform == mCacheKey) return mCachedBounds;
  mCachedBounds = mChild ? mChild->GetBounds() : LuRect();
  mTransform.Apply(mCachedBounds);
  mCacheKey = mTransform;
  return mCachedBounds;
}

// The cache key follows only the transformation, so a change in the child has to refresh the
// bounds here. The changed area then goes to the parent in the parent's coordinates.
void LuRotatableNode::InvalidateChild(const LuRect& rect, LuNode* child, int) {
  if (!child || child != mChild.get()) return;
  mCachedBounds = child->GetBounds();
  mTransform.Apply(mCachedBounds);
  mCacheKey = mTransform;
  LuRect r = rect;
  mTransform.Apply(r);
  Invalidate(r, 0);
}

bool LuRotatableNode::HandleMouseEnter() {
  if (LuNode::sDefaultCursor && SDL_GetCursor() == LuNode::sDefaultCursor) LuSetNodeCursor(LuNode::sHandCursor);
  return false;
}

bool LuRotatableNode::HandleMouseLeave() {
  LuSetNodeCursor(LuNode::sDefaultCursor);
  return false;
}

bool LuRotatableNode::HandleMouseDown(LuNodeView& view, unsigned char button) {
  LuNodePtr self = this;
  // The child is asked first; a press it takes arms no drag.
  if (LuNode::HandleMouseDown(view, button)) return true;
  mPressed = true;
  view.SetCapturedNode(this);
  return true;
}

bool LuRotatableNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  LuNodePtr self = this;
  // A flattened transformation (determinant 0) has no child point: the
  // grab point stays and no drag starts from it.
  LuPoint p(mGrabX, mGrabY);
  ToChild(x, y, p);
  // The grab point still dates from the last move before the press, so a press and release on one
  // spot never becomes a drag.
  if (mEnabled && mPressed && !mDragging && (p.x != mGrabX || p.y != mGrabY)) {
    view.SetCapturedNode(this);
    mDragging = true;
    bool dragging = true;
    mDraggingOutlet.Notify(&dragging, this);
    mPressed = false;
  }
  if (mDragging) {
    // g is where the grab point lies in the parent now, and the translation moves by the mouse's
    // distance from it. With translation (100, 50), grab point (10, 10) and no turn, g is (110,
    // 60); a mouse at (115, 58) gives (105, 48).
    LuPoint g = mTransform * LuPoint(mGrabX, mGrabY);
    SetOffset(static_cast<int>(mTransform.tx + (static_cast<double>(x) - g.x)),
              static_cast<int>(mTransform.ty + (static_cast<double>(y) - g.y)));
    LuSetNodeCursor(LuNode::sHandCursor);
    return true;
  }
  mGrabX = p.x;
  mGrabY = p.y;
  LuSetNodeCursor(LuNode::sHandCursor);
  return false;
}

bool LuRotatableNode::HandleMouseUp(LuNodeView& view, unsigned char button) {
  LuNodePtr self = this;
  view.ReleaseCapture(this);
  // The turning buttons return before the drag's end below, so they leave mDragging as it is.
  if (button == SDL_BUTTON_WHEELDOWN || button == SDL_BUTTON_X1) {
    RotateRight();
    mPressed = false;
    return true;
  }
  if (button == SDL_BUTTON_WHEELUP || button == SDL_BUTTON_X2) {
    RotateLeft();
    mPressed = false;
    return true;
  }
  LuNode::HandleMouseUp(view, button);
  if (!mDragging) {
    mPressed = false;
    return false;
  }
  mDragging = false;
  bool dragging = false;
  mDraggingOutlet.Notify(&dragging, this);
  mPressed = false;
  return true;
}

void LuRotatableNode::RotateLeft() {
  LuNodePtr self = this;
  // SetOrientation is virtual, so a constrained node is back inside its limits before the rotated
  // outlet is told.
  SetOrientation((mOrientation + 1) % Steps());
  bool right = false;
  mRotatedOutlet.Notify(&right, this);
}

void LuRotatableNode::RotateRight() {
  LuNodePtr self = this;
  // Adding Steps() - 1 steps back without a negative remainder: from 0 with four steps, (0 + 3) %
  // 4 = 3.
  SetOrientation((mOrientation + Steps() - 1) % Steps());
  bool right = true;
  mRotatedOutlet.Notify(&right, this);
}

void LuRotatableNode::SetOrientation(int o) {
  const int n = Steps();
  // The remainder of a negative o is negative: one more turn brings it
  // into 0 .. n - 1.
  const int target = (o % n + n) % n;
  if (!mEnabled || target == mOrientation) return;
  LuNodePtr self = this;
  const LuPoint g = mTransform * LuPoint(mGrabX, mGrabY);
  const int k = (target - mOrientation + n) % n;
  // The tables count eighths, so a quarter step is two entries. From 3 to 0 with four steps, k is
  // (0 - 3 + 4) % 4 = 1 and entry 2 gives cos 0, sin 1.
  const int eighths = mEightSteps ? k : 2 * k;
  const LuFloatTransformation turn(0, 0, kCos[eighths], kSin[eighths], -kSin[eighths], kCos[eighths]);
  // Read from the right: the old mapping, the grab point moved to the origin, the turn, and the
  // move back.
  const LuFloatTransformation t =
      LuFloatTransformation::Translation(g.x, g.y) * turn * LuFloatTransformation::Translation(-g.x, -g.y) * mTransform;
  SetTransform(t);
  // The grab point stays under the same point of the parent.
  LuPoint grab(mGrabX, mGrabY);
  ToChild(g.x, g.y, grab);
  mGrabX = grab.x;
  mGrabY = grab.y;
  // Set before the outlet is notified, so a listener that asks GetOrientation gets the new value.
  mOrientation = target;
  int value = target;
  mOrientationOutlet.Notify(&value, this);
}

void LuRotatableNode::SetOffset(int x, int y) {
  LuFloatTransformation t = mTransform;
  t.tx = x;
  t.ty = y;
  SetTransform(t);
}

// ---------------------------------------------------------------- constrained

LuConstrainedRotatableNode::LuConstrainedRotatableNode(const LuRect& limits, const LuFloatTransformation& t,
                                                       LuNode* child)
    : LuRotatableNode(t, child, false), mLimits(limits) {}

LuConstrainedRotatableNode::LuConstrainedRotatableNode(const LuRect& limits, int x, int y, LuNode* child)
    : LuRotatableNode(x, y, child, false), mLimits(limits) {}

LuConstrainedRotatableNode::~LuConstrainedRotatableNode() {}

bool LuConstrainedRotatableNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  LuNodePtr self = this;
  bool taken = LuRotatableNode::HandleMouseMove(view, x, y);
  // A clamped drag leaves the grab point away from the mouse. The next move measures from where
  // the point really is, so the node catches up once the limits allow it.
  Constrain();
  return taken;
}

void LuConstrainedRotatableNode::SetOrientation(int o) {
  LuNodePtr self = this;
  LuRotatableNode::SetOrientation(o);
  // The orientation outlet has been notified by now, so its listeners still see the bounds from
  // before this push.
  Constrain();
}

void LuConstrainedRotatableNode::Constrain() {
  const LuRect b = GetBounds();
  // 64-bit edges: a limit near the int range must not wrap.
  auto shift = [](int64_t start, int64_t length, int64_t limitStart, int64_t limitLength) -> int64_t {
    // Limits from 0 to 100 and bounds from 90 to 110 give 100 - 110 = -10, which puts the bounds
    // at 80 to 100.
    if (start + length > limitStart + limitLength) return (limitStart + limitLength) - (start + length);
    if (start < limitStart) return limitStart - start;
    return 0;
  };
  const int64_t dx = shift(b.x, b.w, mLimits.x, mLimits.w);
  const int64_t dy = shift(b.y, b.h, mLimits.y, mLimits.h);
  if (dx == 0 && dy == 0) return;
  LuFloatTransformation t = mTransform;
  t.tx += static_cast<double>(dx);
  t.ty += static_cast<double>(dy);
  SetTransform(t);
}

// ---------------------------------------------------------------- piece group

JigsawPieceGroup::JigsawPieceGroup() : mOrientationObserver(OrientationStaticCallback, this) {}

JigsawPieceGroup::~JigsawPieceGroup() {}

bool JigsawPieceGroup::HandleMouseMove(LuNodeView&, int, int) { return true; }

bool JigsawPieceGroup::HandleMouseEnter() { return true; }

bool JigsawPieceGroup::HandleMouseLeave() { return true; }

bool JigsawPieceGroup::HandleMouseDown(LuNodeView& view, unsigned char button) {
  if (button == SDL_BUTTON_RIGHT) {
    LuNodePtr self = this;
    JigsawPieceGroup* group = this;
    mRightClickOutlet.Notify(&group, this);
    return true;
  }
  return LuNode::HandleMouseDown(view, button);
}

bool JigsawPieceGroup::HandleMouseUp(LuNodeView& view, unsigned char button) {
  return LuNode::HandleMouseUp(view, button);
}

void JigsawPieceGroup::AddPiece(LuOffsetNode* node, int row, int col) {
  if (!node) return;
  AddChild(node);
  // The list keeps a plain pointer, so a node has to remain a child of the group for as long as it
  // is listed. Indices follow the order of adding.
  mPieces.push_back(JigsawPiecePosition{row, col, node});
}

int JigsawPieceGroup::GetRow(int i) const { return i >= 0 && i < GetSize() ? mPieces.data[i].row : 0; }

int JigsawPieceGroup::GetCol(int i) const { return i >= 0 && i < GetSize() ? mPieces.data[i].col : 0; }

LuOffsetNode* JigsawPieceGroup::GetPiece(int i) const {
  return i >= 0 && i < GetSize() ? mPieces.data[i].node : nullptr;
}

JigsawPiece* JigsawPieceGroup::GetJigsawPiece(int i) const {
  LuOffsetNode* node = GetPiece(i);
  // Another kind of child gives null, and OrientationCallback skips such entries.
  return node ? dynamic_cast<JigsawPiece*>(node->GetChild()) : nullptr;
}

void JigsawPieceGroup::OrientationCallback(const int& orientation, void*) {
  for (int i = 0; i < GetSize(); ++i) {
    LuOffsetNode* node = GetPiece(i);
    JigsawPiece* piece = GetJigsawPiece(i);
    if (!piece) continue;
    // The bevel moves inside the piece's area (the margins may change
    // it): the old and the new area are drawn again.
    node->Invalidate(node->GetBounds(), 0);
    piece->Render(orientation, 2, 3);
    node->Invalidate(node->GetBounds(), 0);
  }
}
