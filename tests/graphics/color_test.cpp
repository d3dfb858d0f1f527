/*
 * Pins down the colour type and the transformation that works on it. Colours are built from
 * channels or looked up by name in two parallel tables, then mixed, converted from hue or passed
 * through a transformation that multiplies and adds per channel. Results are compared exactly, so
 * truncation and clamping are part of what is fixed here. Transformations combine by
 * multiplication, with the right operand taking effect first.
 */
#include "graphics/color.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/lustring.h"

namespace {

TEST(LuColorTest, DefaultIsOpaqueBlackAndWordIsLittleEndian) {
  EXPECT_EQ(LuColor(), LuColor(0, 0, 0, 255));
  EXPECT_EQ(LuColor(1, 2, 3, 4).Word(), 0x04030201u);
  LuColor c(1, 2, 3, 4);
  unsigned char bytes[4];
  // Checks the layout in memory as well as the packed word: red is the first byte and alpha the
  // last.
  std::memcpy(bytes, &c, 4);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[3], 4);
}

TEST(LuColorTest, NamesAreExactAndCaseSensitive) {
  EXPECT_EQ(LuColor(Lustring("navy")), LuColor(0, 0, 128, 255));
  // An unknown name yields opaque black instead of an error, so the result alone does not tell it
  // from a real "black".
  EXPECT_EQ(LuColor(Lustring("Navy")), kColorBlack);
  EXPECT_EQ(LuColor(Lustring("")), kColorBlack);
  EXPECT_EQ(LuColor(Lustring("navyblue")), kColorBlack);
  EXPECT_EQ(LuColor(Lustring("steelblue")), LuColor(70, 130, 180));
  EXPECT_EQ(LuColor(Lustring("royalblue")), LuColor(65, 105, 225));
  EXPECT_EQ(LuColor(Lustring("lightgrey")), LuColor(211, 211, 211));
  EXPECT_EQ(LuColor(Lustring("lightgray")), kColorBlack);  // only the grey spelling
  EXPECT_EQ(LuColor(Lustring("aqua")), LuColor(0, 255, 255));
  EXPECT_EQ(LuColor(Lustring("cyan")), LuColor(0, 255, 255));
  EXPECT_EQ(LuColor(Lustring("gray")), LuColor(128, 128, 128));
  EXPECT_EQ(LuColor(Lustring("green")), LuColor(0, 128, 0));
  EXPECT_EQ(LuColor(Lustring("rebeccapurple")), kColorBlack);
}

TEST(LuColorTest, TableAndConstantsAgree) {
  // Pinning both ends of the table catches a count that no longer matches its contents.
  EXPECT_STREQ(LuColor::sColorNames[0], "steelblue");
  EXPECT_STREQ(LuColor::sColorNames[LuColor::kColorNameCount - 1], "black");
  for (int i = 0; i < LuColor::kColorNameCount; ++i) {
    LuColor c{Lustring(LuColor::sColorNames[i])};
    EXPECT_EQ(c, LuColor(LuColor::sColorValue[i][0], LuColor::sColorValue[i][1], LuColor::sColorValue[i][2]))
        << LuColor::sColorNames[i];
    // Names have to be unique, since a lookup by name can return just one of two equal entries.
    for (int j = 0; j < i; ++j) EXPECT_STRNE(LuColor::sColorNames[i], LuColor::sColorNames[j]);
  }
  EXPECT_EQ(kColorLightGray, kColorLightGrey);
  EXPECT_EQ(kColorLightGrey, LuColor(211, 211, 211));
  EXPECT_EQ(kColorDefault, LuColor(0, 0, 0, 255));
  EXPECT_EQ(kColorNavy, LuColor(Lustring("navy")));
  EXPECT_EQ(kColorMediumspringGreen, LuColor(0, 250, 154));
  EXPECT_EQ(kColorPapayawhip, LuColor(255, 239, 213));
  EXPECT_EQ(kColorWhite.a, 255);
}

