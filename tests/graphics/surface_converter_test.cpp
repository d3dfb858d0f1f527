/*
 * Checks ColorToKeyConverter, which rewrites a 32-bit surface in place: pixels take the key
 * colour, and their alpha tells how far the old colour lay from white towards the key. Picture
 * builds one-row surfaces and At reads them back in the same byte order. The second test covers
 * ownership and the calls that must leave the pixels alone.
 */
#include "graphics/surface_converter.h"

#include <gtest/gtest.h>

namespace {

// A 32-bit surface whose bytes in memory are blue, green, red, alpha.
LuSurfacePtr Picture(std::initializer_list<LuColor> pixels) {
  LuSurfacePtr s(CreateSurface(static_cast<int>(pixels.size()), 1, kSurfaceARGB));
  int x = 0;
  for (const LuColor& c : pixels) {
    Uint8* p = static_cast<Uint8*>(s->pixels) + 4 * x++;
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
    p[3] = 255;
  }
  return s;
}

LuColor At(SDL_Surface* s, int x) {
  const Uint8* p = static_cast<const Uint8*>(s->pixels) + 4 * x;
  return LuColor(p[2], p[1], p[0], p[3]);
}

}  // namespace

TEST(ColorToKeyConverter, AlphaMeasuresTheWayFromWhiteToTheKey) {
  struct Case {
    LuColor key, before;
    int alpha;
  };
  // With a black key, 128 lies 255 - 128 = 127 steps from white out of 255, hence alpha 127. A red
  // key equals white in the red channel, so only green and blue can measure distance.
  const Case cases[] = {
      {LuColor(0, 0, 0), LuColor(255, 255, 255), 0},   {LuColor(0, 0, 0), LuColor(0, 0, 0), 255},
      {LuColor(0, 0, 0), LuColor(128, 128, 128), 127}, {LuColor(255, 0, 0), LuColor(0, 255, 255), 0},
      {LuColor(255, 0, 0), LuColor(0, 0, 0), 255},      // red does not count
      {LuColor(128, 128, 128), LuColor(0, 0, 0), 255},  // beyond the key: clamped
  };
  for (const Case& c : cases) {
    LuSurfacePtr s = Picture({c.before});
    ColorToKeyConverter converter(c.key, s);
    converter.Convert();
    LuColor after = At(s, 0);
    EXPECT_EQ(after.a, c.alpha) << int(c.before.r) << "," << int(c.before.g) << "," << int(c.before.b);
    EXPECT_EQ(after.r, c.key.r);
    EXPECT_EQ(after.g, c.key.g);
    EXPECT_EQ(after.b, c.key.b);
  }
}

TEST(ColorToKeyConverter, ConvertsOnceHoldsTheSurfaceAndSparesOtherDepths) {
  LuSurfacePtr s = Picture({LuColor(128, 128, 128)});
  {
    ColorToKeyConverter converter(LuColor(0, 0, 0), s);
    // The converter holds a reference of its own until it goes out of scope, where the count
    // returns to 1.
    EXPECT_EQ(s->refcount, 2);
    EXPECT_EQ(converter.Convert(), s.Get());
    At(s, 0);
    // The pixel is now the key colour, so a second conversion would set its alpha to 255; the
    // hand-written 9 would not survive it.
    static_cast<Uint8*>(s->pixels)[3] = 9;
    converter.Convert();
    EXPECT_EQ(At(s, 0).a, 9) << "the second call changes nothing";
  }
  EXPECT_EQ(s->refcount, 1);

  LuSurfacePtr white = Picture({LuColor(10, 20, 30)});
  // White differs from a white key in no channel, which leaves no distance to divide by.
  ColorToKeyConverter whiteKey(LuColor(255, 255, 255), white);
  whiteKey.Convert();
  EXPECT_EQ(At(white, 0).r, 10) << "a white key leaves the picture alone";

  LuSurfacePtr rgb(CreateSurface(2, 2, kSurfaceRGB24));
  ColorToKeyConverter(LuColor(0, 0, 0), rgb).Convert();
  ColorToKeyConverter(LuColor(0, 0, 0), nullptr).Convert();
}
