#include "nodes/layer_nodes.h"

#include <gtest/gtest.h>

#include "filter_test_support.h"
#include "nodes/offset_nodes.h"
#include "nodes/rectangle_node.h"

using filtertest::FillOrderCanvas;
using nodetest::FakeTop;
using nodetest::Log;
using nodetest::TestNode;
using visualtest::Px;
using visualtest::Rgba;

namespace {

// A fill whose red value names it in the recorded order.
LuRectangleNode* Fill(int id, const LuRect& r) { return new LuRectangleNode(r, LuColor(id, 0, 0, 255)); }

struct Scene {
  // group [ two-layer { A; top B }, C ]: A, B and C overlap at (10..20).
  Scene() {
    a = Fill(1, LuRect(0, 0, 20, 20));
    b = Fill(2, LuRect(10, 10, 20, 20));
    c = Fill(3, LuRect(10, 0, 20, 30));
    two = new LuTwoLayerGroupNode();
    two->AddChild(a);
    two->AddTopChild(b);
    group = new LuGroupNode(two, c);
  }
  LuRectangleNode *a, *b, *c;
  LuTwoLayerGroupNode* two;
  LuGroupNode* group;
};

}  // namespace

TEST(LayerNode, TopLayerChildIsDrawnAfterLaterSiblingsAndCoversThem) {
  Scene scene;
  LuTypedNode<LuLayerNode> layer(new LuLayerNode(scene.group));
  FillOrderCanvas canvas(LuRect(0, 0, 100, 100));
  layer->Draw(canvas);
  // A and C in layer 0, B in layer 1; nothing else reaches the target.
  EXPECT_EQ(canvas.order, (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(canvas.layer, 0);
  EXPECT_EQ(canvas.highestLayer, 0);

  visualtest::SoftwareDrawing software;
  LuSurfacePtr s = visualtest::MakeSurface(40, 40, 0);
  visualtest::DrawInto(s, layer);
  EXPECT_EQ(Px(s, 15, 15), Rgba(2, 0, 0)) << "B covers C where they overlap";
  EXPECT_EQ(Px(s, 12, 5), Rgba(3, 0, 0)) << "C covers A";
  EXPECT_EQ(Px(s, 5, 5), Rgba(1, 0, 0));
  EXPECT_EQ(Px(s, 25, 35), Rgba(0, 0, 0, 0));
}

TEST(LayerNode, FurtherPassKeepsTheTransformationClipAndOpacityOnTheWay) {
  Scene scene;
  LuNodePtr unused(scene.group);
  // The two-layer group sits under an offset; the top child must be drawn
  // where the offset puts it, under the clip of the canvas and the opacity
  // of the layer node's canvas.
  LuTypedNode<LuLayerNode> layer(new LuLayerNode(new LuGroupNode(new LuOffsetNode(5, 7, scene.two), scene.c)));
  FillOrderCanvas canvas(LuRect(0, 0, 100, 100));
  canvas.PushOpacity(128);
  layer->Draw(canvas);
  ASSERT_EQ(canvas.order, (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(canvas.offsets[2], LuPoint(5, 7));
  EXPECT_EQ(canvas.Transformation().tx, 0);
  EXPECT_EQ(canvas.clipRects.size, 1u);
  EXPECT_EQ(canvas.opacities.size, 2u);

  // A top child clipped away in the further pass is not drawn.
  FillOrderCanvas narrow(LuRect(0, 0, 12, 12));
  layer->Draw(narrow);
  EXPECT_EQ(narrow.order, (std::vector<int>{1, 3}));
}

TEST(LayerNode, SubtreeWithoutTwoLayerGroupsIsDrawnOnce) {
  LuTypedNode<LuLayerNode> layer(
      new LuLayerNode(new LuGroupNode(Fill(1, LuRect(0, 0, 5, 5)), Fill(2, LuRect(2, 2, 5, 5)))));
  FillOrderCanvas canvas(LuRect(0, 0, 100, 100));
  layer->Draw(canvas);
  EXPECT_EQ(canvas.order, (std::vector<int>{1, 2}));
}

TEST(LayerNode, NestedLayerNodesEachFinishTheirOwnLayers) {
  Scene scene;
  // outer [ inner [ two-layer { A; top B }, C ], D ]: the inner node ends
  // with B before D is drawn, and the outer one draws nothing more.
  LuTypedNode<LuLayerNode> outer(
      new LuLayerNode(new LuGroupNode(new LuLayerNode(scene.group), Fill(4, LuRect(0, 0, 40, 40)))));
  FillOrderCanvas canvas(LuRect(0, 0, 100, 100));
  outer->Draw(canvas);
  EXPECT_EQ(canvas.order, (std::vector<int>{1, 3, 2, 4}));
}

TEST(TwoLayerGroupNode, WithoutLayerNodeDrawsOnlyOrdinaryChildren) {
  Scene scene;
  LuNodePtr hold(scene.group);
  FillOrderCanvas canvas(LuRect(0, 0, 100, 100));
  scene.group->Draw(canvas);
  EXPECT_EQ(canvas.order, (std::vector<int>{1, 3}));
  EXPECT_EQ(canvas.highestLayer, 1) << "it asks for the top layer";
}

TEST(TwoLayerGroupNode, BoundsUniteBothLayers) {
  LuTypedNode<LuTwoLayerGroupNode> two(new LuTwoLayerGroupNode());
  two->AddChild(new TestNode("a", LuRect(0, 0, 10, 10)));
  two->AddTopChild(new TestNode("b", LuRect(30, 40, 10, 10)));
  EXPECT_EQ(two->GetBounds(), LuRect(0, 0, 40, 50));
}

TEST(TwoLayerGroupNode, OrdinaryChildTakesTheMouseFirst) {
  Log log;
  LuTwoLayerGroupNode* two = new LuTwoLayerGroupNode();
  TestNode* a = new TestNode("a", LuRect(0, 0, 20, 20), &log);
  TestNode* b = new TestNode("b", LuRect(10, 10, 20, 20), &log);
  two->AddChild(a);
  two->AddTopChild(b);
  FakeTop top(two);

  top.MoveTo(15, 15);  // over both
  EXPECT_EQ(log, (Log{"a enter"}));
  EXPECT_EQ(two->ChildWasUnderMouse(), a);
  log.clear();
  top.MoveTo(25, 25);  // over the top child alone
  EXPECT_EQ(log, (Log{"a leave", "b enter"}));
  EXPECT_EQ(two->ChildWasUnderMouse(), b);
  log.clear();
  top.MoveTo(15, 15);
  EXPECT_EQ(log, (Log{"b leave", "a enter"}));
  log.clear();
  top.MoveTo(50, 50);
  EXPECT_EQ(log, (Log{"a leave"}));
  EXPECT_FALSE(two->wasMousePath);
}

TEST(TwoLayerGroupNode, TopSlotsGrowCloseGapsAndReorder) {
  LuTypedNode<LuTwoLayerGroupNode> two(new LuTwoLayerGroupNode());
  FakeTop top(two);
  TestNode* n[4];
  for (int i = 0; i < 4; ++i) n[i] = new TestNode(std::to_string(i), LuRect(i, 0, 1, 1));
  LuNodePtr keep[4] = {n[0], n[1], n[2], n[3]};
  two->AddTopChild(nullptr);
  EXPECT_EQ(two->TopSlotCount(), 0);
  two->AddTopChild(n[0]);
  two->AddTopChild(n[1]);
  two->AddTopChild(n[2]);
  EXPECT_EQ(n[1]->GetParent(), static_cast<LuNodeParent*>(two.get()));

  top.invalidations.clear();
  two->RemoveTopChild(n[0]);
  EXPECT_EQ(n[0]->GetParent(), nullptr);
  EXPECT_EQ(two->TopChildAt(0), nullptr);
  ASSERT_EQ(top.invalidations.size(), 1u);
  EXPECT_EQ(top.invalidations[0].first, LuRect(0, 0, 1, 1));

  two->AddTopChild(n[3]);
  EXPECT_EQ(two->TopChildCount(), 3);
  EXPECT_EQ(two->TopChildAt(0), n[1]);
  EXPECT_EQ(two->TopChildAt(1), n[2]);
  EXPECT_EQ(two->TopChildAt(2), n[3]);

  top.invalidations.clear();
  two->MakeTopTopMost(n[1]);
  EXPECT_EQ(two->TopChildAt(0), n[2]);
  EXPECT_EQ(two->TopChildAt(1), n[3]);
  EXPECT_EQ(two->TopChildAt(2), nullptr);
  EXPECT_EQ(two->TopChildAt(3), n[1]);
  ASSERT_EQ(top.invalidations.size(), 1u);
  two->MakeTopTopMost(n[0]);  // not a child: nothing
  EXPECT_EQ(top.invalidations.size(), 1u);

  top.invalidations.clear();
  two->RemoveAllTopChildren();
  EXPECT_EQ(two->TopChildCount(), 0);
  EXPECT_EQ(n[2]->GetParent(), nullptr);
  ASSERT_EQ(top.invalidations.size(), 1u);
  EXPECT_EQ(top.invalidations[0].first, LuRect(1, 0, 3, 1));
}
