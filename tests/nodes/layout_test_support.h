#ifndef RONDIX_TESTS_NODES_LAYOUT_TEST_SUPPORT_H
#define RONDIX_TESTS_NODES_LAYOUT_TEST_SUPPORT_H

// Pixel helpers for the layout node tests: pictures with a distinct opaque
// colour per pixel, a leaf that shows one, and rendering a tree into a
// surface through the SDL canvas.

#include <cstdint>
#include <string>

#include "graphics/canvas3d.h"
#include "graphics/image_drawing.h"
#include "graphics/sdl_canvas.h"
#include "graphics/surface.h"
#include "graphics/texture_cache.h"
#include "node_test_support.h"
#include "support/scoped_global.h"

namespace layouttest {

inline uint32_t Px(SDL_Surface* s, int x, int y) { return *reinterpret_cast<uint32_t*>(PPointer(s, y, x)); }

// Opaque and distinct for every (x, y) below 256 x 256: red x, green y.
inline uint32_t Colour(int x, int y) {
  return static_cast<uint32_t>(x) << 24 | static_cast<uint32_t>(y) << 16 | 0x8000u | 0xFFu;
}

constexpr uint32_t kBackground = 0x00000000u;

inline LuSurfacePtr MakeSurface(int w, int h, uint32_t fill) {
  LuSurfacePtr s(CreateSurface(w, h, kSurfaceRGBA));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *reinterpret_cast<uint32_t*>(PPointer(s.Get(), y, x)) = fill;
  return s;
}

inline LuSurfacePtr MakePicture(int w, int h) {
  LuSurfacePtr s = MakeSurface(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *reinterpret_cast<uint32_t*>(PPointer(s.Get(), y, x)) = Colour(x, y);
  // Opaque pictures are copied, not blended, so every pixel arrives exactly.
  LuSurfaceInfo::SetOpaque(s.Get(), true, LuPoint{0, 0}, 255);
  return s;
}

// A leaf showing a picture 1:1 at its bounds; logs like a TestNode and also
// logs the points of its hit tests.
class PictureNode : public nodetest::TestNode {
 public:
  PictureNode(const std::string& name, const LuRect& bounds, nodetest::Log* log = nullptr)
      : TestNode(name, bounds, log), picture(MakePicture(static_cast<int>(bounds.w), static_cast<int>(bounds.h))) {}

  void Draw(LuCanvas& canvas) override {
    ++draws;
    canvas.DrawRect(picture.Get(), LuRect(0, 0, mRect.w, mRect.h), mRect);
  }
  bool SetMousePath(int x, int y) override {
    Note("path" + std::to_string(x) + "," + std::to_string(y));
    return TestNode::SetMousePath(x, y);
  }

  LuSurfacePtr picture;
  int draws = 0;
};

// Draws `node` into a fresh w x h surface of the background colour.
class Rendering {
 public:
  // Nearest-pixel sampling, so that every copied pixel is one of the
  // picture's own.
  Rendering(int w, int h) : target(MakeSurface(w, h, kBackground)) {}

  SDL_Surface* Draw(LuNode* node) {
    LuSDLCanvas canvas(target.Get(), LuRect(0, 0, static_cast<uint32_t>(target->w), static_cast<uint32_t>(target->h)));
    node->Draw(canvas);
    return target.Get();
  }
  uint32_t At(int x, int y) { return Px(target.Get(), x, y); }

  testsupport::ScopedGlobal<bool> noOpenGL{Lu3DCanvas::sUseOpenGL, false};
  testsupport::ScopedGlobal<bool> nearest{sUseFiltering, false};
  LuSurfacePtr target;
};

}  // namespace layouttest

#endif
