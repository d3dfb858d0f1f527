/*
 * Checks how font metrics are read, once from an installed AFM file and otherwise from short texts
 * built in place. Widths are kept in thousandths of the font size and scaled to whole pixels when
 * text is measured. Defaults, skipped names and oversized numbers are covered too.
 */
#include "graphics/pdf_font.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The first test depends on this file being installed; the name check stops it early if it is not.
const char kAfm[] = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm";

}  // namespace

TEST(PDFFont, ReadsWidthsAndKerningOfARealMetricsFile) {
  LuPDFFont font(SDL_RWFromFile(kAfm, "rb"), 10.0f, true);
  ASSERT_STREQ(font.name.c_str(), "NimbusSans-Regular") << "fonts-urw-base35 is installed";
  EXPECT_EQ(font.Width(' '), 278);
  EXPECT_EQ(font.Width('A'), 667);
  EXPECT_EQ(font.Width('-'), 333);
  EXPECT_EQ(font.Width(173), 0) << "the hyphen's width goes to its first code only";
  EXPECT_EQ(font.Width(0xE9), 556) << "eacute";
  bool foundAT = false;
  for (const LuPDFFont::KerningPair& p : font.KerningPairs())
    if (p.first == 'A' && p.second == 'T') foundAT = p.amount == -93;
  EXPECT_TRUE(foundAT);
  EXPECT_GT(font.KerningPairs().size, 100u);
  // "AVA" = 667 + 667 + 667 thousandths of 10 pixels.
  EXPECT_EQ(font.TextWidth("AVA", 0, kAllText), 20);
  EXPECT_EQ(font.TextWidth("AV\0A", 0, 4), 13) << "measuring stops at a NUL";
  EXPECT_EQ(font.TextWidth("xAVA", 1, 2), 13);
}

TEST(PDFFont, MetricsFromTextAndTheirDefaults) {
  LuPDFFont empty(Lustring(""), 10.0f);
  EXPECT_EQ(empty.ascent, 5);
  EXPECT_EQ(empty.descent, 5);
  EXPECT_EQ(empty.gap, 0);
  EXPECT_EQ(empty.name.length(), 0u);
  EXPECT_EQ(empty.TextWidth("anything", 0, kAllText), 0);

  LuPDFFont font(Lustring(" FontName Test-Font\n Ascender 718\n Descender -207\n"
                          "C 65 ; WX 600 ; N A ;\nC 200 ; WX 999 ; N uni0041 ;\nC 45 ; WX 250 ; N hyphen ;\n"
                          "KPX A hyphen -20\nKPX A uni0041 -5\n"),
                 10.0f);
  EXPECT_STREQ(font.name.c_str(), "Test-Font");
  // 718 thousandths of 10 are 7.18; one is added before the cut, giving 8. The descent goes the
  // same way, from 2.07 to 3.
  EXPECT_EQ(font.ascent, 8) << "trunc(8.18)";
  EXPECT_EQ(font.descent, 3) << "trunc(3.07)";
  EXPECT_EQ(font.height, 10);
  EXPECT_EQ(font.gap, 0);
  EXPECT_EQ(font.Width('A'), 600);
  EXPECT_EQ(font.Width(45), 250);
  ASSERT_EQ(font.KerningPairs().size, 1u) << "a name outside the table is skipped";
  EXPECT_EQ(font.KerningPairs()[0].second, 45);

  LuPDFFont none(nullptr, 12.0f, true);
  EXPECT_EQ(none.Width('A'), 0);
  LuPDFFont hostile(Lustring("C 65 ; WX 99999999999999999999 ; N A ;\n"), 10.0f);
  EXPECT_EQ(hostile.Width('A'), INT32_MAX) << "saturated, not overflowed";
  // The total stops at the largest signed 16-bit value, although one width alone is far greater.
  EXPECT_EQ(hostile.TextWidth("AAAAAAAA", 0, kAllText), 32767);
}
