#ifndef RONDIX_TESTS_NODES_VISUAL_TEST_SUPPORT_H
#define RONDIX_TESTS_NODES_VISUAL_TEST_SUPPORT_H

// Helpers for the visual and text node tests: surfaces read and written by
// pixel, a canvas over a surface, a canvas that records the calls nodes
// make, and a tiny bitmap font built in code.

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/canvas3d.h"
#include "graphics/font.h"
#include "graphics/image_drawing.h"
#include "graphics/sdl_canvas.h"
#include "graphics/surface.h"
#include "node_test_support.h"
#include "support/scoped_global.h"

namespace visualtest {

inline uint32_t Rgba(unsigned r, unsigned g, unsigned b, unsigned a = 255) { return r << 24 | g << 16 | b << 8 | a; }

inline uint32_t Px(SDL_Surface* s, int x, int y) { return *reinterpret_cast<uint32_t*>(PPointer(s, y, x)); }
inline void SetPx(SDL_Surface* s, int x, int y, uint32_t v) { *reinterpret_cast<uint32_t*>(PPointer(s, y, x)) = v; }

// A default-format surface filled with one raw pixel value.
inline LuSurfacePtr MakeSurface(int w, int h, uint32_t fill) {
  LuSurfacePtr s(CreateSurface(w, h, kSurfaceRGBA));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPx(s, x, y, fill);
  return s;
}

// Every pixel has the value `expected` gives for it; reports the first
// mismatch.
inline ::testing::AssertionResult PixelsMatch(SDL_Surface* s, const std::function<uint32_t(int, int)>& expected) {
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      uint32_t want = expected(x, y);
      if (Px(s, x, y) != want) {
        char text[96];
        snprintf(text, sizeof text, "pixel (%d, %d) is %08X, expected %08X", x, y, Px(s, x, y), want);
        return ::testing::AssertionFailure() << text;
      }
    }
  return ::testing::AssertionSuccess();
}

// Software drawing only (no OpenGL canvas is ever used by these tests),
// with filtered sampling, whatever earlier tests left behind.
class SoftwareDrawing {
 private:
  testsupport::ScopedGlobal<bool> mNoOpenGL{Lu3DCanvas::sUseOpenGL, false};
  testsupport::ScopedGlobal<bool> mFiltering{sUseFiltering, true};
};

// Draws a node into a surface through an SDL canvas over the whole surface,
// shifted by (dx, dy).
inline void DrawInto(SDL_Surface* s, LuNode* node, int dx = 0, int dy = 0) {
  LuSDLCanvas canvas(s, LuRect(0, 0, static_cast<uint32_t>(s->w), static_cast<uint32_t>(s->h)));
  LuCanvasTranslator shift(canvas, dx, dy);
  node->Draw(canvas);
}

// Records lines, fills and text calls.
class CallCanvas : public nodetest::RecordingCanvas {
 public:
  explicit CallCanvas(const LuRect& r) : RecordingCanvas(r) {}
  using RecordingCanvas::DrawLine;
  using RecordingCanvas::DrawRect;

  struct Line {
    int x1, y1, x2, y2;
    bool operator==(const Line& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
  };
  struct Text {
    bool ellipses;
    short maxWidth;
    int x, y;
    std::string text;
    LuRect clip;
  };

  void DrawLine(int x1, int y1, int x2, int y2, const LuColor&) override { lines.push_back({x1, y1, x2, y2}); }
  void DrawRect(const LuRect& r, const LuColor&) override { fills.push_back(r); }
  void DrawText(LuFont*, int x, int y, const LuFill&, const char* text, bool, unsigned int, unsigned int,
                bool) override {
    texts.push_back({false, 0, x, y, text, ClipRect()});
  }
  void DrawTextWithEllipses(short maxWidth, LuFont*, int x, int y, const LuColor&, const char* text, bool, unsigned int,
                            unsigned int, bool) override {
    texts.push_back({true, maxWidth, x, y, text, ClipRect()});
  }

  std::vector<Line> lines;
  std::vector<LuRect> fills;
  std::vector<Text> texts;
};

// Ascent 10, descent 4, height 14; 'X' is a solid 10 x 10 block on the
// baseline advancing 10, 'i' a 1 x 10 bar advancing 3, '.' one pixel on the
// baseline row advancing 2, ' ' advances 3, and code 128 (a 4 x 4 block
// advancing 6) stands in for every other printable character.
inline std::unique_ptr<LuBitmapFont> MakeTextFont() {
  auto glyph = [](int advance, int top, int w, int h) {
    LuFontGlyph* g = new LuFontGlyph();
    g->advance = advance;
    g->advance26 = advance * 64;
    g->top = top;
    if (w > 0 && h > 0) {
      g->bitmap = LuSurfacePtr(CreateSurface(w, h, kSurfaceGlyphData));
      for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) static_cast<unsigned char*>(g->bitmap->pixels)[r * g->bitmap->pitch + c] = 255;
    }
    return g;
  };
  std::unique_ptr<LuBitmapFont> font(new LuBitmapFont());
  font->ascent = 10;
  font->descent = 4;
  font->height = 14;
  font->SetLayout(1, 1);
  LuFontGlyphRange* r = new LuFontGlyphRange(32, 128, false);
  r->Set(' ', glyph(3, 0, 0, 0));
  r->Set('X', glyph(10, 0, 10, 10));
  r->Set('i', glyph(3, 0, 1, 10));
  r->Set('.', glyph(2, 9, 1, 1));
  r->Set(128, glyph(6, 6, 4, 4));
  font->SetRange(0, 0, r);
  return font;
}

}  // namespace visualtest

#endif
