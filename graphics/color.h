// RGBA byte colour with the table of 140 colour names, the named colour
// constants, and the colour transformation (add and multiply per channel).
#ifndef LUMORA_GRAPHICS_COLOR_H
#define LUMORA_GRAPHICS_COLOR_H

#include <cstdint>

// Only a reference to it appears below, so this declaration is enough and users of a colour need
// not include the string header.
class Lustring;

// Channels in memory order r, g, b, a (alpha 255 = opaque). Read as a
// little-endian 32-bit word: r | g << 8 | b << 16 | a << 24.
struct LuColor {
  unsigned char r, g, b, a;

  // Sets the size of both tables and the limit of the name search, so it changes together with
  // them. Too many initialisers fail to compile, but too few leave null name pointers, which the
  // search would hand to strcmp.
  static const int kColorNameCount = 140;
  // The names are lower case without spaces, and the spelling counts: lightgrey is listed with an
  // e, while gray, darkgray and dimgray have an a. Two names can share a value, as aqua and cyan
  // do.
  static const char* const sColorNames[kColorNameCount];
  static const unsigned char sColorValue[kColorNameCount][3];

  constexpr LuColor() : r(0), g(0), b(0), a(255) {}
  // With three arguments the colour is opaque; transparency has to be asked for. Being constexpr,
  // it lets the named constants below be built at compile time, with no start-up order to mind.
  constexpr LuColor(unsigned char cr, unsigned char cg, unsigned char cb, unsigned char ca = 255)
      : r(cr), g(cg), b(cb), a(ca) {}
  // Opaque colour of a table name (exact, case-sensitive); opaque black
  // for any other name.
  LuColor(const Lustring& name);

  // Built with shifts, so the value is the same on any byte order. Each channel is widened to
  // uint32_t first: as a plain int, an alpha of 128 or more shifted by 24 would run into the sign
  // bit. Steel blue, 70, 130, 180, 255, gives 0xFFB48246.
  uint32_t Word() const {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
           static_cast<uint32_t>(a) << 24;
  }

  // Per channel trunc(c1 + (c2 - c1) * t) in single precision, low 8 bits
  // kept; alpha 255.
  static LuColor Mix(const LuColor& c1, const LuColor& c2, float t);
  // Reads r, g, b as hue, saturation, brightness (0..255 each) and turns
  // them into RGB in place; alpha untouched. Hue 255 is red again.
  void HSB2RGB();

  // Alpha counts too, so black at alpha 0 differs from opaque black, and two colours of alpha 0
  // differ when their r, g or b do.
  bool operator==(const LuColor& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
  bool operator!=(const LuColor& c) const { return !(*this == c); }
};

// Per channel (r, g, b, a): clamp(((mul * c) >> 8) + add, 0, 255); a
// multiplier of 256 stands for 1.0. The default is the identity.
struct LuColorTransformation {
  // Offsets in channel steps, signed so that a transformation can darken as well as brighten: -50
  // with a multiplier of 256 turns 200 into 150.
  int16_t add[4];  // red, green, blue, alpha
  // Sixteen bits wide because 256, the neutral factor, does not fit in a byte; 128 halves a
  // channel, and 512 doubles it up to the clamp.
  int16_t mul[4];  // red, green, blue, alpha

  // The neutral factor is 256 rather than 255 because the shift by 8 divides by 256: 200 * 256 >>
  // 8 is 200 again, with no loss.
  LuColorTransformation() : add{0, 0, 0, 0}, mul{256, 256, 256, 256} {}
  // The four offsets come first, then the four multipliers, each group in the order red, green,
  // blue, alpha. They share one type, so the compiler does not notice when two are swapped.
  LuColorTransformation(int16_t ar, int16_t ag, int16_t ab, int16_t aa, int16_t mr, int16_t mg, int16_t mb, int16_t ma)
      : add{ar, ag, ab, aa}, mul{mr, mg, mb, ma} {}

