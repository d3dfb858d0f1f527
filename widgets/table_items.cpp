/*
 * Supplies the cells of a table: drawing, selection, column widths, sorting and filtering. The
 * generic item works with display positions and turns them into data indices through mRowMap and
 * mColumnMap, so sorting, swapping and filtering rearrange the maps and leave the stored values
 * where they are. Selection marks, widths and column flags are kept by data index, whereas
 * mCurrentRow is a display position. The string items store text, and optionally a colour, for
 * each data cell. Changes that affect the picture are announced through NotifyRefresh.
 */
#include "widgets/table_items.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <numeric>

#include "foundation/text_numbers.h"
#include "graphics/canvas.h"
#include "graphics/font.h"

// ---------------------------------------------------------------- base item

LuSimpleTableItem::~LuSimpleTableItem() = default;

void LuSimpleTableItem::Click(int, int, bool, bool) {}

// Moves the border between a column and its right neighbour: widths of 50 and 50 with a delta of
// 10 become 60 and 40, so the total stays the same.
void LuSimpleTableItem::AddColumnWidth(int column, int delta) {
  SetColumnWidth(column, GetColumnWidth(column) + delta);
  SetColumnWidth(column + 1, GetColumnWidth(column + 1) - delta);
}

void LuSimpleTableItem::SwapColumns(int, int) {}
void LuSimpleTableItem::SwapRows(int, int) {}
int LuSimpleTableItem::GetTopHeader() { return 1; }
int LuSimpleTableItem::GetLeftHeader() { return 1; }
int LuSimpleTableItem::GetMinimalColumnWidth(int) { return 5; }
void LuSimpleTableItem::Up(bool) {}
void LuSimpleTableItem::Down(bool) {}
const char* LuSimpleTableItem::GetValue(int, int) { return nullptr; }
void LuSimpleTableItem::SetValue(int, int, const char*) {}
// Null means that the item offers no editor for the cell, just as the null from GetValue means
// that it has no text.
LuNode* LuSimpleTableItem::CreateEditor(int, int) { return nullptr; }

// ---------------------------------------------------------------- generic item

LuGenericTableItem::LuGenericTableItem(LuFont* font, int columns, int rowCapacity, int topHeader, int leftHeader,
                                       int rowHeight, const LuColor& oddRow, const LuColor& evenRow,
                                       const LuColor& selectedRow, const LuColor& header, const LuColor& headerText,
                                       const LuColor& text, const LuColor& hoverText, bool selectable, bool multiSelect)
    : LuGenericTableItem(font, columns, rowCapacity, topHeader, leftHeader, rowHeight, oddRow, evenRow, selectedRow,
                         header, headerText, text, hoverText, hoverText, selectable, multiSelect) {}

// The shorter constructor delegates here and uses the hover text colour for selected text as well.
LuGenericTableItem::LuGenericTableItem(LuFont* font, int columns, int rowCapacity, int topHeader, int leftHeader,
                                       int rowHeight, const LuColor& oddRow, const LuColor& evenRow,
                                       const LuColor& selectedRow, const LuColor& header, const LuColor& headerText,
                                       const LuColor& text, const LuColor& hoverText, const LuColor& selectedText,
                                       bool selectable, bool multiSelect)
    : mOddRowColor(oddRow),
      mEvenRowColor(evenRow),
      mSelectedRowColor(selectedRow),
      mHeaderColor(header),
      mHeaderTextColor(headerText),
      mTextColor(text),
      mHoverTextColor(hoverText),
      mSelectedTextColor(selectedText),
      mRowHeight(std::max(rowHeight, 0)),
      mFont(font),
      mSelectable(selectable),
      mMultiSelect(multiSelect) {
  Init(columns, rowCapacity, topHeader, leftHeader);
}

// The two sizes are clamped first because the header counts are limited by them. Both maps start
// as the identity, so display and data positions agree until something is sorted, swapped or
// filtered.
void LuGenericTableItem::Init(int columns, int rowCapacity, int topHeader, int leftHeader) {
  mColumnCount = std::max(columns, 0);
  mRowCapacity = std::max(rowCapacity, 0);
  // Header counts past the maps would make drawing read past them.
  mTopHeader = std::min(std::max(topHeader, 0), mRowCapacity);
  mLeftHeader = std::min(std::max(leftHeader, 0), mColumnCount);
  mRowMap.resize(mRowCapacity);
  std::iota(mRowMap.begin(), mRowMap.end(), 0);
  mRowSelected.assign(mRowCapacity, false);
  mColumnMap.resize(mColumnCount);
  std::iota(mColumnMap.begin(), mColumnMap.end(), 0);
  mNumericColumn.assign(mColumnCount, false);
  mFastStringColumn.assign(mColumnCount, false);
  mColumnWidths.assign(mColumnCount, 50);
  // The row count includes the header rows, so the table starts with no data rows in use even
  // though the maps cover the full capacity; SetRowCount or a filter brings them in.
  mCurrentRow = mRowCount = mTopHeader;
}

