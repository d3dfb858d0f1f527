/*
 * Checks what nodes in a tree owe each other: counted references and parent links, redraw requests
 * and bounds changes that climb to the top, and the mouse path and events that travel down.
 * FakeTop is the parent of the root and records what reaches it, while test nodes write their
 * calls into a shared log, so that order can be compared as a list. MoveTo runs a whole path step
 * with enters and leaves; SetMousePath alone only marks the nodes under a point. The last tests
 * cover drawing a node through an image at a given opacity.
 */
#include <gtest/gtest.h>

#include "graphics/surface.h"
#include "node_test_support.h"
#include "nodes/pointless_node.h"
#include "support/counted_pointer_suite.h"
#include "support/outlet_recorder.h"

using namespace nodetest;

// Counts destroyed test nodes for the whole program, so the tests here that read it set it to 0
// first.
int nodetest::TestNode::sDestroyed = 0;

namespace {

// ---------------------------------------------------------------------------
// Counted pointers

struct NodeFamily {
  // A minimal concrete node for the shared counted-pointer suite, which takes the node, pointer
  // and release operation from this struct.
  struct Leaf : LuNode {
    void Draw(LuCanvas&) override {}
    LuRect GetBounds() override { return LuRect(); }
  };
  using Pointer = LuNodePtr;
  template <class T>
  using Typed = LuTypedNode<T>;
  static void Release(LuNode* node) { node->ReleaseNodeReference(); }
};

// p = p->child through a wrapper: the child outlives the wrapper and is
// unlinked from it.
TEST(NodePtr, AWrapperDyingUnderAnAssignmentUnlinksItsChild) {
  TestNode::sDestroyed = 0;
  LuNodePtr p = new LuWrapperNode(new TestNode("child", LuRect(1, 2, 3, 4)));
  // The right side is a raw pointer to a child owned by the wrapper that p itself holds. The
  // assignment has to reference the child before it releases the wrapper, or the child would die
  // with it.
  p = static_cast<LuWrapperNode*>(p.get())->GetChild();
  EXPECT_EQ(TestNode::sDestroyed, 0);
  ASSERT_TRUE(p);
  // The link to the parent must be cleared when the wrapper dies, or it would point to a destroyed
  // node.
  EXPECT_EQ(p->GetParent(), nullptr);
  EXPECT_EQ(p->GetBounds(), LuRect(1, 2, 3, 4));
}

}  // namespace

namespace testsupport {
// The macro refers to names that the suite's own macros generated, so it has to stand in the
// suite's namespace.
INSTANTIATE_TYPED_TEST_SUITE_P(NodePtr, CountedPointerTest, NodeFamily);
}

