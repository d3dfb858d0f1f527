// The data folder's lock: one holder at a time, freed when the holder goes,
// even by a kill.
#include "foundation/folder_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/temp_folder.h"

namespace {

using State = LuFolderLock::State;

TEST(FolderLock, OneHolderAtATimeUntilItLetsGo) {
  TempFolder folder;
  LuFolderLock first, second;
  EXPECT_EQ(first.Take(folder.Path()), State::kHeld);
  EXPECT_EQ(second.Take(folder.Path()), State::kTaken);
  EXPECT_EQ(second.GetState(), State::kTaken);

  // A moved lock is still held; the object left behind holds nothing.
  LuFolderLock moved(std::move(first));
  EXPECT_EQ(first.GetState(), State::kNone);
  EXPECT_EQ(second.Take(folder.Path()), State::kTaken);
  moved.Release();
  EXPECT_EQ(second.Take(folder.Path()), State::kHeld);
  // The lock file stays, empty: nothing is written into it.
  EXPECT_EQ(TempFolder::Read(folder.File(LuFolderLock::kFileName)), "");
}

TEST(FolderLock, AFolderWithoutALockFileToMakeIsNoLock) {
  TempFolder folder;
  mkdir(folder.File(LuFolderLock::kFileName).c_str(), 0700);  // a folder in the lock file's place
  const std::string cases[] = {folder.File("missing"), folder.Path()};
  for (const std::string& path : cases) {
    LuFolderLock lock;
    EXPECT_EQ(lock.Take(path), State::kNoLock) << path;
    EXPECT_NE(lock.Error(), 0) << path;
  }
}

// A kept lock outlives its object: it is let go only when the process ends
// (AKilledHolderFreesTheFolder shows the system frees it then).
TEST(FolderLock, AKeptLockOutlivesItsObject) {
  TempFolder folder;
  {
    LuFolderLock kept;
    ASSERT_EQ(kept.Take(folder.Path()), State::kHeld);
    kept.KeepUntilExit();
    EXPECT_EQ(kept.GetState(), State::kNone);
    kept.Release();
  }
  LuFolderLock next;
  EXPECT_EQ(next.Take(folder.Path()), State::kTaken);
  // A lock not held is not kept: the next one may take the folder.
  next.KeepUntilExit();
  EXPECT_EQ(next.GetState(), State::kTaken);
}

// A holder killed without a chance to let go frees the folder all the same.
TEST(FolderLock, AKilledHolderFreesTheFolder) {
  TempFolder folder;
  const std::string path = folder.File(LuFolderLock::kFileName);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only system calls between fork and the end.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    char held = (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ? 1 : 0;
    if (write(ready[1], &held, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  close(ready[0]);
  ASSERT_EQ(held, 1);
  LuFolderLock lock;
  EXPECT_EQ(lock.Take(folder.Path()), State::kTaken);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(lock.Take(folder.Path()), State::kHeld);
}

}  // namespace
