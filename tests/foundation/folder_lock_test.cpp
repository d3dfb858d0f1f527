// The data folder's lock: one holder at a time, freed when the holder goes,
// even by a kill, or kept until the process ends; a lock file that is not a
// plain file is never followed or waited on, and holds nobody, nor does one
// that does not open, nor a folder that takes no lock file.
#include "foundation/folder_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "support/as_file_owner.h"
#include "support/hostile_files.h"
#include "support/temp_folder.h"
#include "support/unwritable_folder.h"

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
  LuFolderLock lock;
  EXPECT_EQ(lock.Take(folder.File("missing")), State::kNoLock);
  EXPECT_NE(lock.Error(), 0);
}

// The lock file's place taken by something that is not a plain file, or by
// a plain file that does not open.
struct NotAFile {
  const char* what;
  // Makes it at path in folder; false where the system does not allow it.
  bool (*make)(const std::string& folder, const std::string& path);
  // A plain file that refuses its owner: taken as its owner (AsFileOwner),
  // whom root's override does not help.
  bool refusesItsOwner = false;
};

bool MakeLink(const std::string& target, const std::string& path) { return symlink(target.c_str(), path.c_str()) == 0; }

bool MakeSocket(const std::string&, const std::string& path) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) close(fd);  // the socket file stays
  return bound;
}

const NotAFile kNotAFile[] = {
    {"a folder", [](const std::string&, const std::string& p) { return mkdir(p.c_str(), 0700) == 0; }},
    {"a link to a plain file",
     [](const std::string& f, const std::string& p) {
       TempFolder::Write(f + "/target", "");
       return MakeLink(f + "/target", p);
     }},
    {"a link to nothing", [](const std::string& f, const std::string& p) { return MakeLink(f + "/nothing", p); }},
    {"a link to a folder", [](const std::string& f, const std::string& p) { return MakeLink(f, p); }},
    {"a link to a device", [](const std::string&, const std::string& p) { return MakeLink("/dev/zero", p); }},
    {"a FIFO", [](const std::string&, const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; }},
    {"a FIFO nobody may open", [](const std::string&, const std::string& p) { return mkfifo(p.c_str(), 0) == 0; }},
    {"a socket", MakeSocket},
    // Device files are made by root only.
    {"a device",
     [](const std::string&, const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0; }},
    {"a plain file nobody may open (mode 000)",
     [](const std::string&, const std::string& p) {
       TempFolder::Write(p, "");
       return chmod(p.c_str(), 0) == 0;
     },
     true},
};

// What stands at path, never following a link: its type and, for a link,
// where it leads.
std::string Entry(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "nothing";
  std::string entry = std::to_string(st.st_mode) + " " + std::to_string(st.st_ino) + " " + std::to_string(st.st_size);
  char target[4096];
  const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  if (n > 0) entry += " -> " + std::string(target, static_cast<size_t>(n));
  return entry;
}

