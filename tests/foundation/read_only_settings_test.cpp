// The settings of a copy of the game that may not write its data folder:
// read as the settings file says, changed for the run, never written.
#include "foundation/read_only_settings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/temp_folder.h"

namespace {

TEST(ReadOnlySettings, ReadsTheFileAndNeverWritesIt) {
  TempFolder folder;
  const std::string path = folder.File("rondix.dat");
  const std::string file = "useopengl\t1\ncurrentpuzzle\tWindmill\n";
  TempFolder::Write(path, file);
  {
    LuReadOnlySettingsImp store{Lustring(path.c_str())};
    Lustring text;
    long number = 0;
    EXPECT_TRUE(store.ReadKey("currentpuzzle", text, "none"));
    EXPECT_STREQ(text.c_str(), "Windmill");
    EXPECT_TRUE(store.ReadKey("useopengl", number, 7));
    EXPECT_EQ(number, 1);
    EXPECT_FALSE(store.ReadKey("sound", number, 7));
    EXPECT_EQ(number, 7);

    // Changes hold for the run.
    EXPECT_TRUE(store.WriteKey("sound", 0L));
    EXPECT_TRUE(store.ReadKey("sound", number, 7));
    EXPECT_EQ(number, 0);
    EXPECT_FALSE(store.WriteKey("bad\tkey", "x"));
    EXPECT_TRUE(store.RemoveKey("currentpuzzle"));
    EXPECT_FALSE(store.ReadKey("currentpuzzle", text, "none"));
    EXPECT_TRUE(store.Flush());
  }
  EXPECT_EQ(TempFolder::Read(path), file);
  EXPECT_EQ(TempFolder::Names(folder.Path()), std::set<std::string>{"rondix.dat"});
}

// A file the game cannot use gives no entries and stays where it is.
TEST(ReadOnlySettings, AnUnusableFileIsLeftAlone) {
  TempFolder folder;
  const std::string path = folder.File("rondix.dat");
  const std::string huge(kMaxSettingsBytes + 1, 'x');
  TempFolder::Write(path, huge);
  {
    LuReadOnlySettingsImp store{Lustring(path.c_str())};
    Lustring text;
    EXPECT_FALSE(store.ReadKey("x", text, ""));
  }
  EXPECT_EQ(TempFolder::Read(path).size(), huge.size());
  EXPECT_EQ(TempFolder::Names(folder.Path()), std::set<std::string>{"rondix.dat"});
}

}  // namespace
