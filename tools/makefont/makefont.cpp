// makefont: renders a TrueType (or any FreeType-readable) font at a pixel
// size into a version-4 bitmap font file.
//
//   makefont <font.ttf> <pixel size> <out file> [variants 1-4]
//
// The file holds one range of codes 32 to 255 per variant, read as
// ISO 8859-1 (so each code is the Unicode character of the same number),
// plus code 128, the hollow square drawn for characters the font lacks.
// The C1 control codes 127 and 129 to 159 are left out. With V variants,
// variant v is rendered shifted right by v/V pixel, so text can be placed
// in steps of 1/V pixel; one variant (the default) uses hinted whole-pixel
// advances.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/text_numbers.h"
#include "graphics/font.h"

namespace {

const unsigned short kFirst = 32, kLast = 255, kSquare = 128;

int CeilPixels(long v26) { return static_cast<int>((v26 + 63) >> 6); }

LuFontGlyph* RenderGlyph(FT_Face face, unsigned long code, int ascent, int variant, int variants) {
  FT_Vector delta = {variant * 64 / variants, 0};
  FT_Set_Transform(face, nullptr, &delta);
  FT_Int32 flags = FT_LOAD_RENDER | (variants > 1 ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_NORMAL);
  if (FT_Load_Char(face, code, flags) != 0) return nullptr;
  FT_GlyphSlot slot = face->glyph;
  if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && slot->bitmap.width > 0) return nullptr;
  LuFontGlyph* g = new LuFontGlyph();
  g->advance26 = static_cast<int32_t>(slot->advance.x);
  g->advance = (g->advance26 + 32) >> 6;
  g->leftBearing = slot->bitmap_left;
  g->top = ascent - slot->bitmap_top;
  const int w = static_cast<int>(slot->bitmap.width), h = static_cast<int>(slot->bitmap.rows);
  if (w > 0 && h > 0) {
    SDL_Surface* s = CreateSurface(w, h, kSurfaceGlyphData);
    if (!s) {
      delete g;
      return nullptr;
    }
    g->bitmap = LuSurfacePtr(s);
    const int pitch = slot->bitmap.pitch;
    for (int r = 0; r < h; ++r) {
      const unsigned char* src =
          pitch >= 0 ? slot->bitmap.buffer + r * pitch : slot->bitmap.buffer + (h - 1 - r) * -pitch;
      std::memcpy(static_cast<unsigned char*>(s->pixels) + r * s->pitch, src, static_cast<size_t>(w));
    }
  }
  return g;
}

// A hollow box the height of a capital, standing on the baseline.
LuFontGlyph* MakeSquare(FT_Face face, int ascent, int pixelSize) {
  int capital = ascent * 7 / 10;
  if (FT_Load_Char(face, 'N', FT_LOAD_DEFAULT) == 0) capital = CeilPixels(face->glyph->metrics.horiBearingY);
  if (capital < 3) capital = 3;
  const int w = capital * 6 / 10 < 3 ? 3 : capital * 6 / 10;
  const int line = pixelSize >= 24 ? 2 : 1;
  LuFontGlyph* g = new LuFontGlyph();
  g->leftBearing = 1;
  g->advance = w + 2;
  g->advance26 = g->advance * 64;
  g->top = ascent - capital;
  SDL_Surface* s = CreateSurface(w, capital, kSurfaceGlyphData);
  if (!s) return g;
  g->bitmap = LuSurfacePtr(s);
  for (int r = 0; r < capital; ++r)
    for (int c = 0; c < w; ++c) {
      bool edge = r < line || r >= capital - line || c < line || c >= w - line;
      static_cast<unsigned char*>(s->pixels)[r * s->pitch + c] = edge ? 255 : 0;
    }
  return g;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: %s <font.ttf> <pixel size> <out file> [variants 1-4]\n", argv[0]);
    return 2;
  }
  const int pixelSize = LuTextToInt(argv[2]);
  const int variants = argc == 5 ? LuTextToInt(argv[4]) : 1;
  if (pixelSize < 4 || pixelSize > 512) {
    std::fprintf(stderr, "makefont: pixel size must be 4 to 512\n");
    return 2;
  }
  if (variants < 1 || variants > static_cast<int>(LuBitmapFont::kMaxVariants)) {
    std::fprintf(stderr, "makefont: variants must be 1 to 4\n");
    return 2;
  }
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0) {
    std::fprintf(stderr, "makefont: cannot start FreeType\n");
    return 1;
  }
  if (FT_New_Face(library, argv[1], 0, &face) != 0) {
    std::fprintf(stderr, "makefont: cannot read font %s\n", argv[1]);
    FT_Done_FreeType(library);
    return 1;
  }
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    std::fprintf(stderr, "makefont: cannot size %s to %d pixels\n", argv[1], pixelSize);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 1;
  }

  LuBitmapFont font;
  font.name = face->family_name ? face->family_name : "";
  font.ascent = CeilPixels(face->size->metrics.ascender);
  font.descent = CeilPixels(-face->size->metrics.descender);
  font.height = font.ascent + font.descent;
  int lineHeight = CeilPixels(face->size->metrics.height);
  font.gap = lineHeight > font.height ? lineHeight - font.height : 0;
  font.SetLayout(static_cast<unsigned int>(variants), 1);
  int glyphs = 0;
  for (int v = 0; v < variants; ++v) {
    LuFontGlyphRange* range = new LuFontGlyphRange(kFirst, kLast, false);
    for (unsigned int code = kFirst; code <= kLast; ++code) {
      if (code == 127 || (code >= 129 && code < 160)) continue;
      LuFontGlyph* g = code == kSquare ? MakeSquare(face, font.ascent, pixelSize)
                                       : RenderGlyph(face, code, font.ascent, v, variants);
      if (!g) continue;
      range->Set(static_cast<unsigned short>(code), g);
      ++glyphs;
    }
    font.SetRange(static_cast<unsigned int>(v), 0, range);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  SDL_RWops* out = SDL_RWFromFile(argv[3], "wb");
  if (!out) {
    std::fprintf(stderr, "makefont: cannot create %s: %s\n", argv[3], SDL_GetError());
    return 1;
  }
  if (!font.Write(out, true)) {
    std::fprintf(stderr, "makefont: writing %s failed: %s\n", argv[3], SDL_GetError());
    return 1;
  }
  std::printf("%s: %d glyphs, %d variant(s), ascent %d, descent %d, gap %d\n", argv[3], glyphs, variants, font.ascent,
              font.descent, font.gap);
  return 0;
}
