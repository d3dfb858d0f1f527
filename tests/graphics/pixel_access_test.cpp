/*
 * Checks reading, writing and blending of single pixels, on surfaces of 8, 16, 24 and 32 bits and
 * through bare addresses. The tests store known values with putpixel, run one blend or filtered
 * read, and compare the exact result, so they also fix how the arithmetic rounds. Plain reads
 * return the value as stored, while filtered reads return colour samples with red in the top byte
 * and alpha in the lowest.
 */
#include "graphics/pixel_access.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/surface.h"

namespace {

// An owned surface of the default 32-bit layout filled with one value.
struct Surface32 {
  SDL_Surface* s;
  // The fill goes through putpixel, so it relies on the clip of a new surface covering the whole
  // of it.
  Surface32(int w, int h, unsigned int fill = 0) : s(CreateSurface(w, h, kSurfaceRGBA)) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) putpixel(s, x, y, fill);
  }
  ~Surface32() { SDL_FreeSurface(s); }
};

LuFixed Fx(double v) { return LuFixed::FromDouble(v); }

TEST(PixelAccess, PutpixelHonoursClipButGetpixelReadsWholeSurface) {
  Surface32 t(4, 4);
  SDL_Rect clip = {1, 1, 2, 2};
  SDL_SetClipRect(t.s, &clip);
  // The clip covers columns 1 and 2 and rows 1 and 2, so of these three writes just the last may
  // land.
  putpixel(t.s, 0, 0, 0x11223344u);
  putpixel(t.s, 3, 2, 0x11223344u);
  putpixel(t.s, 1, 2, 0x55667788u);
  SDL_SetClipRect(t.s, nullptr);
  EXPECT_EQ(getpixel(t.s, 0, 0), 0u);
  EXPECT_EQ(getpixel(t.s, 3, 2), 0u);
  EXPECT_EQ(getpixel(t.s, 1, 2), 0x55667788u);
  // Outside the clip but inside the surface, reads still see stored values.
  putpixel(t.s, 3, 3, 0xABCDEF01u);
  SDL_SetClipRect(t.s, &clip);
  EXPECT_EQ(getpixel(t.s, 3, 3), 0xABCDEF01u);
  // Outside the surface the answer is 0, which a caller cannot tell from a stored 0.
  EXPECT_EQ(getpixel(t.s, -1, 0), 0u);
  EXPECT_EQ(getpixel(t.s, 4, 0), 0u);
  EXPECT_EQ(getpixel(t.s, 0, 4), 0u);
}

TEST(PixelAccess, ClipRectangleLargerThanSurfaceNeverWritesOutside) {
  // Pixels of a 4x4 surface inside a bigger buffer filled with a marker.
  std::vector<unsigned int> buffer(8 * 8, 0xA5A5A5A5u);
  // The surface starts two rows and two columns into the buffer, and its pitch of 32 bytes is a
  // whole buffer row. That leaves a margin two pixels wide on every side to catch stray writes.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceFrom(&buffer[2 * 8 + 2], 4, 4, 32, 8 * 4, 0xFF000000u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu);
  // The fields are set directly because SDL_SetClipRect would cut the rectangle down to the
  // surface.
  s->clip_rect.x = -2;
  s->clip_rect.y = -2;
  s->clip_rect.w = 100;
  s->clip_rect.h = 100;
  for (int y = -2; y < 6; ++y)
    for (int x = -2; x < 6; ++x) {
      putpixel(s, x, y, 0);
      putpixelalpha(s, x, y, 0u, 128);
      putpixelalpha(s, x, y, 1, 2, 3, 128);
      putpixelalpha(s, x, y, 1, 2, 3, 255);
    }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
      if (!inside) {
        EXPECT_EQ(buffer[y * 8 + x], 0xA5A5A5A5u) << x << "," << y;
      }
    }
  // SDL does not free pixels that were passed in, so the vector still owns the buffer.
  SDL_FreeSurface(s);
}