namespace {

// ---------------------------------------------------------------------------
// Bounds and redraw requests

TEST(NodeProtocol, InvalidateWithoutParentDoesNothing) {
  LuNodePtr node = new TestNode("n", LuRect(0, 0, 4, 4));
  // The request has no parent to climb to; returning normally is the point here.
  node->Invalidate(LuRect(0, 0, 4, 4), 0);
  EXPECT_EQ(node->GetParent(), nullptr);
}

// A node whose bounds cannot be set.
class FixedNode : public LuNode {
 public:
  void Draw(LuCanvas&) override {}
  // SetBounds is not overridden, so the base version runs against bounds that never change.
  LuRect GetBounds() override { return LuRect(3, 4, 5, 6); }
};

using RectSink = testsupport::OutletRecorder<LuRect>;

TEST(NodeProtocol, BaseSetBoundsKeepsBoundsAndReportsThem) {
  LuNodePtr node = new FixedNode;
  RectSink sink(node->mBoundsOutlet);
  node->SetBounds(LuRect(100, 100, 1, 1));
  EXPECT_EQ(node->GetBounds(), LuRect(3, 4, 5, 6));
  // One report is sent although nothing changed, and it carries the real bounds and not the
  // requested ones.
  ASSERT_EQ(sink.values.size(), 1u);
  EXPECT_EQ(sink.values[0], LuRect(3, 4, 5, 6));
}

TEST(NodeProtocol, BoundsObserverSetsBounds) {
  LuNodePtr node = new TestNode("n", LuRect(0, 0, 1, 1));
  LuEventOutlet source;
  ConnectionManager::_Connect(source, node->mBoundsObserver);
  LuRect r(7, 8, 9, 10);
  // The observer receives the address of the rectangle, so the value sent must be a LuRect.
  source.Notify(&r, nullptr);
  EXPECT_EQ(node->GetBounds(), r);
}

TEST(NodeProtocol, InvalidationReachesTheTopInParentSpace) {
  TestNode* leaf = new TestNode("leaf", LuRect(10, 20, 5, 5));
  LuGroupNode* group = new LuGroupNode(leaf, nullptr);
  LuWrapperNode* wrapper = new LuWrapperNode(group);
  FakeTop top(wrapper);
  // Drops requests recorded while the tree was put together.
  top.invalidations.clear();

  // Neither the group nor the wrapper shifts its children, so the rectangle and the number 3
  // arrive at the top unchanged.
  leaf->Invalidate(LuRect(11, 21, 2, 2), 3);
  ASSERT_EQ(top.invalidations.size(), 1u);
  EXPECT_EQ(top.invalidations[0].first, LuRect(11, 21, 2, 2));
  EXPECT_EQ(top.invalidations[0].second, 3);

  // A move invalidates the old and the new area, then reports the bounds.
  top.invalidations.clear();
  RectSink sink(leaf->mBoundsOutlet);
  leaf->SetBounds(LuRect(30, 40, 5, 5));
  ASSERT_EQ(top.invalidations.size(), 2u);
  EXPECT_EQ(top.invalidations[0].first, LuRect(10, 20, 5, 5));
  EXPECT_EQ(top.invalidations[1].first, LuRect(30, 40, 5, 5));
  EXPECT_EQ(sink.values.size(), 1u);
  EXPECT_EQ(group->GetBounds(), LuRect(30, 40, 5, 5)) << "the invalidation marked the cache stale";
}

TEST(NodeProtocol, ChildBoundsChangedClimbsThenReports) {
  LuGroupNode* group = new LuGroupNode(new TestNode("a", LuRect(0, 0, 2, 2)), nullptr);
  FakeTop top(group);
  RectSink sink(group->mBoundsOutlet);
  LuEventOutlet childOutlet;
  ConnectionManager::_Connect(childOutlet, group->mChildBoundsObserver);
  LuRect r;
  // The rectangle sent is empty, yet the group reports (0, 0, 2, 2): it uses its own bounds and
  // not the value from the child.
  childOutlet.Notify(&r, nullptr);
  EXPECT_EQ(top.boundsChanges, 1);
  ASSERT_EQ(sink.values.size(), 1u);
  EXPECT_EQ(sink.values[0], LuRect(0, 0, 2, 2));
}

TEST(NodeProtocol, GetNodeViewClimbsToTheTop) {
  TestNode* leaf = new TestNode("leaf", LuRect());
  LuWrapperNode* inner = new LuWrapperNode(leaf);
  LuWrapperNode* outer = new LuWrapperNode(inner);
  FakeTop top(outer);
  EXPECT_EQ(inner->GetNodeView(leaf), &FakeView());
  // The answer comes from a fresh climb each time: once the top is detached, the same call gives
  // null.
  top.attached = false;
  EXPECT_EQ(inner->GetNodeView(leaf), nullptr);
  EXPECT_EQ(leaf->GetWindowRef(), nullptr);
  EXPECT_EQ(LuNode::GetGlobalWindowRef(), nullptr);
}

// ---------------------------------------------------------------------------
// Mouse path

// Two overlapping children A (0..10) and B (5..15) in a group.
class MousePathTest : public ::testing::Test {
 protected:
  // The comma expression for top adds A and B before the group is handed over. B is added last and
  // so lies in front of A.
  MousePathTest()
      : a(new TestNode("A", LuRect(0, 0, 10, 10), &log)),
        b(new TestNode("B", LuRect(5, 0, 10, 10), &log)),
        group(new TestGroup("G", &log)),
        top((group->AddChild(a), group->AddChild(b), group)) {}

