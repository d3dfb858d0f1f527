// The main loop's choice between drawing a frame, taking input, pausing
// and waiting for input, driven pass by pass with plain numbers: no window,
// no clock.
#include "app/frame_schedule.h"

#include <gtest/gtest.h>

namespace {

// Takes the causes of a redraw one at a time, after a first frame has been drawn. Without an
// event, the forecast of NextPassDraws has to match what DrawNow then answers.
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
    // Starting at 7 shows that a frame depends on the count having moved since the last one, not
    // on its being non-zero.
    unsigned invalidations = 7;
    LuFrameSchedule schedule(invalidations);
    EXPECT_TRUE(schedule.DrawNow(invalidations, 0)) << "the first pass draws";
    schedule.TasksRun(c.taskRan);
    if (c.invalidated) ++invalidations;
    if (c.event) {
      schedule.EventHandled();
    } else {
      // This call does more than ask: DrawNow gets no word of tasks, so in the row where a task is
      // enabled while the tasks run, its later yes rests on what was passed here.
      EXPECT_EQ(schedule.NextPassDraws(c.taskEnabledAfter, invalidations), c.draws) << c.what;
    }
    // The time is still 0, so DrawNow does not hold a wanted frame back for coming early.
    EXPECT_EQ(schedule.DrawNow(invalidations, 0), c.draws) << c.what;
  }
}

// The frames are drawn at counts 0, 1 and 2. The step to 2 comes after DrawNow has taken 1 and
// before the tasks run; if the count were noted only at the end of the pass, that change would
// never reach the screen.
TEST(FrameSchedule, AChangeIsDrawnOnceAndAChangeDuringTheFrameAgain) {
  unsigned invalidations = 0;
  LuFrameSchedule schedule(invalidations);
  ASSERT_TRUE(schedule.DrawNow(invalidations, 0));
  schedule.TasksRun(false);
  ++invalidations;
  ASSERT_TRUE(schedule.NextPassDraws(false, invalidations));
  ASSERT_TRUE(schedule.DrawNow(invalidations, 0));
  ++invalidations;  // counted while that frame was drawn: not in it
  schedule.TasksRun(false);
  EXPECT_TRUE(schedule.NextPassDraws(false, invalidations));
  EXPECT_TRUE(schedule.DrawNow(invalidations, 0));
  schedule.TasksRun(false);
  EXPECT_FALSE(schedule.NextPassDraws(false, invalidations)) << "nothing new since the last frame";
  EXPECT_FALSE(schedule.DrawNow(invalidations, 0));
}

TEST(FrameSchedule, APassThatDrawsIsPacedToSixteenMilliseconds) {
  // The delay is what is left of 16 ms: 5 spent leaves 11. From 16 on it stays 0, where a plain
  // unsigned 16 - 40 would wrap to a huge delay.
  const unsigned cases[][2] = {{0, 16}, {5, 11}, {15, 1}, {16, 0}, {40, 0}};
  for (const auto& c : cases) EXPECT_EQ(LuFrameSchedule::PaceDelay(c[0]), c[1]) << "after " << c[0] << " ms";
}

