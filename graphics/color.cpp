/*
 * Turns names, blends, hue values and channel transformations into RGBA bytes. Two parallel tables
 * feed the name constructor, which walks them by index. Mix and HSB2RGB work in floating point and
 * truncate instead of rounding, while LuColorTransformation works in integers with multipliers
 * scaled by 256. Results outside the byte range are treated in two ways: Mix keeps the low byte
 * and so wraps, and a transformation clamps. The constant tables are the only shared data.
 */
#include "graphics/color.h"

#include <cmath>
#include <cstring>

#include "foundation/lustring.h"

// Values of the extended colour keywords of CSS 3 (the SVG 1.1 colours).
const char* const LuColor::sColorNames[kColorNameCount] = {"steelblue",
                                                           "royalblue",
                                                           "cornflowerblue",
                                                           "lightsteelblue",
                                                           "mediumslateblue",
                                                           "slateblue",
                                                           "darkslateblue",
                                                           "midnightblue",
                                                           "navy",
                                                           "darkblue",
                                                           "mediumblue",
                                                           "blue",
                                                           "dodgerblue",
                                                           "deepskyblue",
                                                           "lightskyblue",
                                                           "skyblue",
                                                           "lightblue",
                                                           "powderblue",
                                                           "azure",
                                                           "lightcyan",
                                                           "paleturquoise",
                                                           "mediumturquoise",
                                                           "lightseagreen",
                                                           "darkcyan",
                                                           "teal",
                                                           "cadetblue",
                                                           "darkturquoise",
                                                           "aqua",
                                                           "cyan",
                                                           "turquoise",
                                                           "aquamarine",
                                                           "mediumaquamarine",
                                                           "darkseagreen",
                                                           "mediumseagreen",
                                                           "seagreen",
                                                           "darkgreen",
                                                           "green",
                                                           "forestgreen",
                                                           "limegreen",
                                                           "lime",
                                                           "chartreuse",
                                                           "lawngreen",
                                                           "greenyellow",
                                                           "yellowgreen",
                                                           "palegreen",
                                                           "lightgreen",
                                                           "springgreen",
                                                           "mediumspringgreen",
                                                           "darkolivegreen",
                                                           "olivedrab",
                                                           "olive",
                                                           "darkkhaki",
                                                           "darkgoldenrod",
                                                           "goldenrod",
                                                           "gold",
                                                           "yellow",
                                                           "khaki",
                                                           "palegoldenrod",
                                                           "blanchedalmond",
                                                           "moccasin",
                                                           "wheat",
                                                           "navajowhite",
                                                           "burlywood",
                                                           "tan",
                                                           "rosybrown",
                                                           "sienna",
                                                           "saddlebrown",
                                                           "chocolate",
                                                           "peru",
                                                           "sandybrown",
                                                           "darkred",
                                                           "maroon",
                                                           "brown",
                                                           "firebrick",
                                                           "indianred",
                                                           "lightcoral",
                                                           "salmon",
                                                           "darksalmon",
                                                           "lightsalmon",
                                                           "coral",
                                                           "tomato",
                                                           "darkorange",
                                                           "orange",
                                                           "orangered",
                                                           "crimson",
                                                           "red",
                                                           "deeppink",
                                                           "fuchsia",
                                                           "magenta",
                                                           "hotpink",
                                                           "lightpink",
                                                           "pink",
                                                           "palevioletred",
                                                           "mediumvioletred",
                                                           "purple",
                                                           "darkmagenta",
                                                           "mediumpurple",
                                                           "blueviolet",
                                                           "indigo",
                                                           "darkviolet",
                                                           "darkorchid",
                                                           "mediumorchid",
                                                           "orchid",
                                                           "violet",
                                                           "plum",
                                                           "thistle",
                                                           "lavender",
                                                           "ghostwhite",
                                                           "aliceblue",
                                                           "mintcream",
                                                           "honeydew",
                                                           "lightgoldenrodyellow",
                                                           "lemonchiffon",
                                                           "cornsilk",
                                                           "lightyellow",
                                                           "ivory",
                                                           "floralwhite",
                                                           "linen",
                                                           "oldlace",
                                                           "antiquewhite",
                                                           "bisque",
                                                           "peachpuff",
                                                           "papayawhip",
                                                           "beige",
                                                           "seashell",
                                                           "lavenderblush",
                                                           "mistyrose",
                                                           "snow",
                                                           "white",
                                                           "whitesmoke",
                                                           "gainsboro",
                                                           "lightgrey",
                                                           "silver",
                                                           "darkgray",
                                                           "gray",
                                                           "lightslategray",
                                                           "slategray",
                                                           "dimgray",
                                                           "darkslategray",
                                                           "black"};

