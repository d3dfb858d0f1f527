/*
 * Collects redraw requests as separate rectangles and repaints them one by one, and shows a wide
 * child folded into stacked strips. InvalidateChild cuts each request to the screen and queues it;
 * Update adds the pending pass rectangles, empties the queue, draws, then pushes the areas to the
 * display together. Overlapping requests are not merged, so shared pixels are drawn more than
 * once. The tiler maps child coordinates to strips the same way for drawing and for redraw
 * requests.
 */
#include "nodes/fast_update_view.h"

#include <algorithm>
#include <vector>

#include "graphics/canvas.h"

// ---------------------------------------------------------------- view

LuFastUpdateNodeView::LuFastUpdateNodeView(SDL_Surface* screen) : LuNodeView(screen) {}

void LuFastUpdateNodeView::InvalidateChild(const LuRect& rect, LuNode*, int) {
  if (!mScreen || rect.IsEmpty()) return;
  // The sums are taken in 64 bits because x is signed and w unsigned: in 32 bits, -10 + 5 would
  // become a huge positive number instead of -5.
  const int64_t right = static_cast<int64_t>(rect.x) + rect.w;
  const int64_t bottom = static_cast<int64_t>(rect.y) + rect.h;
  if (rect.x > mScreen->w || rect.y > mScreen->h || right < 0 || bottom < 0) return;
  LuRect r = rect;
  // Cutting to the screen also matters to Update, as SDL_UpdateRects does no clipping of its own.
  r.Clip(LuRect(0, 0, static_cast<uint32_t>(mScreen->w), static_cast<uint32_t>(mScreen->h)));
  if (r.IsEmpty()) return;
  mRects.push_back(r);
}

LuRect LuFastUpdateNodeView::Update() {
  if (!mScreen) return LuRect();
  // Whole-pass requests (such as the full redraw of a new screen) join the
  // list first.
  for (unsigned pass = 0; pass < mDirtyRects.size; ++pass) {
    if (mDirtyRects[pass].IsEmpty()) continue;
    // Going through InvalidateChild gives these rectangles the same clipping as direct requests.
    InvalidateChild(mDirtyRects[pass], nullptr, 0);
    mDirtyRects[pass] = LuRect();
  }
  if (mRects.size == 0) return LuRect();
  // Drawing may ask for more redraws, which would grow the list under the
  // loop: this pass redraws a copy, and what drawing asked for waits for
  // the next Update.
  std::vector<LuRect> rects(mRects.begin(), mRects.end());
  mRects.clear();
  std::vector<SDL_Rect> pushed;
  pushed.reserve(rects.size());
  for (LuRect& r : rects) {
    UpdateLogicalScreen(r);
    SDL_Rect s;
    s.x = static_cast<Sint16>(r.x);
    s.y = static_cast<Sint16>(r.y);
    s.w = static_cast<Uint16>(r.w);
    s.h = static_cast<Uint16>(r.h);
    pushed.push_back(s);
  }
  // Other surfaces have no display area to update, and SDL_UpdateRects does not work on OpenGL
  // screens.
  if (mScreen == SDL_GetVideoSurface() && !(mScreen->flags & SDL_OPENGL))
    SDL_UpdateRects(mScreen, static_cast<int>(pushed.size()), pushed.data());
  return LuRect();
}

// ---------------------------------------------------------------- tiler

LuViewTiler::LuViewTiler(unsigned int width, unsigned int height, int count, LuNode* child)
    : LuWrapperNode(child), mWidth(width), mHeight(height), mCount(std::max(count, 0)) {}

LuRect LuViewTiler::GetBounds() { return LuRect(0, 0, mWidth, mHeight * static_cast<uint32_t>(mCount)); }

LuRect LuViewTiler::Strip(int i) const {
  return LuRect(0, static_cast<int32_t>(static_cast<uint32_t>(i) * mHeight), mWidth, mHeight);
}

void LuViewTiler::Draw(LuCanvas& canvas) {
  LuNodePtr child = mChild;
  if (!child) return;
  for (int i = 0; i < mCount; ++i) {
    if (canvas.PushClipRect(Strip(i))) {
      // With width 256 and height 32, strip 2 shifts by (-512, 64), so child point (600, 10) lands
      // at (88, 74). The clip is pushed first because Strip is in unshifted coordinates.
      LuCanvasTranslator translate(canvas, -static_cast<int>(static_cast<uint32_t>(i) * mWidth),
                                   static_cast<int>(static_cast<uint32_t>(i) * mHeight));
      child->Draw(canvas);
    }
    // The pop stands outside the test, so a push that returned false is popped too.
    canvas.PopClipRect();
  }
}

void LuViewTiler::InvalidateChild(const LuRect& rect, LuNode*, int pass) {
  for (int i = 0; i < mCount; ++i) {
    // A request across a strip edge splits: with width 256 and height 32, (250, 4, 20, 8) becomes
    // (250, 4, 6, 8) in strip 0 and (0, 36, 14, 8) in strip 1.
    LuRect moved(static_cast<int32_t>(static_cast<uint32_t>(rect.x) - static_cast<uint32_t>(i) * mWidth),
                 static_cast<int32_t>(static_cast<uint32_t>(rect.y) + static_cast<uint32_t>(i) * mHeight), rect.w,
                 rect.h);
    LuRect strip = Strip(i), out;
    if (!LuCanvas::IntersectRect(&moved, &strip, &out)) out = LuRect();
    Invalidate(out, pass);
  }
}
