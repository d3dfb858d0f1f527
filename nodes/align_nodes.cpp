#include "nodes/align_nodes.h"

#include <algorithm>
#include <cmath>

#include "graphics/canvas.h"

namespace {

// Offsets and sizes are added in unsigned arithmetic, so extreme
// coordinates wrap instead of overflowing.
int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

}  // namespace

// ---------------------------------------------------------------- align

LuAlignNode::LuAlignNode(int flags, LuNode* child) : LuWrapperNode(child), mFlags(flags) {
  Align(mChild ? mChild->GetBounds() : LuRect());
}

void LuAlignNode::Align(const LuRect& b) {
  if (mFlags & kLeft)
    mOffsetX = -b.x;
  else if (mFlags & kRight)
    mOffsetX = -b.Right();
  else
    mOffsetX = 0;
  if (mFlags & kTop)
    mOffsetY = -b.y;
  else if (mFlags & kBottom)
    mOffsetY = -b.Bottom();
  else
    mOffsetY = 0;
  mWidth = static_cast<int>(b.w);
  mHeight = static_cast<int>(b.h);
}

void LuAlignNode::Draw(LuCanvas& canvas) {
  LuNodePtr child = mChild;
  if (!child) return;
  LuCanvasTranslator translate(canvas, mOffsetX, mOffsetY);
  child->Draw(canvas);
}

LuRect LuAlignNode::GetBounds() {
  LuRect b = LuWrapperNode::GetBounds();
  Align(b);
  return LuRect(Add(b.x, mOffsetX), Add(b.y, mOffsetY), b.w, b.h);
}

void LuAlignNode::InvalidateChild(const LuRect& rect, LuNode* child, int pass) {
  LuRect b = child ? child->GetBounds() : LuRect();
  bool fits = true;
  if ((mFlags & kLeft) && mOffsetX != -b.x) fits = false;
  if ((mFlags & kRight) && mOffsetX != -b.Right()) fits = false;
  if ((mFlags & kTop) && mOffsetY != -b.y) fits = false;
  if ((mFlags & kBottom) && mOffsetY != -b.Bottom()) fits = false;
  if (fits) {
    Invalidate(LuRect(Add(rect.x, mOffsetX), Add(rect.y, mOffsetY), rect.w, rect.h), pass);
    return;
  }
  // The area the child covered under the old offset.
  const uint32_t w = static_cast<uint32_t>(mWidth), h = static_cast<uint32_t>(mHeight);
  LuRect old = rect;
  if (mFlags & kLeft) {
    old.x = 0;
    old.w = w;
  } else if (mFlags & kRight) {
    old.x = -static_cast<int32_t>(w);
    old.w = w;
  }
  if (mFlags & kTop) {
    old.y = 0;
    old.h = h;
  } else if (mFlags & kBottom) {
    old.y = -static_cast<int32_t>(h);
    old.h = h;
  }
  Invalidate(GetBounds(), pass);
  Invalidate(old, pass);
}

bool LuAlignNode::SetMousePath(int x, int y) {
  isMousePath = mChild ? mChild->SetMousePath(x - mOffsetX, y - mOffsetY) : false;
  return isMousePath;
}

bool LuAlignNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  LuNodePtr child = ChildWasUnderMouse();
  if (!child) return false;
  return child->HandleMouseMove(view, x - mOffsetX, y - mOffsetY);
}

// ---------------------------------------------------------------- stretch

namespace {

// One axis of a child rectangle [x, x + w) mapped into a stretch node whose
// split point is s and whose size differs from the child's by d.
void StretchSpan(int32_t x, uint32_t w, int s, int d, int32_t& outX, uint32_t& outW) {
  const int64_t r = static_cast<int64_t>(x) + w;
  if (d >= 0) {
    // Widened: child points left of h = s + d/2 show in place, those from
    // h - d on show d further right, so the band [h - d, h) shows twice.
    const int64_t h = static_cast<int64_t>(s) + d / 2;
    int64_t lo = INT64_MAX, hi = INT64_MIN;
    if (x < h) {
      lo = x;
      hi = std::min(r, h);
    }
    if (r > h - d) {
      lo = std::min(lo, std::max<int64_t>(x, h - d) + d);
      hi = std::max(hi, r + d);
    }
    if (w == 0 || lo >= hi) {
      outX = x;
      outW = w;
      return;
    }
    outX = static_cast<int32_t>(lo);
    outW = static_cast<uint32_t>(hi - lo);
    return;
  }
  // Narrowed: the band [s + d/2, s - d/2) is hidden; what lies right of it
  // moves d to the left.
  const int half = d / 2;
  const int64_t lo = static_cast<int64_t>(s) - half;
  const int64_t hi = static_cast<int64_t>(s) + half;
  const int64_t nx = x < lo ? std::min<int64_t>(x, hi) : static_cast<int64_t>(x) + d;
  int64_t nw = w;
  if (r >= lo)
    nw = r + d - nx;
  else if (r >= hi)
    nw = hi - nx;
  outX = static_cast<int32_t>(nx);
  outW = nw > 0 ? static_cast<uint32_t>(nw) : 0;
}

}  // namespace

