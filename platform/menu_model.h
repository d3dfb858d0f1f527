// Our own menu model, standing in for a native menu manager.
//
// Menus hold items; items carry a label (length-prefixed Mac Roman text as
// given, stored without its length byte), a command id, attributes
// (disabled, separator), a check mark and an optional sub-menu. The menu bar
// is itself a menu whose items carry the top-level menus as sub-menus, so the
// whole structure can be walked from LuMenuModel::MenuBar() and drawn by the
// application. All menus are owned by the model and live until DisposeMenu
// or the end of the process.
//
// Item indexes count from 1, as native menu managers count them.
#ifndef PLATFORM_MENU_MODEL_H
#define PLATFORM_MENU_MODEL_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct LuPlatformMenu;
typedef LuPlatformMenu* MenuRef;

enum : uint32_t {
  kLuMenuItemAttrDisabled = 0x01,
  kLuMenuItemAttrSeparator = 0x40,
};

struct LuPlatformMenuItem {
  std::string label;  // Mac Roman bytes, no length byte
  uint32_t command = 0;
  uint32_t attributes = 0;
  bool checked = false;
  MenuRef subMenu = nullptr;
  // For drawing the menu in the window: the index in label of the
  // mnemonic letter (-1: none) and the shortcut hint shown at the right
  // (Mac Roman, may be empty).
  int mnemonic = -1;
  std::string shortcut;

  bool IsEnabled() const { return (attributes & kLuMenuItemAttrDisabled) == 0; }
  bool IsSeparator() const { return (attributes & kLuMenuItemAttrSeparator) != 0; }
};

struct LuPlatformMenu {
  int id = 0;
  std::string title;       // Mac Roman bytes, no length byte
  int titleMnemonic = -1;  // index in title of the mnemonic letter, -1: none
  std::vector<LuPlatformMenuItem> items;

  int CountItems() const { return static_cast<int>(items.size()); }
  // Item number index (from 1), or null when out of range.
  LuPlatformMenuItem* Item(int index);
  const LuPlatformMenuItem* Item(int index) const;
};

namespace LuMenuModel {

// Creates a menu with an id and a length-prefixed title (null: no title).
MenuRef NewMenu(int id, const unsigned char* title);
// Removes the menu from the model, from the menu bar and from every item
// that holds it as sub-menu, and frees it.
void DisposeMenu(MenuRef menu);
// Frees every menu and empties the menu bar (for tests and shutdown).
void DisposeAll();

// The menu bar: a menu whose items hold the top-level menus.
MenuRef MenuBar();
// Puts menu on the menu bar before the top-level menu with id beforeId, or
// at the end when beforeId is 0 or no such menu is there. A menu already on
// the bar stays where it is.
void InsertMenu(MenuRef menu, int beforeId);

// Inserts an item with a length-prefixed label after item afterItem (0: at
// the front; beyond the last: at the end). False for a null menu.
bool InsertMenuItemText(MenuRef menu, const unsigned char* text, int afterItem);
bool SetMenuItemCommandID(MenuRef menu, int item, uint32_t command);
bool GetMenuItemCommandID(MenuRef menu, int item, uint32_t* command);
bool SetMenuItemHierarchicalMenu(MenuRef menu, int item, MenuRef sub);
MenuRef GetMenuItemHierarchicalMenu(MenuRef menu, int item);
// Sets the attribute bits in set and clears those in clear.
bool ChangeMenuItemAttributes(MenuRef menu, int item, uint32_t set, uint32_t clear);
bool CheckMenuItem(MenuRef menu, int item, bool on);
// The mnemonic index and the shortcut hint of an item (see the item).
bool SetMenuItemHints(MenuRef menu, int item, int mnemonic, const std::string& shortcut);
// The mnemonic index of a menu's title; also given to the menu-bar item
// that holds it.
void SetMenuTitleMnemonic(MenuRef menu, int mnemonic);
bool IsMenuItemChecked(MenuRef menu, int item);

// Finds the instance-th item (from 1) with the command id in the menu and
// its sub-menus, depth first in item order. On success stores the menu
// holding it and its index (either pointer may be null).
bool GetIndMenuItemWithCommandID(MenuRef menu, uint32_t command, int instance, MenuRef* outMenu, int* outIndex);

// Window to screen coordinates. The SDL window is the screen here, so this
// adds the window origin, (0, 0) unless set.
void SetWindowOrigin(int x, int y);
void LocalToGlobal(int& x, int& y);

// Pops up a menu at a screen position. The chooser installed with
// SetPopUpChooser picks the item (returns the chosen menu and item index,
// or index 0 for none); without a chooser nothing is chosen. Returns
// (menu id << 16) | item, or 0. The last pop-up request is remembered so
// the application can draw it.
typedef std::function<int(MenuRef menu, int top, int left, MenuRef* chosenMenu)> LuPopUpChooser;
void SetPopUpChooser(LuPopUpChooser chooser);
long PopUpMenuSelect(MenuRef menu, int top, int left, int popUpItem);
struct LuPopUpRequest {
  MenuRef menu = nullptr;
  int top = 0;
  int left = 0;
};
LuPopUpRequest LastPopUp();

// The user chose item index of menu. When the item exists, is enabled, is no
// separator and opens no sub-menu, its command id is queued as a menu-command
// event and returned; otherwise nothing is queued and 0 is returned.
uint32_t ChooseMenuItem(MenuRef menu, int item);
// Takes the oldest queued menu command; false when none is waiting.
bool PollMenuCommand(uint32_t* command);

}  // namespace LuMenuModel

#endif
