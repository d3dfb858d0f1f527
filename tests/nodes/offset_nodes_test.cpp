/*
 * Exercises wrapper nodes that show one child somewhere else: shifted by an offset, mapped through
 * a float transformation, or centred on the origin. The tests build small trees, mostly under a
 * FakeTop, and look at both ends: rectangles travel up as bounds and invalidations, while mouse
 * points travel down through the inverse mapping. Drawing is compared pixel by pixel with the
 * picture's own colours. Expected values are mostly literal numbers, so the direction, order and
 * rounding of a mapping are all pinned.
 */
#include "nodes/offset_nodes.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/image_drawing.h"
#include "layout_test_support.h"
#include "support/outlet_recorder.h"

using layouttest::Colour;
using layouttest::kBackground;
using layouttest::PictureNode;
using layouttest::Rendering;
using nodetest::FakeTop;
using nodetest::FakeView;
using nodetest::Log;
using nodetest::TestNode;

namespace {

// The three outlets' notifications in the order they came.
struct OutletLog {
  // One list shared by the three recorders, because their separate value lists could not show the
  // order across outlets.
  std::vector<std::string> events;
  testsupport::OutletRecorder<int> x, y;
  testsupport::OutletRecorder<LuPoint> point;
  // The actions capture this, so an OutletLog must stay where it was built; copying it would leave
  // them writing to the old object. They read values.back(), which needs the recorder to store a
  // value before it runs the action.
  OutletLog() {
    x.action = [this] { events.push_back("x" + std::to_string(x.values.back())); };
    y.action = [this] { events.push_back("y" + std::to_string(y.values.back())); };
    point.action = [this] {
      const LuPoint& p = point.values.back();
      events.push_back("p" + std::to_string(p.x) + "," + std::to_string(p.y));
    };
  }
  void Connect(LuOffsetNode* node) {
    ConnectionManager::_Connect(node->mXOutlet, x.observer);
    ConnectionManager::_Connect(node->mYOutlet, y.observer);
    ConnectionManager::_Connect(node->mPointOutlet, point.observer);
  }
};

using Invalidations = std::vector<std::pair<LuRect, int>>;

}  // namespace

TEST(OffsetNodeTest, SetOffsetInvalidatesOldAndNewThenNotifiesXYPoint) {
  LuOffsetNode* node = new LuOffsetNode(0, 0, new TestNode("a", LuRect(1, 2, 10, 10)));
  FakeTop top(node);
  OutletLog log;
  log.Connect(node);

  // The offset is already (0, 0), so this must neither redraw nor notify.
  node->SetOffset(0, 0);
  EXPECT_TRUE(top.invalidations.empty());
  EXPECT_TRUE(log.events.empty());

  node->SetOffset(5, 0);
  // The child's (1, 2, 10, 10) is reported once under the old offset and once moved by 5, so both
  // the uncovered and the newly covered area get redrawn.
  EXPECT_EQ(top.invalidations, (Invalidations{{LuRect(1, 2, 10, 10), 0}, {LuRect(6, 2, 10, 10), 0}}));
  // The y outlet fires although y stayed 0: a change of either coordinate notifies all three.
  EXPECT_EQ(log.events, (std::vector<std::string>{"x5", "y0", "p5,0"}));
  EXPECT_EQ(node->GetBounds(), LuRect(6, 2, 10, 10));

  // The observers drive the offset one coordinate at a time.
  LuEventOutlet yOutlet;
  ConnectionManager::_Connect(yOutlet, node->mYObserver);
  int y = -4;
  yOutlet.Notify(&y, nullptr);
  // Setting y through its observer has to keep the x of 5 set before.
  EXPECT_EQ(node->X(), 5);
  EXPECT_EQ(node->Y(), -4);
}

TEST(OffsetNodeTest, ObserverReleasingTheLastReferenceDestroysTheNodeAfterSetOffset) {
  LuNodePtr owner;
  // No count can be -1, so the check below also fails if the drop action never ran.
  int destroyedInside = -1;
  testsupport::OutletRecorder<void> drop;
  drop.action = [&] {
    owner = nullptr;
    destroyedInside = TestNode::sDestroyed;
  };
  LuOffsetNode* node = new LuOffsetNode(0, 0, new TestNode("a", LuRect(0, 0, 4, 4)));
  owner = node;
  ConnectionManager::_Connect(node->mPointOutlet, drop.observer);
  // The counter is static and keeps running from test to test, so only the difference from this
  // value means anything.
  int before = TestNode::sDestroyed;
  node->SetOffset(1, 1);
  EXPECT_EQ(destroyedInside, before);  // still alive inside the notification
  EXPECT_EQ(TestNode::sDestroyed, before + 1);
}

TEST(OffsetNodeTest, WithoutChild) {
  LuNodePtr hold = new LuOffsetNode(7, 8, nullptr);
  LuOffsetNode* node = static_cast<LuOffsetNode*>(hold.get());
  // With no child the offset still places an empty rectangle, giving (7, 8) with no size.
  EXPECT_EQ(node->GetBounds(), LuRect(7, 8, 0, 0));
  EXPECT_FALSE(node->SetMousePath(7, 8));
  EXPECT_FALSE(node->HandleMouseMove(FakeView(), 7, 8));
}

