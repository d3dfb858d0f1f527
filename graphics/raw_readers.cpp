#include "graphics/raw_readers.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/image_surface.h"

namespace {

bool ReadBytes(SDL_RWops* src, void* buf, size_t n) {
  return n == 0 || SDL_RWread(src, buf, 1, static_cast<int>(n)) == static_cast<int>(n);
}

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// One byte, or -1 at the end of the stream.
int Next(SDL_RWops* src) {
  Uint8 c;
  return SDL_RWread(src, &c, 1, 1) == 1 ? c : -1;
}

// Reads one decimal field of a PPM header; the byte that ends the digits is
// consumed and returned in *end. False at the end of the stream, without
// digits, or for values beyond any picture size.
bool ReadField(SDL_RWops* src, long* value, int* end) {
  int c = Next(src);
  for (;;) {
    while (IsSpace(c)) c = Next(src);
    if (c != '#') break;
    while (c != -1 && c != '\r' && c != '\n') c = Next(src);
  }
  if (c < '0' || c > '9') return false;
  long v = 0;
  while (c >= '0' && c <= '9') {
    v = v * 10 + (c - '0');
    if (v > 0x7FFFFFFF) return false;
    c = Next(src);
  }
  *value = v;
  *end = c;
  return true;
}

Uint16 Le16(const Uint8* p) { return static_cast<Uint16>(p[0] | (p[1] << 8)); }

// Reads rows of rowBytes bytes into a decoding surface whose rows hold at
// least that many bytes, converting from little-endian to SDL's layout.
bool ReadRawRows(SDL_RWops* src, SDL_Surface* s, size_t rowBytes, bool bottomUp) {
  std::vector<Uint8> row(rowBytes);
  const int bpp = s->format->BytesPerPixel;
  const size_t used = static_cast<size_t>(s->w) * bpp;
  for (int r = 0; r < s->h; ++r) {
    if (!ReadBytes(src, row.data(), rowBytes)) return false;
    Uint8* dst = static_cast<Uint8*>(s->pixels) + static_cast<size_t>(bottomUp ? s->h - 1 - r : r) * s->pitch;
    std::memcpy(dst, row.data(), used < rowBytes ? used : rowBytes);
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
    for (size_t i = 0; i + bpp <= used; i += bpp)
      for (int a = 0, b = bpp - 1; a < b; ++a, --b) std::swap(dst[i + a], dst[i + b]);
#endif
  }
  return true;
}

// Shared tail of RIX and RIW: a decoding surface for the header's values,
// its rows, and the conversion to the standard format.
SDL_Surface* DecodeRaw(SDL_RWops* src, int w, int h, int bits) {
  const bool bottomUp = h < 0;
  if (bottomUp) h = -h;
  int depth;
  Uint32 rm = 0, gm = 0, bm = 0, am = 0;
  if (bits == 24 || bits == 32) {
    depth = bits;
    rm = 0xFF0000;
    gm = 0x00FF00;
    bm = 0x0000FF;
    if (bits == 32) am = 0xFF000000u;
  } else if (bits == 0x10000) {  // paletted (RIW 8 bits); SDL's empty palette
    depth = 8;
  } else {
    depth = 16;
    rm = 0x7C00;
    gm = 0x03E0;
    bm = 0x001F;
  }
  if (!ImageSizeAllowed(w, h)) return nullptr;
  SDL_Surface* s = CreateDecodingSurface(w, h, depth, rm, gm, bm, am);
  if (!s) return nullptr;
  const size_t rowBytes = (static_cast<size_t>(s->format->BytesPerPixel) * w + 3) & ~static_cast<size_t>(3);
  if (!ReadRawRows(src, s, rowBytes, bottomUp)) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  SDL_Surface* out = ConvertToStandardImage(s);
  SDL_FreeSurface(s);
  return out;
}

}  // namespace

