/*
 * Checks two nodes that limit what is seen of a child: one cuts it to a rectangle, the other shows
 * or hides it as a whole. Each limit has to hold alike for drawing, bounds, mouse points and
 * invalidations, so the tests look at pixels, the child's log and FakeTop's list. Both nodes can
 * also be driven by outlets, which pass the address of a rectangle or a bool to the node's
 * observer.
 */
#include <gtest/gtest.h>

#include "layout_test_support.h"
#include "nodes/clipping_node.h"
#include "nodes/offset_nodes.h"
#include "nodes/visibility_node.h"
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
using Invalidations = std::vector<std::pair<LuRect, int>>;

using BoolLog = testsupport::OutletRecorder<bool>;
}  // namespace

TEST(ClippingNodeTest, DrawsOnlyInsideTheClipUpToItsEdges) {
  PictureNode* picture = new PictureNode("pic", LuRect(0, 0, 8, 8));
  LuNodePtr clip = new LuClippingNode(LuRect(2, 3, 4, 2), picture);
  EXPECT_EQ(clip->GetBounds(), LuRect(2, 3, 4, 2));
  Rendering r(10, 10);
  r.Draw(clip);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      // The clip's right and bottom edges are outside: 2 + 4 = 6 and 3 + 2 = 5 are the first
      // column and row not drawn. The child starts at the origin, so its colours match the surface
      // coordinates.
      bool in = x >= 2 && x < 6 && y >= 3 && y < 5;
      EXPECT_EQ(r.At(x, y), in ? Colour(x, y) : kBackground) << x << "," << y;
    }
  // The canvas's own clip is restored afterwards.
  Rendering again(10, 10);
  LuSDLCanvas canvas(again.target.Get(), LuRect(0, 0, 10, 10));
  clip->Draw(canvas);
  // One entry is the canvas's own clip. A second one would mean that Draw pushed its clip without
  // taking it off again, and later drawing would be cut as well.
  EXPECT_EQ(canvas.clipRects.size, 1);
}

TEST(ClippingNodeTest, ChildOutsideTheClipIsCutAway) {
  Log log;
  PictureNode* picture = new PictureNode("pic", LuRect(20, 20, 4, 4), &log);
  LuClippingNode* clip = new LuClippingNode(LuRect(0, 0, 10, 10), picture);
  FakeTop top(clip);
  // The bounds are the part common to clip and child. The clip ends at 10 and the child starts at
  // 20, so nothing is left and the child's invalidation is dropped.
  EXPECT_TRUE(clip->GetBounds().IsEmpty());
  Rendering r(30, 30);
  r.Draw(clip);
  EXPECT_EQ(r.At(21, 21), kBackground);
  picture->Invalidate(picture->mRect, 0);
  EXPECT_TRUE(top.invalidations.empty());
  EXPECT_FALSE(clip->SetMousePath(21, 21));
  EXPECT_TRUE(log.empty());  // no point reached the child
}

TEST(ClippingNodeTest, CutsInvalidationsAndMouseToTheClip) {
  Log log;
  PictureNode* child = new PictureNode("pic", LuRect(0, 0, 100, 100), &log);
  LuClippingNode* clip = new LuClippingNode(LuRect(10, 10, 20, 20), child);
  FakeTop top(clip);
  child->Invalidate(LuRect(0, 0, 100, 100), 1);
  // The rectangle is cut to the clip, while the second argument, 1, is passed up as it came.
  EXPECT_EQ(top.invalidations, (Invalidations{{LuRect(10, 10, 20, 20), 1}}));

  // The clip covers 10..29 on both axes, so 29 is the last point inside. The three misses below
  // return false and leave no entry in the child's log.
  EXPECT_TRUE(clip->SetMousePath(29, 29));
  EXPECT_FALSE(clip->SetMousePath(30, 15));  // right edge
  EXPECT_FALSE(clip->SetMousePath(15, 30));  // bottom edge
  EXPECT_FALSE(clip->SetMousePath(9, 15));
  EXPECT_EQ(log, (Log{"pic path29,29"}));
  log.clear();
  top.MoveTo(12, 14);  // the same frame: the point reaches the child unchanged
  EXPECT_TRUE(clip->HandleMouseMove(FakeView(), 12, 14));
  // The order matters: the path is set first, then the child is told of the entry, and only then
  // of the move.
  EXPECT_EQ(log, (Log{"pic path12,14", "pic enter", "pic move12,14"}));
}

TEST(ClippingNodeTest, SettersInvalidateEvenWithoutAChange) {
  LuClippingNode* clip = new LuClippingNode(LuRect(10, 10, 20, 20), new TestNode("a", LuRect(0, 0, 100, 100)));
  FakeTop top(clip);
  clip->SetClipRect(LuRect(10, 10, 20, 20));
  // One rectangle is for the area before the call and one for the area after it; they are equal
  // here since the clip stays the same.
  EXPECT_EQ(top.invalidations, (Invalidations{{LuRect(10, 10, 20, 20), 0}, {LuRect(10, 10, 20, 20), 0}}));
  top.invalidations.clear();
  clip->SetWidth(5);
  clip->SetHeight(6);
  clip->SetBounds(LuRect(1, 2, 5, 6));
  // Three setters give three pairs of old and new area. SetWidth(5), for instance, reports the 20
  // x 20 clip and then the 5 x 20 one, so uncovered pixels are redrawn too.
  EXPECT_EQ(top.invalidations, (Invalidations{{LuRect(10, 10, 20, 20), 0},
                                              {LuRect(10, 10, 5, 20), 0},
                                              {LuRect(10, 10, 5, 20), 0},
                                              {LuRect(10, 10, 5, 6), 0},
                                              {LuRect(10, 10, 5, 6), 0},
                                              {LuRect(1, 2, 5, 6), 0}}));
}

