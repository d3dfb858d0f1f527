/*
 * Links switch commands to their stored settings through one table, which the lookup, the switch
 * reading and the menu check marks all use.
 */
#include "app/command_table.h"

#include "foundation/menu_handler.h"
#include "foundation/settings.h"

const LuCommandSetting kCommandSettings[] = {
    {kCommandShowPercentage, "showpercentage", 1, true},
    {kCommandShowFrameCounter, "showframecounter", 0, true},
    {kCommandShowPolygonCounter, "showpolygoncounter", 0, true},
    {kCommandHideDistantWorlds, "hidedistantworlds", 0, true},
    {kCommandSound, "sound", 1, true},
    // One setting, two commands: OpenGL is marked while it is set, the
    // software renderer while it is not.
    {kCommandUseOpenGL, "useopengl", 1, true},
    {kCommandUseSoftware, "useopengl", 1, false},
};
// Counted here because the header declares the array without its size.
const size_t kCommandSettingCount = sizeof(kCommandSettings) / sizeof(kCommandSettings[0]);

const LuCommandSetting* FindCommandSetting(int command) {
  for (const LuCommandSetting& s : kCommandSettings)
    if (s.command == command) return &s;
  return nullptr;
}

namespace {

// Any value other than 0 counts as on, including negative ones.
bool ReadSwitch(const LuCommandSetting& s) {
  long value = s.defaultValue;
  LuSettings::GlobalSettings().ReadKey(s.key, value, s.defaultValue);
  return value != 0;
}

}  // namespace

bool ReadCommandSetting(int command) {
  const LuCommandSetting* s = FindCommandSetting(command);
  return s && ReadSwitch(*s);
}

void CheckCommandsFromSettings() {
  LuMenuHandlerManager& menus = LuMenuHandlerManager::GlobalMenuHandlerManager();
  // With "useopengl" at 0 the switch reads false: that differs from OpenGL's true, so it is
  // unchecked, and equals the software renderer's false, so that is checked.
  for (const LuCommandSetting& s : kCommandSettings) menus.CheckMenuItem(s.command, ReadSwitch(s) == s.checkedWhenSet);
}