TEST(PixelAccess, TwentyFourBitPixelsAreStoredLowByteFirst) {
  LuSurfacePtr s(CreateSurface(2, 1, kSurfaceRGB24));
  ASSERT_EQ(s->format->BytesPerPixel, 3);
  putpixel(s, 1, 0, 0x123456u);
  // Three bytes in is the second pixel, the one just written.
  const unsigned char* p = static_cast<unsigned char*>(s->pixels) + 3;
  EXPECT_EQ(p[0], 0x56);
  EXPECT_EQ(p[1], 0x34);
  EXPECT_EQ(p[2], 0x12);
  EXPECT_EQ(getpixel(s, 1, 0), 0x123456u);
}

TEST(PixelAccess, ColourBlendIntoDefaultLayout) {
  Surface32 t(1, 1);
  struct Case {
    unsigned int dst;
    unsigned char a;
    unsigned int want;
  } cases[] = {
      {0xFFFFFFFFu, 128, 0x7F7F7FFFu},  // blended, alpha stays 255
      {0xFFFFFF00u, 128, 0x00000080u},  // transparent pixel is replaced
      {0xFFFFFFFFu, 255, 0x000000FFu},  // exact colour at 255
      {0xFFFFFFFFu, 0, 0xFFFFFFFFu},    // nothing at 0
      {0x00000080u, 128, 0x000000BFu},  // over rule: (65280 - 127 * 127) >> 8
  };
  for (const Case& c : cases) {
    // Each case starts from its own stored pixel. For white under black at 128, a channel becomes
    // 255 + floor(-255 * 128 / 256) = 255 - 128 = 127, hence 0x7F.
    putpixel(t.s, 0, 0, c.dst);
    putpixelalpha(t.s, 0, 0, 0, 0, 0, c.a);
    EXPECT_EQ(getpixel(t.s, 0, 0), c.want) << std::hex << c.dst << " a " << int(c.a);
  }
}

TEST(PixelAccess, RawBlendByBytesPerPixel) {
  Surface32 t(1, 1);
  // The raw form treats all four bytes alike, alpha included: 255 * 128 / 256 gives 127 in each.
  putpixelalpha(t.s, 0, 0, 0xFFFFFFFFu, 128);
  EXPECT_EQ(getpixel(t.s, 0, 0), 0x7F7F7F7Fu);
  putpixelalpha(t.s, 0, 0, 0x01020304u, 255);
  EXPECT_EQ(getpixel(t.s, 0, 0), 0x01020304u);
  putpixelalpha(t.s, 0, 0, 0xFFFFFFFFu, 0);
  EXPECT_EQ(getpixel(t.s, 0, 0), 0x01020304u);

  LuSurfacePtr s24(CreateSurface(1, 1, kSurfaceRGB24));
  putpixel(s24, 0, 0, 0x000000u);
  putpixelalpha(s24, 0, 0, 0xFF80FFu, 128);
  EXPECT_EQ(getpixel(s24, 0, 0), 0x7F407Fu);

  // 16-bit 5-6-5: each channel in its own units.
  LuSurfacePtr s16(SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 16, 0xF800, 0x07E0, 0x001F, 0));
  putpixel(s16, 0, 0, 0);
  putpixelalpha(s16, 0, 0, 0xFFFFu, 128);
  // Half of 31 is 15 and half of the six-bit 63 is 31, both rounded down.
  EXPECT_EQ(getpixel(s16, 0, 0), (15u << 11) | (31u << 5) | 15u);
}

TEST(PixelAccess, ColourBlendIntoSixteenAndEightBitSurfaces) {
  LuSurfacePtr s16(SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 16, 0xF800, 0x07E0, 0x001F, 0));
  putpixel(s16, 0, 0, 0);
  putpixelalpha(s16, 0, 0, 255, 255, 255, 128);
  EXPECT_EQ(getpixel(s16, 0, 0), (15u << 11) | (31u << 5) | 15u);
  putpixelalpha(s16, 0, 0, 255, 0, 255, 255);
  EXPECT_EQ(getpixel(s16, 0, 0), 0xF81Fu);

  LuSurfacePtr s8(SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 8, 0, 0, 0, 0));
  // White at 128 over black mixes to 127 in each channel, which is exactly entry 2. The blend is
  // done on colours, and the result is then matched to the palette.
  SDL_Color colours[3] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {127, 127, 127, 0}};
  SDL_SetColors(s8, colours, 0, 3);
  putpixel(s8, 0, 0, 0);
  putpixelalpha(s8, 0, 0, 255, 255, 255, 128);
  EXPECT_EQ(getpixel(s8, 0, 0), 2u);  // grey 127 is the nearest entry
  putpixelalpha(s8, 0, 0, 255, 255, 255, 255);
  EXPECT_EQ(getpixel(s8, 0, 0), 1u);
  putpixel(s8, 0, 0, 0);
  // Here the raw value is a palette index: 1 means white, so the outcome equals that of the colour
  // form above.
  putpixelalpha(s8, 0, 0, 1u, 128);
  EXPECT_EQ(getpixel(s8, 0, 0), 2u);
}

