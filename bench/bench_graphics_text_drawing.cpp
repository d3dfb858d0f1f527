// A line of 64 characters drawn by the bitmap font onto an 800x600 SDL
// canvas, plain, knocked out and with a pattern (argument 0, 1, 2): the
// composition into the font's buffer and the one copy of that buffer.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "graphics/font.h"
#include "graphics/pixel_access.h"
#include "graphics/sdl_canvas.h"
#include "graphics/surface.h"

namespace {

// 95 printable glyphs of 8 x 12 coverage, with a quarter-pixel advance so
// that the pen keeps fractions, in 4 variants.
LuBitmapFont* MakeFont() {
  LuBitmapFont* font = new LuBitmapFont();
  font->ascent = 11;
  font->descent = 3;
  font->height = 14;
  font->SetLayout(4, 1);
  for (unsigned int v = 0; v < 4; ++v) {
    LuFontGlyphRange* range = new LuFontGlyphRange(32, 128, false);
    for (int code = 33; code <= 128; ++code) {
      LuFontGlyph* g = new LuFontGlyph();
      g->advance = 8;
      g->advance26 = 8 * 64 + 16;
      g->leftBearing = code % 3 - 1;
      g->top = 1 + code % 2;
      g->bitmap = LuSurfacePtr(CreateSurface(8, 12, kSurfaceGlyphData));
      for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 8; ++c)
          static_cast<unsigned char*>(g->bitmap->pixels)[r * g->bitmap->pitch + c] =
              static_cast<unsigned char>((r * 8 + c + code + static_cast<int>(v)) * 37);
      range->Set(static_cast<unsigned short>(code), g);
    }
    font->SetRange(v, 0, range);
  }
  return font;
}

void BM_BitmapFontDraw(benchmark::State& state) {
  LuBitmapFont* font = MakeFont();
  SDL_Surface* dst = CreateSurface(800, 600, kSurfaceRGBA);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) putpixel(dst, x, y, 0x204060FFu);
  LuSDLCanvas canvas(dst, LuRect(0, 0, 800, 600));
  LuFill fill(LuColor(240, 230, 200, 255));
  if (state.range(0) == 2) {
    fill.pattern = 1;
    fill.surface = LuSurfacePtr(CreateSurface(16, 16, kSurfaceRGBA));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) putpixel(fill.surface, x, y, 0x80C0F0FFu ^ static_cast<uint32_t>(x * y) << 8);
  }
  const bool knockOut = state.range(0) == 1;
  const char* text = "The quick brown fox jumps over the lazy dog; 0123456789 ABCDEFGH";
  for (auto _ : state) {
    font->Draw(canvas, 10, 100, fill, text, knockOut, 0, kAllText, false);
    benchmark::DoNotOptimize(dst->pixels);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 64);
  SDL_FreeSurface(dst);
  delete font;
}
BENCHMARK(BM_BitmapFontDraw)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
