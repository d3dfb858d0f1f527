// Menu commands and the menus that issue them.
//
// A LuMenuHandler executes integer commands; it registers with a
// LuMenuHandlerManager (the global one unless another is named) when made and
// leaves it when destroyed. ManagerHandleMenuItem offers a command to the
// handlers in registration order until one accepts it.
//
// The manager also builds menus on the platform menu model and finds items
// by command id in its stored menu (normally the menu bar). Labels are
// Windows-1252 text with '&' before the accelerator letter; they are
// converted to Mac Roman for the menu model.
#ifndef LUMORA_FOUNDATION_MENU_HANDLER_H
#define LUMORA_FOUNDATION_MENU_HANDLER_H

#include <string>

#include "foundation/handler_registry.h"
#include "platform/menu_model.h"

class LuMenuHandlerManager;

class LuMenuHandler {
 public:
  // Registers with manager, or with the global manager for null.
  explicit LuMenuHandler(LuMenuHandlerManager* manager = nullptr);
  virtual ~LuMenuHandler();
  LuMenuHandler(const LuMenuHandler&) = delete;
  LuMenuHandler& operator=(const LuMenuHandler&) = delete;

  // True when the handler executed the command.
  virtual bool HandleMenuItem(int command) = 0;

  LuMenuHandlerManager* GetManager() const { return mManager; }

 private:
  friend class LuHandlerRegistry<LuMenuHandler, LuMenuHandlerManager>;
  LuMenuHandlerManager* mManager;
};

class LuMenuHandlerManager {
 public:
  LuMenuHandlerManager();
  // Unlinks every registered handler.
  ~LuMenuHandlerManager();
  LuMenuHandlerManager(const LuMenuHandlerManager&) = delete;
  LuMenuHandlerManager& operator=(const LuMenuHandlerManager&) = delete;

  static LuMenuHandlerManager& GlobalMenuHandlerManager();

  // Registration: a handler takes the lowest empty slot; positions never
  // move, so handlers are asked in registration order.
  void AddMenuHandler(LuMenuHandler* handler);
  void RemoveMenuHandler(LuMenuHandler* handler);
  static void AddGlobalMenuHandler(LuMenuHandler* handler);
  static void RemoveGlobalMenuHandler(LuMenuHandler* handler);

  // Offers the command to each handler in slot order until one accepts it.
  void ManagerHandleMenuItem(int command);
  // Hands every menu command waiting in the menu model to
  // ManagerHandleMenuItem; returns how many there were.
  int HandlePendingMenuCommands();

  int GetCount() const { return mCount; }
  int GetCapacity() const { return mHandlers.Capacity(); }
  LuMenuHandler* GetSlot(int i) const { return mHandlers.At(i); }

  // Building menus (these act on the menus given to them).
  static MenuRef CreateMenu(const char* label, int id);
  static MenuRef CreatePopupMenu();
  static void InsertMenu(MenuRef menu, int beforeId);
  // With a parent: a new last item of parent carrying a new sub-menu;
  // without: a new top-level menu at the end of the menu bar.
  static MenuRef AddMenu(MenuRef parent, const char* label, int id);
  static void AddItem(MenuRef menu, const char* label, int id);
  static void InsertItem(MenuRef menu, int after, const char* label, int id);
  static void InsertMenu(MenuRef parent, int after, MenuRef sub, const char* label, int id);
  static void AddSeparator(MenuRef menu);
  static void InsertSeparator(MenuRef menu, int after);

  // The stored menu (the menu bar, or the menu that Track pops up).
  void SetMenu(MenuRef menu) { mMenu = menu; }
  MenuRef GetMenu() const { return mMenu; }

  // These find the first item with the command id in the stored menu's
  // hierarchy; an id without an item changes nothing.
  void EnableMenuItem(int command, bool enabled);
  void CheckMenuItem(int command, bool on);
  bool MenuItemIsChecked(int command) const;            // always false
  void RenameMenuItem(int command, const char* label);  // does nothing
  void RemoveMenuItem(int command);                     // does nothing
  MenuRef GetSubMenu(int item) const;

  // Pops up the stored menu at a window position; returns (menu id << 16) |
  // item number, or 0 when nothing was chosen. Any point type with x and y
  // members serves.
  long Track(int x, int y);
  template <class Point>
  long Track(const Point& point) {
    return Track(static_cast<int>(point.x), static_cast<int>(point.y));
  }

 private:
  // Positions never move: a removal leaves an empty slot.
  LuHandlerRegistry<LuMenuHandler, LuMenuHandlerManager> mHandlers{this};
  int mCount;  // registrations made so far
  MenuRef mMenu;
};

// Length-prefixed Mac Roman form of a Windows-1252 label: stops at NUL or
// TAB, drops the first '&' and characters without a Mac Roman code, keeps at
// most 62 characters. Returns a static buffer that the next call overwrites.
const unsigned char* Windows2MacOs(const char* label);
// What a menu drawn in the window shows beside the title Windows2MacOs
// makes of a label: the index in that title of the letter after the first
// '&' (-1: none), and the text after the TAB without its brackets, in Mac
// Roman ("Ctrl +" for "Zoom in\t[Ctrl +]").
struct LuMenuLabelHints {
  int mnemonic = -1;
  std::string shortcut;
};
LuMenuLabelHints MenuLabelHints(const char* label);
// NUL-terminated Mac Roman form of at most 255 characters; '&' and TAB are
// converted like any other character. Static buffer, overwritten each call.
const char* Windows2MacOs2(const char* label);

#endif
