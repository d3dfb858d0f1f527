// Lists and trees: rows drawn by their item, hover and clicks through a node
// view, tree expansion and selection, checked by pixels.

#include "widgets/list_nodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/canvas.h"
#include "nodes/group_node.h"
#include "nodes/visual_test_support.h"
#include "widget_test_support.h"

using namespace widgettest;

namespace {

// Lives outside the items, so a deletion can still be counted once the item is gone. It must
// outlive each ColourItem, whose destructor writes to it.
struct ClickLog {
  std::vector<std::string> clicks;
  int deleted = 0;
};

// Rows in red, the pointer row in green; clicks are logged.
class ColourItem : public LuSimpleListItem {
 public:
  ColourItem(const LuRect& r, ClickLog* log) : LuSimpleListItem(r), mLog(log) {}
  ~ColourItem() override { ++mLog->deleted; }
  // Takes only the size from mRect; the position comes from x and y, since one item draws each row
  // of the list. The whole row is filled, so a single pixel tells whether it is the pointer row.
  void DrawItem(LuCanvas& canvas, int x, int y, int, bool mouseRow) override {
    canvas.DrawRect(LuRect(x, y, mRect.w, mRect.h), mouseRow ? kGreen : kRed);
  }
  void Click(int row, bool shift, bool ctrl) override {
    // The row number followed by the modifiers, so row 2 with shift and ctrl held gives "2sc".
    mLog->clicks.push_back(std::to_string(row) + (shift ? "s" : "") + (ctrl ? "c" : ""));
  }
  ClickLog* mLog;
};

class NamedTree : public LuGenericTreeItem {
 public:
  // Rows are 100 x 20 and each level is indented by 10. The capacity includes the root, which
  // exists from the start. The colours show up as black text on white in a blue frame, and white
  // text on red for the selected row.
  NamedTree(LuFont* font, int capacity)
      : LuGenericTreeItem(font, LuRect(0, 0, 100, 20), 10, capacity, kBlack, kWhite, kBlue, kWhite, kRed) {}
  // The same text for each node puts the glyph at the same place in each row, shifted by the
  // indent alone.
  const char* GetNodeText(int) override { return "X"; }
};

// Lines are blended, so their colour may be off by a shade.
bool Near(uint32_t pixel, const LuColor& c) {
  // Adds on both sides instead of subtracting, because an unsigned difference would wrap when a is
  // below b. With 0 and 3 both tests hold; with 0 and 5 the first fails, as 4 is below 5.
  auto close = [](unsigned a, unsigned b) { return a + 4 >= b && b + 4 >= a; };
  // Red, green and blue sit in the three upper bytes; the lowest byte is not compared.
  return close(pixel >> 24, c.r) && close((pixel >> 16) & 255, c.g) && close((pixel >> 8) & 255, c.b);
}

class RowListTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    // The modifier state is global in SDL, so keys left set elsewhere would end up in the logged
    // clicks.
    SDL_SetModState(KMOD_NONE);
  }
  void TearDown() override {
    // Runs even when an assertion has ended a test early with its modifiers still set.
    SDL_SetModState(KMOD_NONE);
    ViewFixture::TearDown();
  }
  // On a white background, so a row drawn where it should not be shows.
  void Show(LuNode* node) { ViewFixture::Show(new LuGroupNode(Box(LuRect(0, 0, 200, 200), kWhite), node)); }

  ClickLog log;
  // Trees get just the raw pointer; the fixture keeps the ownership.
  std::unique_ptr<LuBitmapFont> font = visualtest::MakeTextFont();
};

TEST_F(RowListTest, AListWithoutItemDrawsAndClicksNothing) {
  LuSimpleListNode* list = new LuSimpleListNode(nullptr, 5);
  Show(list);
  Recorder rec;
  rec.Int(list->mClickedOutlet, "clicked");
  // The bounds are empty although the count is 5: without an item there is no row size to
  // multiply.
  EXPECT_EQ(list->GetBounds(), LuRect());
  EXPECT_EQ(Pixel(5, 5), Raw(kWhite));
  Down(5, 5);
  EXPECT_TRUE(rec.events.empty());
}

