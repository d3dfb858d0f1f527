// When the main loop draws a frame, and how long a pass that draws waits.
//
// A frame is drawn only when something may have changed since the last
// one: an event was handled, a task ran (animations, the build, the frame
// counter while it is shown) or a node reported a visible change (the
// views' invalidation count moved). With none of these the loop waits for
// the next event without drawing. Kept apart from SDL and the view so a
// test can drive it with plain numbers. Main thread only.
#ifndef RONDIX_APP_FRAME_SCHEDULE_H
#define RONDIX_APP_FRAME_SCHEDULE_H

class LuFrameSchedule {
 public:
  // A pass that draws while nothing came in waits until this many
  // milliseconds have gone since the pass began, so an animation draws
  // about 60 frames a second instead of spinning a core (the swap interval
  // the start-up asks for does the same where the driver offers it).
  static constexpr unsigned kIdleFrameMs = 16;

  // invalidations: the views' count now; the first pass draws.
  explicit LuFrameSchedule(unsigned invalidations) : mDrawnChanges(invalidations) {}

  // At the start of a pass: whether it draws. When it does, the count
  // given is the one its frame shows.
  bool DrawNow(unsigned invalidations);
  // Before the tasks run: whether any of them is enabled, so runs now.
  void TasksRun(bool anyEnabled) { mTasksRan = anyEnabled; }
  // An event was handled: the next pass draws.
  void EventHandled() { mRedraw = true; }
  // No event is waiting: whether the next pass draws (true: go on after
  // PaceDelay) or the loop waits for input (false).
  bool NextPassDraws(bool anyTaskEnabled, unsigned invalidations);

  // How long to wait after spending `spent` milliseconds of a pass, so
  // passes come no faster than kIdleFrameMs apart.
  static unsigned PaceDelay(unsigned spent) { return spent < kIdleFrameMs ? kIdleFrameMs - spent : 0; }

 private:
  bool mRedraw = true;
  bool mTasksRan = false;
  unsigned mDrawnChanges;
};

#endif
