// Cooperative tasks. A LuTask registers with the global LuTaskManager when it
// is constructed and leaves it when destroyed; the main loop calls
// LuTaskManager::DoTasks() once per pass, and each enabled task gets one
// PerformTask(elapsed milliseconds, number of earlier calls in this run).
// The clock is SDL's millisecond tick. A quiet task changes nothing on the
// screen (a background save, say): while only quiet tasks are enabled the
// loop runs its passes on time without drawing frames. Tasks, the global
// manager and the tick source are main-thread only.
#ifndef LUMORA_FOUNDATION_TASK_H
#define LUMORA_FOUNDATION_TASK_H

#include <cstdint>

#include "foundation/slot_array.h"

class LuTask {
 public:
  explicit LuTask(bool enabled);
  virtual ~LuTask();
  LuTask(const LuTask&) = delete;
  LuTask& operator=(const LuTask&) = delete;

  // elapsed: milliseconds since the run started; calls: earlier calls in
  // this run (0 on the first).
  virtual void PerformTask(unsigned elapsed, unsigned calls) = 0;

  // Starts a new run (on) or stops. A positive offset in milliseconds makes
  // the run count as started that long ago; a negative one delays it.
  bool Enable(bool on, int offset = 0);
  bool IsEnabled() const { return mEnabled; }
  // A quiet task's passes change nothing on the screen, so they make the
  // main loop draw no frame; a task is not quiet unless set so.
  void SetQuiet(bool quiet) { mQuiet = quiet; }
  bool IsQuiet() const { return mQuiet; }
  // One step; called by the manager.
  void DoTask();
  // Elapsed milliseconds of the current run (the pending offset before the
  // run's first call).
  unsigned GetTicks() const;
  void Pause();
  void Resume();

 private:
  bool mEnabled;
  bool mQuiet = false;
  uint32_t mStart;  // run start tick; before the first call, the pending offset
  uint32_t mCalls;
};

typedef uint32_t (*LuTickSource)();

class LuTaskManager {
 public:
  LuTaskManager();
  ~LuTaskManager();
  LuTaskManager(const LuTaskManager&) = delete;
  LuTaskManager& operator=(const LuTaskManager&) = delete;

  static LuTaskManager& GlobalTaskManager();

  // Registers a task in the lowest empty slot; the slot array doubles
  // (1 slot when empty) when every slot is taken.
  void AddTask(LuTask* task);
  static void AddGlobalTask(LuTask* task) { GlobalTaskManager().AddTask(task); }
  // Empties the first slot holding the task.
  void RemoveTask(LuTask* task);
  static void RemoveGlobalTask(LuTask* task) { GlobalTaskManager().RemoveTask(task); }

  // Steps every registered task once, in slot order. Returns true.
  bool DoTasks();
  // Steps the next registered task after the cursor (from the first with
  // restart); false when there is none left.
  bool DoTask(bool restart);

  // Manager ticks: the tick source's milliseconds.
  uint32_t GetTicks() const;
  static uint32_t GetLowResolutionTicks();
  // Milliseconds times 1000, computed in 64 bits.
  static uint64_t GetHighResolutionTicks();
  void SetHardware(int) {}

  // Whether any registered task is enabled: the main loop runs passes
  // while one is and may wait for input when none is.
  bool AnyEnabled() const;
  // Whether an enabled task is not quiet: the main loop draws frames while
  // one is.
  bool AnyDrawingEnabled() const;
  // The enabled task in slot order after skipping `skip` of them; null past
  // the last.
  LuTask* EnabledTask(int skip) const;

  int SlotCount() const { return mSlots.Capacity(); }
  int TaskCount() const { return mCount; }

  uint32_t TicksToMilliseconds(uint32_t ticks) const;
  int32_t MillisecondsToTicks(int32_t ms) const;

  // Replaces SDL_GetTicks as the clock (null restores it); lets tests run
  // tasks against a controlled clock.
  static void SetTickSource(LuTickSource source);

 private:
  LuSlotArray<LuTask*> mSlots;
  int mCount;
  int mCursor;
};

#endif
