/*
 * Checks the byte-level conversions between Latin-1 style text, UTF-8 and UTF-16, the escaping of
 * markup characters, and the character table with its lookups by code. The conversion tests feed
 * in literal bytes and compare the output as a std::string. The table test first walks the rows up
 * to the one with a null name, then probes single entries. The tests share no changing state, so
 * their order does not matter.
 */
#include "foundation/text_conversions.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/char_tables.h"

namespace {

// Passing the length keeps a NUL inside the result, so it shows as a difference instead of cutting
// the comparison short.
std::string S(const Lustring& s) { return std::string(s.c_str(), s.length()); }

TEST(TextConversionsTest, ISOLatinAndUTF8) {
  EXPECT_EQ(S(ISOLatinToUTF8(Lustring("\xE9"))), "\xC3\xA9");
  // 0x80 goes out as U+0080 and not as the euro sign, so this is not the exact inverse of
  // UTF8ToISOLatin below.
  EXPECT_EQ(S(ISOLatinToUTF8(Lustring("a\x80"))), "a\xC2\x80");
  // The last case worked out: 0xE9 0x41 read as a two-byte form gives (0x09 << 6) | 0x01 = 0x241,
  // whose low byte is 0x41.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"\xC3\xA9", "\xE9"}, {"\xE2\x82\xAC", "\x80"},  // the euro sign is 0x80 in the system's text
      {"ab\xC3", "ab"},                                // a lead byte at the end is dropped
      {"\xC4\x80", "?"},                               // U+0100 would give NUL
      {"plain", "plain"},   {"\xE9\x41", "\x41"},      // a lone Latin-1 byte eats the next (two-byte form)
  };
  for (const Case& k : cases) EXPECT_EQ(S(UTF8ToISOLatin(Lustring(k.in))), k.out) << k.in;
  EXPECT_TRUE(UTF8ToISOLatin(nullptr, 3).empty());
}

TEST(TextConversionsTest, UTF16) {
  // Here and in the next array the byte order mark contradicts the flag passed, and the mark wins.
  const unsigned char le[] = {0xFF, 0xFE, 0x41, 0x00, 0xE9, 0x00};
  EXPECT_EQ(S(UTF16ToUTF8(le, sizeof le, false)), "A\xC3\xA9");
  const unsigned char be[] = {0xFE, 0xFF, 0x00, 0x41};
  EXPECT_EQ(S(UTF16ToUTF8(be, sizeof be, true)), "A");
  // Without a mark the flag decides: true reads the low byte first. The zero unit ends the text,
  // so the 0x42 after it is not converted.
  const unsigned char stop[] = {0x41, 0x00, 0x00, 0x00, 0x42, 0x00};
  EXPECT_EQ(S(UTF16ToUTF8(stop, sizeof stop, true)), "A");
  const unsigned char euro[] = {0x20, 0xAC, 0x41};  // odd trailing byte ignored
  EXPECT_EQ(S(UTF16ToUTF8(euro, sizeof euro, false)), "\xE2\x82\xAC");
}

TEST(TextConversionsTest, MarkupAndIsWord) {
  EXPECT_EQ(S(Markup(Lustring("a\"b'c&d<e>f"))), "a&quot;b&apos;c&amp;d&lt;e&gt;f");
  EXPECT_EQ(S(Markup(Lustring("plain text"))), "plain text");
  EXPECT_TRUE(IsWord(""));
}

TEST(CharTableTest, RowsAndLookups) {
  unsigned rows = 0;
  // Strictly rising code points also rule out duplicate rows. The row with the null name is not
  // counted.
  for (const LuCharTableRow* r = gCharTables; r->name; ++r) {
    if (rows > 0) {
      EXPECT_LT(r[-1].unicode, r->unicode);
    }
    ++rows;
  }
  EXPECT_EQ(rows, kCharTableRows);
  const LuCharTableRow* oe = FindCharByWindows1252(0x9C);
  ASSERT_NE(oe, nullptr);
  EXPECT_EQ(oe->unicode, 0x0153);
  EXPECT_EQ(oe->macRoman, 0xCF);
  const LuCharTableRow* guillemet = FindCharByWindows1252(0x9B);
  ASSERT_NE(guillemet, nullptr);
  EXPECT_EQ(guillemet->unicode, 0x203A);
  EXPECT_EQ(guillemet->macRoman, 0xDD);
  EXPECT_EQ(FindCharByWindows1252(0x80), nullptr);  // no euro row
  EXPECT_EQ(FindCharByUnicode(0x20AC), nullptr);
  EXPECT_EQ(FindCharByUnicode(0x017D), nullptr);
  const LuCharTableRow* e = FindCharByUnicode(0xE9);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->name, "LATIN SMALL LETTER E WITH ACUTE");
  EXPECT_EQ(e->macRoman, 0x8E);
  EXPECT_EQ(e->ebcdic, 0x51);
  EXPECT_EQ(FindCharByUnicode(0xA4)->macRoman, 0xDB);
  EXPECT_EQ(FindCharByUnicode(0x2126)->macRoman, 0xBD);
  // A zero in a column means that the set has no code for the character.
  EXPECT_EQ(FindCharByUnicode(0x2126)->isoLatin1, 0);
  EXPECT_EQ(FindCharByUnicode(0xA6)->macRoman, 0);  // broken bar: ISO only
  EXPECT_EQ(FindCharByUnicode('A')->ebcdic, 0xC1);
}

}  // namespace
