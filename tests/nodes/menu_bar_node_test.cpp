#include "nodes/menu_bar_node.h"

#include <gtest/gtest.h>

#include "foundation/menu_handler.h"
#include "visual_test_support.h"

using namespace visualtest;

namespace {

uint32_t Of(const LuColor& c) { return Rgba(c.r, c.g, c.b); }

const uint32_t kGuard = Rgba(1, 2, 3);
const int kW = 200;
const int kH = 120;

// Two menus drawn with the text font ('X' a 10 x 10 block, 'i' a 1 x 10
// bar, both on the baseline): "Xi" with a checked item that has a hint, a
// separator, a disabled item and a plain one; and "iX".
class MenuBarNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LuMenuModel::DisposeAll();
    MenuRef first = LuMenuHandlerManager::AddMenu(nullptr, "&Xi", 900);
    LuMenuHandlerManager::AddItem(first, "&iX\t[X]", 901);
    LuMenuHandlerManager::AddSeparator(first);
    LuMenuHandlerManager::AddItem(first, "X&i", 902);
    LuMenuHandlerManager::AddItem(first, "XX", 903);
    LuMenuModel::CheckMenuItem(first, 1, true);
    LuMenuModel::ChangeMenuItemAttributes(first, 3, kLuMenuItemAttrDisabled, 0);
    MenuRef second = LuMenuHandlerManager::AddMenu(nullptr, "i&X", 910);
    LuMenuHandlerManager::AddItem(second, "X", 911);
    font = MakeTextFont();
    bar.reset(new LuMenuBarNode(font.get()));
    bar->SetWindowSize(kW, kH);
    while (LuMenuModel::PollMenuCommand(nullptr)) {}
  }
  void TearDown() override { LuMenuModel::DisposeAll(); }

  LuSurfacePtr Draw() {
    LuSurfacePtr s = MakeSurface(kW, kH, kGuard);
    DrawInto(s, bar.get());
    return s;
  }
  // Nothing outside the node's bounds is touched.
  ::testing::AssertionResult GuardKept(SDL_Surface* s) {
    LuRect b = bar->GetBounds();
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (!b.Contains(x, y) && Px(s, x, y) != kGuard)
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") outside the bounds was drawn";
    return ::testing::AssertionSuccess();
  }
  uint32_t Polled() {
    uint32_t command = 0;
    return LuMenuModel::PollMenuCommand(&command) ? command : 0;
  }

  SoftwareDrawing software;
  std::unique_ptr<LuBitmapFont> font;
  std::unique_ptr<LuMenuBarNode> bar;
};

TEST_F(MenuBarNodeTest, ClosedShowsOnlyTheTabAtTheTopCentre) {
  LuSurfacePtr s = Draw();
  LuRect tab = bar->TabRect();
  EXPECT_EQ((kW - LuMenuBarNode::kTabWidth) / 2, tab.x);
  EXPECT_EQ(tab.x, bar->GetBounds().x);
  EXPECT_EQ(Of(LuMenuBarNode::kFrame), Px(s, tab.x, 0));
  EXPECT_EQ(Of(LuMenuBarNode::kFrame), Px(s, tab.x + 5, tab.Bottom() - 1));
  EXPECT_EQ(Of(LuMenuBarNode::kBackground), Px(s, tab.x + 1, 1));
  for (int line = 0; line < 3; ++line) {
    EXPECT_EQ(Of(LuMenuBarNode::kText), Px(s, tab.x + 8, 3 + 3 * line));
    EXPECT_EQ(Of(LuMenuBarNode::kBackground), Px(s, tab.x + 8, 4 + 3 * line));
  }
  EXPECT_TRUE(GuardKept(s));
}

