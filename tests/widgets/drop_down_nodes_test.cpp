// Drop-downs and menus through a node view: opened, chosen from and closed
// with the mouse and with keys, the choice reported through the outlets,
// and pop-up menus with sub-menus.

#include "widgets/drop_down_nodes.h"

#include <gtest/gtest.h>

#include "foundation/keyboard_handler.h"
#include "graphics/canvas.h"
#include "nodes/group_node.h"
#include "nodes/offset_nodes.h"
#include "widget_test_support.h"
#include "widgets/list_nodes.h"
#include "widgets/scroll_node.h"

using namespace widgettest;

namespace {

const LuColor kRows[] = {kRed, kGreen, kBlue, kYellow, kCyan, kMagenta, kWhite, kBlack};
const uint32_t kBackground = Rgba(128, 128, 128);

// Rows of 60 x 20 in the colours above; the pointer row gets a grey band.
class ColourItem : public LuSimpleListItem {
 public:
  ColourItem() : LuSimpleListItem(LuRect(0, 0, 60, 20)) {}
  void DrawItem(LuCanvas& canvas, int x, int y, int row, bool mouseRow) override {
    if (row < 0 || row >= 8) return;
    canvas.DrawRect(LuRect(x, y, mRect.w, mRect.h), kRows[row]);
    if (mouseRow) canvas.DrawRect(LuRect(x + 50, y, 10, mRect.h), kGrey);
  }
};

class DropDownTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    LuKeyboardHandlerManager& keys = LuKeyboardHandlerManager::GlobalKeyboardHandlerManager();
    wasBroadcasting = keys.IsBroadcasting();
    keys.SetBroadcasting(true);
  }
  void TearDown() override {
    ViewFixture::TearDown();
    LuKeyboardHandlerManager::GlobalKeyboardHandlerManager().SetBroadcasting(wasBroadcasting);
  }
  // The node at (20, 20) over a grey screen.
  template <class T>
  T* Place(T* node) {
    LuGroupNode* root = new LuGroupNode(Box(LuRect(0, 0, kWidth, kHeight), kGrey), new LuOffsetNode(20, 20, node));
    Show(root);
    return node;
  }
  LuSimpleDropDownNode* Choice(int count, int index) {
    drop = Place(new LuSimpleDropDownNode(nullptr, new ColourItem(), count, index, 0, 0, nullptr));
    rec.Int(drop->mIndexOutlet, "index");
    rec.Bool(drop->mExpandedOutlet, "open");
    return drop;
  }
  void Click(int x, int y) {
    Down(x, y);
    Up(x, y);
  }
  bool Key(SDLKey key) {
    return LuKeyboardHandlerManager::GlobalKeyboardHandlerManager().ManagerHandleKeyDown(key, KMOD_NONE, 0);
  }
  // Screen y of list row r (the list opens one row below the box at y 20).
  static int RowY(int r) { return 20 + 20 + 20 * r + 5; }

  LuSimpleDropDownNode* drop = nullptr;
  Recorder rec;
  bool wasBroadcasting = false;
};

TEST_F(DropDownTest, ClickOpensAPressOnARowChoosesAndTheReleaseCloses) {
  Choice(5, 0);
  EXPECT_EQ(Pixel(30, 30), Raw(kRed));
  EXPECT_EQ(Pixel(30, RowY(2)), kBackground);

  // The release on the box that opened it leaves it open.
  Click(30, 30);
  EXPECT_TRUE(drop->IsExpanded());
  EXPECT_EQ(view->GetCapturedNode(), drop);
  EXPECT_EQ(Pixel(30, RowY(2)), Raw(kBlue));
  EXPECT_EQ(Pixel(30, RowY(4)), Raw(kCyan));

  Move(40, RowY(2));
  EXPECT_EQ(Pixel(75, RowY(2)), Raw(kGrey));  // the pointer row
  Down(40, RowY(2));
  EXPECT_EQ(rec.events, Events({"open=true", "index=2"}));
  EXPECT_TRUE(drop->IsExpanded());
  Up(40, RowY(2));
  EXPECT_FALSE(drop->IsExpanded());
  EXPECT_EQ(view->GetCapturedNode(), nullptr);
  EXPECT_EQ(rec.events, Events({"open=true", "index=2", "open=false"}));
  EXPECT_EQ(rec.senders[1], static_cast<void*>(drop));
  EXPECT_EQ(drop->GetIndex(), 2);
  EXPECT_EQ(Pixel(30, 30), Raw(kBlue));
  EXPECT_EQ(Pixel(30, RowY(2)), kBackground);
}