  // The order of these members matters. They are initialised from top to bottom, and top needs the
  // finished group. In destruction top goes first, so the log still exists while nodes being
  // destroyed write to it.
  Log log;
  // Plain pointers: the group keeps the children alive, so these dangle once a child has been
  // removed and released.
  TestNode* a;
  TestNode* b;
  TestGroup* group;
  FakeTop top;
};

TEST_F(MousePathTest, OnlyTheFrontChildOfAnOverlapIsOnThePath) {
  // The point is inside both children.
  EXPECT_TRUE(group->SetMousePath(7, 5));
  EXPECT_TRUE(b->isMousePath);
  EXPECT_FALSE(a->isMousePath);
  EXPECT_EQ(group->ChildUnderMouse(), b);
  // A miss also clears the marks left by the previous call.
  EXPECT_FALSE(group->SetMousePath(50, 50));
  EXPECT_FALSE(b->isMousePath);
}

TEST_F(MousePathTest, EnterReachesTheInnermostFirstAndMovingBetweenSiblingsLeavesFirst) {
  top.MoveTo(2, 2);
  EXPECT_EQ(log, Log({"A enter", "G enter"}));
  EXPECT_TRUE(a->wasMousePath);
  // isMousePath is a working mark that is cleared by the end of the step. wasMousePath keeps the
  // result, and the next step compares against it to find who enters and who leaves.
  EXPECT_FALSE(a->isMousePath);
  EXPECT_TRUE(group->wasMousePath);

  log.clear();
  top.MoveTo(3, 3);  // still inside A
  EXPECT_TRUE(log.empty());

  log.clear();
  // The group is on the old and the new path, so it hears nothing; only the nodes that differ are
  // told, the leaving one first.
  top.MoveTo(12, 2);  // from A to its sibling B
  EXPECT_EQ(log, Log({"A leave", "B enter"})) << "the parent gets neither";
  EXPECT_FALSE(a->wasMousePath);
  EXPECT_TRUE(b->wasMousePath);

  log.clear();
  top.MoveTo(100, 100);  // out of everything
  // Leaves go from the inside out, as enters do.
  EXPECT_EQ(log, Log({"B leave", "G leave"}));
  EXPECT_FALSE(group->wasMousePath);
}

TEST_F(MousePathTest, EventsTravelDownThePathAndReturnTheAnswer) {
  top.MoveTo(2, 2);
  log.clear();
  EXPECT_TRUE(group->HandleMouseDown(FakeView(), 1));
  EXPECT_TRUE(group->HandleMouseUp(FakeView(), 1));
  EXPECT_TRUE(group->HandleMouseMove(FakeView(), 3, 4));
  EXPECT_EQ(log, Log({"A down1", "A up1", "A move3,4"}));
  // The group hands back the child's answer and does not put its own in its place.
  a->answer = false;
  EXPECT_FALSE(group->HandleMouseDown(FakeView(), 3));

  top.MoveTo(100, 100);
  log.clear();
  EXPECT_FALSE(group->HandleMouseDown(FakeView(), 1)) << "nothing under the mouse";
  Luvector<Lustring> files;
  EXPECT_FALSE(group->HandleMouseDrop(FakeView(), files));
  EXPECT_TRUE(log.empty());
}

TEST_F(MousePathTest, ChildRemovedDuringDispatchLivesUntilItsCallReturns) {
  TestNode::sDestroyed = 0;
  top.MoveTo(12, 2);  // B
  log.clear();
  // B is removed while its own handler is running. The dispatch must hold a reference until the
  // call returns; the log shows the destruction after the event.
  b->onDown = [this] { group->RemoveChild(b); };
  EXPECT_TRUE(group->HandleMouseDown(FakeView(), 1));
  EXPECT_EQ(log, Log({"B down1", "B destroyed"}));
  EXPECT_EQ(TestNode::sDestroyed, 1);
  EXPECT_EQ(group->ChildCount(), 1);
  // B is gone, so the fixture's pointer is cleared.
  b = nullptr;

  // The path no longer holds B; the next move enters A.
  log.clear();
  // This point was in the overlap where B was in front. The group is still entered from before, so
  // A alone is told.
  top.MoveTo(7, 2);
  EXPECT_EQ(log, Log({"A enter"}));
}

TEST_F(MousePathTest, ChildRemovingItselfOnLeaveIsKeptThroughTheStep) {
  TestNode::sDestroyed = 0;
  top.MoveTo(2, 2);
  // Removal in the middle of a path step: B still gets its enter, and A is destroyed only after
  // that.
  a->onLeave = [this] { group->RemoveChild(a); };
  log.clear();
  top.MoveTo(12, 2);
  EXPECT_EQ(log, Log({"A leave", "B enter", "A destroyed"}));
  EXPECT_TRUE(b->wasMousePath);
}

TEST_F(MousePathTest, ForceMousePathMakesTheChildThePathTarget) {
  a->mRect = LuRect(100, 100, 1, 1);  // far from any mouse position
  // No position is involved: A is entered although the mouse has never been over it, and the
  // button event below goes to it.
  group->ForceMousePath(a);
  EXPECT_EQ(log, Log({"A enter", "G enter"}));
  EXPECT_TRUE(a->wasMousePath);
  log.clear();
  EXPECT_TRUE(group->HandleMouseDown(FakeView(), 1));
  EXPECT_EQ(log, Log({"A down1"}));

  // A detached container forces nothing.
  top.attached = false;
  log.clear();
  group->ForceMousePath(b);
  EXPECT_FALSE(b->isMousePath);
  EXPECT_TRUE(log.empty());
}

// The view's captured node, as the capture hook reports it.
LuNode* gCaptured = nullptr;
// The hook is a plain function pointer, so the node to report has to come from a global.
LuNode* CapturedForTest(LuNodeView&) { return gCaptured; }

TEST_F(MousePathTest, CapturedNodeStaysEnteredWhileItsChildrenFollowTheMouse) {
  // An inner group C (children P at 20..30 and Q at 40..50) inside G.
  TestGroup* inner = new TestGroup("C", &log);
  TestNode* p = new TestNode("P", LuRect(20, 0, 10, 10), &log);
  TestNode* q = new TestNode("Q", LuRect(40, 0, 10, 10), &log);
  inner->AddChild(p);
  inner->AddChild(q);
  group->AddChild(inner);
  top.MoveTo(22, 2);
  EXPECT_EQ(log, Log({"P enter", "C enter", "G enter"}));

  // C captures the mouse: the view stops recomputing the path at the root
  // and only dispatches the moves.
  LuNode::sViewCapturedNode = CapturedForTest;
  gCaptured = inner;
  log.clear();
  // Sent without a path update from the top. The captured group works out the path among its own
  // children first, so the leave and enter come before the move.
  group->HandleMouseMove(FakeView(), 45, 2);  // over Q
  EXPECT_EQ(log, Log({"P leave", "Q enter", "Q move45,2"}));

  log.clear();
  // Nothing lies under this point, so there is no move entry either.
  group->HandleMouseMove(FakeView(), 200, 200);  // outside everything
  EXPECT_EQ(log, Log({"Q leave"})) << "C itself stays entered";
  EXPECT_TRUE(inner->wasMousePath);
  EXPECT_TRUE(group->wasMousePath);

  // Released: the next full path update leaves C and G.
  gCaptured = nullptr;
  // The hook is static and would otherwise stay in force for later tests.
  LuNode::sViewCapturedNode = nullptr;
  log.clear();
  top.MoveTo(200, 200);
  EXPECT_EQ(log, Log({"C leave", "G leave"}));
}

TEST(NodeProtocol, PointlessNodeIsNeverHit) {
  LuNodePtr node = new LuPointlessNode;
  EXPECT_EQ(node->GetBounds(), LuRect());
  // The answer is false even at the origin, where its empty bounds lie.
  EXPECT_FALSE(node->SetMousePath(0, 0));
}

}  // namespace