TEST_F(MenuBarNodeTest, OpenBarTitlesItemsTicksHintsSeparatorsAndDisabledItems) {
  bar->Open(0);
  LuSurfacePtr s = Draw();
  EXPECT_EQ(22, bar->BarHeight());
  EXPECT_EQ(Of(LuMenuBarNode::kBackground), Px(s, kW - 1, 0));
  EXPECT_EQ(Of(LuMenuBarNode::kFrame), Px(s, kW - 1, 21));

  // The open title on the highlight, its 'X' white and underlined.
  EXPECT_EQ(LuRect(4, 0, 29, 22), bar->TitleRect(0));
  EXPECT_EQ(Of(LuMenuBarNode::kHighlight), Px(s, 5, 1));
  EXPECT_EQ(Of(LuMenuBarNode::kHighlightText), Px(s, 12, 3));
  EXPECT_EQ(Of(LuMenuBarNode::kHighlightText), Px(s, 21, 12));
  EXPECT_EQ(Of(LuMenuBarNode::kHighlightText), Px(s, 15, 14));  // underline
  EXPECT_EQ(Of(LuMenuBarNode::kHighlightText), Px(s, 22, 3));   // the 'i'
  EXPECT_EQ(Of(LuMenuBarNode::kHighlight), Px(s, 23, 3));
  // The other title: 'i' at 41, its mnemonic 'X' underlined from 44.
  EXPECT_EQ(Of(LuMenuBarNode::kText), Px(s, 41, 3));
  EXPECT_EQ(Of(LuMenuBarNode::kText), Px(s, 44, 14));
  EXPECT_EQ(Of(LuMenuBarNode::kText), Px(s, 53, 14));
  EXPECT_EQ(Of(LuMenuBarNode::kBackground), Px(s, 43, 14));
  EXPECT_EQ(Of(LuMenuBarNode::kBackground), Px(s, 54, 14));

  // The dropped menu's box.
  EXPECT_EQ(LuRect(4, 22, 86, 69), bar->MenuRect());
  EXPECT_EQ(Of(LuMenuBarNode::kFrame), Px(s, 4, 22));
  EXPECT_EQ(Of(LuMenuBarNode::kFrame), Px(s, 89, 90));
  EXPECT_EQ(Of(LuMenuBarNode::kBackground), Px(s, 5, 23));
  // Item 1: the tick, "iX" with 'i' underlined, the hint "X" at the right.
  EXPECT_EQ(Of(LuMenuBarNode::kText), Px(s, 10, 32));
  EXPECT_EQ(Of(LuMenuBarNode::kText), Px(s, 13, 35));
  EXPECT_EQ(Of(LuMenuBarNode::kText), Px(s, 18, 29));
  EXPECT_EQ(Of(LuMenuBarNode::kBackground), Px(s, 10, 30));
  EXPECT_EQ(Of(LuMenuBarNode::kText), Px(s, 25, 26));
  EXPECT_EQ(Of(LuMenuBarNode::kText), Px(s, 25, 37));
  EXPECT_EQ(Of(LuMenuBarNode::kText), Px(s, 27, 37));
  EXPECT_EQ(Of(LuMenuBarNode::kBackground), Px(s, 28, 37));
  EXPECT_EQ(Of(LuMenuBarNode::kText), Px(s, 69, 26));
  EXPECT_EQ(Of(LuMenuBarNode::kText), Px(s, 78, 35));
  EXPECT_EQ(Of(LuMenuBarNode::kBackground), Px(s, 79, 35));
  // The separator line.
  EXPECT_EQ(Of(LuMenuBarNode::kSeparator), Px(s, 9, 46));
  EXPECT_EQ(Of(LuMenuBarNode::kBackground), Px(s, 8, 46));
  EXPECT_EQ(Of(LuMenuBarNode::kBackground), Px(s, 9, 45));
  // The disabled item in grey, with no tick.
  EXPECT_EQ(Of(LuMenuBarNode::kDisabledText), Px(s, 25, 53));
  EXPECT_EQ(Of(LuMenuBarNode::kBackground), Px(s, 10, 59));
  // The last item, not highlighted.
  EXPECT_EQ(Of(LuMenuBarNode::kText), Px(s, 25, 73));
  EXPECT_EQ(Of(LuMenuBarNode::kBackground), Px(s, 6, 71));
  EXPECT_TRUE(GuardKept(s));
}

TEST_F(MenuBarNodeTest, ArrowsSkipSeparatorsAndDisabledItemsAndTheHighlightShows) {
  bar->Open(0);
  bar->HandleKeyDown(SDLK_DOWN, KMOD_NONE, 0);
  EXPECT_EQ(1, bar->HighlightedItem());
  bar->HandleKeyDown(SDLK_DOWN, KMOD_NONE, 0);
  EXPECT_EQ(4, bar->HighlightedItem());
  LuSurfacePtr s = Draw();
  EXPECT_EQ(Of(LuMenuBarNode::kHighlight), Px(s, 6, 71));
  EXPECT_EQ(Of(LuMenuBarNode::kHighlightText), Px(s, 25, 73));
  bar->HandleKeyDown(SDLK_DOWN, KMOD_NONE, 0);
  EXPECT_EQ(1, bar->HighlightedItem());  // round again
  bar->HandleKeyDown(SDLK_UP, KMOD_NONE, 0);
  EXPECT_EQ(4, bar->HighlightedItem());
  bar->HandleKeyDown(SDLK_RIGHT, KMOD_NONE, 0);
  EXPECT_EQ(1, bar->OpenMenu());
  EXPECT_EQ(0, bar->HighlightedItem());
  bar->HandleKeyDown(SDLK_RIGHT, KMOD_NONE, 0);
  EXPECT_EQ(0, bar->OpenMenu());
  bar->HandleKeyDown(SDLK_LEFT, KMOD_NONE, 0);
  EXPECT_EQ(1, bar->OpenMenu());
  // Alt with the other menu's mnemonic switches to it.
  EXPECT_TRUE(bar->HandleKeyDown(SDLK_x, KMOD_LALT, 'x'));
  EXPECT_EQ(0, bar->OpenMenu());
  // A disabled item's mnemonic chooses nothing; every key stays the bar's.
  LuMenuModel::ChangeMenuItemAttributes(LuMenuModel::MenuBar()->Item(1)->subMenu, 1, kLuMenuItemAttrDisabled, 0);
  EXPECT_TRUE(bar->HandleKeyDown(SDLK_i, KMOD_NONE, 'i'));
  EXPECT_TRUE(bar->HandleKeyDown(SDLK_a, KMOD_NONE, 'a'));
  EXPECT_TRUE(bar->IsOpen());
  EXPECT_EQ(0u, Polled());
  EXPECT_TRUE(bar->HandleKeyDown(SDLK_F10, KMOD_NONE, 0));
  EXPECT_FALSE(bar->IsOpen());
  EXPECT_FALSE(bar->HandleKeyDown(SDLK_DOWN, KMOD_NONE, 0));
}

