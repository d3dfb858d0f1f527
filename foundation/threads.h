// Background work on SDL threads through reference-counted thread objects.
//
// LuThreadObject starts one new thread for each Run; LuPersistentThreadObject
// keeps one worker thread that sleeps on a semaphore and performs one cycle
// of work for each Run. Subclasses supply the work in ThreadStartFunction.
// A running thread holds a reference to its object, so an object released
// by everyone else lives until its work is done and is then destroyed by its
// own thread. Finished threads are joined at the next Run, by Join, by the
// destructor (never from the thread itself) or at exit, which first waits
// up to 2 seconds for objects whose holders have all let go to finish.
//
// The object's mutex (GetMutex) guards its count and running state and is
// free for subclasses to guard their own data with SDL_mutexP and SDL_mutexV;
// no lock is held while the work runs. LuMutex is a counted holder of one
// SDL mutex. Run, Join and the destructor belong to the owning thread;
// AddReference, Release and IsRunning may be called from any thread.
#ifndef LUMORA_FOUNDATION_THREADS_H
#define LUMORA_FOUNDATION_THREADS_H

#include <SDL/SDL_thread.h>

#include <atomic>
#include <thread>

#include "foundation/refcount.h"

class LuThreadObject : public LuRefCountable {
 public:
  LuThreadObject();
  LuThreadObject(const LuThreadObject&) = delete;
  LuThreadObject& operator=(const LuThreadObject&) = delete;

  // Under the lock (nothing when it cannot be taken).
  LuRefCountable* AddReference() override;
  // Under the lock; the last reference destroys the object. Returns the
  // remaining count (0 when the lock cannot be taken).
  int32_t Release() override;
  // Joins the thread unless the destructor runs on it.
  ~LuThreadObject() override;

  // Starts a new thread running ThreadStart, unless one is running (no
  // queueing); a finished earlier thread is joined first.
  virtual void Run();
  // The thread's body: the work between two changes of the running flag,
  // then the thread's reference released. Returns the work's result.
  virtual int ThreadStart();
  virtual int ThreadStartFunction() = 0;
  // Whether work is running (true when the lock cannot be taken).
  virtual bool IsRunning();

  // Waits until the last thread started has ended; returns at once when
  // called on that thread or when none was started.
  void Join();

  // The value the work returned last; -1 before.
  int GetResult();
  SDL_mutex* GetMutex() const { return mLock; }

  // The entry point given to SDL_CreateThread.
  static int sThreadStartFunction(void* object);

 protected:
  // Release's body. When the one reference left is the object's own
  // thread's, the object counts as ending and, with notify set, hears of it
  // through LetThreadEnd while the lock is still held.
  int32_t ReleaseReference(bool notify);
  // Whether the thread holds a reference now: while work runs.
  virtual bool ThreadHoldsAReference() { return mRunning; }
  // Called under the lock when only the thread still holds the object, so
  // that a thread waiting for more work can end. Nothing here.
  virtual void LetThreadEnd() {}
  // Starts a thread on entry with this object as its argument; false when
  // SDL could not start it. Joins threads whose objects ended on them first.
  // When the thread is started, already finished and held by nobody else,
  // the object is gone on return.
  bool StartThread(int (*entry)(void*));
  // Records the calling thread as the object's worker.
  void BecomeWorker();

  SDL_Thread* mThread = nullptr;  // the last thread started
  SDL_mutex* mLock = nullptr;
  int mResult = -1;
  // Set by Run before the thread exists and read by other threads.
  std::atomic<bool> mRunning{false};

 private:
  std::thread::id mWorker;           // the thread running ThreadStart
  bool mDestroyedUnderLock = false;  // Release deletes while holding mLock
  bool mCountedEnding = false;       // only its own thread's reference is left
};

// One worker thread for the whole life of the object, woken by Run for one
// call of ThreadStartFunction. The worker holds a reference; when every
// other holder has let go, it performs one more cycle and ends, destroying
// the object on its own thread.
class LuPersistentThreadObject : public LuThreadObject {
 public:
  // Starts the worker, which waits for the first Run.
  LuPersistentThreadObject();
  ~LuPersistentThreadObject() override;

  // Posts one cycle unless one is pending.
  void Run() override;
  // The worker's loop.
  int ThreadStart() override;
  // Whether a posted cycle has not yet been taken by the worker (not whether
  // the work function is executing).
  bool IsRunning() override;

 protected:
  // The worker holds its reference for the object's whole life.
  bool ThreadHoldsAReference() override { return mWorkerStarted; }
  // Down to the worker's own reference: wakes it for its last cycle.
  void LetThreadEnd() override;

 private:
  static int sWorkerStart(void* object);

  SDL_sem* mSemaphore = nullptr;
  bool mWorkerStarted = false;
};

// A reference-counted SDL mutex; owners lock GetMutex() with SDL_mutexP and
// SDL_mutexV. The count is kept under that mutex.
class LuMutex : public LuRefCountable {
 public:
  LuMutex();
  LuMutex(const LuMutex&) = delete;
  LuMutex& operator=(const LuMutex&) = delete;
  ~LuMutex() override;

  LuRefCountable* AddReference() override;
  int32_t Release() override;

  SDL_mutex* GetMutex() const { return mMutex; }

 private:
  SDL_mutex* mMutex;
  bool mDestroyedUnderLock = false;
};

#endif
