// Bilinear scaled copy of a 2048x1024 picture into 800x600 (argument 2048;
// 512 is a 512x256 picture enlarged), with our image drawing and, for
// comparison, with Cairo doing the same work (bilinear filter, source over,
// into an 800x600 32-bit image). The copies at their own size (an 800x600
// picture, opacity 255 and 200) are what a layer or filter node costs when
// it is redrawn unchanged.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <cstring>

#include "graphics/image_drawing.h"
#include "graphics/pixel_access.h"
#include "graphics/surface.h"

namespace {

const int kDstW = 800, kDstH = 600;
// PatternPixel divides by these, so each benchmark sets them to its own source size, never zero,
// before it fills a picture.
int kSrcW = 2048, kSrcH = 1024;

// A smooth opaque colour pattern with some detail.
uint32_t PatternPixel(int x, int y) {
  // Red grows with x and green with y, each from 0 to 254, while blue repeats in steps of 4 up to
  // 252. With a 2048x1024 source, pixel (1024, 256) has red 127, green 63 and blue 0, packed as
  // 0x7F3F00FF with alpha in the lowest byte.
  uint32_t r = static_cast<uint32_t>((x * 255) / kSrcW);
  uint32_t g = static_cast<uint32_t>((y * 255) / kSrcH);
  uint32_t b = static_cast<uint32_t>(((x ^ y) & 0x3F) * 4);
  return r << 24 | g << 16 | b << 8 | 0xFF;
}

// Both surfaces are made, and the source filled, before the timed loop, so only the drawing is
// measured.
void BM_LumoraBilinearScaledCopy(benchmark::State& state) {
  kSrcW = static_cast<int>(state.range(0));
  // Keeps the source two to one: argument 2048 gives 1024 rows and 512 gives 256.
  kSrcH = kSrcW / 2;
  SDL_Surface* src = CreateSurface(kSrcW, kSrcH, kSurfaceRGBA);
  SDL_Surface* dst = CreateSurface(kDstW, kDstH, kSurfaceRGBA);
  for (int y = 0; y < kSrcH; ++y)
    for (int x = 0; x < kSrcW; ++x) putpixel(src, x, y, PatternPixel(x, y));
  // This flag is shared by the whole program and other benchmarks here change it, so each one sets
  // it before its loop.
  sUseFiltering = true;
  for (auto _ : state) {
    DrawScaledRect(dst, src, LuRect(0, 0, kSrcW, kSrcH), LuRect(0, 0, kDstW, kDstH), 255, 0);
    benchmark::DoNotOptimize(dst->pixels);
    // Together with the line above, this makes the compiler assume the pixels are read, so the
    // drawing can't be dropped as unused work.
    benchmark::ClobberMemory();
  }
  // Items are destination pixels, 480,000 a round, which keeps the rates comparable between the
  // large and the small source.
  state.SetItemsProcessed(state.iterations() * kDstW * kDstH);
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}
BENCHMARK(BM_LumoraBilinearScaledCopy)->Arg(2048)->Arg(512)->Unit(benchmark::kMillisecond);

// The same copy at opacity 200, so every pixel is blended.
void BM_LumoraBilinearScaledCopyBlended(benchmark::State& state) {
  kSrcW = static_cast<int>(state.range(0));
  kSrcH = kSrcW / 2;
  SDL_Surface* src = CreateSurface(kSrcW, kSrcH, kSurfaceRGBA);
  SDL_Surface* dst = CreateSurface(kDstW, kDstH, kSurfaceRGBA);
  for (int y = 0; y < kSrcH; ++y)
    for (int x = 0; x < kSrcW; ++x) putpixel(src, x, y, PatternPixel(x, y));
  // An opaque backdrop of red 32, green 64, blue 96. It is painted once, so each later round
  // blends over the result of the round before.
  for (int y = 0; y < kDstH; ++y)
    for (int x = 0; x < kDstW; ++x) putpixel(dst, x, y, 0x204060FFu);
  sUseFiltering = true;
  for (auto _ : state) {
    DrawScaledRect(dst, src, LuRect(0, 0, kSrcW, kSrcH), LuRect(0, 0, kDstW, kDstH), 200, 0);
    benchmark::DoNotOptimize(dst->pixels);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kDstW * kDstH);
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}
BENCHMARK(BM_LumoraBilinearScaledCopyBlended)->Arg(2048)->Arg(512)->Unit(benchmark::kMillisecond);

// Cairo: premultiplied ARGB32 (the pattern is opaque, so premultiplying
// changes nothing), scaled by the same factors, bilinear filter, OVER.
void CairoCopy(benchmark::State& state, double alpha) {
  kSrcW = static_cast<int>(state.range(0));
  kSrcH = kSrcW / 2;
  cairo_surface_t* src = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSrcW, kSrcH);
  cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kDstW, kDstH);
  unsigned char* data = cairo_image_surface_get_data(src);
  int stride = cairo_image_surface_get_stride(src);
  for (int y = 0; y < kSrcH; ++y) {
    // Rows are found through the stride in bytes, because Cairo chooses the row length and it may
    // be more than four times the width.
    uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < kSrcW; ++x) {
      uint32_t p = PatternPixel(x, y);
      // The shift drops the alpha byte and moves the colours down, then full alpha goes on top:
      // 0x7F3F00FF becomes 0xFF7F3F00.
      row[x] = 0xFF000000u | (p >> 8);  // a r g b
    }
  }
  // Cairo has to be told that the pixels were written directly, or it may go on using what it knew
  // of the surface before.
  cairo_surface_mark_dirty(src);
  cairo_t* cr = cairo_create(dst);
  // The same backdrop colour as 0x204060FF in the blended copy above.
  cairo_set_source_rgba(cr, 32 / 255.0, 64 / 255.0, 96 / 255.0, 1.0);
  cairo_paint(cr);
  // The scale must be set before the source, since Cairo fixes a source's placement by the
  // transformation in force when it is set. For the 2048x1024 picture the factors are about 0.39
  // across and 0.59 down; for 512x256 they are about 1.56 and 2.34.
  cairo_scale(cr, static_cast<double>(kDstW) / kSrcW, static_cast<double>(kDstH) / kSrcH);
  cairo_set_source_surface(cr, src, 0, 0);
  // The filter belongs to the current source pattern, so it can only be chosen after the source is
  // set; setting another source would lose it.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  for (auto _ : state) {
    if (alpha >= 1.0)
      cairo_paint(cr);
    else
      cairo_paint_with_alpha(cr, alpha);
    // Completes any drawing Cairo still holds back, so that its cost falls inside the timed round.
    cairo_surface_flush(dst);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(dst));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kDstW * kDstH);
  cairo_destroy(cr);
  cairo_surface_destroy(src);
  cairo_surface_destroy(dst);
}

