// The command handler of the menu bar, kept apart from the menus it serves:
// it switches the window (shell.h), whose switch builds the menus again, so
// the menus never need the shell.
#include "app/menu_bar.h"
#include "app/shell.h"
#include "foundation/menu_handler.h"
#include "platform/menu_model.h"

int LuCarbonHandlerApplicationMenu(void*, const LuMenuCommandEvent* event, void*) {
  if (!event || !(event->menuContext & kMenuContextMenuBar)) return kStatusEventNotHandled;
  if (event->command == kCommandFullScreen)
    screen = ToggleFullScreen(w, h, bpp, flags);
  else
    LuMenuHandlerManager::GlobalMenuHandlerManager().ManagerHandleMenuItem(static_cast<int>(event->command));
  return kStatusHandled;
}

int DispatchMenuBarCommands() {
  int n = 0;
  uint32_t command = 0;
  while (LuMenuModel::PollMenuCommand(&command)) {
    LuMenuCommandEvent event;
    event.command = command;
    event.menuContext = kMenuContextMenuBar;
    LuCarbonHandlerApplicationMenu(nullptr, &event, nullptr);
    ++n;
  }
  return n;
}
