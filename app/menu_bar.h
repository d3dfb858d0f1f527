// The game's menu bar and the command handler its choices go through.
//
// BuildMenu puts the four menus of the game on the platform menu model
// (drawn in the window by the menu bar node). A choice reaches
// LuCarbonHandlerApplicationMenu as a command event marked as coming from
// the menu bar: Full Screen (kCommandFullScreen) is handled there, every other id goes to
// the global menu handler manager. The handler and DispatchMenuBarCommands
// live in menu_command_handler.cpp beside the window switch they call.
// Main thread only.
#ifndef RONDIX_APP_MENU_BAR_H
#define RONDIX_APP_MENU_BAR_H

#include <cstdint>

#include "app/command_table.h"

// Status codes of the command handler.
enum : int {
  kStatusHandled = 0,
  kStatusEventNotHandled = -9874,
};

// The menu context bit of a command that was chosen in the menu bar.
const uint32_t kMenuContextMenuBar = 1;

// A command event: the chosen id and the menu context it came with.
struct LuMenuCommandEvent {
  uint32_t command = 0;
  uint32_t menuContext = 0;
};

// Builds the menu bar afresh. The check marks of the view switches are
// set from their settings (command_table.h), so a rebuild keeps them.
void BuildMenu();

// The command handler: commands without the menu-bar context bit are
// answered as not handled and reach no handler.
int LuCarbonHandlerApplicationMenu(void* handlerCall, const LuMenuCommandEvent* event, void* userData);

// Hands every command chosen in the menu bar since the last call to the
// command handler; returns how many there were.
int DispatchMenuBarCommands();

// Documents opened from the desktop arrive as command-line arguments here;
// these two exist for the game's other platforms and are never called.
int LuCarbonHandlerAppleEventOpenDocuments(const void* event, void* reply, long reference);
int QvPreMain();
// No effect on this platform.
void DestroyMenu();
void SetShape();

#endif
