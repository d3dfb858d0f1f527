#ifndef LUMORA_WIDGETS_DROP_DOWN_NODES_H
#define LUMORA_WIDGETS_DROP_DOWN_NODES_H

// Drop-downs and pop-up menus.
//
// LuDropDownNode is a group with an expanded part below it (at y
// expandedY) that its down observer opens and closes. While open it holds
// the view's pointer capture, so every press and move goes through it (and
// reaches its children even outside their bounds), and a release that no
// child takes closes it: a click outside closes the drop-down.
//
// LuSimpleDropDownNode is a choice box: it draws the chosen row of a list
// item in the closed box (the item's rectangle) and opens a list of all
// rows, optionally scrolled with a scroll bar. A press on a row chooses it
// (mIndexOutlet, also when it is the current row); the release after it
// closes the list. While open it also takes keys: Up and Down move the
// pointer row, Return or Enter choose it and close, Esc closes.
//
// LuMenuNode is a pop-up menu built from a table of entries by a
// LuMenuCreator; sub-menus open beside their entries and a chosen command
// closes every level and climbs to the root's mCommandOutlet.
//
// Main thread only. The nodes hold their parts through counted pointers.
// Item ownership: see the simple drop-down's constructors.

#include <cstdint>

#include "foundation/event_outlet.h"
#include "foundation/keyboard_handler.h"
#include "graphics/color.h"
#include "nodes/group_node.h"

class LuButtonNode;
class LuFont;
class LuScrollBarNode;
class LuScrollNode;
class LuSimpleListItem;
class LuSimpleListNode;

class LuDropDownNode : public LuGroupNode {
 public:
  explicit LuDropDownNode(int expandedY);
  ~LuDropDownNode() override;

  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool HandleMouseUp(LuNodeView& view, unsigned char button) override;
  bool HandleMouseDown(LuNodeView& view, unsigned char button) override;

  void AddExpandedChild(LuNode* node);
  bool IsExpanded() const { return mExpanded; }
  LuGroupNode* ExpandedGroup() const { return mExpandedGroup.get(); }

  // Toggles the open state (the value is ignored).
  void DownCallback(const bool& value, void* sender);
  static constexpr LuEventCallback DownStaticCallback = LuMemberCallback<&LuDropDownNode::DownCallback>;

  LuEventOutlet mExpandedOutlet;  // bool: the new open state after each change
  LuEventObserver mDownObserver;

 protected:
  // The view this node is shown in, or null.
  LuNodeView* View();
  // Closes: the capture is released when this node holds it, and the open
  // state (false) is reported, also when it was closed already.
  void Close();
  // Makes this node the captured node of the view.
  void Capture(LuNodeView& view);

  LuTypedNode<LuGroupNode> mExpandedGroup;
  bool mExpanded = false;
};

class LuSimpleDropDownNode : public LuDropDownNode, public LuKeyboardHandler {
 public:
  // A list of `count` rows of `item` at (0, listY) in the expanded part,
  // after `background` (may be null); the chosen row is drawn itemY below
  // the box's top. The list owns the item.
  LuSimpleDropDownNode(LuButtonNode* button, LuSimpleListItem* item, int count, int index, int itemY, int listY,
                       LuNode* background);
  // The expanded content supplies its own list, whose clicks arrive through
  // `itemClicked`. The drop-down owns `item`, which draws only the box.
  LuSimpleDropDownNode(LuEventOutlet& itemClicked, LuNode* expandedContent, LuButtonNode* button,
                       LuSimpleListItem* item, int index);
  // The list in a scroll node listHeight high beside the bar. The list owns
  // the item.
  LuSimpleDropDownNode(LuScrollBarNode* bar, int listHeight, LuButtonNode* button, LuSimpleListItem* item, int count,
                       int index);
  ~LuSimpleDropDownNode() override;

  void Draw(LuCanvas& canvas) override;
  // The group's bounds joined with the box.
  LuRect GetBounds() override;

