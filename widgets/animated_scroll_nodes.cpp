#include "widgets/animated_scroll_nodes.h"

#include <cstdint>

#include "foundation/eased_motion.h"
#include "graphics/canvas.h"
#include "graphics/canvas3d.h"
#include "graphics/sdl_canvas.h"

namespace {

// The remainder of a by b > 0 in [0, b): the ring position of a child
// coordinate, whatever its sign.
int Ring(int64_t a, int64_t b) {
  int64_t r = a % b;
  return static_cast<int>(r < 0 ? r + b : r);
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// ---------------------------------------------------------------- animated

LuAnimatedScrollNode::LuAnimatedScrollNode(unsigned durationMs, const LuRect& rect, LuNode* child)
    : LuScrollNode(rect, child, nullptr, 10), LuTask(false), mDuration(durationMs) {}

LuAnimatedScrollNode::~LuAnimatedScrollNode() { LuTask::Enable(false, 0); }

void LuAnimatedScrollNode::Start() {
  mStartX = mXOffset;
  mStartY = mYOffset;
  LuTask::Enable(true, 0);
}

void LuAnimatedScrollNode::SetAnimatedOffset(int x, int y) {
  if (x == mTargetX && y == mTargetY) return;
  mTargetX = x;
  mTargetY = y;
  Start();
}

void LuAnimatedScrollNode::SetAnimatedXOffset(int x) {
  if (x == mTargetX) return;
  mTargetX = x;
  Start();
}

void LuAnimatedScrollNode::SetAnimatedYOffset(int y) {
  if (y == mTargetY) return;
  mTargetY = y;
  Start();
}

void LuAnimatedScrollNode::PerformTask(unsigned elapsed, unsigned) {
  LuNodePtr self = this;
  if (elapsed >= mDuration) {
    LuTask::Enable(false, 0);
    SetOffset(mTargetX, mTargetY);
    return;
  }
  SetOffset(LuEasedPosition(mStartX, mTargetX, elapsed, mDuration),
            LuEasedPosition(mStartY, mTargetY, elapsed, mDuration));
}

// ---------------------------------------------------------------- cached

LuSmartScrollNode::LuSmartScrollNode(const LuRect& rect, LuNode* child) : LuScrollNode(rect, child, nullptr, 10) {
  if (rect.w > 0 && rect.h > 0) mCache = LuSurfacePtr(CreateSurface(rect.w, rect.h, kSurfaceARGB));
  MakeCanvas();
  FillCache();
}

LuSmartScrollNode::LuSmartScrollNode(const SDL_PixelFormat& format, const LuRect& rect, LuNode* child)
    : LuScrollNode(rect, child, nullptr, 10) {
  if (rect.w > 0 && rect.h > 0) mCache = LuSurfacePtr(CreateSurface(rect.w, rect.h, format));
  MakeCanvas();
  FillCache();
}

LuSmartScrollNode::~LuSmartScrollNode() {
  delete mCacheCanvas;
  mCacheCanvas = nullptr;
  mCache.Release();
}

void LuSmartScrollNode::MakeCanvas() {
  if (!mCache) return;
  LuRect all(0, 0, static_cast<uint32_t>(mCache.Get()->w), static_cast<uint32_t>(mCache.Get()->h));
  mCacheCanvas = new LuSDLCanvas(mCache.Get(), all);
  mCacheCanvas->Clip(all);
}

void LuSmartScrollNode::ResetCache() {
  LuNodePtr self = this;
  FillCache();
}

void LuSmartScrollNode::FillCache() {
  if (!mCacheCanvas) return;
  // Pretending the view stood one cache height lower makes the move back
  // expose a full-height strip, which redraws the whole cache.
  int old = mYOffset;
  mYOffset -= mCache.Get()->h;
  MoveTo(mXOffset, old);
}

void LuSmartScrollNode::SetXOffset(int x) {
  if (x != mXOffset) SetOffset(x, mYOffset);
}

void LuSmartScrollNode::SetYOffset(int y) {
  if (y != mYOffset) SetOffset(mXOffset, y);
}

void LuSmartScrollNode::SetOffset(int x, int y) {
  // An observer of the outlets may release the node.
  LuNodePtr self = this;
  MoveTo(x, y);
}

void LuSmartScrollNode::MoveTo(int x, int y) {
  if (!mCacheCanvas || (x == mXOffset && y == mYOffset)) return;
  const int w = mCache.Get()->w;
  const int h = mCache.Get()->h;
  const LuRect& r = mClip;
  Invalidate(GetBounds(), 0);
  if (y != mYOffset) {
    int c = Clamp(mYOffset, y - h, y + h);
    mYOffset = y;
    if (c < y) {
      // The content moved down: a strip shows at the top.
      DrawStrip(LuRect(r.x - mXOffset, r.y - y, static_cast<uint32_t>(w), static_cast<uint32_t>(y - c)));
    } else {
      DrawStrip(LuRect(r.x - mXOffset, r.y + h - c, static_cast<uint32_t>(w), static_cast<uint32_t>(c - y)));
    }
  }
  if (x != mXOffset) {
    int c = Clamp(mXOffset, x - w, x + w);
    mXOffset = x;
    if (c < x) {
      DrawStrip(LuRect(r.x - x, r.y - mYOffset, static_cast<uint32_t>(x - c), static_cast<uint32_t>(h)));
    } else {
      DrawStrip(LuRect(r.x + w - c, r.y - mYOffset, static_cast<uint32_t>(c - x), static_cast<uint32_t>(h)));
    }
  }
  Invalidate(GetBounds(), 0);
  if (mChild) {
    LuRect c = ChildBounds();
    SendHorizontalCan(c, x);
    SendVerticalCan(c, y);
  }
}

void LuSmartScrollNode::DrawStrip(const LuRect& s) {
  if (!mCacheCanvas || s.w == 0 || s.h == 0) return;
  const int w = mCache.Get()->w;
  const int h = mCache.Get()->h;
  const int px = Ring(s.x, w);
  const int py = Ring(s.y, h);
  // A strip that runs past the ring's right or bottom edge continues at
  // its left or top: the wrapped copies put those parts in place.
  const LuPoint places[4] = {{px, py}, {px - w, py}, {px - w, py - h}, {px, py - h}};
  LuCanvas& canvas = *mCacheCanvas;
  for (const LuPoint& q : places) {
    LuRect area(q.x, q.y, s.w, s.h);
    if (canvas.IsClipped(area)) continue;
    canvas.PushClipRect(area);
    canvas.Clear(area);
    {
      LuCanvasTranslator place(canvas, q.x - s.x, q.y - s.y);
      LuWrapperNode::Draw(canvas);
    }
    canvas.PopClipRect();
  }
  // An OpenGL screen draws the cache from a texture: it is made again.
  Lu3DCanvas::RefreshTexture(mCache.Get(), false);
}

void LuSmartScrollNode::Draw(LuCanvas& canvas) {
  if (!mCacheCanvas) return;
  if (canvas.IsClipped(mClip)) return;
  const int w = mCache.Get()->w;
  const int h = mCache.Get()->h;
  // The view's corner shows ring position (R - offset) mod size; the
  // copies start up to one cache before the corner so that two per axis
  // cover the view.
  int px = -Ring(static_cast<int64_t>(mClip.x) - mXOffset, w);
  int py = -Ring(static_cast<int64_t>(mClip.y) - mYOffset, h);
  LuRect all(0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(h));
  canvas.PushClipRect(mClip);
  const LuPoint places[4] = {{px, py}, {px + w, py}, {px, py + h}, {px + w, py + h}};
  for (const LuPoint& q : places) {
    canvas.DrawRect(mCache.Get(), all, LuRect(mClip.x + q.x, mClip.y + q.y, all.w, all.h));
  }
  canvas.PopClipRect();
}

void LuSmartScrollNode::InvalidateChild(const LuRect& rect, LuNode*, int pass) {
  LuRect moved = rect;
  moved.x = static_cast<int>(static_cast<int64_t>(moved.x) + mXOffset);
  moved.y = static_cast<int>(static_cast<int64_t>(moved.y) + mYOffset);
  LuRect shown;
  if (!LuCanvas::IntersectRect(&moved, &mClip, &shown)) return;
  Invalidate(shown, pass);
  DrawStrip(LuRect(shown.x - mXOffset, shown.y - mYOffset, shown.w, shown.h));
}
