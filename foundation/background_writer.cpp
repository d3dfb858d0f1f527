#include "foundation/background_writer.h"

#include <cerrno>
#include <chrono>
#include <system_error>
#include <utility>

#include "foundation/file_writing.h"
#include "foundation/read_functions.h"
#include "foundation/stream_filters.h"

namespace {

// Paths are taken whole when handed over: the writer may write a file
// after the current folder changed.
using LuFileWriting::WholePath;

bool WriteWhole(const std::string& target, const std::string& text, int* error) {
  return LuFileWriting::WriteFile(target, text.data(), text.size(), LuFileWriting::Mode::kReplace, error);
}

std::chrono::steady_clock::time_point Deadline(unsigned timeoutMs) {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
}

}  // namespace

LuBackgroundWriter::~LuBackgroundWriter() {
  {
    std::lock_guard<std::mutex> hold(mLock);
    mStop = true;
  }
  mWork.notify_all();
  if (mThread.joinable())
    mThread.join();
  else
    Run(false);
}

LuBackgroundWriter& LuBackgroundWriter::Shared() {
  static LuBackgroundWriter writer;
  return writer;
}

void LuBackgroundWriter::Write(const std::string& path, const std::string& text) { Write(path, text, Kind::kSave); }

void LuBackgroundWriter::Write(const std::string& path, const std::string& text, Kind kind) {
  Job job{WholePath(path), path, text, kind};
  {
    std::lock_guard<std::mutex> hold(mLock);
    bool replaced = false;
    for (Job& queued : mQueue)
      if (queued.target == job.target) {
        queued.text = std::move(job.text);
        queued.kind = kind;
        replaced = true;
        break;
      }
    if (!replaced) mQueue.push_back(std::move(job));
    // The newer text takes the place of a failed one.
    mFailedSaves.erase(WholePath(path));
    if (!mStarted) {
      try {
        mThread = std::thread([this] { Run(true); });
        mStarted = true;
      } catch (const std::system_error&) {
        // No thread to be had: the queue is written at the next wait, on
        // the waiting thread (see WaitForAll).
      }
    }
  }
  mWork.notify_one();
}

bool LuBackgroundWriter::Busy(const std::string& target) const { return mRunning.target == target || Queued(target); }

bool LuBackgroundWriter::Queued(const std::string& target) const {
  for (const Job& job : mQueue)
    if (job.target == target) return true;
  return false;
}

void LuBackgroundWriter::RequeueFailedSaves() {
  for (auto failed = mFailedSaves.begin(); failed != mFailedSaves.end();) {
    if (Busy(failed->first)) {
      ++failed;
      continue;
    }
    mQueue.push_back(std::move(failed->second));
    failed = mFailedSaves.erase(failed);
  }
}

void LuBackgroundWriter::WriteFailedSavesAgain() {
  {
    std::lock_guard<std::mutex> hold(mLock);
    if (mFailedSaves.empty()) return;
    RequeueFailedSaves();
  }
  mWork.notify_one();
}

LuBackgroundWriter::Outcome LuBackgroundWriter::WaitFor(const std::string& path, unsigned timeoutMs) {
  const std::string target = WholePath(path);
  std::unique_lock<std::mutex> hold(mLock);
  if (!mStarted) {
    // Without a thread the waiting one writes what is queued.
    hold.unlock();
    Run(false);
    hold.lock();
  }
  if (!mDone.wait_until(hold, Deadline(timeoutMs), [&] { return !Busy(target); })) {
    Outcome late;
    late.result = Result::kTimedOut;
    return late;
  }
  auto kept = mOutcomes.find(target);
  return kept == mOutcomes.end() ? Outcome() : kept->second.outcome;
}

bool LuBackgroundWriter::WaitForAll(unsigned timeoutMs) {
  std::unique_lock<std::mutex> hold(mLock);
  if (!mStarted) {
    hold.unlock();
    Run(false);
    hold.lock();
  }
  return mDone.wait_until(hold, Deadline(timeoutMs), [&] { return mQueue.empty() && mRunning.target.empty(); });
}

LuBackgroundWriter::Outcome LuBackgroundWriter::LastOutcome(const std::string& path) {
  const std::string target = WholePath(path);
  std::lock_guard<std::mutex> hold(mLock);
  auto kept = mOutcomes.find(target);
  return kept == mOutcomes.end() ? Outcome() : kept->second.outcome;
}

std::vector<LuBackgroundWriter::Failure> LuBackgroundWriter::Failures() {
  std::vector<Failure> failures;
  std::lock_guard<std::mutex> hold(mLock);
  for (const auto& kept : mOutcomes)
    if (kept.second.kind == Kind::kSave && kept.second.outcome.result == Result::kFailed)
      failures.push_back(Failure{kept.second.path, kept.second.outcome.error});
  return failures;
}

