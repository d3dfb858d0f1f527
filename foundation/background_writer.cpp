#include "foundation/background_writer.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "foundation/file_writing.h"

namespace {

// path as a whole path, from the folder current now: the writer may write
// it after the current folder changed.
std::string WholePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char* cwd = getcwd(nullptr, 0);
  if (!cwd) return path;
  std::string whole = std::string(cwd) + "/" + path;
  std::free(cwd);
  return whole;
}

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

void LuBackgroundWriter::Write(const std::string& path, const std::string& text) {
  Job job{WholePath(path), path, text};
  {
    std::lock_guard<std::mutex> hold(mLock);
    bool replaced = false;
    for (Job& queued : mQueue)
      if (queued.target == job.target) {
        queued.text = std::move(job.text);
        replaced = true;
        break;
      }
    if (!replaced) mQueue.push_back(std::move(job));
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

bool LuBackgroundWriter::Busy(const std::string& target) const {
  if (mRunning == target) return true;
  for (const Job& job : mQueue)
    if (job.target == target) return true;
  return false;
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
  return mDone.wait_until(hold, Deadline(timeoutMs), [&] { return mQueue.empty() && mRunning.empty(); });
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
    if (kept.second.outcome.result == Result::kFailed)
      failures.push_back(Failure{kept.second.path, kept.second.outcome.error});
  return failures;
}

void LuBackgroundWriter::SetWriteFunction(WriteFunction write) {
  std::lock_guard<std::mutex> hold(mLock);
  mWrite = std::move(write);
}

// The thread's loop; also a waiting thread's when no thread could be
// started (worker false), which then returns once the queue is empty.
void LuBackgroundWriter::Run(bool worker) {
  std::unique_lock<std::mutex> hold(mLock);
  for (;;) {
    if (worker) mWork.wait(hold, [&] { return mStop || !mQueue.empty(); });
    if (mQueue.empty()) return;
    Job job = std::move(mQueue.front());
    mQueue.pop_front();
    mRunning = job.target;
    WriteFunction write = mWrite ? mWrite : WriteFunction(WriteWhole);
    hold.unlock();

    int error = 0;
    const bool ok = write(job.target, job.text, &error);
    if (!ok && !error) error = EIO;
    // Told outside the lock: the note has a lock of its own.
    if (ok)
      LuFileWriting::NoteSavedOk(job.path);
    else
      LuFileWriting::NoteFailedSave(job.path, error);

    hold.lock();
    Kept& kept = mOutcomes[job.target];
    kept.path = job.path;
    kept.outcome.result = ok ? Result::kOk : Result::kFailed;
    kept.outcome.error = ok ? 0 : error;
    mRunning.clear();
    mDone.notify_all();
  }
}
