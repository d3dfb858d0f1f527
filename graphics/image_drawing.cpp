#include "graphics/image_drawing.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "graphics/canvas3d.h"
#include "graphics/opengl_drawing.h"
#include "graphics/pixel_access.h"
#include "graphics/pixel_blend.h"
#include "graphics/raster_bounds.h"
#include "graphics/texture_cache.h"

bool sUseFiltering = true;

namespace {
int sFilteringHolds = 0;
bool sFilteringBeforeHolds = true;
}  // namespace

void LuFilteringHold::Hold() {
  if (mHeld) return;
  mHeld = true;
  if (sFilteringHolds++ == 0) sFilteringBeforeHolds = sUseFiltering;
  sUseFiltering = false;
}

void LuFilteringHold::Release() {
  if (!mHeld) return;
  mHeld = false;
  if (--sFilteringHolds == 0) sUseFiltering = sFilteringBeforeHolds;
}

int LuFilteringHold::Count() { return sFilteringHolds; }

void LuFilteringHold::Choose(bool filtered) {
  if (sFilteringHolds > 0) {
    sFilteringBeforeHolds = filtered;
  } else {
    sUseFiltering = filtered;
  }
}

namespace {

// ---------------------------------------------------------------------------
// Clipping

using raster::Box;
using raster::InterlaceOffset;
using raster::Max64;
using raster::Min64;
using raster::WrapAdd;
using raster::WritableBox;

// r clipped to the writable area of dst; false when nothing is left.
bool ClipTo(SDL_Surface* dst, LuRect const& r, Box* out) {
  Box area;
  if (r.IsEmpty() || !WritableBox(dst, &area)) return false;
  int64_t x0 = Max64(r.x, area.x0), y0 = Max64(r.y, area.y0);
  int64_t x1 = Min64(static_cast<int64_t>(r.x) + r.w, area.x1);
  int64_t y1 = Min64(static_cast<int64_t>(r.y) + r.h, area.y1);
  if (x0 >= x1 || y0 >= y1) return false;
  *out = Box{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
  return true;
}

// SDL blit of the w x h block at (sx, sy) of src to (dx, dy) of dst, clipped
// here in 32-bit against both surfaces and the writable area, so that SDL
// only ever sees coordinates that fit its 16-bit rectangles.
void ClippedBlit(SDL_Surface* src, int64_t sx, int64_t sy, int64_t w, int64_t h, SDL_Surface* dst, int64_t dx,
                 int64_t dy) {
  Box area;
  if (!src || !src->pixels || !WritableBox(dst, &area) || w <= 0 || h <= 0) return;
  // Source bounds.
  if (sx < 0) {
    dx -= sx;
    w += sx;
    sx = 0;
  }
  if (sy < 0) {
    dy -= sy;
    h += sy;
    sy = 0;
  }
  w = Min64(w, src->w - sx);
  h = Min64(h, src->h - sy);
  // Destination bounds.
  if (dx < area.x0) {
    sx += area.x0 - dx;
    w -= area.x0 - dx;
    dx = area.x0;
  }
  if (dy < area.y0) {
    sy += area.y0 - dy;
    h -= area.y0 - dy;
    dy = area.y0;
  }
  w = Min64(w, area.x1 - dx);
  h = Min64(h, area.y1 - dy);
  if (w <= 0 || h <= 0) return;
  SDL_Rect s = {static_cast<Sint16>(sx), static_cast<Sint16>(sy), static_cast<Uint16>(w), static_cast<Uint16>(h)};
  SDL_Rect d = {static_cast<Sint16>(dx), static_cast<Sint16>(dy), 0, 0};
  SDL_UpperBlit(src, &s, dst, &d);
}

// SDL fill of a box that lies inside the writable area.
void FillBox(SDL_Surface* dst, int x, int y, int w, int h, Uint32 pixel) {
  SDL_Rect r = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
  SDL_FillRect(dst, &r, pixel);
}

inline bool OnOpenGLScreen(SDL_Surface* dst) {
  return dst && Lu3DCanvas::UseOpenGL() && (dst->flags & SDL_OPENGL) != 0;
}

// ---------------------------------------------------------------------------
// Destination writes

using blend::Channel;
using blend::Over;

// Writes colour samples into the destination with the opacity rule and the
// colour blend of putpixelalpha. Destinations of 32 bits with whole-byte
// channels (the usual case) are written in place; the others go through
// putpixelalpha. Callers only pass pixels inside the writable area.
class Writer {
 public:
  Writer(SDL_Surface* dst, SDL_Surface* src, unsigned char opacity) : mDst(dst), mOpacity(opacity) {
    LuSurfaceInfo* info = LuSurfaceInfo::FindInfo(src);
    mOpaque = info && info->opaque && opacity == 255;
    SDL_PixelFormat* f = dst->format;
    mFast = f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 &&
            f->Rmask == 0xFFu << f->Rshift && f->Gmask == 0xFFu << f->Gshift && f->Bmask == 0xFFu << f->Bshift &&
            (f->Amask == 0 || (f->Aloss == 0 && f->Amask == 0xFFu << f->Ashift));
    mRs = f->Rshift;
    mGs = f->Gshift;
    mBs = f->Bshift;
    mAs = f->Ashift;
    mAmask = f->Amask;
    mKeep = ~(f->Rmask | f->Gmask | f->Bmask | f->Amask);
    mDefault = IsColorSampleFormat(f);
    mRow = nullptr;
    mY = 0;
  }

  bool DefaultLayout() const { return mDefault; }
  bool OpaqueMode() const { return mOpaque; }
  unsigned int Opacity() const { return mOpacity; }
  unsigned char* RowStart() const { return mRow; }

  // Nothing can be drawn: opacity 0 without the opaque short-cut.
  bool Invisible() const { return !mOpaque && mOpacity == 0; }

  void SetRow(int y) {
    mY = y;
    mRow = static_cast<unsigned char*>(mDst->pixels) + static_cast<ptrdiff_t>(y) * mDst->pitch;
  }

  // Inlined into every filter's pixel loop, where a call per pixel would cost
  // more than the write itself.
  __attribute__((always_inline)) inline void Put(int x, unsigned int c) {
    unsigned int a;
    if (mOpaque) {
      a = 255;
    } else {
      unsigned int A = c & 0xFF;
      if (A == 0) return;
      a = raster::ScaleAlpha(A, mOpacity);
      if (a == 0) return;
    }
    if (a == 255 && mDefault) {
      // Opaque write into the default layout: the sample is the pixel.
      Uint32 out = (c & 0xFFFFFF00u) | 0xFFu;
      std::memcpy(mRow + static_cast<ptrdiff_t>(x) * 4, &out, 4);
      return;
    }
    int r = static_cast<int>(c >> 24), g = static_cast<int>((c >> 16) & 0xFF), b = static_cast<int>((c >> 8) & 0xFF);
    if (!mFast) {
      putpixelalpha(mDst, x, mY, static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                    static_cast<unsigned char>(b), static_cast<unsigned char>(a));
      return;
    }
    unsigned char* p = mRow + static_cast<ptrdiff_t>(x) * 4;
    Uint32 d;
    std::memcpy(&d, p, 4);
    Uint32 out;
    if (a == 255 || (mAmask && (d & mAmask) == 0)) {
      out = static_cast<Uint32>(r) << mRs | static_cast<Uint32>(g) << mGs | static_cast<Uint32>(b) << mBs |
            (mAmask ? a << mAs : 0u);
    } else {
      int ia = static_cast<int>(a);
      out = static_cast<Uint32>(Channel((d >> mRs) & 0xFF, r, ia)) << mRs |
            static_cast<Uint32>(Channel((d >> mGs) & 0xFF, g, ia)) << mGs |
            static_cast<Uint32>(Channel((d >> mBs) & 0xFF, b, ia)) << mBs | (d & mKeep);
      if (mAmask) out |= static_cast<Uint32>(Over((d >> mAs) & 0xFF, ia)) << mAs;
    }
    std::memcpy(p, &out, 4);
  }

 private:
  SDL_Surface* mDst;
  unsigned int mOpacity;
  bool mOpaque;
  bool mFast;
  bool mDefault;
  int mRs, mGs, mBs, mAs;
  Uint32 mAmask, mKeep;
  unsigned char* mRow;
  int mY;
};

// ---------------------------------------------------------------------------
// Source samples

using blend::Bilinear4;
using blend::Fraction8;
using blend::Linear2;
using blend::Load32;

using raster::IntPart;

#if defined(__SSE2__)
// The same bilinear sum for the pixel pair at p (row iy) and q (row iy + 1),
// factored as (256 - fx) V0 + fx V1 with V = (256 - fy) top + fy bottom:
// V fits 16 unsigned bits exactly, and the horizontal step runs on V - 32768
// as signed 16-bit values (the bias, 32768 * 256, is added back), so the
// result equals the four-weight sum bit for bit.
struct RowWeights {
  __m128i top, bottom;
  explicit RowWeights(unsigned fy)
      : top(_mm_set1_epi16(static_cast<short>(256 - fy))), bottom(_mm_set1_epi16(static_cast<short>(fy))) {}
};

inline uint32_t BilinearPair(const unsigned char* p, const unsigned char* q, RowWeights const& w, unsigned fx) {
  const __m128i zero = _mm_setzero_si128();
  __m128i t = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
  __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)), zero);
  __m128i v = _mm_add_epi16(_mm_mullo_epi16(t, w.top), _mm_mullo_epi16(b, w.bottom));
  __m128i pairs = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
  pairs = _mm_xor_si128(pairs, _mm_set1_epi16(static_cast<short>(0x8000)));
  __m128i wx = _mm_set1_epi32(static_cast<int>((fx << 16) | (256 - fx)));
  __m128i sum = _mm_add_epi32(_mm_madd_epi16(pairs, wx), _mm_set1_epi32(1 << 23));
  sum = _mm_srli_epi32(sum, 16);
  sum = _mm_packs_epi32(sum, sum);
  sum = _mm_packus_epi16(sum, sum);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(sum));
}