TEST(FolderLock, ALockFileThatIsNotAPlainFileOrDoesNotOpenIsUnlockableAndLeftAsItIs) {
  for (const NotAFile& c : kNotAFile) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string path = folder.File(LuFolderLock::kFileName);
    if (!c.make(folder.Path(), path)) {
      std::printf("%s: cannot be made here, not tried\n", c.what);
      continue;
    }
    const std::string before = Entry(path);
    LuFolderLock first, second;
    // Taken as the lock file's owner when it refuses its owner.
    auto take = [&](LuFolderLock& lock) {
      if (!c.refusesItsOwner) return lock.Take(folder.Path());
      State state = State::kNone;
      const bool asOwner = testsupport::AsFileOwner([&] { state = lock.Take(folder.Path()); });
      EXPECT_TRUE(asOwner) << "root's override kept";
      return state;
    };
    State firstState = State::kNone;
    // Opened, a FIFO waits for no writer; a link is not followed.
    const bool fifo = std::string(c.what).find("FIFO") != std::string::npos;
    EXPECT_TRUE(FinishesWithoutBlocking([&] { firstState = take(first); }, fifo ? path : ""));
    EXPECT_EQ(firstState, State::kUnlockable);
    EXPECT_NE(first.Error(), 0);
    EXPECT_EQ(first.Unlockable(),
              c.refusesItsOwner ? LuFolderLock::Why::kDoesNotOpen : LuFolderLock::Why::kNotAPlainFile);
    if (c.refusesItsOwner) {
      EXPECT_EQ(first.Error(), EACCES);
    }
    // Nobody holds the folder: every copy is told the same.
    EXPECT_EQ(take(second), State::kUnlockable);
    EXPECT_EQ(Entry(path), before) << "the lock file's place was changed";
    EXPECT_FALSE(TempFolder::Exists(folder.File("nothing"))) << "a file was made where a link leads";
    // A plain file a link leads to is not locked through it.
    const int target = open(folder.File("target").c_str(), O_RDWR | O_CLOEXEC);
    if (target >= 0) {
      EXPECT_EQ(flock(target, LOCK_EX | LOCK_NB), 0) << "locked through the link";
      close(target);
    }
  }
}

// A folder that takes no new file is locked through a lock file there, and
// by nobody without one: a copy that wrote there anyway could undo another
// copy's moves. Its refusal is kept to tell the player: a read-only disk,
// or a folder of mode 555 to its owner.
TEST(FolderLock, AFolderThatTakesNoNewFileIsLockedThroughItsLockFileOrByNobody) {
  using Why = LuFolderLock::Why;
  struct Case {
    const char* what;
    bool (*make)(const std::string& path);
    State state;
    Why why;
  };
  const Case cases[] = {
      {"no lock file", [](const std::string&) { return true; }, State::kUnlockable, Why::kNoNewFile},
      {"a plain lock file",
       [](const std::string& p) {
         TempFolder::Write(p, "");
         return true;
       },
       State::kHeld, Why::kNone},
      {"a folder", [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0; }, State::kUnlockable,
       Why::kNotAPlainFile},
      {"a link", [](const std::string& p) { return MakeLink("/dev/zero", p); }, State::kUnlockable,
       Why::kNotAPlainFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    ASSERT_TRUE(c.make(folder.File(LuFolderLock::kFileName)));
    const std::string before = Entry(folder.File(LuFolderLock::kFileName));
    {
      testfolders::ReadOnlyFolder locked(folder.Path());
      if (!locked.Ok()) GTEST_SKIP() << "no read-only folder can be made here";
      LuFolderLock lock;
      EXPECT_EQ(lock.Take(folder.Path()), c.state);
      EXPECT_EQ(lock.Unlockable(), c.why);
      if (c.why == Why::kNoNewFile) {
        EXPECT_TRUE(lock.Error() == EROFS || lock.Error() == EACCES) << std::strerror(lock.Error());
      }
      // Every copy is told the same.
      LuFolderLock second;
      EXPECT_EQ(second.Take(folder.Path()), c.state == State::kHeld ? State::kTaken : c.state);
    }
    EXPECT_EQ(Entry(folder.File(LuFolderLock::kFileName)), before);
  }
  // The player's own folder of mode 555, taken as its owner: the folder's
  // refusal is the system's "Permission denied".
  TempFolder folder;
  ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);
  LuFolderLock lock;
  State state = State::kNone;
  EXPECT_TRUE(testsupport::AsFileOwner([&] { state = lock.Take(folder.Path()); })) << "root's override kept";
  EXPECT_EQ(state, State::kUnlockable);
  EXPECT_EQ(lock.Unlockable(), Why::kNoNewFile);
  EXPECT_EQ(lock.Error(), EACCES);
  EXPECT_EQ(Entry(folder.File(LuFolderLock::kFileName)), "nothing");
  chmod(folder.Path().c_str(), 0700);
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