TEST_F(MenuBarNodeTest, TheMouseOpensChoosesAndCloses) {
  LuRect tab = bar->TabRect();
  // Closed: the wheel and clicks elsewhere are the game's.
  EXPECT_FALSE(bar->HandleMouseButton(10, 60, 4, true));
  EXPECT_FALSE(bar->HandleMouseButton(10, 60, 1, true));
  EXPECT_FALSE(bar->HandleMouseMotion(tab.x + 2, 2));
  EXPECT_TRUE(bar->HandleMouseButton(tab.x + 2, 2, 1, true));
  EXPECT_FALSE(bar->IsOpen());
  EXPECT_TRUE(bar->HandleMouseButton(tab.x + 2, 2, 1, false));
  EXPECT_EQ(0, bar->OpenMenu());

  // Open, every event is the bar's; hovering highlights, a release chooses.
  EXPECT_TRUE(bar->HandleMouseMotion(150, 110));
  LuRect last = bar->ItemRect(4);
  EXPECT_TRUE(bar->HandleMouseMotion(last.x + 3, last.y + 3));
  EXPECT_EQ(4, bar->HighlightedItem());
  LuRect disabled = bar->ItemRect(3);
  EXPECT_TRUE(bar->HandleMouseMotion(disabled.x + 3, disabled.y + 3));
  EXPECT_EQ(0, bar->HighlightedItem());
  EXPECT_TRUE(bar->HandleMouseButton(disabled.x + 3, disabled.y + 3, 1, true));
  EXPECT_TRUE(bar->HandleMouseButton(disabled.x + 3, disabled.y + 3, 1, false));
  EXPECT_TRUE(bar->IsOpen());
  EXPECT_EQ(0u, Polled());
  EXPECT_TRUE(bar->HandleMouseButton(last.x + 3, last.y + 3, 1, true));
  EXPECT_TRUE(bar->HandleMouseButton(last.x + 3, last.y + 3, 1, false));
  EXPECT_FALSE(bar->IsOpen());
  EXPECT_EQ(903u, Polled());
  EXPECT_EQ(0u, Polled());

  // Moving over the other title drops its menu.
  bar->Open(0);
  LuRect title = bar->TitleRect(1);
  EXPECT_TRUE(bar->HandleMouseMotion(title.x + 2, 5));
  EXPECT_EQ(1, bar->OpenMenu());
  // A click outside closes the bar; its release is the bar's too.
  EXPECT_TRUE(bar->HandleMouseButton(150, 110, 1, true));
  EXPECT_FALSE(bar->IsOpen());
  EXPECT_TRUE(bar->HandleMouseButton(150, 110, 1, false));
  EXPECT_FALSE(bar->HandleMouseButton(150, 110, 1, false));
  EXPECT_EQ(0u, Polled());
}

TEST_F(MenuBarNodeTest, AMenuNearTheRightEdgeStaysInTheWindow) {
  bar->SetWindowSize(60, 120);
  bar->Open(1);
  LuRect box = bar->MenuRect();
  EXPECT_LE(box.Right(), 60);
  EXPECT_GE(box.x, 0);
}

TEST_F(MenuBarNodeTest, WithoutFontTheBarKeepsItsPlacesAndDrawsNoText) {
  bar->SetFont(nullptr);
  bar->Open(0);
  LuSurfacePtr s = Draw();
  EXPECT_GT(bar->TitleRect(1).x, bar->TitleRect(0).x);
  EXPECT_EQ(Of(LuMenuBarNode::kHighlight), Px(s, 12, 3));
  EXPECT_TRUE(GuardKept(s));
}

}  // namespace