  // Shows another row (-1 for none) without reporting it.
  void SetIndex(int index);
  int GetIndex() const { return mIndex; }
  LuSimpleListItem* GetItem() const { return mItem; }
  // The list the keys move through: the one this drop-down built, or for
  // the expanded-content form the one its content holds, once given here
  // (with the scroll node around it, which may be null).
  LuSimpleListNode* GetList() const { return mList.get(); }
  void SetKeyList(LuSimpleListNode* list, LuScrollNode* scroll);

  // Keys are taken only while open and shown in a view.
  bool AllowFocus() override;
  bool HandleKeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode) override;
  bool HandleKeyUp(SDLKey key, SDLMod modifiers, unsigned short unicode) override;

  void ItemClickedCallback(const int& row, void* sender);
  static constexpr LuEventCallback ItemClickedStaticCallback =
      LuMemberCallback<&LuSimpleDropDownNode::ItemClickedCallback>;

  LuEventOutlet mIndexOutlet;  // int: the chosen row after a choice
  LuEventObserver mItemClickedObserver;

 protected:
  // The button beside the box, or the box itself as a button.
  void AddButton(LuButtonNode* button);
  LuRect Box() const;

  LuSimpleListItem* mItem;
  bool mOwnsItem = false;
  int mIndex;
  int mItemY = 0;
  int mListY = 0;
  LuTypedNode<LuSimpleListNode> mList;
  LuTypedNode<LuScrollNode> mScroll;
};

class LuMenuCreator;

class LuMenuNode : public LuDropDownNode {
 public:
  // Six pointer-sized words; an entry whose text is null ends a table.
  // The first and the third word are the menu's; the others belong to the
  // creator.
  struct MenuEntry {
    const char* text;
    intptr_t word1;
    MenuEntry* subMenu;
    intptr_t word3;
    intptr_t word4;
    intptr_t word5;
  };

  // A null table leaves the menu empty. The table is read only here.
  LuMenuNode(const LuMenuCreator& creator, MenuEntry* entries);
  ~LuMenuNode() override;

  // Command 0 is ignored; any other closes the menu and is reported.
  void ClickedCallback(const int& command, void* sender);
  static constexpr LuEventCallback ClickedStaticCallback = LuMemberCallback<&LuMenuNode::ClickedCallback>;

  // A sub-menu hears its parent's open state here: it closes with the
  // parent, so it is closed again when the parent next opens.
  void ParentExpandedCallback(const bool& open, void* sender);
  static constexpr LuEventCallback ParentExpandedStaticCallback = LuMemberCallback<&LuMenuNode::ParentExpandedCallback>;

  LuEventOutlet mCommandOutlet;  // int: the command of the chosen entry
  LuEventObserver mClickedObserver;
  LuEventObserver mParentExpandedObserver;
};

// Makes the nodes of a menu's entries.
class LuMenuCreator {
 public:
  virtual ~LuMenuCreator() {}
  // A new node for one entry: it reports its command (int, 0 for none) to
  // `clicked` and, for an entry with a sub-menu, drives `subMenuDown` to
  // open and close the sub-menu.
  virtual LuNode* CreateEntryNode(LuEventObserver& clicked, LuEventObserver* subMenuDown,
                                  const LuMenuNode::MenuEntry* entry, int width) const = 0;
  virtual int GetMenuWidth(const LuMenuNode::MenuEntry* entries) const = 0;
};

// Entries as text buttons of one row height, as wide as the widest text
// plus margins; word1 is the entry's command. A sub-menu entry shows "  >"
// at its right and toggles its sub-menu.
class LuTextMenuCreator : public LuMenuCreator {
 public:
  // The font is not owned and may be null (rows keep their size, no text).
  LuTextMenuCreator(LuFont* font, int rowHeight, const LuColor& text, const LuColor& background,
                    const LuColor& highlight);

  LuNode* CreateEntryNode(LuEventObserver& clicked, LuEventObserver* subMenuDown, const LuMenuNode::MenuEntry* entry,
                          int width) const override;
  int GetMenuWidth(const LuMenuNode::MenuEntry* entries) const override;

  static const int kMargin = 8;
  static const int kMinWidth = 40;

 private:
  LuFont* mFont;
  int mRowHeight;
  LuColor mText, mBackground, mHighlight;
};

#endif
