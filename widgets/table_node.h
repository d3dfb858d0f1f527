#ifndef LUMORA_WIDGETS_TABLE_NODE_H
#define LUMORA_WIDGETS_TABLE_NODE_H

// A table node draws a grid of cells from a table item (widgets/
// table_items.h) in its own coordinates: the table's top-left corner is
// (0, 0), column c starts at the sum of the widths before it and row r at
// r x row height. It shows hover feedback, resizes a column when the
// pointer drags within 2 pixels left of its right border (never below the
// minimal width of it or its right neighbour), moves columns and rows by
// dragging when allowed (never into the headers), and passes clicks to the
// item, which selects and sorts. Up and Down reach the item's row steps
// while the node has keyboard focus, which it takes only once allowed.
//
// Main thread only. The node registers with the global keyboard handler
// manager; it never owns its item, which must outlive it.

#include "foundation/keyboard_handler.h"
#include "nodes/node.h"
#include "widgets/table_items.h"

class LuSimpleTableNode : public LuKeyboardHandler, public LuNode {
 public:
  LuSimpleTableNode(LuSimpleTableItem* item, bool movableColumns);
  ~LuSimpleTableNode() override;

  bool AllowFocus() override { return mAllowFocus && LuKeyboardHandler::AllowFocus(); }
  void Draw(LuCanvas& canvas) override;
  // (0, 0, sum of the column widths, row height x rows); empty without item.
  LuRect GetBounds() override;
  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool HandleMouseDown(LuNodeView& view, unsigned char button) override;
  bool HandleMouseUp(LuNodeView& view, unsigned char button) override;
  bool HandleMouseLeave() override;
  // Shows another item (the old one is not deleted).
  virtual void SetItem(LuSimpleTableItem* item);
  bool HandleKeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode) override;
  bool HandleKeyUp(SDLKey key, SDLMod modifiers, unsigned short unicode) override;

  LuSimpleTableItem* GetItem() const { return mItem; }
  void SetAllowFocus(bool allow) { mAllowFocus = allow; }
  void SetMovableRows(bool movable) { mMovableRows = movable; }
  int GetHoverRow() const { return mHoverRow; }
  int GetResizeColumn() const { return mResizeColumn; }
  int GetDragColumn() const { return mDragColumn; }
  int GetDragRow() const { return mDragRow; }

  LuEventObserver mRefreshObserver;     // bool
  LuEventObserver mRefreshRowObserver;  // int: a display row

 protected:
  void RefreshCallback(const bool& value, void* sender);
  static constexpr LuEventCallback RefreshStaticCallback = LuMemberCallback<&LuSimpleTableNode::RefreshCallback>;
  void RefreshRowCallback(const int& row, void* sender);
  static constexpr LuEventCallback RefreshRowStaticCallback = LuMemberCallback<&LuSimpleTableNode::RefreshRowCallback>;

  void ConnectItem();
  int ColumnX(int column);
  // The splitter the pointer x is on (-1 for none), and the column the walk
  // stopped at.
  int SplitterAt(int x, int* stopColumn);
  void ShowSplitterCursor(bool on);
  // One cell drawn at half opacity (a moved column or row).
  void DrawTranslucentCell(LuCanvas& canvas, int x, int y, int row, int column, bool dragged);
  void MoveColumn(int x);
  void MoveRow(int y);

  LuSimpleTableItem* mItem;
  int mMouseX = 0;
  int mMouseY = 0;
  int mHoverRow = -1;
  int mResizeColumn = -1;
  bool mMovableColumns;
  int mDragColumn = -1;
  int mDragColumnGrab = 0;
  int mDragColumnX = 0;
  bool mMovableRows = false;
  int mDragRow = -1;
  int mDragRowGrab = 0;
  int mDragRowY = 0;
  bool mSplitterCursor = false;
  bool mFrozen = false;
  bool mAllowFocus = false;
};

#endif
