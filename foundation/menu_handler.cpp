/*
 * Routes menu commands to registered handlers and builds the menus that issue them.
 * HandlePendingMenuCommands drains the menu model's queue into ManagerHandleMenuItem, which asks
 * handlers slot by slot until one accepts. The building functions pass each label through two
 * parsers: Windows2MacOs makes the title, and MenuLabelHints finds the accelerator and shortcut
 * for that same title, so both must skip the same characters. Enabling and checking search the
 * stored menu by command id, so SetMenu has to come first for them to find anything.
 */
#include "foundation/menu_handler.h"

#include <cstdlib>

#include "foundation/char_tables.h"

namespace {

// Gives the item the mnemonic and shortcut hint of its label, for a menu
// bar drawn by the application.
void ApplyHints(MenuRef menu, int item, const char* label) {
  // item is the 1-based position of an item already inserted; the mnemonic is an index into the
  // title made by Windows2MacOs.
  LuMenuLabelHints hints = MenuLabelHints(label);
  LuMenuModel::SetMenuItemHints(menu, item, hints.mnemonic, hints.shortcut);
}

MenuRef NewTitledMenu(int id, const char* label) {
  MenuRef menu = LuMenuModel::NewMenu(id, Windows2MacOs(label));
  LuMenuModel::SetMenuTitleMnemonic(menu, MenuLabelHints(label).mnemonic);
  return menu;
}

}  // namespace

// mManager starts null and is not set here; the registry is the friend class able to write it when
// the handler is added. A null value in the destructor means there is no manager to leave.
LuMenuHandler::LuMenuHandler(LuMenuHandlerManager* manager) : mManager(nullptr) {
  LuMenuHandlerManager& target = manager ? *manager : LuMenuHandlerManager::GlobalMenuHandlerManager();
  target.AddMenuHandler(this);
}

LuMenuHandler::~LuMenuHandler() {
  if (mManager) mManager->RemoveMenuHandler(this);
}

LuMenuHandlerManager::LuMenuHandlerManager() : mCount(0), mMenu(nullptr) {}

LuMenuHandlerManager::~LuMenuHandlerManager() = default;

LuMenuHandlerManager& LuMenuHandlerManager::GlobalMenuHandlerManager() {
  // Created when the first handler asks for it. A static handler that registers here finishes its
  // construction later than this object, so it is destroyed earlier and can still unregister.
  static LuMenuHandlerManager global;
  return global;
}

void LuMenuHandlerManager::AddMenuHandler(LuMenuHandler* handler) {
  if (!handler) return;
  // The lowest empty slot, growing only when every slot is taken, so a
  // long run of handlers made and destroyed keeps reusing the same slots.
  mHandlers.Add(handler);
  // A running total that RemoveMenuHandler does not lower; to visit the present handlers, use
  // GetCapacity and GetSlot and skip null slots.
  ++mCount;
}

void LuMenuHandlerManager::RemoveMenuHandler(LuMenuHandler* handler) {
  if (handler) mHandlers.Remove(handler);
}

void LuMenuHandlerManager::AddGlobalMenuHandler(LuMenuHandler* handler) {
  GlobalMenuHandlerManager().AddMenuHandler(handler);
}

void LuMenuHandlerManager::RemoveGlobalMenuHandler(LuMenuHandler* handler) {
  GlobalMenuHandlerManager().RemoveMenuHandler(handler);
}

void LuMenuHandlerManager::ManagerHandleMenuItem(int command) {
  // Slots are read afresh each step: a handler may register or destroy
  // handlers (itself included) while it runs.
  for (int i = 0; i < mHandlers.Capacity(); ++i) {
    LuMenuHandler* handler = mHandlers[i];
    // The handler may have deleted itself during the call, so it must not be touched afterwards. A
    // command that no handler accepts is dropped silently.
    if (handler && handler->HandleMenuItem(command)) return;
  }
}

