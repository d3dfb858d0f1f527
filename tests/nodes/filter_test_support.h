#ifndef RONDIX_TESTS_NODES_FILTER_TEST_SUPPORT_H
#define RONDIX_TESTS_NODES_FILTER_TEST_SUPPORT_H

// Helpers for the layer, share and filter node tests: a leaf that writes
// exact raw pixels into an SDL canvas, and a canvas that records the fills
// that reach it.

#include <SDL/SDL.h>

#include <cmath>
#include <vector>

#include "graphics/sdl_canvas.h"
#include "node_test_support.h"
#include "visual_test_support.h"

namespace filtertest {

// A leaf of settable bounds whose pixels (raw default-layout values, row by
// row) are copied, not blended, into the surface of an SDL canvas under a
// translation, within the surface's clip rectangle.
class PixelNode : public LuNode {
 public:
  PixelNode(const LuRect& bounds, uint32_t fill)
      : mRect(bounds), pixels(static_cast<size_t>(bounds.w) * bounds.h, fill) {}

  void Draw(LuCanvas& canvas) override {
    ++draws;
    LuSDLCanvas* sdl = dynamic_cast<LuSDLCanvas*>(&canvas);
    if (!sdl || !sdl->surface) return;
    SDL_Surface* s = sdl->surface;
    const LuFloatTransformation& t = canvas.Transformation();
    const int ox = static_cast<int>(std::lround(t.tx)), oy = static_cast<int>(std::lround(t.ty));
    const SDL_Rect& clip = s->clip_rect;
    for (uint32_t j = 0; j < mRect.h; ++j)
      for (uint32_t i = 0; i < mRect.w; ++i) {
        int x = mRect.x + static_cast<int>(i) + ox, y = mRect.y + static_cast<int>(j) + oy;
        if (x < clip.x || y < clip.y || x >= clip.x + clip.w || y >= clip.y + clip.h) continue;
        visualtest::SetPx(s, x, y, pixels[j * mRect.w + i]);
      }
  }
  LuRect GetBounds() override { return mRect; }
  // Invalidates the old and the new place (pass 0).
  void SetBounds(const LuRect& r) override {
    Invalidate(mRect, 0);
    mRect = r;
    pixels.assign(static_cast<size_t>(r.w) * r.h, pixels.empty() ? 0 : pixels[0]);
    Invalidate(mRect, 0);
  }
  void Set(int i, int j, uint32_t value) { pixels[static_cast<size_t>(j) * mRect.w + i] = value; }

  LuRect mRect;
  std::vector<uint32_t> pixels;
  int draws = 0;
};

// Records the red value of every colour fill that reaches it (the tests
// give each node its own red value), and the image blits.
class FillOrderCanvas : public nodetest::RecordingCanvas {
 public:
  explicit FillOrderCanvas(const LuRect& r) : RecordingCanvas(r) {}
  void DrawRect(const LuRect& r, const LuColor& colour) override {
    order.push_back(colour.r);
    at.push_back(r);
    offsets.push_back(LuPoint(static_cast<int>(Transformation().tx), static_cast<int>(Transformation().ty)));
  }
  using RecordingCanvas::DrawRect;

  std::vector<int> order;
  std::vector<LuRect> at;
  std::vector<LuPoint> offsets;
};

}  // namespace filtertest

#endif
