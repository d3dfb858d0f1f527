/*
 * Reads TGA pictures into surfaces and writes surfaces out as run-length TGA, both through
 * SDL_RWops streams that are left open. Loading checks the header before allocating, reads palette
 * and pixels in file order into a surface of the file's depth, then converts that to the standard
 * image format. A second loader replaces alpha with the green of a matte picture and can rebuild
 * one field of interlaced rows. Failed loads return null, failed writes 0.
 */
#include "graphics/tga_codec.h"

#include <cstring>
#include <vector>

#include "graphics/image_surface.h"

namespace {

const char kReadError[] = "Error reading TGA data";
const char kUnsupported[] = "unsupported TGA format";

bool ReadBytes(SDL_RWops* src, void* buf, int n) { return n == 0 || SDL_RWread(src, buf, 1, n) == n; }

bool Skip(SDL_RWops* src, int n) {
  if (n <= 0) return true;
  return SDL_RWseek(src, n, RW_SEEK_CUR) >= 0;
}

// Builds the value from the file's little-endian bytes, whatever the machine's own order; Store
// then writes it the way SDL reads it back.
Uint32 Raw(const Uint8* p, int bpp) {
  switch (bpp) {
    case 1:
      return p[0];
    case 2:
      return p[0] | (p[1] << 8);
    case 3:
      return p[0] | (p[1] << 8) | (p[2] << 16);
    default:
      return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<Uint32>(p[3]) << 24);
  }
}

// Stores a pixel value of bpp bytes in SDL's in-memory layout.
void Store(Uint8* at, int bpp, Uint32 v) {
  switch (bpp) {
    case 1:
      *at = static_cast<Uint8>(v);
      break;
    case 2: {
      Uint16 w = static_cast<Uint16>(v);
      std::memcpy(at, &w, 2);
      break;
    }
    case 3:
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
      at[0] = v & 0xFF;
      at[1] = (v >> 8) & 0xFF;
      at[2] = (v >> 16) & 0xFF;
#else
      at[2] = v & 0xFF;
      at[1] = (v >> 8) & 0xFF;
      at[0] = (v >> 16) & 0xFF;
#endif
      break;
    default:
      std::memcpy(at, &v, 4);
      break;
  }
}

Uint32 Load(const Uint8* at, int bpp) {
  switch (bpp) {
    case 1:
      return *at;
    case 2: {
      Uint16 w;
      std::memcpy(&w, at, 2);
      return w;
    }
    case 3:
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
      return at[0] | (at[1] << 8) | (at[2] << 16);
#else
      return at[2] | (at[1] << 8) | (at[0] << 16);
#endif
    default: {
      Uint32 w;
      std::memcpy(&w, at, 4);
      return w;
    }
  }
}

// Reads the image data, raw or run-length, into the decoding surface. The
// run-length state carries from row to row; nothing is written past the
// last pixel. False when the data ends early.
bool ReadPixels(SDL_RWops* src, SDL_Surface* s, int bpp, bool rle, bool topDown) {
  const int w = s->w, h = s->h;
  Uint8* pixels = static_cast<Uint8*>(s->pixels);
  std::vector<Uint8> row(static_cast<size_t>(w) * bpp);
  int packetLeft = 0;
  bool repeat = false;
  Uint8 value[4] = {0, 0, 0, 0};
  for (int r = 0; r < h; ++r) {
    // Rows arrive in file order, and a bottom-up file fills the surface from its last row: with h
    // = 4, the file's row 0 lands in row 3.
    Uint8* dst = pixels + static_cast<size_t>(topDown ? r : h - 1 - r) * s->pitch;
    if (!rle) {
      if (!ReadBytes(src, row.data(), static_cast<int>(row.size()))) return false;
      for (int x = 0; x < w; ++x) Store(dst + x * bpp, bpp, Raw(&row[static_cast<size_t>(x) * bpp], bpp));
      continue;
    }
    for (int x = 0; x < w; ++x) {
      if (packetLeft == 0) {
        Uint8 header;
        if (!ReadBytes(src, &header, 1)) return false;
        // The low seven bits hold the length less one: 0x82 repeats the next pixel value 3 times,
        // 0x02 announces 3 values that follow one by one. A repeated value is read once, below,
        // and stays in value until the packet is used up, even past the end of a row.
        repeat = (header & 0x80) != 0;
        packetLeft = (header & 0x7F) + 1;
        if (repeat && !ReadBytes(src, value, bpp)) return false;
      }
      if (!repeat && !ReadBytes(src, value, bpp)) return false;
      Store(dst + x * bpp, bpp, Raw(value, bpp));
      --packetLeft;
    }
  }
  return true;
}

