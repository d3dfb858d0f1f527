/*
 * Checks how the language setting turns into translated menus and dialog texts, and that a setting
 * which is no language code is not followed as a path. In the folder tests the setting is stored
 * first, InitLanguage then picks the pack, and BuildMenu puts its texts into the shared menu bar,
 * so the calls need that order. Settings, localisation and menu bar are global, so what a test
 * installs has to be taken down again before the next one runs.
 */
#include "app/language.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <string>

#include "app/menu_bar.h"
#include "app/scene_dialogs.h"
#include "foundation/background_writer.h"
#include "foundation/localisation.h"
#include "foundation/settings.h"
#include "platform/menu_model.h"
#include "support/temp_folder.h"
#include "support/writer_waits.h"

namespace {

// The rows accept two or three letters, optionally followed by _ or - and exactly two more. A pack
// file is named after its code, so a slash, a dot or a trailing newline has to fail.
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
    mkdir(mFolder.File("language").c_str(), 0700);
    TempFolder::Write(mFolder.File("language/nl.rxl"),
                      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                      "<languagepack caption=\"Nederlands\" code=\"nl\">\n"
                      "<string key=\"menu1\">&amp;Puzzel</string>\n"
                      "<string key=\"menu2\">&amp;Kiezen...</string>\n"
                      "</languagepack>\n");
    // The settings file and the language folder are named relative to the working folder, so this
    // has to come before either is used.
    mInFolder = std::make_unique<ScopedWorkingFolder>(mFolder.Path());
    ASSERT_TRUE(mInFolder->Entered());
    LuSettings::GlobalSettings().SetSettings(new LuSimpleSettingsImp(Lustring("rondix.dat")));
  }
  void TearDown() override {
    LuSettings::GlobalSettings().SetSettings(nullptr);
    // The settings go to the writer as the store goes: written before the
    // folder is removed, not landing in it after.
    EXPECT_TRUE(LuBackgroundWriter::Shared().WaitForAll(testsupport::kWriterWaitMs));
    LuLocalisation::GlobalLocalisation().SetLocalisation(nullptr);
    LuLocalisation::GlobalLocalisation().SetLocalisationList(nullptr);
    LuMenuModel::DisposeAll();
    mInFolder.reset();
  }
  std::string Title(int menu) { return LuMenuModel::MenuBar()->Item(menu)->subMenu->title; }
  std::string Label(int menu, int item) { return LuMenuModel::MenuBar()->Item(menu)->subMenu->Item(item)->label; }

  TempFolder mFolder;
  std::unique_ptr<ScopedWorkingFolder> mInFolder;
};

TEST_F(LanguageFolder, TheChosenPackTranslatesThePuzzleMenuOnly) {
  LuSettings::GlobalSettings().WriteKey("language", "nl");
  InitLanguage();
  BuildMenu();
  // The pack's text is &Puzzel once the XML is decoded; the & is taken out before it becomes the
  // title.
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
  // Put between language/ and .rxl, this would lead back up to the evil.rxl written above.
  LuSettings::GlobalSettings().WriteKey("language", "../evil");
  InitLanguage();
  BuildMenu();
  EXPECT_EQ("Puzzle", Title(1));
}

// A pack that has a text for every key: nothing of the menus or of the
// formatted dialog texts is left in English.
class EveryKey : public LuLocalisationImp {
 public:
  // Ignores its arguments, so a label that never went through the lookup stands out as anything
  // but Q.
  const char* GetString(const Lustring&, const char*) override { return "Q"; }
  Lustring GetCode() override { return Lustring("xx"); }
};

TEST(Language, APackWithEveryKeyTranslatesEveryMenuAndDialogText) {
  LuLocalisation::GlobalLocalisation().SetLocalisation(new EveryKey);
  LuMenuModel::DisposeAll();
  BuildMenu();
  MenuRef bar = LuMenuModel::MenuBar();
  int items = 0;
  for (int m = 1; m <= bar->CountItems(); ++m) {
    MenuRef menu = bar->Item(m)->subMenu;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title, "Q") << m;
    for (int i = 1; i <= menu->CountItems(); ++i) {
      if (menu->Item(i)->IsSeparator()) continue;
      EXPECT_EQ(menu->Item(i)->label, "Q") << m << " " << i;
      ++items;
    }
  }
  // Keeps the loop from passing on empty or shortened menus; an item added to the menus has to be
  // counted here too.
  EXPECT_EQ(items, 17);
  // The dialog texts keep only mark-up, names, numbers and key names.
  const std::string texts[] = {InfoDialogText().c_str(), CreditsDialogText().c_str(), AboutDialogText().c_str(),
                               AboutCreditsText().c_str()};
  // The texts are already copies, so the global state can be put back before they are searched.
  LuLocalisation::GlobalLocalisation().SetLocalisation(nullptr);
  LuMenuModel::DisposeAll();
  for (const std::string& text : texts)
    for (const char* english : {"the ", "The ", " a ", " and ", "ing", "Credits", "Show", "library", "puzzle"})
      EXPECT_EQ(text.find(english), std::string::npos) << english << " in " << text;
}

}  // namespace
