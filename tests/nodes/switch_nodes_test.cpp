/*
 * Exercises nodes that pick one current child by index: a plain switch, one that fades from the
 * old child to the new, and one that steps on with time. The tests drive them by direct calls or
 * through connected outlets and compare the order of notifications, the invalidated areas and what
 * is drawn. The timed nodes read a fake clock and move on in DoTask, so a test sets gNow first and
 * then runs a pass. The first pass of a fade or period fixes its start time.
 */
#include "nodes/switch_nodes.h"

#include <gtest/gtest.h>

#include "layout_test_support.h"
#include "support/outlet_recorder.h"

using layouttest::PictureNode;
using nodetest::FakeTop;
using nodetest::FakeView;
using nodetest::Log;
using nodetest::RecordingCanvas;
using nodetest::TestNode;

namespace {
using Invalidations = std::vector<std::pair<LuRect, int>>;

// The three outlets' notifications in the order they came.
struct SwitchLog {
  std::vector<std::string> events;
  testsupport::OutletRecorder<bool> first, last;
  testsupport::OutletRecorder<int> index;
  // A capital letter stands for true and a small one for false. The actions read values.back(), so
  // they rely on the recorder storing the value before it runs the action.
  SwitchLog() {
    first.action = [this] { events.push_back(first.values.back() ? "F" : "f"); };
    last.action = [this] { events.push_back(last.values.back() ? "L" : "l"); };
    index.action = [this] { events.push_back(std::to_string(index.values.back())); };
  }
  // Connecting is a separate step so that a test can add its children first and keep those
  // notifications out of the log.
  void Connect(LuSwitchNode* s) {
    ConnectionManager::_Connect(s->mIsFirstOutlet, first.observer);
    ConnectionManager::_Connect(s->mIsLastOutlet, last.observer);
    ConnectionManager::_Connect(s->mIndexOutlet, index.observer);
  }
};

// The time in milliseconds that the nodes see. It keeps its value between tests, so each timed
// test sets it before it creates a node.
uint32_t gNow = 0;
uint32_t TestClock() { return gNow; }

// Puts the test clock in place for one test. The destructor takes it out even when an ASSERT
// returns early, so later tests do not go on reading gNow.
class TestClockScope {
 public:
  TestClockScope() { LuTaskManager::SetTickSource(&TestClock); }
  ~TestClockScope() { LuTaskManager::SetTickSource(nullptr); }
};
}  // namespace

TEST(SwitchNodeTest, FirstChildBecomesCurrentAndStepsStopAtTheEnds) {
  LuSwitchNode* s = new LuSwitchNode();
  FakeTop top(s);
  SwitchLog log;
  log.Connect(s);
  s->AddChild(new TestNode("a", LuRect(0, 0, 1, 1)));
  // A single child is both first and last, hence two true flags, and the index comes after them.
  EXPECT_EQ(log.events, (std::vector<std::string>{"F", "L", "0"}));
  s->AddChild(new TestNode("b", LuRect(0, 0, 2, 2)));
  s->AddChild(new TestNode("c", LuRect(0, 0, 3, 3)));
  log.events.clear();
  s->Previous();
  EXPECT_TRUE(log.events.empty());
  s->SwitchTo(2, false);
  top.invalidations.clear();
  // Already at the last child, so the step is refused and nothing is redrawn.
  s->Next();
  EXPECT_EQ(s->GetIndex(), 2);
  EXPECT_TRUE(top.invalidations.empty());
  log.events.clear();
  s->SwitchTo(99, false);
  // An index out of range selects nothing and is reported as -1. The flags are sent although index
  // 2 was already not the first: "f" comes again.
  EXPECT_EQ(log.events, (std::vector<std::string>{"f", "l", "-1"}));
  // The old child's area comes first so that it is erased, then the empty area of showing nothing.
  EXPECT_EQ(top.invalidations, (Invalidations{{LuRect(0, 0, 3, 3), 0}, {LuRect(), 0}}));
  EXPECT_EQ(s->GetBounds(), LuRect());
}

TEST(SwitchNodeTest, ObserversDriveTheSwitch) {
  // No FakeTop holds this switch, so the test keeps its own reference for as long as the outlets
  // are used.
  LuNodePtr hold = new LuSwitchNode();
  LuSwitchNode* s = static_cast<LuSwitchNode*>(hold.get());
  TestNode* a = new TestNode("a", LuRect(0, 0, 1, 1));
  TestNode* c = new TestNode("c", LuRect(0, 0, 3, 3));
  s->AddChild(a);
  s->AddChild(new TestNode("b", LuRect(0, 0, 2, 2)));
  s->AddChild(c);
  LuEventOutlet button, flip, index, child;
  ConnectionManager::_Connect(button, s->mCycleObserver);
  ConnectionManager::_Connect(flip, s->mFlipFlopObserver);
  ConnectionManager::_Connect(index, s->mSwitchToObserver);
  ConnectionManager::_Connect(child, s->mSwitchToChildObserver);
  bool on = true, off = false;
  flip.Notify(&on, nullptr);
  EXPECT_EQ(s->GetIndex(), 1);
  flip.Notify(&off, nullptr);
  EXPECT_EQ(s->GetIndex(), 0);
  int two = 2;
  index.Notify(&two, nullptr);
  button.Notify(&on, nullptr);  // cycling from the last child
  EXPECT_EQ(s->GetIndex(), 0);
  // The notification carries the address of a node pointer. The copy gives it the type LuNode*,
  // where &c would be the address of a TestNode*.
  LuNode* node = c;
  child.Notify(&node, nullptr);
  EXPECT_EQ(s->GetIndex(), 2);
}

