// The formatted-text mark-up: tags and their attributes, colours, numbers
// and character entities, and the font and colour a tag selects.

#include <cctype>
#include <cstring>

#include "foundation/text_numbers.h"
#include "richtext/formatted_text.h"
#include "richtext/formatted_text_values.h"
#include "richtext/skin.h"

namespace {

// One row of the entity table. Lookups compare case as well, so Agrave gives 192 and agrave gives
// 224.
struct Entity {
  const char* name;
  int code;
};

// Named entities first (the first kNamedEntities rows), then the "#" rows
// that only FindEntity looks at.
const Entity sEntities[] = {
    {"quot", 34},    {"amp", 38},     {"apos", 39},    {"lt", 60},      {"gt", 62},      {"nbsp", 160},
    {"iexcl", 161},  {"cent", 162},   {"pound", 163},  {"curren", 164}, {"yen", 165},    {"brvbar", 166},
    {"sect", 167},   {"uml", 168},    {"copy", 169},   {"ordf", 170},   {"laquo", 171},  {"not", 172},
    {"shy", 173},    {"reg", 174},    {"macr", 175},   {"deg", 176},    {"plusmn", 177}, {"sup2", 178},
    {"sup3", 179},   {"acute", 180},  {"micro", 181},  {"para", 182},   {"middot", 183}, {"cedil", 184},
    {"sup1", 185},   {"ordm", 186},   {"raquo", 187},  {"frac14", 188}, {"frac12", 189}, {"frac34", 190},
    {"iquest", 191}, {"Agrave", 192}, {"Aacute", 193}, {"Acirc", 194},  {"Atilde", 195}, {"Auml", 196},
    {"Aring", 197},  {"AElig", 198},  {"Ccedil", 199}, {"Egrave", 200}, {"Eacute", 201}, {"Ecirc", 202},
    {"Euml", 203},   {"Igrave", 204}, {"Iacute", 205}, {"Icirc", 206},  {"Iuml", 207},   {"ETH", 208},
    {"Ntilde", 209}, {"Ograve", 210}, {"Oacute", 211}, {"Ocirc", 212},  {"Otilde", 213}, {"Ouml", 214},
    {"times", 215},  {"Oslash", 216}, {"Ugrave", 217}, {"Uacute", 218}, {"Ucirc", 219},  {"Uuml", 220},
    {"Yacute", 221}, {"THORN", 222},  {"szlig", 223},  {"agrave", 224}, {"aacute", 225}, {"acirc", 226},
    {"atilde", 227}, {"auml", 228},   {"aring", 229},  {"aelig", 230},  {"ccedil", 231}, {"egrave", 232},
    {"eacute", 233}, {"ecirc", 234},  {"euml", 235},   {"igrave", 236}, {"iacute", 237}, {"icirc", 238},
    {"iuml", 239},   {"eth", 240},    {"ntilde", 241}, {"ograve", 242}, {"oacute", 243}, {"ocirc", 244},
    {"otilde", 245}, {"ouml", 246},   {"divide", 247}, {"oslash", 248}, {"ugrave", 249}, {"uacute", 250},
    {"ucirc", 251},  {"uuml", 252},   {"yacute", 253}, {"thorn", 254},  {"yuml", 255},   {"#130", 8218},
    {"#131", 402},   {"#132", 8222},  {"#133", 8230},  {"#134", 8224},  {"#135", 8225},  {"#136", 8364},
    {"#137", 8240},  {"#138", 352},   {"#139", 8249},  {"#140", 338},   {"#145", 8216},  {"#146", 8217},
    {"#147", 8220},  {"#148", 8221},  {"#149", 8226},  {"#150", 8211},  {"#151", 8212},  {"#152", 732},
    {"#153", 8482},  {"#154", 353},   {"#155", 8250},  {"#156", 339},   {"#159", 376},   {nullptr, 0},
};
// Must equal the number of rows before the first "#" row: five codes from 34 to 62 and 96 from 160
// to 255. Raise it when adding a named row, or NamedEntityCode stops too early.
const size_t kNamedEntities = 101;

// ParseTag sets block from this list. It has drop, td, th and title beyond the line-break list;
// the closing nullptr is what stops InList.
const char* const sDeepTags[] = {"center", "div",   "drop", "p",  "h1", "h2",    "h3", "h4", "h5", "h6",   "body",
                                 "head",   "table", "tr",   "td", "th", "title", "ul", "ol", "li", nullptr};
const char* const sLineBreakTags[] = {"center", "p",    "div",   "h1", "h2", "h3", "h4", "h5",   "h6",
                                      "body",   "head", "table", "tr", "ul", "ol", "li", nullptr};
const char* const sTableTags[] = {"table", "tr", "td", "th", nullptr};

bool InList(const Lustring& name, const char* const* list) {
  for (; *list; ++list)
    if (name == *list) return true;
  return false;
}

// A character that is no hex digit counts as 0 instead of failing, so the pair "1G" becomes byte
// 16.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

unsigned char HexByte(const char* s) { return static_cast<unsigned char>(HexDigit(s[0]) * 16 + HexDigit(s[1])); }

const long kSaturation = 1000000000;

int Clamp(long long v) {
  return v < 0 ? 0 : v > formattedtext::kMaxSize ? formattedtext::kMaxSize : static_cast<int>(v);
}

}  // namespace