#if defined(__x86_64__)
#define LU_BILINEAR_TWO 1
// Two pixels at once: pa and pb address the pixel pairs of two samples in
// row iy; the result holds the first sample in its low 32 bits.
inline uint64_t BilinearTwo(const unsigned char* pa, const unsigned char* pb, int pitch, RowWeights const& w,
                            unsigned fxa, unsigned fxb) {
  const __m128i zero = _mm_setzero_si128();
  __m128i top = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pa)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pb)));
  __m128i bot = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pa + pitch)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pb + pitch)));
  __m128i va = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), w.top),
                             _mm_mullo_epi16(_mm_unpacklo_epi8(bot, zero), w.bottom));
  __m128i vb = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(top, zero), w.top),
                             _mm_mullo_epi16(_mm_unpackhi_epi8(bot, zero), w.bottom));
  const __m128i bias16 = _mm_set1_epi16(static_cast<short>(0x8000));
  __m128i qa = _mm_xor_si128(_mm_unpacklo_epi16(va, _mm_srli_si128(va, 8)), bias16);
  __m128i qb = _mm_xor_si128(_mm_unpacklo_epi16(vb, _mm_srli_si128(vb, 8)), bias16);
  const __m128i bias32 = _mm_set1_epi32(1 << 23);
  __m128i sa = _mm_madd_epi16(qa, _mm_set1_epi32(static_cast<int>((fxa << 16) | (256 - fxa))));
  __m128i sb = _mm_madd_epi16(qb, _mm_set1_epi32(static_cast<int>((fxb << 16) | (256 - fxb))));
  sa = _mm_srli_epi32(_mm_add_epi32(sa, bias32), 16);
  sb = _mm_srli_epi32(_mm_add_epi32(sb, bias32), 16);
  return static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(_mm_packs_epi32(sa, sb), zero)));
}
#endif
#else
struct RowWeights {
  unsigned fy;
  explicit RowWeights(unsigned y) : fy(y) {}
};

inline uint32_t BilinearPair(const unsigned char* p, const unsigned char* q, RowWeights const& w, unsigned fx) {
  return Bilinear4(Load32(p), Load32(p + 4), Load32(q), Load32(q + 4), fx, w.fy);
}
#endif

// Source access shared by the copies: filtered and nearest samples as
// colour samples, whatever the source's layout.
class Source {
 public:
  explicit Source(SDL_Surface* src) : mSrc(src) {
    mFormat = src->format;
    mIs32 = mFormat->BytesPerPixel == 4;
    mDefault = IsColorSampleFormat(mFormat);
    // The filtered reads of 32-bit surfaces return the surface's own
    // layout; those of other depths already give colour samples.
    mConvertFiltered = mIs32 && !mDefault;
  }

  // 32-bit pixels of the default layout: read as they lie.
  bool Default() const { return mDefault; }
  int W() const { return mSrc->w; }
  int H() const { return mSrc->h; }
  SDL_Surface* Surface() const { return mSrc; }

  const unsigned char* Row(int y) const {
    return static_cast<const unsigned char*>(mSrc->pixels) + static_cast<ptrdiff_t>(y) * mSrc->pitch;
  }

  // The pixel under (ix, iy); 0 outside the surface.
  inline unsigned int Nearest(int ix, int iy) const {
    if (ix < 0 || iy < 0 || ix >= mSrc->w || iy >= mSrc->h) return 0;
    if (mDefault) return Load32(Row(iy) + static_cast<ptrdiff_t>(ix) * 4);
    return ColorSample(mFormat, getpixel(mSrc, ix, iy));
  }

  // Linear sample along x on row y.
  inline unsigned int Linear(int64_t x, int y) const {
    int ix = static_cast<int>(IntPart(x));
    if (mIs32 && ix >= 0 && y >= 0 && ix < mSrc->w - 1 && y < mSrc->h) {
      const unsigned char* p = Row(y) + static_cast<ptrdiff_t>(ix) * 4;
      return Convert(Linear2(Load32(p), Load32(p + 4), Fraction8(x)), ix, y);
    }
    return Convert(getpixel(mSrc, LuFixed::FromRaw(x), y), ix, y);
  }

  // Bilinear sample.
  inline unsigned int Bilinear(int64_t x, int64_t y) const {
    int ix = static_cast<int>(IntPart(x)), iy = static_cast<int>(IntPart(y));
    if (mIs32 && ix >= 0 && iy >= 0 && ix < mSrc->w - 1 && iy < mSrc->h - 1) {
      const unsigned char* p = Row(iy) + static_cast<ptrdiff_t>(ix) * 4;
      const unsigned char* q = p + mSrc->pitch;
      return Convert(Bilinear4(Load32(p), Load32(p + 4), Load32(q), Load32(q + 4), Fraction8(x), Fraction8(y)), ix, iy);
    }
    return Convert(getpixel(mSrc, LuFixed::FromRaw(x), LuFixed::FromRaw(y)), ix, iy);
  }