std::vector<std::string> LuBackgroundWriter::Unfinished() {
  std::map<std::string, std::string> byTarget;
  {
    std::lock_guard<std::mutex> hold(mLock);
    if (!mRunning.target.empty() && mRunning.kind == Kind::kSave) byTarget[mRunning.target] = mRunning.path;
    for (const Job& job : mQueue)
      if (job.kind == Kind::kSave) byTarget[job.target] = job.path;
  }
  std::vector<std::string> paths;
  for (const auto& entry : byTarget) paths.push_back(entry.second);
  return paths;
}

bool LuBackgroundWriter::Latest(const std::string& path, std::string* text) {
  const std::string target = WholePath(path);
  std::lock_guard<std::mutex> hold(mLock);
  // A queued text is newer than the one being written.
  for (const Job& job : mQueue)
    if (job.target == target) {
      if (text) *text = job.text;
      return true;
    }
  if (mRunning.target == target) {
    if (text) *text = mRunning.text;
    return true;
  }
  auto failed = mFailedSaves.find(target);
  if (failed == mFailedSaves.end()) return false;
  if (text) *text = failed->second.text;
  return true;
}

SDL_RWops* LuBackgroundWriter::OpenLatest(const char* path) {
  if (!path) return nullptr;
  std::string text;
  if (!Latest(path, &text)) return OpenRegularFile(path);
  // The preload keeps a copy of its own: the text may go with this call.
  return SDL_RWPreload(SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())));
}

void LuBackgroundWriter::SetFailureListener(std::function<void()> listener) {
  // Waits for a call under way: the game's listener must not run once the
  // quit has taken it away (it pushes an event to SDL, which goes then).
  std::lock_guard<std::mutex> hold(mListenerLock);
  mFailureListener = std::move(listener);
}

void LuBackgroundWriter::TellFailure() {
  std::lock_guard<std::mutex> hold(mListenerLock);
  if (mFailureListener) mFailureListener();
}

void LuBackgroundWriter::ForgetOutcomesForTests() {
  std::lock_guard<std::mutex> hold(mLock);
  mOutcomes.clear();
  mFailedSaves.clear();
}

void LuBackgroundWriter::SetWriteFunction(WriteFunction write) {
  std::lock_guard<std::mutex> hold(mLock);
  mWrite = std::move(write);
}

void LuBackgroundWriter::SetRetryIntervalForTests(unsigned ms) {
  std::lock_guard<std::mutex> hold(mLock);
  mRetryMs = ms;
}

void LuBackgroundWriter::WaitForWork(std::unique_lock<std::mutex>& hold) {
  while (!mStop && mQueue.empty()) {
    // Nothing to try again: asleep until handed a write.
    if (mFailedSaves.empty()) {
      mWork.wait(hold);
      continue;
    }
    if (std::chrono::steady_clock::now() >= mRetryAt)
      RequeueFailedSaves();
    else
      mWork.wait_until(hold, mRetryAt);
  }
}

// The thread's loop; also a waiting thread's when no thread could be
// started (worker false), which then returns once the queue is empty.
void LuBackgroundWriter::Run(bool worker) {
  std::unique_lock<std::mutex> hold(mLock);
  for (;;) {
    if (worker) WaitForWork(hold);
    if (mQueue.empty()) return;
    mRunning = std::move(mQueue.front());
    mQueue.pop_front();
    WriteFunction write = mWrite ? mWrite : WriteFunction(WriteWhole);
    // Only this thread changes the running job, so it is read without the
    // lock while others may read it under the lock (Latest).
    const Job& job = mRunning;
    hold.unlock();

    int error = 0;
    const bool ok = write(job.target, job.text, &error);
    if (!ok && !error) error = EIO;
    // Told outside the lock: the note has a lock of its own, and the
    // listener is read now, so that one taken away meanwhile is not called.
    const bool save = job.kind == Kind::kSave;
    if (save && ok) LuFileWriting::NoteSavedOk(job.path);
    if (save && !ok) {
      LuFileWriting::NoteFailedSave(job.path, error);
      TellFailure();
    }

    hold.lock();
    Kept& kept = mOutcomes[job.target];
    kept.path = job.path;
    kept.kind = job.kind;
    kept.outcome.result = ok ? Result::kOk : Result::kFailed;
    kept.outcome.error = ok ? 0 : error;
    // A failed save's text is kept unless a newer one is queued already;
    // a write that went through shows the disk takes writes again, so the
    // failed ones are queued behind what is queued. Each failed save is
    // queued again once per write that went through, and by the worker
    // once kRetryMs have passed since the last failure, so a file that
    // keeps failing never makes the writer loop.
    if (save && !ok && !Queued(job.target)) {
      Job& failed = mFailedSaves[job.target];
      failed = std::move(mRunning);
      mRetryAt = Deadline(mRetryMs);
    }
    if (ok) RequeueFailedSaves();
    mRunning = Job();
    mDone.notify_all();
  }
}