TEST(SwitchNodeTest, RemovingAndHolesAndHiddenChildren) {
  LuSwitchNode* s = new LuSwitchNode();
  FakeTop top(s);
  SwitchLog log;
  TestNode* a = new TestNode("a", LuRect(0, 0, 1, 1));
  TestNode* b = new TestNode("b", LuRect(0, 0, 2, 2));
  TestNode* c = new TestNode("c", LuRect(0, 0, 3, 3));
  s->AddChild(a);
  s->AddChild(b);
  s->AddChild(c);
  log.Connect(s);
  // A hidden child finds no view and its invalidations are dropped.
  top.invalidations.clear();
  b->Invalidate(b->mRect, 0);
  EXPECT_TRUE(top.invalidations.empty());
  EXPECT_EQ(s->GetNodeView(b), nullptr);
  EXPECT_EQ(s->GetNodeView(a), &FakeView());

  // Slots [a, empty, c]: cycling from 0 asks for the hole and stays.
  s->RemoveChild(b);
  // The count leaves out the hole, while c keeps its index 2.
  EXPECT_EQ(s->ChildCount(), 2);
  bool v = true;
  LuEventOutlet button;
  ConnectionManager::_Connect(button, s->mCycleObserver);
  button.Notify(&v, nullptr);
  EXPECT_EQ(s->GetIndex(), 0);

  // Removing the current child shows nothing, without notification.
  s->RemoveChild(a);
  EXPECT_EQ(s->GetIndex(), -1);
  // The log has been connected since before the cycle, so this also shows that the refused step
  // onto the hole sent nothing.
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(top.invalidations.back(), (std::pair<LuRect, int>{LuRect(0, 0, 1, 1), 0}));
  s->AddChild(new TestNode("d", LuRect(0, 0, 4, 4)));  // fills slot 0 and shows it
  EXPECT_EQ(s->GetIndex(), 0);
  EXPECT_EQ(s->GetBounds(), LuRect(0, 0, 4, 4));
  s->RemoveAllChildren();
  EXPECT_EQ(s->GetIndex(), -1);
  EXPECT_EQ(s->ChildCount(), 0);
}

TEST(SwitchNodeTest, MousePathFollowsOnlyTheCurrentChild) {
  Log log;
  LuSwitchNode* s = new LuSwitchNode();
  FakeTop top(s);
  TestNode* a = new TestNode("a", LuRect(0, 0, 10, 10), &log);
  TestNode* b = new TestNode("b", LuRect(0, 0, 10, 10), &log);
  s->AddChild(a);
  s->AddChild(b);
  top.MoveTo(5, 5);
  EXPECT_EQ(log, (Log{"a enter"}));
  s->SwitchTo(1, false);
  top.MoveTo(5, 5);  // the child switched away still gets its leave
  EXPECT_EQ(log, (Log{"a enter", "a leave", "b enter"}));

  // With nothing shown, a mark left on the node is cleared.
  s->SwitchTo(-1, false);
  s->isMousePath = true;
  EXPECT_FALSE(s->SetMousePath(5, 5));
  EXPECT_FALSE(s->isMousePath);
}

