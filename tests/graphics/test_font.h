// A tiny bitmap font built in code for the font and canvas tests.
//
// Ascent 6, descent 2 (so the text buffer is 10 rows high), one range
// 32..128 per variant:
//   ' '  advance 2, no bitmap
//   'A'  advance 5, bearing 1, top 2, 3 x 4 bitmap of 10 * (row * 3 + column + 1)
//   'B'  advance 3, bearing 0, top 0, 2 x 2 bitmap of 255
//   'N'  advance 4, bearing 0, top 0, 4 x 5 bitmap of 255
//   'j'  advance 2, bearing -2, top 3, 2 x 3 bitmap of 128
//   128  advance 5, bearing 0, top 1, 4 x 4 bitmap of 200 (the square)
#ifndef RONDIX_TESTS_GRAPHICS_TEST_FONT_H
#define RONDIX_TESTS_GRAPHICS_TEST_FONT_H

#include <SDL/SDL.h>

#include <functional>
#include <memory>

#include "graphics/font.h"

inline LuFontGlyph* MakeTestGlyph(int advance, int advance26, int bearing, int top, int w, int h,
                                  const std::function<unsigned char(int, int)>& coverage) {
  LuFontGlyph* g = new LuFontGlyph();
  g->advance = advance;
  g->advance26 = advance26;
  g->leftBearing = bearing;
  g->top = top;
  if (w > 0 && h > 0) {
    g->bitmap = LuSurfacePtr(CreateSurface(w, h, kSurfaceGlyphData));
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c)
        static_cast<unsigned char*>(g->bitmap->pixels)[r * g->bitmap->pitch + c] = coverage(r, c);
  }
  return g;
}

inline unsigned char TestGlyphA(int r, int c) { return static_cast<unsigned char>(10 * (r * 3 + c + 1)); }

// variants copies of the same glyphs (variant v's 'A' advances by
// 5 pixels + 16 * v / 64, so variants can be told apart).
inline std::unique_ptr<LuBitmapFont> MakeTestFont(unsigned int variants = 1) {
  std::unique_ptr<LuBitmapFont> font(new LuBitmapFont());
  font->ascent = 6;
  font->descent = 2;
  font->height = 8;
  font->SetLayout(variants, 1);
  for (unsigned int v = 0; v < variants; ++v) {
    LuFontGlyphRange* r = new LuFontGlyphRange(32, 128, false);
    r->Set(' ', MakeTestGlyph(2, 2 * 64, 0, 0, 0, 0, nullptr));
    r->Set('A', MakeTestGlyph(5, 5 * 64 + 16 * static_cast<int>(v), 1, 2, 3, 4, TestGlyphA));
    r->Set('B', MakeTestGlyph(3, 3 * 64, 0, 0, 2, 2, [](int, int) { return 255; }));
    r->Set('N', MakeTestGlyph(4, 4 * 64, 0, 0, 4, 5, [](int, int) { return 255; }));
    r->Set('j', MakeTestGlyph(2, 2 * 64, -2, 3, 2, 3, [](int, int) { return 128; }));
    r->Set(128, MakeTestGlyph(5, 5 * 64, 0, 1, 4, 4, [](int, int) { return 200; }));
    font->SetRange(v, 0, r);
  }
  return font;
}

#endif