TEST(FrameSchedule, BetweenFramesInputIsTakenAndAWantedFrameWaitsUntilItIsDue) {
  enum Want { kNothing, kEvent, kTask, kInvalidation, kQuietTask, kEventAndQuietTask };
  struct Case {
    const char* what;
    unsigned frameAt;  // the last frame began
    // Waiting input may hold back a due frame for 16 ms from here, and a quiet task's pass falls
    // due 16 ms from here. With a frame at 1000 and input from 1003, an event still goes first at
    // 1016, and the frame wins at 1019.
    unsigned inputAt;  // the pass began taking input
    unsigned now;
    Want want;
    bool eventWaiting;
    LuFrameStep::Kind kind;
    // A kPause is the smaller of 2 ms and the time left to the frame: 5 ms in gives 2, 15 ms in
    // gives 1. A kWaitUntilPass is all the time left to the pass: 5 ms in gives 11.
    unsigned pauseMs;
  };
  // Ages have to come from unsigned subtraction, which survives the wrap: 4 - 0xFFFFFFF8 is 12, so
  // that frame is 4 ms from due. Comparing the raw times would put now before the frame.
  const unsigned kWrap = 0xFFFFFFF8u;  // 8 ms before the clock wraps
  const Case cases[] = {
      {"nothing to draw, no input", 1000, 1003, 1005, kNothing, false, LuFrameStep::kWaitForInput, 0},
      {"nothing to draw, an event", 1000, 1003, 1005, kNothing, true, LuFrameStep::kTakeEvent, 0},
      {"an event handled 5 ms into the frame", 1000, 1003, 1005, kEvent, false, LuFrameStep::kPause, 2},
      {"an event handled 15 ms into the frame", 1000, 1003, 1015, kEvent, false, LuFrameStep::kPause, 1},
      {"an event handled, the frame due", 1000, 1003, 1016, kEvent, false, LuFrameStep::kDraw, 0},
      {"a frame due, more input waiting", 1000, 1003, 1016, kEvent, true, LuFrameStep::kTakeEvent, 0},
      {"input waiting for a whole frame period", 1000, 1003, 1019, kEvent, true, LuFrameStep::kDraw, 0},
      {"input waiting, not yet due", 1000, 1003, 1010, kEvent, true, LuFrameStep::kTakeEvent, 0},
      {"an animation 3 ms into the frame", 1000, 1003, 1003, kTask, false, LuFrameStep::kPause, 2},
      {"an invalidation, the frame due", 1000, 1003, 1020, kInvalidation, false, LuFrameStep::kDraw, 0},
      {"the first event after a rest", 1000, 1003, 9000, kEvent, false, LuFrameStep::kDraw, 0},
      {"12 ms across the clock's wrap", kWrap, kWrap + 2, 4, kEvent, false, LuFrameStep::kPause, 2},
      {"16 ms across the clock's wrap", kWrap, kWrap + 2, 8, kEvent, false, LuFrameStep::kDraw, 0},
      // A quiet task alone wants passes, paced from the pass's start, and
      // no frame: input is waited for until the pass is due.
      {"a quiet task as the pass takes input", 1000, 1003, 1003, kQuietTask, false, LuFrameStep::kWaitUntilPass, 16},
      {"a quiet task 5 ms into the pass", 1000, 1003, 1008, kQuietTask, false, LuFrameStep::kWaitUntilPass, 11},
      {"a quiet task 15 ms into the pass", 1000, 1003, 1018, kQuietTask, false, LuFrameStep::kWaitUntilPass, 1},
      {"a quiet task, its pass due", 1000, 1003, 1019, kQuietTask, false, LuFrameStep::kPass, 0},
      {"a quiet task long after the frame", 1000, 9000, 9016, kQuietTask, false, LuFrameStep::kPass, 0},
      {"a quiet task, an event waiting", 1000, 1003, 1005, kQuietTask, true, LuFrameStep::kTakeEvent, 0},
      {"a quiet task 16 ms across the wrap", kWrap - 20, kWrap + 2, 10, kQuietTask, false, LuFrameStep::kPass, 0},
      {"a quiet task 10 ms across the wrap", kWrap - 20, kWrap + 2, 4, kQuietTask, false, LuFrameStep::kWaitUntilPass,
       6},
      // A frame wanted while a quiet task waits (a drag) keeps the input
      // poll of frames.
      {"a drag while a quiet task waits", 1000, 1003, 1005, kEventAndQuietTask, false, LuFrameStep::kPause, 2},
      {"a drag while a quiet task waits, the frame due", 1000, 1003, 1016, kEventAndQuietTask, false,
       LuFrameStep::kDraw, 0},
  };
  for (const Case& c : cases) {
    LuFrameSchedule schedule(0);
    ASSERT_TRUE(schedule.DrawNow(0, c.frameAt));
    schedule.TasksRun(false);
    // The pass's first look at the queue.
    schedule.Next(c.inputAt, true, false, 0, false);
    if (c.want == kEvent || c.want == kEventAndQuietTask) schedule.EventHandled();
    const LuFrameStep step = schedule.Next(c.now, c.eventWaiting, c.want == kTask, c.want == kInvalidation ? 1 : 0,
                                           c.want == kQuietTask || c.want == kEventAndQuietTask);
    EXPECT_EQ(step.kind, c.kind) << c.what;
    EXPECT_EQ(step.pauseMs, c.pauseMs) << c.what;
  }
}

TEST(FrameSchedule, TheFirstPassDrawsAtOnceAndAFrameIsDrawnOncePerChange) {
  LuFrameSchedule schedule(0);
  EXPECT_EQ(schedule.Next(50, false, false, 0, false).kind, LuFrameStep::kDraw) << "nothing drawn yet";
  ASSERT_TRUE(schedule.DrawNow(0, 50));
  schedule.TasksRun(false);
  EXPECT_EQ(schedule.Next(60, false, false, 0, false).kind, LuFrameStep::kWaitForInput);
  schedule.EventHandled();
  // The frame at 50 is 20 ms old, so the one for this event is due at once; before 66 the answer
  // would be a short pause.
  EXPECT_EQ(schedule.Next(70, false, false, 0, false).kind, LuFrameStep::kDraw);
  ASSERT_TRUE(schedule.DrawNow(0, 70));
  schedule.TasksRun(false);
  EXPECT_EQ(schedule.Next(75, false, false, 0, false).kind, LuFrameStep::kWaitForInput) << "that event is drawn";
}

TEST(FrameSchedule, PassesForAQuietTaskAloneDrawNoFrame) {
  LuFrameSchedule schedule(0);
  ASSERT_TRUE(schedule.DrawNow(0, 0));
  for (unsigned pass = 1; pass <= 3; ++pass) {
    SCOPED_TRACE(pass);
    // Passes start at 0, 16 and 32, the later ones at the moment the one before fell due, so the
    // wait below is the full period.
    const unsigned start = (pass - 1) * 16;
    schedule.TasksRun(false);
    const LuFrameStep wait = schedule.Next(start, false, false, 0, true);
    EXPECT_EQ(wait.kind, LuFrameStep::kWaitUntilPass);
    EXPECT_EQ(wait.pauseMs, LuFrameSchedule::kIdleFrameMs) << "input is waited for until the pass";
    EXPECT_EQ(schedule.Next(start + 16, false, false, 0, true).kind, LuFrameStep::kPass);
    EXPECT_FALSE(schedule.DrawNow(0, start + 16));
  }
  schedule.TasksRun(false);
  // Only 2 ms after the pass due at 48. The quiet task counts by the flag of this call, not by
  // earlier ones, so without it there is no pass to wait for.
  EXPECT_EQ(schedule.Next(50, false, false, 0, false).kind, LuFrameStep::kWaitForInput) << "the quiet task ended";
}

}  // namespace