int LuMenuHandlerManager::HandlePendingMenuCommands() {
  int handled = 0;
  uint32_t command = 0;
  // Polling resumes after each command has been handled, and the count includes commands that no
  // handler accepted.
  while (LuMenuModel::PollMenuCommand(&command)) {
    ManagerHandleMenuItem(static_cast<int>(command));
    ++handled;
  }
  return handled;
}

MenuRef LuMenuHandlerManager::CreateMenu(const char* label, int id) { return NewTitledMenu(id, label); }

MenuRef LuMenuHandlerManager::CreatePopupMenu() { return CreateMenu("Popup", 0); }

void LuMenuHandlerManager::InsertMenu(MenuRef menu, int beforeId) { LuMenuModel::InsertMenu(menu, beforeId); }

MenuRef LuMenuHandlerManager::AddMenu(MenuRef parent, const char* label, int id) {
  if (parent) {
    // The command id goes to the parent's item, while the sub-menu itself gets id 0. The new item
    // is the last one, so CountItems below gives its number.
    AddItem(parent, label, id);
    MenuRef sub = NewTitledMenu(0, label);
    LuMenuModel::SetMenuItemHierarchicalMenu(parent, parent->CountItems(), sub);
    return sub;
  }
  MenuRef menu = NewTitledMenu(id, label);
  LuMenuModel::InsertMenu(menu, 0);
  return menu;
}

void LuMenuHandlerManager::AddItem(MenuRef menu, const char* label, int id) {
  if (!menu) return;
  int last = menu->CountItems();
  // Item numbers start at 1: with three items, last is 3 and the new item is 4. Id and hints are
  // set only when the insertion succeeded, since there would otherwise be no item at that number.
  if (LuMenuModel::InsertMenuItemText(menu, Windows2MacOs(label), last)) {
    LuMenuModel::SetMenuItemCommandID(menu, last + 1, static_cast<uint32_t>(id));
    ApplyHints(menu, last + 1, label);
  }
}

// The new item gets number after + 1, so an after of 0 makes it item 1.
void LuMenuHandlerManager::InsertItem(MenuRef menu, int after, const char* label, int id) {
  if (!menu) return;
  if (LuMenuModel::InsertMenuItemText(menu, Windows2MacOs(label), after)) {
    LuMenuModel::SetMenuItemCommandID(menu, after + 1, static_cast<uint32_t>(id));
    ApplyHints(menu, after + 1, label);
  }
}

void LuMenuHandlerManager::InsertMenu(MenuRef parent, int after, MenuRef sub, const char* label, int id) {
  InsertItem(parent, after, label, id);
  LuMenuModel::SetMenuItemHierarchicalMenu(parent, after + 1, sub);
}

void LuMenuHandlerManager::AddSeparator(MenuRef menu) {
  if (!menu) return;
  InsertSeparator(menu, menu->CountItems());
}

void LuMenuHandlerManager::InsertSeparator(MenuRef menu, int after) {
  // A title whose length byte is 0; the attribute set afterwards turns the blank item into a
  // separator.
  static const unsigned char kEmpty[1] = {0};
  if (LuMenuModel::InsertMenuItemText(menu, kEmpty, after))
    LuMenuModel::ChangeMenuItemAttributes(menu, after + 1, kLuMenuItemAttrSeparator, 0);
}

void LuMenuHandlerManager::EnableMenuItem(int command, bool enabled) {
  MenuRef menu = nullptr;
  int index = 0;
  // The 1 asks for the first item with this id. In the calls below, the third argument holds the
  // attributes to set and the fourth those to clear.
  if (!LuMenuModel::GetIndMenuItemWithCommandID(mMenu, static_cast<uint32_t>(command), 1, &menu, &index)) return;
  if (enabled)
    LuMenuModel::ChangeMenuItemAttributes(menu, index, 0, kLuMenuItemAttrDisabled);
  else
    LuMenuModel::ChangeMenuItemAttributes(menu, index, kLuMenuItemAttrDisabled, 0);
}

void LuMenuHandlerManager::CheckMenuItem(int command, bool on) {
  MenuRef menu = nullptr;
  int index = 0;
  if (LuMenuModel::GetIndMenuItemWithCommandID(mMenu, static_cast<uint32_t>(command), 1, &menu, &index))
    LuMenuModel::CheckMenuItem(menu, index, on);
}