// ---------------------------------------------------------------- values

namespace formattedtext {

int PlainInteger(const Lustring& s) {
  // A value of the mark-up starts with its sign or digits: no white space.
  if (std::isspace(static_cast<unsigned char>(s[0]))) return 0;
  const int v = LuTextToInt(s.c_str());
  return v > kSaturation ? static_cast<int>(kSaturation) : v < -kSaturation ? static_cast<int>(-kSaturation) : v;
}

int PlainSize(const Lustring& s) { return Clamp(PlainInteger(s)); }

int WidthValue(const Lustring& s, int base) {
  // With base 640, "50%" gives 50 * 640 / 100 = 320. The cast precedes the multiplication because
  // a saturated number times the base could overflow an int.
  if (!s.empty() && s[s.length() - 1] == '%') return Clamp(static_cast<long long>(PlainInteger(s)) * base / 100);
  return PlainSize(s);
}

int HeightValue(const Lustring& s) {
  if (!s.empty() && s[s.length() - 1] == '%') return Clamp(static_cast<long long>(PlainInteger(s)) * 8);
  return PlainSize(s);
}

// The name need not end in a zero, so the lengths are compared first; that keeps memcmp inside
// both strings and "no" from matching "not".
int NamedEntityCode(const char* name, size_t n) {
  for (size_t i = 0; i < kNamedEntities; ++i)
    if (std::strlen(sEntities[i].name) == n && std::memcmp(sEntities[i].name, name, n) == 0) return sEntities[i].code;
  return 0;
}

}  // namespace formattedtext

// Accepts "#" with at least six characters after it, ignoring extra ones, or exactly six
// characters; other texts give def. "#FF8000" becomes 255, 128, 0. The hex path leaves out.a as
// the caller set it, while def is copied whole.
void ParseColor(const Lustring& text, LuColor& out, const LuColor& def) {
  const char* s = text.c_str();
  if (text.length() >= 7 && s[0] == '#') {
    s += 1;
  } else if (text.length() != 6) {
    out = def;
    return;
  }
  out.r = HexByte(s);
  out.g = HexByte(s + 2);
  out.b = HexByte(s + 4);
}

// ---------------------------------------------------------------- tags

const char* const LuFormattedTextNode::Tag::sAttributeNames[kAttributeCount] = {
    "align",   "bgcolor",     "bottommargin", "color", "height", "href",      "leftmargin", "name",
    "pointer", "rightmargin", "size",         "src",   "style",  "topmargin", "width"};

// The index also selects the entry in values and present, so sAttributeNames must keep the order
// of the constants such as kColor and kSize. Case counts; an unknown name gives -1.
int LuFormattedTextNode::Tag::Slot(const char* name) {
  if (!name) return -1;
  for (int i = 0; i < kAttributeCount; ++i)
    if (std::strcmp(sAttributeNames[i], name) == 0) return i;
  return -1;
}

bool LuFormattedTextNode::Tag::HasAttribute(const char* attribute) const {
  int slot = Slot(attribute);
  return slot >= 0 && present[slot];
}

Lustring& LuFormattedTextNode::Tag::GetAttribute(const char* attribute) {
  int slot = Slot(attribute);
  if (slot >= 0) return values[slot];
  // The caller gets a writable reference, so the shared fallback is cleared on each miss to drop
  // text written into it earlier.
  mEmpty = "";
  return mEmpty;
}

// def applies when the attribute is missing or unknown, not when it is present without digits.
// Unlike WidthValue, the result keeps its sign: "-10%" with base 200 gives -20.
int LuFormattedTextNode::Tag::GetNumericAttribute(const Lustring& attribute, int base, int def) {
  int slot = Slot(attribute.c_str());
  if (slot < 0 || !present[slot]) return def;
  const Lustring& v = values[slot];
  if (!v.empty() && v[v.length() - 1] == '%') {
    long long n = static_cast<long long>(formattedtext::PlainInteger(v)) * base / 100;
    return n > kSaturation    ? static_cast<int>(kSaturation)
           : n < -kSaturation ? static_cast<int>(-kSaturation)
                              : static_cast<int>(n);
  }
  return formattedtext::PlainInteger(v);
}

// A slot out of range is ignored, so the -1 that Slot gives for an unknown name does no harm here.
void LuFormattedTextNode::Tag::Set(int slot, const char* value) {
  if (slot < 0 || slot >= kAttributeCount) return;
  values[slot] = value;
  present[slot] = true;
}

