/*
 * Checks how an animated offset node travels from its current offset to a target, either over a
 * fixed duration that eases out or at a set speed along a single axis. Setting a new target
 * enables the node and reports true on its animating outlet. PerformTask then works out the offset
 * from the elapsed time, and the step that arrives disables the node and reports false. All tests
 * but the last call PerformTask by hand with chosen times; the last lets the global task manager
 * drive the node from a fake clock.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scene3d/animated_offset_node3d.h"
#include "support/outlet_recorder.h"

namespace {

// Records the values the node's animating outlet reports.
struct AnimatingLog : testsupport::OutletRecorder<bool> {
  explicit AnimatingLog(Lu3DAnimatedOffsetNode& node) : OutletRecorder(node.mAnimatingOutlet) {}
};

void ExpectOffset(const Lu3DOffsetNode& n, float x, float y, float z) {
  EXPECT_FLOAT_EQ(n.x, x);
  EXPECT_FLOAT_EQ(n.y, y);
  EXPECT_FLOAT_EQ(n.z, z);
}

}  // namespace

TEST(AnimatedOffsetNode, DurationModeEasesOutAndEndsAtTheTarget) {
  Lu3DAnimatedOffsetNode n(1000u, 0, 0, 300, nullptr);
  AnimatingLog log(n);
  EXPECT_FALSE(n.IsEnabled());
  n.SetAnimatedOffset(400, -800, 100);
  EXPECT_TRUE(n.IsEnabled());
  EXPECT_EQ(log.values, std::vector<bool>{true});
  n.PerformTask(0, 0);
  ExpectOffset(n, 0, 0, 300);
  // With duration D the eased time is D - (D - t)^2 / D, here 1000 - 500^2/1000 = 750, so z is 300
  // + 0.75 * (100 - 300) = 150.
  n.PerformTask(500, 1);  // three quarters of the way
  ExpectOffset(n, 300, -600, 150);
  n.PerformTask(900, 2);  // 1000 - 100^2/1000 = 990
  ExpectOffset(n, 396, -792, 102);
  EXPECT_EQ(log.values, std::vector<bool>{true});
  n.PerformTask(1000, 3);
  ExpectOffset(n, 400, -800, 100);
  EXPECT_FALSE(n.IsEnabled());
  EXPECT_EQ(log.values, (std::vector<bool>{true, false}));
}

TEST(AnimatedOffsetNode, LongDurationsDoNotWrap) {
  Lu3DAnimatedOffsetNode n(100000u, 0, 0, 0, nullptr);
  n.SetAnimatedOffset(1000, 0, 0);
  // 50000 squared is 2.5 billion, more than a signed 32-bit integer holds.
  n.PerformTask(50000, 1);  // 100000 - 50000^2/100000 = 75000
  EXPECT_FLOAT_EQ(n.x, 750);
  n.PerformTask(99999, 2);
  EXPECT_FLOAT_EQ(n.x, 1000);
  // The offset already compares equal to the target, but the run ends only once the time reaches
  // the duration.
  EXPECT_TRUE(n.IsEnabled());
}

TEST(AnimatedOffsetNode, SameTargetIsIgnoredWhileThereOrMoving) {
  Lu3DAnimatedOffsetNode n(1000u, 5, 6, 7, nullptr);
  AnimatingLog log(n);
  n.SetAnimatedOffset(5, 6, 7);  // idle at the target
  EXPECT_FALSE(n.IsEnabled());
  EXPECT_TRUE(log.values.empty());

  n.SetAnimatedOffset(105, 6, 7);
  n.PerformTask(500, 1);
  n.SetAnimatedOffset(105, 6, 7);  // already moving there
  EXPECT_EQ(log.values, std::vector<bool>{true});
  EXPECT_FLOAT_EQ(n.mStartX, 5);

  // Re-targeting mid-way starts afresh from where the offset stands.
  n.SetAnimatedOffset(0, 6, 7);
  EXPECT_EQ(log.values, (std::vector<bool>{true, true}));
  // The new start is 5 + 0.75 * 100 = 80. No false was reported in between, because the first run
  // never arrived.
  EXPECT_FLOAT_EQ(n.mStartX, 80);
  n.PerformTask(500, 0);
  EXPECT_FLOAT_EQ(n.x, 20);
  n.PerformTask(1000, 1);
  EXPECT_FLOAT_EQ(n.x, 0);
  EXPECT_EQ(log.values, (std::vector<bool>{true, true, false}));

  // The old target again, away from it: a new movement.
  n.x = 50;
  // A repeated target is ignored only while the offset stands there or is heading there; at 50 and
  // idle, neither holds.
  n.SetAnimatedOffset(0, 6, 7);
  EXPECT_TRUE(n.IsEnabled());
  EXPECT_EQ(log.values.back(), true);
}

TEST(AnimatedOffsetNode, SpeedModeMovesOneAxisAtATime) {
  Lu3DAnimatedOffsetNode n(true, 1024u, 0, 0, 0, nullptr);
  AnimatingLog log(n);
  n.SetAnimatedOffset(-100, 40, 9);
  n.PerformTask(30, 0);  // one unit per millisecond along x; y and z jump
  ExpectOffset(n, -30, 40, 9);
  n.PerformTask(99, 1);
  EXPECT_FLOAT_EQ(n.x, -99);
  EXPECT_EQ(log.values, std::vector<bool>{true});
  n.PerformTask(100, 2);
  ExpectOffset(n, -100, 40, 9);
  EXPECT_FALSE(n.IsEnabled());
  EXPECT_EQ(log.values, (std::vector<bool>{true, false}));

  // Along y when x stays; x and z take the target at once.
  Lu3DAnimatedOffsetNode m(false, 512u, 3, 0, 0, nullptr);
  m.SetAnimatedOffset(3, 10, -4);
  m.PerformTask(10, 0);  // 10 * 512 / 1024 = 5
  ExpectOffset(m, 3, 5, -4);
  // Going back from 10 to 3 takes y from 5 to 1, since each step is computed from the start of the
  // run and not added to the last offset.
  m.PerformTask(3, 1);  // 1536 / 1024 = 1, truncated
  EXPECT_FLOAT_EQ(m.y, 1);
  m.PerformTask(20, 2);
  ExpectOffset(m, 3, 10, -4);
  EXPECT_FALSE(m.IsEnabled());

  // Only z differs: the offset jumps there and the movement ends.
  Lu3DAnimatedOffsetNode z(true, 1u, 1, 2, 3, nullptr);
  AnimatingLog zlog(z);
  z.SetAnimatedOffset(1, 2, 50);
  z.PerformTask(0, 0);
  ExpectOffset(z, 1, 2, 50);
  EXPECT_EQ(zlog.values, (std::vector<bool>{true, false}));
}

TEST(AnimatedOffsetNode, SpeedModeLongRunsDoNotWrap) {
  Lu3DAnimatedOffsetNode n(true, 1024u, 0, 0, 0, nullptr);
  n.SetAnimatedOffset(1e8f, 0, 0);
  // The product is 5.12 billion. The target of 1e8 is far enough away that the run has not ended
  // by then.
  n.PerformTask(5000000u, 0);  // t * speed exceeds 32 bits
  EXPECT_FLOAT_EQ(n.x, 5000000);
}

TEST(AnimatedOffsetNode, DrawsAndPicksAtTheCurrentOffset) {
  Lu3DAnimatedOffsetNode n(100u, 0, 0, 0, nullptr);
  n.SetAnimatedOffset(0, 0, 300);
  n.PerformTask(50, 0);
  EXPECT_FLOAT_EQ(n.z, 225);
  Lu3DTransformation t = n.ChildTransformation();
  EXPECT_FLOAT_EQ(t.tz, 225);
  // Picking subtracts the offset that drawing adds, so both must use the current z: 0 - 225 =
  // -225.
  Lu3DPoint p = n.ToChild(Lu3DPoint(0, 0, 0));
  EXPECT_FLOAT_EQ(p.z, -225);
}

namespace {
uint32_t gClock;
uint32_t FakeClock() { return gClock; }
}  // namespace

TEST(AnimatedOffsetNode, RunsFromTheGlobalTaskManager) {
  LuTaskManager::SetTickSource(FakeClock);
  gClock = 10000;
  {
    LuTyped3DNode<Lu3DAnimatedOffsetNode> n(new Lu3DAnimatedOffsetNode(1000u, 0, 0, 0, nullptr));
    LuTaskManager::GlobalTaskManager().DoTasks();  // idle: nothing moves
    EXPECT_FLOAT_EQ(n->x, 0);
    n->SetAnimatedOffset(100, 0, 0);
    // The clock reads 10000 here, yet the node must see an elapsed time of 0, or it would jump
    // straight to the target.
    LuTaskManager::GlobalTaskManager().DoTasks();  // the run starts here
    EXPECT_FLOAT_EQ(n->x, 0);
    gClock += 500;
    LuTaskManager::GlobalTaskManager().DoTasks();
    EXPECT_FLOAT_EQ(n->x, 75);
    // 1100 have now passed, beyond the duration of 1000, and the offset must stop at 100 without
    // overshooting.
    gClock += 600;
    LuTaskManager::GlobalTaskManager().DoTasks();
    EXPECT_FLOAT_EQ(n->x, 100);
    EXPECT_FALSE(n->IsEnabled());
  }
  LuTaskManager::GlobalTaskManager().DoTasks();  // the destroyed node left the manager
  LuTaskManager::SetTickSource(nullptr);
}