  // Box sample over w x h source pixels from (x, y); always a colour sample.
  inline unsigned int Box(int64_t x, int64_t y, int64_t w, int64_t h) const {
    return getpixel(mSrc, LuFixed::FromRaw(x), LuFixed::FromRaw(y), LuFixed::FromRaw(w), LuFixed::FromRaw(h));
  }

 private:
  // Filtered 32-bit values of another layout turned into colour samples;
  // a sample whose pixels all lie outside stays 0 (transparent).
  inline unsigned int Convert(unsigned int v, int ix, int iy) const {
    if (!mConvertFiltered) return v;
    if (ix < -1 || iy < -1 || ix >= mSrc->w || iy >= mSrc->h) return 0;
    return ColorSample(mFormat, v);
  }

  SDL_Surface* mSrc;
  SDL_PixelFormat* mFormat;
  bool mIs32, mDefault, mConvertFiltered;
};

inline bool Usable(SDL_Surface* dst, SDL_Surface* src) {
  return dst && src && dst->format && src->format && dst->pixels && src->pixels;
}

// Writer::Put for a destination of the default layout, specialised on the
// alpha rule so that the pixel loop keeps its state in registers.
enum AlphaMode { kOpaqueMark, kFullOpacity, kWithOpacity };

template <AlphaMode M>
inline void WriteDefault(unsigned char* d, uint32_t c, unsigned opacity) {
  unsigned a;
  if (M == kOpaqueMark) {
    a = 255;
  } else if (M == kFullOpacity) {
    a = c & 0xFF;  // ScaleAlpha(A, 255) = A
    if (a == 0) return;
  } else {
    unsigned A = c & 0xFF;
    if (A == 0) return;
    a = raster::ScaleAlpha(A, opacity);
    if (a == 0) return;
  }
  uint32_t out;
  if (a == 255) {
    out = (c & 0xFFFFFF00u) | 0xFFu;
  } else {
    uint32_t dv = Load32(d);
    if ((dv & 0xFF) == 0) {
      out = (c & 0xFFFFFF00u) | a;
    } else {
      int ia = static_cast<int>(a);
      out = static_cast<uint32_t>(Channel(dv >> 24, c >> 24, ia)) << 24 |
            static_cast<uint32_t>(Channel((dv >> 16) & 0xFF, (c >> 16) & 0xFF, ia)) << 16 |
            static_cast<uint32_t>(Channel((dv >> 8) & 0xFF, (c >> 8) & 0xFF, ia)) << 8 |
            static_cast<uint32_t>(Over(dv & 0xFF, ia));
    }
  }
  std::memcpy(d, &out, 4);
}

// Row writers of the bilinear loop: Put(i, c) writes the sample c to pixel
// i of the row, PutTwo(i, two) the samples of pixels i and i + 1 (low 32
// bits first).

// Into a default-layout destination row, by the rule M.
template <AlphaMode M>
struct DefaultRowWriter {
  unsigned char* d;
  unsigned opacity;
  void Put(int i, uint32_t c) const { WriteDefault<M>(d + static_cast<ptrdiff_t>(i) * 4, c, opacity); }
  void PutTwo(int i, uint64_t two) const {
    unsigned char* q = d + static_cast<ptrdiff_t>(i) * 4;
    if (M != kWithOpacity && (two & 0x000000FF000000FFull) == 0x000000FF000000FFull) {
      std::memcpy(q, &two, 8);  // both opaque
    } else {
      WriteDefault<M>(q, static_cast<uint32_t>(two), opacity);
      WriteDefault<M>(q + 4, static_cast<uint32_t>(two >> 32), opacity);
    }
  }
};

// Into any destination through the general writer, pixel i at column x0 + i.
struct GeneralRowWriter {
  Writer& out;
  int x0;
  void Put(int i, uint32_t c) const { out.Put(x0 + i, c); }
  void PutTwo(int i, uint64_t two) const {
    out.Put(x0 + i, static_cast<uint32_t>(two));
    out.Put(x0 + i + 1, static_cast<uint32_t>(two >> 32));
  }
};

// The bilinear row loop: pixels i..width-1 of a row from a default-layout
// source, x being the position of pixel i; the source row iy is an interior
// row. Columns at or past the last source column (and before the first)
// take the general sample.
template <class RowWriter>
inline void BilinearSpan(RowWriter const& out, int i, int width, Source const& in, int iy, int64_t x, int64_t xs,
                         int64_t y) {
  const unsigned char* row0 = in.Row(iy);
  const int pitch = in.Surface()->pitch;
  const unsigned limit = static_cast<unsigned>(in.W() - 1);
  const RowWeights wy(Fraction8(y));
  while (i < width) {
    int ix = static_cast<int>(IntPart(x));
    int64_t next = WrapAdd(x, xs);
#if defined(LU_BILINEAR_TWO)
    int ixn = static_cast<int>(IntPart(next));
    if (i + 1 < width && static_cast<unsigned>(ix) < limit && static_cast<unsigned>(ixn) < limit) {
      out.PutTwo(i, BilinearTwo(row0 + static_cast<ptrdiff_t>(ix) * 4, row0 + static_cast<ptrdiff_t>(ixn) * 4, pitch,
                                wy, Fraction8(x), Fraction8(next)));
      i += 2;
      x = WrapAdd(next, xs);
      continue;
    }
#endif
    if (static_cast<unsigned>(ix) < limit) {
      const unsigned char* p = row0 + static_cast<ptrdiff_t>(ix) * 4;
      out.Put(i, BilinearPair(p, p + pitch, wy, Fraction8(x)));
    } else {
      out.Put(i, in.Bilinear(x, y));
    }
    ++i;
    x = next;
  }
}

#if defined(LU_BILINEAR_TWO) && defined(__GNUC__)
#define LU_BILINEAR_AVX2 1
// Source columns and horizontal weights of a scaled copy's destination
// columns; the same for every row, so worked out once per call. Entries
// lo..hi-1 are the run of columns whose pixel pair lies inside the source.
struct ColumnTable {
  std::vector<int32_t> ix, w;
  int lo = 0, hi = 0;
  // The source columns the run lo..hi-1 reads: first..last + 1.
  int first = 0, last = 0;

  void Build(int width, int64_t x0, int64_t xs, int srcW) {
    if (static_cast<int>(ix.size()) < width) {
      ix.resize(width);
      w.resize(width);
    }
    const unsigned limit = static_cast<unsigned>(srcW - 1);
    lo = hi = 0;
    bool started = false, ended = false;
    int64_t x = x0;
    for (int i = 0; i < width; ++i, x = WrapAdd(x, xs)) {
      unsigned f = Fraction8(x);
      ix[i] = static_cast<int32_t>(IntPart(x));
      w[i] = static_cast<int32_t>((f << 16) | (256 - f));
      bool inside = static_cast<unsigned>(ix[i]) < limit;
      if (!started && inside) {
        started = true;
        lo = i;
      }
      if (started && !ended && !inside) {
        ended = true;
        hi = i;
      }
    }
    if (started && !ended) hi = width;
    first = last = lo < hi ? ix[lo] : 0;
    for (int i = lo; i < hi; ++i) {
      first = ix[i] < first ? ix[i] : first;
      last = ix[i] > last ? ix[i] : last;
    }
  }
};