LuStretchNode::LuStretchNode(const LuRect& bounds, int splitX, int splitY, LuNode* child)
    : LuWrapperNode(child), mSplitX(splitX), mSplitY(splitY), mBounds(bounds) {
  if (mChild) {
    LuRect b = mChild->GetBounds();
    mDx = static_cast<int>(static_cast<int64_t>(bounds.w) - b.w);
    mDy = static_cast<int>(static_cast<int64_t>(bounds.h) - b.h);
  }
}

LuRect LuStretchNode::GetBounds() { return mBounds; }

void LuStretchNode::Draw(LuCanvas& canvas) {
  LuNodePtr child = mChild;
  if (!child) return;
  const int hx = HalfX(), hy = HalfY();
  const int w = static_cast<int>(mBounds.w), h = static_cast<int>(mBounds.h);
  struct Quadrant {
    LuRect area;
    int dx, dy;
  };
  // Quadrants measured from the origin of the node's frame.
  const Quadrant quadrants[4] = {
      {LuRect(0, 0, static_cast<uint32_t>(std::max(hx, 0)), static_cast<uint32_t>(std::max(hy, 0))), 0, 0},
      {LuRect(0, hy, static_cast<uint32_t>(std::max(hx, 0)), static_cast<uint32_t>(std::max(h - hy, 0))), 0, mDy},
      {LuRect(hx, 0, static_cast<uint32_t>(std::max(w - hx, 0)), static_cast<uint32_t>(std::max(hy, 0))), mDx, 0},
      {LuRect(hx, hy, static_cast<uint32_t>(std::max(w - hx, 0)), static_cast<uint32_t>(std::max(h - hy, 0))), mDx,
       mDy},
  };
  for (const Quadrant& q : quadrants) {
    if (q.area.IsEmpty() || canvas.IsClipped(q.area)) continue;
    if (canvas.PushClipRect(q.area)) {
      LuCanvasTranslator translate(canvas, q.dx, q.dy);
      child->Draw(canvas);
    }
    canvas.PopClipRect();
  }
}

bool LuStretchNode::SetMousePath(int x, int y) {
  const int cx = x < HalfX() ? x : x - mDx;
  const int cy = y < HalfY() ? y : y - mDy;
  isMousePath = mChild ? mChild->SetMousePath(cx, cy) : false;
  return isMousePath;
}

bool LuStretchNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  LuNodePtr child = ChildWasUnderMouse();
  if (!child) return false;
  const int cx = x < HalfX() ? x : x - mDx;
  const int cy = y < HalfY() ? y : y - mDy;
  return child->HandleMouseMove(view, cx, cy);
}

void LuStretchNode::InvalidateChild(const LuRect& rect, LuNode*, int pass) {
  LuRect r;
  StretchSpan(rect.x, rect.w, mSplitX, mDx, r.x, r.w);
  StretchSpan(rect.y, rect.h, mSplitY, mDy, r.y, r.h);
  Invalidate(r, pass);
}

// ---------------------------------------------------------------- scale

LuScaleNode::LuScaleNode(const LuRect& target, LuNode* child, bool keepProportions, bool fitInside)
    : LuTransformNode(LuFloatTransformation(), child),
      mTarget(target),
      mKeepProportions(keepProportions),
      mFitInside(fitInside) {
  CalculateTransformation();
}

void LuScaleNode::CalculateTransformation() {
  if (!mChild) return;
  const LuRect b = mChild->GetBounds();
  mChildBounds = b;
  float sx = b.w == 0 ? 1.0f : static_cast<float>(mTarget.w) / static_cast<float>(b.w);
  float sy = b.h == 0 ? 1.0f : static_cast<float>(mTarget.h) / static_cast<float>(b.h);
  if (mKeepProportions) {
    const float s = mFitInside ? std::min(sx, sy) : std::max(sx, sy);
    sx = sy = s;
  }
  // The factors go through 32.32 fixed point, as the rasteriser uses them.
  const double a = static_cast<double>(LuFixed::FromDouble(sx).v) / 4294967296.0;
  const double d = static_cast<double>(LuFixed::FromDouble(sy).v) / 4294967296.0;
  // The child's scaled centre lands on the target's centre. The centre is
  // scaled whole: scaling only the half size would leave a child that does
  // not start at the origin off centre by (1 - s) times its position.
  const float cx = sx * (static_cast<float>(b.x) + static_cast<float>(b.w) * 0.5f);
  const float cy = sy * (static_cast<float>(b.y) + static_cast<float>(b.h) * 0.5f);
  const int64_t tx = static_cast<int64_t>(mTarget.x) + mTarget.w / 2 - static_cast<int64_t>(std::trunc(cx));
  const int64_t ty = static_cast<int64_t>(mTarget.y) + mTarget.h / 2 - static_cast<int64_t>(std::trunc(cy));
  SetTransform(LuFloatTransformation(static_cast<double>(tx), static_cast<double>(ty), a, 0, 0, d));
}

void LuScaleNode::Draw(LuCanvas& canvas) {
  if (canvas.PushClipRect(mTarget)) LuTransformNode::Draw(canvas);
  canvas.PopClipRect();
}

LuRect LuScaleNode::GetBounds() {
  if (mKeepProportions && mFitInside) return LuTransformNode::GetBounds();
  return mTarget;
}

void LuScaleNode::InvalidateChild(const LuRect& rect, LuNode* child, int pass) {
  if (child && child->GetBounds() != mChildBounds) CalculateTransformation();
  LuTransformNode::InvalidateChild(rect, child, pass);
}
