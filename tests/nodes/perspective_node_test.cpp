/*
 * Checks a node that warps its child in perspective, built either from two integers or from an
 * angle and an integer, with a flag that chooses whether the scale varies along x or along y. The
 * tests begin with the point mapping in both directions, go on to drawn pixels, then to
 * invalidations and parameter changes, and end with parameters that put zero into a divisor. Where
 * pixels are compared, a SoftwareDrawing lives for the whole test and the canvas sits in an inner
 * scope, so it is gone before the target is read.
 */
#include "nodes/perspective_node.h"

#include <gtest/gtest.h>

#include <cmath>

#include "layout_test_support.h"
#include "visual_test_support.h"

using layouttest::Colour;
using layouttest::kBackground;
using layouttest::PictureNode;
using nodetest::FakeTop;
using nodetest::TestNode;
using visualtest::Px;

namespace {
using Invalidations = std::vector<std::pair<LuRect, int>>;
}

TEST(PerspectiveNode, IntegerFormMapsPointsBothWays) {
  LuTypedNode<LuPerspectiveNode> node(new LuPerspectiveNode(100, 100, new TestNode("c", LuRect(0, 0, 50, 50)), true));
  // At x = 50 the factor is 100 / (100 - 50) = 2, so (50, 10) goes to (100, 20); the source
  // mapping undoes it with 100 / (100 + 100).
  EXPECT_EQ(node->DestinationPoint(LuPoint(50, 10)), LuPoint(100, 20));
  EXPECT_EQ(node->SourcePoint(LuPoint(100, 20)), LuPoint(50, 10));
  EXPECT_EQ(node->DestinationPoint(LuPoint(0, 7)), LuPoint(0, 7)) << "column 0 keeps its size";
  // Here the divisor 100 - x is 0, so the products 100 x 100 and 10 x 100 come back undivided.
  EXPECT_EQ(node->DestinationPoint(LuPoint(100, 10)), LuPoint(10000, 1000)) << "x >= d: no division";

  LuTypedNode<LuPerspectiveNode> vertical(
      new LuPerspectiveNode(100, 100, new TestNode("c", LuRect(0, 0, 50, 50)), false));
  // With the flag false, y sets the factor: y = 50 doubles both coordinates.
  EXPECT_EQ(vertical->DestinationPoint(LuPoint(10, 50)), LuPoint(20, 100));
  EXPECT_EQ(vertical->SourcePoint(LuPoint(20, 100)), LuPoint(10, 50));
}

TEST(PerspectiveNode, AngleZeroIsTheIdentityAndShowsTheChild) {
  visualtest::SoftwareDrawing software;
  for (bool horizontal : {true, false}) {
    PictureNode* child = new PictureNode("c", LuRect(0, 0, 20, 10));
    LuTypedNode<LuPerspectiveNode> node(new LuPerspectiveNode(0.0, 300, child, horizontal));
    EXPECT_EQ(node->DestinationPoint(LuPoint(13, 7)), LuPoint(13, 7));
    EXPECT_EQ(node->SourcePoint(LuPoint(13, 7)), LuPoint(13, 7));
    LuSurfacePtr target = visualtest::MakeSurface(20, 10, kBackground);
    {
      LuSDLCanvas canvas(target, LuRect(0, 0, 20, 10));
      node->Draw(canvas);
    }
    // Drawing has to use up the pending dirty area, or the warped copy would be computed again for
    // nothing.
    EXPECT_TRUE(node->DirtyRect().IsEmpty());
    for (LuPoint p : {LuPoint(0, 0), LuPoint(10, 5), LuPoint(18, 8)})
      EXPECT_EQ(Px(target, p.x, p.y), Colour(p.x, p.y)) << p.x << "," << p.y;
  }
}