namespace {

TEST(DrawWithOpacity, DrawsTheVisiblePartAtTheOpacity) {
  // Five columns lie left of the canvas, so 15 of the 20 are visible, in x 0 to 14.
  LuNodePtr node = new TestNode("n", LuRect(-5, 10, 20, 20));
  RecordingCanvas canvas(LuRect(0, 0, 100, 100));
  node->DrawWithOpacity(128, canvas);
  ASSERT_EQ(canvas.images.size(), 1u);
  // The source rectangle starts at (0, 0): the image holds just the visible part, not the whole
  // node with its hidden columns. The second rectangle is its place on the canvas.
  EXPECT_EQ(canvas.images[0].first, LuRect(0, 0, 15, 20));
  EXPECT_EQ(canvas.images[0].second, LuRect(0, 10, 15, 20));
  EXPECT_EQ(canvas.opacityAtDraw[0], 128);
  EXPECT_EQ(canvas.imageAlpha[0], 128);
  EXPECT_EQ(canvas.opacities.size, 1u) << "the opacity was popped";
}

TEST(DrawWithOpacity, ZeroOpacityOrOutsideTheClipDrawsNothing) {
  LuNodePtr node = new TestNode("n", LuRect(0, 0, 20, 20));
  RecordingCanvas canvas(LuRect(0, 0, 100, 100));
  node->DrawWithOpacity(0, canvas);
  EXPECT_TRUE(canvas.images.empty());
  // The one entry left is the canvas's own opacity of 255.
  EXPECT_EQ(canvas.opacities.size, 1u);
  EXPECT_EQ(canvas.Opacity(), 255);

  int32_t bytes = LuSurfacePtr::sBytesUsed;
  LuNodePtr away = new TestNode("away", LuRect(200, 200, 20, 20));
  away->DrawWithOpacity(255, canvas);
  EXPECT_TRUE(canvas.images.empty());
  // An unchanged byte count shows that no surface memory is still held after the call.
  EXPECT_EQ(LuSurfacePtr::sBytesUsed, bytes);
}

}  // namespace
