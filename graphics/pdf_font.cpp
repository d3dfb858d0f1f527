/*
 * Turns Adobe Font Metrics text into a table of character widths, a list of kerning pairs and
 * vertical metrics, then measures strings with them. Both constructors end in Init, which scans
 * the text once per kind of entry and uses CodeOfName to turn glyph names into byte codes. Widths
 * and kerning amounts stay in thousandths of the size, while ascent, descent and height are scaled
 * at once, so mSize must be set before Init runs. TextWidth then needs only the width table and
 * the size.
 */
#include "graphics/pdf_font.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/regexp_string.h"
#include "foundation/text_numbers.h"

// The position in the array is the character code, so adding or dropping an entry shifts every
// later glyph. All 256 entries must be given: a missing one would be a null pointer, which
// CodeOfName would pass to strcmp.
const char* const LuPDFFont::sPostscriptNames[256] = {
    // 0 - 31: no glyphs
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "", "", "",
    // 32 - 126
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quotesingle", "parenleft",
    "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash", "zero", "one", "two", "three", "four",
    "five", "six", "seven", "eight", "nine", "colon", "semicolon", "less", "equal", "greater", "question", "at", "A",
    "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X",
    "Y", "Z", "bracketleft", "backslash", "bracketright", "asciicircum", "underscore", "grave", "a", "b", "c", "d", "e",
    "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "braceleft", "bar", "braceright", "asciitilde",
    // 127 - 160
    "", "Euro", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "", "", "", "", "", "",
    // 161 - 255
    "exclamdown", "cent", "sterling", "currency", "yen", "brokenbar", "section", "dieresis", "copyright", "ordfeminine",
    "guillemotleft", "logicalnot", "hyphen", "registered", "macron", "degree", "plusminus", "twosuperior",
    "threesuperior", "acute", "mu", "paragraph", "periodcentered", "cedilla", "onesuperior", "ordmasculine",
    "guillemotright", "onequarter", "onehalf", "threequarters", "questiondown", "Agrave", "Aacute", "Acircumflex",
    "Atilde", "Adieresis", "Aring", "AE", "Ccedilla", "Egrave", "Eacute", "Ecircumflex", "Edieresis", "Igrave",
    "Iacute", "Icircumflex", "Idieresis", "Eth", "Ntilde", "Ograve", "Oacute", "Ocircumflex", "Otilde", "Odieresis",
    "multiply", "Oslash", "Ugrave", "Uacute", "Ucircumflex", "Udieresis", "Yacute", "Thorn", "germandbls", "agrave",
    "aacute", "acircumflex", "atilde", "adieresis", "aring", "ae", "ccedilla", "egrave", "eacute", "ecircumflex",
    "edieresis", "igrave", "iacute", "icircumflex", "idieresis", "eth", "ntilde", "ograve", "oacute", "ocircumflex",
    "otilde", "odieresis", "divide", "oslash", "ugrave", "uacute", "ucircumflex", "udieresis", "yacute", "thorn",
    "ydieresis"};

namespace {

// A decimal field of a metrics line; the patterns admit only digits and
// minus signs, and out-of-range values saturate instead of overflowing.
int32_t Decimal(const Lustring& text) { return LuTextToInt(text.c_str()); }

// Converting a float outside the int range is undefined, so the ends are clamped first and NaN
// becomes 0. 2147483520 is the largest float below 2^31.
int Trunc(float v) {
  if (!(v == v)) return 0;
  return v <= -2147483648.0f ? INT32_MIN : v >= 2147483520.0f ? INT32_MAX : static_cast<int>(v);
}

}  // namespace

LuPDFFont::LuPDFFont(SDL_RWops* rw, float size, bool closeStream) : mSize(size) {
  // Widths stay zero and the kerning list stays empty, as their member initialisers left them.
  if (!rw) return;
  Lustring text;
  char chunk[256];
  int got;
  // The element size is 1, so the result counts bytes. Both the end of the stream and a read error
  // end the loop, and whatever arrived before is still parsed.
  while ((got = SDL_RWread(rw, chunk, 1, sizeof chunk)) > 0)
    text.insert(text.length(), chunk, static_cast<unsigned long>(got));
  if (closeStream) SDL_RWclose(rw);
  Init(text);
}

