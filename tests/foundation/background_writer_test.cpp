// The background writer: a held write keeps the caller free, writes of one
// file keep their order and a newer text takes the place of one not yet
// started, waits are bounded and read the outcome, and failures are told
// to the player once per episode (a save in between starts a new one).
#include "foundation/background_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/file_writing.h"
#include "support/held_writer.h"
#include "support/temp_folder.h"
#include "support/writer_waits.h"

namespace {

using Result = LuBackgroundWriter::Result;
using testsupport::HeldWriter;

TEST(BackgroundWriter, AHeldWriteKeepsTheCallerFreeAndANewerTextReplacesOneNotStarted) {
  TempFolder folder;
  const std::string a = folder.File("a.rxs"), b = folder.File("b.rxs");
  LuBackgroundWriter writer;
  HeldWriter held(writer);
  writer.Write(a, "a1");
  ASSERT_TRUE(held.WaitUntilEntered(1));
  // The write of a1 is held; the caller queues, asks and waits meanwhile.
  writer.Write(a, "a2");
  writer.Write(b, "b1");
  writer.Write(a, "a3");
  EXPECT_EQ(writer.LastOutcome(a).result, Result::kNone);
  EXPECT_EQ(writer.WaitFor(a, 20).result, Result::kTimedOut);
  EXPECT_FALSE(writer.WaitForAll(20));
  EXPECT_FALSE(held.RanOn(std::this_thread::get_id()));
  held.Open();
  EXPECT_EQ(writer.WaitFor(a, testsupport::kWriterWaitMs).result, Result::kOk);
  ASSERT_TRUE(writer.WaitForAll(testsupport::kWriterWaitMs));
  // a2 never reached the disk: a3 took its place in the queue.
  EXPECT_EQ(held.Texts(), (std::vector<std::string>{"a1", "a3", "b1"}));
  EXPECT_EQ(TempFolder::Read(a), "a3");
  EXPECT_EQ(TempFolder::Read(b), "b1");
  EXPECT_FALSE(held.GaveUp());
}

TEST(BackgroundWriter, ARelativePathIsTheFileOfTheFolderCurrentWhenHandedOver) {
  TempFolder first, second;
  LuBackgroundWriter writer;
  HeldWriter held(writer);
  char* old = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(first.Path().c_str()), 0);
  writer.Write("rondix.dat", "first");
  ASSERT_EQ(chdir(second.Path().c_str()), 0);
  held.Open();
  EXPECT_EQ(writer.WaitFor(first.File("rondix.dat"), testsupport::kWriterWaitMs).result, Result::kOk);
  EXPECT_EQ(writer.LastOutcome("rondix.dat").result, Result::kNone);
  EXPECT_TRUE(chdir(old) == 0);
  free(old);
  EXPECT_EQ(TempFolder::Read(first.File("rondix.dat")), "first");
  EXPECT_FALSE(TempFolder::Exists(second.File("rondix.dat")));
}

// Writes of one file that fail or go through, in turn, and how many
// failures the player is told: one per run of failures.
TEST(BackgroundWriter, FailuresAreToldOncePerEpisode) {
  struct Case {
    const char* name;
    std::vector<int> errors;  // 0: the write goes through
    int told;
    bool failedAtTheEnd;
  };
  const Case cases[] = {
      {"fails, saves, fails again", {EIO, 0, EROFS}, 2, true},
      {"fails twice, then saves", {ENOSPC, ENOSPC, 0}, 1, false},
      {"saves, fails, saves, fails, fails", {0, EIO, 0, EIO, EIO}, 2, true},
      {"only saves", {0, 0}, 0, false},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const std::string path = folder.File("rondix.dat");
    LuFileWriting::ResetFailedSavesForTests();
    LuBackgroundWriter writer;
    HeldWriter held(writer, true);
    int told = 0;
    LuFileWriting::FailedSave failure;
    for (int error : c.errors) {
      held.Fail(error);
      writer.Write(path, "text");
      Result result = writer.WaitFor(path, testsupport::kWriterWaitMs).result;
      EXPECT_EQ(result, error ? Result::kFailed : Result::kOk) << c.name;
      // The game takes the note at each frame.
      if (LuFileWriting::TakeFailedSave(&failure)) {
        ++told;
        EXPECT_EQ(failure.path, path) << c.name;
        EXPECT_EQ(failure.error, error) << c.name;
      }
    }
    EXPECT_EQ(told, c.told) << c.name;
    // The quit tells the files still unsaved.
    std::vector<LuBackgroundWriter::Failure> unsaved = writer.Failures();
    EXPECT_EQ(unsaved.size(), c.failedAtTheEnd ? 1u : 0u) << c.name;
    if (!unsaved.empty()) {
      EXPECT_EQ(unsaved[0].path, path) << c.name;
    }
  }
  LuFileWriting::ResetFailedSavesForTests();
}

