// The generated asset archive holds every asset the game loads from it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/content_files.h"

namespace {

// Every asset the game reads from the global archive: the skin's fonts and
// picture, the sounds of joins, completion and turns, the logos and the
// fallback map of a puzzle without a picture; and DejaVu's licence, which
// travels with the fonts.
const char* const kArchiveAssets[] = {
    "textfont",        "buttonfont",           "titlefont",         "hugefont",           "Orbel.psd", "mzllock.wav",
    "mzlcomplete.wav", "mzlrotate.wav",        "mzlrotateleft.wav", "mzlrotateright.wav", "logo.png",  "vor_logo.png",
    "orbelgroot.jpg",  "dejavu-copyright.txt",
};

// Names the game asks for that need not be in the archive: the optional
// "country.tga", the cube faces (never read while "orbelgroot.jpg" is
// there) and the entries of a puzzle file, read from its own archive.
const std::set<std::string> kNotInArchive = {
    "country.tga", "plusx.jpg", "miny.jpg", "minx.jpg", "minz.jpg", "plusz.jpg", "plusy.jpg", "dictionary", "picture",
    "picture1",    "picture2",  "picture3", "picture4", "picture5", "picture6",  "thumb",     "config",
};

class ContentArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    CONTENT_OR_SKIP();
    mArchive = content::OpenArchive(content::ArchivePath());
    ASSERT_NE(mArchive->GetType(0), kAssetNone) << "no archive at " << content::ArchivePath();
  }
  bool Has(const std::string& name) {
    SDL_RWops* rw = mArchive->GetAsset(name.c_str());
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
  }
  std::unique_ptr<LuAssetManager> mArchive;
};

TEST_F(ContentArchive, HoldsEveryAssetTheGameLoads) {
  for (const char* name : kArchiveAssets) EXPECT_TRUE(Has(name)) << name;
}

TEST_F(ContentArchive, HoldsEveryAssetNamedInTheSources) {
  std::set<std::string> names =
      content::LiteralArguments({"GetAsset", "GetSurface", "GetText", "CutSurface", "LoadSound"});
  // Sound names also stand in tables and constants.
  for (const std::string& path : content::SourceFiles())
    for (const std::string& literal : content::StringLiterals(content::ReadSource(path)))
      if (literal.size() > 4 && literal.compare(literal.size() - 4, 4, ".wav") == 0 &&
          literal.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.") ==
              std::string::npos)
        names.insert(literal);
  // The scan works: the sphere puzzle's join sound is named in the sources.
  EXPECT_TRUE(names.count("mzllock.wav"));
  for (const std::string& name : names)
    if (!kNotInArchive.count(name)) {
      EXPECT_TRUE(Has(name)) << name;
    }
}

TEST_F(ContentArchive, KeepsTheFontLicenceText) {
  std::string licence = content::ReadStream(mArchive->GetAsset("dejavu-copyright.txt"));
  EXPECT_NE(licence.find("Bitstream"), std::string::npos);
  EXPECT_NE(licence.find("DejaVu"), std::string::npos);
}

}  // namespace
