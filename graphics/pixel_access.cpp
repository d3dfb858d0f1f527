/*
 * Reads, blends and filters single pixels through two helpers, Load and Store, that hide the pixel
 * size. Writes into a surface first pass Writable, then load the old value, mix it channel by
 * channel and store the result; the overloads taking a pixel address skip the test and assume a
 * fixed layout. Filtered reads take a direct path for 32-bit pixels inside the surface, and
 * otherwise go through FilterRead, which supplies 0 outside it. The box filter does its own
 * clipping and weighs colours by alpha.
 */
#include "graphics/pixel_access.h"

#include <cstring>

#include "graphics/pixel_blend.h"

namespace {

// Squares at compile time, rounding down: 15 gives 0, 16 gives 1, 128 gives 64 and 255 gives 254,
// so the curve never reaches 255.
struct GammaTable {
  unsigned char v[256];
  constexpr GammaTable() : v() {
    for (int i = 0; i < 256; ++i) v[i] = static_cast<unsigned char>((i * i) >> 8);
  }
};
constexpr GammaTable kGamma;

// Inside the clip rectangle and inside the surface. The clip rectangle is
// normally kept inside the surface by SDL_SetClipRect, but code that writes
// clip_rect directly may leave it larger, so the surface bounds are tested
// as well.
inline bool Writable(SDL_Surface* s, int x, int y) {
  const SDL_Rect& c = s->clip_rect;
  return x >= c.x && x < c.x + static_cast<int>(c.w) && y >= c.y && y < c.y + static_cast<int>(c.h) && x >= 0 &&
         y >= 0 && x < s->w && y < s->h;
}

// Tests no bounds, so callers check the position before they use the address. The products are
// formed in ptrdiff_t so that a large surface does not overflow int.
inline unsigned char* Address(SDL_Surface* s, int x, int y) {
  return static_cast<unsigned char*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch +
         static_cast<ptrdiff_t>(x) * s->format->BytesPerPixel;
}

// Two- and four-byte pixels go through memcpy, which needs no alignment and uses the host's byte
// order. Three-byte pixels are written lowest byte first on any host, and Load must keep the same
// order. Other pixel sizes write nothing.
inline void Store(SDL_Surface* s, int x, int y, unsigned int pixel) {
  unsigned char* p = Address(s, x, y);
  switch (s->format->BytesPerPixel) {
    case 1:
      *p = static_cast<unsigned char>(pixel);
      break;
    case 2: {
      Uint16 v = static_cast<Uint16>(pixel);
      std::memcpy(p, &v, 2);
      break;
    }
    case 3:
      p[0] = static_cast<unsigned char>(pixel);
      p[1] = static_cast<unsigned char>(pixel >> 8);
      p[2] = static_cast<unsigned char>(pixel >> 16);
      break;
    case 4:
      std::memcpy(p, &pixel, 4);
      break;
    default:
      break;
  }
}

inline unsigned int Load(SDL_Surface* s, int x, int y) {
  const unsigned char* p = Address(s, x, y);
  switch (s->format->BytesPerPixel) {
    case 1:
      return *p;
    case 2: {
      Uint16 v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case 3:
      return p[0] | static_cast<unsigned int>(p[1]) << 8 | static_cast<unsigned int>(p[2]) << 16;
    case 4: {
      unsigned int v;
      std::memcpy(&v, p, 4);
      return v;
    }
    default:
      return 0;
  }
}

using blend::Bilinear4;
using blend::Channel;
using blend::Linear2;
using blend::Load32;
using blend::Over;

// One masked channel of dv moved toward the same channel of sv.
inline Uint32 BlendMasked(Uint32 dv, Uint32 sv, Uint32 mask, int shift, int a) {
  int d = static_cast<int>((dv & mask) >> shift);
  int s = static_cast<int>((sv & mask) >> shift);
  return (static_cast<Uint32>(Channel(d, s, a)) << shift) & mask;
}

// One masked channel of dv moved toward the 8-bit value c (converted to the
// channel's units).
inline Uint32 BlendComponent(Uint32 dv, int c, Uint32 mask, int shift, int loss, int a) {
  int d = static_cast<int>((dv & mask) >> shift);
  return (static_cast<Uint32>(Channel(d, c >> loss, a)) << shift) & mask;
}

// Dropping loss bits fits an 8-bit value to a narrower channel: 200 in a five-bit channel with
// shift 11 becomes 25 << 11, or 0xC800. A zero mask gives 0, so a format without alpha needs no
// separate case.
inline Uint32 Convert(int c, Uint32 mask, int shift, int loss) {
  return (static_cast<Uint32>(c >> loss) << shift) & mask;
}

// Palette colour of an index; black for an index past the palette or a
// surface without one.
inline SDL_Color PaletteColor(SDL_PixelFormat const* f, unsigned int index) {
  SDL_Color c = {0, 0, 0, 0};
  if (f->palette && index < static_cast<unsigned int>(f->palette->ncolors)) c = f->palette->colors[index];
  return c;
}

inline unsigned int Fraction8(LuFixed const& v) { return blend::Fraction8(v.v); }

// A pixel read for filtering: raw for 32-bit surfaces, a colour sample for
// the others (whose raw bytes are palette indices or packed channels); 0
// outside the surface.
inline unsigned int FilterRead(SDL_Surface* s, int64_t x, int64_t y) {
  // The coordinates are compared as 64-bit values, and narrowed to int only once they are known to
  // lie inside the surface.
  if (x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
  unsigned int raw = Load(s, static_cast<int>(x), static_cast<int>(y));
  if (s->format->BytesPerPixel == 4) return raw;
  return ColorSample(s->format, raw);
}

}  // namespace

// The macros spell out the 256 entries as constant expressions, so the table is filled before any
// code runs and static constructors elsewhere can read it.
const unsigned char sGamma[256] = {
#define G(i) kGamma.v[i]
#define G8(i) G(i), G(i + 1), G(i + 2), G(i + 3), G(i + 4), G(i + 5), G(i + 6), G(i + 7)
#define G64(i) G8(i), G8(i + 8), G8(i + 16), G8(i + 24), G8(i + 32), G8(i + 40), G8(i + 48), G8(i + 56)
    G64(0), G64(64), G64(128), G64(192)
#undef G64
#undef G8
#undef G
};

// A 32-bit format with the same colour masks but no alpha mask does not qualify, and its pixels
// are converted by ColorSample.
bool IsColorSampleFormat(SDL_PixelFormat const* f) {
  return f->BytesPerPixel == 4 && f->Rmask == 0xFF000000u && f->Gmask == 0x00FF0000u && f->Bmask == 0x0000FF00u &&
         f->Amask == 0x000000FFu;
}

unsigned int ColorSample(SDL_PixelFormat const* f, unsigned int raw) {
  if (IsColorSampleFormat(f)) return raw;
  Uint8 r, g, b, a;
  SDL_GetRGBA(raw, const_cast<SDL_PixelFormat*>(f), &r, &g, &b, &a);
  // Red 0x11, green 0x22, blue 0x33 and alpha 0x44 pack to 0x11223344.
  return static_cast<unsigned int>(r) << 24 | static_cast<unsigned int>(g) << 16 | static_cast<unsigned int>(b) << 8 |
         a;
}

void putpixel(SDL_Surface* s, int x, int y, unsigned int pixel) {
  if (!Writable(s, x, y)) return;
  Store(s, x, y, pixel);
}

unsigned int getpixel(SDL_Surface* s, int x, int y) {
  if (x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
  return Load(s, x, y);
}

void putpixelalpha(SDL_Surface* s, int x, int y, unsigned int pixel, unsigned char a) {
  if (!Writable(s, x, y)) return;
  if (a == 255) {
    Store(s, x, y, pixel);
    return;
  }
  SDL_PixelFormat* f = s->format;
  Uint32 d = Load(s, x, y);
  switch (f->BytesPerPixel) {
    // Palette indices cannot be mixed as numbers, so both are looked up, their colours are mixed,
    // and SDL_MapRGB picks the closest palette entry.
    case 1: {
      SDL_Color dc = PaletteColor(f, d);
      SDL_Color sc = PaletteColor(f, pixel & 0xFF);
      Store(s, x, y,
            SDL_MapRGB(f, static_cast<Uint8>(Channel(dc.r, sc.r, a)), static_cast<Uint8>(Channel(dc.g, sc.g, a)),
                       static_cast<Uint8>(Channel(dc.b, sc.b, a))));
      break;
    }
    case 2:
    case 4: {
      Uint32 out = BlendMasked(d, pixel, f->Rmask, f->Rshift, a) | BlendMasked(d, pixel, f->Gmask, f->Gshift, a) |
                   BlendMasked(d, pixel, f->Bmask, f->Bshift, a);
      // Alpha moves toward the source's alpha just as the colours do; the weight a is not
      // accumulated into it.
      if (f->Amask) out |= BlendMasked(d, pixel, f->Amask, f->Ashift, a);
      // Bits outside the four masks are kept as they were.
      out |= d & ~(f->Rmask | f->Gmask | f->Bmask | f->Amask);
      Store(s, x, y, out);
      break;
    }
    case 3: {
      unsigned int out = 0;
      // The three bytes are mixed separately without the masks, which works for either channel
      // order because both values are in the surface's format.
      for (int sh = 0; sh < 24; sh += 8)
        out |= static_cast<unsigned int>(Channel((d >> sh) & 0xFF, (pixel >> sh) & 0xFF, a) & 0xFF) << sh;
      Store(s, x, y, out);
      break;
    }
    default:
      break;
  }
}

void putpixelalpha(SDL_Surface* s, int x, int y, unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
  if (a == 0 || !Writable(s, x, y)) return;
  SDL_PixelFormat* f = s->format;
  switch (f->BytesPerPixel) {
    case 1: {
      Uint32 index = SDL_MapRGB(f, r, g, b);
      if (a == 255) {
        Store(s, x, y, index);
        return;
      }
      SDL_Color sc = PaletteColor(f, index);
      SDL_Color dc = PaletteColor(f, Load(s, x, y));
      Store(s, x, y,
            SDL_MapRGB(f, static_cast<Uint8>(Channel(dc.r, sc.r, a)), static_cast<Uint8>(Channel(dc.g, sc.g, a)),
                       static_cast<Uint8>(Channel(dc.b, sc.b, a))));
      return;
    }
    case 2: {
      if (a == 255) {
        Store(s, x, y,
              Convert(r, f->Rmask, f->Rshift, f->Rloss) | Convert(g, f->Gmask, f->Gshift, f->Gloss) |
                  Convert(b, f->Bmask, f->Bshift, f->Bloss) | Convert(255, f->Amask, f->Ashift, f->Aloss));
        return;
      }
      Uint32 d = Load(s, x, y);
      Uint32 out = BlendComponent(d, r, f->Rmask, f->Rshift, f->Rloss, a) |
                   BlendComponent(d, g, f->Gmask, f->Gshift, f->Gloss, a) |
                   BlendComponent(d, b, f->Bmask, f->Bshift, f->Bloss, a);
      // Here alpha is moved toward a with weight a, whereas the 32-bit case combines the two with
      // Over.
      if (f->Amask) out |= BlendComponent(d, a, f->Amask, f->Ashift, f->Aloss, a);
      out |= d & ~(f->Rmask | f->Gmask | f->Bmask | f->Amask);
      Store(s, x, y, out);
      return;
    }
    case 3: {
      // The bytes are taken as blue, green, red from the lowest address up; the format's masks are
      // not consulted.
      unsigned char* p = Address(s, x, y);
      if (a == 255) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
        return;
      }
      p[0] = static_cast<unsigned char>(Channel(p[0], b, a));
      p[1] = static_cast<unsigned char>(Channel(p[1], g, a));
      p[2] = static_cast<unsigned char>(Channel(p[2], r, a));
      return;
    }
    case 4: {
      Uint32 d = Load(s, x, y);
      // A fully transparent destination has no colour worth mixing, so the new colour is stored
      // whole with its own alpha. Mixing would pull it toward the hidden colour, usually darkening
      // it.
      if (a == 255 || (f->Amask && (d & f->Amask) == 0)) {
        Store(s, x, y,
              Convert(r, f->Rmask, f->Rshift, f->Rloss) | Convert(g, f->Gmask, f->Gshift, f->Gloss) |
                  Convert(b, f->Bmask, f->Bshift, f->Bloss) | Convert(a, f->Amask, f->Ashift, f->Aloss));
        return;
      }
      Uint32 out = BlendComponent(d, r, f->Rmask, f->Rshift, f->Rloss, a) |
                   BlendComponent(d, g, f->Gmask, f->Gshift, f->Gloss, a) |
                   BlendComponent(d, b, f->Bmask, f->Bshift, f->Bloss, a);
      if (f->Amask) {
        // Over works on 8-bit alpha, so the stored value is widened by Aloss first and Convert
        // narrows the result again.
        int dA = static_cast<int>(((d & f->Amask) >> f->Ashift) << f->Aloss);
        out |= Convert(Over(dA, a), f->Amask, f->Ashift, f->Aloss);
      }
      out |= d & ~(f->Rmask | f->Gmask | f->Bmask | f->Amask);
      Store(s, x, y, out);
      return;
    }
    default:
      return;
  }
}

// The shifts are fixed to red at the top and alpha in the low byte. Unlike the surface overload,
// it mixes the colour even when the destination is transparent.
void putpixelalpha(unsigned int* pixel, unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
  unsigned int d = *pixel;
  unsigned int nr = static_cast<unsigned int>(Channel((d >> 24) & 0xFF, r, a)) & 0xFF;
  unsigned int ng = static_cast<unsigned int>(Channel((d >> 16) & 0xFF, g, a)) & 0xFF;
  unsigned int nb = static_cast<unsigned int>(Channel((d >> 8) & 0xFF, b, a)) & 0xFF;
  unsigned int na = static_cast<unsigned int>(Over(d & 0xFF, a)) & 0xFF;
  *pixel = nr << 24 | ng << 16 | nb << 8 | na;
}

// For a between 1 and 254 the top byte of value is ignored and the new alpha comes from the old
// one and a. At 255 the whole value is stored, its top byte included.
void putpixelalphafast(unsigned int* pixel, unsigned int value, unsigned char a) {
  if (a == 0) return;
  if (a == 255) {
    *pixel = value;
    return;
  }
  unsigned int d = *pixel;
  unsigned int out = static_cast<unsigned int>(Over((d >> 24) & 0xFF, a) & 0xFF) << 24;
  for (int sh = 0; sh < 24; sh += 8)
    out |= static_cast<unsigned int>(Channel((d >> sh) & 0xFF, (value >> sh) & 0xFF, a) & 0xFF) << sh;
  *pixel = out;
}

unsigned int getpixel(SDL_Surface* s, LuFixed const& x, int y) {
  int ix = x.Floor();
  // Both ix and ix + 1 must lie inside the row for the mix. The last column and surfaces of other
  // depths return the single pixel at the rounded-down position.
  if (s->format->BytesPerPixel == 4 && ix >= 0 && y >= 0 && ix < s->w - 1 && y < s->h) {
    const unsigned char* p = Address(s, ix, y);
    return Linear2(Load32(p), Load32(p + 4), Fraction8(x));
  }
  return FilterRead(s, ix, y);
}

unsigned int getpixel(SDL_Surface* s, LuFixed const& x, LuFixed const& y) {
  int ix = x.Floor();
  int iy = y.Floor();
  unsigned int fx = Fraction8(x);
  unsigned int fy = Fraction8(y);
  if (s->format->BytesPerPixel == 4 && ix >= 0 && iy >= 0) {
    const unsigned char* p = Address(s, ix, iy);
    if (ix < s->w - 1 && iy < s->h - 1) {
      return Bilinear4(Load32(p), Load32(p + 4), Load32(p + s->pitch), Load32(p + s->pitch + 4), fx, fy);
    }
    // No row lies below the last one, so only the two horizontal neighbours are mixed and fy is
    // not used. The last column likewise uses only fy, and the bottom right corner falls through
    // to the general path.
    if (ix < s->w - 1 && iy == s->h - 1) {
      return Linear2(Load32(p), Load32(p + 4), fx);
    }
    if (ix == s->w - 1 && iy < s->h - 1) {
      return Linear2(Load32(p), Load32(p + s->pitch), fy);
    }
  }
  // Neighbours in 64-bit: ix + 1 must not wrap at the largest position.
  int64_t x0 = ix, y0 = iy;
  return Bilinear4(FilterRead(s, x0, y0), FilterRead(s, x0 + 1, y0), FilterRead(s, x0, y0 + 1),
                   FilterRead(s, x0 + 1, y0 + 1), fx, fy);
}

// Measures coverage in thirds of a pixel along each axis, so a fully covered pixel weighs 3 * 3 =
// 9. Sums are weighted by coverage and alpha, so transparent pixels do not tint the result.
unsigned int getpixel(SDL_Surface* s, LuFixed const& x, LuFixed const& y, LuFixed const& w, LuFixed const& h) {
  LuFixed xe = x + w;
  LuFixed ye = y + h;
  int c0 = x.Floor(), c1 = xe.Floor();
  int r0 = y.Floor(), r1 = ye.Floor();
  // The top two fraction bits give the position in quarters, 0 to 3. The unsigned cast keeps them
  // counted from the floor for negative positions: -0.25 has floor -1 and quarter 3.
  int qx0 = static_cast<int>((static_cast<uint64_t>(x.v) >> 30) & 3);
  int qx1 = static_cast<int>((static_cast<uint64_t>(xe.v) >> 30) & 3);
  int qy0 = static_cast<int>((static_cast<uint64_t>(y.v) >> 30) & 3);
  int qy1 = static_cast<int>((static_cast<uint64_t>(ye.v) >> 30) & 3);
  // Pixels outside the surface read as transparent and add nothing, so
  // only the part of the area inside the surface is visited.
  int cs = c0 > 0 ? c0 : 0, ce = c1 < s->w - 1 ? c1 : s->w - 1;
  int rs = r0 > 0 ? r0 : 0, re = r1 < s->h - 1 ? r1 : s->h - 1;
  bool sample = IsColorSampleFormat(s->format);
  uint64_t sr = 0, sg = 0, sb = 0, total = 0;
  for (int row = rs; row <= re; ++row) {
    int rw = row == r0 ? 3 - qy0 : row == r1 ? qy1 : 3;
    if (rw == 0) continue;
    for (int col = cs; col <= ce; ++col) {
      // From x = 2.25 with width 2, columns 2, 3 and 4 weigh 2, 3 and 1, which sums to 6, or 3 for
      // each pixel of width. If the area starts and ends in one column, the first test decides and
      // the weight is 3 - qx0.
      int cw = col == c0 ? 3 - qx0 : col == c1 ? qx1 : 3;
      if (cw == 0) continue;
      unsigned int p = Load(s, col, row);
      if (!sample) p = ColorSample(s->format, p);
      uint64_t weight = static_cast<uint64_t>(cw * rw) * (p & 0xFF);
      sr += weight * (p >> 24);
      sg += weight * ((p >> 16) & 0xFF);
      sb += weight * ((p >> 8) & 0xFF);
      total += weight;
    }
  }
  // Nothing visible was covered; returning here also avoids dividing by zero below.
  if (total == 0) return 0;
  // Integer part of 9 * w * h, taken from the exact product.
  // (Sizes of 2^29 pixels or more, which no surface has, give alpha 0.)
  uint64_t divisor = 1;
  if (w.v > 0 && h.v > 0) {
    if ((w.v >> 61) || (h.v >> 61)) {
      divisor = UINT64_MAX;
    } else {
      // Each size has 32 fraction bits, so the product has 64 and the upper half is the whole
      // part. Sizes below 2^61 keep the product times 9 within 128 bits.
      unsigned __int128 area = static_cast<unsigned __int128>(w.v) * static_cast<uint64_t>(h.v) * 9u;
      divisor = static_cast<uint64_t>(area >> 64);
      if (divisor < 1) divisor = 1;
    }
  }
  // Two by two opaque pixels give 4 * 9 * 255 / 36 = 255. Parts outside the surface count in the
  // divisor but not in total, so with half the area outside alpha falls to 127.
  uint64_t alpha = total / divisor;
  // Nearly opaque results are made opaque. The limit also catches quotients above 255, which the
  // rounded-down divisor can cause and which would spill into blue.
  if (alpha >= 241) alpha = 255;
  return static_cast<unsigned int>(sr / total) << 24 | static_cast<unsigned int>(sg / total) << 16 |
         static_cast<unsigned int>(sb / total) << 8 | static_cast<unsigned int>(alpha);
}

void* LuCopy(void* to, void const* from, unsigned long n) {
  // memcpy must not be given null pointers even for zero bytes, so an empty copy skips the call.
  if (n) std::memcpy(to, from, n);
  return to;
}
