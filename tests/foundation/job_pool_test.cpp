// The job pool: every job runs exactly once whatever the pool can start,
// Wait runs what no worker took and waits for the rest, a batch keeps to
// its limit, batches nest and run side by side, and the pool's threads are
// gone once it is destroyed.
#include "foundation/job_pool.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Polls cond until it holds or ten seconds have passed; a hang fails the
// test instead of stopping it.
template <typename Cond>
bool PollUntil(const Cond& cond) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Whether a thread of this process with this kernel id is still there.
bool ThreadExists(pid_t tid) { return access(("/proc/self/task/" + std::to_string(tid)).c_str(), F_OK) == 0; }

// Counts how often each of n jobs ran and on which threads.
struct Tally {
  explicit Tally(size_t n) : runs(n), onCaller(n) {}
  void Ran(size_t i) {
    ++runs[i];
    if (std::this_thread::get_id() == caller) ++onCaller[i];
  }
  int Missed() const {
    int bad = 0;
    for (const std::atomic<int>& r : runs) bad += r != 1;
    return bad;
  }
  int OnCaller() const {
    int n = 0;
    for (const std::atomic<int>& c : onCaller) n += c;
    return n;
  }
  std::vector<std::atomic<int>> runs, onCaller;
  std::thread::id caller = std::this_thread::get_id();
};

// A start hook that lets `allowed` workers start and refuses the rest.
LuJobPool::StartHook Allow(int allowed) {
  auto left = std::make_shared<int>(allowed);
  return [left] { return (*left)-- > 0; };
}

