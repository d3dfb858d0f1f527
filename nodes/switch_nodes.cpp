/*
 * Shows one child at a time out of a slot array. mCurrent is a slot index, or -1 when nothing is
 * shown, and drawing, bounds, mouse path and view lookup all go through the child in that slot.
 * Changes of index pass through SwitchTo, which repaints and notifies the outlets. The smooth
 * variant adds a task that cross-fades from the previous child, and the cycle variant a task that
 * advances the index periodically while in view.
 */
#include "nodes/switch_nodes.h"

#include "foundation/slot_array.h"
#include "graphics/canvas.h"

// ---------------------------------------------------------------- switch

LuSwitchNode::LuSwitchNode()
    : mSwitchToObserver(SwitchToStaticCallback, this),
      mSwitchToChildObserver(SwitchToChildStaticCallback, this),
      mNextObserver(NextStaticCallback, this),
      mPreviousObserver(PreviousStaticCallback, this),
      mCycleObserver(CycleStaticCallback, this),
      mFlipFlopObserver(FlipFlopStaticCallback, this) {}

LuSwitchNode::~LuSwitchNode() {
  for (int i = 0; i < mSlots.Capacity(); ++i) {
    if (mSlots[i]) {
      // Unlinked before the slot lets go of its reference, so a child that lives on elsewhere
      // keeps no pointer to this node.
      mSlots[i]->RemoveParent(this);
      mSlots[i] = nullptr;
    }
  }
  mSlots.Clear();
}

void LuSwitchNode::SwitchToCallback(const int& index, void*) { SwitchTo(index, false); }
void LuSwitchNode::SwitchToChildCallback(LuNode* const& node, void*) { SwitchToChild(node); }
// Next and previous pass onlyValid, so they stop at the ends instead of showing nothing; the cycle
// callback wraps, with 3 children from 2 to 0.
void LuSwitchNode::NextCallback(const bool&, void*) { SwitchTo(mCurrent + 1, true); }
void LuSwitchNode::PreviousCallback(const bool&, void*) { SwitchTo(mCurrent - 1, true); }
void LuSwitchNode::CycleCallback(const bool&, void*) {
  if (mCount > 0) SwitchTo((mCurrent + 1) % mCount, true);
}
// Not restricted to valid indices: a value whose slot is empty leaves nothing shown.
void LuSwitchNode::FlipFlopCallback(const bool& value, void*) { SwitchTo(value ? 1 : 0, false); }

void LuSwitchNode::Draw(LuCanvas& canvas) {
  LuNodePtr child = ChildAtIndex(mCurrent);
  if (child) child->Draw(canvas);
}

LuRect LuSwitchNode::GetBounds() {
  LuNode* child = ChildAtIndex(mCurrent);
  return child ? child->GetBounds() : LuRect();
}

LuNode* LuSwitchNode::ChildUnderMouse() {
  LuNode* child = ChildAtIndex(mCurrent);
  return child && child->isMousePath ? child : nullptr;
}

// Searches all slots, not just the current one, because the child marked in the last pass may have
// been switched away since.
LuNode* LuSwitchNode::ChildWasUnderMouse() {
  for (int i = 0; i < mSlots.Capacity(); ++i) {
    if (mSlots[i] && mSlots[i]->wasMousePath) return mSlots[i].get();
  }
  return nullptr;
}

bool LuSwitchNode::SetMousePath(int x, int y) {
  // With nothing shown the flag is cleared too, so that no stale mark from
  // an earlier pass keeps the node on the path.
  LuNode* child = ChildAtIndex(mCurrent);
  isMousePath = child ? child->SetMousePath(x, y) : false;
  return isMousePath;
}

// Requests from hidden children are dropped, since they have nothing on screen to repaint.
void LuSwitchNode::InvalidateChild(const LuRect& rect, LuNode* child, int pass) {
  if (child && child == ChildAtIndex(mCurrent)) Invalidate(rect, pass);
}

LuNodeView* LuSwitchNode::GetNodeView(LuNode* child) {
  if (!child || child != ChildAtIndex(mCurrent) || !mParent) return nullptr;
  return mParent->GetNodeView(this);
}

void LuSwitchNode::AddChild(LuNode* node) {
  if (!node) return;
  mSlots.Grow(mCount);
  int slot = mSlots.FirstEmpty();
  mSlots[slot] = node;
  node->SetParent(this);
  Invalidate(node->GetBounds(), 0);
  // Counted before SwitchTo, which compares the index with mCount - 1: a first child is then
  // reported as both first and last.
  ++mCount;
  if (mCurrent == -1) SwitchTo(0, false);
}

void LuSwitchNode::RemoveChild(LuNode* node) {
  if (!node) return;
  for (int i = 0; i < mSlots.Capacity(); ++i) {
    if (mSlots[i].get() != node) continue;
    // Keeps the node alive until the end of the removal, even if the slot held the last reference.
    LuNodePtr hold = mSlots[i];
    if (i == mCurrent) {
      mCurrent = -1;
      Invalidate(node->GetBounds(), 0);
    }
    node->RemoveParent(this);
    mSlots[i] = nullptr;
    --mCount;
    return;
  }
}

