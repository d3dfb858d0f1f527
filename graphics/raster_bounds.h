// Helpers shared by the rasterisers (image copies, lines, polygons, shapes):
// the writable area of a surface (its clip rectangle intersected with the
// surface, so a clip rectangle larger than the surface never leads outside
// the pixel buffer), pixel writes checked against it in 32-bit coordinates,
// the opacity rule, the interlace rows, and helpers for raw 32.32
// fixed-point arithmetic.
#ifndef LUMORA_GRAPHICS_RASTER_BOUNDS_H
#define LUMORA_GRAPHICS_RASTER_BOUNDS_H

#include <SDL/SDL.h>

#include <cmath>
#include <cstdint>

#include "graphics/geometry.h"
#include "graphics/pixel_access.h"

namespace raster {

// Half-open box x0 <= x < x1, y0 <= y < y1.
struct Box {
  int x0, y0, x1, y1;
  bool Contains(int64_t x, int64_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  int W() const { return x1 - x0; }
  int H() const { return y1 - y0; }
};

inline int64_t Min64(int64_t a, int64_t b) { return a < b ? a : b; }
inline int64_t Max64(int64_t a, int64_t b) { return a > b ? a : b; }

// The clip rectangle of dst limited to the surface; false when nothing of
// the surface can be written (also for a surface without pixels).
inline bool WritableBox(SDL_Surface* dst, Box* box) {
  if (!dst || !dst->pixels || !dst->format) return false;
  const SDL_Rect& c = dst->clip_rect;
  int x0 = c.x > 0 ? c.x : 0;
  int y0 = c.y > 0 ? c.y : 0;
  int x1 = c.x + static_cast<int>(c.w);
  int y1 = c.y + static_cast<int>(c.h);
  if (x1 > dst->w) x1 = dst->w;
  if (y1 > dst->h) y1 = dst->h;
  box->x0 = x0;
  box->y0 = y0;
  box->x1 = x1;
  box->y1 = y1;
  return x0 < x1 && y0 < y1;
}

// Raw write inside the box.
inline void Put(SDL_Surface* dst, const Box& box, int64_t x, int64_t y, unsigned int pixel) {
  if (box.Contains(x, y)) putpixel(dst, static_cast<int>(x), static_cast<int>(y), pixel);
}

// Raw-value blend inside the box.
inline void Blend(SDL_Surface* dst, const Box& box, int64_t x, int64_t y, unsigned int pixel, unsigned char a) {
  if (box.Contains(x, y)) putpixelalpha(dst, static_cast<int>(x), static_cast<int>(y), pixel, a);
}

// Colour blend inside the box.
inline void BlendColor(SDL_Surface* dst, const Box& box, int64_t x, int64_t y, unsigned char r, unsigned char g,
                       unsigned char b, unsigned char a) {
  if (box.Contains(x, y)) putpixelalpha(dst, static_cast<int>(x), static_cast<int>(y), r, g, b, a);
}

// The opacity rule: a sample of alpha `alpha` drawn at `opacity` counts
// with ((alpha + 1)(opacity + 1) - 1) / 256, so 255 leaves the other
// unchanged and 0 gives 0. Nested opacities combine by the same rule.
inline unsigned ScaleAlpha(unsigned alpha, unsigned opacity) { return ((alpha + 1) * (opacity + 1) - 1) >> 8; }

// Interlace modes: 0 draws every row, 1 only odd destination rows, 2 only
// even ones. InterlaceOffset is how far the first drawn row lies below row
// y; InterlaceStep the distance between drawn rows.
inline int InterlaceOffset(int interlace, int64_t y) {
  if (interlace == 1) return (y & 1) == 0 ? 1 : 0;
  if (interlace == 2) return (y & 1) != 0 ? 1 : 0;
  return 0;
}
inline int InterlaceStep(int interlace) { return interlace == 1 || interlace == 2 ? 2 : 1; }

// Raw 32.32 value of a fixed-point number and back.
inline int64_t Raw(const LuFixed& f) { return f.v; }
inline LuFixed FromRaw(int64_t raw) { return LuFixed::FromRaw(raw); }
inline int64_t IntPart(int64_t raw) { return raw >> 32; }  // floor
inline int64_t CeilPart(int64_t raw) { return (raw >> 32) + ((raw & 0xFFFFFFFFLL) != 0); }
inline int64_t WrapAdd(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
inline int64_t WrapMul(int64_t a, int64_t n) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(n));
}

// A float converted to 32.32 by truncating value * 2^32 toward zero;
// values outside the representable range saturate and NaN gives 0, so a
// degenerate input never reaches an undefined conversion.
inline int64_t FloatToRaw(float value) {
  float scaled = value * 4294967296.0f;
  if (!(scaled == scaled)) return 0;
  if (scaled >= 9.2233720368547758e18f) return INT64_MAX;
  if (scaled <= -9.2233720368547758e18f) return INT64_MIN;
  return static_cast<int64_t>(scaled);
}

}  // namespace raster

#endif
