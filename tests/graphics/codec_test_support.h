// Helpers of the image codec tests: byte builders, a growable in-memory
// output stream and pixel access by channel.
#ifndef RONDIX_TESTS_GRAPHICS_CODEC_TEST_SUPPORT_H
#define RONDIX_TESTS_GRAPHICS_CODEC_TEST_SUPPORT_H

#include <SDL/SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/image_surface.h"

using Bytes = std::vector<Uint8>;

// Low byte first, so 0x1234 appends 34 12; bits above the sixteenth are dropped.
inline void Le16(Bytes& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
inline void Be16(Bytes& b, unsigned v) {
  b.push_back((v >> 8) & 0xFF);
  b.push_back(v & 0xFF);
}
// The high half goes first, so 0x01020304 appends 01 02 03 04.
inline void Be32(Bytes& b, Uint32 v) {
  Be16(b, v >> 16);
  Be16(b, v & 0xFFFF);
}
inline void Append(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
inline void Append(Bytes& b, const Bytes& s) { b.insert(b.end(), s.begin(), s.end()); }

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
// Lets gtest print the channels of a failed comparison as numbers.
inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// Needs a surface of 4 bytes per pixel and a point inside it. Rows are stepped by pitch, which may
// exceed w * 4, and the masks and shifts of the format make the result independent of channel
// order.
inline Rgba PixelAt(SDL_Surface* s, int x, int y) {
  Uint32 v;
  std::memcpy(&v, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
  const SDL_PixelFormat* f = s->format;
  return {static_cast<int>((v & f->Rmask) >> f->Rshift), static_cast<int>((v & f->Gmask) >> f->Gshift),
          static_cast<int>((v & f->Bmask) >> f->Bshift), static_cast<int>((v & f->Amask) >> f->Ashift)};
}

inline void SetPixel(SDL_Surface* s, int x, int y, Rgba c) {
  Uint32 v = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
  std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &v, 4);
}

inline bool IsReaderFormat(SDL_Surface* s) { return s && IsStandardImage(s) && s->refcount == 1 && s->unused1 == 0; }

// A standard surface filled by f(x, y).
template <typename F>
SDL_Surface* MakeImage(int w, int h, F f) {
  // The caller owns the returned surface and has to free it.
  SDL_Surface* s = CreateStandardImage(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPixel(s, x, y, f(x, y));
  return s;
}

// An output stream that grows a byte vector; can be told to fail writes.
struct Sink {
  Bytes bytes;
  long pos = 0;
  bool failWrites = false;
};

// A target before the start fails and leaves the position alone. One past the end is accepted; the
// next write fills the gap with zeros. With 10 bytes, an offset of -4 from the end gives 6.
inline int SinkSeek(SDL_RWops* rw, int offset, int whence) {
  Sink* s = static_cast<Sink*>(rw->hidden.unknown.data1);
  long t = whence == RW_SEEK_SET   ? offset
           : whence == RW_SEEK_CUR ? s->pos + offset
                                   : static_cast<long>(s->bytes.size()) + offset;
  if (t < 0) return -1;
  s->pos = t;
  return static_cast<int>(t);
}
inline int SinkRead(SDL_RWops*, void*, int, int) { return 0; }
// Overwrites at the current position and grows only for what sticks out: 4 bytes written at 8 of
// 10 make 12. A refused write returns 0 items and changes nothing.
inline int SinkWrite(SDL_RWops* rw, const void* p, int size, int n) {
  Sink* s = static_cast<Sink*>(rw->hidden.unknown.data1);
  if (s->failWrites) return 0;
  size_t len = static_cast<size_t>(size) * n;
  if (s->bytes.size() < s->pos + len) s->bytes.resize(s->pos + len);
  std::memcpy(s->bytes.data() + s->pos, p, len);
  s->pos += static_cast<long>(len);
  return n;
}
// Frees just the stream; the Sink stays with the test, which can inspect the bytes after closing.
inline int SinkClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}
inline SDL_RWops* SinkStream(Sink* s) {
  SDL_RWops* rw = SDL_AllocRW();
  rw->seek = SinkSeek;
  rw->read = SinkRead;
  rw->write = SinkWrite;
  rw->close = SinkClose;
  rw->hidden.unknown.data1 = s;
  return rw;
}

// Runs a reader over bytes and closes the stream.
template <typename Reader>
SDL_Surface* ReadBytes(const Bytes& b, Reader reader) {
  // The stream reads straight from b without a copy, and the reader must leave it open because it
  // is closed here.
  SDL_RWops* rw = SDL_RWFromConstMem(b.data(), static_cast<int>(b.size()));
  SDL_Surface* s = reader(rw);
  SDL_RWclose(rw);
  return s;
}

// SDL_Rect has 16-bit fields, so values outside their range wrap: a width of -1 becomes 65535.
inline SDL_Rect Rect(int x, int y, int w, int h) {
  SDL_Rect r;
  r.x = static_cast<Sint16>(x);
  r.y = static_cast<Sint16>(y);
  r.w = static_cast<Uint16>(w);
  r.h = static_cast<Uint16>(h);
  return r;
}

#endif