TEST_F(DropDownTest, AClickOutsideOrOnTheBoxAgainClosesWithoutAChoice) {
  Choice(5, 1);
  Click(30, 30);
  Move(150, 180);
  Click(150, 180);
  EXPECT_FALSE(drop->IsExpanded());
  EXPECT_EQ(view->GetCapturedNode(), nullptr);
  Click(30, 30);
  EXPECT_TRUE(drop->IsExpanded());
  Click(30, 30);
  EXPECT_FALSE(drop->IsExpanded());
  EXPECT_EQ(rec.events, Events({"open=true", "open=false", "open=true", "open=false"}));
  EXPECT_EQ(Pixel(30, 30), Raw(kGreen));
  // Wheel steps neither open nor close it.
  Down(30, 30, 4);
  Up(30, 30, 4);
  EXPECT_FALSE(drop->IsExpanded());
}

TEST_F(DropDownTest, SetIndexShowsARowSilentlyAndAClickOnTheSameRowIsReported) {
  Choice(5, -1);
  EXPECT_EQ(Pixel(30, 30), kBackground);  // no row: an empty box
  drop->SetIndex(3);
  EXPECT_EQ(Pixel(30, 30), Raw(kYellow));
  EXPECT_TRUE(rec.events.empty());
  Click(30, 30);
  Move(40, RowY(3));
  Click(40, RowY(3));
  EXPECT_EQ(rec.events, Events({"open=true", "index=3", "open=false"}));
}

TEST_F(DropDownTest, KeysMoveThePointerRowChooseAndClose) {
  Choice(5, 1);
  // Closed, it takes no keys.
  EXPECT_FALSE(Key(SDLK_DOWN));
  Click(30, 30);
  EXPECT_TRUE(Key(SDLK_DOWN));
  EXPECT_TRUE(Key(SDLK_DOWN));
  EXPECT_EQ(drop->GetList()->GetMouseRow(), 3);
  EXPECT_EQ(Pixel(75, RowY(3)), Raw(kGrey));
  for (int i = 0; i < 4; ++i) Key(SDLK_DOWN);
  EXPECT_EQ(drop->GetList()->GetMouseRow(), 4);  // stops at the last row
  Key(SDLK_UP);
  EXPECT_TRUE(Key(SDLK_RETURN));
  EXPECT_FALSE(drop->IsExpanded());
  EXPECT_EQ(view->GetCapturedNode(), nullptr);
  EXPECT_EQ(rec.events, Events({"open=true", "index=3", "open=false"}));
  EXPECT_EQ(Pixel(30, 30), Raw(kYellow));

  rec.Clear();
  Click(30, 30);
  EXPECT_TRUE(Key(SDLK_ESCAPE));
  EXPECT_FALSE(drop->IsExpanded());
  EXPECT_EQ(rec.events, Events({"open=true", "open=false"}));
  EXPECT_FALSE(Key(SDLK_ESCAPE));
}

TEST_F(DropDownTest, AScrolledListFollowsTheKeys) {
  drop = Place(new LuSimpleDropDownNode(nullptr, 50, nullptr, new ColourItem(), 8, 0));
  rec.Int(drop->mIndexOutlet, "index");
  Click(30, 30);
  EXPECT_TRUE(drop->IsExpanded());
  // 50 pixels show two and a half rows.
  EXPECT_EQ(Pixel(30, RowY(1)), Raw(kGreen));
  EXPECT_EQ(Pixel(30, RowY(3)), kBackground);
  for (int i = 0; i < 6; ++i) Key(SDLK_DOWN);
  // Row 6 is brought into view; the list stops at its end (offset -110),
  // so row 6 shows 10 pixels below the list's top, after a part of row 5.
  EXPECT_EQ(Pixel(30, 40 + 5), Raw(kMagenta));
  EXPECT_EQ(Pixel(30, 40 + 15), Raw(kWhite));
  Key(SDLK_RETURN);
  EXPECT_EQ(rec.events, Events({"index=6"}));
  EXPECT_EQ(Pixel(30, 30), Raw(kWhite));
}

// ---------------------------------------------------------------- menus

