#ifndef LUMORA_WIDGETS_LIST_NODES_H
#define LUMORA_WIDGETS_LIST_NODES_H

// Lists and trees of equal-height rows.
//
// A LuSimpleListNode draws a column of rows and reports clicks; what a row
// shows and what a click means belong to its item (LuSimpleListItem), whose
// rectangle gives the first row's x and y, the row width and the row height.
// A tree is the same node (LuSimpleTreeNode) over a tree item, whose visible
// rows are its nodes in pre-order with the children of collapsed nodes left
// out; clicking a row toggles it. LuGenericTreeItem stores a tree of a fixed
// capacity in index arrays and draws framed, indented rows; node 0 is the
// root, collapsed at first, so only row 0 shows until it is opened.
//
// Main thread only. A list node owns its item (deleted when replaced or
// with the node); items do not own their fonts.

#include <vector>

#include "foundation/event_outlet.h"
#include "graphics/geometry.h"
#include "nodes/node.h"

class LuFont;

class LuSimpleListItem {
 public:
  explicit LuSimpleListItem(const LuRect& rect);
  virtual ~LuSimpleListItem();

  LuSimpleListItem(const LuSimpleListItem&) = delete;
  LuSimpleListItem& operator=(const LuSimpleListItem&) = delete;

  // Draws row `row` with its top-left corner at (x, y).
  virtual void DrawItem(LuCanvas& canvas, int x, int y, int row, bool mouseRow) = 0;
  virtual void Click(int row, bool shift, bool ctrl);
  const LuRect& GetBounds() const { return mRect; }

  LuEventOutlet mRefreshOutlet;     // bool: redraw and recount the whole list
  LuEventOutlet mRefreshRowOutlet;  // int: redraw one row

  // x and y of the first row, the row width and the row height.
  LuRect mRect;
};

class LuSimpleTreeItem : public LuSimpleListItem {
 public:
  LuSimpleTreeItem(const LuRect& rect, int indent);

  // Toggles the row: Collapse(row, !IsCollapsed(row)).
  void Click(int row, bool shift, bool ctrl) override;
  virtual int GetRowCount() = 0;
  virtual int GetVisibleRowCount() = 0;
  virtual void Collapse(int row, bool collapsed) = 0;
  virtual bool IsCollapsed(int row) = 0;
  // Pixels a node is indented by.
  virtual int GetIndent(int index) = 0;

  int mIndent;  // pixels per tree level
};

class LuGenericTreeItem : public LuSimpleTreeItem {
 public:
  // Room for `capacity` nodes (at least the root); the root exists.
  LuGenericTreeItem(LuFont* font, const LuRect& rect, int indent, int capacity, const LuColor& text,
                    const LuColor& background, const LuColor& frame, const LuColor& selectedText,
                    const LuColor& selectedBackground);
  ~LuGenericTreeItem() override;

  // Appends a collapsed node as the last child of `parent`; -1 when the tree
  // is full or the parent does not exist. Reports nothing.
  int Add(int parent);
  // The node `offset` visible rows after node `start` within its subtree,
  // -1 past its end.
  int OffsetToIndex(int offset, int start);
  // The visible rows from `start` to `index`; the subtree's row count when
  // `index` is not a visible row of it.
  int IndexToOffset(int index, int start);

  void DrawItem(LuCanvas& canvas, int x, int y, int row, bool mouseRow) override;
  // Toggles the row and its selection (a second click deselects).
  void Click(int row, bool shift, bool ctrl) override;
  int GetRowCount() override { return mNodeCount; }
  int GetVisibleRowCount() override;
  void Collapse(int row, bool collapsed) override;
  // True for a row that names no node.
  bool IsCollapsed(int row) override;
  // The node's depth times the indent.
  int GetIndent(int index) override;
  // The characters shown for a node.
  virtual const char* GetNodeText(int index) = 0;

  int GetSelected() const { return mSelected; }
  int GetParentOf(int index) const { return Valid(index) ? mParent[index] : -1; }

 protected:
  bool Valid(int index) const { return index >= 0 && index < mNodeCount; }
  // The next node in visible pre-order within the subtree of `start`, -1
  // at its end.
  int Next(int index, int start) const;

  std::vector<int> mParent;
  std::vector<int> mFirstChild;
  std::vector<int> mNextSibling;
  std::vector<unsigned char> mCollapsed;
  LuColor mTextColor, mBackgroundColor, mFrameColor, mSelectedTextColor, mSelectedBackgroundColor;
  int mCapacity;
  int mNodeCount = 1;
  LuFont* mFont;
  int mSelected = -1;
};

class LuSimpleListNode : public LuNode {
 public:
  // Takes ownership of the item (which may be null).
  LuSimpleListNode(LuSimpleListItem* item, int count);
  ~LuSimpleListNode() override;

  void Draw(LuCanvas& canvas) override;
  // The item's first row stretched over the row count; empty without item.
  LuRect GetBounds() override;
  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool HandleMouseLeave() override;
  // A press of one of the real buttons clicks the row under the pointer.
  bool HandleMouseDown(LuNodeView& view, unsigned char button) override;
  virtual void Refresh();

  // Replaces (and deletes) the item; the same item changes nothing.
  void SetItem(LuSimpleListItem* item, int count);
  void SetItemCount(int count);
  // Makes `row` the pointer row (-1 outside the rows); with `keep` the next
  // pointer move leaves it alone.
  void SetMouseItem(int row, bool keep);
  LuSimpleListItem* GetItem() const { return mItem; }
  int GetCount() const { return mCount; }
  int GetMouseRow() const { return mMouseRow; }

  LuEventOutlet mClickedOutlet;  // int: the clicked row
  LuEventObserver mRefreshObserver;
  LuEventObserver mRefreshRowObserver;

 protected:
  void RefreshCallback(const bool& value, void* sender);
  static constexpr LuEventCallback RefreshStaticCallback = LuMemberCallback<&LuSimpleListNode::RefreshCallback>;
  void RefreshRowCallback(const int& row, void* sender);
  static constexpr LuEventCallback RefreshRowStaticCallback = LuMemberCallback<&LuSimpleListNode::RefreshRowCallback>;
  LuRect RowRect(int row) const;
  void ConnectItem();

  LuSimpleListItem* mItem;
  int mCount;
  int mMouseRow = -1;
  int mMouseX = 0;
  int mMouseY = 0;
  bool mKeepMouseRow = false;
};

class LuSimpleTreeNode : public LuSimpleListNode {
 public:
  // Takes ownership of the item; shows its visible rows.
  explicit LuSimpleTreeNode(LuSimpleTreeItem* item);
  // Recounts the visible rows, then redraws.
  void Refresh() override;
};

#endif