// The horizontal step of four samples from their vertical sums: v02 holds
// pixels 0 and 2, v13 pixels 1 and 3, V0 in the low and V1 in the high 64
// bits of each half; w their horizontal weights. Returns the four pixels in
// order.
__attribute__((target("avx2"))) inline __m128i HorizontalStep(__m256i v02, __m256i v13, const int32_t* w) {
  const __m256i bias16 = _mm256_set1_epi16(static_cast<short>(0x8000));
  __m256i q02 = _mm256_xor_si256(_mm256_unpacklo_epi16(v02, _mm256_srli_si256(v02, 8)), bias16);
  __m256i q13 = _mm256_xor_si256(_mm256_unpacklo_epi16(v13, _mm256_srli_si256(v13, 8)), bias16);
  __m256i wv = _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w)));
  __m256i w02 = _mm256_permutevar8x32_epi32(wv, _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2));
  __m256i w13 = _mm256_permutevar8x32_epi32(wv, _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3));
  const __m256i bias32 = _mm256_set1_epi32(1 << 23);
  __m256i s02 = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(q02, w02), bias32), 16);
  __m256i s13 = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(q13, w13), bias32), 16);
  // Each half: [pixel 0, pixel 1] and [pixel 2, pixel 3] in its low 64 bits.
  __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(s02, s13), _mm256_setzero_si256());
  return _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08));
}

// Four samples at once with 256-bit registers (two per 128-bit half), by the
// same exact factoring as BilinearPair. Returns the four pixels in order.
__attribute__((target("avx2"))) inline __m128i BilinearFour(const unsigned char* row0, int pitch, const int32_t* ix,
                                                            const int32_t* w, __m256i wtop, __m256i wbot) {
  auto pair = [&](int a, int b, int offset) {
    return _mm_unpacklo_epi64(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + offset + static_cast<ptrdiff_t>(a) * 4)),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + offset + static_cast<ptrdiff_t>(b) * 4)));
  };
  const __m256i zero = _mm256_setzero_si256();
  // Halves: [pixel 0, pixel 1 | pixel 2, pixel 3], each the pair (ix, ix + 1).
  __m256i top = _mm256_inserti128_si256(_mm256_castsi128_si256(pair(ix[0], ix[1], 0)), pair(ix[2], ix[3], 0), 1);
  __m256i bot =
      _mm256_inserti128_si256(_mm256_castsi128_si256(pair(ix[0], ix[1], pitch)), pair(ix[2], ix[3], pitch), 1);
  // v02: pixels 0 and 2, v13: pixels 1 and 3 (V0 in the low, V1 in the high
  // 64 bits of each half).
  __m256i v02 = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(top, zero), wtop),
                                 _mm256_mullo_epi16(_mm256_unpacklo_epi8(bot, zero), wbot));
  __m256i v13 = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(top, zero), wtop),
                                 _mm256_mullo_epi16(_mm256_unpackhi_epi8(bot, zero), wbot));
  return HorizontalStep(v02, v13, w);
}

// WriteDefault<kWithOpacity> for four samples at once (kFullOpacity is the
// same rule at opacity 255), in 16-bit lanes, four per pixel with alpha in
// the first. The blend d + ((s - d) a >> 8) is computed as the equal
// (d (256 - a) + s a) >> 8, whose terms fit 16 unsigned bits; the special
// cases of the scalar rule are chosen per pixel by masks.
__attribute__((target("avx2"))) inline void BlendFour(unsigned char* q, __m128i four, unsigned opacity) {
  __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  const __m256i c = _mm256_cvtepu8_epi16(four), d = _mm256_cvtepu8_epi16(dst);
  // The common case of an opaque picture over an opaque destination: every
  // pixel's a is the opacity itself and its alpha stays 255, which the blend
  // formula gives for the alpha lane too, so one mix serves all four lanes.
  const __m128i opaque = _mm_set1_epi8(static_cast<char>(0xFF));
  if (opacity < 255 && (_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(four, opaque), _mm_cmpeq_epi8(dst, opaque))) &
                        0x1111) == 0x1111) {
    const __m256i mixed =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(d, _mm256_set1_epi16(static_cast<short>(256 - opacity))),
                                           _mm256_mullo_epi16(c, _mm256_set1_epi16(static_cast<short>(opacity)))),
                          8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q),
                     _mm_packus_epi16(_mm256_castsi256_si128(mixed), _mm256_extracti128_si256(mixed, 1)));
    return;
  }
  const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi16(1);
  const __m256i c255 = _mm256_set1_epi16(255), c256 = _mm256_set1_epi16(256);
  const __m256i alphaLanes = _mm256_set1_epi64x(0xFFFF);
  // Each pixel's alpha (its first lane) in all four of its lanes.
  const __m256i spread =
      _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9, 0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9);
  __m256i A = _mm256_shuffle_epi8(c, spread);
  __m256i dA = _mm256_shuffle_epi8(d, spread);
  // ((A + 1)(opacity + 1) - 1) >> 8: the product 65536 wraps to 0, and the
  // subtraction takes it back to 65535, so the wrap is exact.
  __m256i a = _mm256_srli_epi16(
      _mm256_sub_epi16(_mm256_mullo_epi16(_mm256_add_epi16(A, one), _mm256_set1_epi16(static_cast<short>(opacity + 1))),
                       one),
      8);
  __m256i mixed = _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(c256, a)), _mm256_mullo_epi16(c, a)), 8);
  __m256i over =
      _mm256_srli_epi16(_mm256_sub_epi16(_mm256_set1_epi16(static_cast<short>(65280)),
                                         _mm256_mullo_epi16(_mm256_sub_epi16(c255, dA), _mm256_sub_epi16(c255, a))),
                        8);
  __m256i res = _mm256_blendv_epi8(mixed, over, alphaLanes);
  __m256i useDirect = _mm256_or_si256(_mm256_cmpeq_epi16(a, c255), _mm256_cmpeq_epi16(dA, zero));
  __m256i keep = _mm256_cmpeq_epi16(a, zero);  // also every A = 0, which gives a = 0
  __m256i special = _mm256_or_si256(useDirect, keep);
  if (!_mm256_testz_si256(special, special)) {  // rare in a blended copy
    // Opaque result or transparent destination: the colour with alpha a.
    res = _mm256_blendv_epi8(res, _mm256_blendv_epi8(c, a, alphaLanes), useDirect);
    res = _mm256_blendv_epi8(res, d, keep);
  }
  __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(res), _mm256_extracti128_si256(res, 1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(q), bytes);
}

