// The scrolling table: frozen header rows and columns around a body that
// scrolls, panes kept in step, and the wiring of scroll bars and sliders.

#include "widgets/scrolling_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nodes/group_node.h"
#include "nodes/visual_test_support.h"
#include "widget_test_support.h"
#include "widgets/button_nodes.h"
#include "widgets/slider_nodes.h"

using namespace widgettest;

namespace {

// Hears a bool outlet.
struct BoolProbe {
  // The observer keeps this probe's address as its context, so a probe must stay where it was made
  // and not be copied.
  BoolProbe() : observer(&Static, this) {}
  static void Static(void* context, void* value, void*) {
    // Reads the value as a bool without a check, so the probe may be connected to bool outlets
    // only.
    static_cast<BoolProbe*>(context)->values.push_back(*static_cast<bool*>(value));
  }
  std::vector<bool> values;
  // Declared after values, so it is built later and destroyed first, and the vector exists as long
  // as the observer does.
  LuEventObserver observer;
};

// A new button for each call, since each bar or table connection needs arrows of its own.
LuButtonNode* Arrow(const LuColor& c) {
  return new LuButtonNode(Box(LuRect(0, 0, 20, 15), c), nullptr, nullptr, nullptr, nullptr);
}

// Four 50-pixel columns (one header column) and 21 rows of 20 pixels (one
// header row): the table is 200 x 420. Header cells grey with white text,
// odd rows yellow, even rows cyan, data text black. The scrolling table is
// 120 x 100: corner 50 x 20, top header 70 x 20, left header 50 x 80, body
// 70 x 80, so the body scrolls 80 across and 320 down.
class ScrollingTableTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    SDL_SetModState(KMOD_NONE);
    Rebuild(1, 1);
  }
  // Call this before Make: a table holds the raw pointer to the item, and reset deletes the one it
  // would still be using.
  void Rebuild(int top, int left) {
    item.reset(new LuGenericStringTableItem(font.get(), 4, 30, top, left, 20, kYellow, kCyan, kMagenta, kGrey, kWhite,
                                            kBlack, kBlue, true, false));
    // Counts the header row as well: 21 x 20 = 420.
    item->SetRowCount(21);
  }
  void TearDown() override {
    // The table does not own the item, so it has to go first; the item is destroyed with the
    // fixture's members, after TearDown.
    ViewFixture::Show(nullptr);
    ViewFixture::TearDown();
  }
  // Stands on a white box larger than the table, so anything drawn outside its rectangle shows.
  LuScrollingTableNode* Make(const LuRect& r) {
    LuScrollingTableNode* table = new LuScrollingTableNode(r, item.get());
    Show(new LuGroupNode(Box(LuRect(0, 0, 200, 200), kWhite), table));
    return table;
  }

  std::unique_ptr<LuBitmapFont> font = visualtest::MakeTextFont();
  std::unique_ptr<LuGenericStringTableItem> item;
};

TEST_F(ScrollingTableTest, ThePanesShowTheirPartsOfTheTable) {
  // Rows and columns are those of the whole table, headers included, whichever pane shows the
  // cell.
  item->SetValue(0, 1, "X");  // header row, column 1
  item->SetValue(4, 0, "X");  // row 4's header column
  item->SetValue(4, 1, "X");
  item->SetValue(0, 2, "X");
  LuScrollingTableNode* table = Make(LuRect(0, 0, 120, 100));
  ASSERT_TRUE(table->mCornerTable && table->mTopHeaderScroll && table->mLeftHeaderScroll && table->mBodyScroll);
  EXPECT_EQ(table->mBodyScroll->GetBounds(), LuRect(50, 20, 70, 80));
  EXPECT_EQ(Pixel(2, 2), Raw(kGrey)) << "corner";
  EXPECT_EQ(Pixel(57, 10), Raw(kWhite)) << "top header text";
  EXPECT_EQ(Pixel(2, 30), Raw(kGrey)) << "left header";
  EXPECT_EQ(Pixel(60, 22), Raw(kYellow)) << "body, row 1";
  EXPECT_EQ(Pixel(60, 42), Raw(kCyan)) << "body, row 2";
  EXPECT_EQ(Pixel(125, 50), Raw(kWhite)) << "nothing outside the rectangle";
  EXPECT_EQ(Pixel(60, 105), Raw(kWhite));
  // Column 2 starts at x 100 and its text shows at 107. Grey here now makes the white after a
  // scroll of 20 meaningful.
  EXPECT_EQ(Pixel(87, 10), Raw(kGrey));

  // A wheel step over the body scrolls 3 rows; the left header follows,
  // the top header and the corner stay.
  Down(80, 50, 5);
  // A line step is one row of 20, and the wheel takes three.
  EXPECT_EQ(table->mBodyScroll->GetYOffset(), -60);
  EXPECT_EQ(table->mLeftHeaderScroll->GetYOffset(), -60);
  EXPECT_EQ(table->mTopHeaderScroll->GetYOffset(), 0);
  EXPECT_EQ(table->mLeftHeaderScroll->GetXOffset(), 0);
  EXPECT_EQ(Pixel(7, 30), Raw(kWhite)) << "row 4's header cell now under the header row";
  // The same text one column on, but black: the body draws it in the data colour, not the header's
  // white.
  EXPECT_EQ(Pixel(57, 30), Raw(kBlack)) << "row 4's data under it";
  EXPECT_EQ(Pixel(57, 10), Raw(kWhite)) << "the header row stays";
  EXPECT_EQ(Pixel(2, 2), Raw(kGrey));

  // Scrolling sideways moves the top header only.
  bool on = true;
  LuEventOutlet right;
  ConnectionManager::Connect(right, table->mScrollRightObserver);
  // The observer takes a bool, as a button's clicked outlet sends it.
  right.Notify(&on, nullptr);
  // One step sideways is 20 pixels, the same as a row.
  EXPECT_EQ(table->mBodyScroll->GetXOffset(), -20);
  EXPECT_EQ(table->mTopHeaderScroll->GetXOffset(), -20);
  // The left header shares y with the body and the top header shares x, so neither may take the
  // other offset.
  EXPECT_EQ(table->mLeftHeaderScroll->GetXOffset(), 0);
  EXPECT_EQ(table->mBodyScroll->GetYOffset(), -60);
  EXPECT_EQ(Pixel(87, 10), Raw(kWhite)) << "column 2's header text moved left with the body";
}

