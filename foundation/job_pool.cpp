#include "foundation/job_pool.h"

#include <algorithm>
#include <system_error>
#include <utility>

LuJobPool::LuJobPool(StartHook mayStart) : mMayStart(std::move(mayStart)) {}

LuJobPool::~LuJobPool() {
  {
    std::lock_guard<std::mutex> hold(mLock);
    mStop = true;
  }
  mWork.notify_all();
  for (std::thread& worker : mWorkers) worker.join();
}

LuJobPool& LuJobPool::Shared() {
  // Destroyed at exit after every object made before its first use, so its
  // workers are joined before the process ends.
  static LuJobPool pool;
  return pool;
}

int LuJobPool::Workers() {
  std::lock_guard<std::mutex> hold(mLock);
  return static_cast<int>(mWorkers.size());
}

void LuJobPool::Grow(int wanted) {
  const size_t target = static_cast<size_t>(std::min(wanted, kMaxWorkers));
  while (mWorkers.size() < target) {
    if (mMayStart && !mMayStart()) return;
    try {
      mWorkers.emplace_back(&LuJobPool::WorkerLoop, this);
    } catch (const std::system_error&) {
      return;  // fewer workers; the waiting threads do the rest
    }
  }
}

LuJobPool::Batch* LuJobPool::Runnable() {
  for (Batch* batch : mBatches)
    if (batch->mActive < batch->mLimit) return batch;
  return nullptr;
}

void LuJobPool::Unlist(Batch* batch) {
  if (!batch->mListed) return;
  batch->mListed = false;
  mBatches.erase(std::find(mBatches.begin(), mBatches.end(), batch));
}

void LuJobPool::WorkerLoop() {
  std::unique_lock<std::mutex> lock(mLock);
  for (;;) {
    Batch* batch = Runnable();
    if (!batch) {
      if (mStop) return;
      mWork.wait(lock);
      continue;
    }
    Job job = std::move(batch->mPending.front());
    batch->mPending.pop_front();
    if (batch->mPending.empty()) Unlist(batch);
    ++batch->mActive;
    lock.unlock();
    job();
    job = nullptr;  // what it holds goes before its batch may end
    lock.lock();
    // Told under the lock: the waiter cannot end the batch before this
    // thread lets go of it.
    if (--batch->mActive == 0) batch->mIdle.notify_all();
  }
}

// ---- LuJobPool::Batch ------------------------------------------------------

LuJobPool::Batch::Batch(LuJobPool& pool, int workers) : mPool(pool), mLimit(workers > 0 ? workers : 0) {
  std::lock_guard<std::mutex> hold(mPool.mLock);
  mPool.Grow(mLimit);
}

LuJobPool::Batch::~Batch() { Wait(); }

void LuJobPool::Batch::Add(Job job) {
  {
    std::lock_guard<std::mutex> hold(mPool.mLock);
    mPending.push_back(std::move(job));
    // With no worker allowed, the job waits for Wait.
    if (mLimit == 0) return;
    if (!mListed) mPool.mBatches.push_back(this);
    mListed = true;
  }
  mPool.mWork.notify_one();
}

void LuJobPool::Batch::Wait() {
  std::unique_lock<std::mutex> lock(mPool.mLock);
  for (;;) {
    if (!mPending.empty()) {
      Job job = std::move(mPending.front());
      mPending.pop_front();
      if (mPending.empty()) mPool.Unlist(this);
      lock.unlock();
      job();
      job = nullptr;
      lock.lock();
    } else if (mActive > 0) {
      mIdle.wait(lock);
    } else {
      return;
    }
  }
}