// The vertical step of a row's bilinear samples done once per source
// column: v[4 (c - first) + k] = (256 - fy) top + fy bottom for channel k of
// source column c, the same 16-bit value BilinearFour forms per sample.
// Worth it when the copy enlarges, so that more samples than columns read
// each pair of rows.
__attribute__((target("avx2"))) void VerticalBlend(const unsigned char* row0, int pitch, int first, int last,
                                                   unsigned fy, uint16_t* v) {
  const __m256i wtop = _mm256_set1_epi16(static_cast<short>(256 - fy));
  const __m256i wbot = _mm256_set1_epi16(static_cast<short>(fy));
  const unsigned char* top = row0 + static_cast<ptrdiff_t>(first) * 4;
  const int n = last - first + 1;
  int c = 0;
  for (; c + 3 < n; c += 4) {
    __m256i t = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + c * 4)));
    __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + pitch + c * 4)));
    __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(t, wtop), _mm256_mullo_epi16(b, wbot));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(v + c * 4), sum);
  }
  for (; c < n; ++c)
    for (int k = 0; k < 4; ++k)
      v[c * 4 + k] = static_cast<uint16_t>(top[c * 4 + k] * (256 - fy) + top[pitch + c * 4 + k] * fy);
}

// BilinearFour from the vertical sums of VerticalBlend: the horizontal step
// alone, bit for bit the same samples.
__attribute__((target("avx2"))) inline __m128i HorizontalFour(const uint16_t* v, const int32_t* ix, const int32_t* w) {
  auto at = [&](int c) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + static_cast<ptrdiff_t>(c) * 4)); };
  // Halves [pixel 0 | pixel 2] and [pixel 1 | pixel 3], each V0 in its low
  // and V1 in its high 64 bits, as BilinearFour has them.
  __m256i v02 = _mm256_inserti128_si256(_mm256_castsi128_si256(at(ix[0])), at(ix[2]), 1);
  __m256i v13 = _mm256_inserti128_si256(_mm256_castsi128_si256(at(ix[1])), at(ix[3]), 1);
  return HorizontalStep(v02, v13, w);
}

template <AlphaMode M>
__attribute__((target("avx2"))) void BilinearRowAVX2(unsigned char* d, int width, Source const& in, int iy, int64_t x0,
                                                     int64_t xs, int64_t y, unsigned opacity, ColumnTable const& t) {
  const unsigned char* row0 = in.Row(iy);
  const int pitch = in.Surface()->pitch;
  const unsigned fy = Fraction8(y);
  const __m256i wtop = _mm256_set1_epi16(static_cast<short>(256 - fy));
  const __m256i wbot = _mm256_set1_epi16(static_cast<short>(fy));
  const __m128i ones = _mm_set1_epi8(static_cast<char>(0xFF));
  const DefaultRowWriter<M> edge{d, opacity};
  BilinearSpan(edge, 0, t.lo, in, iy, x0, xs, y);
  // An enlarging copy blends each pair of source rows once per column.
  static thread_local std::vector<uint16_t> sColumns;
  const bool enlarging = t.last - t.first + 2 < t.hi - t.lo;
  if (enlarging) {
    sColumns.resize(static_cast<size_t>(t.last - t.first + 2) * 4);
    VerticalBlend(row0, pitch, t.first, t.last + 1, fy, sColumns.data());
  }
  int i = t.lo;
  for (; i + 3 < t.hi; i += 4) {
    __m128i four;
    if (enlarging) {
      const int32_t* ix = t.ix.data() + i;
      const int32_t local[4] = {ix[0] - t.first, ix[1] - t.first, ix[2] - t.first, ix[3] - t.first};
      four = HorizontalFour(sColumns.data(), local, t.w.data() + i);
    } else {
      four = BilinearFour(row0, pitch, t.ix.data() + i, t.w.data() + i, wtop, wbot);
    }
    unsigned char* q = d + static_cast<ptrdiff_t>(i) * 4;
    if (M == kOpaqueMark) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(q), _mm_or_si128(four, _mm_set1_epi32(0xFF)));
    } else if (M == kFullOpacity && (_mm_movemask_epi8(_mm_cmpeq_epi8(four, ones)) & 0x1111) == 0x1111) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(q), four);  // all four opaque
    } else {
      BlendFour(q, four, opacity);
    }
  }
  int64_t x = static_cast<int64_t>(static_cast<uint64_t>(x0) + static_cast<uint64_t>(xs) * static_cast<uint64_t>(i));
  BilinearSpan(edge, i, width, in, iy, x, xs, y);
}

// CopySpanDefault for four pixels at a time; returns the pixels done.
template <AlphaMode M>
__attribute__((target("avx2"))) int CopySpanAVX2(unsigned char* d, const unsigned char* s, int n, unsigned opacity) {
  const __m128i ones = _mm_set1_epi8(static_cast<char>(0xFF));
  const __m128i zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 3 < n; i += 4) {
    __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + static_cast<ptrdiff_t>(i) * 4));
    unsigned char* q = d + static_cast<ptrdiff_t>(i) * 4;
    if (M == kFullOpacity) {
      if ((_mm_movemask_epi8(_mm_cmpeq_epi8(four, ones)) & 0x1111) == 0x1111) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(q), four);  // all four opaque
        continue;
      }
      if ((_mm_movemask_epi8(_mm_cmpeq_epi8(four, zero)) & 0x1111) == 0x1111) continue;  // all transparent
    }
    BlendFour(q, four, opacity);
  }
  return i;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// ---------------------------------------------------------------------------
// Copies at their own size

// n source pixels of the default layout into a default-layout destination
// through the opacity rule: no sampling, so it is a row copy or blend.
template <AlphaMode M>
void CopySpanDefault(unsigned char* d, const unsigned char* s, int n, unsigned opacity) {
  int i = 0;
  if (M == kOpaqueMark) {
    for (; i < n; ++i) {
      uint32_t c = Load32(s + static_cast<ptrdiff_t>(i) * 4) | 0xFFu;
      std::memcpy(d + static_cast<ptrdiff_t>(i) * 4, &c, 4);
    }
    return;
  }
#if defined(LU_BILINEAR_AVX2)
  if (HasAvx2()) i = CopySpanAVX2<M>(d, s, n, opacity);
#endif
  for (; i < n; ++i)
    WriteDefault<M>(d + static_cast<ptrdiff_t>(i) * 4, Load32(s + static_cast<ptrdiff_t>(i) * 4), opacity);
}

// One destination row at its own size: source pixels from (sx, sy) into
// columns dstX .. dstX + width - 1 of the writer's row. Columns whose pixel
// lies outside the source take the empty sample, as in every sampled copy.
void CopyRow(Writer& out, Source const& in, int dstX, int width, int64_t sx, int64_t sy) {
  int64_t lo = 0, hi = 0;  // destination columns i with a source pixel
  if (sy >= 0 && sy < in.H()) {
    lo = Min64(Max64(-sx, 0), width);
    hi = Max64(Min64(in.W() - sx, width), lo);
  }
  for (int64_t i = 0; i < lo; ++i) out.Put(dstX + static_cast<int>(i), 0);
  if (hi > lo) {
    int row = static_cast<int>(sy);
    if (in.Default() && out.DefaultLayout()) {
      unsigned char* d = out.RowStart() + static_cast<ptrdiff_t>(dstX + lo) * 4;
      const unsigned char* s = in.Row(row) + static_cast<ptrdiff_t>(sx + lo) * 4;
      int n = static_cast<int>(hi - lo);
      if (out.OpaqueMode())
        CopySpanDefault<kOpaqueMark>(d, s, n, 255);
      else if (out.Opacity() == 255)
        CopySpanDefault<kFullOpacity>(d, s, n, 255);
      else
        CopySpanDefault<kWithOpacity>(d, s, n, out.Opacity());
    } else {
      for (int64_t i = lo; i < hi; ++i) out.Put(dstX + static_cast<int>(i), in.Nearest(static_cast<int>(sx + i), row));
    }
  }
  for (int64_t i = hi; i < width; ++i) out.Put(dstX + static_cast<int>(i), 0);
}

