// The menu bar drawn inside the window, for a desktop whose menus are not
// the game's: it shows the menus of the platform menu model
// (LuMenuModel::MenuBar()) and turns the player's choice into a queued menu
// command (LuMenuModel::ChooseMenuItem).
//
// Closed, only a small tab at the top centre of the window shows (so the
// head-up panels in the top corners stay visible); a click on it, F10 or
// Alt with a menu's mnemonic letter opens the bar. Open, the bar spans the
// top of the window with one menu dropped down; it takes every key and
// mouse event until it closes: arrows move, Enter or a click chooses, an
// item's mnemonic letter chooses it, Esc, F10 or a click elsewhere closes.
// Titles show their mnemonic letter underlined and their shortcut hint at
// the right; checked items carry a tick, disabled ones are grey and cannot
// be chosen.
//
// Coordinates are window pixels. Main thread only; the font is not owned.
#ifndef LUMORA_NODES_MENU_BAR_NODE_H
#define LUMORA_NODES_MENU_BAR_NODE_H

#include <SDL/SDL.h>

#include <string>

#include "graphics/color.h"
#include "graphics/font.h"
#include "nodes/node.h"
#include "platform/menu_model.h"

class LuMenuBarNode : public LuNode {
 public:
  // font may be null: the bar then keeps its places and draws no text.
  explicit LuMenuBarNode(LuFont* font);

  void SetFont(LuFont* font);
  void SetWindowSize(int width, int height);

  void Draw(LuCanvas& canvas) override;
  // The tab when closed; the bar and the dropped menu when open.
  LuRect GetBounds() override;

  // Each returns whether the menu bar took the event; what it does not take
  // belongs to the game.
  bool HandleKeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode);
  bool HandleMouseMotion(int x, int y);
  bool HandleMouseButton(int x, int y, int button, bool down);
  // Routes key presses, motion and buttons to the three above.
  bool HandleEvent(const SDL_Event& event);

  bool IsOpen() const { return mOpen; }
  // Index (from 0) of the dropped menu on the bar, -1 when closed.
  int OpenMenu() const { return mOpen ? mMenu : -1; }
  // Index (from 1) of the highlighted item of the dropped menu, 0 for none.
  int HighlightedItem() const { return mOpen ? mItem : 0; }
  // Opens the bar with menu index dropped (no item highlighted).
  void Open(int index);
  void Close();

  // Layout, in window pixels.
  LuRect TabRect() const;
  LuRect BarRect() const;
  LuRect TitleRect(int index);
  // The dropped menu's box and its item number item's row.
  LuRect MenuRect();
  LuRect ItemRect(int item);
  int BarHeight() const;
  int ItemHeight() const;

  // Colours of the parts.
  static const LuColor kBackground;
  static const LuColor kFrame;
  static const LuColor kText;
  static const LuColor kDisabledText;
  static const LuColor kHighlight;
  static const LuColor kHighlightText;
  static const LuColor kSeparator;

  static const int kTabWidth = 28;
  static const int kTabHeight = 14;
  static const int kSeparatorHeight = 7;
  static const int kCheckColumn = 20;

 private:
  int MenuCount() const;
  MenuRef Menu(int index) const;
  // Latin-1 text of a menu model label (the model keeps Mac Roman).
  static std::string Latin1(const std::string& macRoman);
  int TextWidth(const std::string& text, int count = -1);
  void DrawLabel(LuCanvas& canvas, const std::string& label, int mnemonic, int x, int top, int height,
                 const LuColor& colour);
  void DrawTick(LuCanvas& canvas, int x, int top, int height, const LuColor& colour);
  // Moves the highlight to the next selectable item in direction step.
  void StepItem(int step);
  bool Selectable(int item) const;
  // Chooses item of the dropped menu: queues its command and closes.
  bool Choose(int item);
  // The title under (x, y), or -1; the item row, or 0.
  int TitleAt(int x, int y);
  int ItemAt(int x, int y);
  void Changed();

  LuFont* mFont;
  int mWidth;
  int mHeight;
  bool mOpen;
  int mMenu;
  int mItem;
  bool mTabPressed;
  bool mSwallowRelease;
};

#endif
