// Node lists stacking their children, and tooltips appearing after their
// delay and leaving with the mouse.

#include <gtest/gtest.h>

#include "graphics/sdl_canvas.h"
#include "nodes/group_node.h"
#include "nodes/visual_test_support.h"
#include "widget_test_support.h"
#include "widgets/button_nodes.h"
#include "widgets/node_lists.h"
#include "widgets/tooltip_nodes.h"

using namespace widgettest;

namespace {

// The view redraws only what is dirty and clears nothing: every tree here
// stands on a white background, so a stale pixel shows.
class ListTest : public ViewFixture {
 protected:
  // Hides the base's Show, so the tests get the background without asking for it. The box comes
  // first in the group and is thus drawn beneath the node.
  void Show(LuNode* node) { ViewFixture::Show(new LuGroupNode(Box(LuRect(0, 0, 200, 200), kWhite), node)); }

  // These hold references of their own, so a child removed from a list stays valid, and a box that
  // a test does not use is still released.
  LuNodePtr a = Box(LuRect(0, 0, 50, 20), kRed);
  LuNodePtr b = Box(LuRect(0, 0, 60, 30), kGreen);
  LuNodePtr c = Box(LuRect(0, 0, 40, 10), kBlue);
};

TEST_F(ListTest, AVerticalListStacksItsChildrenOnItsGrid) {
  struct Case {
    int grid, offset;
    int ya, yb, yc;
    uint32_t bottom;
  } cases[] = {{0, 0, 0, 20, 50, 60}, {16, 4, 4, 36, 68, 78}};
  // With grid 16 and offset 4, the first child starts at 4. Its height of 20 is rounded up to 32,
  // so the second starts at 36; 30 also becomes 32, so the third starts at 68. Grid 0 means no
  // rounding.
  for (const Case& k : cases) {
    LuNodeList2Node* list = new LuNodeList2Node(k.grid, k.offset);
    Show(list);
    // The list is already shown when its children arrive, so each add has to bring about its own
    // redraw.
    list->AddChild(Box(LuRect(0, 0, 50, 20), kRed));
    list->AddChild(Box(LuRect(0, 0, 60, 30), kGreen));
    LuNode* last = Box(LuRect(0, 0, 40, 10), kBlue);
    list->AddChild(last);
    EXPECT_EQ(list->GetChildYOffset(last), k.yc);
    // The list is as wide as its widest child. The last child counts with its real height, not a
    // rounded one: 68 + 10 = 78.
    EXPECT_EQ(list->GetBounds(), LuRect(0, k.ya, 60, k.bottom - k.ya)) << k.grid;
    EXPECT_EQ(Pixel(5, k.ya), Raw(kRed));
    EXPECT_EQ(Pixel(5, k.yb), Raw(kGreen));
    EXPECT_EQ(Pixel(5, k.yc + 9), Raw(kBlue));
    // x 55 lies right of the red and blue boxes, so only the green one can colour it, here on its
    // last line.
    EXPECT_EQ(Pixel(55, k.yb + 29), Raw(kGreen));
  }
}

TEST_F(ListTest, RemovalLeavesAHoleThatTheNextAddCloses) {
  LuNodeList2Node* list = new LuNodeList2Node(0, 0);
  Show(list);
  list->AddChild(a);
  list->AddChild(b);
  list->AddChild(c);
  list->RemoveChild(b);
  // c moves up from 50 to 20 at the removal itself, without waiting for the next add.
  EXPECT_EQ(list->GetChildYOffset(c), 20);
  EXPECT_EQ(list->GetBounds().h, 30u);
  EXPECT_EQ(Pixel(5, 25), Raw(kBlue)) << "the area is redrawn";
  LuNode* d = Box(LuRect(0, 0, 10, 10), kYellow);
  list->AddChild(d);
  EXPECT_EQ(list->GetChildYOffset(d), 30) << "the new child goes last";
  // Counts a, c and d; a slot still held for b would make it 4.
  EXPECT_EQ(list->ChildCount(), 3);
  list->RemoveAllChildren();
  EXPECT_TRUE(list->GetBounds().IsEmpty());
  // Emptying the list also has to redraw the area it covered before.
  EXPECT_EQ(Pixel(5, 5), Raw(kWhite));
}

TEST_F(ListTest, AChildThatGrowsPushesTheRestDownAndIsRedrawn) {
  LuNodeList2Node* list = new LuNodeList2Node(0, 0);
  Show(list);
  LuRectangleNode* first = Box(LuRect(0, 0, 50, 20), kRed);
  list->AddChild(first);
  list->AddChild(b);
  EXPECT_EQ(Pixel(5, 25), Raw(kGreen));
  // Nothing is called on the list: it has to learn of the new size from its child. The first box
  // now covers y 0 to 39 and b starts at 40.
  first->SetBounds(LuRect(0, 0, 50, 40));
  EXPECT_EQ(list->GetChildYOffset(b), 40);
  EXPECT_EQ(Pixel(5, 25), Raw(kRed));
  EXPECT_EQ(Pixel(5, 45), Raw(kGreen));
  // The list shrinks from 70 to 40 pixels, so y 45 now lies outside it and belongs to the
  // background.
  first->SetBounds(LuRect(0, 0, 50, 10));
  EXPECT_EQ(Pixel(5, 15), Raw(kGreen));
  EXPECT_EQ(Pixel(5, 45), Raw(kWhite)) << "the shrunk list's old end is redrawn";
}

TEST_F(ListTest, TheMouseReachesAChildInItsOwnFrame) {
  // This list runs sideways, with a gap of 5: the button starts at 50 + 5 = 55 and the list ends
  // at 55 + 30 = 85.
  LuNodeList3Node* list = new LuNodeList3Node(0, 0, 5);
  LuButtonNode* button = new LuButtonNode(Box(LuRect(0, 0, 30, 20), kRed), nullptr, nullptr, nullptr, nullptr);
  Recorder rec;
  rec.Bool(button->mClickedOutlet, "clicked");
  list->AddChild(a);
  list->AddChild(button);
  Show(list);
  EXPECT_EQ(list->GetChildXOffset(button), 55);
  EXPECT_EQ(list->GetBounds(), LuRect(0, 0, 85, 20));
  // x 60 in the view is x 5 for the button. Passed on unchanged, it would miss the button, which
  // is 30 wide.
  Down(60, 5);
  Up(60, 5);
  EXPECT_EQ(rec.events, (Events{"clicked=true"}));
  EXPECT_EQ(Pixel(60, 5), Raw(kRed));
}

TEST_F(ListTest, AnOffsetNodeListReportsTheClickedSlotWithoutConsumingIt) {
  LuNodeListNode* list = new LuNodeListNode(false);
  list->AddChild(a);
  list->AddChild(b);
  list->AddChild(c);
  Recorder rec;
  rec.Int(list->mIndexOutlet, "index");
  Show(list);
  EXPECT_EQ(Pixel(5, 25), Raw(kGreen));
  // The slot is sent although the press is reported as not handled, so others may still act on it.
  // Slots count from 0, and y 25 falls into b, which covers 20 to 49.
  EXPECT_FALSE(Down(5, 25));
  EXPECT_EQ(rec.events, (Events{"index=1"}));
  list->RemoveChild(b);
  EXPECT_EQ(Pixel(5, 25), Raw(kBlue)) << "rearranged";
}

// ---------------------------------------------------------------- tooltips

class ToolTipTest : public ViewFixture {
 protected:
  // Time moves when a test calls Pass, so a test sets exactly how long the mouse rests and never
  // has to wait.
  FakeClock clock;
};

TEST_F(ToolTipTest, TheTipShowsOnceAfterTheRestAndGoesWithTheMouse) {
  LuGroupNode* root = new LuGroupNode();
  root->AddChild(Box(LuRect(0, 0, 200, 200), kWhite));
  // Added before the blue box, so it would be drawn beneath it unless the node is raised when the
  // tip shows.
  LuToolTipNode* tip =
      new LuToolTipNode(Box(LuRect(60, 0, 30, 10), kYellow), Box(LuRect(0, 0, 50, 50), kRed), true, 1000);
  root->AddChild(tip);
  // Covers x 40 to 69 and so the left part of the tip, which runs from 60 to 89. At x 65 the two
  // compete; at x 80 there is only the tip.
  root->AddChild(Box(LuRect(40, 0, 30, 30), kBlue));
  Recorder rec;
  rec.Bool(tip->mShowOutlet, "show");
  Show(root);
  EXPECT_EQ(Pixel(65, 5), Raw(kBlue)) << "hidden at first";
  // Moving on the node all the time never shows the tip.
  for (int i = 0; i < 30; ++i) {
    // 3000 ms pass in all, three times the delay, but each step moves by a pixel and starts the
    // rest anew.
    Move(5 + i, 5);
    clock.Pass(100);
  }
  EXPECT_TRUE(rec.events.empty());
  // The main loop repeats the resting position on every pass.
  for (int i = 0; i < 15; ++i) {
    // The position of the last step above. An unchanged position must not restart the rest, or the
    // tip would never show while the main loop runs.
    Move(34, 5);
    clock.Pass(100);
  }
  EXPECT_EQ(rec.events, (Events{"show=true"})) << "once per rest";
  EXPECT_EQ(Pixel(65, 5), Raw(kYellow)) << "raised over the blue box";
  Move(150, 150);
  EXPECT_EQ(rec.events, (Events{"show=true", "show=false"}));
  // The blue box ends at x 69, so white here shows that the area the tip covered has been redrawn.
  EXPECT_EQ(Pixel(80, 5), Raw(kWhite));
  // Twice the delay, to show that no timer is left running once the mouse is off the node.
  clock.Pass(2000);
  EXPECT_EQ(rec.events.size(), 2u);
}

TEST_F(ToolTipTest, ATooltipWithoutATipStillTimesButShowsNothing) {
  LuToolTipNode* tip = new LuToolTipNode(nullptr, Box(LuRect(0, 0, 50, 50), kRed), false, 10);
  Recorder rec;
  rec.Bool(tip->mShowOutlet, "show");
  Show(tip);
  Move(5, 5);
  clock.Pass(5);
  // Even if the rest starts at the pass before, these 20 ms exceed the delay of 10.
  clock.Pass(20);
  EXPECT_EQ(rec.events, (Events{"show=true"}));
  // Just the red box: a null tip is not added as a child.
  EXPECT_EQ(tip->ChildCount(), 1);
}

TEST(ToolTipView, ATextTipShowsInABoxNextToThePointer) {
  FakeClock clock;
  LuSurfacePtr screen(CreateSurface(200, 100, 0));
  std::unique_ptr<LuBitmapFont> font = visualtest::MakeTextFont();
  // Locals are destroyed in reverse order, so the view goes before the font and the surface it
  // draws with.
  LuTypedNode<LuToolTipNodeView> view = new LuToolTipNodeView(screen, font.get());
  LuTextToolTipNode* tip = new LuTextToolTipNode(Box(LuRect(0, 0, 100, 100), kRed), Lustring(""), 1000);
  // The node sends its text and the view draws the box; without this connection no box would
  // appear.
  ConnectionManager::_Connect(tip->mTextOutlet, view->mShowObserver);
  view->SetChild(tip);
  view->HandleMouseMove(*view, 40, 50);
  // This pass starts the rest, so its 10 ms do not count. The 999 after it stay one short of the
  // delay, and the final 1 completes it, although the same position is sent in between.
  clock.Pass(10);
  clock.Pass(999);
  EXPECT_FALSE(view->TipShown());
  view->HandleMouseMove(*view, 40, 50);
  clock.Pass(1);
  EXPECT_TRUE(view->TipShown()) << "the rest counts from the first pass after the move";
  EXPECT_STREQ(view->TipText(), "") << "an empty text shows an empty box";
  view->Update();
  // The box (frame black, paper inside) has its baseline 10 right of and 5
  // above the pointer, at (50, 45): margins 4 + 4 wide, height 14 + 4, top
  // at 45 - 2 - ascent 10.
  EXPECT_EQ(getpixel(screen, 50, 33), Rgba(0, 0, 0));
  // The box covers x 50 to 57 and y 33 to 50, so this is its lower right corner, and x 58 is the
  // first column beside it.
  EXPECT_EQ(getpixel(screen, 57, 50), Rgba(0, 0, 0));
  EXPECT_EQ(getpixel(screen, 52, 35), Rgba(255, 255, 231));
  EXPECT_EQ(getpixel(screen, 58, 40), Raw(kRed));
  EXPECT_EQ(getpixel(screen, 40, 30), Raw(kRed));
  // Beyond the child, which is 100 wide, but still on the surface, which is 200 wide.
  view->HandleMouseMove(*view, 150, 50);
  EXPECT_FALSE(view->TipShown()) << "leaving hides it";
  // Hiding alone does not change the surface; the child is drawn again over the box here.
  view->Update();
  EXPECT_EQ(getpixel(screen, 52, 35), Raw(kRed));
}

}  // namespace