bool LuMenuHandlerManager::MenuItemIsChecked(int) const { return false; }

void LuMenuHandlerManager::RenameMenuItem(int, const char*) {}

void LuMenuHandlerManager::RemoveMenuItem(int) {}

// Takes an item number in the stored menu, not a command id as EnableMenuItem and CheckMenuItem
// do.
MenuRef LuMenuHandlerManager::GetSubMenu(int item) const {
  return LuMenuModel::GetMenuItemHierarchicalMenu(mMenu, item);
}

long LuMenuHandlerManager::Track(int x, int y) {
  int left = x;
  int top = y;
  // Converts the copies in place from window to screen coordinates; the pop-up call then takes top
  // before left.
  LuMenuModel::LocalToGlobal(left, top);
  return LuMenuModel::PopUpMenuSelect(mMenu, top, left, 0);
}

namespace {

// Mac Roman code of a Windows-1252 character, or 0 when it has none.
unsigned char MacRomanOf(unsigned char windows) {
  // Callers treat 0 as "drop this character", which is unambiguous because their loops stop at the
  // NUL before asking for it.
  const LuCharTableRow* row = FindCharByWindows1252(windows);
  return row ? row->macRoman : 0;
}

}  // namespace

const unsigned char* Windows2MacOs(const char* label) {
  static unsigned char buffer[64];
  unsigned n = 0;
  bool ampersandSeen = false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(label ? label : ""); *p && *p != '\t' && n < 62;
       ++p) {
    // Only the first '&' is dropped, so "Cut && Paste" becomes "Cut & Paste".
    if (*p == '&' && !ampersandSeen) {
      ampersandSeen = true;
      continue;
    }
    unsigned char mac = MacRomanOf(*p);
    if (mac) buffer[1 + n++] = mac;
  }
  // Byte 0 holds the length and the text starts at byte 1. With the limit of 62 characters the NUL
  // lands at index 63, the last byte of the buffer.
  buffer[0] = static_cast<unsigned char>(n);
  buffer[1 + n] = 0;
  return buffer;
}

LuMenuLabelHints MenuLabelHints(const char* label) {
  LuMenuLabelHints hints;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(label ? label : "");
  // The same walk as Windows2MacOs, counting the characters it keeps.
  int n = 0;
  for (; *p && *p != '\t' && n < 62; ++p) {
    // A negative mnemonic doubles as "no '&' seen yet". For "E&xit" one character has been kept
    // when '&' is met, so the index is 1, the 'x' of "Exit".
    if (*p == '&' && hints.mnemonic < 0) {
      hints.mnemonic = n;
      continue;
    }
    if (MacRomanOf(*p)) ++n;
  }
  // Nothing kept follows the '&', as in "Save&" where both values are 4, so there is no letter to
  // mark.
  if (hints.mnemonic >= n) hints.mnemonic = -1;
  while (*p && *p != '\t') ++p;
  // The first loop can stop at 62 kept characters, well before the TAB; the skip above makes sure
  // a long label still yields its shortcut.
  if (*p == '\t') {
    std::string hint = Windows2MacOs2(reinterpret_cast<const char*>(p + 1));
    // The size test comes first because front and back need a non-empty string. "[Ctrl +]" has 8
    // characters, and taking 6 from index 1 leaves "Ctrl +".
    if (hint.size() >= 2 && hint.front() == '[' && hint.back() == ']') hint = hint.substr(1, hint.size() - 2);
    hints.shortcut = hint;
  }
  return hints;
}

const char* Windows2MacOs2(const char* label) {
  // Separate from the buffer of Windows2MacOs, so computing hints leaves a title made just before
  // intact. At most 255 characters and the NUL fill it exactly.
  static char buffer[256];
  unsigned n = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(label ? label : ""); *p && n < 255; ++p) {
    unsigned char mac = MacRomanOf(*p);
    if (mac) buffer[n++] = static_cast<char>(mac);
  }
  buffer[n] = 0;
  return buffer;
}