// Returns a surface that its caller frees, or null. After the header come the ID field, the colour
// map and the pixels, and each must be read or skipped in that order to reach the next. Once the
// surface exists, a failing read has to free it.
SDL_Surface* Decode(SDL_RWops* src) {
  Uint8 hd[18];
  if (!src || SDL_RWread(src, hd, 18, 1) != 1) {
    SDL_SetError(kReadError);
    return nullptr;
  }
  const int idLength = hd[0], hasMap = hd[1], type = hd[2];
  const int mapLength = hd[5] | (hd[6] << 8), mapBits = hd[7];
  const int w = hd[12] | (hd[13] << 8), h = hd[14] | (hd[15] << 8);
  const int bits = hd[16], descriptor = hd[17];

  bool rle = false, mapped = false, grey = false;
  switch (type) {
    case 1:
    case 9:
      mapped = true;
      break;
    case 2:
    case 10:
      break;
    case 3:
    case 11:
      grey = true;
      break;
    default:
      SDL_SetError(kUnsupported);
      return nullptr;
  }
  rle = type >= 9;
  if (mapped && (!hasMap || bits != 8 || mapLength > 256)) {
    SDL_SetError(kReadError);
    return nullptr;
  }
  if (grey && bits != 8) {
    SDL_SetError(kReadError);
    return nullptr;
  }

  Uint32 rm = 0, gm = 0, bm = 0, am = 0;
  switch (bits) {
    case 8:
      if (!mapped && !grey) {
        SDL_SetError(kUnsupported);
        return nullptr;
      }
      break;
    case 15:
    case 16:
      rm = 0x7C00;
      gm = 0x03E0;
      bm = 0x001F;
      break;
    case 24:
      rm = 0xFF0000;
      gm = 0x00FF00;
      bm = 0x0000FF;
      break;
    case 32:
      rm = 0xFF0000;
      gm = 0x00FF00;
      bm = 0x0000FF;
      am = 0xFF000000u;
      break;
    default:
      SDL_SetError(kUnsupported);
      return nullptr;
  }
  // Refuses right-to-left rows (0x10) and interleaved data (0xC0), since ReadPixels only fills
  // rows from left to right, one after the other; 0x20, rows from the top, is handled.
  if (descriptor & 0xD0) {
    SDL_SetError(kUnsupported);
    return nullptr;
  }
  const int bpp = (bits + 7) / 8;
  const bool topDown = (descriptor & 0x20) != 0;

  if (!Skip(src, idLength)) {
    SDL_SetError(kReadError);
    return nullptr;
  }
  if (!ImageSizeAllowed(w, h)) {
    SDL_SetError(kReadError);
    return nullptr;
  }
  SDL_Surface* s = CreateDecodingSurface(w, h, bpp * 8, rm, gm, bm, am);
  if (!s) return nullptr;

  if (hasMap) {
    const int entryBytes = (mapBits + 7) / 8;
    if (mapped) {
      SDL_Color colours[256];
      std::memset(colours, 0, sizeof colours);
      int key = -1;
      if (entryBytes == 2 || entryBytes == 3 || entryBytes == 4) {
        std::vector<Uint8> map(static_cast<size_t>(mapLength) * entryBytes);
        if (!ReadBytes(src, map.data(), static_cast<int>(map.size()))) {
          SDL_FreeSurface(s);
          SDL_SetError(kReadError);
          return nullptr;
        }
        for (int i = 0; i < mapLength; ++i) {
          const Uint8* e = &map[static_cast<size_t>(i) * entryBytes];
          if (entryBytes == 2) {
            // Five bits a channel, red uppermost, moved to the top of each byte: 0x7FFF becomes
            // 248, 248, 248.
            Uint32 c = e[0] | (e[1] << 8);
            colours[i].r = (c >> 7) & 0xF8;
            colours[i].g = (c >> 2) & 0xF8;
            colours[i].b = (c << 3) & 0xFF;
          } else {
            colours[i].b = e[0];
            colours[i].g = e[1];
            colours[i].r = e[2];
            // Only a four-byte entry carries alpha. The surface holds one colour key, so the last
            // entry below 128 is the one used.
            if (entryBytes == 4 && e[3] < 128) key = i;
          }
        }
      }
      SDL_SetColors(s, colours, 0, mapLength);
      if (key >= 0) SDL_SetColorKey(s, SDL_SRCCOLORKEY, key);
    } else if (!Skip(src, mapLength * entryBytes)) {
      SDL_FreeSurface(s);
      SDL_SetError(kReadError);
      return nullptr;
    }
  }
  if (grey) {
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i) colours[i].r = colours[i].g = colours[i].b = static_cast<Uint8>(i);
    SDL_SetColors(s, colours, 0, 256);
  }

  if (!ReadPixels(src, s, bpp, rle, topDown)) {
    // A picture that ends early is refused rather than handed out half made.
    SDL_FreeSurface(s);
    SDL_SetError(kReadError);
    return nullptr;
  }
  return s;
}

}  // namespace

