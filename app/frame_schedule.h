// When the main loop draws a frame, and what it does between two frames.
//
// A frame is drawn only when something may have changed since the last
// one: an event was handled, a task ran (animations, the build, the frame
// counter while it is shown) or a node reported a visible change (the
// views' invalidation count moved). A quiet task (one that changes nothing
// on the screen, such as the save during play) makes no frame: while only
// quiet tasks are enabled the loop waits for input until the next pass is
// due, runs it and draws nothing. With none of these the loop waits for
// the next event without drawing. Frames that are wanted come no faster than one
// every kIdleFrameMs, whatever wants them (an animation, a stream of mouse
// motion during a drag): between two frames the loop goes on taking input,
// so every event is handled and the next frame shows the latest of them.
// The first frame after a rest is drawn at once. Kept apart from SDL and
// the view so a test can drive it with plain numbers. Main thread only.
#ifndef RONDIX_APP_FRAME_SCHEDULE_H
#define RONDIX_APP_FRAME_SCHEDULE_H

// What the loop does next while it takes input after a pass's tasks.
struct LuFrameStep {
  enum Kind {
    kTakeEvent,      // take the waiting event and hand it on
    kDraw,           // begin the next pass: its frame is due
    kPass,           // begin the next pass without a frame: a quiet task's pass is due
    kPause,          // a frame is wanted but not due: sleep pauseMs, ask again
    kWaitForInput,   // nothing to draw: wait for the next event
    kWaitUntilPass,  // nothing to draw, a quiet pass not due: wait for an event at most pauseMs, ask again
  };
  Kind kind;
  unsigned pauseMs;  // kPause and kWaitUntilPass only
};

class LuFrameSchedule {
 public:
  // Frames begin at least this many milliseconds apart, so an animation or
  // a drag draws about 60 frames a second instead of spinning a core (the
  // swap interval the start-up asks for does the same where the driver
  // offers it).
  static constexpr unsigned kIdleFrameMs = 16;
  // The longest sleep between looks at the queue while a frame is not yet
  // due: an event that comes meanwhile is handled within this time. A
  // quiet pass that is not due draws nothing, so the loop waits for input
  // up to it as it waits when idle (kWaitUntilPass).
  static constexpr unsigned kInputPollMs = 2;

  // invalidations: the views' count now; the first pass draws.
  explicit LuFrameSchedule(unsigned invalidations) : mDrawnChanges(invalidations) {}

  // At the start of a pass, at now (milliseconds of SDL's clock): whether
  // it draws. When it does, the count given is the one its frame shows.
  bool DrawNow(unsigned invalidations, unsigned now);
  // Before the tasks run: whether any of them that is not quiet is
  // enabled, so runs now.
  void TasksRun(bool anyEnabled) { mTasksRan = anyEnabled; }
  // An event was handled: the next pass draws.
  void EventHandled() { mRedraw = true; }
  // No event is waiting: whether the next pass draws (a change since the
  // last frame, or a task enabled that is not quiet) or not (false).
  bool NextPassDraws(bool anyTaskEnabled, unsigned invalidations);

  // The loop's next step at now, with an event waiting or not. Waiting
  // events are taken until the queue is empty, then the frame is drawn
  // once it is due; only input that keeps coming for a whole frame period
  // after the pass began taking it is left for after the frame.
  // anyTaskEnabled counts the tasks that are not quiet; quietTaskEnabled
  // says a quiet one is: with no frame wanted, the next pass then begins
  // kIdleFrameMs after this one began taking input, the loop waiting for
  // input until then.
  LuFrameStep Next(unsigned now, bool eventWaiting, bool anyTaskEnabled, unsigned invalidations, bool quietTaskEnabled);

  // How long to wait after spending `spent` milliseconds of a pass, so
  // passes come no faster than kIdleFrameMs apart.
  static unsigned PaceDelay(unsigned spent) { return spent < kIdleFrameMs ? kIdleFrameMs - spent : 0; }

 private:
  // A pause of at most kInputPollMs towards the next frame, `since`
  // milliseconds after the mark it is paced from.
  static LuFrameStep Pause(unsigned since);

  bool mRedraw = true;
  bool mTasksRan = false;
  unsigned mDrawnChanges;
  // The start of the last frame drawn, when there was one.
  bool mDrawn = false;
  unsigned mFrameStart = 0;
  // When the current pass began taking input.
  bool mTakingInput = false;
  unsigned mInputStart = 0;
};

#endif
