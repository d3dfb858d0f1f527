// The four generated skin fonts read back as bitmap fonts with the code
// range and the heights the game's layouts are drawn for.
#include <gtest/gtest.h>

#include "graphics/font.h"
#include "support/content_files.h"

namespace {

struct FontCase {
  const char* name;
  int ascent, descent;
  int capital;  // height of N
};

// Text 12 px, button 12 px bold, title 15 px bold, huge 20 px bold (DejaVu).
const FontCase kFonts[] = {
    {"textfont", 12, 3, 9}, {"buttonfont", 12, 3, 9}, {"titlefont", 14, 4, 11}, {"hugefont", 19, 5, 15}};

TEST(ContentFonts, ReadBackWithLatin1RangeAndHeights) {
  CONTENT_OR_SKIP();
  std::unique_ptr<LuAssetManager> archive = content::OpenArchive(content::ArchivePath());
  for (const FontCase& c : kFonts) {
    LuBitmapFont font(archive->GetAsset(c.name), true);
    ASSERT_FALSE(font.IsEmpty()) << c.name;
    EXPECT_EQ(font.ascent, c.ascent) << c.name;
    EXPECT_EQ(font.descent, c.descent) << c.name;
    EXPECT_EQ(font.height, c.ascent + c.descent) << c.name;
    EXPECT_EQ(font.GetNHeight(), c.capital) << c.name;
    // Printable ISO 8859-1 and the square drawn for missing characters.
    for (unsigned code = 33; code <= 255; ++code) {
      if (code == 127 || (code > 128 && code < 160) || code == 173) continue;
      LuFontGlyph* g = font.GetGlyph(static_cast<unsigned short>(code), 0);
      ASSERT_NE(g, nullptr) << c.name << " code " << code;
      EXPECT_GT(g->advance, 0) << c.name << " code " << code;
    }
    ASSERT_NE(font.GetGlyph(32, 0), nullptr) << c.name;
    ASSERT_NE(font.GetGlyph(128, 0), nullptr) << c.name;
    EXPECT_EQ(font.GetGlyph(31, 0), nullptr) << c.name;
  }
}

TEST(ContentFonts, FitTheSkinsLayouts) {
  CONTENT_OR_SKIP();
  std::unique_ptr<LuAssetManager> archive = content::OpenArchive(content::ArchivePath());
  LuBitmapFont button(archive->GetAsset("buttonfont"), true);
  LuBitmapFont huge(archive->GetAsset("hugefont"), true);
  LuBitmapFont text(archive->GetAsset("textfont"), true);
  // A caption on baseline 14 of a 23-pixel button keeps its capitals clear
  // of the 2-pixel border, and its descenders inside the button.
  EXPECT_LE(button.GetNHeight() + 2, 14);
  EXPECT_LE(14 + button.descent, 23 - 2);
  // The pack name stands on baseline 20 of a 24-pixel box.
  EXPECT_LE(huge.ascent, 20);
  // Dialog rows are 23 pixels; a line of text is shorter.
  EXPECT_LT(text.height, 23);
  // "Close" fits a 100-pixel button with room to spare.
  EXPECT_LT(button.TextWidth("Close", 0, kAllText), 60);
}

}  // namespace