inline bool IsWholeStep(int64_t step, int64_t start) {
  return step == (int64_t(1) << 32) && (start & 0xFFFFFFFFLL) == 0;
}

using raster::FloatToRaw;

// raw * n, wrapping (n is a pixel distance, which may exceed int).
inline LuFixed MulInt(LuFixed const& f, int64_t n) { return LuFixed::FromRaw(raster::WrapMul(f.v, n)); }

// A rectangle size as a 32.32 value.
inline LuFixed Size(uint32_t n) { return LuFixed::FromRaw(static_cast<int64_t>(static_cast<uint64_t>(n) << 32)); }

// Step of a scaled copy from src to dst pixels: the LuFixed division, whose
// truncated reciprocal lies just below the true ratio (the documented column
// pattern of enlarged copies depends on it). Equal sizes step by exactly one
// pixel, so a copy at its own size reproduces its source column for column
// instead of drifting a column behind.
inline LuFixed Step(uint32_t src, uint32_t dst) {
  if (src == dst) return LuFixed(1);
  return Size(src) / Size(dst);
}

// ---------------------------------------------------------------------------
// The span pipeline
//
// Every sampled copy is one walk over the drawn rows of its clip box: a
// mapping says where each destination row reads the source (a span of
// positions), a filter reads those positions and writes them through the
// writer. The clip box, the writer and the source are prepared once, in a
// Frame; a new mapping or filter is one new stage, and the row walk is
// instantiated for each pair so the pixel loops inline.

// What every copy is prepared with.
struct Frame {
  Box clip;
  int interlace;
  Writer out;
  Source in;
};

// Prepares the frame of a copy into dstRect and runs run(frame); nothing
// when the surfaces are unusable, the clipped box is empty or nothing can
// be drawn at this opacity.
template <class Run>
void WithFrame(SDL_Surface* dst, SDL_Surface* src, LuRect const& dstRect, unsigned char opacity, int interlace,
               Run run) {
  Box clip;
  if (!Usable(dst, src) || !ClipTo(dst, dstRect, &clip)) return;
  Frame f{clip, interlace, Writer(dst, src, opacity), Source(src)};
  if (f.out.Invisible()) return;
  run(f);
}

// One destination row's share of the source: columns lo .. hi - 1 of the
// clip box are drawn (the others are left alone); column lo samples at
// (x, y) and each next one dx, dy further (32.32 source positions).
struct Span {
  int lo, hi;
  int64_t x, y, dx, dy;
};

const int64_t kOnePixel = int64_t(1) << 32;

// The row walk: every drawn row (interlace applied) that the mapping gives a
// span goes through the filter.
template <class Mapping, class Filter>
void RunSpans(Frame& f, Mapping map, Filter const& filter) {
  const int step = raster::InterlaceStep(f.interlace);
  for (int r = InterlaceOffset(f.interlace, f.clip.y0); r < f.clip.H(); r += step) {
    Span s;
    if (!map.Row(r, &s)) continue;
    f.out.SetRow(f.clip.y0 + r);
    filter.Run(f, s);
  }
}

// Mappings ------------------------------------------------------------------

// Scaling: the first drawn row starts at (x0, y0); positions step by xs per
// pixel and rowStep per drawn row (the interlace step included).
struct ScaleMapping {
  int width;
  int64_t x0, y, xs, rowStep;
  bool Row(int, Span* s) {
    *s = Span{0, width, x0, y, xs, 0};
    y = WrapAdd(y, rowStep);
    return true;
  }
};

// Scaling from a source whose odd and even rows are separate fields: a
// destination row takes the scaled row moved to its own parity (one down
// when they differ), kept inside firstRow .. lastRow by whole pairs of rows.
struct FieldMapping {
  ScaleMapping scale;
  int64_t firstRow, lastRow;
  bool Row(int r, Span* s) {
    scale.Row(r, s);
    int64_t row = IntPart(s->y);
    if (((row - r) & 1) != 0) ++row;
    if (row > lastRow) row -= (row - lastRow + 1) & ~static_cast<int64_t>(1);
    if (row < firstRow) row += (firstRow - row + 1) & ~static_cast<int64_t>(1);
    if (row > lastRow) return false;  // a one-row source of the other parity
    s->y = row * kOnePixel;
    return true;
  }
};

// A quarter turn without scaling: along a destination row the source column
// stays and the source row steps by one (up when clockwise). The span is
// cut to the pixels that map inside the source rectangle and the source
// surface; the others are left alone.
struct TurnMapping {
  int width;
  bool clockwise;
  int64_t i0, j0;                      // the clip box's offset in the destination rectangle
  int64_t sx, sy, sw, sh;              // the source rectangle
  int64_t colLo, colHi, rowLo, rowHi;  // readable source columns and rows, half-open
  bool Row(int j, Span* s) const {
    const int64_t col = clockwise ? sx + j0 + j : sx + sw - 1 - (j0 + j);
    if (col < colLo || col >= colHi) return false;
    // Source row of pixel i: a - i clockwise, a + i counter-clockwise.
    const int64_t a = clockwise ? sy + sh - 1 - i0 : sy + i0;
    const int64_t lo = clockwise ? Max64(0, a - rowHi + 1) : Max64(0, rowLo - a);
    const int64_t hi = clockwise ? Min64(width, a - rowLo + 1) : Min64(width, rowHi - a);
    if (lo >= hi) return false;
    const int64_t row = clockwise ? a - lo : a + lo;
    *s = Span{static_cast<int>(lo),
              static_cast<int>(hi),
              col * kOnePixel,
              row * kOnePixel,
              0,
              clockwise ? -kOnePixel : kOnePixel};
    return true;
  }
};

// Filters -------------------------------------------------------------------

// Whole steps from a whole position: every sample is a source pixel, so the
// row is a copy (or blend) of a source row.
struct OwnSizeFilter {
  void Run(Frame& f, Span const& s) const {
    CopyRow(f.out, f.in, f.clip.x0 + s.lo, s.hi - s.lo, IntPart(s.x), IntPart(s.y));
  }
};

// The per-pixel loop of the plain filters: sample(in, x, y) written to
// columns lo .. hi - 1 of the span, the position stepped per pixel. The
// writer and source are copied into locals for the row: pixel writes go
// through char pointers, which may alias anything reached by reference, so
// this lets their fields stay in registers. Only a span that crosses source
// rows (kStepsRows) steps y.
template <bool kStepsRows, class Sample>
inline void EachPixel(Frame& f, Span const& s, Sample sample) {
  Writer out = f.out;
  const Source in = f.in;
  const int x0 = f.clip.x0, hi = s.hi;
  const int64_t dx = s.dx, dy = s.dy;
  int64_t x = s.x, y = s.y;
  for (int i = s.lo; i < hi; ++i, x = WrapAdd(x, dx)) {
    out.Put(x0 + i, sample(in, x, y));
    if (kStepsRows) y = WrapAdd(y, dy);
  }
}

