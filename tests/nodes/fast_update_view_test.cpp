/*
 * Checks that the fast view redraws each requested rectangle separately and still ends with the
 * same picture as the plain view, and that the tiler shows one wide child as stacked strips. Nodes
 * call Invalidate, the view queues the rectangles, and Update draws the tree once for each of them
 * with the clip set to it. A leaf that records its clips makes these redraws visible. The first
 * Update after SetChild draws the new tree, so the tests run it and clear the records before they
 * measure anything.
 */
#include "nodes/fast_update_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "layout_test_support.h"
#include "nodes/group_node.h"
#include "nodes/offset_nodes.h"
#include "nodes/rectangle_node.h"
#include "visual_test_support.h"

using layouttest::Colour;
using layouttest::kBackground;
using layouttest::PictureNode;
using layouttest::Rendering;
using nodetest::FakeTop;
using nodetest::TestNode;
using visualtest::Px;

namespace {

// A leaf filling its bounds with one colour that records the clip of every
// draw.
class ClipRecorder : public TestNode {
 public:
  ClipRecorder(const LuRect& r, LuColor c) : TestNode("r", r), colour(c) {}
  void Draw(LuCanvas& canvas) override {
    // The clip is the area the view is redrawing at that moment, so the list gives the number,
    // order and size of the redraws.
    clips.push_back(canvas.GetClipRect());
    canvas.DrawRect(mRect, colour);
  }
  std::vector<LuRect> clips;
  LuColor colour;
};

}  // namespace

TEST(FastUpdateView, RedrawsEachRequestInOrderCutToTheScreen) {
  LuSurfacePtr screen(CreateSurface(40, 30, 0));
  LuTypedNode<LuFastUpdateNodeView> view(new LuFastUpdateNodeView(screen));
  ClipRecorder* node = new ClipRecorder(LuRect(0, 0, 40, 30), LuColor(1, 2, 3));
  view->SetChild(node);
  view->Update();
  node->clips.clear();

  for (int i = 0; i < 10; ++i) node->Invalidate(LuRect(2, 2, 3, 3), 0);
  // The request spans x 30 to 50 and y 20 to 40 on a 40 x 30 screen, which leaves (30, 20, 10,
  // 10).
  node->Invalidate(LuRect(30, 20, 20, 20), 5);  // cut to the screen
  node->Invalidate(LuRect(0, 0, 0, 5), 0);      // empty: dropped
  node->Invalidate(LuRect(41, 0, 5, 5), 0);     // off the screen: dropped
  node->Invalidate(LuRect(-10, -10, 5, 5), 0);  // off the screen: dropped
  // Ten equal requests and the cut one are queued. Empty and off-screen rectangles are dropped on
  // arrival, and equal ones are not merged.
  EXPECT_EQ(view->Requests().size, 11u);
  view->Update();
  ASSERT_EQ(node->clips.size(), 11u) << "ten requests of one rectangle redraw it ten times";
  EXPECT_EQ(node->clips[0], LuRect(2, 2, 3, 3));
  EXPECT_EQ(node->clips[10], LuRect(30, 20, 10, 10));
  EXPECT_EQ(view->Requests().size, 0u);
  view->Update();
  EXPECT_EQ(node->clips.size(), 11u) << "nothing requested, nothing drawn";
}

TEST(FastUpdateView, EndsWithTheSamePixelsAsThePlainViewAndRedrawsOnlyTheChangedTiles) {
  LuSurfacePtr plainScreen(CreateSurface(64, 48, 0)), fastScreen(CreateSurface(64, 48, 0));
  LuTypedNode<LuNodeView> plain(new LuNodeView(plainScreen));
  LuTypedNode<LuFastUpdateNodeView> fast(new LuFastUpdateNodeView(fastScreen));
  // A background under one small moving node; the background records the
  // area of every redraw.
  auto scene = [](ClipRecorder*& background, LuOffsetNode*& offset) {
    background = new ClipRecorder(LuRect(0, 0, 64, 48), LuColor(10, 10, 250));
    offset = new LuOffsetNode(5, 5, new ClipRecorder(LuRect(0, 0, 4, 4), LuColor(250, 10, 10)));
    return new LuGroupNode(background, offset);
  };
  ClipRecorder *plainBackground, *fastBackground;
  LuOffsetNode *plainOffset, *fastOffset;
  plain->SetChild(scene(plainBackground, plainOffset));
  fast->SetChild(scene(fastBackground, fastOffset));
  plain->Update();
  fast->Update();
  fastBackground->clips.clear();

  plainOffset->SetOffset(50, 30);
  fastOffset->SetOffset(50, 30);
  plain->Update();
  fast->Update();
  // One redraw around both places would be (5, 5, 49, 29), or 1421 pixels. The two separate tiles
  // have 32 together.
  EXPECT_EQ(fastBackground->clips, (std::vector<LuRect>{LuRect(5, 5, 4, 4), LuRect(50, 30, 4, 4)}))
      << "the old and the new place, not their union";
  // The plain view is the reference, so a pixel left behind at the old place would show up as a
  // difference.
  EXPECT_TRUE(visualtest::PixelsMatch(fastScreen, [&](int x, int y) { return Px(plainScreen, x, y); }));
}

TEST(ViewTiler, ShowsStripsOfTheChildBelowEachOther) {
  PictureNode* child = new PictureNode("c", LuRect(0, 0, 30, 2));
  // Three strips, each 10 wide and 2 high. Tiler point (x, y) shows child point (x + 10 * (y / 2),
  // y % 2), so (9, 5) shows (29, 1) and (0, 2) shows (10, 0).
  LuTypedNode<LuViewTiler> tiler(new LuViewTiler(10, 2, 3, child));
  EXPECT_EQ(tiler->GetBounds(), LuRect(0, 0, 10, 6));
  Rendering r(10, 6);
  r.Draw(tiler);
  EXPECT_EQ(r.At(0, 0), Colour(0, 0));
  EXPECT_EQ(r.At(9, 1), Colour(9, 1));
  EXPECT_EQ(r.At(0, 2), Colour(10, 0));
  EXPECT_EQ(r.At(9, 5), Colour(29, 1));
  // The point lies inside the bounds, yet the tiler does not take part in the mouse path.
  EXPECT_FALSE(tiler->SetMousePath(1, 1));
}

TEST(ViewTiler, InvalidationGoesToEachStripCutToIt) {
  TestNode* child = new TestNode("c", LuRect(0, 0, 300, 20));
  LuTypedNode<LuViewTiler> tiler(new LuViewTiler(100, 20, 3, child));
  FakeTop top(tiler);
  // The strip in the middle shows child x 100 to 199 and starts at y 20, so (150, 5) appears at
  // (50, 25). The other two strips do not contain the rectangle, but each still passes up an empty
  // one, which makes three requests.
  child->Invalidate(LuRect(150, 5, 10, 5), 0);
  ASSERT_EQ(top.invalidations.size(), 3u);
  EXPECT_TRUE(top.invalidations[0].first.IsEmpty());
  EXPECT_EQ(top.invalidations[1].first, LuRect(50, 25, 10, 5));
  EXPECT_TRUE(top.invalidations[2].first.IsEmpty());
}
