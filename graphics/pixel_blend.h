// The blend and filter arithmetic on 8-bit channels that the pixel access
// functions and the image copies share, so that a pixel read or written one
// way equals the same pixel read or written the other way, bit for bit.
// Samples hold four bytes; the filters weigh each byte on its own.
#ifndef LUMORA_GRAPHICS_PIXEL_BLEND_H
#define LUMORA_GRAPHICS_PIXEL_BLEND_H

#include <cstdint>
#include <cstring>

namespace blend {

// d + ((s - d) * a >> 8), the shift flooring.
inline int Channel(int d, int s, int a) { return d + (((s - d) * a) >> 8); }

// The alpha of a pixel drawn with alpha a over one of alpha dA.
inline int Over(int dA, int a) { return (65280 - (255 - dA) * (255 - a)) >> 8; }

// The top 8 bits of the fraction of a raw 32.32 fixed-point value.
inline unsigned int Fraction8(int64_t raw) {
  return static_cast<unsigned int>((static_cast<uint64_t>(raw) >> 24) & 0xFF);
}

inline uint32_t Load32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Byte-wise (p1 f + p0 (256 - f)) >> 8.
inline uint32_t Linear2(uint32_t p0, uint32_t p1, unsigned f) {
  unsigned g = 256 - f;
  uint32_t lo = ((p0 & 0x00FF00FFu) * g + (p1 & 0x00FF00FFu) * f) >> 8;
  uint32_t hi = ((p0 >> 8) & 0x00FF00FFu) * g + ((p1 >> 8) & 0x00FF00FFu) * f;
  return (lo & 0x00FF00FFu) | (hi & 0xFF00FF00u);
}

// Bytes 0 and 2 (LanesEven) or 1 and 3 (LanesOdd) of p in the two 32-bit
// lanes of a 64-bit word, so one multiply weighs two bytes.
inline uint64_t LanesEven(uint32_t p) { return (p & 0xFFu) | (static_cast<uint64_t>(p & 0xFF0000u) << 16); }
inline uint64_t LanesOdd(uint32_t p) { return ((p >> 8) & 0xFFu) | (static_cast<uint64_t>(p & 0xFF000000u) << 8); }

// Byte-wise (p00 w00 + p10 w10 + p01 w01 + p11 w11) >> 16 with the bilinear
// weights of the fractions fx and fy (they add up to 65536), two bytes per
// 64-bit multiply.
inline uint32_t Bilinear4(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, unsigned fx, unsigned fy) {
  uint64_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
  uint64_t e = LanesEven(p00) * w00 + LanesEven(p10) * w10 + LanesEven(p01) * w01 + LanesEven(p11) * w11;
  uint64_t o = LanesOdd(p00) * w00 + LanesOdd(p10) * w10 + LanesOdd(p01) * w01 + LanesOdd(p11) * w11;
  return static_cast<uint32_t>(((e >> 16) & 0xFFu) | ((e >> 32) & 0xFF0000u) | ((o >> 8) & 0xFF00u) |
                               ((o >> 24) & 0xFF000000u));
}

}  // namespace blend

#endif