SDL_Surface* IMG_LoadPPM_RW(SDL_RWops* src) {
  if (!src) return nullptr;
  char magic[2];
  if (!ReadBytes(src, magic, 2) || magic[0] != 'P' || magic[1] != '6') return nullptr;
  long w, h, maxValue;
  int end;
  if (!ReadField(src, &w, &end) || !ReadField(src, &h, &end) || !ReadField(src, &maxValue, &end)) return nullptr;
  if (!IsSpace(end)) return nullptr;
  SDL_Surface* s = CreateStandardImage(static_cast<int>(w), static_cast<int>(h));
  if (!s) return nullptr;
  const SDL_PixelFormat* f = s->format;
  std::vector<Uint8> row(static_cast<size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    if (!ReadBytes(src, row.data(), row.size())) {
      // The pixel data ended early: no half-made picture is handed out.
      SDL_FreeSurface(s);
      return nullptr;
    }
    Uint32* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
    for (int x = 0; x < w; ++x) {
      const Uint8* p = &row[static_cast<size_t>(x) * 3];
      const Uint32 a = (p[0] == 255 && p[1] == 0 && p[2] == 255) ? 0 : 255;
      dst[x] = (static_cast<Uint32>(p[0]) << f->Rshift) | (static_cast<Uint32>(p[1]) << f->Gshift) |
               (static_cast<Uint32>(p[2]) << f->Bshift) | (a << f->Ashift);
    }
  }
  return s;
}

SDL_Surface* IMG_LoadRIX_RW(SDL_RWops* src) {
  if (!src) return nullptr;
  Uint8 hd[58];
  if (!ReadBytes(src, hd, sizeof hd)) return nullptr;
  int w = static_cast<Sint16>(Le16(hd + 2));
  const int h = static_cast<Sint16>(Le16(hd + 4));
  const int bits = Le16(hd + 12);
  if (w < 0) return nullptr;
  if (bits == 8) w /= 2;  // the header counts bytes, not pixels
  return DecodeRaw(src, w, h, bits == 24 || bits == 32 ? bits : 16);
}

SDL_Surface* IMG_LoadRIW_RW(SDL_RWops* src) {
  if (!src) return nullptr;
  Uint8 hd[18];
  if (!ReadBytes(src, hd, sizeof hd)) return nullptr;
  const int w = static_cast<Sint16>(Le16(hd));
  const int h = static_cast<Sint16>(Le16(hd + 2));
  const int bits = Le16(hd + 4);
  if (w < 0) return nullptr;
  switch (bits) {
    case 8:
      return DecodeRaw(src, w, h, 0x10000);
    case 15:
    case 16:
      return DecodeRaw(src, w, h, 16);
    case 24:
    case 32:
      return DecodeRaw(src, w, h, bits);
    default:
      return nullptr;
  }
}

SDL_Surface* IMG_LoadRIXRAX_RW(SDL_RWops* rix, SDL_RWops* rax) {
  SDL_Surface* pic = IMG_LoadRIX_RW(rix);
  if (!pic || !rax) return pic;
  Uint8 hd[8];
  if (!ReadBytes(rax, hd, sizeof hd)) return pic;
  const int w = Le16(hd), h = Le16(hd + 2), rowLength = Le16(hd + 4);
  if (w != pic->w || h != pic->h || rowLength < w) return pic;
  // The whole matte is read first, so an incomplete one changes nothing.
  std::vector<Uint8> matte(static_cast<size_t>(rowLength) * h);
  if (!ReadBytes(rax, matte.data(), matte.size())) return pic;
  const SDL_PixelFormat* f = pic->format;
  for (int y = 0; y < h; ++y) {
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pic->pixels) + static_cast<size_t>(y) * pic->pitch);
    const Uint8* m = &matte[static_cast<size_t>(y) * rowLength];
    for (int x = 0; x < w; ++x) row[x] = (row[x] & ~f->Amask) | (static_cast<Uint32>((m[x] * 4) & 0xFF) << f->Ashift);
  }
  return pic;
}
