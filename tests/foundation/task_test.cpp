#include "foundation/task.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

uint32_t gNow = 0;
uint32_t FakeTicks() { return gNow; }

struct Call {
  unsigned elapsed;
  unsigned calls;
  bool operator==(const Call& o) const { return elapsed == o.elapsed && calls == o.calls; }
};

std::ostream& operator<<(std::ostream& os, const Call& c) { return os << "(" << c.elapsed << ", " << c.calls << ")"; }

// Records its calls in a log shared by several tasks; can run an action.
struct Recorder : LuTask {
  std::vector<Call> calls;
  std::vector<const Recorder*>* order;
  std::function<void()> action;

  explicit Recorder(bool enabled, std::vector<const Recorder*>* o = nullptr) : LuTask(enabled), order(o) {}
  void PerformTask(unsigned elapsed, unsigned count) override {
    calls.push_back({elapsed, count});
    if (order) order->push_back(this);
    // Run a copy: the action may destroy this task.
    std::function<void()> act = action;
    if (act) act();
  }
};

// The global manager lives for the whole test program, so every test sees
// its slots as earlier tests left them; tests look at changes, not totals.
class TaskTest : public ::testing::Test {
 protected:
  LuTaskManager& manager = LuTaskManager::GlobalTaskManager();
  void SetUp() override {
    LuTaskManager::SetTickSource(&FakeTicks);
    gNow = 10000;
  }
  void TearDown() override { LuTaskManager::SetTickSource(nullptr); }
  void Pass(uint32_t advance) {
    gNow += advance;
    manager.DoTasks();
  }
};

TEST_F(TaskTest, OffsetAndCallCount) {
  Recorder task(false);
  Pass(10);
  EXPECT_TRUE(task.calls.empty());  // disabled: never called
  EXPECT_TRUE(task.Enable(true, 500));
  EXPECT_EQ(500u, task.GetTicks());
  Pass(40);  // time before the first pass does not count
  Pass(16);
  ASSERT_EQ(2u, task.calls.size());
  EXPECT_EQ((Call{500, 0}), task.calls[0]);
  EXPECT_EQ((Call{516, 1}), task.calls[1]);
  EXPECT_EQ(516u, task.GetTicks());

  EXPECT_FALSE(task.Enable(false, 0));
  Pass(16);
  EXPECT_EQ(2u, task.calls.size());
  task.Enable(true, 0);
  Pass(100);
  Pass(5);
  EXPECT_EQ((Call{0, 0}), task.calls[2]);
  EXPECT_EQ((Call{5, 1}), task.calls[3]);
}

// An offset larger than the tick at the first call must not wrap the start
// into the far future.
TEST_F(TaskTest, OffsetLargerThanTheClock) {
  gNow = 100;
  Recorder task(false);
  task.Enable(true, 500);
  manager.DoTasks();
  Pass(20);
  ASSERT_EQ(2u, task.calls.size());
  EXPECT_EQ((Call{500, 0}), task.calls[0]);
  EXPECT_EQ((Call{520, 1}), task.calls[1]);
}

TEST_F(TaskTest, ClockWrapKeepsElapsedTime) {
  gNow = 0xFFFFFFF0u;
  Recorder task(true);
  task.Enable(true, 0);
  manager.DoTasks();
  Pass(0x20);  // the tick passes 2^32
  ASSERT_EQ(2u, task.calls.size());
  EXPECT_EQ((Call{0x20, 1}), task.calls[1]);
}

TEST_F(TaskTest, NegativeOffsetWaits) {
  Recorder task(false);
  task.Enable(true, -50);
  Pass(0);
  Pass(30);
  EXPECT_TRUE(task.calls.empty());
  Pass(20);
  Pass(10);
  ASSERT_EQ(2u, task.calls.size());
  EXPECT_EQ((Call{0, 1}), task.calls[0]);  // the waiting pass counted as a call
  EXPECT_EQ((Call{10, 2}), task.calls[1]);
}

TEST_F(TaskTest, PauseAndResume) {
  Recorder task(false);
  task.Enable(true, 0);
  Pass(0);
  Pass(300);
  task.Pause();
  EXPECT_FALSE(task.IsEnabled());
  Pass(1000);
  EXPECT_EQ(2u, task.calls.size());
  task.Resume();
  Pass(50);
  ASSERT_EQ(3u, task.calls.size());
  EXPECT_EQ((Call{300, 0}), task.calls[2]);

  // Paused before its first call, a run keeps its pending offset.
  Recorder early(false);
  early.Enable(true, 200);
  early.Pause();
  early.Resume();
  Pass(10);
  ASSERT_EQ(1u, early.calls.size());
  EXPECT_EQ((Call{200, 0}), early.calls[0]);
}