LuPDFFont::LuPDFFont(const Lustring& afmText, float size) : mSize(size) { Init(afmText); }

// An empty name is refused because it would otherwise match the empty entry at code 0. A name
// listed twice gives its lower code: "hyphen" stands at 45 and 173 and yields 45.
int LuPDFFont::CodeOfName(const Lustring& name) {
  for (int code = 0; code < 256; ++code)
    if (name.length() > 0 && std::strcmp(name.c_str(), sPostscriptNames[code]) == 0) return code;
  return -1;
}

// Clears the old widths and pairs first, so it can be called again with other metrics. Each search
// starts with pos back at 0, so the order of the sections in the text does not matter.
void LuPDFFont::Init(const Lustring& afmText) {
  std::memset(mWidths, 0, sizeof mWidths);
  mKerning.clear();
  LuRegExpString text(afmText, 0, afmText.length());
  Lustring g1, g2, g3;
  unsigned long pos = 0;
  if (text.Extract("\\sFontName ([-A-Za-z]+)\\s", g1, pos, true)) name = g1;
  pos = 0;
  // Adding 1000 before the division rounds a positive value up: 718 at size 12 gives 9616 / 1000,
  // so 9. An exact result still gains one, as 750 at size 12 gives 10.
  if (text.Extract("\\sAscender ([-0-9]+)\\s", g1, pos, true))
    ascent = Trunc((static_cast<float>(Decimal(g1)) * mSize + 1000.0f) / 1000.0f);
  else
    ascent = Trunc(0.5f * mSize);
  pos = 0;
  // The file gives the descender as a negative number below the baseline, and the sign is turned
  // here: -207 at size 12 gives 3484 / 1000, so 3.
  if (text.Extract("\\sDescender ([-0-9]+)\\s", g1, pos, true))
    descent = Trunc((-static_cast<float>(Decimal(g1)) * mSize + 1000.0f) / 1000.0f);
  else
    descent = Trunc(0.5f * mSize);
  height = Trunc(mSize);
  // Ascent and descent may each be saturated near the int limits, so they are added in 64 bits.
  const int64_t both = static_cast<int64_t>(ascent) + descent;
  gap = height > both ? static_cast<int32_t>(height - both) : 0;
  tracking = 0;

  pos = 0;
  // The character code in the line is matched but ignored; the glyph name decides the slot. Names
  // missing from the table are dropped, and a repeated name overwrites the earlier width.
  while (text.Extract("C [-0-9]+ ; WX ([0-9]+) ; N ([A-Za-z]+) ;", g1, g2, pos, true)) {
    const int code = CodeOfName(g2);
    if (code >= 0) mWidths[code] = Decimal(g1);
  }
  pos = 0;
  while (text.Extract("KPX ([A-Za-z]+) ([A-Za-z]+) ([-0-9]+)\\s", g1, g2, g3, pos, true)) {
    const int first = CodeOfName(g1), second = CodeOfName(g2);
    if (first >= 0 && second >= 0) mKerning.push_back(KerningPair{first, second, Decimal(g3)});
  }
}

short LuPDFFont::TextWidth(const char* text, unsigned int start, unsigned int length) {
  if (!text) return 0;
  // Summed in 64 bits: widths read from a file can be anything.
  int64_t sum = 0;
  for (unsigned int i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[start + i]);
    if (c == 0) break;
    sum += mWidths[c];
  }
  // Scaling the sum rather than each character keeps the fractions: two widths of 556 at size 12
  // give 13, not 6 + 6.
  const float w = static_cast<float>(sum) * mSize / 1000.0f;
  const int t = Trunc(w);
  return static_cast<short>(t < -32768 ? -32768 : t > 32767 ? 32767 : t);
}
