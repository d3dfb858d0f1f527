/*
 * Both nodes turn the time their task has run into an offset. Each call works the position out
 * afresh from the elapsed time instead of adding steps, so a late call makes the motion less
 * smooth but no less exact. The pager moves an inner offset node behind its clip; the gliding node
 * moves itself, from SetAnimatedOffset until EndGlide.
 */
#include "nodes/animation_nodes.h"

#include <cstdint>

#include "foundation/eased_motion.h"

// ---------------------------------------------------------------- pages

LuAnimationNode::LuAnimationNode(const LuRect& window, LuNode* content, unsigned int interval)
    : LuClippingNode(window, nullptr), LuTask(true), mInterval(interval) {
  mInner = new LuOffsetNode(0, 0, content);
  SetChild(mInner);
  // Measured once; a later change of the content's size does not alter where the paging restarts.
  if (content) mContentBounds = content->GetBounds();
}

void LuAnimationNode::PerformTask(unsigned elapsed, unsigned) {
  const uint64_t page = mInterval == 0 ? elapsed : elapsed / mInterval;
  // With an interval of 500, a window 100 high and content 250 high, 1200 ms gives page 2 and
  // offset -200; at 1500 ms the shift of 300 is past the end and the paging restarts.
  const int64_t shift = static_cast<int64_t>(page) * mClip.h;
  if (shift >= static_cast<int64_t>(mContentBounds.y) + mContentBounds.h) {
    LuTask::Enable(true);  // the clock starts again: the first page next
    return;
  }
  if (mInner) mInner->SetOffset(0, static_cast<int>(-shift));
}

// ---------------------------------------------------------------- glide

LuAnimatedOffsetNode::LuAnimatedOffsetNode(unsigned int duration, int x, int y, LuNode* child)
    : LuOffsetNode(x, y, child),
      LuTask(false),
      mTargetX(x),
      mTargetY(y),
      mStartX(x),
      mStartY(y),
      mParameter(duration),
      mTimed(true) {}

LuAnimatedOffsetNode::LuAnimatedOffsetNode(bool, unsigned int speed, int x, int y, LuNode* child)
    : LuAnimatedOffsetNode(speed, x, y, child) {
  mTimed = false;
}

void LuAnimatedOffsetNode::SetAnimatedOffset(int x, int y) {
  // Asking again for the target of a running glide must not restart its clock.
  if (x == mTargetX && y == mTargetY && (IsEnabled() || (mX == x && mY == y))) return;
  mTargetX = x;
  mTargetY = y;
  mStartX = mX;
  mStartY = mY;
  LuTask::Enable(true);
  // An observer may drop the last other reference to this node.
  LuNodePtr self = this;
  bool animating = true;
  mAnimatingOutlet.Notify(&animating, this);
}

void LuAnimatedOffsetNode::EndGlide() {
  LuNodePtr self = this;
  SetOffset(mTargetX, mTargetY);
  LuTask::Enable(false);
  bool animating = false;
  mAnimatingOutlet.Notify(&animating, this);
}

void LuAnimatedOffsetNode::PerformTask(unsigned t, unsigned) {
  if (mTimed) {
    const uint32_t d = mParameter;
    // A duration of 0 ends here on the first call, before any easing.
    if (t >= d) {
      EndGlide();
      return;
    }
    SetOffset(LuEasedPosition(mStartX, mTargetX, t, d), LuEasedPosition(mStartY, mTargetY, t, d));
    return;
  }
  // At speed 512, 100 ms cover 51200 / 1024 = 50 pixels; 64 bits keep the product exact.
  const uint64_t covered = static_cast<uint64_t>(t) * mParameter;  // in 1/1024 pixel
  const int64_t d = static_cast<int64_t>(covered >> 10);
  const int64_t dx = static_cast<int64_t>(mTargetX) - mStartX;
  const int64_t dy = static_cast<int64_t>(mTargetY) - mStartY;
  if (dx > 0 && d < dx) {
    SetOffset(static_cast<int>(mStartX + d), mTargetY);
  } else if (dx < 0 && d < -dx) {
    SetOffset(static_cast<int>(mStartX - d), mTargetY);
  } else if (dx == 0 && dy > 0 && d < dy) {
    SetOffset(mTargetX, static_cast<int>(mStartY + d));
  } else if (dx == 0 && dy < 0 && covered < static_cast<uint64_t>(-dy) * 1024u) {
    SetOffset(mTargetX, static_cast<int>(mStartY - d));
  } else {
    EndGlide();
  }
}