TEST(OffsetNodeTest, MapsDrawingInvalidationsAndMouse) {
  Log log;
  PictureNode* picture = new PictureNode("pic", LuRect(1, 1, 2, 2), &log);
  LuOffsetNode* inner = new LuOffsetNode(2, 3, picture);
  LuOffsetNode* outer = new LuOffsetNode(-1, 4, inner);
  FakeTop top(outer);
  // Nested offsets add up: (2, 3) + (-1, 4) = (1, 7), which takes the child's corner (1, 1) to (2,
  // 8).
  EXPECT_EQ(outer->GetBounds(), LuRect(2, 8, 2, 2));

  Rendering r(8, 12);
  r.Draw(outer);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 8; ++x) {
      // Colours count from the picture's top left corner, so target pixel (2, 8) shows Colour(0,
      // 0).
      bool in = x >= 2 && x < 4 && y >= 8 && y < 10;
      EXPECT_EQ(r.At(x, y), in ? Colour(x - 2, y - 8) : kBackground) << x << "," << y;
    }

  // The rectangle is shifted by (1, 7) on its way up, while the pass number 3 arrives unchanged.
  picture->Invalidate(LuRect(1, 1, 1, 1), 3);
  EXPECT_EQ(top.invalidations, (Invalidations{{LuRect(2, 8, 1, 1), 3}}));

  // Points go the other way, so (3, 9) - (1, 7) reaches the child as (2, 2).
  top.MoveTo(3, 9);
  EXPECT_TRUE(outer->HandleMouseMove(FakeView(), 3, 9));
  EXPECT_EQ(log, (Log{"pic path2,2", "pic enter", "pic move2,2"}));
  log.clear();
  top.MoveTo(4, 9);  // the right edge is outside
  // The child is still asked about (3, 2), although the point lies outside the offset nodes'
  // bounds: they leave the decision to the child.
  EXPECT_EQ(log, (Log{"pic path3,2", "pic leave"}));
}

TEST(TransformNodeTest, ScaleByTwoMapsRectanglesUpAndPointsDown) {
  Log log;
  PictureNode* picture = new PictureNode("pic", LuRect(0, 0, 4, 4), &log);
  LuTransformNode* node = new LuTransformNode(LuFloatTransformation::Scaling(2, 2), picture);
  FakeTop top(node);
  EXPECT_EQ(node->GetBounds(), LuRect(0, 0, 8, 8));

  picture->Invalidate(LuRect(1, 1, 2, 2), 0);
  // Both position and size double: (1, 1, 2, 2) becomes (2, 2, 4, 4).
  EXPECT_EQ(top.invalidations, (Invalidations{{LuRect(2, 2, 4, 4), 0}}));

  top.MoveTo(7, 7);
  EXPECT_EQ(log, (Log{"pic path4,4"}));  // 3.5 + 0.5 truncated; outside the 4 x 4 child
  log.clear();
  // Halved and rounded: 5 / 2 + 0.5 = 3 and 3 / 2 + 0.5 = 2, so the child sees (3, 2).
  top.MoveTo(5, 3);
  EXPECT_TRUE(node->HandleMouseMove(FakeView(), 5, 3));
  EXPECT_EQ(log, (Log{"pic path3,2", "pic enter", "pic move3,2"}));
  log.clear();

  // Outside its own bounds the child is never asked.
  EXPECT_FALSE(node->SetMousePath(8, 1));
  // A miss has to leave the flag false even after the hit at (5, 3).
  EXPECT_FALSE(node->isMousePath);
  EXPECT_TRUE(log.empty());
}

TEST(TransformNodeTest, DrawsScaledAndMovedPixels) {
  // The filter setting is global, so it is saved here and put back at the end for the tests that
  // follow. Filtering must be off because blended neighbours would spoil the exact colour
  // comparison.
  bool saved = sUseFiltering;
  LuTransformNode::Filter(false);
  EXPECT_FALSE(sUseFiltering);
  PictureNode* picture = new PictureNode("pic", LuRect(0, 0, 3, 2));
  // The first two numbers move by (1, 2) and the other four scale by 2, so a 3 x 2 picture covers
  // (1, 2, 6, 4).
  LuNodePtr node = new LuTransformNode(LuFloatTransformation(1, 2, 2, 0, 0, 2), picture);
  EXPECT_EQ(node->GetBounds(), LuRect(1, 2, 6, 4));
  Rendering r(10, 10);
  r.Draw(node);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      bool in = x >= 1 && x < 7 && y >= 2 && y < 6;
      // The integer division shows each source pixel as a 2 x 2 block: x = 1 and 2 both show
      // column 0, x = 5 and 6 column 2.
      EXPECT_EQ(r.At(x, y), in ? Colour((x - 1) / 2, (y - 2) / 2) : kBackground) << x << "," << y;
    }
  LuTransformNode::Filter(saved);
}