TEST(PerspectiveNode, WarpsAKnownPictureAtItsCornersAndCentre) {
  visualtest::SoftwareDrawing software;
  // Integer form a = d = 16: destination column X shows source column
  // 16 X / (X + 16) and row 16 Y / (X + 16).
  PictureNode* child = new PictureNode("c", LuRect(0, 0, 20, 20));
  LuTypedNode<LuPerspectiveNode> node(new LuPerspectiveNode(16, 16, child, true));
  LuSurfacePtr target = visualtest::MakeSurface(60, 60, kBackground);
  {
    LuSDLCanvas canvas(target, LuRect(0, 0, 60, 60));
    node->Draw(canvas);
  }
  // This is the node's own warped copy, read after Draw has filled it.
  SDL_Surface* warped = node->DestinationSurface();
  ASSERT_NE(warped, nullptr);
  // Column 0 is not scaled: the corner is the child's own pixel.
  EXPECT_EQ(Px(warped, 0, 0), Colour(0, 0));
  EXPECT_EQ(Px(warped, 0, 19), Colour(0, 19));
  // Column 16 is halved: (16, 10) shows (8, 5) and (16, 4) shows (8, 2).
  EXPECT_EQ(Px(warped, 16, 10), Colour(8, 5));
  EXPECT_EQ(Px(warped, 16, 4), Colour(8, 2));
  // The warped area starts at (0, 0), so the same coordinates serve for the node's surface and for
  // the target.
  EXPECT_EQ(Px(target, 16, 10), Colour(8, 5)) << "and drawn at the destination area";
  EXPECT_EQ(node->GetBounds(), node->DestinationBounds(LuRect(0, 0, 20, 20)));
}

TEST(PerspectiveNode, InvalidationsAndParameterChanges) {
  TestNode* child = new TestNode("c", LuRect(0, 0, 20, 20));
  LuTypedNode<LuPerspectiveNode> node(new LuPerspectiveNode(0.5, 200, child, true));
  FakeTop top(node);
  child->Invalidate(LuRect(4, 4, 2, 2), 0);
  // The expectation uses the node's own mapping, so this checks that a child's rectangle passes
  // through it, not the arithmetic.
  EXPECT_EQ(top.invalidations, (Invalidations{{node->DestinationBounds(LuRect(4, 4, 2, 2)), 0}}));

  top.invalidations.clear();
  // Taken before the change, since the old area can't be asked for afterwards.
  LuRect before = node->GetBounds();
  SDL_Surface* surface = node->DestinationSurface();
  node->SetParameters(0.25, 200);
  LuRect after = node->GetBounds();
  // Both areas are grown by one pixel on every side, so position drops by 1 and size rises by 2;
  // the old one comes first.
  EXPECT_EQ(top.invalidations, (Invalidations{{LuRect(before.x - 1, before.y - 1, before.w + 2, before.h + 2), 0},
                                              {LuRect(after.x - 1, after.y - 1, after.w + 2, after.h + 2), 0}}));
  EXPECT_EQ(node->DestinationSurface(), surface) << "the angle form keeps its surfaces";
}

TEST(PerspectiveNode, DegenerateParametersNeitherCrashNorDivideByZero) {
  visualtest::SoftwareDrawing software;
  struct Case {
    int a, d;
  };
  // a = 0 puts X + a = 0 on column 0; d = 0 flattens the picture.
  for (Case c : {Case{0, 40}, Case{40, 0}, Case{-5, 10}}) {
    // With a = -5 the divisor X + a reaches zero at column 5. Nothing is expected of the pixels;
    // getting through is the result.
    LuTypedNode<LuPerspectiveNode> node(
        new LuPerspectiveNode(c.a, c.d, new PictureNode("c", LuRect(0, 0, 10, 10)), true));
    LuSurfacePtr target = visualtest::MakeSurface(32, 32, kBackground);
    LuSDLCanvas canvas(target, LuRect(0, 0, 32, 32));
    node->Draw(canvas);
    // The hit test runs the point mapping with the same awkward numbers.
    node->SetMousePath(3, 3);
  }
  LuTypedNode<LuPerspectiveNode> angle(
      new LuPerspectiveNode(std::acos(0.0), 0, new PictureNode("c", LuRect(0, 0, 10, 10)), false));
  LuSurfacePtr target = visualtest::MakeSurface(32, 32, kBackground);
  LuSDLCanvas canvas(target, LuRect(0, 0, 32, 32));
  angle->Draw(canvas);
  angle->Enable(false);
  angle->Draw(canvas);
}