TEST_F(ScrollingTableTest, DraggingOutOfAHeaderScrollsAlongItsAxisOnly) {
  LuScrollingTableNode* table = Make(LuRect(0, 0, 120, 100));
  Down(60, 10);  // in the top header
  // Beyond the right edge and the bottom at once, so a pane that followed both axes would be
  // caught.
  Move(130, 150);
  Move(131, 151);
  Up(131, 151);
  // Only the direction is checked, since the distance depends on how many moves the drag makes.
  EXPECT_LT(table->mTopHeaderScroll->GetXOffset(), 0);
  EXPECT_EQ(table->mTopHeaderScroll->GetYOffset(), 0);
  // A header can lead as well: here the body takes its offset from the header, not the other way
  // round.
  EXPECT_EQ(table->mBodyScroll->GetXOffset(), table->mTopHeaderScroll->GetXOffset()) << "the body follows";
  EXPECT_EQ(table->mBodyScroll->GetYOffset(), 0);

  // The body still has its x from the first drag, so only y is compared for this one.
  Down(10, 50);  // in the left header
  Move(150, 150);
  Move(151, 151);
  Up(151, 151);
  EXPECT_LT(table->mLeftHeaderScroll->GetYOffset(), 0);
  EXPECT_EQ(table->mLeftHeaderScroll->GetXOffset(), 0);
  EXPECT_EQ(table->mBodyScroll->GetYOffset(), table->mLeftHeaderScroll->GetYOffset());
}

TEST_F(ScrollingTableTest, AnItemWithoutHeadersHasOnlyABody) {
  // Before Make, which reads the item to decide on the panes.
  Rebuild(0, 0);
  LuScrollingTableNode* table = Make(LuRect(0, 0, 120, 100));
  EXPECT_FALSE(table->mCornerTable);
  EXPECT_FALSE(table->mTopHeaderScroll);
  EXPECT_FALSE(table->mLeftHeaderScroll);
  EXPECT_EQ(table->mBodyScroll->GetBounds(), LuRect(0, 0, 120, 100));
  // Row 0 is even and, with no header row, drawn as data in cyan instead of grey.
  EXPECT_EQ(Pixel(2, 2), Raw(kCyan)) << "row 0 is a data row";
  // A null item gives no panes at all, not even a body.
  LuScrollingTableNode* empty = new LuScrollingTableNode(LuRect(0, 0, 10, 10), nullptr);
  // This table is never shown, so the reference is what releases it.
  LuNodePtr keep = empty;
  EXPECT_FALSE(empty->mBodyScroll);
}

TEST_F(ScrollingTableTest, ARectangleAwayFromTheOriginShowsTheSameCells) {
  LuScrollingTableNode* table = Make(LuRect(10, 30, 120, 100));
  // The first test's points moved by the table's origin: (2, 2) becomes (12, 32), and the body's
  // corner at (50, 20) becomes (60, 50).
  EXPECT_EQ(Pixel(12, 32), Raw(kGrey)) << "corner";
  EXPECT_EQ(Pixel(9, 32), Raw(kWhite));
  EXPECT_EQ(Pixel(62, 52), Raw(kYellow)) << "body, row 1 column 1";
  EXPECT_EQ(Pixel(62, 72), Raw(kCyan));
  // The click has to be shifted by the table's origin and the body's place in it to find row 1.
  Down(62, 52);  // a click on row 1 selects it
  Up(62, 52);
  EXPECT_TRUE(item->IsRowSelected(1));
  EXPECT_EQ(Pixel(62, 52), Raw(kMagenta));
  // Row 1 is in view already, so selecting it must not scroll.
  EXPECT_EQ(table->mBodyScroll->GetYOffset(), 0);
}

