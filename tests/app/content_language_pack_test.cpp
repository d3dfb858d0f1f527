// The shipped Dutch language pack against the reader's bounds: every string
// in it is taken (none is longer than a translation may be) and the pack is
// read whole, without an error; and it translates every text of the
// formatted dialogs (Info, Credits, About).
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/scene_dialogs.h"
#include "foundation/localisation.h"
#include "support/content_files.h"
#include "support/key_recorder.h"
#include "support/temp_folder.h"

namespace {

TEST(ShippedLanguagePack, EveryStringIsWithinTheBounds) {
  if (!content::Available()) GTEST_SKIP() << "no generated content";
  std::string text = TempFolder::Read(content::DataDir() + "/language/nl.rxl");
  ASSERT_FALSE(text.empty());
  EXPECT_LE(text.size(), kMaxLanguagePackBytes);
  unsigned elements = 0;
  for (size_t at = text.find("<string "); at != std::string::npos; at = text.find("<string ", at + 1)) ++elements;

  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(content::DataDir().c_str()), 0);
  LuXMLLocalisationImp pack(Lustring("nl"));
  ASSERT_EQ(chdir(old), 0);
  EXPECT_TRUE(pack.GetError().empty()) << pack.GetError().c_str();
  EXPECT_GT(elements, 20u);
  EXPECT_EQ(pack.GetStrings().size, elements) << "a translation past the bound was dropped";
}

TEST(ShippedLanguagePack, TranslatesEveryTextOfTheFormattedDialogs) {
  if (!content::Available()) GTEST_SKIP() << "no generated content";
  std::vector<std::string> keys;
  LuLocalisation::GlobalLocalisation().SetLocalisation(new testsupport::KeyRecorder(&keys));
  InfoDialogText();
  CreditsDialogText();
  AboutDialogText();
  AboutCreditsText();
  LuLocalisation::GlobalLocalisation().SetLocalisation(nullptr);
  ASSERT_GT(keys.size(), 20u);

  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(content::DataDir().c_str()), 0);
  LuXMLLocalisationImp pack(Lustring("nl"));
  ASSERT_EQ(chdir(old), 0);
  for (const std::string& key : keys) EXPECT_NE(pack.GetString(Lustring(key.c_str()), nullptr), nullptr) << key;
}

}  // namespace