TEST(PixelAccess, AddressFormsHaveNoShortCuts) {
  unsigned int p = 0x000000FFu;
  putpixelalpha(&p, 255, 255, 255, 255);
  EXPECT_EQ(p, 0xFEFEFEFFu);  // 0 + floor(255 * 255 / 256)
  p = 0x10203040u;
  putpixelalpha(&p, 0, 0, 0, 0);
  EXPECT_EQ(p, 0x10203040u);

  unsigned int q = 0x00000000u;
  putpixelalphafast(&q, 0x00FFFFFFu, 128);
  EXPECT_EQ(q, 0x807F7F7Fu);
  // At 255 the value is stored as given, top byte included, and at 0 the pixel is left alone.
  putpixelalphafast(&q, 0x12345678u, 255);
  EXPECT_EQ(q, 0x12345678u);
  putpixelalphafast(&q, 0xFFFFFFFFu, 0);
  EXPECT_EQ(q, 0x12345678u);
}

TEST(PixelAccess, LinearSample) {
  Surface32 t(4, 1);
  putpixel(t.s, 2, 0, 0x00000000u);
  // 0xFE is even, so halfway to 0 is exactly 0x7F in each byte.
  putpixel(t.s, 3, 0, 0xFEFEFEFEu);
  EXPECT_EQ(getpixel(t.s, Fx(2.5), 0), 0x7F7F7F7Fu);
  EXPECT_EQ(getpixel(t.s, Fx(2.0), 0), 0x00000000u);
  // The last column is not interpolated.
  EXPECT_EQ(getpixel(t.s, Fx(3.5), 0), 0xFEFEFEFEu);
  EXPECT_EQ(getpixel(t.s, Fx(4.5), 0), 0u);
  EXPECT_EQ(getpixel(t.s, Fx(-0.5), 0), 0u);
  EXPECT_EQ(getpixel(t.s, Fx(2.5), 1), 0u);
}

TEST(PixelAccess, BilinearSample) {
  Surface32 t(2, 2);
  putpixel(t.s, 0, 0, 0x000000FFu);
  putpixel(t.s, 1, 0, 0xFF0000FFu);
  putpixel(t.s, 0, 1, 0x00FF00FFu);
  putpixel(t.s, 1, 1, 0x0000FFFFu);
  EXPECT_EQ(getpixel(t.s, Fx(0), Fx(0)), 0x000000FFu);
  EXPECT_EQ(getpixel(t.s, Fx(1), Fx(1)), 0x0000FFFFu);
  EXPECT_EQ(getpixel(t.s, Fx(0.5), Fx(0)), 0x7F0000FFu);
  // Red, green and blue each come from one of the four pixels, so each gets a quarter of 255,
  // which is 63 or 0x3F. Alpha is 255 in all four and stays so.
  EXPECT_EQ(getpixel(t.s, Fx(0.5), Fx(0.5)), 0x3F3F3FFFu);
  // Last column: only the vertical weight counts.
  EXPECT_EQ(getpixel(t.s, Fx(1.5), Fx(0.5)), 0x7F007FFFu);
  // Last row: only the horizontal weight counts.
  EXPECT_EQ(getpixel(t.s, Fx(0.5), Fx(1.5)), 0x007F7FFFu);
  // Bottom-right corner fades toward transparent black: a quarter.
  EXPECT_EQ(getpixel(t.s, Fx(1.5), Fx(1.5)), 0x00003F3Fu);
  // Before the first pixel the same fade applies.
  EXPECT_EQ(getpixel(t.s, Fx(-0.5), Fx(0)), 0x0000007Fu);
  EXPECT_EQ(getpixel(t.s, Fx(5), Fx(5)), 0u);

  Surface32 u(3, 3, 0xC8C8C8C8u);
  // The corner again keeps a quarter: 200 / 4 = 50, or 0x32.
  EXPECT_EQ(getpixel(u.s, Fx(2.5), Fx(2.5)), 0x32323232u);
}