TEST(LuColorTest, Mix) {
  LuColor transparent(10, 20, 30, 0);
  // The result is opaque even at weight 0, where the other channels are those of the transparent
  // first colour.
  EXPECT_EQ(LuColor::Mix(transparent, kColorWhite, 0), LuColor(10, 20, 30, 255));
  // 127.5 is truncated, so both directions give 127.
  EXPECT_EQ(LuColor::Mix(kColorBlack, kColorWhite, 0.5f), LuColor(127, 127, 127, 255));
  EXPECT_EQ(LuColor::Mix(kColorWhite, kColorBlack, 0.5f), LuColor(127, 127, 127, 255));
  // Past the end only the low 8 bits are kept: 0 + 255 * 2 = 510 -> 254.
  EXPECT_EQ(LuColor::Mix(kColorBlack, kColorWhite, 2.0f).r, 254);
}

TEST(LuColorTest, HSB2RGB) {
  // Before conversion r holds the hue, g the saturation and b the brightness. The hue is scaled to
  // six sectors: 85 * 6 / 255 = 2.0, pure green.
  struct Case {
    LuColor hsb, rgb;
  } cases[] = {
      {{0, 0, 200, 7}, {200, 200, 200, 7}},                                  // no saturation; alpha untouched
      {{85, 255, 255}, {0, 255, 0}},                                         // hue 2.0
      {{0, 255, 255}, {255, 0, 0}},         {{255, 255, 255}, {255, 0, 0}},  // hue 6.0 wraps to red
      {{170, 255, 255}, {0, 0, 255}},                                        // hue 4.0
      {{0, 128, 200}, {200, 99, 99}},                                        // p = trunc((1 - 128/255) * 200)
  };
  for (const Case& c : cases) {
    LuColor x = c.hsb;
    x.HSB2RGB();
    EXPECT_EQ(x, c.rgb) << int(c.hsb.r) << "," << int(c.hsb.g) << "," << int(c.hsb.b);
  }
}

TEST(LuColorTransformationTest, AppliesPerChannel) {
  LuColor c(10, 100, 200, 128);
  EXPECT_EQ(LuColorTransformation() * c, c);
  // Four addends come first, then four factors in 256ths, so 256 leaves a channel unscaled. Alpha
  // 128 - 255 is negative and clamps to 0.
  LuColorTransformation clear(0, 0, 0, -255, 256, 256, 256, 256);
  EXPECT_EQ((clear * c).a, 0);
  EXPECT_EQ((clear * kColorWhite).a, 0);
  LuColorTransformation half(5, -20, 100, 0, 128, 128, 128, 512);
  EXPECT_EQ(half * c, LuColor(10, 30, 200, 255));  // 5+5, 50-20, 100+100 clamped, 256 clamped
  LuColorTransformation negative(0, 0, 0, 0, -256, 256, 256, 256);
  EXPECT_EQ((negative * c).r, 0);
}

TEST(LuColorTransformationTest, CompositionAppliesRightOperandFirst) {
  LuColorTransformation first(10, 0, 0, -300, 512, 256, 128, 256);
  LuColorTransformation second(20, 300, 0, 0, 128, 256, 256, 256);
  LuColorTransformation both = second * first;
  EXPECT_EQ(both.add[0], 25);    // (10 * 128 >> 8) + 20
  EXPECT_EQ(both.add[1], 255);   // capped
  EXPECT_EQ(both.add[3], -300);  // no lower bound
  EXPECT_EQ(both.mul[0], 256);
  EXPECT_EQ(both.mul[2], 128);
  LuColor c(40, 60, 80, 255);
  // Holds for this colour because clamping halfway does not alter its result: red is 40 * 2 + 10 =
  // 90, then 45 + 20 = 65, and combined 40 + 25 = 65. Red 200 would be cut to 255 after the first
  // step and end at 147 instead of 225.
  EXPECT_EQ(both * c, second * (first * c));
}

}  // namespace