// Overwrites whatever tag held. The result is true for an opening tag and false for a closing one;
// the tag is filled in either way, so false does not mean an error.
bool LuFormattedTextNode::Segment::ParseTag(const Lustring& tagText, Tag& tag) {
  for (int i = 0; i < Tag::kAttributeCount; ++i) {
    tag.present[i] = false;
    tag.values[i] = "";
  }
  tag.name = "";
  tag.block = tag.lineBreak = tag.table = tag.closing = false;
  const char* t = tagText.c_str();
  const unsigned n = tagText.length();
  unsigned i = 0;
  bool closing = false;
  while (i < n && (t[i] == ' ' || t[i] == '/')) {
    if (t[i] == '/') closing = true;
    ++i;
  }
  tag.closing = closing;
  unsigned nameStart = i;
  while (i < n && t[i] != ' ') ++i;
  if (i == nameStart) return !closing;
  Lustring name(t + nameStart, i - nameStart);
  // The tag lists are in lower case, so the name is lowered to match them. Attribute names stay as
  // written: COLOR finds no slot and is dropped.
  for (unsigned k = 0; k < name.length(); ++k)
    if (name[k] >= 'A' && name[k] <= 'Z') name[k] = static_cast<char>(name[k] - 'A' + 'a');
  tag.name = name;
  tag.block = InList(name, sDeepTags);
  tag.lineBreak = InList(name, sLineBreakTags);
  tag.table = InList(name, sTableTags);

  while (i < n) {
    if (t[i] == ' ') {
      ++i;
      continue;
    }
    // Each pass consumes a name character or the '=', so the loop ends. In color = "#FF0000"
    // size=12 the blanks round '=' are skipped, the quoted value stops at its quote and the bare
    // one at a blank or the end.
    unsigned a = i;
    while (i < n && t[i] != ' ' && t[i] != '=') ++i;
    Lustring attribute(t + a, i - a);
    while (i < n && t[i] == ' ') ++i;
    bool hasValue = false;
    Lustring value;
    if (i < n && t[i] == '=') {
      ++i;
      while (i < n && t[i] == ' ') ++i;
      if (i < n) {
        hasValue = true;
        if (t[i] == '"') {
          unsigned v = ++i;
          while (i < n && t[i] != '"') ++i;
          value = Lustring(t + v, i - v);
          if (i < n) ++i;
        } else {
          unsigned v = i;
          while (i < n && t[i] != ' ') ++i;
          value = Lustring(t + v, i - v);
        }
      }
    }
    int slot = attribute.empty() ? -1 : Tag::Slot(attribute.c_str());
    if (slot >= 0) {
      tag.present[slot] = true;
      // A repeated attribute takes its last given value; a repeat without a value keeps the
      // earlier one.
      if (hasValue) tag.values[slot] = value;
    }
  }
  return !closing;
}

void LuFormattedTextNode::Segment::ParseColor(const Lustring& text, LuColor& out, const LuColor& def) {
  ::ParseColor(text, out, def);
}

int LuFormattedTextNode::Segment::FindEntity(const char* name) {
  if (!name) return 0;
  // Runs on to the nullptr row and so reaches the "#" rows: "#150" gives 8211 here but 0 from
  // NamedEntityCode.
  for (const Entity* e = sEntities; e->name; ++e)
    if (std::strcmp(e->name, name) == 0) return e->code;
  return 0;
}

// ---------------------------------------------------------------- fonts and colours

LuFont* LuFormattedTextNode::GetFont(Tag* tag) {
  LuFont* font = nullptr;
  LuSkin* skin = LuSkin::GlobalSkin();
  if (tag && skin) {
    // The styles bold and italic win over a size, and a size wins over other style names. Bold and
    // italic start from the current mFont; the others are looked up in the skin.
    const Lustring& style = tag->values[Tag::kStyle];
    const Lustring& size = tag->values[Tag::kSize];
    if (style == "bold")
      font = skin->BoldFont(mFont);
    else if (style == "italic")
      font = skin->ItalicFont(mFont);
    else if (!size.empty())
      font = skin->Font(size);
    else
      font = skin->Font(style);
  }
  // A skin without that font keeps the text in the current one.
  return font ? font : mFont;
}

// Without a tag, or with a colour text of the wrong length, the result is opaque black, not the
// current mColor.
LuColor LuFormattedTextNode::GetColor(Tag* tag) {
  LuColor c(0, 0, 0, 255);
  if (tag) ::ParseColor(tag->values[Tag::kColor], c, LuColor(0, 0, 0, 255));
  return c;
}

// The stack holds the fonts to go back to, while the one in use is in mFont: pushing B over A
// stores A, and PopFont restores it. A surplus pop changes nothing.
void LuFormattedTextNode::PushFont(LuFont* font) {
  mFontStack.push_back(mFont);
  mFont = font;
}

void LuFormattedTextNode::PopFont() {
  if (mFontStack.size == 0) return;
  mFont = mFontStack[mFontStack.size - 1];
  mFontStack.erase(mFontStack.size - 1);
}

void LuFormattedTextNode::PushColor(const LuColor& colour) {
  mColorStack.push_back(mColor);
  mColor = colour;
}

void LuFormattedTextNode::PopColor() {
  if (mColorStack.size == 0) return;
  mColor = mColorStack[mColorStack.size - 1];
  mColorStack.erase(mColorStack.size - 1);
}

void LuFormattedTextNode::SetTab(int index, long x) {
  // There are ten tab stops, 0 to 9; other indexes are ignored.
  if (index < 0 || index > 9) return;
  mTabs[index] = Clamp(x);
}
