/*
 * Keeps menus, their items and a queue of chosen commands in one process-wide state object.
 * NewMenu hands out plain pointers to menus the state owns, and the functions that take such a
 * pointer to change, search or choose from a menu first look it up with Owned. ChooseMenuItem puts
 * command ids into the queue and PollMenuCommand takes them out in the same order, while
 * PopUpMenuSelect returns its result directly and queues nothing.
 */
#include "platform/menu_model.h"

#include <algorithm>
#include <deque>
#include <memory>

namespace {

// Each menu is allocated on its own, so a MenuRef stays valid while the vector grows. The bar is a
// plain member outside that vector, which is why Owned and DisposeMenu treat it separately.
struct ModelState {
  std::vector<std::unique_ptr<LuPlatformMenu>> menus;
  LuPlatformMenu bar;
  std::deque<uint32_t> commands;
  LuMenuModel::LuPopUpChooser chooser;
  LuMenuModel::LuPopUpRequest lastPopUp;
  int originX = 0;
  int originY = 0;
};

ModelState& State() {
  static ModelState state;
  return state;
}

// The first byte is the length: 3 followed by "Cut" gives "Cut". Zero bytes inside the text are
// kept, and no terminator is needed.
std::string FromPascal(const unsigned char* text) {
  if (!text) return std::string();
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Compares addresses and never reads through menu, so a pointer from elsewhere can be tested too.
bool Owned(MenuRef menu) {
  if (!menu) return false;
  if (menu == &State().bar) return true;
  for (const auto& m : State().menus)
    if (m.get() == menu) return true;
  return false;
}

// remaining is shared by the whole recursion, so matches are counted across sub-menus. With 2 the
// first match lowers it to 1 and the walk goes on; the second reaches 0 and is reported. An item
// is tested before its own sub-menu.
bool Find(MenuRef menu, uint32_t command, int& remaining, MenuRef* outMenu, int* outIndex, int depth) {
  // A sub-menu hierarchy is a tree in every sensible use; the depth bound
  // keeps a menu hung below itself from recursing forever.
  if (!menu || depth > 32) return false;
  for (int i = 1; i <= menu->CountItems(); ++i) {
    const LuPlatformMenuItem& item = menu->items[i - 1];
    if (item.command == command && --remaining == 0) {
      if (outMenu) *outMenu = menu;
      if (outIndex) *outIndex = i;
      return true;
    }
    if (item.subMenu && Find(item.subMenu, command, remaining, outMenu, outIndex, depth + 1)) return true;
  }
  return false;
}

}  // namespace

LuPlatformMenuItem* LuPlatformMenu::Item(int index) {
  if (index < 1 || index > CountItems()) return nullptr;
  return &items[index - 1];
}

const LuPlatformMenuItem* LuPlatformMenu::Item(int index) const {
  if (index < 1 || index > CountItems()) return nullptr;
  return &items[index - 1];
}

namespace LuMenuModel {

MenuRef NewMenu(int id, const unsigned char* title) {
  auto menu = std::make_unique<LuPlatformMenu>();
  menu->id = id;
  menu->title = FromPascal(title);
  MenuRef ref = menu.get();
  State().menus.push_back(std::move(menu));
  return ref;
}

void DisposeMenu(MenuRef menu) {
  ModelState& s = State();
  if (!menu || menu == &s.bar) return;
  auto it = std::find_if(s.menus.begin(), s.menus.end(),
                         [menu](const std::unique_ptr<LuPlatformMenu>& m) { return m.get() == menu; });
  if (it == s.menus.end()) return;
  // Every pointer to the menu is dropped before it is freed. A bar item exists only to hold its
  // menu, so it goes entirely.
  auto& barItems = s.bar.items;
  barItems.erase(std::remove_if(barItems.begin(), barItems.end(),
                                [menu](const LuPlatformMenuItem& i) { return i.subMenu == menu; }),
                 barItems.end());
  // Ordinary items keep their place and lose only the sub-menu, so an enabled one can then be
  // chosen as a command. Sub-menus of the disposed menu itself stay in the model.
  for (auto& m : s.menus)
    for (auto& item : m->items)
      if (item.subMenu == menu) item.subMenu = nullptr;
  if (s.lastPopUp.menu == menu) s.lastPopUp = LuPopUpRequest();
  s.menus.erase(it);
}

void DisposeAll() {
  ModelState& s = State();
  // The chooser and the window origin are left as they are.
  s.bar.items.clear();
  s.menus.clear();
  s.commands.clear();
  s.lastPopUp = LuPopUpRequest();
}

MenuRef MenuBar() { return &State().bar; }

void InsertMenu(MenuRef menu, int beforeId) {
  ModelState& s = State();
  if (!Owned(menu) || menu == &s.bar) return;
  auto& items = s.bar.items;
  for (const auto& item : items)
    if (item.subMenu == menu) return;
  auto pos = items.end();
  if (beforeId != 0) {
    // When no id matches, find_if answers end(), which is the append position as well.
    pos = std::find_if(items.begin(), items.end(),
                       [beforeId](const LuPlatformMenuItem& i) { return i.subMenu && i.subMenu->id == beforeId; });
  }
  LuPlatformMenuItem item;
  // Title and mnemonic are copied; SetMenuTitleMnemonic has to refresh the copy of the mnemonic.
  item.label = menu->title;
  item.subMenu = menu;
  item.mnemonic = menu->titleMnemonic;
  items.insert(pos, item);
}

bool InsertMenuItemText(MenuRef menu, const unsigned char* text, int afterItem) {
  if (!Owned(menu)) return false;
  // In a menu of three items, 1 makes the new item number 2, 9 becomes 3 and appends, and -1
  // becomes 0. Later items move up by one index.
  int at = std::clamp(afterItem, 0, menu->CountItems());
  LuPlatformMenuItem item;
  item.label = FromPascal(text);
  menu->items.insert(menu->items.begin() + at, item);
  return true;
}

bool SetMenuItemCommandID(MenuRef menu, int item, uint32_t command) {
  LuPlatformMenuItem* i = Owned(menu) ? menu->Item(item) : nullptr;
  if (!i) return false;
  i->command = command;
  return true;
}

bool GetMenuItemCommandID(MenuRef menu, int item, uint32_t* command) {
  const LuPlatformMenuItem* i = Owned(menu) ? menu->Item(item) : nullptr;
  if (!i) return false;
  if (command) *command = i->command;
  return true;
}

bool SetMenuItemHierarchicalMenu(MenuRef menu, int item, MenuRef sub) {
  LuPlatformMenuItem* i = Owned(menu) ? menu->Item(item) : nullptr;
  // A null sub is accepted and detaches the present sub-menu.
  if (!i || (sub && !Owned(sub)) || sub == menu) return false;
  i->subMenu = sub;
  return true;
}

MenuRef GetMenuItemHierarchicalMenu(MenuRef menu, int item) {
  const LuPlatformMenuItem* i = Owned(menu) ? menu->Item(item) : nullptr;
  return i ? i->subMenu : nullptr;
}

bool ChangeMenuItemAttributes(MenuRef menu, int item, uint32_t set, uint32_t clear) {
  LuPlatformMenuItem* i = Owned(menu) ? menu->Item(item) : nullptr;
  if (!i) return false;
  // Clearing comes last, so a bit in both masks ends up clear. 0x01 with set 0x40 and clear 0x01
  // becomes 0x40.
  i->attributes = (i->attributes | set) & ~clear;
  return true;
}

bool CheckMenuItem(MenuRef menu, int item, bool on) {
  LuPlatformMenuItem* i = Owned(menu) ? menu->Item(item) : nullptr;
  if (!i) return false;
  i->checked = on;
  return true;
}

bool SetMenuItemHints(MenuRef menu, int item, int mnemonic, const std::string& shortcut) {
  LuPlatformMenuItem* i = Owned(menu) ? menu->Item(item) : nullptr;
  if (!i) return false;
  i->mnemonic = mnemonic;
  i->shortcut = shortcut;
  return true;
}

void SetMenuTitleMnemonic(MenuRef menu, int mnemonic) {
  if (!Owned(menu)) return;
  menu->titleMnemonic = mnemonic;
  for (auto& item : State().bar.items)
    if (item.subMenu == menu) item.mnemonic = mnemonic;
}

bool IsMenuItemChecked(MenuRef menu, int item) {
  const LuPlatformMenuItem* i = Owned(menu) ? menu->Item(item) : nullptr;
  return i && i->checked;
}

bool GetIndMenuItemWithCommandID(MenuRef menu, uint32_t command, int instance, MenuRef* outMenu, int* outIndex) {
  if (!Owned(menu) || instance < 1) return false;
  // Find counts this down; when it fails, the two outputs are left untouched.
  int remaining = instance;
  return Find(menu, command, remaining, outMenu, outIndex, 0);
}

void SetWindowOrigin(int x, int y) {
  State().originX = x;
  State().originY = y;
}

void LocalToGlobal(int& x, int& y) {
  x += State().originX;
  y += State().originY;
}

void SetPopUpChooser(LuPopUpChooser chooser) { State().chooser = std::move(chooser); }

long PopUpMenuSelect(MenuRef menu, int top, int left, int /*popUpItem*/) {
  ModelState& s = State();
  if (!Owned(menu)) return 0;
  // Stored before the chooser runs, so LastPopUp already answers this request from inside it, and
  // stays set when nothing is chosen.
  s.lastPopUp.menu = menu;
  s.lastPopUp.top = top;
  s.lastPopUp.left = left;
  if (!s.chooser) return 0;
  // Preset to the popped-up menu, so a chooser needs to store another one only for a pick in a
  // sub-menu. The answer is then checked like any other reference.
  MenuRef chosen = menu;
  int index = s.chooser(menu, top, left, &chosen);
  if (!Owned(chosen)) return 0;
  const LuPlatformMenuItem* item = chosen->Item(index);
  if (!item || !item->IsEnabled() || item->IsSeparator()) return 0;
  // Menu id 129 and item 3 give 0x810003. Only the low 16 bits of the id survive, so -1 comes back
  // as 0xFFFF.
  return (static_cast<long>(chosen->id & 0xFFFF) << 16) | index;
}

LuPopUpRequest LastPopUp() { return State().lastPopUp; }

uint32_t ChooseMenuItem(MenuRef menu, int item) {
  const LuPlatformMenuItem* i = Owned(menu) ? menu->Item(item) : nullptr;
  // An item that opens a sub-menu is refused even if it carries a command id.
  if (!i || !i->IsEnabled() || i->IsSeparator() || i->subMenu) return 0;
  State().commands.push_back(i->command);
  return i->command;
}

bool PollMenuCommand(uint32_t* command) {
  ModelState& s = State();
  if (s.commands.empty()) return false;
  // A null pointer still removes the oldest command, discarding it.
  if (command) *command = s.commands.front();
  s.commands.pop_front();
  return true;
}

}  // namespace LuMenuModel