TEST_F(RowListTest, RowsFollowThePointerAndReportClicks) {
  // Rows of 20 pixels starting at y 30.
  LuSimpleListNode* list = new LuSimpleListNode(new ColourItem(LuRect(10, 30, 50, 20), &log), 3);
  Show(list);
  Recorder rec;
  rec.Int(list->mClickedOutlet, "clicked");
  EXPECT_EQ(list->GetBounds(), LuRect(10, 30, 50, 60));
  // The list covers x 10 to 59 and y 30 to 89, so the next two checks take its first and last
  // pixel and the third the first line below it.
  EXPECT_EQ(Pixel(10, 30), Raw(kRed));
  EXPECT_EQ(Pixel(59, 89), Raw(kRed));
  EXPECT_EQ(Pixel(10, 90), Raw(kWhite));

  struct Case {
    int y;
    int row;
  } cases[] = {{30, 0}, {49, 0}, {50, 1}, {89, 2}};
  // The row is (y - 30) / 20: 49 is still row 0, 50 starts row 1, and 89 is the last line of row
  // 2.
  for (const Case& k : cases) {
    Move(20, k.y);
    EXPECT_EQ(list->GetMouseRow(), k.row) << k.y;
    EXPECT_EQ(Pixel(15, 30 + 20 * k.row + 5), Raw(kGreen)) << k.y;
  }
  // Sent to the node directly instead of through Move, so the node itself has to turn a y above
  // its bounds into -1.
  list->HandleMouseMove(*view, 20, 10);
  EXPECT_EQ(list->GetMouseRow(), -1) << "above the first row";
  Move(20, 100);  // off the list: the row is left
  EXPECT_EQ(list->GetMouseRow(), -1);
  // y 75 lies in row 2, so red here shows that a row is redrawn once the pointer has left it.
  EXPECT_EQ(Pixel(15, 75), Raw(kRed));

  Down(20, 55);
  // One modifier from each side of the keyboard, so either key of a pair has to count.
  SDL_SetModState(static_cast<SDLMod>(KMOD_RSHIFT | KMOD_LCTRL));
  Down(20, 75, 3);
  SDL_SetModState(KMOD_NONE);
  // Both wheel steps point at row 0. If they counted as clicks, a "0" would appear in the log,
  // whereas button 3 above does count.
  Down(20, 35, 4);  // a wheel step
  Down(20, 35, 5);
  EXPECT_EQ(log.clicks, (std::vector<std::string>{"1", "2sc"}));
  // The outlet sends the same rows as the item hears, but without the modifiers.
  EXPECT_EQ(rec.events, (Events{"clicked=1", "clicked=2"}));
}

TEST_F(RowListTest, SetMouseItemKeepsTheRowThroughTheNextMove) {
  LuSimpleListNode* list = new LuSimpleListNode(new ColourItem(LuRect(0, 0, 50, 20), &log), 3);
  Show(list);
  Move(5, 5);
  // The flag shields the row from one move: the move to y 6 leaves row 2 in place although it
  // points at row 0, and the move to y 7 takes over again.
  list->SetMouseItem(2, true);
  Move(5, 6);
  EXPECT_EQ(list->GetMouseRow(), 2);
  Move(5, 7);
  EXPECT_EQ(list->GetMouseRow(), 0);
  list->SetMouseItem(9, false);
  EXPECT_EQ(list->GetMouseRow(), -1) << "a row past the end is none";
}

TEST_F(RowListTest, ReplacingTheItemDeletesTheOldOneOnly) {
  ColourItem* first = new ColourItem(LuRect(0, 0, 50, 20), &log);
  LuSimpleListNode* list = new LuSimpleListNode(first, 2);
  Show(list);
  // Deleting the old item without comparing pointers would leave the list holding a freed one.
  list->SetItem(first, 4);  // the same item stays
  EXPECT_EQ(log.deleted, 0);
  EXPECT_EQ(list->GetCount(), 4);
  EXPECT_EQ(Pixel(5, 75), Raw(kRed));
  // One row of 10 replaces four of 20, so the area to redraw is the old bounds, not just the new
  // ones.
  list->SetItem(new ColourItem(LuRect(0, 0, 50, 10), &log), 1);
  EXPECT_EQ(log.deleted, 1);
  EXPECT_EQ(Pixel(5, 5), Raw(kRed));
  EXPECT_EQ(Pixel(5, 15), Raw(kWhite)) << "the old rows are redrawn away";
  // The base's Show is named because the fixture's own would wrap the null in a new group.
  // Dropping the tree deletes the list and with it the second item.
  ViewFixture::Show(nullptr);
  EXPECT_EQ(log.deleted, 2);
}