void BM_CairoBilinearScaledCopy(benchmark::State& state) { CairoCopy(state, 1.0); }
BENCHMARK(BM_CairoBilinearScaledCopy)->Arg(2048)->Arg(512)->Unit(benchmark::kMillisecond);

// 200 / 255, about 0.78, is the counterpart of opacity 200 in the blended copy above.
void BM_CairoBilinearScaledCopyBlended(benchmark::State& state) { CairoCopy(state, 200 / 255.0); }
BENCHMARK(BM_CairoBilinearScaledCopyBlended)->Arg(2048)->Arg(512)->Unit(benchmark::kMillisecond);

// An 800x600 picture copied at its own size, opaque or at opacity 200.
void BM_LumoraCopyAtOwnSize(benchmark::State& state) {
  // The source takes the destination's size, so the pattern still spans its full colour range over
  // 800x600.
  kSrcW = kDstW;
  kSrcH = kDstH;
  unsigned char opacity = static_cast<unsigned char>(state.range(0));
  SDL_Surface* src = CreateSurface(kDstW, kDstH, kSurfaceRGBA);
  SDL_Surface* dst = CreateSurface(kDstW, kDstH, kSurfaceRGBA);
  for (int y = 0; y < kDstH; ++y)
    for (int x = 0; x < kDstW; ++x) {
      putpixel(src, x, y, PatternPixel(x, y));
      putpixel(dst, x, y, 0x204060FFu);
    }
  sUseFiltering = true;
  for (auto _ : state) {
    // Source and destination rectangles are equal, so no scaling is involved and the argument only
    // changes the opacity.
    DrawRect(dst, src, LuRect(0, 0, kDstW, kDstH), LuRect(0, 0, kDstW, kDstH), opacity, 0);
    benchmark::DoNotOptimize(dst->pixels);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kDstW * kDstH);
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}
BENCHMARK(BM_LumoraCopyAtOwnSize)->Arg(255)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_CairoCopyAtOwnSize(benchmark::State& state) {
  kSrcW = kDstW;
  kSrcH = kDstH;
  // Argument 255 gives exactly 1.0 and so takes the plain paint in the loop; 200 gives about 0.78
  // and takes the one with alpha.
  double alpha = static_cast<double>(state.range(0)) / 255.0;
  cairo_surface_t* src = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kDstW, kDstH);
  cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kDstW, kDstH);
  unsigned char* data = cairo_image_surface_get_data(src);
  int stride = cairo_image_surface_get_stride(src);
  for (int y = 0; y < kDstH; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < kDstW; ++x) row[x] = 0xFF000000u | (PatternPixel(x, y) >> 8);
  }
  cairo_surface_mark_dirty(src);
  cairo_t* cr = cairo_create(dst);
  cairo_set_source_rgba(cr, 32 / 255.0, 64 / 255.0, 96 / 255.0, 1.0);
  cairo_paint(cr);
  // No scale is set on this context, so source pixels fall one to one on the destination.
  cairo_set_source_surface(cr, src, 0, 0);
  for (auto _ : state) {
    if (alpha >= 1.0)
      cairo_paint(cr);
    else
      cairo_paint_with_alpha(cr, alpha);
    cairo_surface_flush(dst);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(dst));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kDstW * kDstH);
  cairo_destroy(cr);
  cairo_surface_destroy(src);
  cairo_surface_destroy(dst);
}
BENCHMARK(BM_CairoCopyAtOwnSize)->Arg(255)->Arg(200)->Unit(benchmark::kMillisecond);

