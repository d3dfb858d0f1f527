/*
 * Caches a filtered picture of the child and recomputes just the part that changed. Enable
 * measures the child, makes the surfaces and requests a full redraw; Invalidate gathers changes
 * into mDirty; Draw renders and filters that area, then draws the whole destination surface. The
 * three stored rectangles describe the child as last measured, so Invalidate compares them with
 * its present bounds and rebuilds when it no longer fits.
 */
#include "nodes/filter_nodes.h"

#include "graphics/canvas.h"
#include "graphics/canvas3d.h"
#include "graphics/sdl_canvas.h"

namespace {

// An empty rectangle grows into a non-empty one, so Invalidate tests for emptiness before calling
// this.
LuRect Grown(const LuRect& r, int by) {
  return LuRect(r.x - by, r.y - by, r.w + 2u * static_cast<uint32_t>(by), r.h + 2u * static_cast<uint32_t>(by));
}

}  // namespace

LuFilterNode::LuFilterNode(LuNode* child, int margin, bool)
    : LuWrapperNode(child),
      mEnableObserver(EnableStaticCallback, this),
      mDisableObserver(DisableStaticCallback, this),
      mMargin(margin) {}

LuFilterNode::~LuFilterNode() {
  mDestination.Release();
  mWorkSurface.Release();
}

LuRect LuFilterNode::GetBounds() { return mEnabled ? mBounds : LuWrapperNode::GetBounds(); }

void LuFilterNode::Enable(bool on) {
  if (on == mEnabled) return;
  // Turning off, the spill beyond the child must go from the screen too.
  LuRect area = mEnabled ? mBounds : LuRect();
  mEnabled = on;
  if (!on) {
    mDestination.Release();
    mWorkSurface.Release();
  } else {
    LuRect child = LuWrapperNode::GetBounds();
    mChildBounds = child;
    if (child.w > kMaxSize || child.h > kMaxSize) {
      mEnabled = false;
    } else {
      const int m = mMargin;
      mBounds = Grown(child, m);
      // With margin 2, a 100 x 40 child at (0, 0) gets bounds (-2, -2, 104, 44) and work area (-4,
      // -4, 108, 48).
      mWork = Grown(child, 2 * m);
      if (!mDestination) {
        if (m > 0 && !mWorkSurface) {
          mWorkSurface = LuSurfacePtr(CreateSurface(static_cast<int>(mWork.w), static_cast<int>(mWork.h), 0));
        }
        mDestination = LuSurfacePtr(CreateSurface(static_cast<int>(mBounds.w), static_cast<int>(mBounds.h), 0));
      }
      if (!mDestination || (m > 0 && !mWorkSurface)) {
        // Nothing may be drawn into, filtered or blitted from a missing
        // surface: the child is drawn directly instead.
        mDestination.Release();
        mWorkSurface.Release();
        mEnabled = false;
      }
    }
    mDirty = LuRect();
  }
  area += LuWrapperNode::GetBounds();
  // When enabled, this call refills the dirty rectangle just cleared: the child's bounds grown by
  // 2m equal mWork, so the next Draw computes every destination pixel.
  Invalidate(area, 0);
}

void LuFilterNode::Invalidate(const LuRect& rect, int pass) {
  LuRect up = rect;
  if (mEnabled) {
    LuRect child = LuWrapperNode::GetBounds();
    if (child.x < mChildBounds.x || child.y < mChildBounds.y || child.Right() > mChildBounds.Right() ||
        child.Bottom() > mChildBounds.Bottom()) {
      // Switching off and on requests the old and new areas, so the original rectangle is not
      // passed up. The nested call finds freshly measured bounds and does not rebuild again. A
      // child that shrinks keeps its surfaces.
      Enable(false);
      Enable(true);
      return;
    }
    if (rect.w != 0 && rect.h != 0) {
      up = Grown(rect, 2 * mMargin);
      mDirty += up;
    }
  }
  LuNode::Invalidate(up, pass);
}

void LuFilterNode::Draw(LuCanvas& canvas) {
  if (!mEnabled) {
    LuWrapperNode::Draw(canvas);
    return;
  }
  const int m = mMargin;
  SDL_Surface* destination = mDestination.Get();
  if (mDirty.w != 0 && mDirty.h != 0) {
    SDL_Surface* source = m > 0 ? mWorkSurface.Get() : destination;
    {
      // The inner block ends this canvas before Filter reads the pixels.
      LuSDLCanvas offscreen(source, LuRect(0, 0, mWork.w, mWork.h));
      LuCanvasTranslator shift(offscreen, -mWork.x, -mWork.y);
      offscreen.PushClipRect(mDirty);
      // Old pixels must go first, or translucent drawing would build up and, at margin 0, mix with
      // already filtered output.
      offscreen.Clear(mDirty);
      LuNodePtr child = mChild;
      if (child) child->Draw(offscreen);
      offscreen.PopClipRect();
    }
    // With the child above, a change of (10, 10, 5, 5) makes (6, 6, 13, 13) dirty and gives (10,
    // 10, 9, 9) here: the changed pixels and 2 more on each side.
    LuRect rect(mDirty.x - mWork.x, mDirty.y - mWork.y, mDirty.w - 2u * static_cast<uint32_t>(m),
                mDirty.h - 2u * static_cast<uint32_t>(m));
    Filter(rect, source, destination);
    Lu3DCanvas::RefreshTexture(destination, false);
    mDirty = LuRect();
  }
  canvas.DrawRect(destination, LuRect(0, 0, mBounds.w, mBounds.h), mBounds);
}

bool LuFilterNode::ClipFilterRect(const LuRect& rect, SDL_Surface* source, int m, LuRect& out) {
  if (!source) return false;
  // The source is wider and higher than the destination by 2m, so a work surface 108 wide with
  // margin 2 limits the rectangle to 104.
  const int w = source->w - 2 * m;
  const int h = source->h - 2 * m;
  if (w <= 0 || h <= 0) return false;
  LuRect limit(0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(h));
  return LuCanvas::IntersectRect(&rect, &limit, &out);
}

void LuFilterNode::EnableCallback(const bool& value, void*) { Enable(value); }

void LuFilterNode::DisableCallback(const bool& value, void*) { Enable(!value); }