TEST(BackgroundWriter, TheDestructorWritesWhatIsQueued) {
  TempFolder folder;
  {
    LuBackgroundWriter writer;
    for (int i = 0; i < 20; ++i) writer.Write(folder.File("f" + std::to_string(i % 4)), std::to_string(i));
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(TempFolder::Read(folder.File("f" + std::to_string(i))), std::to_string(16 + i));
}

TEST(BackgroundWriter, AWriteThatCannotBeMadeFailsWithItsError) {
  TempFolder folder;
  LuFileWriting::ResetFailedSavesForTests();
  LuBackgroundWriter writer;
  writer.Write(folder.File("missing/rondix.dat"), "text");
  LuBackgroundWriter::Outcome outcome = writer.WaitFor(folder.File("missing/rondix.dat"), testsupport::kWriterWaitMs);
  EXPECT_EQ(outcome.result, Result::kFailed);
  EXPECT_EQ(outcome.error, ENOENT);
  LuFileWriting::FailedSave failure;
  EXPECT_TRUE(LuFileWriting::TakeFailedSave(&failure));
  LuFileWriting::ResetFailedSavesForTests();
}

// While a file's write is queued or under way, it is read as it was handed
// over last; once written, from the disk.
TEST(BackgroundWriter, AFileBeingWrittenIsReadAsHandedOver) {
  TempFolder folder;
  const std::string a = folder.File("a.rxs"), other = folder.File("other.rxs");
  TempFolder::Write(other, "on the disk");
  LuBackgroundWriter writer;
  HeldWriter held(writer);
  writer.Write(a, "a1");
  ASSERT_TRUE(held.WaitUntilEntered(1));
  auto read = [&](const std::string& path) {
    SDL_RWops* stream = writer.OpenLatest(path.c_str());
    if (!stream) return std::string("(none)");
    char bytes[64];
    const int n = SDL_RWread(stream, bytes, 1, sizeof bytes);
    SDL_RWclose(stream);
    return std::string(bytes, n > 0 ? static_cast<size_t>(n) : 0);
  };
  EXPECT_EQ(read(a), "a1");  // under way
  writer.Write(a, "a2");
  std::string text;
  EXPECT_TRUE(writer.Latest(a, &text));
  EXPECT_EQ(text, "a2");  // queued behind it: newer
  EXPECT_EQ(read(a), "a2");
  EXPECT_FALSE(writer.Latest(other, &text));
  EXPECT_EQ(read(other), "on the disk");
  EXPECT_EQ(read(folder.File("missing.rxs")), "(none)");
  EXPECT_EQ(writer.Unfinished(), std::vector<std::string>{a});
  held.Open();
  ASSERT_TRUE(writer.WaitForAll(testsupport::kWriterWaitMs));
  EXPECT_FALSE(writer.Latest(a, nullptr));
  EXPECT_EQ(read(a), "a2");
  EXPECT_TRUE(writer.Unfinished().empty());
}

// A stream's bytes, "(none)" without a stream.
std::string ReadAll(SDL_RWops* stream) {
  if (!stream) return "(none)";
  std::string bytes;
  char chunk[64];
  int n;
  while ((n = SDL_RWread(stream, chunk, 1, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(n));
  SDL_RWclose(stream);
  return bytes;
}

// A save whose write failed is still the player's: it is read as handed
// over until a newer text takes its place, and written once the disk takes
// writes again. A report's failed text is not kept.
TEST(BackgroundWriter, AFailedSaveIsReadAsHandedOverUntilItIsWritten) {
  TempFolder folder;
  const std::string a = folder.File("a.rxs"), b = folder.File("b.rxs"), report = folder.File("glinfo.txt");
  TempFolder::Write(a, "on the disk");
  LuFileWriting::ResetFailedSavesForTests();
  LuBackgroundWriter writer;
  // Written again only after another file's save, not by the clock.
  writer.SetRetryIntervalForTests(testsupport::kNoTimedRetryMs);
  HeldWriter held(writer, true);
  held.Fail(ENOSPC);
  writer.Write(a, "a1");
  writer.Write(report, "driver", LuBackgroundWriter::Kind::kReport);
  ASSERT_TRUE(writer.WaitForAll(testsupport::kWriterWaitMs));
  EXPECT_EQ(writer.LastOutcome(a).result, Result::kFailed);
  std::string text;
  EXPECT_TRUE(writer.Latest(a, &text));
  EXPECT_EQ(text, "a1");
  EXPECT_EQ(ReadAll(writer.OpenLatest(a.c_str())), "a1");
  EXPECT_EQ(TempFolder::Read(a), "on the disk");
  EXPECT_FALSE(writer.Latest(report, nullptr));
  EXPECT_TRUE(writer.Unfinished().empty()) << "a failed save is not being written";
  // A newer text takes its place, and fails too.
  writer.Write(a, "a2");
  ASSERT_TRUE(writer.WaitForAll(testsupport::kWriterWaitMs));
  EXPECT_EQ(ReadAll(writer.OpenLatest(a.c_str())), "a2");
  // The disk takes writes again: another file's save goes through, and the
  // failed one follows; the report is not written again.
  held.Fail(0);
  writer.Write(b, "b1");
  ASSERT_TRUE(writer.WaitForAll(testsupport::kWriterWaitMs));
  EXPECT_EQ(TempFolder::Read(a), "a2");
  EXPECT_EQ(writer.LastOutcome(a).result, Result::kOk);
  EXPECT_FALSE(writer.Latest(a, nullptr));
  EXPECT_EQ(ReadAll(writer.OpenLatest(a.c_str())), "a2");
  EXPECT_TRUE(writer.Failures().empty());
  EXPECT_FALSE(TempFolder::Exists(report));
  EXPECT_EQ(held.Texts(), (std::vector<std::string>{"a1", "driver", "a2", "b1", "a2"}));
  LuFileWriting::ResetFailedSavesForTests();
}

// Failed saves written again: after the next write of another file that
// goes through, or when asked (the quit); each is told once, and once it is
// written its run of failures is over, so its next failure is told again.
TEST(BackgroundWriter, AFailedSaveIsWrittenAgainOnceTheDiskTakesWritesAndItsRunOfFailuresEnds) {
  struct Case {
    const char* name;
    bool asked;  // written again when asked, not after another file's save
  };
  const Case cases[] = {
      {"after another file's save", false},
      {"when asked", true},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const std::string a = folder.File("rondix.dat"), b = folder.File("b.rxs");
    LuFileWriting::ResetFailedSavesForTests();
    LuBackgroundWriter writer;
    // Written again only as the case says, not by the clock.
    writer.SetRetryIntervalForTests(testsupport::kNoTimedRetryMs);
    HeldWriter held(writer, true);
    LuFileWriting::FailedSave failure;
    held.Fail(EIO);
    writer.Write(a, "a1");
    ASSERT_TRUE(writer.WaitForAll(testsupport::kWriterWaitMs));
    ASSERT_TRUE(LuFileWriting::TakeFailedSave(&failure)) << c.name;
    EXPECT_EQ(failure.path, a) << c.name;
    // Still failing: written again, not told again.
    writer.WriteFailedSavesAgain();
    ASSERT_TRUE(writer.WaitForAll(testsupport::kWriterWaitMs));
    EXPECT_EQ(held.Entered(), 2) << c.name;
    EXPECT_FALSE(LuFileWriting::TakeFailedSave(nullptr)) << c.name;
    held.Fail(0);
    if (c.asked)
      writer.WriteFailedSavesAgain();
    else
      writer.Write(b, "b1");
    ASSERT_TRUE(writer.WaitForAll(testsupport::kWriterWaitMs));
    EXPECT_EQ(TempFolder::Read(a), "a1") << c.name;
    EXPECT_TRUE(writer.Failures().empty()) << c.name;
    // Written once: nothing is left to write again.
    const int entered = held.Entered();
    writer.WriteFailedSavesAgain();
    writer.Write(b, "b2");
    ASSERT_TRUE(writer.WaitForAll(testsupport::kWriterWaitMs));
    EXPECT_EQ(held.Entered(), entered + 1) << c.name;
    // Its run of failures ended: the next failure is told.
    held.Fail(EIO);
    writer.Write(a, "a2");
    ASSERT_TRUE(writer.WaitForAll(testsupport::kWriterWaitMs));
    EXPECT_TRUE(LuFileWriting::TakeFailedSave(&failure)) << c.name;
    held.Fail(0);
  }
  LuFileWriting::ResetFailedSavesForTests();
}

// A newer text of a file takes the place of its failed one whichever ends
// first: handed over while the failed write is under way (the failed text
// is then not kept) or after it failed (the hand-over drops it). The file
// ends with the newer text, even once the failed saves are written again
// after another file's save.
TEST(BackgroundWriter, ANewerTextOutlivesAFailedOneInEitherOrder) {
  struct Case {
    const char* name;
    bool whileUnderWay;  // the newer text is handed over during the failed write
  };
  const Case cases[] = {
      {"handed over while the failed write is under way", true},
      {"handed over after the write failed", false},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const std::string a = folder.File("a.rxs"), b = folder.File("b.rxs");
    LuFileWriting::ResetFailedSavesForTests();
    LuBackgroundWriter writer;
    // Written again only after another file's save, not by the clock.
    writer.SetRetryIntervalForTests(testsupport::kNoTimedRetryMs);
    HeldWriter held(writer, !c.whileUnderWay);
    held.FailNext(EIO);
    writer.Write(a, "older");
    if (c.whileUnderWay) {
      ASSERT_TRUE(held.WaitUntilEntered(1)) << c.name;
      writer.Write(a, "newer");
      held.Open();
    } else {
      ASSERT_TRUE(writer.WaitForAll(testsupport::kWriterWaitMs)) << c.name;
      ASSERT_EQ(writer.LastOutcome(a).result, Result::kFailed) << c.name;
      writer.Write(a, "newer");
    }
    ASSERT_TRUE(writer.WaitForAll(testsupport::kWriterWaitMs)) << c.name;
    EXPECT_EQ(TempFolder::Read(a), "newer") << c.name;
    EXPECT_FALSE(writer.Latest(a, nullptr)) << c.name << ": the older text is still kept";
    // The disk takes writes: another file's save writes the failed saves
    // again, and the older text is none of them.
    writer.Write(b, "b1");
    ASSERT_TRUE(writer.WaitForAll(testsupport::kWriterWaitMs)) << c.name;
    EXPECT_EQ(TempFolder::Read(a), "newer") << c.name;
    EXPECT_EQ(held.Texts(), (std::vector<std::string>{"older", "newer", "b1"})) << c.name;
    EXPECT_TRUE(writer.Failures().empty()) << c.name;
  }
  LuFileWriting::ResetFailedSavesForTests();
}

// A failed save is tried again by the writer itself while it is kept, at
// the retry interval and no faster, so it reaches the disk soon after the
// disk is back with nothing else handed over; once written, nothing more
// is tried.
TEST(BackgroundWriter, AFailedSaveIsTriedAgainByItselfUntilTheDiskTakesIt) {
  using Clock = std::chrono::steady_clock;
  constexpr unsigned kIntervalMs = 60;
  TempFolder folder;
  const std::string path = folder.File("a.rxs");
  TempFolder::Write(path, "on the disk");
  LuFileWriting::ResetFailedSavesForTests();
  std::mutex lock;
  std::condition_variable changed;
  std::vector<Clock::time_point> starts;
  bool failing = true;
  LuBackgroundWriter writer;
  writer.SetRetryIntervalForTests(kIntervalMs);
  writer.SetWriteFunction([&](const std::string& target, const std::string& text, int* error) {
    bool fail;
    {
      std::lock_guard<std::mutex> hold(lock);
      starts.push_back(Clock::now());
      fail = failing;
      changed.notify_all();
    }
    if (fail) {
      *error = ENOSPC;
      return false;
    }
    return LuFileWriting::WriteFile(target, text.data(), text.size(), LuFileWriting::Mode::kReplace, error);
  });
  const auto tries = [&] {
    std::lock_guard<std::mutex> hold(lock);
    return starts.size();
  };
  writer.Write(path, "turned");
  // A file that keeps failing is tried again and again, by itself.
  {
    std::unique_lock<std::mutex> hold(lock);
    ASSERT_TRUE(changed.wait_for(hold, std::chrono::seconds(30), [&] { return starts.size() >= 4; }));
    failing = false;
  }
  // The disk is back: the save is written with nothing else handed over.
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
  while (TempFolder::Read(path) != "turned" && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(TempFolder::Read(path), "turned");
  ASSERT_TRUE(writer.WaitForAll(testsupport::kWriterWaitMs));
  EXPECT_EQ(writer.LastOutcome(path).result, Result::kOk);
  EXPECT_FALSE(writer.Latest(path, nullptr));
  EXPECT_TRUE(writer.Failures().empty());
  // Never faster than the interval: each try starts at least that long
  // after the one before began.
  std::vector<Clock::time_point> seen;
  {
    std::lock_guard<std::mutex> hold(lock);
    seen = starts;
  }
  for (size_t i = 1; i < seen.size(); ++i)
    EXPECT_GE(seen[i] - seen[i - 1], std::chrono::milliseconds(kIntervalMs)) << "try " << i;
  // Written: nothing is kept, so nothing is tried any more.
  const size_t written = tries();
  std::this_thread::sleep_for(std::chrono::milliseconds(5 * kIntervalMs));
  EXPECT_EQ(tries(), written);
  writer.SetWriteFunction(nullptr);
  LuFileWriting::ResetFailedSavesForTests();
}

// The quit takes the listener away before SDL goes: a write under way then
// never calls it, and one calling it already has returned once the
// listener is taken away.
TEST(BackgroundWriter, NoListenerTakenAwayIsCalledAfterwards) {
  TempFolder folder;
  const std::string path = folder.File("rondix.dat");
  LuFileWriting::ResetFailedSavesForTests();
  {
    LuBackgroundWriter writer;
    HeldWriter held(writer);
    held.Fail(ENOSPC);
    int heard = 0;
    writer.SetFailureListener([&heard] { ++heard; });
    writer.Write(path, "settings");
    ASSERT_TRUE(held.WaitUntilEntered(1));
    writer.SetFailureListener(nullptr);  // the write is under way
    held.Open();
    ASSERT_TRUE(writer.WaitForAll(testsupport::kWriterWaitMs));
    EXPECT_EQ(writer.LastOutcome(path).result, Result::kFailed);
    EXPECT_EQ(heard, 0);
  }
  {
    LuBackgroundWriter writer;
    HeldWriter held(writer, true);
    held.Fail(ENOSPC);
    std::mutex lock;
    std::condition_variable changed;
    bool calling = false, released = false, returned = false;
    writer.SetFailureListener([&] {
      std::unique_lock<std::mutex> hold(lock);
      calling = true;
      changed.notify_all();
      changed.wait_for(hold, std::chrono::seconds(10), [&] { return released; });
      calling = false;
    });
    writer.Write(path, "settings");
    {
      std::unique_lock<std::mutex> hold(lock);
      ASSERT_TRUE(changed.wait_for(hold, std::chrono::seconds(10), [&] { return calling; }));
    }
    bool callingWhenTakenAway = true;
    std::thread quit([&] {
      writer.SetFailureListener(nullptr);
      std::lock_guard<std::mutex> hold(lock);
      callingWhenTakenAway = calling;
      returned = true;
      changed.notify_all();
    });
    {
      // The listener is let go once taking it away has returned, or has
      // had time to.
      std::unique_lock<std::mutex> hold(lock);
      changed.wait_for(hold, std::chrono::milliseconds(200), [&] { return returned; });
      released = true;
      changed.notify_all();
    }
    quit.join();
    EXPECT_FALSE(callingWhenTakenAway) << "the listener was taken away while it ran";
    ASSERT_TRUE(writer.WaitForAll(testsupport::kWriterWaitMs));
  }
  LuFileWriting::ResetFailedSavesForTests();
}

// A report's failure is nobody's lost save: it is kept, not told. A failed
// save calls the listener the game wakes its loop with.
TEST(BackgroundWriter, OnlyAFailedSaveIsToldAndHeard) {
  TempFolder folder;
  LuFileWriting::ResetFailedSavesForTests();
  LuBackgroundWriter writer;
  HeldWriter held(writer, true);
  int heard = 0;
  writer.SetFailureListener([&heard] { ++heard; });
  held.Fail(EIO);
  const std::string report = folder.File("glinfo.txt"), save = folder.File("rondix.dat");
  writer.Write(report, "driver", LuBackgroundWriter::Kind::kReport);
  EXPECT_EQ(writer.WaitFor(report, testsupport::kWriterWaitMs).result, Result::kFailed);
  EXPECT_EQ(heard, 0);
  EXPECT_FALSE(LuFileWriting::TakeFailedSave(nullptr));
  EXPECT_TRUE(writer.Failures().empty());
  writer.Write(save, "settings");
  EXPECT_EQ(writer.WaitFor(save, testsupport::kWriterWaitMs).result, Result::kFailed);
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(LuFileWriting::TakeFailedSave(nullptr));
  ASSERT_EQ(writer.Failures().size(), 1u);
  EXPECT_EQ(writer.Failures()[0].path, save);
  writer.SetFailureListener(nullptr);
  LuFileWriting::ResetFailedSavesForTests();
}

}  // namespace