SDL_Surface* IMG_LoadTGA_RW(SDL_RWops* src) {
  SDL_Surface* s = Decode(src);
  if (!s) return nullptr;
  SDL_Surface* out = ConvertToStandardImage(s);
  SDL_FreeSurface(s);
  if (!out) {
    SDL_SetError("Out of memory");
    return nullptr;
  }
  ClearTransparentPixels(out);
  return out;
}

void tga_putpixel(SDL_Surface* surface, int x, int y, Uint32 pixel) {
  if (!surface || !surface->pixels) return;
  const SDL_Rect& c = surface->clip_rect;
  if (x < c.x || x >= c.x + c.w || y < c.y || y >= c.y + c.h) return;
  // Tested apart from the clip rectangle, so that one reaching past the surface's edges cannot
  // lead to a write outside the pixels.
  if (x >= surface->w || y >= surface->h || x < 0 || y < 0) return;
  int bpp = surface->format->BytesPerPixel;
  Uint8* at = static_cast<Uint8*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch + x * bpp;
  if (bpp == 3) {
    at[0] = pixel & 0xFF;
    at[1] = (pixel >> 8) & 0xFF;
    at[2] = (pixel >> 16) & 0xFF;
  } else {
    Store(at, bpp, pixel);
  }
}

// Overwrites the colour picture's alpha where the matte overlaps it; pixels beyond the matte keep
// theirs. A matte that fails to load is ignored, a colour picture that fails gives null. Both
// pictures are addressed as four bytes a pixel, which the standard format must therefore provide.
SDL_Surface* IMG_LoadTGAWithMatte_RW(SDL_RWops* colour, SDL_RWops* matte, int deinterlace, int field) {
  SDL_Surface* pic = IMG_LoadTGA_RW(colour);
  if (!pic) return nullptr;
  SDL_Surface* copy = ConvertToStandardImage(pic);
  SDL_FreeSurface(pic);
  if (!copy) return nullptr;
  pic = copy;

  if (matte) {
    SDL_Surface* m = IMG_LoadTGA_RW(matte);
    if (m) {
      const SDL_PixelFormat* pf = pic->format;
      const SDL_PixelFormat* mf = m->format;
      for (int y = 0; y < pic->h && y < m->h; ++y) {
        for (int x = 0; x < pic->w && x < m->w; ++x) {
          Uint32 p = Load(static_cast<Uint8*>(pic->pixels) + static_cast<size_t>(y) * pic->pitch + x * 4, 4);
          Uint32 mp = Load(static_cast<Uint8*>(m->pixels) + static_cast<size_t>(y) * m->pitch + x * 4, 4);
          // Gloss and Aloss are the bits a channel lacks of eight, so green is widened to 8 bits
          // and then cut to the alpha channel's width.
          Uint32 green = ((mp & mf->Gmask) >> mf->Gshift) << mf->Gloss;
          Uint32 np = (p & ~pf->Amask) | (((green & 0xFF) >> pf->Aloss) << pf->Ashift);
          tga_putpixel(pic, x, y, np);
        }
      }
      SDL_FreeSurface(m);
    }
  }

  if (deinterlace) {
    Uint8* px = static_cast<Uint8*>(pic->pixels);
    const int rowBytes = pic->w * 4, h = pic->h;
    // Field 1 rebuilds rows 0, 2, 4 and field 2 rows 1, 3, 5. Their neighbours belong to the other
    // field and stay unchanged, so each result rests on original rows. An edge row copies its one
    // neighbour: with h = 5 and field 1, row 4 takes row 3.
    for (long r = static_cast<long>(field) - 1; r < h; r += 2) {
      if (r < 0) continue;
      Uint8* row = px + static_cast<size_t>(r) * pic->pitch;
      if (r == 0) {
        if (h > 1)
          std::memcpy(row, row + pic->pitch, rowBytes);
        else
          std::memset(row, 0, rowBytes);
      } else if (r == h - 1) {
        std::memcpy(row, row - pic->pitch, rowBytes);
      } else {
        const Uint8* a = row - pic->pitch;
        const Uint8* b = row + pic->pitch;
        for (int i = 0; i < rowBytes; ++i) row[i] = static_cast<Uint8>((a[i] + b[i]) / 2);
      }
    }
  }
  return pic;
}

namespace {

// The output with a running record of whether every write succeeded.
struct TgaWriter {
  SDL_RWops* dst;
  bool ok = true;
  void Bytes(const void* p, int n) {
    if (n > 0 && SDL_RWwrite(dst, p, n, 1) != 1) ok = false;
  }
  void Byte(Uint8 b) { Bytes(&b, 1); }
  void Pixel(Uint32 v) {
    Uint8 b[4] = {static_cast<Uint8>(v), static_cast<Uint8>(v >> 8), static_cast<Uint8>(v >> 16),
                  static_cast<Uint8>(v >> 24)};
    Bytes(b, 4);
  }
};

void Put16(Uint8* at, unsigned v) {
  at[0] = v & 0xFF;
  at[1] = (v >> 8) & 0xFF;
}
void Put32(Uint8* at, Uint32 v) {
  Put16(at, v & 0xFFFF);
  Put16(at + 2, v >> 16);
}

}  // namespace

