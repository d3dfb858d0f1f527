#ifndef LUMORA_WIDGETS_TABLE_ITEMS_H
#define LUMORA_WIDGETS_TABLE_ITEMS_H

// The data models of tables.
//
// Rows and columns are counted two ways. A display row or column is a
// position on screen from 0, header rows (below GetTopHeader()) and header
// columns (below GetLeftHeader()) included. A data row or column indexes the
// item's storage. LuGenericTableItem maps display to data through its row
// and column maps; sorting, filtering and moving permute the maps and never
// move stored values, so selection flags (kept per data row) follow their
// rows.
//
// LuGenericTableItem sorts on one to four data columns, each compared as an
// integer (a numeric column) or as text; every key given takes part. A
// click on a header row sorts by that column (again: the other way round).
// LuGenericStringTableItem stores one text per cell,
// LuGenericColoredStringTableItem also a text colour per cell, and
// LuFilteredTableItem shows only the data rows its filter accepts (header
// rows always stay).
//
// Main thread only. Items own their storage, not their fonts; table nodes
// never own their item, which must outlive them.

#include <initializer_list>
#include <utility>
#include <vector>

#include "foundation/event_outlet.h"
#include "foundation/lustring.h"
#include "graphics/geometry.h"

class LuCanvas;
class LuFont;
class LuNode;

class LuSimpleTableItem {
 public:
  LuSimpleTableItem() = default;
  virtual ~LuSimpleTableItem();

  LuSimpleTableItem(const LuSimpleTableItem&) = delete;
  LuSimpleTableItem& operator=(const LuSimpleTableItem&) = delete;

  // Draws the cell of display row `row` and display column `column` with its
  // top-left corner at (x, y).
  virtual void DrawItem(LuCanvas& canvas, int x, int y, int row, int column, bool hover, bool dragged) = 0;
  virtual void Click(int row, int column, bool shift, bool ctrl);
  virtual int GetColumnWidth(int column) = 0;
  virtual void SetColumnWidth(int column, int width) = 0;
  // Column grows by delta, the next one shrinks by it.
  virtual void AddColumnWidth(int column, int delta);
  virtual void SwapColumns(int a, int b);
  virtual void SwapRows(int a, int b);
  virtual int GetRowHeight() = 0;
  virtual int GetColumnCount() = 0;
  // Display rows, header rows included.
  virtual int GetRowCount() = 0;
  virtual int GetTopHeader();
  virtual int GetLeftHeader();
  virtual int GetMinimalColumnWidth(int column);
  // Keyboard row steps.
  virtual void Up(bool shift);
  virtual void Down(bool shift);
  // The characters of a cell by data row and column; null for none.
  virtual const char* GetValue(int dataRow, int dataColumn);
  virtual void SetValue(int dataRow, int dataColumn, const char* value);
  // A node to edit a cell (owned by the caller); null for none.
  virtual LuNode* CreateEditor(int row, int column);

  LuEventOutlet mRefreshOutlet;     // bool: redraw everything
  LuEventOutlet mRefreshRowOutlet;  // int: redraw one display row
};

class LuGenericTableItem : public LuSimpleTableItem {
 public:
  // The seventh colour is both the hover and the selected text colour. The
  // header counts are limited to the capacity and the column count.
  LuGenericTableItem(LuFont* font, int columns, int rowCapacity, int topHeader, int leftHeader, int rowHeight,
                     const LuColor& oddRow, const LuColor& evenRow, const LuColor& selectedRow, const LuColor& header,
                     const LuColor& headerText, const LuColor& text, const LuColor& hoverText, bool selectable,
                     bool multiSelect);
  LuGenericTableItem(LuFont* font, int columns, int rowCapacity, int topHeader, int leftHeader, int rowHeight,
                     const LuColor& oddRow, const LuColor& evenRow, const LuColor& selectedRow, const LuColor& header,
                     const LuColor& headerText, const LuColor& text, const LuColor& hoverText,
                     const LuColor& selectedText, bool selectable, bool multiSelect);
  ~LuGenericTableItem() override;

  void DrawItem(LuCanvas& canvas, int x, int y, int row, int column, bool hover, bool dragged) override;
  void Click(int row, int column, bool shift, bool ctrl) override;
  int GetColumnWidth(int column) override;
  void SetColumnWidth(int column, int width) override;
  void AddColumnWidth(int column, int delta) override;
  void SwapColumns(int a, int b) override;
  void SwapRows(int a, int b) override;
  int GetRowHeight() override { return mRowHeight; }
  int GetColumnCount() override { return mColumnCount; }
  int GetRowCount() override { return mRowCount; }
  int GetTopHeader() override { return mTopHeader; }
  int GetLeftHeader() override { return mLeftHeader; }

  // Display rows in use, header rows included (at most the capacity).
  void SetRowCount(int rows);
  int GetRowCapacity() const { return mRowCapacity; }
  // The display row of the last click when selectable, else -1.
  int GetSelection();
  // Selects display row `row` alone and makes it the current row; -1 (or
  // any row outside the capacity) clears the selection and leaves no row
  // current (GetSelection then answers -1).
  void SetSelection(int row);
  // Whether a display row's data row is selected.
  bool IsRowSelected(int row) const;
  // The data row shown at a display row, -1 outside the maps.
  int DataRow(int row) const { return row >= 0 && row < mRowCapacity ? mRowMap[row] : -1; }
  int DataColumn(int column) const { return column >= 0 && column < mColumnCount ? mColumnMap[column] : -1; }

