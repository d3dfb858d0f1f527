// The player's files (settings, progress) written away from the main thread.
//
// The main thread makes a file's text and hands it over (Write); one writer
// thread writes it whole through LuFileWriting::WriteFile, so a slow disk
// never holds a frame or an input. Writes of one file keep their order; a
// newer text for a file whose write has not started takes the older one's
// place, so only the latest text of a burst is written. Nobody waits for a
// write to be read: a file about to be read while its write is queued or
// under way is read as it was handed over (OpenLatest). A caller that must
// know how a write ended waits for that file (WaitFor), the quit for
// everything (WaitForAll), each with a bound, and reads how the last write
// ended. A write is a save of the player's data unless handed over as a
// report (kReport, such as the graphics driver's): a save's failure is
// noted for the player (LuFileWriting::NoteFailedSave), its success ends
// that file's episode of failures (LuFileWriting::NoteSavedOk); a report's
// outcome is only kept.
//
// A save whose write failed is still the player's: its text stays the
// latest text of its file until a newer one is handed over. It is read as
// handed over (Latest, OpenLatest), and written again with the next write
// of any file that goes through (the disk takes writes again), when asked
// (WriteFailedSavesAgain, as the quit does), and by the writer itself
// every kRetryMs while it is kept, so that a move made while the disk
// failed reaches the disk soon after it is back, with nothing else
// written. Without a failed save kept the thread sleeps until handed a
// write.
//
// One thread of the writer's own, not the job pool: the pool's batches are
// waited for whole by their maker and run leftover jobs on the waiting
// thread, where a bounded wait must never end up writing; and a write
// sleeping on the disk would hold one of the pool's compute workers. The
// thread starts at the first write and is joined by the destructor, after
// it has written everything handed over. Where no thread can be started,
// what is queued is written at the next wait, on the waiting thread.
//
// The lock guards only the queue, the outcomes and the failed saves: it is
// never held while a file is written; the failure listener has a lock of
// its own. A relative path is taken from the folder current when
// it is handed over; outcomes are kept by that whole path. Any thread.
#ifndef LUMORA_FOUNDATION_BACKGROUND_WRITER_H
#define LUMORA_FOUNDATION_BACKGROUND_WRITER_H

