// One pass of the main loop: the frame (when the frame schedule wants one),
// the tasks, then input, every event as it comes, until the next frame is
// due (frame_schedule.h); with nothing to draw the pass waits for input, or,
// while quiet tasks are enabled, for input until their next pass.
//
// The loop reaches the running game only through a LuLoopPort, so a test
// drives it with a clock, an event queue and a display of its own; the
// start-up code's port is SDL, the 3D view and the global task manager.
// Main thread only.
#ifndef RONDIX_APP_MAIN_LOOP_H
#define RONDIX_APP_MAIN_LOOP_H

#include <SDL/SDL.h>

#include "app/event_routing.h"
#include "app/frame_schedule.h"

class LuLoopPort {
 public:
  virtual ~LuLoopPort() {}
  // Milliseconds of the game's clock (SDL's tick).
  virtual unsigned Now() = 0;
  // The views' invalidation count.
  virtual unsigned Invalidations() = 0;
  // Draws the whole scene and presents it.
  virtual void Draw() = 0;
  // Whether any task is enabled, and whether one is that is not quiet
  // (foundation/task.h).
  virtual bool AnyTaskEnabled() = 0;
  virtual bool AnyDrawingTaskEnabled() = 0;
  // Runs every enabled task once (and what follows them in a pass).
  virtual void RunTasks() = 0;
  // Whether an event is waiting in the queue (it stays there).
  virtual bool EventWaiting() = 0;
  // Takes the next event: with wait, waits for one; false when there is
  // none (or waiting failed).
  virtual bool NextEvent(SDL_Event& event, bool wait) = 0;
  // Waits up to ms for an event to come; whether one is waiting (it stays
  // in the queue). SDL 1.2 waits with no bound, so this does what its
  // SDL_WaitEvent does: it looks at the queue (EventWaiting) and sleeps
  // (Pause) at most kWaitPollMs between looks, by the clock (Now).
  virtual bool WaitForEvent(unsigned ms);
  static constexpr unsigned kWaitPollMs = 10;
  // Hands an event on (the router and what follows it).
  virtual LuRouteResult Route(const SDL_Event& event) = 0;
  // The view gets the last mouse position again, so hover and drag
  // feedback go on while the mouse rests.
  virtual void RestingMouse() = 0;
  virtual void Pause(unsigned ms) = 0;
};

// Runs one pass; false when it routed a quit event.
bool LuRunLoopPass(LuFrameSchedule& schedule, LuLoopPort& port);

// The code of the user event that wakes the loop from its wait for input.
constexpr int kLuWakeEventCode = 0x52445857;
// Puts that event on SDL's queue, so that the next pass comes at once (its
// tasks show what another thread made ready). Any thread.
void PushWakeEvent();

#endif