TEST(PixelAccess, BoxSample) {
  Surface32 t(4, 4, 0x204060FFu);
  // The arguments are the left and top edge, then width and height.
  EXPECT_EQ(getpixel(t.s, Fx(0), Fx(0), Fx(2), Fx(2)), 0x204060FFu);
  EXPECT_EQ(getpixel(t.s, Fx(1), Fx(1), Fx(2.5), Fx(2.5)), 0x204060FFu);
  // Half outside: the colour with about half alpha.
  unsigned int half = getpixel(t.s, Fx(-1), Fx(0), Fx(2), Fx(2));
  EXPECT_EQ(half & 0xFFFFFF00u, 0x20406000u);
  // Two of the four covered positions lie outside and count as alpha 0: 255 * 2 / 4 = 127.5, cut
  // to 127. The colour is not darkened by them.
  EXPECT_EQ(half & 0xFFu, 127u);
  // Fully transparent or outside: 0.
  EXPECT_EQ(getpixel(t.s, Fx(10), Fx(10), Fx(2), Fx(2)), 0u);
  // Alpha weighting: a transparent pixel adds no colour.
  Surface32 m(2, 1, 0xFF0000FFu);
  putpixel(m.s, 1, 0, 0x00FF0000u);
  // Green has alpha 0, so it has no weight in the colour, but its pixel still halves the alpha.
  EXPECT_EQ(getpixel(m.s, Fx(0), Fx(0), Fx(2), Fx(1)), 0xFF00007Fu);
  // A huge area does not overflow the sums.
  LuSurfacePtr big(CreateSurface(1024, 1024, kSurfaceRGBA));
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 1024; ++x) putpixel(big, x, y, 0xFFFFFFFFu);
  // 1024 * 1024 pixels times 255 * 255 is about 6.8 * 10^10, well beyond 32 bits.
  EXPECT_EQ(getpixel(big, Fx(0), Fx(0), Fx(1024), Fx(1024)), 0xFFFFFFFFu);
}

TEST(PixelAccess, FilteredReadsOfPalettedSurfacesGiveColourSamples) {
  LuSurfacePtr s8(SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 1, 8, 0, 0, 0, 0));
  SDL_Color colours[2] = {{10, 20, 30, 0}, {50, 60, 70, 0}};
  SDL_SetColors(s8, colours, 0, 2);
  putpixel(s8, 0, 0, 0);
  putpixel(s8, 1, 0, 1);
  // Index 0 is looked up in the palette and comes back as 10, 20, 30 with full alpha, not as the
  // stored index.
  EXPECT_EQ(getpixel(s8, Fx(0), 0), 0x0A141EFFu);
  EXPECT_EQ(getpixel(s8, Fx(1), Fx(0)), 0x323C46FFu);
  LuSurfacePtr s(CreateSurface(1, 1, kSurfaceARGB));
  putpixel(s, 0, 0, SDL_MapRGBA(s->format, 1, 2, 3, 4));
  // The plain read gives the value in the surface's own layout; ColorSample puts it into the
  // common order.
  EXPECT_EQ(ColorSample(s->format, getpixel(s, 0, 0)), 0x01020304u);
}

TEST(PixelAccess, GammaAndCopy) {
  // The four values checked agree with i * i / 256 rounded down: 255 gives 254, 16 gives 1, 15
  // gives 0 and 128 gives 64.
  EXPECT_EQ(sGamma[255], 254);
  EXPECT_EQ(sGamma[16], 1);
  EXPECT_EQ(sGamma[15], 0);
  EXPECT_EQ(sGamma[128], 64);
  char from[5] = "abcd", to[5] = {0};
  // The count of 5 includes the terminating zero, and the destination is returned.
  EXPECT_EQ(LuCopy(to, from, 5), to);
  EXPECT_STREQ(to, "abcd");
}

}  // namespace
