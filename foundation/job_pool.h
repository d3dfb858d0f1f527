// One pool of worker threads for the whole process, fed batches of jobs.
//
// A batch is a list of jobs (functions, each run exactly once) with a limit
// on how many of the pool's workers may run them at the same time. Wait
// runs on the calling thread every job no worker has taken yet, then waits
// for those under way, so a batch always finishes: with a limit of 0, or
// when no thread could be started, the waiting thread does all the work.
// A job may make and wait for a batch of its own (nested), and several
// threads may run batches at once. Jobs must not throw.
//
// Shared() is the process's pool, made at first use. Its workers start as
// batches ask for them, up to the largest limit asked (at most kMaxWorkers),
// and stay for later batches; a pool's destructor, at exit for Shared(),
// joins them all. A batch belongs to the thread that made it; any thread
// may make one.
#ifndef LUMORA_FOUNDATION_JOB_POOL_H
#define LUMORA_FOUNDATION_JOB_POOL_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class LuJobPool {
 public:
  using Job = std::function<void()>;
  // Asked before each worker is started: false refuses that worker as if
  // the system could not start a thread (for tests).
  using StartHook = std::function<bool()>;

  // Threads beyond this many would only wait on each other.
  static constexpr int kMaxWorkers = 64;

  explicit LuJobPool(StartHook mayStart = nullptr);
  // Joins the workers; every batch of the pool must have ended.
  ~LuJobPool();
  LuJobPool(const LuJobPool&) = delete;
  LuJobPool& operator=(const LuJobPool&) = delete;

  // The process's pool, made at first use and joined at exit.
  static LuJobPool& Shared();

  // Workers started so far.
  int Workers();

  class Batch {
   public:
    // Jobs added run on at most `workers` of the pool's threads at once
    // (0: only on the thread that waits); that many are started if the
    // pool has fewer.
    Batch(LuJobPool& pool, int workers);
    // Waits for every job added.
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    void Add(Job job);
    // Runs the jobs not yet taken here, then waits for those under way.
    // Jobs may be added again afterwards.
    void Wait();

   private:
    friend class LuJobPool;

    LuJobPool& mPool;
    const int mLimit;
    // Under the pool's lock:
    std::deque<Job> mPending;
    int mActive = 0;                // jobs running on the pool's workers
    bool mListed = false;           // in the pool's list of batches with jobs
    std::condition_variable mIdle;  // mActive fell to 0
  };

  // Runs work(i) once for every i below count, on up to `workers` of the
  // pool's threads and on the calling one; returns when every call is done.
  template <typename Body>
  void ForEach(size_t count, int workers, const Body& work);

 private:
  // Starts workers until there are `wanted` (capped); lock held.
  void Grow(int wanted);
  // The first listed batch with a job a worker may take; lock held.
  Batch* Runnable();
  void Unlist(Batch* batch);
  void WorkerLoop();

  StartHook mMayStart;
  std::mutex mLock;
  std::condition_variable mWork;  // a job was added, a limit freed, or the end
  std::vector<Batch*> mBatches;   // batches with jobs not yet taken
  std::vector<std::thread> mWorkers;
  bool mStop = false;
};

template <typename Body>
void LuJobPool::ForEach(size_t count, int workers, const Body& work) {
  std::atomic<size_t> next(0);
  auto run = [&] {
    for (size_t i = next++; i < count; i = next++) work(i);
  };
  Batch batch(*this, workers);
  // No more helpers than there are calls beside the caller's own.
  for (int t = 0; t < workers && static_cast<size_t>(t) + 1 < count; ++t) batch.Add(run);
  run();
  batch.Wait();
}

#endif
