// The skin handle, the interface's composites and the asset-free skin,
// its pictures checked by pixels.

#include "richtext/skin.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "nodes/draw_node.h"
#include "nodes/group_node.h"
#include "nodes/offset_nodes.h"
#include "nodes/rectangle_node.h"
#include "nodes/visibility_node.h"
#include "nodes/visual_test_support.h"
#include "richtext/no_asset_skin.h"
#include "support/outlet_recorder.h"
#include "widgets/scrolling_table.h"
#include "widgets/table_items.h"

using visualtest::Px;
using visualtest::Rgba;

namespace {

// Compared exactly, so these suit flat areas only; pixels of soft or anti-aliased edges need the
// thresholds below.
const uint32_t kDark = Rgba(0, 0, 0);
const uint32_t kGrey = Rgba(192, 192, 192);
const uint32_t kPaper = Rgba(255, 255, 255);

// The reliefs are soft silhouettes and the lines anti-aliased: these read
// the red channel as a brightness.
int Red(uint32_t p) { return static_cast<int>(p >> 24); }
// An untouched pixel is 0 and so has no red either; the alpha in the low byte tells it from a
// drawn black one.
bool IsDark(uint32_t p) { return (p & 0xFF) != 0 && Red(p) < 16; }

// Draws a node at (dx, dy) into a fresh transparent surface.
LuSurfacePtr Render(LuNode* node, int w, int h, int dx = 2, int dy = 2) {
  // Holds the node while it is drawn, so a freshly made one can be passed straight in and is
  // released on return. A node the caller also holds survives and can be rendered again.
  LuNodePtr held = node;
  LuSurfacePtr s = visualtest::MakeSurface(w, h, 0);
  visualtest::DrawInto(s, node, dx, dy);
  return s;
}

// A skin whose arrows are boxes of a given size and whose bars record
// their lengths.
class BoxSkin : public LuSkinImp {
 public:
  LuNode* ScrollButtonState(int direction, int state) override {
    // Recorded before the early return, so states answered with null are counted too.
    directions.push_back(direction);
    if (state != 0 || !arrows) return nullptr;
    return new LuRectangleNode(LuRect(0, 0, 18, 18), LuColor(255, 0, 0));
  }
  LuNode* Bar(int orientation, int length) override {
    // The length asked for is the track left between the arrows, which is what the scroll bar
    // tests check.
    lengths.push_back(length);
    return orientation == kVertical ? new LuRectangleNode(LuRect(0, 0, 19, static_cast<uint32_t>(length)))
                                    : new LuRectangleNode(LuRect(0, 0, static_cast<uint32_t>(length), 19));
  }
  LuNode* Thumb(int orientation) override {
    return orientation == kVertical ? new LuRectangleNode(LuRect(0, 0, 18, 45))
                                    : new LuRectangleNode(LuRect(0, 0, 45, 18));
  }
  bool arrows = true;
  std::vector<int> directions;
  std::vector<int> lengths;
};

TEST(SkinHandle, AnswersNothingWithoutASkinAndForwardsOnceOneIsInstalled) {
  LuSkin handle;
  // A made-up address: it is only passed through and compared, so it must never be dereferenced.
  LuFont* f = reinterpret_cast<LuFont*>(0x10);
  EXPECT_EQ(handle.BoldFont(f), nullptr) << "no skin: null, not the argument";
  EXPECT_EQ(handle.CheckButton(true), nullptr);
  EXPECT_EQ(handle.GetXOffset(0), 0);
  EXPECT_FALSE(handle.GetSurface(0));
  handle.SetSkin(new LuSkinImp());
  EXPECT_EQ(handle.BoldFont(f), f) << "the interface's default";
  EXPECT_EQ(handle.TextFont(), nullptr);
  LuNodePtr background = handle.SmallBackground(LuRect(0, 0, 10, 10));
  LuSurfacePtr s = Render(background, 14, 14, 0, 0);
  EXPECT_EQ(Px(s, 0, 0), kDark) << "black frame";
  EXPECT_EQ(Px(s, 5, 5), kPaper) << "white inside";
  handle.SetSkin(nullptr);
}

// Arrows of 18 at both ends leave 200 - 2 * 18 = 164 for the track. The bar as a whole keeps the
// full 200 and takes its width of 19 from the track, the widest part.
TEST(SkinComposites, ScrollBarTrackIsTheLengthLessItsArrows) {
  BoxSkin* skin = new BoxSkin();
  // The raw pointer is used until the end of the test; this reference keeps the skin alive for it.
  LuRefCountPtr<LuSkinImp> keep(skin);
  LuTypedNode<LuScrollBarNode> bar = skin->ScrollBar(0, 200, false);
  EXPECT_EQ(skin->lengths, (std::vector<int>{164}));
  EXPECT_EQ(bar->GetBounds(), LuRect(0, 0, 19, 200));
  EXPECT_TRUE(bar->IsVertical());

  // The lists grow with each call, so they are emptied before the next bar is made.
  skin->lengths.clear();
  skin->directions.clear();
  LuTypedNode<LuScrollBarNode> across = skin->ScrollBar(2, 200, true);
  // Five states are asked for the first arrow, then five for the one in the opposite direction,
  // which is the next number.
  EXPECT_EQ(skin->directions, (std::vector<int>{2, 2, 2, 2, 2, 3, 3, 3, 3, 3}));
  EXPECT_EQ(skin->lengths, (std::vector<int>{164})) << "measured by width";
  EXPECT_FALSE(across->IsVertical());

  skin->arrows = false;
  skin->lengths.clear();
  LuTypedNode<LuScrollBarNode> bare = skin->ScrollBar(0, 200, false);
  EXPECT_EQ(skin->lengths, (std::vector<int>{200})) << "null arrows count 0";

  skin->arrows = true;
  skin->lengths.clear();
  // 20 - 36 would be -16, so the length is held at 0. The orientation has to come from the request
  // here, as the 45 long thumb does not fit the track.
  LuTypedNode<LuScrollBarNode> tiny = skin->ScrollBar(0, 20, false);
  EXPECT_EQ(skin->lengths, (std::vector<int>{0})) << "never a negative track";
  EXPECT_TRUE(tiny->IsVertical()) << "the thumb longer than the track keeps the bar vertical";
}

// One override serves both kinds of button; the radio flag tells them apart.
TEST(SkinComposites, OverridingTheCheckStateChangesCheckAndRadioButtons) {
  struct Marked : LuSkinImp {
    LuNode* CheckButtonState(bool radio, int state, bool checked) override {
      // Packs a call into one number: hundreds for radio, tens for the state, units for checked.
      // 31 is a checked check box in state 3.
      calls.push_back((radio ? 100 : 0) + state * 10 + checked);
      return state == 0 ? new LuRectangleNode(LuRect(0, 0, 5, 5), checked ? LuColor(0, 255, 0) : LuColor(255, 0, 0))
                        : nullptr;
    }
    std::vector<int> calls;
  };
  Marked* skin = new Marked();
  LuRefCountPtr<LuSkinImp> keep(skin);
  LuTypedNode<LuCheckButtonNode> check = skin->CheckButton(true);
  // Five states, unchecked before checked in each. Eight of the ten answers are null, which the
  // button has to accept.
  EXPECT_EQ(skin->calls, (std::vector<int>{0, 1, 10, 11, 20, 21, 30, 31, 40, 41}));
  EXPECT_TRUE(check->IsChecked());
  LuSurfacePtr s = Render(check, 8, 8);
  // Render places the 5 x 5 box at (2, 2), so (3, 3) lies inside it; green is the checked picture.
  EXPECT_EQ(Px(s, 3, 3), Rgba(0, 255, 0));
  skin->calls.clear();
  LuTypedNode<LuCheckButtonNode> radio = skin->RadioButton(false);
  EXPECT_EQ(skin->calls.front(), 100);
  EXPECT_FALSE(radio->IsChecked());
}

// ---------------------------------------------------------------- asset-free

class NoAssetSkinTest : public ::testing::Test {
 protected:
  visualtest::SoftwareDrawing software;
  NoAssetSkin* skin = new NoAssetSkin();
  // Has to follow skin, because members are initialised in the order of their declaration.
  LuRefCountPtr<LuSkinImp> keep{skin};
};

// The skin answers null for the other states, and the button then goes on showing its normal
// picture, so all five renderings must agree.
TEST_F(NoAssetSkinTest, CheckBoxesDrawOnlyTheirNormalStateSunken) {
  EXPECT_EQ(skin->CheckButtonState(false, 1, true), nullptr);
  LuTypedNode<LuCheckButtonNode> check = skin->CheckButton(true);
  LuSurfacePtr first;
  for (int s = 0; s < 5; ++s) {
    check->ChangeState(s);
    // The first rendering is the reference for the four that follow.
    LuSurfacePtr img = Render(check, 20, 20);
    if (!first) {
      first = img;
      continue;
    }
    EXPECT_TRUE(visualtest::PixelsMatch(img, [&](int x, int y) { return Px(first, x, y); })) << "state " << s;
  }
  // The box at (2, 2): black frame, white inside, the cross through (9, 9)
  // (its outline passes (7, 5) = (9, 7) here); the sunken relief's white
  // silhouette one pixel right and down, black one left and up.
  EXPECT_EQ(Px(first, 2, 2), kDark);
  EXPECT_EQ(Px(first, 4, 11), kPaper);
  EXPECT_TRUE(IsDark(Px(first, 9, 7))) << "the cross";
  EXPECT_GT(Red(Px(first, 17, 17)), 200) << "white silhouette below right";
  EXPECT_LT(Red(Px(first, 1, 1)), 160) << "black silhouette above left";
}

// 9 and 10 are the two sides of the limit. The first child is the track itself, the second the
// groove.
TEST_F(NoAssetSkinTest, TracksGetAGrooveOnlyWhenLongerThanNine) {
  LuTypedNode<LuGroupNode> short9 = static_cast<LuGroupNode*>(skin->Bar(0, 9));
  EXPECT_EQ(short9->ChildCount(), 1);
  LuTypedNode<LuGroupNode> ten = static_cast<LuGroupNode*>(skin->Bar(0, 10));
  EXPECT_EQ(ten->ChildCount(), 2);
  EXPECT_EQ(ten->GetBounds(), LuRect(0, 0, 15, 10));
  LuSurfacePtr s = Render(ten, 20, 14, 0, 0);
  // The groove keeps 4 pixels clear at both ends, so a track of 10 leaves just rows 4 and 5, in
  // columns 7 and 8 of 15. The grey probes lie directly left of it and below it.
  EXPECT_TRUE(IsDark(Px(s, 7, 4))) << "groove from y 4";
  EXPECT_TRUE(IsDark(Px(s, 8, 5))) << "to y 5, two pixels wide";
  EXPECT_EQ(Px(s, 6, 4), kGrey);
  EXPECT_EQ(Px(s, 7, 6), kGrey);
  LuTypedNode<LuGroupNode> across = static_cast<LuGroupNode*>(skin->Bar(2, 30));
  EXPECT_EQ(across->GetBounds(), LuRect(0, 0, 30, 15));
}

TEST_F(NoAssetSkinTest, ArrowsThumbsAndScrollBarsHaveTheirSizes) {
  // Direction 5 is no arrow: the button's face is still made, but its drawing stays without
  // entries.
  LuTypedNode<LuGroupNode> odd = static_cast<LuGroupNode*>(skin->ScrollButtonState(5, 0));
  EXPECT_EQ(odd->ChildAt(0)->GetBounds(), LuRect(0, 0, 17, 15));
  EXPECT_EQ(static_cast<LuDrawNode*>(odd->ChildAt(1))->mEntries.size, 0u) << "no arrow";
  EXPECT_EQ(skin->ScrollButtonState(0, 1), nullptr);
  LuTypedNode<LuGroupNode> right = static_cast<LuGroupNode*>(skin->ScrollButtonState(3, 0));
  EXPECT_EQ(right->GetBounds(), LuRect(0, 0, 17, 17));

  // 2 and 3 are both horizontal and share one thumb. The grip lines run across the direction of
  // travel, so they are vertical here and horizontal for thumb 0.
  LuSurfacePtr t3 = Render(skin->Thumb(3), 20, 20, 0, 0);
  LuSurfacePtr t2 = Render(skin->Thumb(2), 20, 20, 0, 0);
  EXPECT_TRUE(visualtest::PixelsMatch(t3, [&](int x, int y) { return Px(t2, x, y); }));
  EXPECT_TRUE(IsDark(Px(t3, 4, 6))) << "vertical grip lines";
  EXPECT_EQ(Px(t3, 5, 6), kGrey);
  LuSurfacePtr t0 = Render(skin->Thumb(0), 20, 20, 0, 0);
  EXPECT_TRUE(IsDark(Px(t0, 6, 4))) << "horizontal grip lines";

  LuTypedNode<LuScrollBarNode> bar = skin->ScrollBar(0, 200, false);
  EXPECT_EQ(bar->GetBounds().h, 200u);
  ASSERT_NE(bar->Slider(), nullptr);
  LuRect track = bar->Slider()->GetBounds();
  // 200 - 2 * 17 = 166.
  EXPECT_EQ(track.h, 166u) << "arrows 17 high";
  // 40 - 2 * 17 leaves 6, less than the thumb's length, and the bar must still count as vertical.
  LuTypedNode<LuScrollBarNode> short40 = skin->ScrollBar(0, 40, false);
  EXPECT_TRUE(short40->IsVertical()) << "a 6-pixel track under a 15-pixel thumb";
}

// The 300 passed in does not widen the button. Drawn at (2, 2) it covers x 2 to 101 and y 2 to 21,
// so x 102 is already the shadow beside it.
TEST_F(NoAssetSkinTest, TextButtonsAreAlways100By20) {
  testsupport::OutletRecorder<void> sink;
  LuTypedNode<LuButtonNode> button = skin->Button(sink.observer, "Play", 300);
  LuSurfacePtr s = Render(button, 110, 30);
  EXPECT_EQ(Px(s, 2, 2), kDark) << "frame";
  EXPECT_EQ(Px(s, 50, 10), kGrey);
  EXPECT_LT(Red(Px(s, 102, 21)), 100) << "the raised relief's shadow right and below";
  EXPECT_GT(Red(Px(s, 1, 1)), 100) << "light above left";
  button->ChangeState(LuButtonNode::kPressed);
  LuSurfacePtr p = Render(button, 110, 30);
  // The corner pixel is fully transparent again: the face has moved away to (3, 3) and no relief
  // is drawn around it.
  EXPECT_EQ(Px(p, 2, 2), 0u) << "pressed: moved one pixel right and down, no relief";
  EXPECT_EQ(Px(p, 3, 3), kDark);
  EXPECT_EQ(skin->TextFont(), nullptr);
}

// The view is 200 high: 500 overflows it and 50 does not. The view shrinks to a shorter content
// instead of keeping its full height.
TEST_F(NoAssetSkinTest, AScrollerShowsItsBarOnlyWhileTheContentIsTaller) {
  for (unsigned height : {500u, 50u}) {
    LuScrollNode* scroll = nullptr;
    LuTypedNode<LuGroupNode> scroller = static_cast<LuGroupNode*>(
        skin->Scroller(LuRect(10, 20, 100, 200), new LuRectangleNode(LuRect(0, 0, 100, height), LuColor()), &scroll));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroller->ChildCount(), 2);
    EXPECT_EQ(scroll->GetBounds().h, height < 200 ? height : 200u);
    // The bar remains a child in both cases; hiding shows in its empty bounds, not in the child
    // count.
    LuRect bar = scroller->ChildAt(1)->GetBounds();
    if (height > 200) {
      EXPECT_EQ(bar, LuRect(110, 20, 15, 200)) << "right of the view, as tall as it";
      // One step down moves the content up, hence the negative offset.
      scroll->ScrollCallback(1, nullptr);
      EXPECT_EQ(scroll->GetYOffset(), -10) << "line step 10";
    } else {
      EXPECT_TRUE(bar.IsEmpty()) << "hidden while the content fits";
    }
  }
}

