#include "app/frame_schedule.h"

bool LuFrameSchedule::DrawNow(unsigned invalidations, unsigned now) {
  mTakingInput = false;
  if (!mRedraw) return false;
  mDrawnChanges = invalidations;
  mRedraw = false;
  mDrawn = true;
  mFrameStart = now;
  return true;
}

bool LuFrameSchedule::NextPassDraws(bool anyTaskEnabled, unsigned invalidations) {
  mRedraw = mRedraw || mTasksRan || anyTaskEnabled || invalidations != mDrawnChanges;
  return mRedraw;
}

LuFrameStep LuFrameSchedule::Next(unsigned now, bool eventWaiting, bool anyTaskEnabled, unsigned invalidations) {
  if (!mTakingInput) {
    mTakingInput = true;
    mInputStart = now;
  }
  if (!NextPassDraws(anyTaskEnabled, invalidations))
    return {eventWaiting ? LuFrameStep::kTakeEvent : LuFrameStep::kWaitForInput, 0};
  // Differences of the clock's values, right across its wrap-around.
  const unsigned sinceFrame = mDrawn ? now - mFrameStart : kIdleFrameMs;
  const bool due = sinceFrame >= kIdleFrameMs;
  if (eventWaiting && !(due && now - mInputStart >= kIdleFrameMs)) return {LuFrameStep::kTakeEvent, 0};
  if (due) return {LuFrameStep::kDraw, 0};
  const unsigned rest = PaceDelay(sinceFrame);
  return {LuFrameStep::kPause, rest < kInputPollMs ? rest : kInputPollMs};
}