TEST_F(ScrollingTableTest, ScrollBarsDriveThePanesOfTheirAxis) {
  LuScrollingTableNode* table = Make(LuRect(0, 0, 120, 100));
  // The bars are never shown; the test speaks through their outlets, as a user's drag would.
  LuScrollBarNode* vertical = new LuScrollBarNode(Box(LuRect(0, 0, 20, 60), kGrey), Box(LuRect(0, 0, 20, 10), kBlue),
                                                  Arrow(kRed), Arrow(kGreen), false, LuSliderNode::kVertical);
  LuScrollBarNode* horizontal = new LuScrollBarNode(Box(LuRect(0, 0, 60, 20), kGrey), Box(LuRect(0, 0, 10, 20), kBlue),
                                                    Arrow(kRed), Arrow(kGreen), false, LuSliderNode::kHorizontal);
  // Nothing else holds the bars, so these references keep them alive and release them at the end.
  LuNodePtr keepV = vertical, keepH = horizontal;
  BoolProbe needV, needH;
  // Connects the bar along its own axis and reports to the observer whether that axis needs
  // scrolling: 320 down and 80 across are left, so both are true.
  table->ConditionalConnect(needV.observer, vertical);
  table->ConditionalConnect(needH.observer, horizontal);
  EXPECT_EQ(needV.values, (std::vector<bool>{true})) << "the need is sent at once";
  EXPECT_EQ(needH.values, (std::vector<bool>{true}));

  float half = 0.5f;
  vertical->mFractionOutlet.Notify(&half, vertical);
  // Half of the 320 there are to scroll; x is untouched, as the bar is vertical.
  EXPECT_EQ(table->mBodyScroll->GetYOffset(), -160);
  EXPECT_EQ(table->mLeftHeaderScroll->GetYOffset(), -160);
  EXPECT_EQ(table->mBodyScroll->GetXOffset(), 0);
  float whole = 1.0f;
  horizontal->mFractionOutlet.Notify(&whole, horizontal);
  // The whole 80 across, while the left header keeps its x of 0.
  EXPECT_EQ(table->mBodyScroll->GetXOffset(), -80);
  EXPECT_EQ(table->mTopHeaderScroll->GetXOffset(), -80);
  EXPECT_EQ(table->mLeftHeaderScroll->GetXOffset(), 0);

  // Command 0 is a line up, so one row of 20 takes -160 to -140.
  int lineUp = 0;
  vertical->mScrollOutlet.Notify(&lineUp, vertical);
  EXPECT_EQ(table->mBodyScroll->GetYOffset(), -140);
  EXPECT_EQ(table->mLeftHeaderScroll->GetYOffset(), -140);

  // The plain form follows the bar's axis too.
  LuScrollBarNode* other = new LuScrollBarNode(Box(LuRect(0, 0, 60, 20), kGrey), Box(LuRect(0, 0, 10, 20), kBlue),
                                               Arrow(kRed), Arrow(kGreen), false, LuSliderNode::kHorizontal);
  LuNodePtr keepO = other;
  // No observer here, but the axis still comes from the bar: fraction 0 brings x back from -80 to
  // 0.
  table->Connect(other);
  float none = 0.0f;
  other->mFractionOutlet.Notify(&none, other);
  EXPECT_EQ(table->mBodyScroll->GetXOffset(), 0);
  EXPECT_EQ(table->mBodyScroll->GetYOffset(), -140) << "a horizontal bar leaves y alone";
}

TEST_F(ScrollingTableTest, ASliderAndArrowsDriveTheBodyAndTheLeftHeader) {
  LuScrollingTableNode* table = Make(LuRect(0, 0, 120, 100));
  LuSliderNode* slider = new LuSliderNode(Box(LuRect(0, 0, 20, 60), kGrey), Box(LuRect(0, 0, 20, 10), kBlue), false,
                                          LuSliderNode::kVertical);
  LuButtonNode* up = Arrow(kRed);
  LuButtonNode* down = Arrow(kGreen);
  LuNodePtr keepS = slider, keepU = up, keepD = down;
  table->Connect(slider, up, down);
  bool on = true;
  // Sends what a click on the arrow would send, without placing the button in a view.
  down->mClickedOutlet.Notify(&on, down);
  EXPECT_EQ(table->mBodyScroll->GetYOffset(), -20);
  EXPECT_EQ(table->mLeftHeaderScroll->GetYOffset(), -20);
  float f = 1.0f;
  slider->mFractionOutlet.Notify(&f, slider);
  // The far end: 420 lines less the header row of 20 and the 80 in view.
  EXPECT_EQ(table->mBodyScroll->GetYOffset(), -320);
  EXPECT_EQ(table->mLeftHeaderScroll->GetYOffset(), -320);
  Recorder rec;
  // Connected after the slider's own move, so what is recorded comes from the arrow alone.
  rec.Float(table->mYFractionOutlet, "y");
  up->mClickedOutlet.Notify(&on, up);
  EXPECT_EQ(table->mBodyScroll->GetYOffset(), -300);
  ASSERT_FALSE(rec.events.empty());
  // 300 / 320 is 0.9375, recorded with three decimals.
  EXPECT_EQ(rec.events.back(), "y=0.938") << "the position goes out to the slider";
}

}  // namespace
