#include "foundation/threads.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const Uint32 kDeadlineMs = 10000;  // a hang fails the test instead of stopping it

// An SDL semaphore owned by the test.
class Semaphore {
 public:
  Semaphore() : mSem(SDL_CreateSemaphore(0)) {}
  ~Semaphore() { SDL_DestroySemaphore(mSem); }
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;
  void Post() { SDL_SemPost(mSem); }
  bool Wait() { return SDL_SemWaitTimeout(mSem, kDeadlineMs) == 0; }
  Uint32 Value() { return SDL_SemValue(mSem); }

 private:
  SDL_sem* mSem;
};

// What the work of the test threads reports.
struct Probe {
  Semaphore entered;  // posted when the work starts
  Semaphore gate;     // the work waits for it before it ends
  Semaphore destroyed;
  std::atomic<int> cycles{0};
  std::atomic<bool> destroyedOnWorker{false};
  std::thread::id main = std::this_thread::get_id();
};

class GatedThread : public LuThreadObject {
 public:
  explicit GatedThread(Probe* probe) : mProbe(probe) {}
  ~GatedThread() override {
    mProbe->destroyedOnWorker = std::this_thread::get_id() != mProbe->main;
    mProbe->destroyed.Post();
  }
  int ThreadStartFunction() override {
    int cycle = ++mProbe->cycles;
    mProbe->entered.Post();
    mProbe->gate.Wait();
    Join();  // on its own thread: returns at once
    return 100 + cycle;
  }

 private:
  Probe* mProbe;
};

class GatedWorker : public LuPersistentThreadObject {
 public:
  explicit GatedWorker(Probe* probe) : mProbe(probe) {}
  ~GatedWorker() override {
    mProbe->destroyedOnWorker = std::this_thread::get_id() != mProbe->main;
    mProbe->destroyed.Post();
  }
  int ThreadStartFunction() override {
    ++mProbe->cycles;
    mProbe->entered.Post();
    mProbe->gate.Wait();
    return 7;
  }

 private:
  Probe* mProbe;
};

TEST(ThreadObject, RunStartsOneThreadAtATime) {
  Probe probe;
  {
    LuRefCountPtr<GatedThread> thread(new GatedThread(&probe));
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_EQ(thread->GetResult(), -1);
    thread->Run();
    thread->Run();  // already running: no second thread, nothing queued
    EXPECT_TRUE(thread->IsRunning());
    ASSERT_TRUE(probe.entered.Wait());
    EXPECT_EQ(thread->RefCount(), 2);  // the holder's and the thread's
    probe.gate.Post();
    probe.gate.Post();  // a second thread, had one started, could pass too
    thread->Join();
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_EQ(probe.cycles, 1);
    EXPECT_EQ(thread->GetResult(), 101);
    EXPECT_EQ(thread->RefCount(), 1);

    // After the work ended, Run starts a new thread (joining the old one).
    thread->Run();
    ASSERT_TRUE(probe.entered.Wait());
    thread->Join();
    EXPECT_EQ(probe.cycles, 2);
    EXPECT_EQ(thread->GetResult(), 102);
    EXPECT_EQ(probe.gate.Value(), 0u);
  }
  ASSERT_TRUE(probe.destroyed.Wait());
  EXPECT_FALSE(probe.destroyedOnWorker);
}

TEST(ThreadObject, ReleasedWhileRunningEndsOnItsOwnThread) {
  Probe probe;
  LuRefCountPtr<GatedThread> thread(new GatedThread(&probe));
  thread->Run();
  ASSERT_TRUE(probe.entered.Wait());
  thread = nullptr;  // only the running thread holds it now
  EXPECT_EQ(probe.destroyed.Value(), 0u);
  probe.gate.Post();
  ASSERT_TRUE(probe.destroyed.Wait());
  EXPECT_TRUE(probe.destroyedOnWorker);

  // An object nobody else ever holds lives for its one run.
  Probe loose;
  (new GatedThread(&loose))->Run();
  loose.gate.Post();
  ASSERT_TRUE(loose.destroyed.Wait());
}

TEST(PersistentThreadObject, CyclesPendingAndFinal) {
  Probe probe;
  LuRefCountPtr<GatedWorker> worker(new GatedWorker(&probe));
  EXPECT_EQ(worker->RefCount(), 2);  // the holder's and the worker's
  EXPECT_FALSE(worker->IsRunning());
  worker->Run();
  ASSERT_TRUE(probe.entered.Wait());  // the worker took the cycle...
  EXPECT_FALSE(worker->IsRunning());  // ...so none is pending while it works
  worker->Run();                      // posts one more cycle
  EXPECT_TRUE(worker->IsRunning());
  worker->Run();  // one is pending: nothing changes
  worker->Run();
  probe.gate.Post();
  ASSERT_TRUE(probe.entered.Wait());  // the pending cycle
  EXPECT_FALSE(worker->IsRunning());

  // Let go while the worker is inside a cycle: it ends after that cycle.
  worker = nullptr;
  EXPECT_EQ(probe.destroyed.Value(), 0u);
  probe.gate.Post();
  ASSERT_TRUE(probe.destroyed.Wait());
  EXPECT_TRUE(probe.destroyedOnWorker);
  EXPECT_EQ(probe.cycles, 2);
}

// Down to the worker's own reference while it waits: one last cycle, then
// the end.
TEST(PersistentThreadObject, ReleasedWhileIdleRunsOneLastCycle) {
  Probe probe;
  LuRefCountPtr<GatedWorker> worker(new GatedWorker(&probe));
  worker = nullptr;
  ASSERT_TRUE(probe.entered.Wait());
  probe.gate.Post();
  ASSERT_TRUE(probe.destroyed.Wait());
  EXPECT_EQ(probe.cycles, 1);
}

// Threads that add to one counter under an LuMutex and take and drop
// references to the mutex and to each other's thread object meanwhile.
class Adder : public LuThreadObject {
 public:
  Adder(LuMutex* mutex, LuThreadObject* shared, long* counter, int rounds)
      : mMutex(mutex), mShared(shared), mCounter(counter), mRounds(rounds) {}
  int ThreadStartFunction() override {
    for (int k = 0; k < mRounds; ++k) {
      LuRefCountPtr<LuMutex> hold(mMutex.get());
      LuRefCountPtr<LuThreadObject> other(mShared);
      SDL_mutexP(hold->GetMutex());
      long v = *mCounter;
      *mCounter = v + 1;
      SDL_mutexV(hold->GetMutex());
    }
    return 0;
  }

 private:
  LuRefCountPtr<LuMutex> mMutex;
  LuThreadObject* mShared;
  long* mCounter;
  int mRounds;
};

class Idle : public LuThreadObject {
 public:
  int ThreadStartFunction() override { return 0; }
};

TEST(Mutex, GuardsASharedCounterUnderContention) {
  const int kThreads = 6, kRounds = 20000;
  long counter = 0;
  LuRefCountPtr<LuMutex> mutex(new LuMutex);
  LuRefCountPtr<Idle> shared(new Idle);
  std::vector<LuRefCountPtr<Adder>> adders;
  for (int k = 0; k < kThreads; ++k) adders.push_back(new Adder(mutex.get(), shared.get(), &counter, kRounds));
  for (auto& a : adders) a->Run();
  for (auto& a : adders) a->Join();
  EXPECT_EQ(counter, static_cast<long>(kThreads) * kRounds);
  EXPECT_EQ(mutex->RefCount(), 1 + kThreads);
  EXPECT_EQ(shared->RefCount(), 1);
  adders.clear();
  EXPECT_EQ(mutex->RefCount(), 1);
}

}  // namespace
