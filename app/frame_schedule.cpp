#include "app/frame_schedule.h"

bool LuFrameSchedule::DrawNow(unsigned invalidations) {
  if (mRedraw) mDrawnChanges = invalidations;
  return mRedraw;
}

bool LuFrameSchedule::NextPassDraws(bool anyTaskEnabled, unsigned invalidations) {
  mRedraw = mTasksRan || anyTaskEnabled || invalidations != mDrawnChanges;
  return mRedraw;
}
