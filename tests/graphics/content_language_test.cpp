// The generated Dutch language pack holds every key the game asks for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>

#include "foundation/localisation.h"
#include "support/content_files.h"

namespace {

// Every key of the game's user-interface texts: the Puzzle menu, the Choose
// dialog, the scene dialogs and the percentage box.
const char* const kGameKeys[] = {
    "menu1",
    "menu2",
    "menu3",
    "menu8",
    "dialoog3",
    "dialoog4",
    "dialoog20",
    "dialoog30",
    "dialoog31",
    "dialoog32",
    "dialoog33",
    "dialoog34",
    "dialoog35",
    "dialoog40",
    "dialoog41",
    "dialoog42",
    "dialoog61",
    "dialoog73",
    "dialoog74",
    "dialoog75",
    "dialoog79",
    "dialoog80",
    "dialoog90",
    "dialoog91",
    "dialoog92",
    "dialoog100",
    "dialoog101",
    "dialoog102",
    "choosepuzzledialoog1",
    "choosepuzzledialoog3",
    "choosepuzzledialoog4",
    "choosepuzzledialoog6",
    "choosepuzzledialoog8",
    "choosepuzzledialoog11",
};

// Packs are read from "language/" in the working folder, the data folder.
class ContentLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    CONTENT_OR_SKIP();
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    mHere = here;
    ASSERT_EQ(chdir(content::DataDir().c_str()), 0);
  }
  void TearDown() override {
    if (!mHere.empty()) {
      EXPECT_EQ(chdir(mHere.c_str()), 0);
    }
  }
  std::string mHere;
};

const char* const kMissing = "\x01missing";

TEST_F(ContentLanguage, TheDutchPackIsListedWithItsCaption) {
  LuXMLLocalisationListImp list;
  EXPECT_EQ(list.GetCaptionFromCode(Lustring("nl")), Lustring("Nederlands"));
}

TEST_F(ContentLanguage, TranslatesEveryKeyOfTheGame) {
  LuXMLLocalisationImp dutch(Lustring("nl"));
  for (const char* key : kGameKeys) {
    const char* text = dutch.GetString(Lustring(key), kMissing);
    EXPECT_STRNE(text, kMissing) << key;
    EXPECT_STRNE(text, "") << key;
  }
  EXPECT_STREQ(dutch.GetString(Lustring("dialoog80"), "Close"), "Sluiten");
  EXPECT_STREQ(dutch.GetString(Lustring("dialoog32"), ""), "Concept & ontwerp:");
}

TEST_F(ContentLanguage, TranslatesEveryKeyTheSourcesAskFor) {
  LuXMLLocalisationImp dutch(Lustring("nl"));
  for (const std::string& key : content::LiteralArguments({"GetString"}))
    EXPECT_STRNE(dutch.GetString(Lustring(key.c_str()), kMissing), kMissing) << key;
}

// Whether a literal has the form of a text key: a key prefix and digits.
bool IsKey(const std::string& literal) {
  for (const char* prefix : {"menu", "dialoog", "choosepuzzledialoog", "toolbar", "misc"}) {
    const std::string p(prefix);
    if (literal.size() <= p.size() || literal.compare(0, p.size(), p) != 0) continue;
    bool digits = true;
    for (size_t i = p.size(); i < literal.size(); ++i) digits = digits && literal[i] >= '0' && literal[i] <= '9';
    if (digits) return true;
  }
  return false;
}

// Keys also stand in tables (dialog rows, credits): every literal of the
// sources that has the form of a key is one the pack must hold.
TEST_F(ContentLanguage, TranslatesEveryKeyNamedInTheSources) {
  LuXMLLocalisationImp dutch(Lustring("nl"));
  std::set<std::string> keys;
  for (const std::string& path : content::SourceFiles())
    for (const std::string& literal : content::StringLiterals(content::ReadSource(path)))
      if (IsKey(literal)) keys.insert(literal);
  EXPECT_GE(keys.size(), 90u);
  for (const std::string& k : keys) EXPECT_STRNE(dutch.GetString(Lustring(k.c_str()), kMissing), kMissing) << k;
}

}  // namespace