// Row i belongs to sColorNames[i]; position alone ties the two tables. Inserting, removing or
// sorting entries in one needs the same change in the other, or names get a neighbour's colour.
// Row 8, {0, 0, 128}, is navy, the name at index 8.
const unsigned char LuColor::sColorValue[kColorNameCount][3] = {
    {70, 130, 180},  {65, 105, 225},  {100, 149, 237}, {176, 196, 222}, {123, 104, 238}, {106, 90, 205},
    {72, 61, 139},   {25, 25, 112},   {0, 0, 128},     {0, 0, 139},     {0, 0, 205},     {0, 0, 255},
    {30, 144, 255},  {0, 191, 255},   {135, 206, 250}, {135, 206, 235}, {173, 216, 230}, {176, 224, 230},
    {240, 255, 255}, {224, 255, 255}, {175, 238, 238}, {72, 209, 204},  {32, 178, 170},  {0, 139, 139},
    {0, 128, 128},   {95, 158, 160},  {0, 206, 209},   {0, 255, 255},   {0, 255, 255},   {64, 224, 208},
    {127, 255, 212}, {102, 205, 170}, {143, 188, 143}, {60, 179, 113},  {46, 139, 87},   {0, 100, 0},
    {0, 128, 0},     {34, 139, 34},   {50, 205, 50},   {0, 255, 0},     {127, 255, 0},   {124, 252, 0},
    {173, 255, 47},  {154, 205, 50},  {152, 251, 152}, {144, 238, 144}, {0, 255, 127},   {0, 250, 154},
    {85, 107, 47},   {107, 142, 35},  {128, 128, 0},   {189, 183, 107}, {184, 134, 11},  {218, 165, 32},
    {255, 215, 0},   {255, 255, 0},   {240, 230, 140}, {238, 232, 170}, {255, 235, 205}, {255, 228, 181},
    {245, 222, 179}, {255, 222, 173}, {222, 184, 135}, {210, 180, 140}, {188, 143, 143}, {160, 82, 45},
    {139, 69, 19},   {210, 105, 30},  {205, 133, 63},  {244, 164, 96},  {139, 0, 0},     {128, 0, 0},
    {165, 42, 42},   {178, 34, 34},   {205, 92, 92},   {240, 128, 128}, {250, 128, 114}, {233, 150, 122},
    {255, 160, 122}, {255, 127, 80},  {255, 99, 71},   {255, 140, 0},   {255, 165, 0},   {255, 69, 0},
    {220, 20, 60},   {255, 0, 0},     {255, 20, 147},  {255, 0, 255},   {255, 0, 255},   {255, 105, 180},
    {255, 182, 193}, {255, 192, 203}, {219, 112, 147}, {199, 21, 133},  {128, 0, 128},   {139, 0, 139},
    {147, 112, 219}, {138, 43, 226},  {75, 0, 130},    {148, 0, 211},   {153, 50, 204},  {186, 85, 211},
    {218, 112, 214}, {238, 130, 238}, {221, 160, 221}, {216, 191, 216}, {230, 230, 250}, {248, 248, 255},
    {240, 248, 255}, {245, 255, 250}, {240, 255, 240}, {250, 250, 210}, {255, 250, 205}, {255, 248, 220},
    {255, 255, 224}, {255, 255, 240}, {255, 250, 240}, {250, 240, 230}, {253, 245, 230}, {250, 235, 215},
    {255, 228, 196}, {255, 218, 185}, {255, 239, 213}, {245, 245, 220}, {255, 245, 238}, {255, 240, 245},
    {255, 228, 225}, {255, 250, 250}, {255, 255, 255}, {245, 245, 245}, {220, 220, 220}, {211, 211, 211},
    {192, 192, 192}, {169, 169, 169}, {128, 128, 128}, {119, 136, 153}, {112, 128, 144}, {105, 105, 105},
    {47, 79, 79},    {0, 0, 0}};

// Costs up to 140 string comparisons a call. The initialisers put opaque black in place first, so
// running off the end of the loop needs no further step. Callers cannot tell a failed lookup from
// the name black.
LuColor::LuColor(const Lustring& name) : r(0), g(0), b(0), a(255) {
  const char* s = name.c_str();
  for (int i = 0; i < kColorNameCount; ++i) {
    // strcmp stops at the first zero byte, so on its own it would accept a name with more bytes
    // behind an embedded zero: red, zero, x compares equal to red. Comparing the lengths, 5
    // against 3, turns it away.
    if (std::strcmp(s, sColorNames[i]) == 0 && std::strlen(sColorNames[i]) == name.length()) {
      r = sColorValue[i][0];
      g = sColorValue[i][1];
      b = sColorValue[i][2];
      return;
    }
  }
}

