/*
 * Steps animated nodes by hand against a clock that the tests set. StepAt moves gNow and calls
 * DoTask, and the node reads the time back through TestClock, so the results do not depend on real
 * time. A glide counts from its first task step, not from SetAnimatedOffset, which is why the
 * tests make a step at 0 ms before the later ones.
 */
#include "nodes/animation_nodes.h"

#include <gtest/gtest.h>

#include <vector>

#include "node_test_support.h"
#include "support/outlet_recorder.h"

using nodetest::FakeTop;
using nodetest::TestNode;

namespace {

// Shared by all tests of the fixture; SetUp puts it back to 5000, so no test depends on where
// another one left the clock.
uint32_t gNow = 0;
uint32_t TestClock() { return gNow; }

class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gNow = 5000;
    LuTaskManager::SetTickSource(&TestClock);
  }
  void TearDown() override { LuTaskManager::SetTickSource(nullptr); }
  // One task step at `t` ms after `start`.
  static void StepAt(LuTask* task, uint32_t start, uint32_t t) {
    gNow = start + t;
    task->DoTask();
  }
};

using BoolLog = testsupport::OutletRecorder<bool>;

}  // namespace

TEST_F(AnimationTest, TimedGlideEasesOutAndReportsItsEndOnce) {
  LuTypedNode<LuAnimatedOffsetNode> node(new LuAnimatedOffsetNode(1000u, 0, 0, new TestNode("c", LuRect(0, 0, 5, 5))));
  FakeTop top(node);
  BoolLog log;
  ConnectionManager::_Connect(node->mAnimatingOutlet, log.observer);
  node->SetAnimatedOffset(100, 0);
  EXPECT_EQ(log.values, (std::vector<bool>{true}));
  struct Step {
    uint32_t t;
    int x;
  };
  // The distance follows s = 1000 - (1000 - t)^2 / 1000. At 500 ms s is 750 and x is 75; at 900 ms
  // s is 990 and x is 99.
  for (Step s : {Step{0, 0}, Step{500, 75}, Step{900, 99}, Step{1000, 100}}) {
    StepAt(node, 5000, s.t);
    EXPECT_EQ(node->X(), s.x) << "t " << s.t;
  }
  // A step after the end must neither move the node nor send a second false.
  StepAt(node, 5000, 1200);
  EXPECT_EQ(node->X(), 100);
  EXPECT_EQ(log.values, (std::vector<bool>{true, false}));
  EXPECT_FALSE(node->IsAnimating());

  node->SetAnimatedOffset(100, 0);
  EXPECT_EQ(log.values.size(), 2u) << "resting at the target: nothing happens";
}

TEST_F(AnimationTest, TimedGlideBackwardsAndLongDurationsDoNotWrap) {
  LuTypedNode<LuAnimatedOffsetNode> node(new LuAnimatedOffsetNode(100000u, 0, 0, nullptr));
  node->SetAnimatedOffset(-1000, 40000);
  StepAt(node, 5000, 0);
  // 50000^2 is 2500000000, too large for a signed 32-bit integer, and so is 40000 * 75000 for y.
  StepAt(node, 5000, 50000);
  // s = 100000 - 50000^2 / 100000 = 75000.
  EXPECT_EQ(node->X(), -750);
  EXPECT_EQ(node->Y(), 30000);
}

TEST_F(AnimationTest, SpeedGlideMovesHorizontallyFirst) {
  LuTypedNode<LuAnimatedOffsetNode> node(new LuAnimatedOffsetNode(true, 1024u, 0, 0, nullptr));
  node->SetAnimatedOffset(-50, 30);
  StepAt(node, 5000, 0);
  EXPECT_EQ(node->X(), 0);
  EXPECT_EQ(node->Y(), 30) << "y is at its target while x moves";
  // This glide covers one pixel per millisecond, so 20 ms give -20.
  StepAt(node, 5000, 20);
  EXPECT_EQ(node->X(), -20);
  StepAt(node, 5000, 50);
  EXPECT_EQ(node->X(), -50);
  EXPECT_FALSE(node->IsAnimating());

  node->SetAnimatedOffset(-50, 10);
  StepAt(node, 5060, 0);
  // The clock stood at 5050 when the target was set, but only 5 ms count here, from the step at
  // 5060: 30 - 5 = 25.
  StepAt(node, 5060, 5);
  EXPECT_EQ(node->Y(), 25);
  StepAt(node, 5060, 20);
  EXPECT_EQ(node->Y(), 10);
  EXPECT_FALSE(node->IsAnimating());
}

TEST_F(AnimationTest, PagesThroughTheContentAndStartsAgain) {
  TestNode* content = new TestNode("c", LuRect(0, 0, 50, 60));
  LuTypedNode<LuAnimationNode> node(new LuAnimationNode(LuRect(0, 0, 50, 20), content, 100));
  FakeTop top(node);
  struct Step {
    uint32_t t;
    int y;
  };
  StepAt(node, 5000, 0);
  // The page is t / 100 and each page shifts by the window height, 20. At 199 ms the content is
  // still on page 1, at -20.
  for (Step s : {Step{0, 0}, Step{150, -20}, Step{199, -20}, Step{200, -40}, Step{299, -40}}) {
    StepAt(node, 5000, s.t);
    EXPECT_EQ(node->Inner()->Y(), s.y) << "t " << s.t;
  }
  StepAt(node, 5000, 300);  // the shift would reach 60: the clock restarts
  EXPECT_EQ(node->Inner()->Y(), -40);
  StepAt(node, 5300, 0);
  EXPECT_EQ(node->Inner()->Y(), 0);
  EXPECT_EQ(node->GetBounds(), LuRect(0, 0, 50, 20));
}
