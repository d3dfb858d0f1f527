/*
 * Three wrappers shift, transform or centre one child, and every draw, bounds query, invalidation
 * and mouse point passes through the same stored mapping. Draw and GetBounds go from the child's
 * frame to the node's, while the mouse methods apply the reverse before handing the point down.
 * The offset and transform nodes change their mapping through a setter that invalidates the area
 * before and after the change. The centre node has no setter: it derives its offset from the
 * child's bounds in GetBounds and keeps it for the drawing and mouse calls that follow.
 */
#include "nodes/offset_nodes.h"

#include "graphics/canvas.h"
#include "graphics/image_drawing.h"

// ---------------------------------------------------------------- offset

LuOffsetNode::LuOffsetNode(int x, int y, LuNode* child)
    : LuWrapperNode(child), mXObserver(XStaticCallback, this), mYObserver(YStaticCallback, this), mX(x), mY(y) {}

// Goes through SetOffset, so a value equal to the present one stops there; two nodes whose outlets
// drive each other therefore settle instead of notifying for ever.
void LuOffsetNode::XCallback(const int& x, void*) { SetOffset(x, mY); }

void LuOffsetNode::YCallback(const int& y, void*) { SetOffset(mX, y); }

void LuOffsetNode::Draw(LuCanvas& canvas) {
  // The local pointer holds a reference, so the child outlives its own Draw even if mChild is
  // replaced meanwhile.
  LuNodePtr child = mChild;
  if (!child) return;
  LuCanvasTranslator translate(canvas, mX, mY);
  child->Draw(canvas);
}

LuRect LuOffsetNode::GetBounds() {
  LuRect r = LuWrapperNode::GetBounds();
  // The sum is formed in unsigned arithmetic, where wrapping is defined; a signed overflow at
  // extreme coordinates would be undefined behaviour.
  r.x = static_cast<int32_t>(static_cast<uint32_t>(r.x) + static_cast<uint32_t>(mX));
  r.y = static_cast<int32_t>(static_cast<uint32_t>(r.y) + static_cast<uint32_t>(mY));
  return r;
}

void LuOffsetNode::InvalidateChild(const LuRect& rect, LuNode*, int pass) {
  LuRect r = rect;
  r.x = static_cast<int32_t>(static_cast<uint32_t>(r.x) + static_cast<uint32_t>(mX));
  r.y = static_cast<int32_t>(static_cast<uint32_t>(r.y) + static_cast<uint32_t>(mY));
  Invalidate(r, pass);
}

bool LuOffsetNode::SetMousePath(int x, int y) {
  // The child decides the hit in its own frame: with an offset of (10, 5), the node point (12, 9)
  // is asked as (2, 4).
  isMousePath = mChild ? mChild->SetMousePath(x - mX, y - mY) : false;
  return isMousePath;
}

bool LuOffsetNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  LuNodePtr child = ChildWasUnderMouse();
  if (!child) return false;
  return child->HandleMouseMove(view, x - mX, y - mY);
}

void LuOffsetNode::SetOffset(int x, int y) {
  if (x == mX && y == mY) return;
  // GetBounds reads mX and mY, so the old area has to be requested before they are assigned and
  // the new one after.
  Invalidate(GetBounds(), 0);
  mX = x;
  mY = y;
  Invalidate(GetBounds(), 0);
  // An observer may release the last other reference to this node; it must
  // live until the notifications are over.
  LuNodePtr self = this;
  // Copies are sent because an observer may call SetOffset again during the notifications; the
  // remaining outlets of this round still report the offset that this call set.
  int nx = mX;
  int ny = mY;
  LuPoint p(mX, mY);
  mXOutlet.Notify(&nx, this);
  mYOutlet.Notify(&ny, this);
  mPointOutlet.Notify(&p, this);
}

// ---------------------------------------------------------------- transform

LuTransformNode::LuTransformNode(const LuFloatTransformation& t, LuNode* child) : LuWrapperNode(child), mTransform(t) {}

void LuTransformNode::Filter(bool on) { LuFilteringHold::Choose(on); }

void LuTransformNode::Draw(LuCanvas& canvas) {
  LuNodePtr child = mChild;
  if (!child) return;
  // Push and pop must stay paired around the child, or whatever is drawn next would inherit the
  // transformation.
  canvas.PushTransformation(mTransform);
  child->Draw(canvas);
  canvas.PopTransformation();
}

LuRect LuTransformNode::GetBounds() {
  // Returns before the mapping, since a translation would otherwise move the empty rectangle away
  // from (0, 0).
  if (!mChild) return LuRect();
  LuRect r = mChild->GetBounds();
  mTransform.Apply(r);
  return r;
}

void LuTransformNode::InvalidateChild(const LuRect& rect, LuNode*, int pass) {
  LuRect r = rect;
  mTransform.Apply(r);
  Invalidate(r, pass);
}

