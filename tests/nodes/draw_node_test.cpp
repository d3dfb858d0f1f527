// Draw nodes: recorded entries with redraw requests, drawing clipped to the
// bounds, the even-odd hit test (also on rows through vertices) and drawing
// with the mouse under capture.

#include "nodes/draw_node.h"

#include <gtest/gtest.h>

#include <vector>

#include "node_test_support.h"
#include "nodes/node_view.h"
#include "visual_test_support.h"

namespace {

using nodetest::FakeTop;
using visualtest::MakeSurface;
using visualtest::Px;
using visualtest::Rgba;

const LuColor kRed(255, 0, 0);

LuDrawNode* Figure(std::initializer_list<LuPoint> points, const LuRect& bounds = LuRect(0, 0, 40, 40)) {
  LuDrawNode* node = new LuDrawNode(bounds, kRed, 1);
  bool first = true;
  for (const LuPoint& p : points) {
    if (first)
      node->MoveTo(p.x, p.y);
    else
      node->LineTo(p.x, p.y);
    first = false;
  }
  return node;
}

struct Probe {
  int x, y;
  bool in;
};

void ExpectHits(LuNode* node, std::initializer_list<Probe> probes) {
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
    EXPECT_EQ(node->SetMousePath(p.x, p.y), p.in);
    EXPECT_EQ(node->isMousePath, p.in);
  }
}