LuGenericTableItem::~LuGenericTableItem() = default;

void LuGenericTableItem::NotifyRefresh() {
  bool value = true;
  mRefreshOutlet.Notify(&value, this);
}

// Row and column are display positions. Highlight and text are looked up through the maps and
// follow the data, while the stripes use the display row and keep alternating after a sort.
void LuGenericTableItem::DrawItem(LuCanvas& canvas, int x, int y, int row, int column, bool hover, bool dragged) {
  if (!mFont || !ValidRow(row) || !ValidColumn(column)) return;
  const int w = GetColumnWidth(column);
  const int h = mRowHeight;
  const bool dataCell = row >= mTopHeader && column >= mLeftHeader;
  const bool selected = dataCell && mRowSelected[mRowMap[row]];
  const bool odd = (row & 1) != 0;
  // The last pixel column is left out of the background for the vertical grid line.
  const uint32_t cw = static_cast<uint32_t>(std::max(w - 1, 0));
  const uint32_t ch = static_cast<uint32_t>(std::max(h, 0));
  LuColor background = mHeaderColor;
  if (dragged || selected) {
    background = mSelectedRowColor;
  } else if (dataCell) {
    background = odd ? mOddRowColor : mEvenRowColor;
  }
  canvas.DrawRect(LuRect(x, y, cw, ch), background);
  // Uses the opposite stripe's colour, so the line stands out against a plain data row.
  const LuColor& grid = odd ? mEvenRowColor : mOddRowColor;
  if (!dragged) canvas.DrawLine(x + w - 1, y, x + w - 1, y + h - 1, grid);
  if (!dataCell) canvas.DrawLine(x, y + h - 1, x + w - 1, y + h - 1, grid);

  const LuRect textRect(x, y, cw, static_cast<uint32_t>(std::max(h - 1, 0)));
  // Leaves before GetValue, so no text is fetched for a cell that is clipped away.
  if (canvas.IsClipped(textRect)) return;
  const char* text = GetValue(mRowMap[row], mColumnMap[column]);
  if (!text) return;
  LuColor colour = mHeaderTextColor;
  if (dragged) {
    colour = mHoverTextColor;
  } else if (dataCell) {
    // Selection wins over hovering, and header cells do not react to hovering at all.
    colour = selected ? mSelectedTextColor : (hover ? mHoverTextColor : mTextColor);
  }
  canvas.PushClipRect(textRect);
  // Takes off the grid pixel and the left indent of 5, so a column of 50 leaves 44. The upper
  // limit keeps the cast to short below from overflowing.
  const int maxWidth = std::min(std::max(w - 1 - 5, 0), SHRT_MAX);
  canvas.DrawTextWithEllipses(static_cast<short>(maxWidth), mFont, x + 5,
                              y + mFont->ascent + ((h - mFont->height) >> 1), colour, text, false, 0, kAllText, false);
  canvas.PopClipRect();
}

