// Tables: sorting by each column type, selection, column resizing and
// moving, filtering, checked through a node view with synthetic events and
// by pixels.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/keyboard_handler.h"
#include "nodes/group_node.h"
#include "nodes/visual_test_support.h"
#include "widget_test_support.h"
#include "widgets/table_items.h"
#include "widgets/table_node.h"

using namespace widgettest;

namespace {

// Compares red, green and blue within 4 levels and ignores alpha, the low byte. The allowance is
// added rather than subtracted because the values are unsigned: for 0 and 3, 0 - 3 would wrap,
// while 0 + 4 >= 3 holds.
bool Near(uint32_t pixel, const LuColor& c) {
  auto close = [](unsigned a, unsigned b) { return a + 4 >= b && b + 4 >= a; };
  return close(pixel >> 24, c.r) && close((pixel >> 16) & 255, c.g) && close((pixel >> 8) & 255, c.b);
}

// Odd rows yellow, even rows cyan, selected magenta, headers grey with white
// text, data text black, hover (and selected) text blue. Columns are 50
// wide and rows 20 high: cell (r, c) starts at (50 c, 20 r).
std::unique_ptr<LuGenericStringTableItem> MakeItem(LuFont* font, int rows, int top = 1, int left = 1,
                                                   bool multi = true) {
  // The storage is 3 columns by 10 rows, headers included.
  auto item = std::make_unique<LuGenericStringTableItem>(font, 3, 10, top, left, 20, kYellow, kCyan, kMagenta, kGrey,
                                                         kWhite, kBlack, kBlue, true, multi);
  // The row count includes the headers, so 6 data rows under 1 header give 7. Together they have
  // to fit in the 10 stored rows.
  item->SetRowCount(top + rows);
  return item;
}

// Lists which data row each display row shows, without the headers. A result of {3, 1, 2} means
// data row 3 is displayed first.
std::vector<int> Order(LuGenericTableItem& item) {
  std::vector<int> rows;
  for (int r = item.GetTopHeader(); r < item.GetRowCount(); ++r) rows.push_back(item.DataRow(r));
  return rows;
}

class TableTest : public ViewFixture {
 protected:
  // SDL keeps the modifier state globally. It is reset before and after each test so that a Shift
  // or Ctrl left set cannot change what clicks do in the next one.
  void SetUp() override {
    ViewFixture::SetUp();
    SDL_SetModState(KMOD_NONE);
  }
  void TearDown() override {
    SDL_SetModState(KMOD_NONE);
    ViewFixture::TearDown();
  }
  LuSimpleTableNode* ShowTable(LuSimpleTableItem* item, bool movable = false) {
    LuSimpleTableNode* node = new LuSimpleTableNode(item, movable);
    // The white box fills the whole view behind the table, so a pixel outside the cells reads as
    // white. A second call replaces the root, and the same coordinates then reach the new table.
    Show(new LuGroupNode(Box(LuRect(0, 0, 200, 200), kWhite), node));
    return node;
  }
  void Click(int x, int y) {
    Down(x, y);
    Up(x, y);
  }
  // A member of the fixture, so it outlives the items that test bodies create with a pointer to
  // it.
  std::unique_ptr<LuBitmapFont> font = visualtest::MakeTextFont();
};

TEST_F(TableTest, SortingOrdersDataRowsByEveryKeyGiven) {
  auto item = MakeItem(font.get(), 6);
  // Data rows 1 to 6: a name in column 1, a number in column 2.
  const char* names[] = {"b", "a", "c", "a", "b", "a"};
  // As numbers, "x" and the empty text both count as 0, and the last value is limited to the
  // largest int, which makes it equal to row 5. These ties show whether equal rows keep their
  // order.
  const char* numbers[] = {"5", "-2147483648", "x", "", "2147483647", "99999999999"};
  for (int i = 0; i < 6; ++i) {
    item->SetValue(i + 1, 1, names[i]);
    item->SetValue(i + 1, 2, numbers[i]);
  }
  item->SetNumericColumn(2, true);
  struct Case {
    const char* name;
    std::function<void(LuGenericTableItem&)> sort;
    std::vector<int> order;
  } cases[] = {
      {"numbers ascending, out-of-range values saturated",
       [](LuGenericTableItem& t) { t.Sort(2, true); },
       {2, 3, 4, 1, 5, 6}},
      {"numbers descending", [](LuGenericTableItem& t) { t.Sort(2, false); }, {5, 6, 1, 3, 4, 2}},
      {"text ascending, equal rows in their order", [](LuGenericTableItem& t) { t.Sort(1, true); }, {6, 4, 2, 5, 1, 3}},
      {"text, then numbers ascending", [](LuGenericTableItem& t) { t.Sort(1, true, 2, true); }, {2, 4, 6, 1, 5, 3}},
      {"an empty first key, text descending, numbers ascending",
       [](LuGenericTableItem& t) { t.Sort(0, true, 1, false, 2, true); },
       {3, 1, 5, 2, 4, 6}},
      {"four keys, the last numeric descending",
       [](LuGenericTableItem& t) { t.Sort(0, true, 0, true, 1, true, 2, false); },
       {6, 4, 2, 5, 1, 3}},
      {"numbers compared as text",
       [](LuGenericTableItem& t) {
         // The flag stays off afterwards, so this case has to remain the last one. As text, the
         // empty value comes first, then "-", then digits by their first character, then "x".
         static_cast<LuGenericStringTableItem&>(t).SetNumericColumn(2, false);
         t.Sort(2, true);
       },
       {4, 2, 5, 1, 6, 3}},
  };
  // All cases sort the same item, and each starts from the order the one before left. The third
  // case depends on it: the equal "a" rows come out as 6, 4, 2 because the descending number sort
  // put them so. Reordering the cases changes the expected lists.
  for (const Case& k : cases) {
    k.sort(*item);
    EXPECT_EQ(Order(*item), k.order) << k.name;
  }
  EXPECT_EQ(item->DataRow(0), 0) << "the header row stays";
}

TEST_F(TableTest, HeaderClicksSortAndFlip) {
  auto item = MakeItem(font.get(), 3);
  const char* values[] = {"b", "c", "a"};
  for (int i = 0; i < 3; ++i) item->SetValue(i + 1, 1, values[i]);
  // Column 2 gets the same letters backwards, "a", "c", "b", so sorting by it gives {1, 3, 2}, an
  // order that neither direction of column 1 produces.
  for (int i = 0; i < 3; ++i) item->SetValue(i + 1, 2, values[2 - i]);
  ShowTable(item.get());
  // The middle of column 1, well away from its borders, where a press would start a resize instead
  // of a sort.
  Click(75, 5);
  EXPECT_EQ(Order(*item), (std::vector<int>{3, 1, 2}));
  Click(75, 5);
  EXPECT_EQ(Order(*item), (std::vector<int>{2, 1, 3})) << "the same column again: descending";
  // Another column starts ascending again, although the last sort was descending.
  Click(125, 5);
  EXPECT_EQ(item->GetSortColumn(), 2);
  EXPECT_TRUE(item->GetSortAscending());
  EXPECT_EQ(Order(*item), (std::vector<int>{1, 3, 2}));
}

TEST_F(TableTest, AnEmptyItemHasOnlyItsHeaders) {
  auto item = MakeItem(font.get(), 0, 2, 1);
  EXPECT_EQ(item->GetRowCount(), 2);
  item->Sort(1, true);
  // With no data rows, the current row is the first one after the headers. That equals the row
  // count, so it names a row that does not exist.
  EXPECT_EQ(item->GetCurrentRow(), 2);
  // Header counts past the storage are limited to it.
  LuGenericStringTableItem odd(font.get(), 2, 3, 9, 9, 20, kYellow, kCyan, kMagenta, kGrey, kWhite, kBlack, kBlue, true,
                               false);
  EXPECT_EQ(odd.GetTopHeader(), 3);
  EXPECT_EQ(odd.GetLeftHeader(), 2);
  // Row 7 is outside the 3 stored rows and reads as null.
  EXPECT_EQ(odd.GetValue(7, 0), nullptr);
  odd.Sort(0, true);
}

TEST_F(TableTest, ClicksSelectRowsAndTheSelectionFollowsSorting) {
  auto item = MakeItem(font.get(), 5);
  // Fills column 1 with "e" down to "a", so an ascending sort turns the five rows exactly upside
  // down and data row n lands on display row 6 - n.
  for (int i = 1; i <= 5; ++i) item->SetValue(i, 1, std::string(1, static_cast<char>('f' - i)).c_str());
  Recorder rec;
  rec.Int(item->mClickedRowOutlet, "clicked");
  rec.Bool(item->mRefreshOutlet, "refresh");
  ShowTable(item.get());
  Click(75, 45);  // display row 2
  Click(75, 45);
  EXPECT_EQ(rec.events, (Events{"clicked=2", "refresh=true", "clicked=2"}))
      << "a second click reports the row again but changes no flag";
  EXPECT_EQ(item->GetSelection(), 2);

  item->Sort(1, true);  // data row 2 ("d") moves to display row 4
  EXPECT_TRUE(item->IsRowSelected(4));
  EXPECT_EQ(item->GetCurrentRow(), 4);

  // The range runs from the current row, which the sort has moved to 4, up to the clicked row 2.
  // Had the current row stayed at 2, only one row would be selected.
  SDL_SetModState(KMOD_LSHIFT);
  Click(75, 45);  // display row 2: rows 2 to 4
  SDL_SetModState(KMOD_LCTRL);
  Click(75, 65);  // row 3 off again
  SDL_SetModState(KMOD_NONE);
  std::vector<bool> flags;
  for (int r = 1; r <= 5; ++r) flags.push_back(item->IsRowSelected(r));
  EXPECT_EQ(flags, (std::vector<bool>{false, true, false, true, false}));

  item->SetSelection(-1);
  // Runs past the 6 rows in use, because asking about a row beyond the last must also answer
  // false.
  for (int r = 0; r < 10; ++r) EXPECT_FALSE(item->IsRowSelected(r));
  EXPECT_EQ(item->GetCurrentRow(), -1);
  EXPECT_EQ(item->GetSelection(), -1) << "a cleared selection names no row";
  // Row 3 is the middle of the reversed five, so its data row and its display row are the same
  // number.
  item->SetSelection(3);
  EXPECT_EQ(item->GetSelection(), 3);
  EXPECT_TRUE(item->IsRowSelected(3));

  auto single = MakeItem(font.get(), 3, 1, 1, false);
  ShowTable(single.get());
  Click(75, 25);
  // Ctrl would add row 2 to the selection in a multi-select table. Here it has to replace row 1.
  SDL_SetModState(KMOD_LCTRL);
  Click(75, 45);
  SDL_SetModState(KMOD_NONE);
  EXPECT_FALSE(single->IsRowSelected(1)) << "without multi-select Ctrl is a plain click";
  EXPECT_TRUE(single->IsRowSelected(2));
}

// Columns 1 and 2 share 100 pixels, with their border at x = 100. The border goes to where the
// pointer is released: 118 gives 118 - 50 = 68 and leaves 32. Both columns stop at 5, so the other
// one can reach at most 95, and the table's total width does not change.
TEST_F(TableTest, DraggingABorderResizesWithinTheMinimalWidths) {
  struct Case {
    const char* name;
    int press, release;
    int w0, w1, w2;
    bool resizing;
  } cases[] = {
      {"2 pixels left of the border", 98, 118, 50, 68, 32, true},
      {"on the border", 100, 110, 50, 60, 40, true},
      {"3 pixels left is a click", 97, 117, 50, 50, 50, false},
      {"the neighbour keeps its minimal width", 99, 400, 50, 95, 5, true},
      {"the column keeps its minimal width", 99, 0, 50, 5, 95, true},
      {"a header column's border does not move", 49, 80, 50, 50, 50, false},
  };
  for (const Case& k : cases) {
    // Widths stay in the item, so each case needs a new one to start from 50, 50, 50.
    auto item = MakeItem(font.get(), 3);
    LuSimpleTableNode* node = ShowTable(item.get());
    Down(k.press, 30);
    // Asked while the button is still down, because the release sets the column back to -1. The
    // press at y = 30 is in a data row, so borders can be grabbed below the headers too.
    EXPECT_EQ(node->GetResizeColumn() >= 0, k.resizing) << k.name;
    Move(k.release, 30);
    Up(k.release, 30);
    EXPECT_EQ(node->GetResizeColumn(), -1);
    EXPECT_EQ(item->GetColumnWidth(0), k.w0) << k.name;
    EXPECT_EQ(item->GetColumnWidth(1), k.w1) << k.name;
    EXPECT_EQ(item->GetColumnWidth(2), k.w2) << k.name;
    EXPECT_EQ(node->GetBounds(), LuRect(0, 0, 150, 80));
    // The item is destroyed at the end of this pass, so the view lets go of the node using it
    // first.
    Show(nullptr);
  }
}

TEST_F(TableTest, CellsAreDrawnWithTheirRoleColours) {
  auto item = MakeItem(font.get(), 2);
  // Puts text in a column header, both data rows and the header column. The text checks then all
  // probe the same spot, 7 right and 10 down from a cell's corner, such as (57, 30) for cell (1,
  // 1).
  item->SetValue(0, 1, "X");
  item->SetValue(1, 1, "X");
  item->SetValue(2, 1, "X");
  item->SetValue(2, 0, "X");
  ShowTable(item.get());
  // Parks the pointer outside the table so that no cell has the hover colour.
  Move(190, 190);
  EXPECT_EQ(Pixel(60, 2), Raw(kGrey)) << "header cell";
  EXPECT_EQ(Pixel(57, 10), Raw(kWhite)) << "header text";
  EXPECT_TRUE(Near(Pixel(60, 19), kYellow)) << "header row line: an even row's lines are in the odd colour";
  EXPECT_EQ(Pixel(60, 22), Raw(kYellow)) << "odd data row";
  EXPECT_TRUE(Near(Pixel(99, 25), kCyan)) << "grid line of an odd row";
  EXPECT_EQ(Pixel(60, 42), Raw(kCyan)) << "even data row";
  EXPECT_TRUE(Near(Pixel(99, 45), kYellow));
  EXPECT_EQ(Pixel(57, 30), Raw(kBlack)) << "data text";
  EXPECT_EQ(Pixel(7, 50), Raw(kWhite)) << "text of a header column";
  EXPECT_EQ(Pixel(2, 42), Raw(kGrey)) << "header column";
  EXPECT_EQ(Pixel(60, 70), Raw(kWhite)) << "below the rows";
  Move(60, 25);
  EXPECT_EQ(Pixel(57, 30), Raw(kBlue)) << "hover text";
  // The click also moves the pointer from row 1 to row 2, so one step tests both the selected
  // colours and the loss of hover in row 1.
  Click(60, 45);
  EXPECT_EQ(Pixel(60, 42), Raw(kMagenta)) << "selected row";
  EXPECT_EQ(Pixel(57, 50), Raw(kBlue)) << "selected text";
  EXPECT_EQ(Pixel(57, 30), Raw(kBlack)) << "hover left with the pointer";
}

TEST_F(TableTest, MovingAColumnSwapsItPastHalfItsNeighbour) {
  auto item = MakeItem(font.get(), 2);
  item->SetValue(1, 1, "X");
  LuSimpleTableNode* node = ShowTable(item.get(), true);
  // Grabs column 1 at 60. The neighbour is 50 wide, so the swap comes after 25 pixels: a move of
  // 20 leaves the order alone and a move of 30 changes it.
  Down(60, 25);
  EXPECT_EQ(node->GetDragColumn(), 1);
  Move(80, 25);  // 20 right: less than half of column 2
  EXPECT_EQ(item->DataColumn(1), 1);
  // The value is not used. Reading a pixel makes the view redraw, so a frame is drawn in the
  // middle of the drag.
  Pixel(0, 0);
  Move(90, 25);  // 30 right: past half
  EXPECT_EQ(item->DataColumn(1), 2);
  EXPECT_EQ(item->DataColumn(2), 1);
  // The drag column is a display position, so it follows the column to its new place.
  EXPECT_EQ(node->GetDragColumn(), 2);
  // The moved cell is drawn translucent over the grid.
  uint32_t p = Pixel(95, 42);
  // The dragged column has moved from 50 to 80, so x = 95 lies inside it. The pixel is neither the
  // plain colour of an even row nor the selected colour, as expected of a blend.
  EXPECT_NE(p, Raw(kCyan));
  EXPECT_NE(p, Raw(kMagenta));
  Move(0, 25);  // far left: never into the header column
  Move(1, 25);
  Up(1, 25);
  EXPECT_EQ(item->DataColumn(0), 0);
  EXPECT_EQ(item->DataColumn(1), 1);
  EXPECT_EQ(node->GetDragColumn(), -1);
  EXPECT_EQ(Pixel(57, 30), Raw(kBlue)) << "column 1 back in its place";

  // No header columns: moving column 0 left reads no column -1.
  auto bare = MakeItem(font.get(), 2, 0, 0);
  LuSimpleTableNode* plain = ShowTable(bare.get(), true);
  // With no headers, column 0 is itself movable and has no left neighbour to swap with. Dragging
  // it to -40 must leave the order as it is.
  Down(10, 5);
  Move(0, 5);
  Move(-40, 5);
  Up(-40, 5);
  EXPECT_EQ(bare->DataColumn(0), 0);
  plain->SetMovableRows(true);
}

TEST_F(TableTest, MovingRowsStaysOutOfTheHeaders) {
  // Built directly because MakeItem always passes true for the argument before the last.
  auto item = std::make_unique<LuGenericStringTableItem>(font.get(), 3, 10, 1, 1, 20, kYellow, kCyan, kMagenta, kGrey,
                                                         kWhite, kBlack, kBlue, false, false);
  item->SetRowCount(4);
  LuSimpleTableNode* node = ShowTable(item.get());
  node->SetMovableRows(true);
  Down(60, 25);  // display row 1
  EXPECT_EQ(node->GetDragRow(), 1);
  // Moved 15 down, more than half of the 20-pixel row below, so the two rows swap.
  Move(60, 40);
  EXPECT_EQ(item->DataRow(1), 2) << "past half of row 2";
  Move(60, 0);
  // Above the table's top edge. The dragged row goes back to display row 1 and stops there, below
  // the header.
  Move(60, -30);
  Up(60, -30);
  EXPECT_EQ(item->DataRow(0), 0);
  EXPECT_EQ(item->DataRow(1), 1);
}

class EvenRows : public LuFilteredTableItem {
 public:
  EvenRows(LuFont* font, bool all)
      : LuFilteredTableItem(font, 2, 6, 1, 1, 20, kYellow, kCyan, kMagenta, kGrey, kWhite, kBlack, kBlue, true, false),
        mAll(all) {}
  // Returns true to keep a row. Of data rows 1 to 5 this keeps 2 and 4, and setting mAll makes it
  // refuse every row.
  bool FilterRow(int dataRow) override { return !mAll && dataRow % 2 == 0; }
  bool mAll;
};

TEST_F(TableTest, FilteringShowsAcceptedRowsUnderTheHeaders) {
  EvenRows item(font.get(), false);
  Recorder rec;
  rec.Bool(item.mRefreshOutlet, "refresh");
  // Rebuilds the order: the header, then the kept rows 2 and 4, then the refused ones backwards as
  // 5, 3, 1. The row count of 3 ends before the refused rows, so they are stored but not shown.
  item.FilterChanged();
  EXPECT_EQ(item.GetRowCount(), 3);
  EXPECT_EQ(Order(item), (std::vector<int>{2, 4}));
  EXPECT_EQ(item.DataRow(0), 0) << "the header row stays, though the filter refuses it";
  EXPECT_EQ(item.DataRow(5), 1) << "refused rows at the back, in reverse";
  EXPECT_EQ(rec.events.size(), 2u);
  EvenRows none(font.get(), true);
  none.FilterChanged();
  EXPECT_EQ(none.GetRowCount(), 1);
}

TEST_F(TableTest, UpAndDownReachTheItemOnlyOnceFocusIsAllowed) {
  struct Steps : public LuGenericStringTableItem {
    Steps(LuFont* f)
        : LuGenericStringTableItem(f, 2, 4, 1, 1, 20, kYellow, kCyan, kMagenta, kGrey, kWhite, kBlack, kBlue, true,
                                   false) {}
    // Logs one letter per call, a capital when Shift is held, so the text shows the key, the
    // modifier and the order.
    void Up(bool shift) override { log += shift ? "U" : "u"; }
    void Down(bool shift) override { log += shift ? "D" : "d"; }
    std::string log;
  } item(font.get());
  LuSimpleTableNode* node = ShowTable(&item);
  // Keys go through the global manager, as real ones would, so they reach the item only if the
  // table has the focus.
  auto& keys = LuKeyboardHandlerManager::GlobalKeyboardHandlerManager();
  Click(60, 25);
  keys.ManagerHandleKeyDown(SDLK_DOWN, KMOD_NONE, 0);
  EXPECT_EQ(item.log, "");
  node->SetAllowFocus(true);
  // Clicked again because the first click came before focus was allowed and could not take it.
  Click(60, 25);
  EXPECT_TRUE(node->HasFocus());
  keys.ManagerHandleKeyDown(SDLK_DOWN, KMOD_NONE, 0);
  keys.ManagerHandleKeyDown(SDLK_UP, KMOD_LSHIFT, 0);
  EXPECT_EQ(item.log, "dU");
  Show(nullptr);
}

TEST_F(TableTest, ColouredItemsDrawEachCellInItsColour) {
  LuGenericColoredStringTableItem item(font.get(), 2, 3, 1, 1, 20, kYellow, kCyan, kMagenta, kGrey);
  item.SetRowCount(2);
  item.SetValue(1, 1, "X");
  item.SetCellColor(1, 1, kRed);
  ShowTable(&item);
  EXPECT_EQ(Pixel(57, 30), Raw(kRed));
  // The same click selects a row in the string tables above, so the check shows that this item
  // type refuses selection.
  Click(60, 25);
  EXPECT_FALSE(item.IsRowSelected(1)) << "not selectable";
  Show(nullptr);
}

}  // namespace