namespace {

// Low 8 bits of trunc(v); values too large for an integer keep 0.
unsigned char LowByteOfTrunc(float v) {
  // The negated test also catches NaN, for which the comparison is false. The limit lies just
  // under 2 to the power 63, about 9.22e18, from where converting to int64_t is undefined
  // behaviour.
  if (!(std::fabs(v) < 9.0e18f)) return 0;
  // The signed cast drops the fraction towards zero, and the unsigned one makes negative values
  // wrap before the mask. So 300.7 gives 300 - 256 = 44, -1.5 gives 255 and -0.5 gives 0.
  return static_cast<unsigned char>(static_cast<uint64_t>(static_cast<int64_t>(v)) & 0xFF);
}

unsigned char ClampByte(int v) { return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

}  // namespace

// Moves each colour channel from c1 at t = 0 to c2 at t = 1; the source alphas are ignored.
// Channels 10 and 20 with t = 0.25 give 12.5, stored as 12. Nothing limits t: going from 0 to 200
// with t = 2 reaches 400, which wraps to 144 rather than stopping at 255, so a plain blend needs t
// between 0 and 1.
LuColor LuColor::Mix(const LuColor& c1, const LuColor& c2, float t) {
  auto mix = [t](unsigned char x, unsigned char y) {
    float fx = x;
    return LowByteOfTrunc(fx + (static_cast<float>(y) - fx) * t);
  };
  return LuColor(mix(c1.r, c2.r), mix(c1.g, c2.g), mix(c1.b, c2.b), 255);
}

// Splits the hue circle into six sectors. In each, one channel gets the full brightness, one the
// lowest value p, and one a value that climbs (t) or falls (q) across the sector. With r = 30, g =
// 128, b = 200 the hue lies in sector 0 at f = 0.706; p is 99 and t is 170, so the result is 200,
// 170, 99. A saturation of 0 makes p, q and t equal to the brightness, which gives grey whatever
// the hue.
void LuColor::HSB2RGB() {
  // The inputs are read into locals before the switch, because r, g and b are also the output and
  // get overwritten there.
  double v = b;
  float s = g / 255.0f;
  // The product is an int of at most 1530, so h6 runs from 0 to 6. Hue 42 gives 252 / 255 and
  // stays in sector 0; hue 85 gives exactly 2 and opens sector 2.
  float h6 = r * 6 / 255.0f;
  float fl = std::floor(h6);
  // Hue 255 gives h6 = 6, one past the last sector; the remainder brings it back to sector 0 with
  // f = 0, the same as hue 0.
  int i = static_cast<int>(fl) % 6;
  float f = h6 - fl;
  // Since s and f stay within 0 to 1, p, q and t stay between 0 and the brightness, so the casts
  // to a byte cannot overflow.
  unsigned char p = static_cast<unsigned char>(std::trunc((1 - static_cast<double>(s)) * v));
  unsigned char q = static_cast<unsigned char>(std::trunc((1 - static_cast<double>(s) * f) * v));
  unsigned char t =
      static_cast<unsigned char>(std::trunc((1 - static_cast<double>(s) * (1 - static_cast<double>(f))) * v));
  unsigned char vb = b;
  switch (i) {
    // Hues 0 to 42, red towards yellow: green climbs.
    case 0:
      r = vb;
      g = t;
      b = p;
      break;
    // Hues 43 to 84, yellow towards green: red falls.
    case 1:
      r = q;
      g = vb;
      b = p;
      break;
    // Hues 85 to 127, green towards cyan: blue climbs.
    case 2:
      r = p;
      g = vb;
      b = t;
      break;
    // Hues 128 to 169, cyan towards blue: green falls.
    case 3:
      r = p;
      g = q;
      b = vb;
      break;
    // Hues 170 to 212, blue towards magenta: red climbs.
    case 4:
      r = t;
      g = p;
      b = vb;
      break;
    // Sector 5, the only value left after the remainder by 6: hues 213 to 254, magenta back
    // towards red, with blue falling.
    default:
      r = vb;
      g = p;
      b = q;
      break;
  }
}

LuColor LuColorTransformation::operator*(const LuColor& c) const {
  const unsigned char in[4] = {c.r, c.g, c.b, c.a};
  unsigned char out[4];
  // The product is formed in int, which a 16-bit multiplier times a byte cannot overflow, and the
  // clamp comes after the addition. With mul 128 and add 30 a channel of 200 gives 100 + 30 = 130;
  // with mul -256 and add 255 it gives -200 + 255 = 55, an inverted channel.
  for (int k = 0; k < 4; ++k) out[k] = ClampByte(((mul[k] * in[k]) >> 8) + add[k]);
  return LuColor(out[0], out[1], out[2], out[3]);
}

// Folds two steps into one: mul * (t.mul * c + t.add) + add, so the offset of t is scaled by this
// multiplier, and swapping the operands can change the result. Take t with mul 128, add 20 and
// this one with mul 128, add 10: the result has mul 64, add 20, and a channel of 200 gives 50 + 20
// = 70, as the two steps do.
LuColorTransformation LuColorTransformation::operator*(const LuColorTransformation& t) const {
  LuColorTransformation result;
  for (int k = 0; k < 4; ++k) {
    int sum = ((t.add[k] * mul[k]) >> 8) + add[k];
    result.add[k] = static_cast<int16_t>(sum > 255 ? 255 : sum);
    // Both factors carry the scale of 256, so one shift takes the surplus out: 256 times 256 gives
    // 256 again, and the identity leaves the other multiplier unchanged.
    result.mul[k] = static_cast<int16_t>((t.mul[k] * mul[k]) >> 8);
  }
  return result;
}
