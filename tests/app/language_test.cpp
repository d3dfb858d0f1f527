#include "app/language.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "app/menu_bar.h"
#include "foundation/localisation.h"
#include "foundation/settings.h"
#include "platform/menu_model.h"
#include "support/temp_folder.h"

namespace {

TEST(Language, CodesThatMayNameAPackFile) {
  struct Case {
    const char* code;
    bool ok;
  } cases[] = {
      {"nl", true},    {"en", true},   {"fil", true},    {"pt_BR", true}, {"pt-br", true},
      {"", false},     {"n", false},   {"dutch", false}, {"pt_B", false}, {"pt_BRA", false},
      {"../x", false}, {"nl/", false}, {"n1", false},    {"nl\n", false}, {"pt.BR", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.ok, IsLanguageCode(Lustring(c.code))) << c.code;
}

// A data folder with one language pack, entered for the test.
class LanguageFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char buffer[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(buffer, sizeof buffer));
    mOld = buffer;
    mkdir(mFolder.File("language").c_str(), 0700);
    TempFolder::Write(mFolder.File("language/nl.rxl"),
                      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                      "<languagepack caption=\"Nederlands\" code=\"nl\">\n"
                      "<string key=\"menu1\">&amp;Puzzel</string>\n"
                      "<string key=\"menu2\">&amp;Kiezen...</string>\n"
                      "</languagepack>\n");
    ASSERT_EQ(0, chdir(mFolder.Path().c_str()));
    LuSettings::GlobalSettings().SetSettings(new LuSimpleSettingsImp(Lustring("rondix.dat")));
  }
  void TearDown() override {
    LuSettings::GlobalSettings().SetSettings(nullptr);
    LuLocalisation::GlobalLocalisation().SetLocalisation(nullptr);
    LuLocalisation::GlobalLocalisation().SetLocalisationList(nullptr);
    LuMenuModel::DisposeAll();
    ASSERT_EQ(0, chdir(mOld.c_str()));
  }
  std::string Title(int menu) { return LuMenuModel::MenuBar()->Item(menu)->subMenu->title; }
  std::string Label(int menu, int item) { return LuMenuModel::MenuBar()->Item(menu)->subMenu->Item(item)->label; }

  TempFolder mFolder;
  std::string mOld;
};

TEST_F(LanguageFolder, TheChosenPackTranslatesThePuzzleMenuOnly) {
  LuSettings::GlobalSettings().WriteKey("language", "nl");
  InitLanguage();
  BuildMenu();
  EXPECT_EQ("Puzzel", Title(1));
  EXPECT_EQ("Kiezen...", Label(1, 1));
  EXPECT_EQ("Shuffle", Label(1, 3));  // not in the pack: English
  EXPECT_EQ("View", Title(2));
  EXPECT_EQ("Help", Title(4));
}

TEST_F(LanguageFolder, ALanguageSettingThatIsNoCodeIsNotUsedAsAPath) {
  // A pack outside "language/" that would translate if it were read.
  TempFolder::Write(mFolder.File("evil.rxl"),
                    "<languagepack code=\"x\"><string key=\"menu1\">Evil</string></languagepack>");
  LuSettings::GlobalSettings().WriteKey("language", "../evil");
  InitLanguage();
  BuildMenu();
  EXPECT_EQ("Puzzle", Title(1));
}

}  // namespace
