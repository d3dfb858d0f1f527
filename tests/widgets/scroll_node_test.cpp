// The scroll node: steps, wheel, keys, fractions, following a child that
// changes size, bringing parts into view, drag scrolling and drawing.

#include "widgets/scroll_node.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/keyboard_handler.h"
#include "nodes/group_node.h"
#include "nodes/offset_nodes.h"
#include "widget_test_support.h"
#include "widgets/button_nodes.h"

using namespace widgettest;

namespace {

// Ten 100-high stripes of alternating colours: 1000 pixels of content.
LuGroupNode* Stripes(int width = 100, int count = 10) {
  LuGroupNode* g = new LuGroupNode();
  // Even stripes are red, odd ones green, so the colour at a point tells which part of the content
  // has been scrolled there.
  for (int i = 0; i < count; ++i) g->AddChild(Box(LuRect(0, 100 * i, width, 100), i % 2 ? kGreen : kRed));
  return g;
}

class ScrollTest : public ViewFixture {
 protected:
  // A 100 x 200 viewport at the view's origin over 1000 pixels of stripes.
  LuScrollNode* Make(LuNode* child, const LuRect& r = LuRect(0, 0, 100, 200)) {
    // One line step is 10 pixels.
    scroll = new LuScrollNode(r, child, nullptr, 10);
    Show(scroll);
    return scroll;
  }
  // A plain pointer to the node shown last. The view holds the tree, so this is stale after
  // Show(nullptr) until the next Make.
  LuScrollNode* scroll = nullptr;
};

TEST_F(ScrollTest, LineAndPageStepsStopAtTheEnds) {
  // Commands 0 and 1 are a line up and down, 4 and 5 a page up and down. Offsets run from 0 down
  // to -800. A page is 180, 20 less than the view: from -700 it would reach -880 and stops at
  // -800, and from -100 a page up stops at 0.
  struct Case {
    int startY;
    int step;  // a scroll command
    int times;
    int endY;
  } cases[] = {
      {0, 1, 5, -50}, {0, 5, 1, -180},    {-700, 5, 1, -800}, {-100, 4, 1, 0},
      {0, 0, 3, 0},   {-795, 1, 1, -800}, {0, 3, 1, 0},       {0, 6, 1, 0},
  };
  Make(Stripes());
  // 1000 pixels of content less the 200 in view; the widths are equal, which leaves nothing to
  // scroll sideways.
  EXPECT_EQ(scroll->GetVerticalScrollDistance(), 800);
  EXPECT_EQ(scroll->GetHorizontalScrollDistance(), 0);
  for (const Case& c : cases) {
    scroll->SetOffset(0, c.startY);
    for (int i = 0; i < c.times; ++i) scroll->ScrollCallback(c.step, nullptr);
    EXPECT_EQ(scroll->GetYOffset(), c.endY) << c.startY;
    EXPECT_EQ(scroll->GetXOffset(), 0);
  }
}

TEST_F(ScrollTest, HorizontalPagesAreTheFullWidth) {
  Make(Stripes(450, 1));
  // 450 less the 100 in view. Four pages of 100 would reach 400, so the last one is cut to 50.
  EXPECT_EQ(scroll->GetHorizontalScrollDistance(), 350);
  scroll->ScrollPageRight();
  EXPECT_EQ(scroll->GetXOffset(), -100);
  scroll->ScrollPageRight();
  scroll->ScrollPageRight();
  scroll->ScrollPageRight();
  EXPECT_EQ(scroll->GetXOffset(), -350);
  scroll->ScrollLeft();
  EXPECT_EQ(scroll->GetXOffset(), -340);
}

TEST_F(ScrollTest, AChildSmallerThanTheViewDoesNotScroll) {
  Make(Box(LuRect(0, 0, 50, 50), kRed));
  // The plain difference would be 50 - 200 = -150; it has to be kept at 0.
  EXPECT_EQ(scroll->GetVerticalScrollDistance(), 0);
  scroll->ScrollDown();
  scroll->ScrollPageDown();
  scroll->ScrollPageRight();
  EXPECT_EQ(scroll->GetXOffset(), 0);
  EXPECT_EQ(scroll->GetYOffset(), 0);
  // With a distance of 0 the fraction cannot be found by dividing, and must still be a usable
  // number.
  EXPECT_FLOAT_EQ(scroll->GetXFraction(), 0);
  EXPECT_FLOAT_EQ(scroll->GetYFraction(), 0);
  // The key is left to others when there is nothing to scroll.
  EXPECT_FALSE(scroll->HandleKeyDown(SDLK_PAGEDOWN, KMOD_NONE, 0));
}

TEST_F(ScrollTest, TheWheelScrollsThreeLinesOverATallViewAndOneOverAShortOne) {
  // The two heights on either side of the limit: up to 25 a wheel step is one line, from 26 on it
  // is three.
  for (unsigned height : {25u, 26u}) {
    Make(Stripes(), LuRect(0, 0, 100, height));
    EXPECT_TRUE(Down(5, 5, 5));
    EXPECT_FALSE(Up(5, 5, 5)) << "wheel releases are not consumed";
    EXPECT_EQ(scroll->GetYOffset(), height > 25 ? -30 : -10) << height;
    Down(5, 5, 4);
    EXPECT_EQ(scroll->GetYOffset(), 0);
  }
}

TEST_F(ScrollTest, FractionsFromOutsideSetTheOffsetWithoutEcho) {
  Make(Stripes());
  Recorder rec;
  rec.Float(scroll->mYFractionOutlet, "y");
  rec.Bool(scroll->mCanScrollUpOutlet, "up");
  // The offset is -800 times the fraction, kept within the ends. INFINITY is treated like NAN and
  // gives 0, not the end that 2.0 gives.
  struct Case {
    float f;
    int y;
  } cases[] = {{0.5f, -400}, {2.0f, -800}, {-1.0f, 0}, {NAN, 0}, {INFINITY, 0}, {0.25f, -200}};
  for (const Case& c : cases) {
    scroll->YFractionCallback(c.f, nullptr);
    EXPECT_EQ(scroll->GetYOffset(), c.y) << c.f;
  }
  // An echo would go back to the slider that sent the fraction. Each event is looked at, because
  // the can-scroll reports are recorded along with it.
  for (const std::string& e : rec.events) EXPECT_NE(e.substr(0, 2), "y=") << "no fraction comes back";
  EXPECT_FALSE(rec.events.empty()) << "the can-scroll outlets still report";

  Down(5, 5);  // the mouse held in the node: fractions are ignored
  // 0.9 would give -720; the offset stays at the -200 of the last case, so a fraction cannot work
  // against the mouse.
  scroll->YFractionCallback(0.9f, nullptr);
  EXPECT_EQ(scroll->GetYOffset(), -200);
  Up(5, 5);
  // Drops the earlier events, so the last one must come from the scrolling that follows.
  rec.Clear();
  scroll->ScrollDown();
  EXPECT_EQ(rec.events.back(), "y=0.262") << "own scrolling sends its fraction: 210 / 800";
}

TEST_F(ScrollTest, AShrinkingChildPullsTheOffsetBackAndTheNeedsFollow) {
  // View and content start at the same y, so the results must not depend on where that is.
  for (int top : {0, 50}) {
    LuRectangleNode* content = Box(LuRect(0, top, 100, 1000), kRed);
    Make(content, LuRect(0, top, 100, 200));
    Recorder rec;
    rec.Bool(scroll->mNeedsVerticalOutlet, "needs");
    scroll->SetOffset(0, -800);
    // 500 pixels in a view of 200 leave 300 to scroll, so -800 is no longer valid. At 150 the
    // content fits and the offset returns to 0.
    content->SetBounds(LuRect(0, top, 100, 500));
    EXPECT_EQ(scroll->GetYOffset(), -300) << "its end meets the view's end; view at y " << top;
    EXPECT_EQ(rec.events.back(), "needs=true");
    content->SetBounds(LuRect(0, top, 100, 150));
    EXPECT_EQ(scroll->GetYOffset(), 0);
    EXPECT_EQ(rec.events.back(), "needs=false");
    // Releases the node before rec, which is connected to it and ends with this pass of the loop.
    Show(nullptr);
  }
}

TEST_F(ScrollTest, ScrollToChildRectBringsRowsIntoViewByTheLeastDistance) {
  Make(Stripes());
  scroll->SetOffset(0, -300);  // showing 300 .. 500
  // The row lies below the 300 to 500 in view, so its top goes to the view's top.
  scroll->ScrollToChildRect(LuRect(0, 600, 100, 20));
  EXPECT_EQ(scroll->GetYOffset(), -600) << "a row below starts at the view's top";
  // The view shows 600 to 800. The row ends at 420, and 420 - 200 gives 220, so 220 to 420 is
  // shown.
  scroll->ScrollToChildRect(LuRect(0, 400, 100, 20));
  EXPECT_EQ(scroll->GetYOffset(), -220) << "a row above ends at the view's bottom";
  scroll->ScrollToChildRect(LuRect(0, 300, 100, 20));
  EXPECT_EQ(scroll->GetYOffset(), -220) << "a visible row changes nothing";
  // The row's top would ask for -990, which is more than the 800 there are.
  scroll->ScrollToChildRect(LuRect(0, 990, 100, 50));
  EXPECT_EQ(scroll->GetYOffset(), -800) << "never past the end";
  scroll->ShowOffsetCallback(LuPoint(5, 10), nullptr);
  EXPECT_EQ(scroll->GetYOffset(), 0) << "a point above the view: its end at the view's bottom, kept at 0";
}

TEST_F(ScrollTest, PageKeysAreTakenOnlyWhileShownInAView) {
  Make(Stripes());
  EXPECT_TRUE(scroll->HandleKeyDown(SDLK_PAGEDOWN, KMOD_NONE, 0));
  EXPECT_EQ(scroll->GetYOffset(), -180);
  EXPECT_TRUE(scroll->HandleKeyDown(SDLK_PAGEUP, KMOD_LSHIFT, 0));
  EXPECT_EQ(scroll->GetYOffset(), 0);
  EXPECT_FALSE(scroll->HandleKeyDown(SDLK_DOWN, KMOD_NONE, 0));
  // The release of a key the node has no use for is still reported as handled.
  EXPECT_TRUE(scroll->HandleKeyUp(SDLK_a, KMOD_NONE, 0));
  // The same size and content as above, so the missing view alone makes the difference. The typed
  // pointer owns the node, as no view does.
  LuTypedNode<LuScrollNode> loose = new LuScrollNode(LuRect(0, 0, 100, 200), Stripes(), nullptr, 10);
  EXPECT_FALSE(loose->HandleKeyDown(SDLK_PAGEDOWN, KMOD_NONE, 0)) << "a node in no view (a closed list)";
  EXPECT_EQ(loose->GetYOffset(), 0);
}

TEST_F(ScrollTest, HoldingAButtonInsideAndDraggingOutScrollsAndDoesNotClick) {
  LuGroupNode* content = Stripes();
  LuButtonNode* button = new LuButtonNode(Box(LuRect(10, 150, 30, 20), kBlue), nullptr, nullptr, nullptr, nullptr);
  content->AddChild(button);
  Recorder rec;
  rec.Bool(button->mClickedOutlet, "clicked");
  Make(content);
  Down(20, 160);
  // The scroll node does not hold the capture itself, yet it must see the moves below in order to
  // scroll.
  EXPECT_EQ(view->GetCapturedNode(), button) << "the button takes the capture";
  Move(20, 250);
  // Repeating the position scrolls again, so a mouse held still outside keeps the content moving.
  Move(20, 250);
  EXPECT_EQ(scroll->GetYOffset(), -20) << "one line per move below the view";
  EXPECT_EQ(button->GetState(), LuButtonNode::kPressedOutside);
  Up(20, 250);  // after one more move there
  EXPECT_TRUE(rec.events.empty());
  // The third line comes from the move that Up makes before the release.
  EXPECT_EQ(scroll->GetYOffset(), -30);
  Move(20, 250);
  EXPECT_EQ(scroll->GetYOffset(), -30) << "released: no more scrolling";
}

TEST_F(ScrollTest, DrawsTheChildMovedByTheOffsetsInsideTheView) {
  Make(Stripes(), LuRect(0, 0, 100, 150));
  EXPECT_EQ(Pixel(5, 5), Raw(kRed));
  EXPECT_EQ(Pixel(5, 120), Raw(kGreen));
  EXPECT_EQ(Pixel(5, 160), 0u) << "nothing below the view";
  scroll->SetOffset(0, -100);
  EXPECT_EQ(Pixel(5, 5), Raw(kGreen));
  EXPECT_EQ(Pixel(5, 120), Raw(kRed));
  EXPECT_EQ(Pixel(5, 160), 0u);
}

TEST_F(ScrollTest, TheTileRepeatsUnderTheChildAndScrollsWithIt) {
  // A 10 x 10 tile: a cyan 5 x 5 corner on yellow.
  LuGroupNode* tile = new LuGroupNode(Box(LuRect(0, 0, 10, 10), kYellow), Box(LuRect(0, 0, 5, 5), kCyan));
  // The child is 20 wide, so the tile shows to its right; its 300 lines leave 200 to scroll.
  scroll = new LuScrollNode(LuRect(0, 0, 100, 100), Box(LuRect(0, 0, 20, 300), kRed), tile, 10);
  Show(scroll);
  EXPECT_EQ(scroll->GetBounds(), LuRect(0, 0, 100, 100)) << "with a tile the node covers the view";
  EXPECT_EQ(Pixel(5, 5), Raw(kRed));
  // 92 is 2 within its tile both across and down, inside the cyan corner; 97 is 7 across, outside
  // it.
  EXPECT_EQ(Pixel(92, 92), Raw(kCyan));
  EXPECT_EQ(Pixel(97, 92), Raw(kYellow));
  EXPECT_EQ(Pixel(97, 99), Raw(kYellow));
  scroll->SetOffset(0, -3);
  EXPECT_EQ(Pixel(92, 92), Raw(kYellow)) << "rows moved up by 3: y 92 is tile row 5";
  // 98 + 3 = 101 is row 1 of the next tile, back in the cyan corner.
  EXPECT_EQ(Pixel(92, 98), Raw(kCyan));
  EXPECT_EQ(Pixel(92, 99), Raw(kCyan));
}

TEST_F(ScrollTest, ScrollCommandsDriveTheSteps) {
  Make(Stripes());
  LuEventOutlet commands;
  ConnectionManager::_Connect(commands, scroll->mScrollObserver);
  // Two lines and a page down, then a line up: 10 + 10 + 180 - 10 = 190. 42 is no command and
  // changes nothing.
  for (int c : {1, 1, 5, 0, 42}) commands.Notify(&c, nullptr);
  EXPECT_EQ(scroll->GetYOffset(), -190);
}

}  // namespace