// A click on a header row chooses the sort column; one on a data row changes the selection.
// Without multiple selection, shift and ctrl are treated as not pressed.
void LuGenericTableItem::Click(int row, int column, bool shift, bool ctrl) {
  if (row < 0) return;
  if (row < mTopHeader) {
    if (!ValidColumn(column)) return;
    // Sort keys are data columns, so the choice survives a column swap. A second click on the same
    // column reverses the direction, and a new column starts ascending. The key is recorded even
    // when mAutoSort is off.
    const int d = mColumnMap[column];
    if (d == mSortColumn[0]) {
      mSortAscending[0] = !mSortAscending[0];
    } else {
      mSortColumn[0] = d;
      mSortAscending[0] = true;
    }
    if (mAutoSort) Sort(mSortColumn[0], mSortAscending[0]);
    return;
  }
  if (!mSelectable || !ValidRow(row)) return;
  if (!mMultiSelect) shift = ctrl = false;
  bool changed = false;
  if (ctrl) {
    mRowSelected[mRowMap[row]] = !mRowSelected[mRowMap[row]];
    // Makes the toggled row the anchor for a later shift click, even if the toggle has just
    // cleared it. mClickedRowOutlet is not notified for ctrl or shift clicks.
    mCurrentRow = row;
    NotifyRefresh();
    return;
  }
  if (shift) {
    // The anchor is not moved, so successive shift clicks span from the same row: anchor 3 with a
    // click on 6 selects 3 to 6, then a click on 2 selects 2 to 3. After a cleared selection the
    // anchor is -1 and the span begins at the first data row, as headers are excluded below.
    const int lo = std::min(row, mCurrentRow), hi = std::max(row, mCurrentRow);
    for (int r = 0; r < mRowCapacity; ++r) {
      const bool want = r >= lo && r <= hi && r >= mTopHeader && r < mRowCount;
      if (mRowSelected[mRowMap[r]] != want) {
        mRowSelected[mRowMap[r]] = want;
        changed = true;
      }
    }
    if (changed) NotifyRefresh();
    return;
  }
  // Runs over the whole capacity, so marks on rows that a filter has moved past the row count are
  // cleared too.
  for (int r = 0; r < mRowCapacity; ++r) {
    const bool want = r == row;
    if (mRowSelected[mRowMap[r]] != want) {
      mRowSelected[mRowMap[r]] = want;
      changed = true;
    }
  }
  mCurrentRow = row;
  // Listeners get the data row, which stays meaningful after sorting, and are told even when the
  // selection did not change.
  int dataRow = mRowMap[row];
  mClickedRowOutlet.Notify(&dataRow, this);
  if (changed) NotifyRefresh();
}

int LuGenericTableItem::GetColumnWidth(int column) {
  // Widths belong to data columns, so a column keeps its width when it is swapped to another
  // place.
  return ValidColumn(column) ? mColumnWidths[mColumnMap[column]] : 0;
}

void LuGenericTableItem::SetColumnWidth(int column, int width) {
  if (!ValidColumn(column)) return;
  mColumnWidths[mColumnMap[column]] = width;
  NotifyRefresh();
}

void LuGenericTableItem::AddColumnWidth(int column, int delta) {
  // Both columns must exist, otherwise the total width would change; the last column therefore
  // cannot be widened this way. Writing the widths directly gives one refresh where the base
  // version would cause two.
  if (!ValidColumn(column) || !ValidColumn(column + 1)) return;
  mColumnWidths[mColumnMap[column]] += delta;
  mColumnWidths[mColumnMap[column + 1]] -= delta;
  NotifyRefresh();
}

void LuGenericTableItem::SwapColumns(int a, int b) {
  if (!ValidColumn(a) || !ValidColumn(b)) return;
  // Only the map entries change places; values, widths and column flags stay under their data
  // index.
  std::swap(mColumnMap[a], mColumnMap[b]);
  NotifyRefresh();
}

void LuGenericTableItem::SwapRows(int a, int b) {
  if (!ValidRow(a) || !ValidRow(b)) return;
  std::swap(mRowMap[a], mRowMap[b]);
  NotifyRefresh();
}

void LuGenericTableItem::SetRowCount(int rows) {
  // The count includes the headers: with one header row, 5 means four data rows.
  mRowCount = std::min(std::max(rows, 0), mRowCapacity);
  NotifyRefresh();
}

// Gives the current display row, which need not be marked as selected: it begins at the first data
// row with nothing marked. IsRowSelected tells whether a row is marked.
int LuGenericTableItem::GetSelection() { return mSelectable ? mCurrentRow : -1; }

bool LuGenericTableItem::IsRowSelected(int row) const { return ValidRow(row) && mRowSelected[mRowMap[row]]; }

// Selects one display row and clears the others; an invalid row clears them all. Unlike a click,
// it does not notify mClickedRowOutlet.
void LuGenericTableItem::SetSelection(int row) {
  if (!mSelectable) return;
  const bool valid = ValidRow(row);
  bool changed = false;
  for (int r = 0; r < mRowCapacity; ++r) {
    const bool want = valid && r == row;
    if (mRowSelected[mRowMap[r]] != want) {
      mRowSelected[mRowMap[r]] = want;
      changed = true;
    }
  }
  // No row is current after a cleared selection, so GetSelection says -1.
  mCurrentRow = valid ? row : -1;
  if (changed) NotifyRefresh();
}

