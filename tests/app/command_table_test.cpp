// The command table: one setting and default per switch command.
#include "app/command_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "foundation/settings.h"
#include "support/temp_folder.h"

namespace {

TEST(CommandTable, EachSwitchHasOneKeyAndOneDefault) {
  std::set<int> commands;
  std::map<std::string, long> defaults;
  for (size_t i = 0; i < kCommandSettingCount; ++i) {
    // Must be a reference: the lookup below is compared by address, so FindCommandSetting has to
    // return the table's own entry.
    const LuCommandSetting& s = kCommandSettings[i];
    EXPECT_TRUE(commands.insert(s.command).second) << "listed twice: " << s.command;
    // Stops the test here on a null key, which strlen and the map's string key could not take.
    ASSERT_NE(s.key, nullptr) << s.command;
    EXPECT_GT(std::strlen(s.key), 0u) << s.command;
    // Commands sharing a setting read it with the same default.
    auto known = defaults.emplace(s.key, s.defaultValue);
    // emplace keeps an existing entry, so known holds the default of the first command listed with
    // this key, and a later command that differs fails.
    EXPECT_EQ(known.first->second, s.defaultValue) << s.key;
    EXPECT_EQ(FindCommandSetting(s.command), &s) << s.command;
  }
}

TEST(CommandTable, SwitchesAndCommandsWithoutASetting) {
  struct Case {
    int command;
    const char* key;  // nullptr: no setting
    bool fresh;       // the switch with no key stored
  } cases[] = {{kCommandShowPercentage, "showpercentage", true},
               {kCommandShowFrameCounter, "showframecounter", false},
               {kCommandShowPolygonCounter, "showpolygoncounter", false},
               {kCommandHideDistantWorlds, "hidedistantworlds", false},
               {kCommandSound, "sound", true},
               {kCommandUseOpenGL, "useopengl", true},
               {kCommandUseSoftware, "useopengl", true},
               {kCommandChoose, nullptr, false},
               {kCommandFullScreen, nullptr, false},
               {kCommandResetSphere, nullptr, false},
               {kCommandCreatePack, nullptr, false},
               {kMenuView, nullptr, false},
               {0, nullptr, false},
               {-1, nullptr, false}};
  // The settings file lies in a temporary folder, so no key is stored when the cases begin.
  TempFolder folder;
  LuSettings::GlobalSettings().SetSettings(new LuSimpleSettingsImp(Lustring(folder.File("rondix.dat").c_str())));
  for (const Case& c : cases) {
    const LuCommandSetting* s = FindCommandSetting(c.command);
    // Commands without a setting must also read as off, and there is no key to write for them.
    if (!c.key) {
      EXPECT_EQ(s, nullptr) << c.command;
      EXPECT_FALSE(ReadCommandSetting(c.command)) << c.command;
      continue;
    }
    ASSERT_NE(s, nullptr) << c.command;
    EXPECT_STREQ(s->key, c.key) << c.command;
    EXPECT_EQ(ReadCommandSetting(c.command), c.fresh) << c.command;
    // A stored value wins over the default; any value but 0 is on.
    LuSettings::GlobalSettings().WriteKey(c.key, c.fresh ? 0L : 7L);
    // The stored value is picked to oppose the default: a switch that starts on gets 0 and must
    // read off, one that starts off gets 7 and must read on.
    EXPECT_EQ(ReadCommandSetting(c.command), !c.fresh) << c.command;
    // Two cases share useopengl, so the 0 stored by the first would make the second fail its check
    // of the default.
    LuSettings::GlobalSettings().RemoveKey(c.key);
  }
  // Detaches the global settings before the folder goes out of scope.
  LuSettings::GlobalSettings().SetSettings(nullptr);
}

}  // namespace