  // Alpha is transformed like the other channels: a multiplier of 128 for it takes an opaque
  // colour to 255 * 128 >> 8 = 127.
  LuColor operator*(const LuColor& c) const;
  // Applies t first, then this one. The additive terms are capped at 255
  // but not bounded below.
  LuColorTransformation operator*(const LuColorTransformation& t) const;
};

// Named colours, all opaque.
inline constexpr LuColor kColorSteelBlue(70, 130, 180);
// These constants repeat the values of LuColor::sColorValue by hand; nothing links the two, so a
// changed value has to be changed in both places. Being inline, each is one object in the whole
// program, however many sources include this header.
inline constexpr LuColor kColorRoyalBlue(65, 105, 225);
inline constexpr LuColor kColorCornflowerBlue(100, 149, 237);
inline constexpr LuColor kColorLightsteelBlue(176, 196, 222);
inline constexpr LuColor kColorMediumSlateBlue(123, 104, 238);
inline constexpr LuColor kColorSlateBlue(106, 90, 205);
inline constexpr LuColor kColorDarkSlateBlue(72, 61, 139);
inline constexpr LuColor kColorMidnightBlue(25, 25, 112);
inline constexpr LuColor kColorNavy(0, 0, 128);
inline constexpr LuColor kColorDarkBlue(0, 0, 139);
inline constexpr LuColor kColorMediumBlue(0, 0, 205);
inline constexpr LuColor kColorBlue(0, 0, 255);
inline constexpr LuColor kColorDodgerBlue(30, 144, 255);
inline constexpr LuColor kColorDeepSkyBlue(0, 191, 255);
inline constexpr LuColor kColorLightSkyBlue(135, 206, 250);
inline constexpr LuColor kColorSkyBlue(135, 206, 235);
inline constexpr LuColor kColorLightBlue(173, 216, 230);
inline constexpr LuColor kColorPowderBlue(176, 224, 230);
inline constexpr LuColor kColorAzure(240, 255, 255);
inline constexpr LuColor kColorLightCyan(224, 255, 255);
inline constexpr LuColor kColorPaleTurquoise(175, 238, 238);
inline constexpr LuColor kColorMediumTurquoise(72, 209, 204);
inline constexpr LuColor kColorLightSeaGreen(32, 178, 170);
inline constexpr LuColor kColorDarkCyan(0, 139, 139);
inline constexpr LuColor kColorTeal(0, 128, 128);
inline constexpr LuColor kColorCadetBlue(95, 158, 160);
inline constexpr LuColor kColorDarkTurquoise(0, 206, 209);
inline constexpr LuColor kColorAqua(0, 255, 255);
// Same value as kColorAqua, so a comparison cannot tell them apart; kColorFuchsia and
// kColorMagenta are another such pair.
inline constexpr LuColor kColorCyan(0, 255, 255);
inline constexpr LuColor kColorTurquoise(64, 224, 208);
inline constexpr LuColor kColorAquamarine(127, 255, 212);
inline constexpr LuColor kColorMediumAquamarine(102, 205, 170);
inline constexpr LuColor kColorDarkSeaGreen(143, 188, 143);
inline constexpr LuColor kColorMediumSeaGreen(60, 179, 113);
inline constexpr LuColor kColorSeaGreen(46, 139, 87);
inline constexpr LuColor kColorDarkGreen(0, 100, 0);
// Half-strength green, as in CSS; the full 0, 255, 0 is kColorLime.
inline constexpr LuColor kColorGreen(0, 128, 0);
inline constexpr LuColor kColorForestGreen(34, 139, 34);
inline constexpr LuColor kColorLimeGreen(50, 205, 50);
inline constexpr LuColor kColorLime(0, 255, 0);
inline constexpr LuColor kColorChartreuse(127, 255, 0);
inline constexpr LuColor kColorLawnGreen(124, 252, 0);
inline constexpr LuColor kColorGreenYellow(173, 255, 47);
inline constexpr LuColor kColorYellowGreen(154, 205, 50);
inline constexpr LuColor kColorPaleGreen(152, 251, 152);
inline constexpr LuColor kColorLightGreen(144, 238, 144);
inline constexpr LuColor kColorSpringGreen(0, 255, 127);
inline constexpr LuColor kColorMediumspringGreen(0, 250, 154);
inline constexpr LuColor kColorDarkOliveGreen(85, 107, 47);
// The capitals are uneven, as in kColorOlivedrab beside kColorDarkOliveGreen, so look a constant
// up rather than deriving it from its table name.
inline constexpr LuColor kColorOlivedrab(107, 142, 35);
inline constexpr LuColor kColorOlive(128, 128, 0);
inline constexpr LuColor kColorDarkKhaki(189, 183, 107);
inline constexpr LuColor kColorDarkGoldenRod(184, 134, 11);
inline constexpr LuColor kColorGoldenRod(218, 165, 32);
inline constexpr LuColor kColorGold(255, 215, 0);
inline constexpr LuColor kColorYellow(255, 255, 0);
inline constexpr LuColor kColorKhaki(240, 230, 140);
inline constexpr LuColor kColorPaleGoldenRod(238, 232, 170);
inline constexpr LuColor kColorBlanchedalmond(255, 235, 205);
inline constexpr LuColor kColorMoccasin(255, 228, 181);
inline constexpr LuColor kColorWheat(245, 222, 179);
inline constexpr LuColor kColorNavajoWhite(255, 222, 173);
inline constexpr LuColor kColorBurlywood(222, 184, 135);
inline constexpr LuColor kColorTan(210, 180, 140);
inline constexpr LuColor kColorRosyBrown(188, 143, 143);
inline constexpr LuColor kColorSienna(160, 82, 45);
inline constexpr LuColor kColorSaddleBrown(139, 69, 19);
inline constexpr LuColor kColorChocolate(210, 105, 30);
inline constexpr LuColor kColorPeru(205, 133, 63);
inline constexpr LuColor kColorSandyBrown(244, 164, 96);
inline constexpr LuColor kColorDarkRed(139, 0, 0);
inline constexpr LuColor kColorMaroon(128, 0, 0);
inline constexpr LuColor kColorBrown(165, 42, 42);
inline constexpr LuColor kColorFirebrick(178, 34, 34);
inline constexpr LuColor kColorIndianRed(205, 92, 92);
inline constexpr LuColor kColorLightcoral(240, 128, 128);
inline constexpr LuColor kColorSalmon(250, 128, 114);
inline constexpr LuColor kColorDarkSalmon(233, 150, 122);
inline constexpr LuColor kColorLightSalmon(255, 160, 122);
inline constexpr LuColor kColorCoral(255, 127, 80);
inline constexpr LuColor kColorTomato(255, 99, 71);
inline constexpr LuColor kColorDarkorange(255, 140, 0);
inline constexpr LuColor kColorOrange(255, 165, 0);
inline constexpr LuColor kColorOrangeRed(255, 69, 0);
inline constexpr LuColor kColorCrimson(220, 20, 60);
inline constexpr LuColor kColorRed(255, 0, 0);
inline constexpr LuColor kColorDeepPink(255, 20, 147);
inline constexpr LuColor kColorFuchsia(255, 0, 255);
inline constexpr LuColor kColorMagenta(255, 0, 255);
inline constexpr LuColor kColorHotPink(255, 105, 180);
inline constexpr LuColor kColorLightPink(255, 182, 193);
inline constexpr LuColor kColorPink(255, 192, 203);
inline constexpr LuColor kColorPaleVioletRed(219, 112, 147);
inline constexpr LuColor kColorMediumVioletRed(199, 21, 133);
inline constexpr LuColor kColorPurple(128, 0, 128);
inline constexpr LuColor kColorDarkMagenta(139, 0, 139);
inline constexpr LuColor kColorMediumpurple(147, 112, 219);
inline constexpr LuColor kColorBlueViolet(138, 43, 226);
inline constexpr LuColor kColorIndigo(75, 0, 130);
inline constexpr LuColor kColorDarkViolet(148, 0, 211);
inline constexpr LuColor kColorDarkOrchid(153, 50, 204);
inline constexpr LuColor kColorMediumOrchid(186, 85, 211);
inline constexpr LuColor kColorOrchid(218, 112, 214);
inline constexpr LuColor kColorViolet(238, 130, 238);
inline constexpr LuColor kColorPlum(221, 160, 221);
inline constexpr LuColor kColorThistle(216, 191, 216);
inline constexpr LuColor kColorLavender(230, 230, 250);
inline constexpr LuColor kColorGhostWhite(248, 248, 255);
inline constexpr LuColor kColorAliceBlue(240, 248, 255);
inline constexpr LuColor kColorMintCream(245, 255, 250);
inline constexpr LuColor kColorHoneyDew(240, 255, 240);
inline constexpr LuColor kColorLightGoldenRodYellow(250, 250, 210);
inline constexpr LuColor kColorLemonChiffon(255, 250, 205);
inline constexpr LuColor kColorCornSilk(255, 248, 220);
inline constexpr LuColor kColorLightYellow(255, 255, 224);
inline constexpr LuColor kColorIvory(255, 255, 240);
inline constexpr LuColor kColorFloralWhite(255, 250, 240);
inline constexpr LuColor kColorLinen(250, 240, 230);
inline constexpr LuColor kColorOldlace(253, 245, 230);
inline constexpr LuColor kColorAntiqueWhite(250, 235, 215);
inline constexpr LuColor kColorBisque(255, 228, 196);
inline constexpr LuColor kColorPeachpuff(255, 218, 185);
inline constexpr LuColor kColorPapayawhip(255, 239, 213);
inline constexpr LuColor kColorBeige(245, 245, 220);
inline constexpr LuColor kColorSeaShell(255, 245, 238);
inline constexpr LuColor kColorLavenderBlush(255, 240, 245);
inline constexpr LuColor kColorMistyRose(255, 228, 225);
inline constexpr LuColor kColorSnow(255, 250, 250);
inline constexpr LuColor kColorWhite(255, 255, 255);
inline constexpr LuColor kColorWhiteSmoke(245, 245, 245);
inline constexpr LuColor kColorGainsboro(220, 220, 220);
inline constexpr LuColor kColorLightGrey(211, 211, 211);
// Second spelling of the constant above. The name table has only lightgrey, so looking up the text
// lightgray gives opaque black.
inline constexpr LuColor kColorLightGray(211, 211, 211);
inline constexpr LuColor kColorSilver(192, 192, 192);
// Lighter than kColorGray, 169 against 128, in spite of the names; CSS has the same order.
inline constexpr LuColor kColorDarkGray(169, 169, 169);
inline constexpr LuColor kColorGray(128, 128, 128);
inline constexpr LuColor kColorLightSlateGray(119, 136, 153);
inline constexpr LuColor kColorSlateGray(112, 128, 144);
inline constexpr LuColor kColorDimGray(105, 105, 105);
inline constexpr LuColor kColorDarkSlateGray(47, 79, 79);
inline constexpr LuColor kColorBlack(0, 0, 0);
// Equals kColorBlack and a default-constructed LuColor, so a comparison cannot tell this default
// from a black chosen on purpose.
inline constexpr LuColor kColorDefault(0, 0, 0);

#endif
