#include "app/main_loop.h"

bool LuLoopPort::WaitForEvent(unsigned ms) {
  const unsigned start = Now();
  for (;;) {
    if (EventWaiting()) return true;
    // Times are differences of the clock's values, right across its
    // wrap-around.
    const unsigned spent = Now() - start;
    if (spent >= ms) return false;
    Pause(ms - spent < kWaitPollMs ? ms - spent : kWaitPollMs);
  }
}

bool LuRunLoopPass(LuFrameSchedule& schedule, LuLoopPort& port) {
  if (schedule.DrawNow(port.Invalidations(), port.Now())) port.Draw();
  schedule.TasksRun(port.AnyDrawingTaskEnabled());
  port.RunTasks();
  // The resting mouse is sent once the queue is empty, and again only after
  // an event that did not move the pointer itself.
  bool rest = true;
  for (;;) {
    const bool waiting = port.EventWaiting();
    if (!waiting && rest) {
      port.RestingMouse();
      rest = false;
    }
    const bool drawing = port.AnyDrawingTaskEnabled();
    const bool quiet = !drawing && port.AnyTaskEnabled();
    const LuFrameStep step = schedule.Next(port.Now(), waiting, drawing, port.Invalidations(), quiet);
    if (step.kind == LuFrameStep::kDraw || step.kind == LuFrameStep::kPass) return true;
    if (step.kind == LuFrameStep::kPause) {
      port.Pause(step.pauseMs);
      continue;
    }
    if (step.kind == LuFrameStep::kWaitUntilPass) {
      port.WaitForEvent(step.pauseMs);
      continue;
    }
    SDL_Event event;
    const bool wait = step.kind == LuFrameStep::kWaitForInput;
    if (!port.NextEvent(event, wait)) {
      if (!wait) continue;
      // Waiting failed: try again in the next pass.
      port.Pause(10);
      return true;
    }
    const LuRouteResult result = port.Route(event);
    if (result == LuRouteResult::kQuit) return false;
    if (result == LuRouteResult::kSkipped) continue;
    schedule.EventHandled();
    rest = event.type != SDL_MOUSEMOTION;
  }
}

void PushWakeEvent() {
  SDL_Event event;
  event.type = SDL_USEREVENT;
  event.user.code = kLuWakeEventCode;
  event.user.data1 = nullptr;
  event.user.data2 = nullptr;
  // A full queue or one not running drops it: input wakes the loop then.
  SDL_PushEvent(&event);
}
