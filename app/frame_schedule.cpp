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

LuFrameStep LuFrameSchedule::Next(unsigned now, bool eventWaiting, bool anyTaskEnabled, unsigned invalidations,
                                  bool quietTaskEnabled) {
  if (!mTakingInput) {
    mTakingInput = true;
    mInputStart = now;
  }
  // Times are differences of the clock's values, right across its
  // wrap-around.
  if (!NextPassDraws(anyTaskEnabled, invalidations)) {
    if (eventWaiting) return {LuFrameStep::kTakeEvent, 0};
    if (!quietTaskEnabled) return {LuFrameStep::kWaitForInput, 0};
    // Passes for quiet tasks alone keep the pace of frames, without one;
    // nothing is drawn before then, so input is waited for until then.
    const unsigned sincePass = now - mInputStart;
    if (sincePass >= kIdleFrameMs) return {LuFrameStep::kPass, 0};
    return {LuFrameStep::kWaitUntilPass, PaceDelay(sincePass)};
  }
  const unsigned sinceFrame = mDrawn ? now - mFrameStart : kIdleFrameMs;
  const bool due = sinceFrame >= kIdleFrameMs;
  if (eventWaiting && !(due && now - mInputStart >= kIdleFrameMs)) return {LuFrameStep::kTakeEvent, 0};
  if (due) return {LuFrameStep::kDraw, 0};
  return Pause(sinceFrame);
}

LuFrameStep LuFrameSchedule::Pause(unsigned since) {
  const unsigned rest = PaceDelay(since);
  return {LuFrameStep::kPause, rest < kInputPollMs ? rest : kInputPollMs};
}