#include <SDL/SDL_rwops.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LuBackgroundWriter {
 public:
  // The longest wait for writes: for one file (WaitFor), and the quit's
  // one deadline for all of them. A write on a busy disk takes up to two
  // seconds.
  static constexpr unsigned kWaitMs = 5000;
  // How long after a failed save the writer tries the failed saves again
  // by itself (kept failed saves only).
  static constexpr unsigned kRetryMs = 5000;

  enum class Result {
    kNone,      // nothing of the file was written yet
    kOk,        // the last write ended with the file in place
    kFailed,    // the last write failed; the file before it is kept
    kTimedOut,  // a wait ended before the file's write did
  };
  struct Outcome {
    Result result = Result::kNone;
    int error = 0;  // errno of a failure
  };
  // A file whose last write failed, under the name it was handed over as.
  struct Failure {
    std::string path;
    int error = 0;
  };
  // What a write is to the player.
  enum class Kind {
    kSave,    // the player's data: a failure is told to the player
    kReport,  // a report for bug hunting: its outcome is only kept
  };
  // Writes text as target (a whole path); true when the file is in place,
  // else false with *error set. The default is LuFileWriting::WriteFile.
  using WriteFunction = std::function<bool(const std::string& target, const std::string& text, int* error)>;

  LuBackgroundWriter() = default;
  // Writes what is queued, then joins the thread.
  ~LuBackgroundWriter();
  LuBackgroundWriter(const LuBackgroundWriter&) = delete;
  LuBackgroundWriter& operator=(const LuBackgroundWriter&) = delete;

  // The process's writer, made at first use and joined at exit.
  static LuBackgroundWriter& Shared();

  // Queues text to be written as path, a save of the player's; returns at
  // once.
  void Write(const std::string& path, const std::string& text);
  void Write(const std::string& path, const std::string& text, Kind kind);
  // Waits up to timeoutMs until no write of path is queued or under way;
  // the last write's outcome, or kTimedOut.
  Outcome WaitFor(const std::string& path, unsigned timeoutMs);
  // Waits up to timeoutMs until nothing is queued or under way; false when
  // the time ran out first.
  bool WaitForAll(unsigned timeoutMs);
  // The outcome of the last write of path that ended; never waits.
  Outcome LastOutcome(const std::string& path);
  // Every file whose last write ended failed, in the order of their paths
  // (saves only).
  std::vector<Failure> Failures();
  // The saves queued or under way, as handed over, in the order of their
  // paths.
  std::vector<std::string> Unfinished();
  // The text last handed over for path while the file does not hold it
  // yet: its write is queued or under way, or it is a save whose write
  // failed. True with *text set (may be null), false when none is.
  bool Latest(const std::string& path, std::string* text);
  // A read-only stream of path as the player will find it: the text Latest
  // answers, else the plain file (OpenRegularFile); null when neither is.
  // Main thread (the stream is preloaded, foundation/stream_filters.h).
  SDL_RWops* OpenLatest(const char* path);
  // Queues again every save whose write failed and that no newer text has
  // taken the place of; returns at once.
  void WriteFailedSavesAgain();

  // Called on the writer's thread when a failed save is noted, so that the
  // game can wake its loop to tell the player at once (null: none). The
  // listener is read when the failure is noted and called under a lock of
  // the writer's, which this call takes too: once it has returned, the old
  // listener is not running and is never called again. The listener must
  // not call this.
  void SetFailureListener(std::function<void()> listener);

  // For tests: the write itself (null: LuFileWriting::WriteFile), taken
  // by every write that starts from now on.
  void SetWriteFunction(WriteFunction write);
  // For tests: how long after a failed save the failed saves are tried
  // again by themselves (kRetryMs by default), from the next failure on.
  void SetRetryIntervalForTests(unsigned ms);
  // For tests: forget how the writes that ended went and the texts of the
  // failed ones, as at the start of a run (what is queued or under way is
  // kept).
  void ForgetOutcomesForTests();

 private:
  struct Job {
    std::string target;  // the whole path: the key of queue and outcomes
    std::string path;    // as handed over, for the player's note
    std::string text;
    Kind kind = Kind::kSave;
  };
  struct Kept {
    std::string path;
    Outcome outcome;
    Kind kind = Kind::kSave;
  };

  // Writes queued jobs; the thread's loop when worker, else until the
  // queue is empty.
  void Run(bool worker);
  // Whether a write of target is queued or under way; lock held.
  bool Busy(const std::string& target) const;
  // Whether a write of target is queued; lock held.
  bool Queued(const std::string& target) const;
  // Queues the failed saves that no write of their file is queued or under
  // way for, in the order of their paths; lock held.
  void RequeueFailedSaves();
  // Calls the failure listener, if any; on the writer's thread.
  void TellFailure();
  // The worker's wait for a job or the end; while failed saves are kept,
  // it queues them again once their retry time has come. Lock held.
  void WaitForWork(std::unique_lock<std::mutex>& hold);

  std::mutex mLock;
  std::condition_variable mWork;  // a job was queued, or the end
  std::condition_variable mDone;  // a job ended
  std::deque<Job> mQueue;
  Job mRunning;  // the write under way; its target is empty when none
  std::map<std::string, Kept> mOutcomes;
  // The saves whose write failed, by target, until a newer text of their
  // file is handed over or they are queued again.
  std::map<std::string, Job> mFailedSaves;
  // When the worker tries the failed saves again: kRetryMs after the last
  // failure.
  std::chrono::steady_clock::time_point mRetryAt;
  unsigned mRetryMs = kRetryMs;
  WriteFunction mWrite;
  // Held while the failure listener is set or called; never together with
  // mLock.
  std::mutex mListenerLock;
  std::function<void()> mFailureListener;
  bool mStop = false;
  bool mStarted = false;  // the thread runs
  std::thread mThread;
};

#endif