// Takes a data column, not a display position. The flag is read when rows are compared, so it has
// no effect on the order until the next sort.
void LuGenericTableItem::SetNumericColumn(int dataColumn, bool numeric) {
  if (ValidColumn(dataColumn)) mNumericColumn[dataColumn] = numeric;
}

void LuGenericTableItem::SetFastStringColumn(int dataColumn, bool fast) {
  if (ValidColumn(dataColumn)) mFastStringColumn[dataColumn] = fast;
}

// ---------------------------------------------------------------- sorting

int LuGenericTableItem::CompareRows(int a, int b, int keys) {
  for (int i = 0; i < keys; ++i) {
    const int column = mSortColumn[i];
    if (!ValidColumn(column)) continue;
    const char* va = GetValue(a, column);
    const char* vb = GetValue(b, column);
    int order;
    if (mNumericColumn[column]) {
      const int x = LuTextToInt(va), y = LuTextToInt(vb);
      // Comparing instead of subtracting avoids overflow for values far apart. As numbers, 9 comes
      // before 10; as text, "10" comes before "9".
      order = (x > y) - (x < y);
    } else {
      // A missing value sorts as the empty text.
      order = strcmp(va ? va : "", vb ? vb : "");
      // Reduced to -1, 0 or 1, since strcmp promises only the sign and the result may be negated
      // below.
      order = (order > 0) - (order < 0);
    }
    if (order != 0) return mSortAscending[i] ? order : -order;
  }
  return 0;
}

void LuGenericTableItem::SortKeys(int keys) {
  int remembered = -1;
  // Remembered as a data row because the sort is about to change display positions; the loop at
  // the end finds where it went. If the current row is not marked, the first data row becomes
  // current.
  if (ValidRow(mCurrentRow) && mRowSelected[mRowMap[mCurrentRow]]) remembered = mRowMap[mCurrentRow];
  // The sort covers only the rows between the headers and the row count, so headers stay on top
  // and rows that a filter rejected stay out of view.
  const int count = std::min(mRowCount, mRowCapacity);
  if (count > mTopHeader) {
    // A strict weak order over every key, so the sort stays inside the map
    // whatever the values are.
    std::stable_sort(mRowMap.begin() + mTopHeader, mRowMap.begin() + count,
                     [&](int a, int b) { return CompareRows(a, b, keys) < 0; });
    NotifyRefresh();
  }
  mCurrentRow = mTopHeader;
  if (remembered >= 0) {
    for (int r = 0; r < mRowCapacity; ++r) {
      if (mRowMap[r] == remembered) {
        mCurrentRow = r;
        break;
      }
    }
  }
}

// Stores the keys where CompareRows reads them, which also makes the first one the column that a
// header click reverses. Slots beyond the given keys keep old values but are not read, as the
// count is passed along.
void LuGenericTableItem::SortBy(std::initializer_list<std::pair<int, bool>> keys) {
  int k = 0;
  for (const std::pair<int, bool>& key : keys) {
    mSortColumn[k] = key.first;
    mSortAscending[k] = key.second;
    ++k;
  }
  SortKeys(k);
}

void LuGenericTableItem::Sort(int c1, bool a1) { SortBy({{c1, a1}}); }

void LuGenericTableItem::Sort(int c1, bool a1, int c2, bool a2) { SortBy({{c1, a1}, {c2, a2}}); }

void LuGenericTableItem::Sort(int c1, bool a1, int c2, bool a2, int c3, bool a3) {
  SortBy({{c1, a1}, {c2, a2}, {c3, a3}});
}

void LuGenericTableItem::Sort(int c1, bool a1, int c2, bool a2, int c3, bool a3, int c4, bool a4) {
  SortBy({{c1, a1}, {c2, a2}, {c3, a3}, {c4, a4}});
}

// ---------------------------------------------------------------- string items

LuGenericStringTableItem::LuGenericStringTableItem(LuFont* font, int columns, int rowCapacity, int topHeader,
                                                   int leftHeader, int rowHeight, const LuColor& oddRow,
                                                   const LuColor& evenRow, const LuColor& selectedRow,
                                                   const LuColor& header, const LuColor& headerText,
                                                   const LuColor& text, const LuColor& hoverText, bool selectable,
                                                   bool multiSelect)
    : LuGenericTableItem(font, columns, rowCapacity, topHeader, leftHeader, rowHeight, oddRow, evenRow, selectedRow,
                         header, headerText, text, hoverText, selectable, multiSelect),
      mValues(static_cast<size_t>(mRowCapacity) * static_cast<size_t>(mColumnCount)) {}

