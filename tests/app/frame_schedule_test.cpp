// The main loop's choice between drawing a frame and waiting for input,
// driven pass by pass with plain numbers: no window, no clock.
#include "app/frame_schedule.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameSchedule, APassDrawsAfterAChangeAndWaitsAfterNone) {
  struct Case {
    const char* what;
    bool event;             // an event was handled in the pass
    bool taskRan;           // a task was enabled when the tasks ran
    bool taskEnabledAfter;  // one is enabled once they have run
    bool invalidated;       // a node reported a change since the frame
    bool draws;             // the next pass draws
  };
  const Case cases[] = {
      {"nothing", false, false, false, false, false},
      {"an event handled", true, false, false, false, true},
      {"a task ran", false, true, false, false, true},
      {"a task enabled while the tasks ran", false, false, true, false, true},
      {"an invalidation", false, false, false, true, true},
  };
  for (const Case& c : cases) {
    unsigned invalidations = 7;
    LuFrameSchedule schedule(invalidations);
    EXPECT_TRUE(schedule.DrawNow(invalidations)) << "the first pass draws";
    schedule.TasksRun(c.taskRan);
    if (c.invalidated) ++invalidations;
    if (c.event) {
      schedule.EventHandled();
    } else {
      EXPECT_EQ(schedule.NextPassDraws(c.taskEnabledAfter, invalidations), c.draws) << c.what;
    }
    EXPECT_EQ(schedule.DrawNow(invalidations), c.draws) << c.what;
  }
}

TEST(FrameSchedule, AChangeIsDrawnOnceAndAChangeDuringTheFrameAgain) {
  unsigned invalidations = 0;
  LuFrameSchedule schedule(invalidations);
  ASSERT_TRUE(schedule.DrawNow(invalidations));
  schedule.TasksRun(false);
  ++invalidations;
  ASSERT_TRUE(schedule.NextPassDraws(false, invalidations));
  ASSERT_TRUE(schedule.DrawNow(invalidations));
  ++invalidations;  // counted while that frame was drawn: not in it
  schedule.TasksRun(false);
  EXPECT_TRUE(schedule.NextPassDraws(false, invalidations));
  EXPECT_TRUE(schedule.DrawNow(invalidations));
  schedule.TasksRun(false);
  EXPECT_FALSE(schedule.NextPassDraws(false, invalidations)) << "nothing new since the last frame";
  EXPECT_FALSE(schedule.DrawNow(invalidations));
}

TEST(FrameSchedule, APassThatDrawsIsPacedToSixteenMilliseconds) {
  const unsigned cases[][2] = {{0, 16}, {5, 11}, {15, 1}, {16, 0}, {40, 0}};
  for (const auto& c : cases) EXPECT_EQ(LuFrameSchedule::PaceDelay(c[0]), c[1]) << "after " << c[0] << " ms";
}

}  // namespace