LuMenuNode::MenuEntry kSub[] = {{"Alpha", 21, nullptr, 0, 0, 0}, {"Beta", 22, nullptr, 0, 0, 0}, {}};
LuMenuNode::MenuEntry kMain[] = {
    {"Open", 11, nullptr, 0, 0, 0}, {"More", 0, kSub, 0, 0, 0}, {"Nothing", 0, nullptr, 0, 0, 0}, {}};

class MenuTest : public DropDownTest {
 protected:
  void Open() {
    bool unused = true;
    menu->DownCallback(unused, nullptr);
  }
  // Rows are 20 high and 40 wide (no font: the least width); the menu
  // stands at (20, 20) and the sub-menu opens at x 60 beside row 1.
  LuTextMenuCreator creator{nullptr, 20, kBlack, kWhite, kBlue};
  LuMenuNode* menu = nullptr;
};

TEST_F(MenuTest, ACommandClosesTheMenuAndIsReported) {
  menu = Place(new LuMenuNode(creator, kMain));
  rec.Int(menu->mCommandOutlet, "command");
  rec.Bool(menu->mExpandedOutlet, "open");
  EXPECT_EQ(Pixel(30, 25), kBackground);
  Open();
  EXPECT_EQ(view->GetCapturedNode(), menu);
  EXPECT_EQ(Pixel(30, 25), Raw(kWhite));
  EXPECT_EQ(Pixel(30, 65), Raw(kWhite));
  Move(30, 25);
  EXPECT_EQ(Pixel(30, 25), Raw(kBlue));  // the hovered entry
  Click(30, 25);
  EXPECT_EQ(rec.events, Events({"open=true", "open=false", "command=11"}));
  EXPECT_EQ(view->GetCapturedNode(), nullptr);
  EXPECT_EQ(Pixel(30, 25), kBackground);
}

TEST_F(MenuTest, AnEntryWithoutCommandKeepsTheMenuOpenAndAClickOutsideClosesIt) {
  menu = Place(new LuMenuNode(creator, kMain));
  rec.Int(menu->mCommandOutlet, "command");
  rec.Bool(menu->mExpandedOutlet, "open");
  Open();
  Click(30, 65);
  EXPECT_TRUE(menu->IsExpanded());
  EXPECT_EQ(rec.events, Events({"open=true"}));
  Click(150, 150);
  EXPECT_FALSE(menu->IsExpanded());
  EXPECT_EQ(rec.events, Events({"open=true", "open=false"}));
}

TEST_F(MenuTest, ASubMenuOpensBesideItsEntryAndItsCommandClimbsToTheRoot) {
  menu = Place(new LuMenuNode(creator, kMain));
  rec.Int(menu->mCommandOutlet, "command");
  rec.Bool(menu->mExpandedOutlet, "open");
  Open();
  EXPECT_EQ(Pixel(70, 45), kBackground);
  Click(30, 45);
  EXPECT_TRUE(menu->IsExpanded());
  EXPECT_EQ(Pixel(70, 45), Raw(kWhite));  // Alpha
  EXPECT_EQ(Pixel(70, 65), Raw(kWhite));  // Beta, over the entry below
  Move(70, 65);
  Click(70, 65);
  EXPECT_EQ(rec.events, Events({"open=true", "open=false", "command=22"}));
  EXPECT_FALSE(menu->IsExpanded());
  EXPECT_EQ(view->GetCapturedNode(), nullptr);
  EXPECT_EQ(Pixel(70, 45), kBackground);
  EXPECT_EQ(Pixel(30, 45), kBackground);
}

TEST_F(MenuTest, AnOpenSubMenuClosesWithItsParent) {
  menu = Place(new LuMenuNode(creator, kMain));
  Open();
  Click(30, 45);
  EXPECT_EQ(Pixel(70, 45), Raw(kWhite));
  Click(150, 150);
  EXPECT_FALSE(menu->IsExpanded());
  Open();
  EXPECT_EQ(Pixel(30, 45), Raw(kWhite));
  EXPECT_EQ(Pixel(70, 45), kBackground) << "the sub-menu opens only when asked again";
}

TEST(MenuNode, ANullTableMakesAnEmptyMenu) {
  LuTextMenuCreator creator(nullptr, 20, kBlack, kWhite, kBlue);
  LuTypedNode<LuMenuNode> menu = new LuMenuNode(creator, nullptr);
  EXPECT_EQ(menu->ExpandedGroup()->ChildCount(), 0);
  int command = 0;
  menu->ClickedCallback(command, nullptr);
  EXPECT_FALSE(menu->IsExpanded());
}

}  // namespace
