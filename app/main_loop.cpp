#include "app/main_loop.h"

bool LuRunLoopPass(LuFrameSchedule& schedule, LuLoopPort& port) {
  const unsigned passStart = port.Now();
  if (schedule.DrawNow(port.Invalidations())) port.Draw();
  schedule.TasksRun(port.AnyTaskEnabled());
  port.RunTasks();
  for (;;) {
    SDL_Event event;
    if (!port.NextEvent(event, false)) {
      port.RestingMouse();
      if (schedule.NextPassDraws(port.AnyTaskEnabled(), port.Invalidations())) {
        const unsigned delay = LuFrameSchedule::PaceDelay(port.Now() - passStart);
        if (delay > 0) port.Pause(delay);
        return true;
      }
      // Nothing moves: wait for input.
      if (!port.NextEvent(event, true)) {
        port.Pause(10);
        return true;
      }
    }
    const LuRouteResult result = port.Route(event);
    if (result == LuRouteResult::kSkipped) continue;
    schedule.EventHandled();
    return result != LuRouteResult::kQuit;
  }
}