TEST_F(NoAssetSkinTest, AScrollingTablesBarStartsBelowTheHeaderRowsAndShowsOnlyWhenNeeded) {
  const LuColor c(200, 200, 200);
  // The header rows push the bar down and shorten it by the same amount, so barY - 30 + barLength
  // is 200 in each row. Two header rows of 18 give y 66 and length 164.
  struct Case {
    int topHeader;  // -1: no item
    int rows;
    int barY;
    unsigned barLength;
    // 40 rows of 18 need 720 and overflow, 5 rows need 90 and fit. Without an item the bar is
    // shown as well.
    bool barShown;
  };
  // The table at (10, 30), 120 x 200; rows of 18 pixels.
  const Case cases[] = {
      {-1, 0, 30 + 20, 180, true},  // no item: one 20-pixel header row
      {2, 40, 30 + 36, 164, true},  // two header rows, a body taller than its room
      {1, 5, 30 + 18, 182, false},  // everything fits: the bar hides
      {0, 40, 30, 200, true},       // no header row: the bar as tall as the table
  };
  for (const Case& k : cases) {
    // The table gets the item as a raw pointer; declared before the group, the item is destroyed
    // after it.
    std::unique_ptr<LuGenericStringTableItem> item;
    if (k.topHeader >= 0) {
      item.reset(new LuGenericStringTableItem(nullptr, 3, 50, k.topHeader, 0, 18, c, c, c, c, c, c, c, false, false));
      item->SetRowCount(k.rows);
    }
    LuScrollingTableNode* table = nullptr;
    LuTypedNode<LuGroupNode> group =
        static_cast<LuGroupNode*>(skin->ScrollingTable(LuRect(10, 30, 120, 200), item.get(), &table));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(group->ChildCount(), 2);
    EXPECT_EQ(group->ChildAt(0)->GetBounds().x, 10) << "the table at r.x, r.y";
    // The bar sits in an offset node, then a visibility node. The casts here are unchecked and
    // rely on this nesting, so a change to it has to be followed here.
    LuOffsetNode* place = static_cast<LuOffsetNode*>(group->ChildAt(1));
    EXPECT_EQ(place->X(), 130) << "right of the table, header rows " << k.topHeader;
    EXPECT_EQ(place->Y(), k.barY) << "header rows " << k.topHeader;
    LuVisibilityNode* shown = static_cast<LuVisibilityNode*>(place->GetChild());
    EXPECT_EQ(shown->IsVisible(), k.barShown) << "header rows " << k.topHeader;
    // Read from the bar itself, below the visibility node, so its length can be checked even while
    // it is hidden.
    EXPECT_EQ(static_cast<LuScrollBarNode*>(shown->GetChild())->GetBounds().h, k.barLength)
        << "header rows " << k.topHeader;
  }
  // The handle forwards, and answers null without a skin.
  LuSkin handle;
  // Both the item and the pointer that receives the table may be null, with and without a skin.
  EXPECT_EQ(handle.ScrollingTable(LuRect(0, 0, 50, 50), nullptr, nullptr), nullptr);
  handle.SetSkin(skin);
  LuNodePtr made = handle.ScrollingTable(LuRect(0, 0, 50, 50), nullptr, nullptr);
  EXPECT_NE(made.get(), nullptr);
  handle.SetSkin(nullptr);
}

// Drawn at (2, 2) the background covers 2 to 11, so x 1 and x 12 are the pixels just outside,
// where the relief shows: dark left and light right make it look sunken.
TEST_F(NoAssetSkinTest, BackgroundsAreWhiteAndSunken) {
  LuSurfacePtr s = Render(skin->LargeBackground(LuRect(0, 0, 10, 10)), 16, 16);
  EXPECT_EQ(Px(s, 5, 5), kPaper);
  EXPECT_LT(Red(Px(s, 1, 5)), 160) << "dark left";
  EXPECT_GT(Red(Px(s, 12, 5)), 200) << "light right";
}

}  // namespace