TEST(SmoothSwitchNodeTest, FadesLinearlyOverTheDuration) {
  TestClockScope clock;
  gNow = 1000;
  // An argument of 0 selects the default duration.
  LuSmoothSwitchNode* s = new LuSmoothSwitchNode(0);  // 500 ms
  FakeTop top(s);
  PictureNode* a = new PictureNode("a", LuRect(0, 0, 2, 2));
  PictureNode* b = new PictureNode("b", LuRect(4, 0, 2, 2));
  s->AddChild(a);  // the first child fades in from 0
  EXPECT_TRUE(s->IsEnabled());
  EXPECT_EQ(s->FadeLevel(), 0);
  // This pass starts the clock at 1000, and the level stays 0 until a later one.
  s->DoTask();
  top.invalidations.clear();
  gNow = 1250;
  s->DoTask();
  // 250 of 500 ms: 250 * 255 / 500 = 127.5, cut to 127.
  EXPECT_EQ(s->FadeLevel(), 127);
  EXPECT_EQ(top.invalidations, (Invalidations{{LuRect(0, 0, 2, 2), 0}}));
  RecordingCanvas canvas(LuRect(0, 0, 10, 10));
  s->Draw(canvas);
  EXPECT_EQ(canvas.opacityAtDraw, (std::vector<unsigned char>{127}));
  gNow = 1500;
  s->DoTask();
  EXPECT_EQ(s->FadeLevel(), 255);
  // Reaching 255 does not yet end the fade; the node stays enabled until a pass goes beyond it.
  EXPECT_TRUE(s->IsEnabled());
  gNow = 1502;
  s->DoTask();  // 257 of 255: stops
  EXPECT_FALSE(s->IsEnabled());

  s->AddChild(b);
  s->SwitchTo(1, false);
  EXPECT_EQ(s->PreviousIndex(), 0);
  gNow = 1602;
  // The fade counts from this pass and not from the SwitchTo call, so the next one at 1702 sees
  // 100 ms.
  s->DoTask();
  gNow = 1702;
  s->DoTask();  // 100 of 500 ms: level 51
  EXPECT_EQ(s->FadeLevel(), 51);
  RecordingCanvas fading(LuRect(0, 0, 10, 10));
  s->Draw(fading);
  ASSERT_EQ(fading.images.size(), 2u);  // old below new
  EXPECT_EQ(fading.images[0].second, LuRect(0, 0, 2, 2));
  // The two opacities add up to 255: the old child gets 255 - 51 = 204.
  EXPECT_EQ(fading.opacityAtDraw, (std::vector<unsigned char>{204, 51}));
}

TEST(SmoothSwitchNodeTest, RefusedSwitchKeepsTheFadingChildAndANewSwitchRestarts) {
  TestClockScope clock;
  gNow = 0;
  LuSmoothSwitchNode* s = new LuSmoothSwitchNode(1000);
  FakeTop top(s);
  s->AddChild(new PictureNode("a", LuRect(0, 0, 2, 2)));
  s->AddChild(new PictureNode("b", LuRect(2, 0, 2, 2)));
  s->AddChild(new PictureNode("c", LuRect(4, 0, 2, 2)));
  // The first child is still fading in here. The switch makes it the previous child and starts a
  // new fade.
  s->SwitchTo(2, false);
  s->DoTask();
  gNow = 400;
  s->DoTask();
  // 400 of 1000 ms: 400 * 255 / 1000 = 102.
  EXPECT_EQ(s->FadeLevel(), 102);
  s->Next();  // at the last child: refused
  EXPECT_EQ(s->PreviousIndex(), 0);
  EXPECT_EQ(s->FadeLevel(), 102);
  s->Previous();  // a new fade from the then current child
  EXPECT_EQ(s->GetIndex(), 1);
  EXPECT_EQ(s->PreviousIndex(), 2);
  EXPECT_EQ(s->FadeLevel(), 0);
  s->DoTask();  // the clock restarts at this pass
  gNow = 900;
  s->DoTask();
  // Counted from the pass at 400, 500 of 1000 ms give 127. A clock still running from 0 would give
  // 229.
  EXPECT_EQ(s->FadeLevel(), 127);
}

TEST(CycleNodeTest, StepsWhileInAViewAndRestartsAtTheFirstChild) {
  TestClockScope clock;
  gNow = 0;
  LuCycleNode* s = new LuCycleNode(100);
  FakeTop top(s);
  s->AddChild(new TestNode("a", LuRect(0, 0, 1, 1)));
  s->AddChild(new TestNode("b", LuRect(0, 0, 1, 1)));
  s->AddChild(new TestNode("c", LuRect(0, 0, 1, 1)));
  // Starts the first period at 0. A step needs more than 100 ms, so 100 is too early and 101 is
  // enough.
  s->DoTask();
  gNow = 100;
  s->DoTask();
  EXPECT_EQ(s->GetIndex(), 0);  // not yet beyond the period
  gNow = 101;
  s->DoTask();
  EXPECT_EQ(s->GetIndex(), 1);
  // A second pass at 101 makes sure the next period has begun there, so 202 is again 101 ms later.
  s->DoTask();
  gNow = 202;
  s->DoTask();
  EXPECT_EQ(s->GetIndex(), 2);

  top.attached = false;  // out of the view: stops at the next pass
  gNow = 203;
  s->DoTask();
  EXPECT_FALSE(s->IsEnabled());
  top.attached = true;
  RecordingCanvas canvas(LuRect(0, 0, 4, 4));
  // Drawing wakes the stopped node and takes it back from index 2 to the first child. Setting
  // attached alone tells the node nothing.
  s->Draw(canvas);
  EXPECT_EQ(s->GetIndex(), 0);
  EXPECT_TRUE(s->IsEnabled());
}
