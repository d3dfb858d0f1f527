// Draggable nodes, sliders and scroll bars, alone and tied to a scroll node.

#include "widgets/slider_nodes.h"

#include <gtest/gtest.h>

#include "graphics/image_drawing.h"
#include "nodes/group_node.h"
#include "nodes/visibility_node.h"
#include "widget_test_support.h"
#include "widgets/draggable_nodes.h"
#include "widgets/scroll_node.h"

using namespace widgettest;

namespace {

class DragTest : public ViewFixture {};

// The constraint rectangle holds the allowed offsets, not a screen area: x from 10 to 10 + 0 and y
// from 50 to 50 + 160. Zero width therefore locks the node to a vertical line, and 210 is the
// lowest y it can reach.
TEST_F(DragTest, AConstrainedDragStopsFlushAtItsLimits) {
  LuConstrainedDraggableNode* drag =
      new LuConstrainedDraggableNode(LuRect(10, 50, 0, 160), 10, 50, Box(LuRect(0, 0, 20, 20), kBlue), nullptr);
  Recorder rec;
  rec.Bool(drag->mDraggingOutlet, "dragging");
  Show(drag);
  // The press lands 5 pixels right of and below the node's corner at (10, 50). That distance is
  // the grab point, which later moves subtract from the pointer.
  Down(15, 55);
  EXPECT_FALSE(sUseFiltering) << "unfiltered while dragging";
  Move(40, -500);
  EXPECT_EQ(drag->X(), 10);
  EXPECT_EQ(drag->Y(), 50);
  Move(-40, 1000);
  EXPECT_EQ(drag->X(), 10);
  EXPECT_EQ(drag->Y(), 210);
  // The pointer overshot to 1000 while the node stopped at 210. Coming back to 155 must give 155 -
  // 5 = 150, so the overshoot may not be added to the grab point.
  Move(15, 155);
  EXPECT_EQ(drag->Y(), 150) << "the grab point stays under the pointer";
  EXPECT_EQ(Pixel(15, 155), Raw(kBlue));
  Up(15, 155);
  EXPECT_TRUE(sUseFiltering);
  EXPECT_EQ(view->GetCapturedNode(), nullptr);
  EXPECT_EQ(rec.events, (Events{"dragging=true", "dragging=false"}));
}

TEST_F(DragTest, ARightPressTakenByTheChildOrAHeldCaptureStartsNoDrag) {
  // The button covers the whole draggable, so a press at (5, 5) meets the button first. Whatever
  // the button takes cannot start a drag.
  LuButtonNode* inner = new LuButtonNode(Box(LuRect(0, 0, 20, 20), kRed), nullptr, nullptr, nullptr, nullptr);
  LuDraggableNode* drag = new LuDraggableNode(0, 0, inner, nullptr);
  Show(drag);
  Down(5, 5, 3);
  EXPECT_FALSE(drag->IsDragging()) << "right button, taken by the child";
  EXPECT_EQ(view->GetCapturedNode(), inner) << "the pressed button holds the capture";
  // The release uses the same button as the press, so the capture is given up before the left
  // button is tried.
  Up(5, 5, 3);
  Down(5, 5, 1);
  EXPECT_FALSE(drag->IsDragging()) << "the button inside captured the mouse";
  Up(5, 5, 1);

  // Same size and place as before, but with a plain rectangle as the child. The only difference is
  // that nothing inside takes the press, so this shows the button was what held the drag back.
  LuDraggableNode* plain = new LuDraggableNode(0, 0, Box(LuRect(0, 0, 20, 20), kRed), nullptr);
  Show(plain);
  Down(5, 5, 1);
  EXPECT_TRUE(plain->IsDragging());
  Up(5, 5, 1);
  EXPECT_FALSE(plain->IsDragging());
}

TEST_F(DragTest, ADraggableDestroyedDuringADragEndsIt) {
  Recorder rec;
  {
    LuDraggableNode* drag = new LuDraggableNode(0, 0, Box(LuRect(0, 0, 20, 20), kRed), nullptr);
    rec.Bool(drag->mDraggingOutlet, "dragging");
    Show(drag);
    Down(5, 5);
    // An assertion, not an expectation: if the press started no drag, filtering would still be on
    // and the check after the block would pass without showing anything.
    ASSERT_FALSE(sUseFiltering);
    // No release is sent. The capture is dropped and the tree removed while the drag is still
    // running, and the outlet must still report its end.
    view->SetCapturedNode(nullptr);
    Show(nullptr);
  }
  EXPECT_TRUE(sUseFiltering);
  EXPECT_EQ(rec.events, (Events{"dragging=true", "dragging=false"}));
}

TEST_F(DragTest, AnAnimatedNodeEasesToItsTarget) {
  // Declared before the nodes, so it is destroyed after them and they never run on the real tick
  // source.
  FakeClock clock;
  LuTypedNode<LuAnimatedDraggableNode> zero =
      new LuAnimatedDraggableNode(0, LuRect(), 0, 0, Box(LuRect(0, 0, 5, 5), kRed));
  Recorder rec;
  rec.Bool(zero->mAnimatingOutlet, "animating");
  // With a duration of 0 the node still does not jump inside this call: the offset changes in the
  // next task run, which is why X is still 0 below.
  zero->SetAnimatedOffset(30, -40);
  EXPECT_EQ(zero->X(), 0);
  clock.Pass(1);
  EXPECT_EQ(zero->X(), 30);
  EXPECT_EQ(zero->Y(), -40);
  EXPECT_EQ(rec.events, (Events{"animating=true", "animating=false"}));
  zero->SetAnimatedOffset(30, -40);
  EXPECT_EQ(rec.events.size(), 2u) << "already there: nothing starts";

  LuTypedNode<LuAnimatedDraggableNode> slow =
      new LuAnimatedDraggableNode(100, LuRect(), 0, 1000, Box(LuRect(0, 0, 5, 5), kRed));
  // The target lies below the start, so the difference is negative: 1000 + (0 - 1000) * 75 / 100 =
  // 250 half way through. Unsigned arithmetic would give a huge number here.
  slow->SetAnimatedOffset(0, 0);
  clock.Pass(1);   // the clock starts
  clock.Pass(50);  // p = 100 - 50 * 50 / 100 = 75
  EXPECT_EQ(slow->Y(), 250) << "a motion toward smaller offsets does not wrap";
  clock.Pass(50);
  EXPECT_EQ(slow->Y(), 0);
}

TEST_F(DragTest, AWindowDraggerHandsItsChildTheMovementSinceThePress) {
  struct Follower : LuRectangleNode {
    Follower() : LuRectangleNode(LuRect(0, 0, 50, 50), LuColor(255, 0, 0)) {}
    bool HandleMouseMove(LuNodeView&, int x, int y) override {
      moves.push_back(LuPoint(x, y));
      return true;
    }
    std::vector<LuPoint> moves;
  };
  Follower* follower = new Follower();
  LuWindowDraggerNode* dragger = new LuWindowDraggerNode(follower);
  Show(dragger);
  Down(10, 10);
  EXPECT_EQ(view->GetCapturedNode(), dragger);
  // Down sends a move before the press, so a plain position may already be recorded. Clearing
  // leaves only what arrives during the drag: 25 - 10 = 15 and 40 - 10 = 30.
  follower->moves.clear();
  Move(25, 40);
  // Calling back() on an empty vector is undefined, so the test must stop here if no move came
  // through.
  ASSERT_FALSE(follower->moves.empty());
  EXPECT_EQ(follower->moves.back().x, 15);
  EXPECT_EQ(follower->moves.back().y, 30);
  EXPECT_TRUE(Up(25, 40));
  EXPECT_EQ(view->GetCapturedNode(), nullptr);
  // Measured from the press this would be 30 - 10 = 20, so 30 shows that the subtraction ended
  // with the release.
  Move(30, 30);
  EXPECT_EQ(follower->moves.back().x, 30) << "after the release, plain positions";
}

// ---------------------------------------------------------------- slider

TEST(Slider, TrackAndThumbSizesGiveTheConstraintAndOrientation) {
  LuTypedNode<LuSliderNode> s =
      new LuSliderNode(Box(LuRect(10, 20, 20, 200), kGrey), Box(LuRect(0, 0, 20, 40), kBlue), false);
  ASSERT_NE(s->Draggable(), nullptr);
  EXPECT_TRUE(s->IsVertical());
  EXPECT_EQ(s->Draggable()->Constraint(), LuRect(10, 20, 0, 160));
  s->SetFraction(0.5f);
  EXPECT_EQ(s->Draggable()->Y(), 20 + 80);
  EXPECT_FLOAT_EQ(s->GetFraction(), 0.5f);
  // Fractions above 1 are limited to the end of the travel, so the thumb stays on the track.
  s->SetFraction(2);
  EXPECT_EQ(s->Draggable()->Y(), 20 + 160);

  // The axis with the longer travel wins: 160 against 0 is horizontal, 80 against 80 falls to
  // vertical, and -5 against 80 is vertical although the thumb does not fit across.
  struct Case {
    LuRect track, thumb;
    bool vertical;
  } cases[] = {
      {LuRect(0, 0, 200, 20), LuRect(0, 0, 40, 20), false},
      {LuRect(0, 0, 100, 100), LuRect(0, 0, 20, 20), true},  // equal travel
      {LuRect(0, 0, 15, 100), LuRect(0, 0, 20, 20), true},   // thumb wider than the track
  };
  for (const Case& c : cases) {
    LuTypedNode<LuSliderNode> t = new LuSliderNode(Box(c.track, kGrey), Box(c.thumb, kBlue), false);
    EXPECT_EQ(t->IsVertical(), c.vertical) << c.track.w << "x" << c.track.h;
  }
  LuTypedNode<LuSliderNode> h =
      new LuSliderNode(Box(LuRect(0, 0, 200, 20), kGrey), Box(LuRect(0, 0, 40, 10), kBlue), false);
  EXPECT_EQ(h->Draggable()->Constraint(), LuRect(0, 5, 160, 0)) << "centred across the track";
}

class SliderTest : public ViewFixture {};

// The thumb is centred on the click: 100 less half of 40 is 80, and 80 of the 160 travel is the
// fraction 0.5. A click at 5 would give -15, which is limited to 0.
TEST_F(SliderTest, AJumpSliderMovesItsThumbToTheClick) {
  LuSliderNode* s = new LuSliderNode(Box(LuRect(0, 0, 200, 20), kGrey), Box(LuRect(0, 0, 40, 20), kBlue), true);
  Recorder rec;
  rec.Float(s->mFractionOutlet, "f");
  Show(s);
  Down(100, 10);
  EXPECT_EQ(s->Draggable()->X(), 80);
  EXPECT_EQ(rec.events.back(), "f=0.500");
  Down(5, 10);  // before half a thumb: the start, not a wrapped number
  EXPECT_EQ(s->Draggable()->X(), 0);
  EXPECT_EQ(Pixel(10, 10), Raw(kBlue));
  EXPECT_EQ(Pixel(100, 10), Raw(kGrey));
}

TEST_F(SliderTest, APagingSliderPagesOncePerClickOnEachSideOfItsThumb) {
  LuSliderNode* s = new LuSliderNode(Box(LuRect(0, 0, 20, 200), kGrey), Box(LuRect(0, 0, 20, 40), kBlue), false);
  Recorder rec;
  rec.Bool(s->mPageBackOutlet, "back");
  rec.Bool(s->mPageForwardOutlet, "forward");
  Show(s);
  // Puts the thumb at 80 to 119, so there is track on both sides of it: 20 lies before the thumb
  // and 190 after it.
  s->SetFraction(0.5f);
  Down(10, 20);
  Up(10, 20);
  Down(10, 190);
  // Checked before the second release. Each page event comes with the press, and the first release
  // has added nothing to the list.
  EXPECT_EQ(rec.events, (Events{"back=true", "forward=true"}));
  Up(10, 190);
}

TEST_F(SliderTest, DraggingTheThumbReportsFractionsAndIgnoresThoseFromOutside) {
  LuSliderNode* s = new LuSliderNode(Box(LuRect(0, 0, 20, 200), kGrey), Box(LuRect(0, 0, 20, 40), kBlue), false);
  Recorder rec;
  rec.Float(s->mFractionOutlet, "f");
  rec.Bool(s->mDraggingOutlet, "dragging");
  Show(s);
  // The thumb is grabbed 10 pixels down, so moving to 90 puts it at 80, half of the 160 travel.
  Down(10, 10);
  Move(10, 90);
  EXPECT_EQ(rec.events, (Events{"dragging=true", "f=0.500"}));
  // Called directly, as a connected outlet would call it. Obeying it would pull the thumb away
  // from the pointer in the middle of a drag.
  s->FractionCallback(0.0f, nullptr);
  EXPECT_EQ(s->Draggable()->Y(), 80) << "a fraction during a drag is ignored";
  Up(10, 90);
  // Drops what the drag and its release recorded, so the empty list below speaks only for the
  // callback.
  rec.Clear();
  s->FractionCallback(0.25f, nullptr);
  EXPECT_EQ(s->Draggable()->Y(), 40);
  EXPECT_TRUE(rec.events.empty()) << "a fraction from outside is not sent back";
}

// ---------------------------------------------------------------- scroll bar

LuButtonNode* Arrow(const LuColor& c) {
  // The height of 15 enters the expected positions in the scroll bar tests: a track of 100 with
  // two arrows makes a bar of 130.
  return new LuButtonNode(Box(LuRect(0, 0, 20, 15), c), nullptr, nullptr, nullptr, nullptr);
}

// Together, red is at 0, green at 15 and the track at 30. Apart, red is at 0, the track at 15 and
// green at 115. The probed rows fall inside those ranges.
TEST_F(SliderTest, AScrollBarStacksItsPartsWithTheArrowsTogetherOrApart) {
  for (bool together : {true, false}) {
    LuScrollBarNode* bar = new LuScrollBarNode(Box(LuRect(0, 0, 20, 100), kGrey), Box(LuRect(0, 0, 20, 30), kBlue),
                                               Arrow(kRed), Arrow(kGreen), together);
    Show(bar);
    // Pixel redraws only what is dirty, so the whole view is marked before the new bar is read.
    view->InvalidateView(LuRect(0, 0, 200, 200), 0);
    EXPECT_TRUE(bar->IsVertical());
    EXPECT_EQ(bar->GetBounds(), LuRect(0, 0, 20, 130));
    EXPECT_EQ(Pixel(10, 5), Raw(kRed));
    EXPECT_EQ(Pixel(10, together ? 20 : 120), Raw(kGreen));
    EXPECT_EQ(Pixel(10, together ? 35 : 20), Raw(kBlue)) << "the thumb at the track's start";
  }
}

TEST_F(SliderTest, BarsKeepTheirOrientationWhateverTheTrackLength) {
  // A game-skin bar of 49 pixels (arrows 18 high, track 19 x 13, thumb
  // 18 x 45) and an asset-free one of 40 (arrows 17, track 15 x 6, thumb
  // 15 x 15): the thumb is longer than the track in both.
  struct Case {
    LuRect track, thumb, arrow;
  } cases[] = {
      {LuRect(0, 0, 19, 13), LuRect(0, 0, 18, 45), LuRect(0, 0, 18, 18)},
      {LuRect(0, 0, 15, 6), LuRect(0, 0, 15, 15), LuRect(0, 0, 15, 17)},
  };
  for (const Case& c : cases) {
    // The orientation is passed in because travel would choose wrongly: the first case has 19 - 18
    // = 1 across but 13 - 45 = -32 down, which reads as horizontal.
    LuScrollBarNode* bar = new LuScrollBarNode(
        Box(c.track, kGrey), Box(c.thumb, kBlue),
        new LuButtonNode(Box(c.arrow, kRed), nullptr, nullptr, nullptr, nullptr),
        new LuButtonNode(Box(c.arrow, kGreen), nullptr, nullptr, nullptr, nullptr), false, LuSliderNode::kVertical);
    LuScrollNode* scroll = new LuScrollNode(LuRect(0, 0, 50, 49), Box(LuRect(0, 0, 50, 500), kCyan), nullptr, 10);
    LuGroupNode* both = new LuGroupNode(scroll, new LuOffsetNode(100, 0, bar));
    Show(both);
    scroll->Connect(bar);
    EXPECT_TRUE(bar->IsVertical());
    EXPECT_TRUE(bar->Slider()->IsVertical());
    Recorder rec;
    rec.Int(bar->mScrollOutlet, "command");
    bool yes = true;
    bar->DownClickedCallback(yes, nullptr);
    EXPECT_EQ(rec.events, (Events{"command=1"}));
    EXPECT_EQ(scroll->GetYOffset(), -10);
    // Drag the thumb every way: the offset never leaves [-Dv, 0].
    int thumbY = bar->GetBounds().y + c.arrow.h + 1;
    Down(105, thumbY);
    for (int y : {thumbY - 50, thumbY + 80, thumbY + 1, thumbY - 1}) {
      // The remainder also shifts x by a few pixels, to either side as it can be negative: y = -31
      // gives 105 - 3 = 102.
      Move(105 + (y % 7), y);
      EXPECT_LE(scroll->GetYOffset(), 0);
      EXPECT_GE(scroll->GetYOffset(), -scroll->GetVerticalScrollDistance());
    }
    Up(105, thumbY);
    Show(nullptr);
  }
}

// The bar is 15 + 170 + 15 = 200 high, like the window. Its 160 of thumb travel stands for 1000 -
// 200 = 800 of scrolling, so one thumb pixel is 5 content pixels and a drag of 80 scrolls 400.
TEST_F(SliderTest, ABarTiedToAScrollNodeMovesWithIt) {
  LuScrollBarNode* bar = new LuScrollBarNode(Box(LuRect(0, 0, 20, 170), kGrey), Box(LuRect(0, 0, 20, 10), kBlue),
                                             Arrow(kRed), Arrow(kGreen), false);
  LuVisibilityNode* shown = new LuVisibilityNode(new LuOffsetNode(100, 0, bar), true);
  LuScrollNode* scroll = new LuScrollNode(LuRect(0, 0, 100, 200), Box(LuRect(0, 0, 100, 1000), kCyan), nullptr, 10);
  Show(new LuGroupNode(scroll, shown));
  scroll->ConditionalConnect(shown->mShowObserver, bar);
  EXPECT_TRUE(shown->IsVisible());

  // The thumb (track 15 .. 185, 160 of travel) dragged by 80: half way.
  Down(110, 20);
  Move(110, 100);
  EXPECT_EQ(scroll->GetYOffset(), -400);
  Up(110, 100);
  // The wheel over the content: three lines, the thumb follows.
  Down(50, 50, 5);
  EXPECT_EQ(scroll->GetYOffset(), -430);
  EXPECT_EQ(bar->Slider()->Draggable()->Y(), 86) << "430 / 800 of 160, in the slider's own frame";
  // The down arrow at the far end and a click on the track below the thumb.
  Down(110, 192);
  Up(110, 192);
  EXPECT_EQ(scroll->GetYOffset(), -440);
  // The thumb now ends near 113 in the bar, so 180 is track below it and the click pages. A page
  // is 180 here, 20 less than the window's height.
  Down(110, 180);
  Up(110, 180);
  EXPECT_EQ(scroll->GetYOffset(), -440 - 180);

  // Content that fits hides the bar.
  LuScrollNode* small = new LuScrollNode(LuRect(0, 0, 100, 200), Box(LuRect(0, 0, 100, 100), kCyan), nullptr, 10);
  // Starts visible and without arrows, so the hidden state checked below can only come from the
  // connection.
  LuVisibilityNode* hidden = new LuVisibilityNode(
      new LuScrollBarNode(Box(LuRect(0, 0, 20, 170), kGrey), Box(LuRect(0, 0, 20, 10), kBlue), nullptr, nullptr, false),
      true);
  // This tree is never shown, so the pointer held here keeps it alive while the raw pointers are
  // used.
  LuNodePtr keep = new LuGroupNode(small, hidden);
  small->ConditionalConnect(hidden->mShowObserver, static_cast<LuScrollBarNode*>(hidden->GetChild()));
  EXPECT_FALSE(hidden->IsVisible());
}

}  // namespace