TEST_F(TaskTest, SlotOrderAndReuse) {
  std::vector<const Recorder*> order;
  int slotsBefore = manager.SlotCount();
  auto a = std::make_unique<Recorder>(false, &order);
  auto b = std::make_unique<Recorder>(false, &order);
  a->Enable(true, 0);
  b->Enable(true, 0);
  Pass(1);
  EXPECT_EQ((std::vector<const Recorder*>{a.get(), b.get()}), order);

  a.reset();
  Recorder c(false, &order);  // takes the slot A left, before B
  c.Enable(true, 0);
  order.clear();
  Pass(1);
  EXPECT_EQ((std::vector<const Recorder*>{&c, b.get()}), order);

  // Registering and destroying again and again reuses the freed slot.
  { Recorder first(false); }
  int slots = manager.SlotCount();
  for (int i = 0; i < 100; ++i) Recorder transient(false);
  EXPECT_EQ(slots, manager.SlotCount());
  EXPECT_GE(manager.SlotCount(), slotsBefore);
}

TEST_F(TaskTest, TasksBeyondAFullSlotArrayAllRunOnce) {
  LuTaskManager& m = manager;
  std::vector<std::unique_ptr<Recorder>> tasks;
  // Fill every free slot, then add more than that again.
  while (m.TaskCount() < m.SlotCount()) tasks.push_back(std::make_unique<Recorder>(false));
  for (int i = m.SlotCount() + 1; i > 0; --i) tasks.push_back(std::make_unique<Recorder>(false));
  for (auto& t : tasks) t->Enable(true, 0);
  Pass(1);
  for (auto& t : tasks) EXPECT_EQ(t->calls.size(), 1u);
}

TEST_F(TaskTest, DestroyedAndAddedDuringTheWalk) {
  std::vector<const Recorder*> order;
  auto self = std::make_unique<Recorder>(false, &order);
  auto victim = std::make_unique<Recorder>(false, &order);
  std::unique_ptr<Recorder> added;
  Recorder* selfPtr = self.get();
  self->action = [&] {
    victim.reset();
    self.reset();  // from inside its own PerformTask
    added = std::make_unique<Recorder>(true, &order);
    added->Enable(true, 0);
  };
  self->Enable(true, 0);
  victim->Enable(true, 0);
  Pass(1);
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(selfPtr, order[0]);
  for (const Recorder* r : order) EXPECT_NE(nullptr, r);
  order.clear();
  Pass(1);
  EXPECT_EQ((std::vector<const Recorder*>{added.get()}), order);
}

TEST_F(TaskTest, OneTaskAtATime) {
  std::vector<const Recorder*> order;
  // Isolate from tasks of other tests: none is alive here but this test's.
  Recorder a(false, &order), b(false, &order);
  a.Enable(true, 0);
  b.Enable(true, 0);
  EXPECT_TRUE(manager.DoTask(true));
  int steps = 1;
  while (manager.DoTask(false)) ++steps;
  EXPECT_GE(steps, 2);
  EXPECT_EQ((std::vector<const Recorder*>{&a, &b}), order);
  order.clear();
  EXPECT_TRUE(manager.DoTask(false));  // the cursor went back to the start
  EXPECT_EQ(&a, order[0]);
}

// The main loop draws frames while a task that is not quiet is enabled; a
// quiet one alone keeps passes running (AnyEnabled) but wants no frame.
TEST_F(TaskTest, OnlyTasksThatAreNotQuietAskForFrames) {
  struct Case {
    const char* what;
    bool quietEnabled, drawingEnabled;
    bool any, drawing;
  };
  const Case cases[] = {
      {"none enabled", false, false, false, false},
      {"a quiet task alone", true, false, true, false},
      {"a drawing task alone", false, true, true, true},
      {"both", true, true, true, true},
  };
  for (const Case& c : cases) {
    Recorder quiet(c.quietEnabled), drawing(c.drawingEnabled);
    quiet.SetQuiet(true);
    EXPECT_EQ(manager.AnyEnabled(), c.any) << c.what;
    EXPECT_EQ(manager.AnyDrawingEnabled(), c.drawing) << c.what;
    Pass(16);
    EXPECT_EQ(quiet.calls.size(), c.quietEnabled ? 1u : 0u) << c.what << ": a quiet task still runs";
  }
}

TEST_F(TaskTest, TickConversions) {
  gNow = 5000000;  // 83 minutes: beyond what 32-bit microseconds hold
  EXPECT_EQ(5000000u, LuTaskManager::GetLowResolutionTicks());
  EXPECT_EQ(5000000000ull, LuTaskManager::GetHighResolutionTicks());
  EXPECT_EQ(5000000u, manager.GetTicks());
}

}  // namespace