TEST_F(RowListTest, TreesAddChildrenInOrderUpToTheirCapacity) {
  NamedTree tree(font.get(), 5);
  // A refused Add uses up no slot: the next one still gets index 1.
  EXPECT_EQ(tree.Add(7), -1) << "no such parent";
  EXPECT_EQ(tree.Add(0), 1);
  EXPECT_EQ(tree.Add(0), 2);
  // Indices follow the order of adding, not of display: node 3 is shown before node 2 once node 1
  // is open.
  EXPECT_EQ(tree.Add(1), 3);
  EXPECT_EQ(tree.Add(0), 4);
  EXPECT_EQ(tree.Add(0), -1) << "full";
  EXPECT_EQ(tree.GetRowCount(), 5);
  EXPECT_EQ(tree.GetVisibleRowCount(), 1) << "the root starts collapsed";
  tree.Collapse(0, false);
  // Rows: 0, 1, 2, 4 (node 3 hides under collapsed node 1).
  EXPECT_EQ(tree.GetVisibleRowCount(), 4);
  // Offsets count visible rows from the node given as second argument, here the root at offset 0.
  EXPECT_EQ(tree.OffsetToIndex(1, 0), 1);
  EXPECT_EQ(tree.OffsetToIndex(2, 0), 2);
  EXPECT_EQ(tree.OffsetToIndex(3, 0), 4);
  EXPECT_EQ(tree.OffsetToIndex(4, 0), -1);
  // Node 3 has no row of its own yet, so the result is the number of visible rows, 4.
  EXPECT_EQ(tree.IndexToOffset(3, 0), 4) << "a hidden node counts as past the end";
  tree.Collapse(1, false);
  // Opening node 1 makes the rows 0, 1, 3, 2, 4.
  EXPECT_EQ(tree.OffsetToIndex(2, 0), 3);
  EXPECT_EQ(tree.OffsetToIndex(1, 1), 3) << "within node 1's subtree";
  // The subtree of node 1 has just two visible rows, 1 and 3, so offset 2 runs past its end even
  // though the tree goes on.
  EXPECT_EQ(tree.OffsetToIndex(2, 1), -1);
  EXPECT_EQ(tree.IndexToOffset(4, 0), 4);
  // Two levels below the root, at 10 pixels each.
  EXPECT_EQ(tree.GetIndent(3), 20);
  EXPECT_TRUE(tree.IsCollapsed(9)) << "a row past the last";
}

TEST_F(RowListTest, ClickingTreeRowsExpandsCollapsesAndSelects) {
  NamedTree* tree = new NamedTree(font.get(), 8);
  // Node a gets index 1, its children 2 and 3, and the root's second child 4.
  int a = tree->Add(0);
  tree->Add(a);
  tree->Add(a);
  tree->Add(0);
  LuSimpleTreeNode* node = new LuSimpleTreeNode(tree);
  Show(node);
  EXPECT_EQ(node->GetCount(), 1);
  Down(50, 5);  // opens the root and selects it
  EXPECT_EQ(node->GetCount(), 3);
  EXPECT_EQ(tree->GetSelected(), 0);
  // y 25 is in the second row, node a. With its two children shown there are five rows of 20,
  // which gives the height of 100 below.
  Down(50, 25);  // opens node a
  EXPECT_EQ(node->GetCount(), 5);
  EXPECT_EQ(tree->GetSelected(), a);
  EXPECT_EQ(node->GetBounds(), LuRect(0, 0, 100, 100));

  // Pixels of row 2 (node a's first child, indented 20): frame, fill, text.
  EXPECT_EQ(Pixel(19, 45), Raw(kWhite)) << "left of the indent is the background";
  // Row 2 starts at y 40. Its frame runs from x 20 to 99 and from y 40 to 57, which leaves two
  // background lines before row 3.
  EXPECT_TRUE(Near(Pixel(20, 45), kBlue)) << "the frame";
  EXPECT_TRUE(Near(Pixel(99, 45), kBlue));
  EXPECT_TRUE(Near(Pixel(50, 40), kBlue)) << "top edge";
  EXPECT_TRUE(Near(Pixel(50, 57), kBlue)) << "bottom edge, 2 pixels above the next row";
  EXPECT_EQ(Pixel(50, 58), Raw(kWhite));
  EXPECT_EQ(Pixel(26, 48), Raw(kBlack)) << "the text, 5 pixels in";
  EXPECT_EQ(Pixel(24, 48), Raw(kWhite));
  EXPECT_EQ(Pixel(50, 25), Raw(kRed)) << "the selected row";
  // Node a is indented by 10 and its text by 5 more, so the glyph starts at x 15.
  EXPECT_EQ(Pixel(16, 28), Raw(kWhite)) << "selected text";

  // A click toggles the node, so the same position that opened it now closes it, and the selection
  // is cleared rather than kept on a closed node.
  Down(50, 25);  // collapses node a and deselects it
  EXPECT_EQ(node->GetCount(), 3);
  EXPECT_EQ(tree->GetSelected(), -1);
  EXPECT_EQ(Pixel(50, 25), Raw(kWhite));
  EXPECT_EQ(Pixel(50, 85), Raw(kWhite)) << "the hidden rows are gone";
  EXPECT_EQ(Pixel(50, 45), Raw(kWhite)) << "row 2 is now the root's last child, not selected";
}

}  // namespace
