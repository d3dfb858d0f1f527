/*
 * Checks how a group node keeps its children in an array of slots, and how a wrapper node stands
 * in for its single child. The group tests share a fixture that links a group to a fake top, which
 * collects the invalidated rectangles, while the child nodes write their draws to a common log.
 * Most tests clear one of these records just before the step under test, so that the counts and
 * indexes that follow belong to that step. The wrapper tests build their own nodes and add an
 * outlet recorder and mouse moves.
 */
#include <gtest/gtest.h>

#include "graphics/canvas.h"
#include "node_test_support.h"
#include "support/outlet_recorder.h"

using namespace nodetest;

namespace {

// Keeps the null entries, so that a test can see where the gaps lie as well as the order of the
// children.
std::vector<LuNode*> Slots(const LuGroupNode& group) {
  std::vector<LuNode*> slots;
  for (int i = 0; i < group.SlotCount(); ++i) slots.push_back(group.ChildAt(i));
  return slots;
}

class GroupTest : public ::testing::Test {
 protected:
  GroupTest() : group(new LuGroupNode), top(group) {}

  // The returned pointer holds no reference. A test that reads a node after its removal must first
  // take a LuNodePtr to it.
  TestNode* Add(const std::string& name, const LuRect& r) {
    TestNode* node = new TestNode(name, r, &log);
    group->AddChild(node);
    return node;
  }

