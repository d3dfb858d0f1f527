// The game's command ids and the setting each switch among them stores.
//
// Menus and their items, and the commands the main scene carries out without
// a menu item, are numbered here. A switch command lists its integer setting
// and default once, in kCommandSettings: the menu bar's check marks and the
// main scene's switches both read them from there.
#ifndef RONDIX_APP_COMMAND_TABLE_H
#define RONDIX_APP_COMMAND_TABLE_H

#include <cstddef>

enum {
  kMenuPuzzle = 300,
  kCommandChoose = 301,
  kCommandShuffle = 302,
  kCommandSaveAs = 303,  // no menu item
  kCommandExit = 304,
  kMenuView = 305,
  kCommandZoomIn = 306,
  kCommandZoomOut = 307,
  kCommandMoveCloser = 308,
  kCommandMoveAway = 309,
  kCommandFullScreen = 310,
  kCommandShowPercentage = 311,
  kCommandShowFrameCounter = 312,
  kCommandShowPolygonCounter = 313,
  kCommandHideDistantWorlds = 314,  // no menu item
  kCommandSound = 315,
  kMenuTools = 416,
  kCommandShowLoosePieces = 417,
  kCommandResetSphere = 418,
  kCommandUseOpenGL = 419,    // no menu item
  kCommandUseSoftware = 420,  // no menu item
  kMenuHelp = 421,
  kCommandInfo = 422,
  kCommandCredits = 423,
  kCommandAbout = 424,
  kCommandCreatePack = 426,  // developer command, no menu item
};

// A command whose check mark follows an integer setting: checked while the
// setting is not 0 (checkedWhenSet) or while it is 0. A key missing from the
// settings reads as defaultValue.
struct LuCommandSetting {
  int command;
  const char* key;
  long defaultValue;
  bool checkedWhenSet;
};

extern const LuCommandSetting kCommandSettings[];
extern const size_t kCommandSettingCount;

// The table's entry for a command id; nullptr for a command without a setting.
const LuCommandSetting* FindCommandSetting(int command);

// The command's setting read from the global settings, as a switch (value
// != 0); false for a command without a setting.
bool ReadCommandSetting(int command);

// Sets the check mark of every command in the table from its setting, on
// the global menu handler manager's menus.
void CheckCommandsFromSettings();

#endif