TEST(JobPool, EveryJobRunsExactlyOnceWhateverThePoolCanStart) {
  struct Case {
    const char* name;
    int startable;  // workers the system lets the pool start
    int limit;      // the batch's limit
    int workers;    // workers the pool then has
    bool callerDoesAll;
  };
  const Case cases[] = {
      {"four workers", 99, 4, 4, false},         {"a limit of one", 99, 1, 1, false},
      {"a limit of none", 99, 0, 0, true},       {"no thread can start", 0, 4, 0, true},
      {"two of four can start", 2, 4, 2, false}, {"a negative limit", 99, -3, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LuJobPool pool(Allow(c.startable));
    const size_t kJobs = 500;
    Tally batchTally(kJobs), forEachTally(kJobs);
    {
      LuJobPool::Batch batch(pool, c.limit);
      for (size_t i = 0; i < kJobs; ++i) batch.Add([&batchTally, i] { batchTally.Ran(i); });
      batch.Wait();
      EXPECT_EQ(batchTally.Missed(), 0);
    }
    pool.ForEach(kJobs, c.limit, [&forEachTally](size_t i) { forEachTally.Ran(i); });
    EXPECT_EQ(forEachTally.Missed(), 0);
    EXPECT_EQ(pool.Workers(), c.workers);
    if (c.callerDoesAll) {
      EXPECT_EQ(batchTally.OnCaller(), static_cast<int>(kJobs));
      EXPECT_EQ(forEachTally.OnCaller(), static_cast<int>(kJobs));
    }
  }
}

TEST(JobPool, WaitRunsWhatNoWorkerTookAndWaitsForTheRest) {
  LuJobPool pool;
  std::atomic<bool> started{false}, gate{false}, finished{false}, gateOk{false};
  std::thread::id opener;
  LuJobPool::Batch batch(pool, 1);
  // The one worker the batch may use takes this job and holds it until the
  // next job opens the gate.
  batch.Add([&] {
    started = true;
    gateOk = PollUntil([&] { return gate.load(); });
    finished = true;
  });
  ASSERT_TRUE(PollUntil([&] { return started.load(); }));
  // No worker is free for this one: Wait runs it here.
  batch.Add([&] {
    opener = std::this_thread::get_id();
    gate = true;
  });
  batch.Wait();
  EXPECT_EQ(opener, std::this_thread::get_id());
  EXPECT_TRUE(gateOk);
  EXPECT_TRUE(finished);
  // A batch waited for takes more jobs.
  std::atomic<int> again{0};
  for (int i = 0; i < 10; ++i) batch.Add([&again] { ++again; });
  batch.Wait();
  EXPECT_EQ(again, 10);
}

TEST(JobPool, ABatchKeepsToItsLimit) {
  LuJobPool pool;
  LuJobPool::Batch wide(pool, 6);  // the pool has six workers
  wide.Wait();
  for (int limit : {1, 3}) {
    SCOPED_TRACE(limit);
    std::atomic<int> onWorkers{0}, most{0};
    std::atomic<int> done{0};
    LuJobPool::Batch batch(pool, limit);
    for (int i = 0; i < 200; ++i)
      batch.Add([&] {
        int now = ++onWorkers;
        for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {}
        std::this_thread::yield();
        --onWorkers;
        ++done;
      });
    // The workers alone do them all before Wait is called.
    EXPECT_TRUE(PollUntil([&] { return done == 200; }));
    batch.Wait();
    EXPECT_LE(most, limit);
    EXPECT_GE(most, 1);
  }
  EXPECT_EQ(pool.Workers(), 6);
}

TEST(JobPool, BatchesNestAndRunSideBySide) {
  // Two workers for everyone: nested waits and four callers at once must
  // still finish, each batch with its own jobs exactly once.
  LuJobPool pool(Allow(2));
  const size_t kOuter = 12, kInner = 40;
  Tally nested(kOuter * kInner);
  pool.ForEach(kOuter, 2, [&](size_t o) { pool.ForEach(kInner, 2, [&](size_t i) { nested.Ran(o * kInner + i); }); });
  EXPECT_EQ(nested.Missed(), 0);

  const int kCallers = 4;
  const size_t kJobs = 300;
  std::vector<std::unique_ptr<Tally>> tallies;
  std::vector<std::thread> callers;
  for (int k = 0; k < kCallers; ++k) tallies.emplace_back(new Tally(kJobs));
  for (int k = 0; k < kCallers; ++k)
    callers.emplace_back([&pool, &tallies, k] {
      Tally& tally = *tallies[k];
      pool.ForEach(kJobs, 2, [&tally](size_t i) { tally.Ran(i); });
    });
  for (std::thread& t : callers) t.join();
  for (int k = 0; k < kCallers; ++k) EXPECT_EQ(tallies[k]->Missed(), 0) << "caller " << k;
  EXPECT_EQ(pool.Workers(), 2);
}

// Counts the threads that ended after marking it: a thread's thread_local
// objects are destroyed as it ends, before a join of it returns.
struct EndOfThread {
  std::atomic<int>* ended = nullptr;
  ~EndOfThread() {
    if (ended) ++*ended;
  }
};
thread_local EndOfThread tEndOfThread;

TEST(JobPool, DestroyingThePoolEndsItsThreads) {
  std::mutex lock;
  std::set<pid_t> workers;
  std::atomic<int> ended{0};
  {
    LuJobPool pool;
    // Jobs that hold their worker until all five have one, so that each
    // worker is marked.
    std::atomic<int> holding{0};
    LuJobPool::Batch batch(pool, 5);
    for (int k = 0; k < 5; ++k)
      batch.Add([&] {
        tEndOfThread.ended = &ended;
        {
          std::lock_guard<std::mutex> hold(lock);
          workers.insert(static_cast<pid_t>(syscall(SYS_gettid)));
        }
        ++holding;
        PollUntil([&] { return holding == 5; });
      });
    ASSERT_TRUE(PollUntil([&] { return holding == 5; }));
    batch.Wait();
    EXPECT_EQ(pool.Workers(), 5);
    ASSERT_EQ(workers.size(), 5u);
    EXPECT_EQ(ended, 0);
  }
  // Joined by the destructor: every worker has ended when it returns, and
  // the system lets go of them.
  EXPECT_EQ(ended, 5);
  for (pid_t tid : workers) EXPECT_TRUE(PollUntil([tid] { return !ThreadExists(tid); })) << "thread " << tid;
}

TEST(JobPool, TheSharedPoolGrowsToTheLargestLimitAsked) {
  LuJobPool& pool = LuJobPool::Shared();
  EXPECT_EQ(&pool, &LuJobPool::Shared());
  std::atomic<int> ran{0};
  pool.ForEach(50, 3, [&ran](size_t) { ++ran; });
  const int after3 = pool.Workers();
  EXPECT_GE(after3, 3);
  pool.ForEach(50, 1, [&ran](size_t) { ++ran; });
  EXPECT_EQ(pool.Workers(), after3);
  pool.ForEach(50, after3 + 2, [&ran](size_t) { ++ran; });
  EXPECT_EQ(pool.Workers(), after3 + 2);
  EXPECT_EQ(ran, 150);
}

}  // namespace