// The other copies the SDL canvas picks, each into 800x600 from the
// 2048x1024 picture (argument 1 filtered, 0 nearest): the horizontal
// stretch (rows one to one), the float-rectangle copy (box-filtered when
// shrinking this strongly), the interlaced copy and the quarter turn.
enum Copy { kXScaled, kFloatScaled, kInterlaced, kTurned, kNearestScaled };

// Shared body of the benchmarks below: copy picks the drawing call and the benchmark's argument
// turns filtering on or off. The source is always 2048x1024, so the calls differ only in the
// rectangles, opacity and routine they use.
void OtherCopy(benchmark::State& state, Copy copy) {
  kSrcW = 2048;
  kSrcH = 1024;
  SDL_Surface* src = CreateSurface(kSrcW, kSrcH, kSurfaceRGBA);
  SDL_Surface* dst = CreateSurface(kDstW, kDstH, kSurfaceRGBA);
  for (int y = 0; y < kSrcH; ++y)
    for (int x = 0; x < kSrcW; ++x) putpixel(src, x, y, PatternPixel(x, y));
  sUseFiltering = state.range(0) != 0;
  const LuRect all(0, 0, kSrcW, kSrcH), screen(0, 0, kDstW, kDstH);
  for (auto _ : state) {
    switch (copy) {
      case kXScaled:
        // Takes only the top 600 of the 1024 source rows, so the height matches the destination
        // and just the width shrinks. This is the one case drawn at opacity 200.
        DrawXScaledRect(dst, src, LuRect(0, 0, kSrcW, kDstH), screen, 200, 0);
        break;
      case kFloatScaled:
        // The LuFloatRect destination is what selects the float overload; the numbers are the same
        // as in screen.
        DrawScaledRect(dst, src, all, LuFloatRect(0, 0, kDstW, kDstH), 255, 0);
        break;
      case kInterlaced:
        DrawScaledInterlacedRect(dst, src, all, screen, 255, 0);
        break;
      case kTurned:
        // The source part is 600 wide and 800 high, so after a quarter turn it covers 800x600
        // without scaling.
        DrawRotatedRect(dst, src, LuRect(0, 0, kDstH, kDstW), screen, 255, 0, true);
        break;
      case kNearestScaled:
        // The same call as the bilinear benchmark makes; it is the argument 0 given at
        // registration that turns filtering off.
        DrawScaledRect(dst, src, all, screen, 255, 0);
        break;
    }
    benchmark::DoNotOptimize(dst->pixels);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kDstW * kDstH);
  // Puts the shared flag back on, so an unfiltered run doesn't carry over into code that runs
  // later.
  sUseFiltering = true;
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

void BM_LumoraXScaledCopy(benchmark::State& state) { OtherCopy(state, kXScaled); }
BENCHMARK(BM_LumoraXScaledCopy)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
void BM_LumoraFloatScaledCopy(benchmark::State& state) { OtherCopy(state, kFloatScaled); }
BENCHMARK(BM_LumoraFloatScaledCopy)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
void BM_LumoraInterlacedScaledCopy(benchmark::State& state) { OtherCopy(state, kInterlaced); }
BENCHMARK(BM_LumoraInterlacedScaledCopy)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
void BM_LumoraTurnedCopy(benchmark::State& state) { OtherCopy(state, kTurned); }
BENCHMARK(BM_LumoraTurnedCopy)->Arg(1)->Unit(benchmark::kMillisecond);
void BM_LumoraNearestScaledCopy(benchmark::State& state) { OtherCopy(state, kNearestScaled); }
// Registered with 0 alone, because with 1 it would repeat the filtered copy of the 2048 picture.
BENCHMARK(BM_LumoraNearestScaledCopy)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