  // Sorts the data rows by data columns, the first key first.
  void Sort(int c1, bool a1);
  void Sort(int c1, bool a1, int c2, bool a2);
  void Sort(int c1, bool a1, int c2, bool a2, int c3, bool a3);
  void Sort(int c1, bool a1, int c2, bool a2, int c3, bool a3, int c4, bool a4);

  // Per data column: compare as integers; compare the stored characters
  // without copying them.
  void SetNumericColumn(int dataColumn, bool numeric);
  void SetFastStringColumn(int dataColumn, bool fast);
  // Whether a header click sorts at once (default on).
  void SetAutoSort(bool on) { mAutoSort = on; }
  int GetSortColumn() const { return mSortColumn[0]; }
  bool GetSortAscending() const { return mSortAscending[0]; }
  int GetCurrentRow() const { return mCurrentRow; }

  LuEventOutlet mClickedRowOutlet;  // int: the data row of a plain click on a data cell

 protected:
  void Init(int columns, int rowCapacity, int topHeader, int leftHeader);
  bool ValidRow(int row) const { return row >= 0 && row < mRowCapacity; }
  bool ValidColumn(int column) const { return column >= 0 && column < mColumnCount; }
  void NotifyRefresh();
  // Sorts with the first `keys` keys stored in the sort fields.
  void SortKeys(int keys);
  // Stores the keys (column, ascending), the first key first, and sorts.
  void SortBy(std::initializer_list<std::pair<int, bool>> keys);
  // Negative, 0 or positive as data row a sorts before, with or after b.
  int CompareRows(int a, int b, int keys);

  std::vector<int> mRowMap;
  std::vector<int> mColumnMap;
  int mSortColumn[4] = {-1, -1, -1, -1};
  bool mSortAscending[4] = {true, true, true, true};
  std::vector<bool> mNumericColumn;
  std::vector<bool> mFastStringColumn;
  std::vector<int> mColumnWidths;
  LuColor mOddRowColor, mEvenRowColor, mSelectedRowColor, mHeaderColor;
  LuColor mHeaderTextColor, mTextColor, mHoverTextColor, mSelectedTextColor;
  std::vector<bool> mRowSelected;
  int mColumnCount = 0;
  int mRowHeight;
  LuFont* mFont;
  int mCurrentRow = 0;
  bool mSelectable;
  bool mMultiSelect;
  bool mAutoSort = true;
  int mRowCount = 0;
  int mRowCapacity = 0;
  int mTopHeader = 0;
  int mLeftHeader = 0;
};

class LuGenericStringTableItem : public LuGenericTableItem {
 public:
  LuGenericStringTableItem(LuFont* font, int columns, int rowCapacity, int topHeader, int leftHeader, int rowHeight,
                           const LuColor& oddRow, const LuColor& evenRow, const LuColor& selectedRow,
                           const LuColor& header, const LuColor& headerText, const LuColor& text,
                           const LuColor& hoverText, bool selectable, bool multiSelect);
  ~LuGenericStringTableItem() override;

  // The stored text; null outside the storage.
  const char* GetValue(int dataRow, int dataColumn) override;
  // Stores a copy (null as empty) and asks for a redraw.
  void SetValue(int dataRow, int dataColumn, const char* value) override;

 protected:
  bool ValidCell(int dataRow, int dataColumn) const { return ValidRow(dataRow) && ValidColumn(dataColumn); }

  std::vector<Lustring> mValues;
};

class LuGenericColoredStringTableItem : public LuGenericStringTableItem {
 public:
  // Text colours opaque black; not selectable.
  LuGenericColoredStringTableItem(LuFont* font, int columns, int rowCapacity, int topHeader, int leftHeader,
                                  int rowHeight, const LuColor& oddRow, const LuColor& evenRow,
                                  const LuColor& selectedRow, const LuColor& header);
  ~LuGenericColoredStringTableItem() override;

  // Draws in the cell's own text colour.
  void DrawItem(LuCanvas& canvas, int x, int y, int row, int column, bool hover, bool dragged) override;
  void SetCellColor(int dataRow, int dataColumn, const LuColor& colour);

 protected:
  std::vector<LuColor> mCellColors;
};

class LuFilteredTableItem : public LuGenericTableItem {
 public:
  using LuGenericTableItem::LuGenericTableItem;

  // Rebuilds the row map: header rows in place, then the accepted data rows
  // in order, then the refused ones; the row count becomes the shown rows.
  void FilterChanged();
  // Whether a data row is shown.
  virtual bool FilterRow(int dataRow) = 0;

  LuEventObserver mFilterChangedObserver{FilterChangedStaticCallback, this};

 protected:
  void FilterChangedCallback(const bool& value, void* sender);
  static constexpr LuEventCallback FilterChangedStaticCallback =
      LuMemberCallback<&LuFilteredTableItem::FilterChangedCallback>;
};

#endif