// Writes the part of the surface that rect names; a zero width or height stands for the surface's
// own. Positions outside the surface are encoded from a raw value of 0 rather than refused.
int IMG_WriteTGA_RW(SDL_RWops* dst, SDL_Surface* surface, SDL_Rect rect) {
  if (!dst || !surface) return 0;
  const int w = rect.w ? rect.w : surface->w;
  const int h = rect.h ? rect.h : surface->h;
  TgaWriter out{dst};

  Uint8 hd[18] = {0};
  hd[2] = 10;
  Put16(hd + 12, static_cast<unsigned>(w));
  Put16(hd + 14, static_cast<unsigned>(h));
  hd[16] = 32;
  hd[17] = 0x28;
  out.Bytes(hd, 18);

  const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
  const SDL_PixelFormat* f = surface->format;
  const int bpp = f->BytesPerPixel;
  auto split = [f](Uint32 v) -> Uint32 {
    Uint32 r = ((v & f->Rmask) >> f->Rshift) << f->Rloss;
    Uint32 g = ((v & f->Gmask) >> f->Gshift) << f->Gloss;
    Uint32 b = ((v & f->Bmask) >> f->Bshift) << f->Bloss;
    Uint32 a = f->Aloss == 8 ? 255 : ((v & f->Amask) >> f->Ashift) << f->Aloss;
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
  };

  Uint32 pending[128];
  int count = 0;
  bool run = true;
  Uint32 last = 0;
  // Writes pending as one packet; the caller then starts the next. The second pixel of a packet
  // settles whether it is a run, and 128 pixels fill both pending and the seven length bits. A A B
  // C C goes out as 0x81 A, 0x00 B, 0x81 C: B ends the run, the first C joins B as a literal, and
  // the second C takes the first back out to start a run.
  auto flush = [&]() {
    if (run) {
      out.Byte(static_cast<Uint8>(0x80 + count - 1));
      out.Pixel(pending[0]);
    } else {
      out.Byte(static_cast<Uint8>(count - 1));
      for (int i = 0; i < count; ++i) out.Pixel(pending[i]);
    }
  };
  for (int r = 0; r < h; ++r) {
    const int sy = rect.y + r;
    for (int c = 0; c < w; ++c) {
      const int sx = rect.x + c;
      Uint32 raw = 0;
      if (sx >= 0 && sy >= 0 && sx < surface->w && sy < surface->h && surface->pixels)
        raw = Load(static_cast<Uint8*>(surface->pixels) + static_cast<size_t>(sy) * surface->pitch + sx * bpp, bpp);
      const Uint32 p = split(raw);
      if (count == 0) {
        pending[0] = p;
        count = 1;
        run = true;
      } else if (count == 1) {
        run = p == last;
        pending[count++] = p;
      } else if (!run && p == last) {
        // The literal packet ends before its last pixel, which starts a run.
        --count;
        flush();
        pending[0] = last;
        pending[1] = p;
        count = 2;
        run = true;
      } else if (run && p != last) {
        flush();
        pending[0] = p;
        count = 1;
        run = true;
      } else if (count == 128) {
        flush();
        pending[0] = p;
        count = 1;
      } else {
        pending[count++] = p;
      }
      last = p;
    }
  }
  if (count > 0) flush();
  if (locked) SDL_UnlockSurface(surface);

  // Taken after the pixels and before the extension block, because the footer has to name where
  // that block starts.
  const int where = SDL_RWtell(dst);
  Uint8 ext[495] = {0};
  Put16(ext, 495);
  std::memcpy(ext + 2, "Varnel BV", 9);
  std::memcpy(ext + 426, "Varnel Media Engine", 19);
  ext[469] = 'a';
  Put16(ext + 474, 1);
  Put16(ext + 476, 1);
  Put16(ext + 478, 1);
  Put16(ext + 480, 1);
  ext[494] = 3;
  out.Bytes(ext, sizeof ext);

  Uint8 footer[26] = {0};
  Put32(footer, static_cast<Uint32>(where < 0 ? 0 : where));
  std::memcpy(footer + 8, "TRUEVISION-XFILE.", 18);
  out.Bytes(footer, sizeof footer);
  // An unknown position went into the footer as 0, so the file counts as failed even when each
  // write succeeded.
  if (!out.ok || where < 0) {
    SDL_SetError("Error writing TGA data");
    return 0;
  }
  return 1;
}
