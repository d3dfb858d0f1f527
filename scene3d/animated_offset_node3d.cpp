/*
 * Moves the wrapped child by rewriting the inherited offset x, y, z from a task callback.
 * SetAnimatedOffset records start and target and enables the task, PerformTask derives the offset
 * from the elapsed time, and Finish lands on the target and stops the task. Each step is computed
 * from the recorded start, not from the step before, so uneven callback times add up no error.
 */
#include "scene3d/animated_offset_node3d.h"

#include <cmath>

#include "foundation/eased_motion.h"

Lu3DAnimatedOffsetNode::Lu3DAnimatedOffsetNode(unsigned int ms, float ox, float oy, float oz, Lu3DNode* child)
    : Lu3DOffsetNode(ox, oy, oz, child),
      LuTask(false),
      mTargetX(ox),
      mTargetY(oy),
      mTargetZ(oz),
      mStartX(ox),
      mStartY(oy),
      mStartZ(oz),
      mDurationOrSpeed(ms),
      mDurationMode(true) {}

// Speed mode: the duration form with the speed in place of the duration.
Lu3DAnimatedOffsetNode::Lu3DAnimatedOffsetNode(bool, unsigned int speed, float ox, float oy, float oz, Lu3DNode* child)
    : Lu3DAnimatedOffsetNode(speed, ox, oy, oz, child) {
  mDurationMode = false;
}

Lu3DAnimatedOffsetNode::~Lu3DAnimatedOffsetNode() {}

void Lu3DAnimatedOffsetNode::NotifyAnimating(bool on) { mAnimatingOutlet.Notify(&on, this); }

void Lu3DAnimatedOffsetNode::SetAnimatedOffset(float nx, float ny, float nz) {
  // The exact float comparison works because Finish copies the target into the offset instead of
  // computing it.
  if (nx == mTargetX && ny == mTargetY && nz == mTargetZ && (IsEnabled() || (x == nx && y == ny && z == nz))) return;
  mTargetX = nx;
  mTargetY = ny;
  mTargetZ = nz;
  mStartX = x;
  mStartY = y;
  mStartZ = z;
  Enable(true, 0);
  NotifyAnimating(true);
}

// The task is disabled before observers hear false, so an observer that calls SetAnimatedOffset
// from the notification starts a movement that stays enabled.
void Lu3DAnimatedOffsetNode::Finish() {
  x = mTargetX;
  y = mTargetY;
  z = mTargetZ;
  Enable(false);
  NotifyAnimating(false);
}

void Lu3DAnimatedOffsetNode::PerformTask(unsigned int t, unsigned int) {
  if (mDurationMode) {
    uint32_t d = mDurationOrSpeed;
    // Testing this first also covers a duration of 0, which never reaches the easing.
    if (t >= d) {
      Finish();
      return;
    }
    x = LuEasedPosition(mStartX, mTargetX, t, d);
    y = LuEasedPosition(mStartY, mTargetY, t, d);
    z = LuEasedPosition(mStartZ, mTargetZ, t, d);
    return;
  }
  // 64 bits, so that long movements do not wrap; equal to the 32-bit
  // result wherever that does not overflow.
  float distance = static_cast<float>(static_cast<uint64_t>(t) * mDurationOrSpeed / 1024u);
  // A difference in x takes precedence: y and z are put on their targets at the first step and
  // only x glides. At speed 512, 1000 ms give 1000 * 512 / 1024 = 500 units.
  if (mTargetX != mStartX) {
    y = mTargetY;
    z = mTargetZ;
    float span = mTargetX - mStartX;
    if (distance >= std::fabs(span)) {
      Finish();
      return;
    }
    x = span > 0 ? mStartX + distance : mStartX - distance;
  } else if (mTargetY != mStartY) {
    x = mTargetX;
    z = mTargetZ;
    float span = mTargetY - mStartY;
    if (distance >= std::fabs(span)) {
      Finish();
      return;
    }
    y = span > 0 ? mStartY + distance : mStartY - distance;
  } else {
    Finish();
  }
}