TEST(DrawNode, SquareIsHitInsideAsAHalfOpenArea) {
  LuNodePtr square(Figure({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
  ExpectHits(square, {{5, 5, true},
                      {15, 5, false},
                      {0, 0, true},
                      {9, 9, true},
                      {0, 5, true},
                      {9, 0, true},
                      {10, 5, false},
                      {5, 10, false},
                      {-1, 5, false},
                      {5, -1, false}});
}

TEST(DrawNode, RowsThroughAVertexAreTestedCorrectly) {
  // A diamond: the row y = 10 runs through its left and right corners, where
  // two edges meet; the point between them is inside.
  LuNodePtr diamond(Figure({{10, 0}, {20, 10}, {10, 20}, {0, 10}, {10, 0}}));
  ExpectHits(diamond, {{10, 10, true},
                       {1, 10, true},
                       {19, 10, true},
                       {-1, 10, false},
                       {21, 10, false},
                       {10, 0, false},
                       {5, 0, false},
                       {15, 0, false},
                       {10, 5, true},
                       {3, 5, false}});
  // The apex (10, 0) is the single point where the left and the right edge
  // meet, and counts as right of the figure like every right edge.
  // A notch from the top down to (10, 10): the row through its bottom corner
  // lies inside the figure on both sides of the corner.
  LuNodePtr notch(Figure({{0, 0}, {10, 10}, {20, 0}, {20, 20}, {0, 20}, {0, 0}}));
  ExpectHits(notch, {{5, 10, true},
                     {15, 10, true},
                     {10, 10, true},
                     {10, 5, false},
                     {3, 5, true},
                     {17, 5, true},
                     {10, 15, true},
                     {20, 10, false}});
}

TEST(DrawNode, MoveToStartsASeparateFigureAndTheBoundsAreNotConsulted) {
  LuDrawNode* node = Figure({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, LuRect(0, 0, 5, 5));
  LuNodePtr hold(node);
  node->MoveTo(20, 20);
  node->LineTo(30, 20);
  node->LineTo(30, 30);
  node->LineTo(20, 30);
  node->LineTo(20, 20);
  ExpectHits(node, {{25, 25, true}, {15, 15, false}, {8, 8, true}});
  LuNodePtr empty(new LuDrawNode(LuRect(0, 0, 10, 10), kRed, 1));
  ExpectHits(empty, {{5, 5, false}});
  // A line entry first has no segment before it.
  LuDrawNode* lineFirst = new LuDrawNode(LuRect(0, 0, 10, 10), kRed, 1);
  LuNodePtr hold2(lineFirst);
  lineFirst->LineTo(0, 10);
  ExpectHits(lineFirst, {{5, 5, false}});
}

TEST(DrawNode, EntriesTakeTheCurrentColourAndWidthAndInvalidateTheBounds) {
  LuDrawNode* node = new LuDrawNode(LuRect(1, 2, 30, 20), kRed, 2);
  FakeTop top(node);
  node->SetColor(LuColor(0, 255, 0));
  node->SetWidth(5);
  EXPECT_TRUE(top.invalidations.empty());
  node->MoveTo(3, 4);
  node->LineTo(7, 8);
  ASSERT_EQ(node->mEntries.size, 2u);
  EXPECT_EQ(node->mEntries[0].kind, LuDrawNode::kMoveTo);
  EXPECT_EQ(node->mEntries[1].kind, LuDrawNode::kLineTo);
  EXPECT_EQ(node->mEntries[1].x, 7);
  EXPECT_EQ(node->mEntries[1].colour, LuColor(0, 255, 0));
  EXPECT_EQ(node->mEntries[1].width, 5);
  ASSERT_EQ(top.invalidations.size(), 2u);
  EXPECT_EQ(top.invalidations[1], std::make_pair(LuRect(1, 2, 30, 20), 0));
  EXPECT_EQ(node->GetBounds(), LuRect(1, 2, 30, 20));
}

TEST(DrawNode, DrawsItsLinesClippedToTheBounds) {
  visualtest::SoftwareDrawing software;
  const uint32_t back = Rgba(0, 0, 0);
  LuSurfacePtr s = MakeSurface(30, 12, back);
  LuDrawNode* node = new LuDrawNode(LuRect(0, 0, 10, 12), kRed, 3);
  LuNodePtr hold(node);
  node->LineTo(0, 6);  // from the starting point (0, 0), down the left edge
  node->MoveTo(2, 6);
  node->LineTo(28, 6);
  visualtest::DrawInto(s, node);
  EXPECT_EQ(Px(s, 5, 6), Rgba(255, 0, 0)) << "the middle of the wide line";
  EXPECT_EQ(Px(s, 0, 3), Rgba(255, 0, 0)) << "the first line starts at (0, 0)";
  EXPECT_EQ(Px(s, 5, 0), back);
  for (int x = 10; x < 30; ++x)
    for (int y = 0; y < 12; ++y) ASSERT_EQ(Px(s, x, y), back) << "outside the bounds at " << x << "," << y;
  EXPECT_EQ(s->clip_rect.w, 30) << "the clip is popped";

  // A canvas that clips the bounds away draws nothing.
  visualtest::CallCanvas calls(LuRect(50, 50, 10, 10));
  node->Draw(calls);
  EXPECT_EQ(calls.clipRects.size, 1u);
}

// ---------------------------------------------------------------------------
// Drawing with the mouse

TEST(DrawingNode, PressCapturesAndStartsAtTheLastPositionMovesDrawReleaseEnds) {
  LuSurfacePtr screen = MakeSurface(40, 40, 0);
  LuTypedNode<LuNodeView> view(new LuNodeView(screen));
  LuDrawingNode* node = new LuDrawingNode(LuRect(0, 0, 40, 40), kRed, 1);
  view->SetChild(node);

  EXPECT_FALSE(node->HandleMouseMove(*view, 3, 4)) << "not drawing yet";
  EXPECT_EQ(node->mEntries.size, 0u);
  EXPECT_TRUE(node->HandleMouseDown(*view, 1));
  EXPECT_EQ(view->GetCapturedNode(), node);
  ASSERT_EQ(node->mEntries.size, 1u);
  EXPECT_EQ(node->mEntries[0].kind, LuDrawNode::kMoveTo);
  EXPECT_EQ(node->mEntries[0].x, 3);
  EXPECT_EQ(node->mEntries[0].y, 4);
  EXPECT_TRUE(node->HandleMouseMove(*view, 20, 4));
  EXPECT_TRUE(node->HandleMouseMove(*view, 20, 30));
  EXPECT_TRUE(node->HandleMouseMove(*view, 3, 4));
  EXPECT_EQ(node->mEntries.size, 4u);
  EXPECT_FALSE(node->HandleMouseUp(*view, 1));
  EXPECT_EQ(view->GetCapturedNode(), nullptr);
  EXPECT_FALSE(node->HandleMouseMove(*view, 30, 30));
  EXPECT_EQ(node->mEntries.size, 4u);
  // The triangle it drew is what it is hit in.
  EXPECT_TRUE(node->SetMousePath(15, 10));
  EXPECT_FALSE(node->SetMousePath(5, 30));

  // A release while another node holds the capture leaves it.
  LuNodePtr other(new LuDrawingNode(LuRect(), kRed, 1));
  view->SetCapturedNode(other);
  node->HandleMouseUp(*view, 1);
  EXPECT_EQ(view->GetCapturedNode(), other.get());
  view->SetCapturedNode(nullptr);
}

}  // namespace
