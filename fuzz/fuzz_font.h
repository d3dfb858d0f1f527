// The font of the text fuzzers: glyphs 1 to 255 in one range of one
// variant, each shaped by the caller (advance, top, a bitmap or none), so
// layouts meet varied advances, zero widths among them, without a font file.
#ifndef RONDIX_FUZZ_FUZZ_FONT_H
#define RONDIX_FUZZ_FUZZ_FONT_H

#include "graphics/font.h"

// shape(c, glyph) sets glyph c; its 26.6 advance follows the advance.
template <class Shape>
LuBitmapFont* MakeFuzzFont(int ascent, int descent, Shape shape) {
  LuBitmapFont* font = new LuBitmapFont();
  font->ascent = ascent;
  font->descent = descent;
  font->height = ascent + descent;
  font->SetLayout(1, 1);
  LuFontGlyphRange* range = new LuFontGlyphRange(1, 255, false);
  for (unsigned c = 1; c <= 255; ++c) {
    LuFontGlyph* g = new LuFontGlyph();
    shape(c, *g);
    g->advance26 = g->advance * 64;
    range->Set(static_cast<unsigned short>(c), g);
  }
  font->SetRange(0, 0, range);
  return font;
}

#endif
