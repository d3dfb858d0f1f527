#include "foundation/threads.h"

#include <SDL/SDL.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// Threads whose object was destroyed by the thread itself (its last
// reference went there) cannot join themselves. They are kept here, past
// their work and about to end, and joined by the next thread start, by the
// next Join and at exit. An object whose only reference left is its own
// thread's is counted as ending until it is gone, so that exit can wait for
// it. The record is never freed: it outlives every static object that may
// still end a thread during exit.
struct Orphans {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<SDL_Thread*> threads;
  int ending = 0;
};

Orphans& TheOrphans() {
  static Orphans* orphans = new Orphans;
  return *orphans;
}

// Counts the object as ending, once.
void MarkEnding(bool* counted) {
  if (*counted) return;
  Orphans& o = TheOrphans();
  std::lock_guard<std::mutex> hold(o.lock);
  *counted = true;
  ++o.ending;
}

// An object has gone: its thread, when it died on it, waits to be joined.
void ObjectGone(SDL_Thread* orphan, bool counted) {
  if (!orphan && !counted) return;
  Orphans& o = TheOrphans();
  std::lock_guard<std::mutex> hold(o.lock);
  if (orphan) o.threads.push_back(orphan);
  if (counted) --o.ending;
  o.changed.notify_all();
}

void JoinOrphans() {
  std::vector<SDL_Thread*> ending;
  {
    Orphans& o = TheOrphans();
    std::lock_guard<std::mutex> hold(o.lock);
    ending.swap(o.threads);
  }
  for (SDL_Thread* t : ending) SDL_WaitThread(t, nullptr);
}

// At exit: waits a while for the objects still ending (a worker's last
// cycle after its holders let go), then joins every orphan. Threads still
// held by someone are not waited for.
struct JoinAtExit {
  ~JoinAtExit() {
    Orphans& o = TheOrphans();
    {
      std::unique_lock<std::mutex> hold(o.lock);
      o.changed.wait_for(hold, std::chrono::seconds(2), [&o] { return o.ending == 0; });
    }
    JoinOrphans();
  }
};

// Made at start-up, so destroyed after every static object made later,
// function-local ones included.
JoinAtExit gJoinAtExit;

// The counted objects here keep their count under their own SDL mutex.
LuRefCountable* LockedAddReference(LuRefCountable* object, SDL_mutex* lock) {
  if (SDL_mutexP(lock) != 0) return object;
  object->LuRefCountable::AddReference();
  SDL_mutexV(lock);
  return object;
}

// Drops one reference under lock (0 when the lock cannot be taken). The
// last one destroys the object while the lock is held: *destroyedUnderLock
// tells its destructor to let go of the lock before destroying it.
// Otherwise whileLocked(n) runs, before the lock is released, with the n
// references left.
template <typename WhileLocked>
int32_t LockedRelease(LuRefCountable* object, SDL_mutex* lock, bool* destroyedUnderLock,
                      const WhileLocked& whileLocked) {
  if (SDL_mutexP(lock) != 0) return 0;
  int32_t n = object->RefCount() - 1;
  if (n < 1) {
    *destroyedUnderLock = true;
    delete object;
    return n;
  }
  object->LuRefCountable::ReleaseDontDelete();
  whileLocked(n);
  SDL_mutexV(lock);
  return n;
}

// The destructor's end of the lock: released first when the last Release
// destroys the object while holding it.
void DestroyLock(SDL_mutex* lock, bool destroyedUnderLock) {
  if (destroyedUnderLock) SDL_mutexV(lock);
  SDL_DestroyMutex(lock);
}

}  // namespace

// ---- LuThreadObject --------------------------------------------------------

LuThreadObject::LuThreadObject() : mLock(SDL_CreateMutex()) {}

LuThreadObject::~LuThreadObject() {
  // Destroyed by Release, this runs with the lock held by this thread.
  SDL_Thread* thread = mThread;
  bool self = mWorker == std::this_thread::get_id();
  DestroyLock(mLock, mDestroyedUnderLock);
  if (thread && !self) SDL_WaitThread(thread, nullptr);
  ObjectGone(thread && self ? thread : nullptr, mCountedEnding);
}

LuRefCountable* LuThreadObject::AddReference() { return LockedAddReference(this, mLock); }

int32_t LuThreadObject::Release() { return ReleaseReference(true); }

int32_t LuThreadObject::ReleaseReference(bool notify) {
  return LockedRelease(this, mLock, &mDestroyedUnderLock, [this, notify](int32_t n) {
    // The one reference left is the thread's: the object ends when its
    // work does. Told under the lock, which the thread takes to read the
    // count, so the object cannot end meanwhile.
    if (notify && n == 1 && ThreadHoldsAReference()) {
      MarkEnding(&mCountedEnding);
      LetThreadEnd();
    }
  });
}

void LuThreadObject::BecomeWorker() {
  SDL_mutexP(mLock);
  mWorker = std::this_thread::get_id();
  SDL_mutexV(mLock);
}

