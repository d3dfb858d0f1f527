// A background writer's write held at a gate, for tests of what goes on
// while a file is being written on a slow disk, and of writes that fail.
//
// HeldWriter installs a write function into a writer for its life: each
// write waits until the gate is open (or ten seconds have passed, so a test
// that waits on its own thread fails instead of hanging), then answers as
// the test set (Fail) or writes the file. It counts the writes that
// entered and records the threads they ran on.
#ifndef RONDIX_TESTS_SUPPORT_HELD_WRITER_H
#define RONDIX_TESTS_SUPPORT_HELD_WRITER_H

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/background_writer.h"
#include "foundation/file_writing.h"
#include "support/writer_waits.h"

namespace testsupport {

class HeldWriter {
 public:
  explicit HeldWriter(LuBackgroundWriter& writer = LuBackgroundWriter::Shared(), bool open = false)
      : mWriter(writer), mOpen(open) {
    mWriter.SetWriteFunction(
        [this](const std::string& target, const std::string& text, int* error) { return Write(target, text, error); });
  }
  ~HeldWriter() {
    Open();
    mWriter.WaitForAll(testsupport::kWriterWaitMs);
    mWriter.SetWriteFunction(nullptr);
  }
  HeldWriter(const HeldWriter&) = delete;
  HeldWriter& operator=(const HeldWriter&) = delete;

  void Open() {
    std::lock_guard<std::mutex> hold(mLock);
    mOpen = true;
    mChanged.notify_all();
  }
  void Close() {
    std::lock_guard<std::mutex> hold(mLock);
    mOpen = false;
  }
  // Writes from now on fail with error (0: they write the file).
  void Fail(int error) {
    std::lock_guard<std::mutex> hold(mLock);
    mError = error;
  }
  // Only the next write to pass the gate fails with error; the ones after
  // it answer as Fail set.
  void FailNext(int error) {
    std::lock_guard<std::mutex> hold(mLock);
    mFailNext = error;
  }
  // Waits (kWriterWaitMs at most: a write before them may be on a slow
  // disk) until count writes have entered.
  bool WaitUntilEntered(int count) {
    std::unique_lock<std::mutex> hold(mLock);
    return mChanged.wait_for(hold, std::chrono::milliseconds(kWriterWaitMs), [&] { return mEntered >= count; });
  }
  int Entered() {
    std::lock_guard<std::mutex> hold(mLock);
    return mEntered;
  }
  // The texts written (or failed), in the order their writes entered.
  std::vector<std::string> Texts() {
    std::lock_guard<std::mutex> hold(mLock);
    return mTexts;
  }
  // Whether any write ran on this thread, or had to give up waiting.
  bool RanOn(std::thread::id id) {
    std::lock_guard<std::mutex> hold(mLock);
    for (std::thread::id t : mThreads)
      if (t == id) return true;
    return false;
  }
  bool GaveUp() {
    std::lock_guard<std::mutex> hold(mLock);
    return mGaveUp;
  }

 private:
  bool Write(const std::string& target, const std::string& text, int* error) {
    int fail = 0;
    {
      std::unique_lock<std::mutex> hold(mLock);
      ++mEntered;
      mTexts.push_back(text);
      mThreads.push_back(std::this_thread::get_id());
      mChanged.notify_all();
      if (!mChanged.wait_for(hold, std::chrono::seconds(10), [&] { return mOpen; })) mGaveUp = true;
      fail = mFailNext ? mFailNext : mError;
      mFailNext = 0;
    }
    if (fail) {
      *error = fail;
      return false;
    }
    return LuFileWriting::WriteFile(target, text.data(), text.size(), LuFileWriting::Mode::kReplace, error);
  }

  LuBackgroundWriter& mWriter;
  std::mutex mLock;
  std::condition_variable mChanged;
  bool mOpen;
  bool mGaveUp = false;
  int mError = 0;
  int mFailNext = 0;
  int mEntered = 0;
  std::vector<std::string> mTexts;
  std::vector<std::thread::id> mThreads;
};

}  // namespace testsupport

#endif