void LuSwitchNode::RemoveAllChildren() {
  // Must come before the slots are emptied, while the shown child can still supply the bounds.
  Invalidate(GetBounds(), 0);
  for (int i = 0; i < mSlots.Capacity(); ++i) {
    if (!mSlots[i]) continue;
    LuNodePtr hold = mSlots[i];
    hold->RemoveParent(this);
    mSlots[i] = nullptr;
    --mCount;
  }
  mCurrent = -1;
}

void LuSwitchNode::SwitchToChild(LuNode* node) {
  for (int i = 0; i < mSlots.Capacity(); ++i) {
    if (mSlots[i] && mSlots[i].get() == node) {
      SwitchTo(i, false);
      return;
    }
  }
}

void LuSwitchNode::SwitchTo(int index, bool onlyValid) {
  if (index == mCurrent) return;
  // An index without a child becomes -1, which hides everything, or is refused when onlyValid is
  // set.
  if (!ChildAtIndex(index)) index = -1;
  if (onlyValid && index == -1) return;
  // The bounds are those of the shown child, so one call covers the old child's area and the one
  // after the change the new child's.
  Invalidate(GetBounds(), 0);
  mCurrent = index;
  Invalidate(GetBounds(), 0);
  LuNodePtr self = this;  // an observer may drop the last other reference
  bool isFirst = mCurrent == 0;
  bool isLast = mCurrent == mCount - 1;
  // The three values are fixed before any observer runs, so a nested switch can't alter what this
  // one reports.
  int current = mCurrent;
  mIsFirstOutlet.Notify(&isFirst, this);
  mIsLastOutlet.Notify(&isLast, this);
  mIndexOutlet.Notify(&current, this);
}

// ---------------------------------------------------------------- smooth switch

LuSmoothSwitchNode::LuSmoothSwitchNode(unsigned int duration) : LuTask(false), mDuration(duration) {}

LuSmoothSwitchNode::~LuSmoothSwitchNode() {}

void LuSmoothSwitchNode::SwitchTo(int index, bool onlyValid) {
  if (index == mCurrent) return;
  int before = mCurrent;
  LuSwitchNode::SwitchTo(index, onlyValid);
  // Only a switch that happened starts a fade; a refused one keeps the
  // child that is fading out.
  if (mCurrent == before) return;
  mPrevious = before;
  mLevel = 0;
  Enable(true, 0);
}

void LuSmoothSwitchNode::PerformTask(unsigned int elapsed, unsigned int) {
  unsigned int duration = mDuration ? mDuration : 500;
  // Widened to 64 bits so that the product can't overflow. With duration 500, elapsed 250 gives
  // 127 and 500 gives 255; the task stops only above that, from 502 on.
  uint64_t level = static_cast<uint64_t>(elapsed) * 255 / duration;
  if (level > 255) {
    Enable(false, 0);
    level = 255;
  }
  if (level == mLevel) return;
  mLevel = static_cast<unsigned char>(level);
  Invalidate(GetBounds(), 0);
  // The fading child may cover a different area from the current one, so its bounds are
  // invalidated separately.
  LuNode* previous = ChildAtIndex(mPrevious);
  if (previous) Invalidate(previous->GetBounds(), 0);
}

void LuSmoothSwitchNode::Draw(LuCanvas& canvas) {
  if (mLevel == 255) {
    LuSwitchNode::Draw(canvas);
    return;
  }
  LuNodePtr previous = ChildAtIndex(mPrevious);
  // The old child is drawn first and the new one over it, with opacities that add up to 255.
  // PopOpacity stands outside the condition, so it follows each push whatever that returned.
  if (canvas.PushOpacity(static_cast<unsigned char>(255 - mLevel)) && previous) previous->Draw(canvas);
  canvas.PopOpacity();
  if (canvas.PushOpacity(mLevel)) LuSwitchNode::Draw(canvas);
  canvas.PopOpacity();
}

// ---------------------------------------------------------------- cycle

LuCycleNode::LuCycleNode(unsigned int period) : LuTask(true), mPeriod(period) {}

LuCycleNode::~LuCycleNode() {}

void LuCycleNode::Draw(LuCanvas& canvas) {
  // PerformTask disables the task when the node is out of view, so a draw that finds it disabled
  // means the node is back, and the cycle starts again from slot 0.
  if (!IsEnabled()) {
    SwitchTo(0, false);
    Enable(true, 0);
  }
  LuSwitchNode::Draw(canvas);
}

void LuCycleNode::PerformTask(unsigned int elapsed, unsigned int) {
  if (!InView()) {
    Enable(false, 0);
    return;
  }
  if (elapsed > mPeriod) {
    // Enabling again restarts the clock, so the next child gets a full period of its own.
    Enable(true, 0);
    if (mCount > 0) SwitchTo((mCurrent + 1) % mCount, true);
  }
}
