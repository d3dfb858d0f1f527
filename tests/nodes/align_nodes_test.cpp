/*
 * Exercises nodes that shift, widen, narrow or scale a single child. Tables of cases check the
 * arithmetic, and other tests draw into a Rendering and read single pixels back. Mouse points go
 * down to the child, which logs them in its own coordinates. Invalidations go the other way, from
 * the child through the node to FakeTop, whose list shows how the node mapped each rectangle.
 */
#include "nodes/align_nodes.h"

#include <gtest/gtest.h>

#include "layout_test_support.h"

using layouttest::Colour;
using layouttest::kBackground;
using layouttest::PictureNode;
using layouttest::Rendering;
using nodetest::FakeTop;
using nodetest::Log;
using nodetest::TestNode;

namespace {
using Invalidations = std::vector<std::pair<LuRect, int>>;
}

TEST(AlignNode, FlagsPutTheChosenEdgesOnTheOrigin) {
  struct Case {
    int flags;
    LuRect child;
    LuRect bounds;
  };
  // An edge flag moves that edge to 0: with kRight and kBottom a 40 x 30 child starts at (-40,
  // -30). If both kLeft and kRight are set, left wins. An axis without a flag keeps the child's
  // own position, so kBottom alone leaves x at 5.
  const Case cases[] = {
      {LuAlignNode::kRight | LuAlignNode::kBottom, LuRect(0, 0, 40, 30), LuRect(-40, -30, 40, 30)},
      {LuAlignNode::kLeft | LuAlignNode::kTop, LuRect(5, 7, 40, 30), LuRect(0, 0, 40, 30)},
      {LuAlignNode::kLeft | LuAlignNode::kRight, LuRect(5, 7, 40, 30), LuRect(0, 7, 40, 30)},
      {LuAlignNode::kBottom, LuRect(5, 7, 40, 30), LuRect(5, -30, 40, 30)},
      {0, LuRect(5, 7, 4, 3), LuRect(5, 7, 4, 3)},
  };
  for (const Case& c : cases) {
    LuTypedNode<LuAlignNode> node(new LuAlignNode(c.flags, new TestNode("c", c.child)));
    EXPECT_EQ(node->GetBounds(), c.bounds) << "flags " << c.flags;
  }
  // A null child is allowed and gives an empty rectangle at the origin, whatever the flags.
  LuTypedNode<LuAlignNode> empty(new LuAlignNode(LuAlignNode::kRight, nullptr));
  EXPECT_EQ(empty->GetBounds(), LuRect());
}

TEST(AlignNode, MouseAndDrawingAreShiftedByTheOffset) {
  Log log;
  PictureNode* child = new PictureNode("c", LuRect(0, 0, 40, 30), &log);
  LuTypedNode<LuAlignNode> node(new LuAlignNode(LuAlignNode::kRight | LuAlignNode::kBottom, child));
  EXPECT_TRUE(node->SetMousePath(-1, -1));
  // The offset is (-40, -30), so the node's point (-1, -1) becomes (-1 + 40, -1 + 30) = (39, 29)
  // in the child.
  EXPECT_EQ(log.front(), "c path39,29");

  LuTypedNode<LuNode> shifted(new LuOffsetNode(50, 40, node.get()));
  Rendering r(60, 50);
  r.Draw(shifted);
  // The outer offset (50, 40) and the inner (-40, -30) add up to (10, 10). The child's 40 x 30
  // pixels therefore fill x 10..49 and y 10..39, and (50, 40) is just outside.
  EXPECT_EQ(r.At(10, 10), Colour(0, 0));
  EXPECT_EQ(r.At(49, 39), Colour(39, 29));
  EXPECT_EQ(r.At(50, 40), kBackground);
}

TEST(AlignNode, ChildWideningInvalidatesNewBoundsAndTheOldExtent) {
  TestNode* child = new TestNode("c", LuRect(0, 0, 20, 10));
  LuTypedNode<LuAlignNode> node(new LuAlignNode(LuAlignNode::kLeft, child));
  FakeTop top(node);
  child->Invalidate(LuRect(2, 3, 4, 5), 0);
  EXPECT_EQ(top.invalidations, (Invalidations{{LuRect(2, 3, 4, 5), 0}}));

  top.invalidations.clear();
  // Writing mRect tells nobody; the node learns of the new left edge only through the Invalidate
  // that follows. It then moves its offset from 0 to 10 and reports its new bounds first, followed
  // by the child's rectangle limited to the 20 pixels the node covered before.
  child->mRect = LuRect(-10, 0, 40, 10);
  child->Invalidate(LuRect(-10, 2, 40, 3), 0);
  EXPECT_EQ(top.invalidations, (Invalidations{{LuRect(0, 0, 40, 10), 0}, {LuRect(0, 2, 20, 3), 0}}));
  EXPECT_EQ(node->OffsetX(), 10);
}