TEST(ClippingNodeTest, BoundsOutletSetsOnlyTheSize) {
  LuClippingNode* clip = new LuClippingNode(LuRect(10, 10, 20, 20), new TestNode("a", LuRect(0, 0, 100, 100)));
  FakeTop top(clip);
  LuEventOutlet outlet;
  ConnectionManager::_Connect(outlet, clip->mClipBoundsObserver);
  LuRect sameSize(50, 60, 20, 20);
  // Only width and height are taken from the rectangle; 50 and 60 are ignored. Unlike SetClipRect,
  // an equal size causes no invalidation.
  outlet.Notify(&sameSize, nullptr);
  EXPECT_TRUE(top.invalidations.empty());
  EXPECT_EQ(clip->ClipRect(), LuRect(10, 10, 20, 20));
  LuRect bigger(50, 60, 40, 30);
  outlet.Notify(&bigger, nullptr);
  EXPECT_EQ(clip->ClipRect(), LuRect(10, 10, 40, 30));
  EXPECT_EQ(top.invalidations, (Invalidations{{LuRect(10, 10, 20, 20), 0}, {LuRect(10, 10, 40, 30), 0}}));
}

TEST(VisibilityNodeTest, ShowAndHideInvalidateOnceAndNotify) {
  TestNode* child = new TestNode("a", LuRect(2, 3, 4, 5));
  LuVisibilityNode* node = new LuVisibilityNode(child, true);
  FakeTop top(node);
  BoolLog log;
  ConnectionManager::_Connect(node->mVisibleOutlet, log.observer);

  // Showing a node that is already visible must neither redraw nor notify.
  node->Show(true);
  EXPECT_TRUE(top.invalidations.empty());
  EXPECT_TRUE(log.values.empty());

  node->Hide(true);
  // The invalidated area is the one the child took up until now, although the node's bounds are
  // empty once it is hidden.
  EXPECT_EQ(top.invalidations, (Invalidations{{LuRect(2, 3, 4, 5), 0}}));
  EXPECT_EQ(log.values, (std::vector<bool>{false}));
  top.invalidations.clear();

  // Hidden: no area, no mouse, no view, invalidations go nowhere.
  EXPECT_EQ(node->GetBounds(), LuRect());
  EXPECT_FALSE(node->SetMousePath(3, 4));
  EXPECT_EQ(node->GetNodeView(child), nullptr);
  // The child changes while hidden. Nothing is passed up now, so showing the node has to use the
  // child's bounds at that moment, 10 x 10 and not the earlier 4 x 5.
  child->mRect = LuRect(0, 0, 10, 10);
  child->Invalidate(child->mRect, 0);
  EXPECT_TRUE(top.invalidations.empty());

  node->Toggle();  // shown again: the whole child area comes into view
  EXPECT_EQ(top.invalidations, (Invalidations{{LuRect(0, 0, 10, 10), 0}}));
  EXPECT_EQ(node->GetNodeView(child), &FakeView());
  EXPECT_TRUE(node->SetMousePath(3, 4));
  node->Toggle();
  node->Toggle();
  EXPECT_EQ(log.values, (std::vector<bool>{false, true, false, true}));
}

TEST(VisibilityNodeTest, HiddenNodeIsNotDrawnAndAddsNoAreaToAGroup) {
  PictureNode* picture = new PictureNode("pic", LuRect(0, 0, 4, 4));
  LuVisibilityNode* node = new LuVisibilityNode(picture, false);
  LuNodePtr group = new LuGroupNode(new TestNode("b", LuRect(10, 10, 2, 2)), node);
  // The hidden picture at the origin would widen the union to (0, 0, 12, 12) if its area counted.
  EXPECT_EQ(group->GetBounds(), LuRect(10, 10, 2, 2));
  Rendering r(4, 4);
  r.Draw(node);
  EXPECT_EQ(picture->draws, 0);
  EXPECT_EQ(r.At(1, 1), kBackground);
  node->Show(true);
  r.Draw(node);
  EXPECT_EQ(r.At(1, 1), Colour(1, 1));
}

TEST(VisibilityNodeTest, OutletsDriveShowAndHide) {
  LuEventOutlet checkBox;
  LuEventOutlet closeButton;
  LuVisibilityNode* shown = new LuVisibilityNode(checkBox, new TestNode("a", LuRect(0, 0, 4, 4)), false);
  // With the leading true this node hides when its outlet sends true and shows on false, the
  // reverse of the first one.
  LuVisibilityNode* hidden = new LuVisibilityNode(true, closeButton, new TestNode("b", LuRect(8, 0, 4, 4)), true);
  LuGroupNode* group = new LuGroupNode(shown, hidden);
  FakeTop top(group);

  bool on = true;
  checkBox.Notify(&on, nullptr);
  EXPECT_TRUE(shown->IsVisible());
  EXPECT_EQ(top.invalidations, (Invalidations{{LuRect(0, 0, 4, 4), 0}}));
  closeButton.Notify(&on, nullptr);  // true hides
  EXPECT_FALSE(hidden->IsVisible());
  EXPECT_EQ(top.invalidations.back(), (std::pair<LuRect, int>{LuRect(8, 0, 4, 4), 0}));
  // With the second node hidden, the group shrinks to the first node's 4 x 4 area.
  EXPECT_EQ(group->GetBounds(), LuRect(0, 0, 4, 4));
  bool off = false;
  checkBox.Notify(&off, nullptr);
  EXPECT_FALSE(shown->IsVisible());
  closeButton.Notify(&off, nullptr);
  EXPECT_TRUE(hidden->IsVisible());
}