bool LuTransformNode::ToChild(int x, int y, LuPoint& p) const {
  // A flattened child (determinant 0) has no point under the mouse.
  if (mTransform.Determinant() == 0) return false;
  p = mTransform.Inverse() * LuPoint(x, y);
  return true;
}

bool LuTransformNode::SetMousePath(int x, int y) {
  // This is a first cut by rectangle. A point inside it is still mapped back and put to the child,
  // which has the final word.
  if (!GetBounds().Contains(x, y)) {
    isMousePath = false;
    return false;
  }
  LuPoint p;
  // The && binds before the ?:, so p is used only after ToChild has filled it in; a missing child
  // or a determinant of 0 gives false.
  isMousePath = mChild && ToChild(x, y, p) ? mChild->SetMousePath(p.x, p.y) : false;
  return isMousePath;
}

bool LuTransformNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  LuNodePtr child = mChild;
  LuPoint p;
  if (!child || !ToChild(x, y, p)) return false;
  return child->HandleMouseMove(view, p.x, p.y);
}

void LuTransformNode::SetTransform(const LuFloatTransformation& t) {
  if (t.tx == mTransform.tx && t.ty == mTransform.ty && t.a == mTransform.a && t.b == mTransform.b &&
      t.c == mTransform.c && t.d == mTransform.d) {
    return;
  }
  // The old bounds depend on mTransform, so they are requested before the assignment.
  Invalidate(GetBounds(), 0);
  mTransform = t;
  Invalidate(GetBounds(), 0);
}

// ---------------------------------------------------------------- centre

LuCenterNode::LuCenterNode(LuNode* child) : LuWrapperNode(child) {
  if (mChild) Recompute(mChild->GetBounds());
}

void LuCenterNode::Recompute(const LuRect& b) {
  // The negation and subtraction run in 64 bits because -b.x does not fit an int for the lowest
  // coordinate. A child at (3, 4) of size 10 x 6 gets the offset (-8, -7), which puts its bounds
  // at (-5, -3, 10, 6).
  mOffsetX = static_cast<int>(-static_cast<int64_t>(b.x) - static_cast<int64_t>(b.w / 2));
  mOffsetY = static_cast<int>(-static_cast<int64_t>(b.y) - static_cast<int64_t>(b.h / 2));
  mWidth = static_cast<int>(b.w);
  mHeight = static_cast<int>(b.h);
}

void LuCenterNode::Draw(LuCanvas& canvas) {
  LuNodePtr child = mChild;
  if (!child) return;
  LuCanvasTranslator translate(canvas, mOffsetX, mOffsetY);
  child->Draw(canvas);
}

LuRect LuCenterNode::GetBounds() {
  LuRect b = LuWrapperNode::GetBounds();
  // Refreshes the stored offset as a side effect. Draw and the mouse methods use that offset
  // without measuring the child again.
  Recompute(b);
  return LuRect(static_cast<int32_t>(static_cast<uint32_t>(b.x) + static_cast<uint32_t>(mOffsetX)),
                static_cast<int32_t>(static_cast<uint32_t>(b.y) + static_cast<uint32_t>(mOffsetY)), b.w, b.h);
}

void LuCenterNode::InvalidateChild(const LuRect& rect, LuNode* child, int pass) {
  LuRect b = child ? child->GetBounds() : LuRect();
  // mWidth and mHeight still hold the size from the last Recompute, so comparing them with the
  // child's present size tells whether the centring has to change.
  if (static_cast<int>(b.w) == mWidth && static_cast<int>(b.h) == mHeight) {
    LuRect r = rect;
    r.x = static_cast<int32_t>(static_cast<uint32_t>(r.x) + static_cast<uint32_t>(mOffsetX));
    r.y = static_cast<int32_t>(static_cast<uint32_t>(r.y) + static_cast<uint32_t>(mOffsetY));
    Invalidate(r, pass);
    return;
  }
  // The old size is copied first because the GetBounds call below overwrites mWidth and mHeight.
  // The old area needs no stored position: a centred 10 x 6 child always lay at (-5, -3).
  uint32_t w = static_cast<uint32_t>(mWidth);
  uint32_t h = static_cast<uint32_t>(mHeight);
  LuRect old(-static_cast<int32_t>(w / 2), -static_cast<int32_t>(h / 2), w, h);
  Invalidate(GetBounds(), pass);
  Invalidate(old, pass);
}

bool LuCenterNode::SetMousePath(int x, int y) {
  isMousePath = mChild ? mChild->SetMousePath(x - mOffsetX, y - mOffsetY) : false;
  return isMousePath;
}

bool LuCenterNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  LuNodePtr child = ChildWasUnderMouse();
  if (!child) return false;
  return child->HandleMouseMove(view, x - mOffsetX, y - mOffsetY);
}