LuGenericStringTableItem::~LuGenericStringTableItem() = default;

const char* LuGenericStringTableItem::GetValue(int dataRow, int dataColumn) {
  if (!ValidCell(dataRow, dataColumn)) return nullptr;
  // Cells lie row by row: with 3 columns, data row 2 and column 1 is entry 7. The pointer belongs
  // to the stored string, so it must not be kept across a SetValue on that cell. A cell not yet
  // set gives an empty text, not null.
  return mValues[static_cast<size_t>(dataRow) * mColumnCount + dataColumn].c_str();
}

void LuGenericStringTableItem::SetValue(int dataRow, int dataColumn, const char* value) {
  if (!ValidCell(dataRow, dataColumn)) return;
  // Null is stored as the empty text, because a std::string cannot be assigned from a null
  // pointer. The rows are not sorted again.
  mValues[static_cast<size_t>(dataRow) * mColumnCount + dataColumn] = value ? value : "";
  NotifyRefresh();
}

// The black text colours are only starting values, as DrawItem replaces them for each valid cell.
// Rows are not selectable, but header clicks still choose the sort column.
LuGenericColoredStringTableItem::LuGenericColoredStringTableItem(LuFont* font, int columns, int rowCapacity,
                                                                 int topHeader, int leftHeader, int rowHeight,
                                                                 const LuColor& oddRow, const LuColor& evenRow,
                                                                 const LuColor& selectedRow, const LuColor& header)
    : LuGenericStringTableItem(font, columns, rowCapacity, topHeader, leftHeader, rowHeight, oddRow, evenRow,
                               selectedRow, header, LuColor(0, 0, 0), LuColor(0, 0, 0), LuColor(0, 0, 0), false, false),
      mCellColors(static_cast<size_t>(mRowCapacity) * static_cast<size_t>(mColumnCount), LuColor(0, 0, 0)) {}

LuGenericColoredStringTableItem::~LuGenericColoredStringTableItem() = default;

void LuGenericColoredStringTableItem::SetCellColor(int dataRow, int dataColumn, const LuColor& colour) {
  if (!ValidCell(dataRow, dataColumn)) return;
  mCellColors[static_cast<size_t>(dataRow) * mColumnCount + dataColumn] = colour;
  NotifyRefresh();
}

void LuGenericColoredStringTableItem::DrawItem(LuCanvas& canvas, int x, int y, int row, int column, bool hover,
                                               bool dragged) {
  if (ValidRow(row) && ValidColumn(column)) {
    const LuColor& c = mCellColors[static_cast<size_t>(mRowMap[row]) * mColumnCount + mColumnMap[column]];
    // The base picks one of these four by the cell's state; setting them all makes the cell's own
    // colour win in each case. They keep the last drawn cell's colour afterwards, so they hold no
    // lasting setting.
    mHeaderTextColor = mTextColor = mHoverTextColor = mSelectedTextColor = c;
  }
  LuGenericTableItem::DrawItem(canvas, x, y, row, column, hover, dragged);
}

// ---------------------------------------------------------------- filtered item

void LuFilteredTableItem::FilterChangedCallback(const bool&, void*) { FilterChanged(); }

void LuFilteredTableItem::FilterChanged() {
  NotifyRefresh();
  // Header rows keep their places: a data row moved into them would be drawn
  // and clicked as a header.
  int front = mTopHeader;
  // Accepted rows fill the map from the front and rejected ones from the back. Each row uses one
  // slot, so the two ends meet exactly and the map still holds every data row once. With capacity
  // 6, one header and rows 2 and 4 rejected, it becomes 0, 1, 3, 5, 4, 2 and the row count is 4.
  int back = mRowCapacity - 1;
  for (int r = 0; r < mTopHeader; ++r) mRowMap[r] = r;
  // Goes through data rows in their stored order, so an earlier sort or row swap is undone and has
  // to be applied again after filtering.
  for (int r = mTopHeader; r < mRowCapacity; ++r) {
    if (FilterRow(r)) {
      mRowMap[front++] = r;
    } else {
      mRowMap[back--] = r;
    }
  }
  mRowCount = front;
  NotifyRefresh();
}
