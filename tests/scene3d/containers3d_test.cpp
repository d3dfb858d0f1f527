// The 3D containers: drawing order, frame mapping of rays and points,
// group order, switch, hot spot and visibility.
#include <gtest/gtest.h>

#include <cmath>

#include "scene3d/group_node3d.h"
#include "scene3d/node_view3d.h"
#include "scene3d/switch_node3d.h"
#include "scene3d/wrapper_node3d.h"
#include "scene_test_support.h"

namespace {

using Log = std::vector<std::string>;

// Uses an absolute tolerance because a rotation can leave a tiny remainder where 0 is expected,
// which a relative float comparison would reject.
void ExpectPoint(const Lu3DPoint& p, float x, float y, float z) {
  EXPECT_NEAR(p.x, x, 1e-4);
  EXPECT_NEAR(p.y, y, 1e-4);
  EXPECT_NEAR(p.z, z, 1e-4);
}

TEST(Containers3D, GroupDrawsFirstToLastInsideItsNameAndFramesPlaceTheChild) {
  Log log;
  Lu3DGroupNode* group = new Lu3DGroupNode;
  Lu3DNodePtr keep(group);
  LogNode* a = new LogNode("a", &log);
  LogNode* b = new LogNode("b", &log);
  group->AddChild(a);
  // A null child takes a slot, so the size below is 3, but drawing must step over it.
  group->AddChild(nullptr);  // kept, skipped
  group->AddChild(new Lu3DOffsetNode(1, 2, 3, b));
  RecordingCanvas canvas;
  group->Draw(canvas);
  EXPECT_EQ(group->mChildren.size, 3u);
  EXPECT_EQ(log, (Log{"draw a", "draw b"}));
  // The offset's push and pop lie inside the group's name pair, and everything opened is closed in
  // reverse order.
  EXPECT_EQ(canvas.log, (Log{"name", "push", "name", "/name", "pop", "/name"}));
  EXPECT_EQ(b->lastDrawn.tx, 1);
  EXPECT_EQ(b->lastDrawn.ty, 2);
  EXPECT_EQ(b->lastDrawn.tz, 3);
  // Back to the single base entry: a pop left out would shift whatever is drawn next.
  EXPECT_EQ(canvas.stack.size(), 1u);
  log.clear();
}

TEST(Containers3D, OffsetNodeMovesTheRayIntoTheChildsFrame) {
  LogNode* leaf = new LogNode("leaf", nullptr);
  leaf->always = true;
  Lu3DNodePtr offset(new Lu3DOffsetNode(0, 0, 300, leaf));
  ASSERT_TRUE(offset->SetMousePath(Lu3DPoint(0, 0, 0), Lu3DPoint(0, 0, 1)));
  offset->SetWasMousePath(false);
  Lu3DNodeView view(nullptr);
  offset->HandleMouseMove(view, Lu3DPoint(0, 0, 0), Lu3DPoint(0, 0, 1));
  EXPECT_EQ(leaf->moves, 1);
  // Both points of the ray lose the offset, 0 - 300 and 1 - 300, so its direction is unchanged.
  ExpectPoint(leaf->lastP1, 0, 0, -300);
  ExpectPoint(leaf->lastP2, 0, 0, -299);
}

TEST(Containers3D, ScaleAndTransformNodesMapPointsWithTheInverse) {
  // The leaf is solid in the unit cube [0, size) x [0, size) x [0, 1).
  LogNode* scaled = new LogNode("s", nullptr, 0, 0, 10);
  Lu3DNodePtr scale(new Lu3DScaleNode(2, 4, 8, scaled));
  // Dividing by the scale gives (9.5, 9.75, 0.875), just inside the leaf. In the next check 21 / 2
  // = 10.5 falls outside its size of 10.
  EXPECT_TRUE(scale->IsSolid(Lu3DPoint(19, 39, 7)));
  EXPECT_FALSE(scale->IsSolid(Lu3DPoint(21, 1, 1)));

  // A quarter turn about z takes +x to -y; the child's square at x 10..20
  // then appears at y -20..-10 in the parent frame.
  Lu3DTransformation quarter(0, 0, 90, 0, 0, 0);
  LogNode* turned = new LogNode("t", nullptr, 10, 0, 10);
  Lu3DNodePtr transform(new Lu3DTransformNode(quarter, turned));
  Lu3DPoint drawn = quarter * Lu3DPoint(15, 5, 0);
  ExpectPoint(drawn, 5, -15, 0);
  EXPECT_TRUE(transform->SetMousePath(Lu3DPoint(5, -15, -1), Lu3DPoint(5, -15, 1)));
  // The turn takes (x, y) to (y, -x), so its inverse takes (15, 5) to (-5, 15), left of the
  // square. Mapping with the forward matrix, or not at all, would fail one of these two checks.
  EXPECT_FALSE(transform->SetMousePath(Lu3DPoint(15, 5, -1), Lu3DPoint(15, 5, 1)));
  EXPECT_TRUE(transform->IsSolid(Lu3DPoint(5, -15, 0.5f)));

  RecordingCanvas canvas;
  transform->Draw(canvas);
  EXPECT_TRUE(turned->lastDrawn == quarter);
}

TEST(Containers3D, GroupOffersTheRayLastToFirstAndTheCapturedNodeFirst) {
  Log log;
  Lu3DGroupNode* group = new Lu3DGroupNode;
  Lu3DNodePtr keep(group);
  LogNode* a = new LogNode("a", &log);
  LogNode* b = new LogNode("b", &log);
  a->always = b->always = true;
  group->AddChild(a);
  group->AddChild(b);
  Lu3DPoint p1, p2(0, 0, 1);
  ASSERT_TRUE(group->SetMousePath(p1, p2));
  // Both children accept the ray, so the order alone decides, and the last one added wins.
  EXPECT_EQ(group->ChildUnderMouse(), b);
  EXPECT_FALSE(a->isMousePath);

  Lu3DNodeView view(nullptr);
  // The group finds the captured node through this global, so it must be set before the ray is
  // offered.
  g3DView = &view;
  view.mCapturedNode = a;
  ASSERT_TRUE(group->SetMousePath(p1, p2));
  EXPECT_EQ(group->ChildUnderMouse(), a);
  EXPECT_FALSE(b->isMousePath);
  // The view is a local object, so the global pointer is cleared before it goes out of scope.
  view.mCapturedNode = nullptr;
  g3DView = nullptr;

  a->always = b->always = false;
  // With no child hit, the group must also clear its own flag, which the earlier hit left set.
  EXPECT_FALSE(group->SetMousePath(p1, p2));
  EXPECT_FALSE(group->isMousePath);
  log.clear();
}

TEST(Containers3D, GroupOrderEditing) {
  Lu3DGroupNode group;
  LogNode *a = new LogNode("a", nullptr), *b = new LogNode("b", nullptr), *c = new LogNode("c", nullptr);
  LogNode* absent = new LogNode("x", nullptr);
  // This node never joins the group, so it needs an owner of its own.
  Lu3DNodePtr keepAbsent(absent);
  group.AddChild(a);
  group.AddChild(b);
  group.AddChild(c);
  auto order = [&] {
    std::vector<Lu3DNode*> v;
    for (Lu3DNodePtr& p : group.mChildren) v.push_back(p.get());
    return v;
  };
  // None of these three calls may change the order: c is already last, absent is not a child and
  // must not be added, and null is ignored.
  group.MakeTopMost(c);
  group.MakeTopMost(absent);
  group.MakeTopMost(nullptr);
  EXPECT_EQ(order(), (std::vector<Lu3DNode*>{a, b, c}));
  group.MakeTopMost(a);
  EXPECT_EQ(order(), (std::vector<Lu3DNode*>{b, c, a}));
  // The group alone holds a. Moving it must neither leak a reference nor drop the last one on the
  // way, which would destroy the node.
  EXPECT_EQ(a->RefCount(), 1);
  group.RemoveChild(absent);
  group.RemoveChild(nullptr);
  group.RemoveChild(c);
  EXPECT_EQ(order(), (std::vector<Lu3DNode*>{b, a}));
}

TEST(Containers3D, SwitchStepsWithTheWheelWithinItsChildren) {
  Lu3DSwitchNode* sw = new Lu3DSwitchNode;
  Lu3DNodePtr keep(sw);
  Lu3DNodeView view(nullptr);
  EXPECT_TRUE(sw->HandleMouseDown(view, 4));  // empty: consumed, nothing shown
  EXPECT_EQ(sw->GetIndex(), -1);
  sw->Next();  // an empty switch has nothing to step to
  EXPECT_EQ(sw->GetIndex(), -1);
  EXPECT_EQ(sw->GetChild(), nullptr);

  LogNode *a = new LogNode("a", nullptr), *b = new LogNode("b", nullptr), *c = new LogNode("c", nullptr);
  // The first child added to an empty switch becomes the shown one; later additions leave the
  // index alone.
  sw->AddChild(a);
  EXPECT_EQ(sw->GetIndex(), 0);
  EXPECT_EQ(sw->GetChild(), a);
  sw->AddChild(b);
  sw->AddChild(c);
  EXPECT_EQ(sw->GetChild(), a);
  EXPECT_TRUE(sw->HandleMouseDown(view, 5));  // at 0: consumed, no change
  EXPECT_EQ(sw->GetIndex(), 0);
  EXPECT_TRUE(sw->HandleMouseDown(view, 4));
  EXPECT_TRUE(sw->HandleMouseDown(view, 4));
  EXPECT_EQ(sw->GetChild(), c);
  EXPECT_TRUE(sw->HandleMouseDown(view, 4));  // at the last: consumed, no change
  EXPECT_EQ(sw->GetIndex(), 2);
  // Only the wheel buttons 4 and 5 are consumed by the switch itself, even when they change
  // nothing.
  EXPECT_FALSE(sw->HandleMouseDown(view, 1));
  // Next wraps from the last child, index 2, to the first, unlike the wheel, which stops at either
  // end.
  sw->Next();
  EXPECT_EQ(sw->GetChild(), a);
  // An index past the end is kept as given and not clamped, so GetChild has to check the range.
  sw->SetIndex(7);
  EXPECT_EQ(sw->GetChild(), nullptr);
  EXPECT_EQ(sw->GetIndex(), 7);

  sw->SetIndex(2);
  sw->RemoveChild(c);  // the shown one: nothing shown until told
  EXPECT_EQ(sw->GetChild(), nullptr);
  EXPECT_EQ(sw->mChildren.size, 2u);
  sw->SetIndex(1);
  // With a and b left and index 1 on b, removing a shifts b to slot 0. An unchanged index would
  // point past the end.
  sw->RemoveChild(a);  // below the index: the index follows b down
  EXPECT_EQ(sw->GetIndex(), 0);
  EXPECT_EQ(sw->GetChild(), b);
  sw->RemoveAllChildren();
  EXPECT_EQ(sw->GetIndex(), -1);
  EXPECT_EQ(sw->GetChild(), nullptr);
  EXPECT_EQ(sw->mChildren.size, 0u);
}

// Writes both of the hot spot's reports to one log, which the leaf can share, so their relative
// order can be checked. The observers are bound to this object's address, so it must stay in place
// while they are connected.
struct Clicks {
  void ClickedCallback(const bool& value, void* from) {
    log.push_back("clicked " + std::to_string(value));
    sender = from;
  }
  void IdCallback(const int& value, void*) { log.push_back("id " + std::to_string(value)); }
  Log log;
  void* sender = nullptr;
  LuEventObserver clicked{LuMemberCallback<&Clicks::ClickedCallback>, this};
  LuEventObserver id{LuMemberCallback<&Clicks::IdCallback>, this};
};

TEST(Containers3D, HotSpotReportsItsButtonAndStillPassesThePressOn) {
  Clicks clicks;
  Log log;
  LogNode* leaf = new LogNode("leaf", &clicks.log);
  leaf->always = true;
  Lu3DHotSpotNode* spot = new Lu3DHotSpotNode(clicks.id, 42, leaf, 1);
  Lu3DNodePtr keep(spot);
  // The id observer was handed to the constructor, while the clicked outlet has to be connected
  // separately.
  ConnectionManager::_Connect(spot->mClickedOutlet, clicks.clicked);
  spot->SetMousePath(Lu3DPoint(), Lu3DPoint(0, 0, 1));
  spot->SetWasMousePath(false);
  // Drops what the leaf logged when the mouse path was set, leaving only the presses.
  clicks.log.clear();
  Lu3DNodeView view(nullptr);
  spot->HandleMouseDown(view, 1);
  spot->HandleMouseDown(view, 3);
  // Button 1 is the spot's own, so both reports come before the leaf sees the press. Button 3
  // reports nothing but still reaches the leaf.
  EXPECT_EQ(clicks.log, (Log{"clicked 1", "id 42", "down leaf 1", "down leaf 3"}));
  EXPECT_EQ(clicks.sender, static_cast<void*>(spot));
  keep = nullptr;
}

TEST(Containers3D, HiddenVisibilityNodeIsNeitherDrawnNorHit) {
  Log log;
  LogNode* leaf = new LogNode("leaf", &log);
  leaf->always = true;
  Lu3DVisibilityNode* vis = new Lu3DVisibilityNode(leaf, false);
  Lu3DGroupNode group;
  group.AddChild(vis);
  RecordingCanvas canvas;
  group.Draw(canvas);
  EXPECT_FALSE(group.SetMousePath(Lu3DPoint(), Lu3DPoint(0, 0, 1)));
  group.SetWasMousePath(false);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(vis->wasMousePath);
  // The flag is read on each draw and each ray, so changing it needs no further call.
  vis->visible = true;
  group.Draw(canvas);
  EXPECT_TRUE(group.SetMousePath(Lu3DPoint(), Lu3DPoint(0, 0, 1)));
  group.SetWasMousePath(false);
  // The log holds one draw and one enter although each was tried twice, so the hidden round added
  // nothing.
  EXPECT_EQ(log, (Log{"draw leaf", "enter leaf"}));
  log.clear();
}

}  // namespace