  // Declared first and so destroyed last, because the nodes keep a pointer to it. The group must
  // likewise come before top, whose initialiser uses it.
  Log log;
  LuGroupNode* group;
  FakeTop top;
};

TEST_F(GroupTest, EveryChildAddedIsKeptAndDrawnInOrder) {
  for (int i = 0; i < 5; ++i) Add(std::to_string(i), LuRect(i, 0, 1, 1));
  group->AddChild(nullptr);
  EXPECT_EQ(group->ChildCount(), 5);
  log.clear();
  RecordingCanvas canvas(LuRect(0, 0, 10, 10));
  group->Draw(canvas);
  EXPECT_EQ(log, (Log{"0 draw", "1 draw", "2 draw", "3 draw", "4 draw"}));
  EXPECT_EQ(group->GetBounds(), LuRect(0, 0, 5, 1));
}

TEST_F(GroupTest, RemovalLeavesAGapThatTheNextAddCloses) {
  TestNode* a = Add("A", LuRect(0, 0, 1, 1));
  TestNode* b = Add("B", LuRect(0, 0, 1, 1));
  TestNode* c = Add("C", LuRect(0, 0, 1, 1));
  // Three children occupy four slots. Removal only nulls slot 1; adding D then moves C down to
  // slot 1 and puts D in slot 2, so drawing order is kept.
  group->RemoveChild(b);
  EXPECT_EQ(Slots(*group), std::vector<LuNode*>({a, nullptr, c, nullptr}));
  EXPECT_EQ(group->ChildCount(), 2);
  TestNode* d = Add("D", LuRect(0, 0, 1, 1));
  EXPECT_EQ(Slots(*group), std::vector<LuNode*>({a, c, d, nullptr}));
  EXPECT_EQ(d->GetParent(), static_cast<LuNodeParent*>(group));
}

TEST_F(GroupTest, AddAndRemoveInvalidateTheChildAndLinkIt) {
  top.invalidations.clear();
  TestNode* a = Add("A", LuRect(1, 2, 3, 4));
  ASSERT_EQ(top.invalidations.size(), 1u);
  EXPECT_EQ(top.invalidations[0].first, LuRect(1, 2, 3, 4));
  // Keeps the node alive once the group lets go of it; the count of 1 checked below is this
  // reference alone.
  LuNodePtr keep = a;
  group->RemoveChild(a);
  EXPECT_EQ(top.invalidations.size(), 2u);
  EXPECT_EQ(top.invalidations[1].first, LuRect(1, 2, 3, 4));
  EXPECT_EQ(a->GetParent(), nullptr);
  EXPECT_EQ(a->RefCount(), 1);
  group->RemoveChild(a);  // not a child any more: nothing happens
  EXPECT_EQ(top.invalidations.size(), 2u);
}

TEST_F(GroupTest, BoundsAreTheUnionOfTheChildren) {
  EXPECT_EQ(group->GetBounds(), LuRect());
  Add("A", LuRect(0, 0, 10, 10));
  TestNode* b = Add("B", LuRect(20, 5, 10, 10));
  Add("E", LuRect(100, 100, 0, 0));  // empty bounds do not count
  // The right edge is 20 + 10 = 30 and the bottom 5 + 10 = 15. Counting the empty E would have
  // stretched the union to 100.
  EXPECT_EQ(group->GetBounds(), LuRect(0, 0, 30, 15));
  b->SetBounds(LuRect(-5, -5, 5, 5));
  // B now spans -5 to 0 and A 0 to 10, so both sides measure 15. The group has to follow a child's
  // move as well as adds and removals.
  EXPECT_EQ(group->GetBounds(), LuRect(-5, -5, 15, 15));
  group->RemoveChild(b);
  EXPECT_EQ(group->GetBounds(), LuRect(0, 0, 10, 10));
}

TEST_F(GroupTest, DrawsFirstToLastSkippingClippedChildren) {
  Add("A", LuRect(0, 0, 10, 10));
  TestNode* b = Add("B", LuRect(5, 5, 10, 10));
  Add("C", LuRect(500, 500, 10, 10));  // outside the canvas
  Add("D", LuRect(20, 0, 10, 10));
  group->MakeBottomMost(b);
  log.clear();
  RecordingCanvas canvas(LuRect(0, 0, 100, 100));
  group->Draw(canvas);
  EXPECT_EQ(log, Log({"B draw", "A draw", "D draw"}));
}

TEST_F(GroupTest, MakeTopMostAndBottomMost) {
  TestNode* a = Add("A", LuRect(0, 0, 1, 1));
  TestNode* b = Add("B", LuRect(0, 0, 2, 2));
  TestNode* c = Add("C", LuRect(0, 0, 3, 3));
  // Slot 3 is empty: the top-most child goes to the last slot of the array.
  top.invalidations.clear();
  group->MakeTopMost(a);
  EXPECT_EQ(Slots(*group), std::vector<LuNode*>({b, c, nullptr, a}));
  ASSERT_EQ(top.invalidations.size(), 1u);
  EXPECT_EQ(top.invalidations[0].first, LuRect(0, 0, 1, 1));

  top.invalidations.clear();
  group->MakeTopMost(a);  // already last
  group->MakeTopMost(nullptr);
  EXPECT_TRUE(top.invalidations.empty());
  EXPECT_EQ(Slots(*group), std::vector<LuNode*>({b, c, nullptr, a}));

  group->MakeBottomMost(b);  // already first: still invalidates
  ASSERT_EQ(top.invalidations.size(), 1u);
  EXPECT_EQ(top.invalidations[0].first, LuRect(0, 0, 2, 2));
  // B and C move up one slot to make room, and the gap that lay before A ends up last.
  group->MakeBottomMost(a);
  EXPECT_EQ(Slots(*group), std::vector<LuNode*>({a, b, c, nullptr}));

  // Through the observers, the sender is the node.
  LuEventOutlet raise;
  ConnectionManager::_Connect(raise, group->mMakeTopMostObserver);
  raise.Notify(nullptr, a);
  EXPECT_EQ(group->ChildAt(3), a);
  LuEventOutlet lower;
  ConnectionManager::_Connect(lower, group->mMakeBottomMostObserver);
  lower.Notify(nullptr, c);
  EXPECT_EQ(group->ChildAt(0), c);
  lower.Notify(nullptr, nullptr);  // no sender: ignored
  EXPECT_EQ(group->ChildCount(), 3);
}

TEST_F(GroupTest, SortBottomUpPutsLowerChildrenFirst) {
  TestNode* a = Add("A", LuRect(0, 10, 1, 1));
  TestNode* b = Add("B", LuRect(0, 50, 1, 1));
  TestNode* x = Add("X", LuRect(0, 0, 1, 1));
  TestNode* c = Add("C", LuRect(0, 30, 1, 1));
  // Leaves a gap in slot 2, between B and C, to show that sorting moves empty slots behind the
  // children.
  group->RemoveChild(x);
  top.invalidations.clear();
  group->SortBottomUp();
  EXPECT_EQ(Slots(*group), std::vector<LuNode*>({b, c, a, nullptr}));
  EXPECT_TRUE(top.invalidations.empty());
  // Sorting must neither gain nor lose references while it moves the pointers.
  EXPECT_EQ(a->RefCount(), 1);
}

// The group's slot holds the wrapper, not the inner node, so removal must look through wrappers.
// The wrapper leaves whole, with its own child still linked.
TEST_F(GroupTest, RemoveChildFindsTheWrapperHoldingTheNode) {
  TestNode* inner = new TestNode("inner", LuRect(0, 0, 4, 4), &log);
  LuTypedNode<LuWrapperNode> wrapper = new LuWrapperNode(inner);
  group->AddChild(wrapper);
  top.invalidations.clear();
  group->RemoveChild(inner);
  EXPECT_EQ(group->ChildCount(), 0);
  EXPECT_EQ(wrapper->GetParent(), nullptr) << "the wrapper was the group's child";
  EXPECT_EQ(inner->GetParent(), static_cast<LuNodeParent*>(wrapper.get()));
  ASSERT_EQ(top.invalidations.size(), 1u);
  EXPECT_EQ(top.invalidations[0].first, LuRect(0, 0, 4, 4));
}

TEST_F(GroupTest, RemoveAllChildrenInvalidatesTheWholeGroup) {
  TestNode* a = Add("A", LuRect(0, 0, 10, 10));
  Add("B", LuRect(20, 20, 10, 10));
  LuNodePtr keep = a;
  top.invalidations.clear();
  group->RemoveAllChildren();
  ASSERT_EQ(top.invalidations.size(), 1u);
  // One rectangle covers both children, from (0, 0) to 20 + 10 = 30 each way, instead of one for
  // each child.
  EXPECT_EQ(top.invalidations[0].first, LuRect(0, 0, 30, 30));
  EXPECT_EQ(group->ChildCount(), 0);
  EXPECT_EQ(a->GetParent(), nullptr);
  EXPECT_EQ(group->GetBounds(), LuRect());
}

TEST_F(GroupTest, FixedBoundsGroupReportsItsOwnArea) {
  LuFixedBoundsGroupNode* fixed = new LuFixedBoundsGroupNode(LuRect(0, 0, 5, 5));
  group->AddChild(fixed);
  // Far larger than the fixed area, so bounds taken from the children would show up in the next
  // check.
  fixed->AddChild(new TestNode("big", LuRect(0, 0, 50, 50)));
  EXPECT_EQ(fixed->GetBounds(), LuRect(0, 0, 5, 5));
  top.invalidations.clear();
  fixed->SetBounds(LuRect(10, 10, 2, 2));
  ASSERT_EQ(top.invalidations.size(), 2u);
  EXPECT_EQ(top.invalidations[0].first, LuRect(0, 0, 5, 5));
  EXPECT_EQ(top.invalidations[1].first, LuRect(10, 10, 2, 2));
}

// ---------------------------------------------------------------------------
// Wrapper

using BoolSink = testsupport::OutletRecorder<bool>;

TEST(WrapperNode, WithoutChildHasNoAreaAndDrawsNothing) {
  LuTypedNode<LuWrapperNode> wrapper = new LuWrapperNode;
  EXPECT_EQ(wrapper->GetBounds(), LuRect());
  EXPECT_FALSE(wrapper->SetMousePath(0, 0));
  EXPECT_EQ(wrapper->ChildUnderMouse(), nullptr);
  RecordingCanvas canvas(LuRect(0, 0, 10, 10));
  wrapper->Draw(canvas);
}

TEST(WrapperNode, SetChildInvalidatesOldAndNewAndReports) {
  Log log;
  // The counter is static and keeps its value between tests, so it has to start from zero here.
  TestNode::sDestroyed = 0;
  LuWrapperNode* wrapper = new LuWrapperNode(new TestNode("old", LuRect(0, 0, 4, 4), &log));
  FakeTop top(wrapper);
  // Connected after construction, so the first child is not reported; the recorded values come
  // from the three SetChild calls alone.
  BoolSink sink(wrapper->mHasChildOutlet);
  TestNode* fresh = new TestNode("new", LuRect(10, 10, 2, 2), &log);
  wrapper->SetChild(fresh);
  EXPECT_EQ(log, Log({"old destroyed"}));
  ASSERT_EQ(top.invalidations.size(), 3u);
  EXPECT_EQ(top.invalidations[0].first, LuRect(0, 0, 4, 4));    // old child
  EXPECT_EQ(top.invalidations[1].first, LuRect(0, 0, 4, 4));    // old wrapper area
  EXPECT_EQ(top.invalidations[2].first, LuRect(10, 10, 2, 2));  // new child
  EXPECT_EQ(fresh->GetParent(), static_cast<LuNodeParent*>(wrapper));
  EXPECT_EQ(wrapper->GetBounds(), LuRect(10, 10, 2, 2));

  // The present child again: kept alive, linked, both steps again.
  top.invalidations.clear();
  // The wrapper holds the only reference, so releasing the old child before securing the new one
  // would destroy the node being set.
  wrapper->SetChild(fresh);
  EXPECT_EQ(TestNode::sDestroyed, 1);
  EXPECT_EQ(fresh->GetParent(), static_cast<LuNodeParent*>(wrapper));
  EXPECT_EQ(top.invalidations.size(), 3u);

  // Destroys the node, so fresh must not be used from here on.
  wrapper->SetChild(nullptr);
  EXPECT_EQ(TestNode::sDestroyed, 2);
  EXPECT_EQ(sink.values, std::vector<bool>({true, true, false}));
  EXPECT_EQ(wrapper->GetBounds(), LuRect());
}

TEST(WrapperNode, IsOnThePathExactlyWhenItsChildIs) {
  Log log;
  LuWrapperNode* wrapper = new LuWrapperNode(new TestNode("c", LuRect(0, 0, 4, 4), &log));
  FakeTop top(wrapper);
  top.MoveTo(1, 1);
  EXPECT_TRUE(wrapper->wasMousePath);
  EXPECT_EQ(log, Log({"c enter"}));
  // The wrapper passes the button on to its child, which logs it as down2.
  EXPECT_TRUE(wrapper->HandleMouseDown(FakeView(), 2));
  top.MoveTo(9, 9);
  EXPECT_FALSE(wrapper->wasMousePath);
  EXPECT_EQ(log, Log({"c enter", "c down2", "c leave"}));
}

}  // namespace