bool LuThreadObject::StartThread(int (*entry)(void*)) {
  JoinOrphans();
  // A reference of its own while the thread is made: the new thread may
  // finish and drop its reference before SDL_CreateThread returns.
  AddReference();
  SDL_Thread* thread = SDL_CreateThread(entry, this);
  if (SDL_mutexP(mLock) == 0) {
    if (thread) mThread = thread;
    SDL_mutexV(mLock);
  }
  bool started = thread != nullptr;
  // May be the last reference when nobody else holds the object and its
  // thread has already finished. Without notice: a persistent object's
  // worker would be woken before the object is fully made.
  ReleaseReference(false);
  return started;
}

void LuThreadObject::Run() {
  if (IsRunning()) return;
  AddReference();   // the thread's, released at the end of ThreadStart
  mRunning = true;  // before the thread exists: a second Run sees it at once
  Join();
  if (!StartThread(sThreadStartFunction)) {
    mRunning = false;
    Release();
  }
}

int LuThreadObject::ThreadStart() {
  if (SDL_mutexP(mLock) == 0) {
    mRunning = true;
    SDL_mutexV(mLock);
  }
  int result = ThreadStartFunction();
  if (SDL_mutexP(mLock) == 0) {
    mResult = result;
    mRunning = false;
    // Nobody else holds the object (it may never have had another holder):
    // it ends on this thread, and exit waits for that.
    if (RefCount() == 1) MarkEnding(&mCountedEnding);
    SDL_mutexV(mLock);
  }
  Release();  // may destroy this object: nothing of it is touched after
  return result;
}

bool LuThreadObject::IsRunning() {
  if (SDL_mutexP(mLock) != 0) return true;
  bool running = mRunning;
  SDL_mutexV(mLock);
  return running;
}

void LuThreadObject::Join() {
  JoinOrphans();
  if (SDL_mutexP(mLock) != 0) return;
  SDL_Thread* thread = mThread;
  bool self = mWorker == std::this_thread::get_id();
  if (thread && !self) mThread = nullptr;
  SDL_mutexV(mLock);
  // Outside the lock: the ending thread still takes it to finish.
  if (thread && !self) SDL_WaitThread(thread, nullptr);
}

int LuThreadObject::GetResult() {
  if (SDL_mutexP(mLock) != 0) return -1;
  int result = mResult;
  SDL_mutexV(mLock);
  return result;
}

int LuThreadObject::sThreadStartFunction(void* object) {
  LuThreadObject* self = static_cast<LuThreadObject*>(object);
  self->BecomeWorker();
  return self->ThreadStart();
}

// ---- LuPersistentThreadObject ----------------------------------------------

LuPersistentThreadObject::LuPersistentThreadObject() : mSemaphore(SDL_CreateSemaphore(0)) {
  AddReference();  // the worker's
  mWorkerStarted = mSemaphore && StartThread(sWorkerStart);
  // Without a worker the object is only ever destroyed by its holders.
  if (!mWorkerStarted) LuRefCountable::ReleaseDontDelete();
}

LuPersistentThreadObject::~LuPersistentThreadObject() {
  if (mSemaphore) SDL_DestroySemaphore(mSemaphore);
}

int LuPersistentThreadObject::sWorkerStart(void* object) {
  // Called directly, not through the virtual table: a subclass may still be
  // under construction while its worker starts.
  LuPersistentThreadObject* self = static_cast<LuPersistentThreadObject*>(object);
  self->BecomeWorker();
  return self->LuPersistentThreadObject::ThreadStart();
}

void LuPersistentThreadObject::LetThreadEnd() { SDL_SemPost(mSemaphore); }

void LuPersistentThreadObject::Run() {
  if (!IsRunning()) SDL_SemPost(mSemaphore);
}

bool LuPersistentThreadObject::IsRunning() { return mSemaphore && SDL_SemValue(mSemaphore) != 0; }

int LuPersistentThreadObject::ThreadStart() {
  for (;;) {
    SDL_SemWait(mSemaphore);
    SDL_Delay(0);  // yield before the work
    int result = ThreadStartFunction();
    bool last = false;
    if (SDL_mutexP(mLock) == 0) {
      mResult = result;
      last = RefCount() == 1;
      SDL_mutexV(mLock);
    }
    if (last) break;
  }
  Release();  // the worker's reference, the last one: destroys this object
  return 0;
}

// ---- LuMutex ---------------------------------------------------------------

LuMutex::LuMutex() : mMutex(SDL_CreateMutex()) {}

LuMutex::~LuMutex() { DestroyLock(mMutex, mDestroyedUnderLock); }

LuRefCountable* LuMutex::AddReference() { return LockedAddReference(this, mMutex); }

int32_t LuMutex::Release() {
  return LockedRelease(this, mMutex, &mDestroyedUnderLock, [](int32_t) {});
}
