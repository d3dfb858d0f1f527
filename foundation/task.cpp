#include "foundation/task.h"

#include <SDL/SDL.h>

#include "foundation/slot_array.h"

namespace {

uint32_t SdlTicks() { return SDL_GetTicks(); }

LuTickSource gTickSource = &SdlTicks;

}  // namespace

// ---- LuTask ----------------------------------------------------------------

LuTask::LuTask(bool enabled) : mEnabled(enabled), mStart(0), mCalls(0) { LuTaskManager::AddGlobalTask(this); }

LuTask::~LuTask() { LuTaskManager::RemoveGlobalTask(this); }

bool LuTask::Enable(bool on, int offset) {
  // The run's start is fixed at its first call; until then start holds the
  // pending offset.
  mStart = static_cast<uint32_t>(LuTaskManager::GlobalTaskManager().MillisecondsToTicks(offset));
  mCalls = 0;
  mEnabled = on;
  return on;
}

void LuTask::DoTask() {
  if (!mEnabled) return;
  const LuTaskManager& manager = LuTaskManager::GlobalTaskManager();
  uint32_t now = manager.GetTicks();
  // Tick arithmetic is modulo 2^32: a start offset larger than the current
  // tick, or the clock passing 2^32, still gives the true distance.
  if (mCalls == 0) mStart = now - mStart;
  int32_t elapsed = static_cast<int32_t>(now - mStart);
  if (elapsed >= 0) {
    uint32_t c = mCalls;
    mCalls = c + 1;
    // Nothing after this call: the task may destroy itself inside it.
    PerformTask(manager.TicksToMilliseconds(static_cast<uint32_t>(elapsed)), c);
  } else {
    mCalls = 1;  // the start lies ahead; wait without fixing it again
  }
}

unsigned LuTask::GetTicks() const {
  if (mCalls == 0) return mStart;
  const LuTaskManager& manager = LuTaskManager::GlobalTaskManager();
  return manager.TicksToMilliseconds(manager.GetTicks() - mStart);
}

void LuTask::Pause() {
  if (!mEnabled) return;
  uint32_t e = mStart;
  // Before the run's first call, start still holds the pending offset, which
  // is the elapsed time itself.
  bool pending = mCalls == 0;
  Enable(false, 0);
  mStart = pending ? e : LuTaskManager::GlobalTaskManager().GetTicks() - e;
}

void LuTask::Resume() {
  if (mEnabled) return;
  Enable(true, static_cast<int>(LuTaskManager::GlobalTaskManager().TicksToMilliseconds(mStart)));
}

// ---- LuTaskManager ---------------------------------------------------------

LuTaskManager::LuTaskManager() : mCount(0), mCursor(0) {}

LuTaskManager::~LuTaskManager() {
  mSlots.Clear();
  mCount = 0;
}

LuTaskManager& LuTaskManager::GlobalTaskManager() {
  // Made on first use, so it outlives every static task registered with it.
  static LuTaskManager manager;
  return manager;
}

void LuTaskManager::AddTask(LuTask* task) {
  if (!task) return;
  LuTaskManager& global = GlobalTaskManager();
  if (&global != this) {
    global.AddTask(task);
    return;
  }
  mSlots.Grow(mCount);
  int slot = mSlots.FirstEmpty();
  if (slot < mSlots.Capacity()) mSlots[slot] = task;
  ++mCount;
}

void LuTaskManager::RemoveTask(LuTask* task) {
  LuTaskManager& global = GlobalTaskManager();
  if (&global != this) {
    global.RemoveTask(task);
    return;
  }
  for (int k = 0; k < mSlots.Capacity(); ++k) {
    if (mSlots[k] == task) {
      mSlots[k] = nullptr;
      // Count live tasks, so freed slots are reused before the array grows.
      --mCount;
      return;
    }
  }
}

bool LuTaskManager::DoTasks() {
  // Re-read the array each step: tasks may be added (growing it) or
  // destroyed during the walk.
  for (int k = 0; k < mSlots.Capacity(); ++k) {
    if (mSlots[k]) mSlots[k]->DoTask();
  }
  return true;
}

bool LuTaskManager::AnyEnabled() const { return EnabledTask(0) != nullptr; }

bool LuTaskManager::AnyDrawingEnabled() const {
  for (int k = 0; k < mSlots.Capacity(); ++k)
    if (mSlots[k] && mSlots[k]->IsEnabled() && !mSlots[k]->IsQuiet()) return true;
  return false;
}

LuTask* LuTaskManager::EnabledTask(int skip) const {
  for (int k = 0; k < mSlots.Capacity(); ++k)
    if (mSlots[k] && mSlots[k]->IsEnabled() && skip-- == 0) return mSlots[k];
  return nullptr;
}

bool LuTaskManager::DoTask(bool restart) {
  if (restart) mCursor = 0;
  while (mCursor < mSlots.Capacity() && !mSlots[mCursor]) ++mCursor;
  if (mCursor >= mSlots.Capacity()) {
    mCursor = 0;
    return false;
  }
  LuTask* task = mSlots[mCursor];
  ++mCursor;
  task->DoTask();
  return true;
}

// Manager ticks are the tick source's milliseconds: no clock scaling exists.
uint32_t LuTaskManager::GetTicks() const { return gTickSource(); }

uint32_t LuTaskManager::TicksToMilliseconds(uint32_t ticks) const { return ticks; }

int32_t LuTaskManager::MillisecondsToTicks(int32_t ms) const { return ms; }

uint32_t LuTaskManager::GetLowResolutionTicks() {
  return GlobalTaskManager().TicksToMilliseconds(GlobalTaskManager().GetTicks());
}

uint64_t LuTaskManager::GetHighResolutionTicks() { return static_cast<uint64_t>(GetLowResolutionTicks()) * 1000u; }

void LuTaskManager::SetTickSource(LuTickSource source) { gTickSource = source ? source : &SdlTicks; }