TEST(StretchNode, WidenedNodeShowsTheSplitBandTwiceAndInvalidatesBothCopies) {
  Log log;
  PictureNode* child = new PictureNode("c", LuRect(0, 0, 60, 20), &log);
  LuTypedNode<LuStretchNode> node(new LuStretchNode(LuRect(0, 0, 100, 20), 30, 10, child));
  FakeTop top(node);
  // Dx is the target width less the child's width, 100 - 60 = 40. The repeated band is that wide
  // and centred on the split at 30, so it is child x 10..49.
  EXPECT_EQ(node->Dx(), 40);
  EXPECT_EQ(node->GetBounds(), LuRect(0, 0, 100, 20));

  node->SetMousePath(70, 5);
  // Node x 70 lies in the right-hand part, which is moved by Dx: 70 - 40 = 30.
  EXPECT_EQ(log.back(), "c path30,5");

  Rendering r(100, 20);
  r.Draw(node);
  // hx = 50: node x 0..49 shows child x 0..49, node x 50..99 child x 10..59.
  EXPECT_EQ(r.At(49, 3), Colour(49, 3));
  EXPECT_EQ(r.At(50, 3), Colour(10, 3));
  EXPECT_EQ(r.At(99, 19), Colour(59, 19));
  EXPECT_EQ(r.At(40, 3), Colour(40, 3));
  EXPECT_EQ(r.At(80, 3), Colour(40, 3)) << "child x 40 shows at 40 and at 80";

  child->Invalidate(LuRect(40, 0, 10, 5), 0);
  // One rectangle has to cover both copies, 40..49 and 80..89, so it runs from 40 to 89 and is 50
  // wide.
  EXPECT_EQ(top.invalidations.back().first, LuRect(40, 0, 50, 5)) << "both copies, 40 and 80";
  child->Invalidate(LuRect(55, 0, 5, 5), 0);
  EXPECT_EQ(top.invalidations.back().first, LuRect(95, 0, 5, 5)) << "right of the band: moved only";
  child->Invalidate(LuRect(2, 0, 5, 5), 0);
  EXPECT_EQ(top.invalidations.back().first, LuRect(2, 0, 5, 5)) << "left of the band: in place";
}

TEST(StretchNode, NarrowedNodeHidesTheSplitBand) {
  TestNode* child = new TestNode("c", LuRect(0, 0, 100, 20));
  LuTypedNode<LuStretchNode> node(new LuStretchNode(LuRect(0, 0, 90, 20), 50, 10, child));
  FakeTop top(node);
  ASSERT_EQ(node->Dx(), -10);
  struct Case {
    int x;
    uint32_t w;
    int nx;
    uint32_t nw;
  };
  // Band [45, 55) hidden: left of it unchanged, from 55 on moved 10 left.
  for (Case c : {Case{10, 20, 10, 20}, Case{60, 10, 50, 10}, Case{48, 4, 45, 0}, Case{40, 30, 40, 20}}) {
    child->Invalidate(LuRect(c.x, 0, c.w, 1), 0);
    EXPECT_EQ(top.invalidations.back().first.x, c.nx) << c.x;
    EXPECT_EQ(top.invalidations.back().first.w, c.nw) << c.x;
  }
}

TEST(ScaleNode, FitsTheChildIntoTheTarget) {
  struct Case {
    LuRect target, child;
    bool keep, fit;
    double a, d, tx, ty;
    LuRect bounds;
  };
  // The axis factors for the first three rows are 100 / 200 = 0.5 and 50 / 200 = 0.25. With keep
  // and fit the smaller one serves both axes and the 50 pixel result is centred at x 25. With keep
  // alone the larger one is used, so the picture is 100 high, starts at y -25 and its bounds are
  // cut to the target. Without keep each axis takes its own factor.
  const Case cases[] = {
      {LuRect(0, 0, 100, 50), LuRect(0, 0, 200, 200), true, true, 0.25, 0.25, 25, 0, LuRect(25, 0, 50, 50)},
      {LuRect(0, 0, 100, 50), LuRect(0, 0, 200, 200), true, false, 0.5, 0.5, 0, -25, LuRect(0, 0, 100, 50)},
      {LuRect(0, 0, 100, 50), LuRect(0, 0, 200, 200), false, false, 0.5, 0.25, 0, 0, LuRect(0, 0, 100, 50)},
      // A child away from the origin is centred as a whole.
      {LuRect(0, 0, 100, 100), LuRect(10, 10, 200, 200), true, true, 0.5, 0.5, -5, -5, LuRect(0, 0, 100, 100)},
      // Zero-size child: factor 1, centred.
      {LuRect(0, 0, 10, 10), LuRect(0, 0, 0, 0), true, true, 1, 1, 5, 5, LuRect(5, 5, 0, 0)},
  };
  for (const Case& c : cases) {
    LuTypedNode<LuScaleNode> node(new LuScaleNode(c.target, new TestNode("c", c.child), c.keep, c.fit));
    const LuFloatTransformation& t = node->Transform();
    EXPECT_DOUBLE_EQ(t.a, c.a);
    EXPECT_DOUBLE_EQ(t.d, c.d);
    EXPECT_DOUBLE_EQ(t.tx, c.tx);
    EXPECT_DOUBLE_EQ(t.ty, c.ty);
    EXPECT_EQ(node->GetBounds(), c.bounds);
  }
}

TEST(ScaleNode, DrawingIsClippedToTheTargetAndAResizedChildIsMeasuredAgain) {
  PictureNode* child = new PictureNode("c", LuRect(0, 0, 20, 20));
  LuTypedNode<LuScaleNode> node(new LuScaleNode(LuRect(0, 0, 20, 10), child, true, false));
  FakeTop top(node);
  Rendering r(20, 20);
  r.Draw(node);
  EXPECT_NE(r.At(10, 5), kBackground);
  // The factor is 1, so the 20 high child is centred over y -5..14. Row 12 is thus covered by the
  // child but lies below the target's last row, 9.
  EXPECT_EQ(r.At(10, 12), kBackground) << "the covering child is cut at the target";

  child->mRect = LuRect(0, 0, 40, 40);
  child->Invalidate(LuRect(0, 0, 40, 40), 0);
  // The larger of 20 / 40 and 10 / 40 is 0.5. The child becomes 20 x 20 and is centred at y (10 -
  // 20) / 2 = -5; the invalidation is passed up without being cut to the target.
  EXPECT_DOUBLE_EQ(node->Transform().a, 0.5);
  EXPECT_EQ(top.invalidations.back().first, LuRect(0, -5, 20, 20)) << "mapped by the new transformation";
}