TEST(TransformNodeTest, FilteringChosenDuringAHoldTakesEffectWhenTheHoldEnds) {
  const bool saved = sUseFiltering;
  LuTransformNode::Filter(false);
  {
    // The inner scope matters: the choice made during the hold is only applied when this object is
    // destroyed.
    LuFilteringHold fade(true);
    LuTransformNode::Filter(true);
    EXPECT_FALSE(sUseFiltering) << "the held frames stay unfiltered";
  }
  EXPECT_TRUE(sUseFiltering);
  LuTransformNode::Filter(saved);
}

TEST(TransformNodeTest, SetTransformInvalidatesOnlyOnAChange) {
  LuTransformNode* node = new LuTransformNode(LuFloatTransformation(), new TestNode("a", LuRect(0, 0, 4, 4)));
  FakeTop top(node);
  // An equal transformation in a new object counts as no change, so the comparison is by value.
  node->SetTransform(LuFloatTransformation());
  EXPECT_TRUE(top.invalidations.empty());
  node->SetTransform(LuFloatTransformation(3, 0));
  EXPECT_EQ(top.invalidations, (Invalidations{{LuRect(0, 0, 4, 4), 0}, {LuRect(3, 0, 4, 4), 0}}));
}

TEST(TransformNodeTest, FlattenedTransformationSendsNoPointToTheChild) {
  Log log;
  // The matrix of four ones has determinant 1 x 1 - 1 x 1 = 0 and so no inverse; there is no child
  // point to compute for a mouse position.
  LuTransformNode* node =
      new LuTransformNode(LuFloatTransformation(0, 0, 1, 1, 1, 1), new PictureNode("pic", LuRect(0, 0, 4, 4), &log));
  FakeTop top(node);
  // The area is not empty, so the refusals below cannot be put down to empty bounds.
  EXPECT_FALSE(node->GetBounds().IsEmpty());
  EXPECT_FALSE(node->SetMousePath(2, 2));
  EXPECT_FALSE(node->HandleMouseMove(FakeView(), 2, 2));
  EXPECT_TRUE(log.empty());
  LuTransformNode empty(LuFloatTransformation::Scaling(2, 2), nullptr);
  EXPECT_EQ(empty.GetBounds(), LuRect());
  EXPECT_FALSE(empty.HandleMouseMove(FakeView(), 0, 0));
}

TEST(CenterNodeTest, CentresTheChildAndDrawsItThere) {
  Log log;
  // Half of an odd size is cut to a whole number: 7 / 2 = 3 and 5 / 2 = 2, hence (-3, -2).
  EXPECT_EQ(LuCenterNode(new TestNode("odd", LuRect(0, 0, 7, 5))).GetBounds(), LuRect(-3, -2, 7, 5));
  PictureNode* picture = new PictureNode("pic", LuRect(0, 0, 8, 5), &log);
  LuCenterNode* centre = new LuCenterNode(picture);
  // The offset (5, 3) plus the centring (-4, -2) puts the picture's corner at (1, 1).
  LuOffsetNode* place = new LuOffsetNode(5, 3, centre);
  FakeTop top(place);
  EXPECT_EQ(centre->GetBounds(), LuRect(-4, -2, 8, 5));

  Rendering r(10, 8);
  r.Draw(place);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      bool in = x >= 1 && x < 9 && y >= 1 && y < 6;
      EXPECT_EQ(r.At(x, y), in ? Colour(x - 1, y - 1) : kBackground) << x << "," << y;
    }

  top.MoveTo(5, 3);  // the centre: child point (4, 2)
  EXPECT_TRUE(place->HandleMouseMove(FakeView(), 5, 3));
  EXPECT_EQ(log, (Log{"pic path4,2", "pic enter", "pic move4,2"}));
}

TEST(CenterNodeTest, GrowingChildInvalidatesNewThenOldArea) {
  TestNode* child = new TestNode("a", LuRect(0, 0, 10, 10));
  LuCenterNode* centre = new LuCenterNode(child);
  FakeTop top(centre);
  child->Invalidate(LuRect(1, 1, 2, 2), 0);  // same size: moved by the offset
  EXPECT_EQ(top.invalidations, (Invalidations{{LuRect(-4, -4, 2, 2), 0}}));
  top.invalidations.clear();

  // Writing mRect directly skips the invalidations of SetBounds, so the centre node first meets
  // the new size in the next Invalidate. The shift then goes from -5 to -10 and moves the whole
  // child, so the old area needs a redraw too.
  child->mRect = LuRect(0, 0, 20, 20);
  child->Invalidate(child->mRect, 0);
  EXPECT_EQ(top.invalidations, (Invalidations{{LuRect(-10, -10, 20, 20), 0}, {LuRect(-5, -5, 10, 10), 0}}));
  EXPECT_EQ(centre->GetBounds(), LuRect(-10, -10, 20, 20));

  LuCenterNode empty(nullptr);
  EXPECT_EQ(empty.GetBounds(), LuRect());
  EXPECT_FALSE(empty.SetMousePath(0, 0));
}