// The pixel under each position; the source row is found once when it
// stays the same along the span.
struct NearestFilter {
  void Run(Frame& f, Span const& s) const {
    if (s.dy == 0) {
      const int iy = static_cast<int>(IntPart(s.y));
      EachPixel<false>(
          f, s, [iy](Source const& in, int64_t x, int64_t) { return in.Nearest(static_cast<int>(IntPart(x)), iy); });
      return;
    }
    EachPixel<true>(f, s, [](Source const& in, int64_t x, int64_t y) {
      return in.Nearest(static_cast<int>(IntPart(x)), static_cast<int>(IntPart(y)));
    });
  }
};

// Linear along the row, for mappings whose rows are whole source rows.
struct LinearFilter {
  void Run(Frame& f, Span const& s) const {
    const int iy = static_cast<int>(IntPart(s.y));
    EachPixel<false>(f, s, [iy](Source const& in, int64_t x, int64_t) { return in.Linear(x, iy); });
  }
};

// The box sample over one step in each direction (ys the step between
// source rows, not between drawn rows).
struct BoxFilter {
  int64_t ys;
  void Run(Frame& f, Span const& s) const {
    const int64_t w = s.dx, h = ys;
    EachPixel<false>(f, s, [w, h](Source const& in, int64_t x, int64_t y) { return in.Box(x, y, w, h); });
  }
};

// Bilinear, for scale mappings (whole rows from column 0, the same columns
// in every row). 32-bit default-layout rows away from the last source row
// sample their interior pixels inline (with AVX2 from a column table built
// once per copy); the others (edges, other layouts) through the general
// sample.
class BilinearFilter {
 public:
  BilinearFilter(Frame const& f, int64_t x0, int64_t xs) : mFastSource(IsColorSampleFormat(f.in.Surface()->format)) {
#if defined(LU_BILINEAR_AVX2)
    static thread_local ColumnTable sTable;
    mTable = &sTable;
    mUseTable = mFastSource && f.out.DefaultLayout() && HasAvx2();
    if (mUseTable) mTable->Build(f.clip.W(), x0, xs, f.in.W());
#else
    (void)x0;
    (void)xs;
#endif
  }

  void Run(Frame& f, Span const& s) const {
    Writer& out = f.out;
    Source const& in = f.in;
    const int width = s.hi, iy = static_cast<int>(IntPart(s.y));
    const bool rowFast = mFastSource && iy >= 0 && iy < in.H() - 1;
    if (rowFast && out.DefaultLayout()) {
      unsigned char* d = out.RowStart() + static_cast<ptrdiff_t>(f.clip.x0) * 4;
#if defined(LU_BILINEAR_AVX2)
      if (mUseTable) {
        if (out.OpaqueMode())
          BilinearRowAVX2<kOpaqueMark>(d, width, in, iy, s.x, s.dx, s.y, 255, *mTable);
        else if (out.Opacity() == 255)
          BilinearRowAVX2<kFullOpacity>(d, width, in, iy, s.x, s.dx, s.y, 255, *mTable);
        else
          BilinearRowAVX2<kWithOpacity>(d, width, in, iy, s.x, s.dx, s.y, out.Opacity(), *mTable);
        return;
      }
#endif
      if (out.OpaqueMode())
        BilinearSpan(DefaultRowWriter<kOpaqueMark>{d, 255}, 0, width, in, iy, s.x, s.dx, s.y);
      else if (out.Opacity() == 255)
        BilinearSpan(DefaultRowWriter<kFullOpacity>{d, 255}, 0, width, in, iy, s.x, s.dx, s.y);
      else
        BilinearSpan(DefaultRowWriter<kWithOpacity>{d, out.Opacity()}, 0, width, in, iy, s.x, s.dx, s.y);
    } else if (rowFast) {
      BilinearSpan(GeneralRowWriter{out, f.clip.x0}, 0, width, in, iy, s.x, s.dx, s.y);
    } else {
      EachPixel<false>(f, s, [](Source const& source, int64_t x, int64_t y) { return source.Bilinear(x, y); });
    }
  }

 private:
  bool mFastSource;
#if defined(LU_BILINEAR_AVX2)
  ColumnTable* mTable = nullptr;
  bool mUseTable = false;
#endif
};

// How a scaled copy samples.
enum class FilterKind { kNearest, kLinear, kBilinear, kBox };

// Runs a scaled mapping with the filter of that kind; whole steps from a
// whole position copy source pixels instead (but for the box, which still
// averages).
template <class Mapping>
void RunScaled(Frame& f, Mapping const& map, FilterKind kind, bool wholeSteps, int64_t x0, int64_t xs, int64_t ys) {
  if (wholeSteps && kind != FilterKind::kBox) return RunSpans(f, map, OwnSizeFilter{});
  switch (kind) {
    case FilterKind::kNearest:
      return RunSpans(f, map, NearestFilter{});
    case FilterKind::kLinear:
      return RunSpans(f, map, LinearFilter{});
    case FilterKind::kBilinear:
      return RunSpans(f, map, BilinearFilter(f, x0, xs));
    case FilterKind::kBox:
      return RunSpans(f, map, BoxFilter{ys});
  }
}

// The scale mapping of an integer destination rectangle: LuFixed steps, the
// first drawn row's position (interlace offset included).
ScaleMapping IntegerScale(Frame const& f, LuRect const& srcRect, LuRect const& dstRect) {
  LuFixed xstep = Step(srcRect.w, dstRect.w);
  LuFixed ystep = Step(srcRect.h, dstRect.h);
  int offset = InterlaceOffset(f.interlace, f.clip.y0);
  LuFixed x0 = LuFixed(srcRect.x) + MulInt(xstep, static_cast<int64_t>(f.clip.x0) - dstRect.x);
  LuFixed y0 = LuFixed(srcRect.y) + MulInt(ystep, static_cast<int64_t>(f.clip.y0) + offset - dstRect.y);
  return ScaleMapping{f.clip.W(), x0.v, y0.v, xstep.v, MulInt(ystep, raster::InterlaceStep(f.interlace)).v};
}

FilterKind Smooth(LuSampling sampling, FilterKind filtered) {
  return sampling == LuSampling::kFiltered ? filtered : FilterKind::kNearest;
}

}  // namespace

// ---------------------------------------------------------------------------

void DrawRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& rect) {
  if (!Usable(dst, src)) return;
  ClippedBlit(src, 0, 0, src->w, src->h, dst, rect.x, rect.y);
}

void DrawRect(SDL_Surface* dst, LuRect const& rect, unsigned int pixel, int interlace) {
  Box b;
  if (!ClipTo(dst, rect, &b)) return;
  if (raster::InterlaceStep(interlace) == 1) {
    FillBox(dst, b.x0, b.y0, b.W(), b.H(), pixel);
    return;
  }
  // Rows of the wanted parity, counted from the rectangle's own top.
  int64_t first = static_cast<int64_t>(rect.y) + InterlaceOffset(interlace, rect.y);
  if (first < b.y0) first += (b.y0 - first + 1) & ~static_cast<int64_t>(1);
  for (int64_t y = first; y < b.y1; y += 2) FillBox(dst, b.x0, static_cast<int>(y), b.W(), 1, pixel);
}

void DrawRect(SDL_Surface* dst, LuRect const& rect, LuColor const& colour, unsigned char alpha, int interlace) {
  (void)alpha;  // fills are opaque
  if (OnOpenGLScreen(dst)) {
    LuOpenGLFillRect(rect, colour);
    return;
  }
  if (!dst || !dst->format) return;
  DrawRect(dst, rect, SDL_MapRGBA(dst->format, colour.r, colour.g, colour.b, 255), interlace);
}

void DrawRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& srcRect, LuRect const& dstRect, unsigned char opacity,
              int interlace) {
  if (!dst || !src || !src->format) return;
  if (OnOpenGLScreen(dst)) {
    LuOpenGLDrawTexturedRect(src, srcRect, dstRect, opacity);
    return;
  }
  if (!Usable(dst, src)) return;
  Uint8 savedAlpha = src->format->alpha;
  src->format->alpha = opacity;
  if (raster::InterlaceStep(interlace) == 1) {
    DrawXScaledRect(dst, src, srcRect, dstRect, opacity, 0, CurrentSampling());
  } else {
    int64_t limit = Min64(srcRect.h, dstRect.h);
    Box area;
    bool writable = WritableBox(dst, &area);
    int64_t r = InterlaceOffset(interlace, dstRect.y);
    // Skip whole pairs of rows above the writable area.
    if (writable && dstRect.y + r < area.y0) r += (area.y0 - (dstRect.y + r) + 1) & ~static_cast<int64_t>(1);
    for (; writable && r < limit; r += 2) {
      int64_t dy = static_cast<int64_t>(dstRect.y) + r;
      if (dy >= area.y1) break;
      ClippedBlit(src, srcRect.x, static_cast<int64_t>(srcRect.y) + r, Min64(srcRect.w, dstRect.w), 1, dst, dstRect.x,
                  dy);
    }
  }
  src->format->alpha = savedAlpha;
}

void DrawXScaledRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& srcRect, LuRect const& dstRect,
                     unsigned char opacity, int interlace) {
  DrawXScaledRect(dst, src, srcRect, dstRect, opacity, interlace, CurrentSampling());
}

void DrawXScaledRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& srcRect, LuRect const& dstRect,
                     unsigned char opacity, int interlace, LuSampling sampling) {
  WithFrame(dst, src, dstRect, opacity, interlace, [&](Frame& f) {
    ScaleMapping map = IntegerScale(f, srcRect, dstRect);
    // Rows map one to one: the first drawn row's source row, then one per
    // row (narrowed to int as a row index, as the row arithmetic wraps).
    int64_t first = static_cast<int64_t>(srcRect.y) + f.clip.y0 + InterlaceOffset(interlace, f.clip.y0) - dstRect.y;
    map.y = static_cast<int64_t>(static_cast<int>(first)) * kOnePixel;
    map.rowStep = raster::InterlaceStep(interlace) * kOnePixel;
    RunScaled(f, map, Smooth(sampling, FilterKind::kLinear), IsWholeStep(map.xs, map.x0), map.x0, map.xs, 0);
  });
}

void DrawScaledRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& srcRect, LuRect const& dstRect,
                    unsigned char opacity, int interlace) {
  DrawScaledRect(dst, src, srcRect, dstRect, opacity, interlace, CurrentSampling());
}

void DrawScaledRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& srcRect, LuRect const& dstRect,
                    unsigned char opacity, int interlace, LuSampling sampling) {
  WithFrame(dst, src, dstRect, opacity, interlace, [&](Frame& f) {
    ScaleMapping map = IntegerScale(f, srcRect, dstRect);
    int64_t ys = Step(srcRect.h, dstRect.h).v;
    bool whole = IsWholeStep(map.xs, map.x0) && IsWholeStep(ys, map.y);
    RunScaled(f, map, Smooth(sampling, FilterKind::kBilinear), whole, map.x0, map.xs, ys);
  });
}

void DrawScaledRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& srcRect, LuFloatRect const& dstRect,
                    unsigned char opacity, int interlace) {
  DrawScaledRect(dst, src, srcRect, dstRect, opacity, interlace, CurrentSampling());
}

void DrawScaledRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& srcRect, LuFloatRect const& dstRect,
                    unsigned char opacity, int interlace, LuSampling sampling) {
  WithFrame(dst, src, static_cast<LuRect>(dstRect), opacity, interlace, [&](Frame& f) {
    float sw = static_cast<float>(srcRect.w), sh = static_cast<float>(srcRect.h);
    int64_t xs = FloatToRaw(sw / dstRect.w);
    int64_t ys = FloatToRaw(sh / dstRect.h);
    int offset = InterlaceOffset(interlace, f.clip.y0);
    LuFixed xoff = LuFixed::FromRaw(FloatToRaw(static_cast<float>(f.clip.x0) - dstRect.x));
    LuFixed yoff = LuFixed::FromRaw(FloatToRaw(static_cast<float>(f.clip.y0 + offset) - dstRect.y));
    LuFixed x0 = LuFixed(srcRect.x) + LuFixed::FromRaw(xs) * xoff;
    LuFixed y0 = LuFixed(srcRect.y) + LuFixed::FromRaw(ys) * yoff;
    // Shrinking strongly averages boxes of source pixels.
    bool box = sw > dstRect.w && sh > dstRect.h && (sw > 2 * dstRect.w || sh > 2 * dstRect.h);
    ScaleMapping map{f.clip.W(), x0.v, y0.v, xs, raster::WrapMul(ys, raster::InterlaceStep(interlace))};
    bool whole = IsWholeStep(xs, x0.v) && IsWholeStep(ys, y0.v);
    RunScaled(f, map, Smooth(sampling, box ? FilterKind::kBox : FilterKind::kBilinear), whole, x0.v, xs, ys);
  });
}

void DrawScaledInterlacedRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& srcRect, LuRect const& dstRect,
                              unsigned char opacity, int interlace) {
  DrawScaledInterlacedRect(dst, src, srcRect, dstRect, opacity, interlace, CurrentSampling());
}

void DrawScaledInterlacedRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& srcRect, LuRect const& dstRect,
                              unsigned char opacity, int interlace, LuSampling sampling) {
  WithFrame(dst, src, dstRect, opacity, interlace, [&](Frame& f) {
    // Rows that may be read: the source rectangle inside the source surface.
    int64_t firstRow = Max64(srcRect.y, 0);
    int64_t lastRow = Min64(static_cast<int64_t>(srcRect.y) + srcRect.h, src->h) - 1;
    if (firstRow > lastRow) return;
    FieldMapping map{IntegerScale(f, srcRect, dstRect), firstRow, lastRow};
    RunScaled(f, map, Smooth(sampling, FilterKind::kLinear), IsWholeStep(map.scale.xs, map.scale.x0), map.scale.x0,
              map.scale.xs, 0);
  });
}

void DrawRotatedRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& srcRect, LuRect const& dstRect,
                     unsigned char opacity, int interlace, bool clockwise) {
  WithFrame(dst, src, dstRect, opacity, interlace, [&](Frame& f) {
    TurnMapping map{f.clip.W(),
                    clockwise,
                    static_cast<int64_t>(f.clip.x0) - dstRect.x,
                    static_cast<int64_t>(f.clip.y0) - dstRect.y,
                    srcRect.x,
                    srcRect.y,
                    srcRect.w,
                    srcRect.h,
                    Max64(srcRect.x, 0),
                    Min64(static_cast<int64_t>(srcRect.x) + srcRect.w, src->w),
                    Max64(srcRect.y, 0),
                    Min64(static_cast<int64_t>(srcRect.y) + srcRect.h, src->h)};
    RunSpans(f, map, NearestFilter{});
  });
}
