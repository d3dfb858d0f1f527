#include "foundation/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

const char LuFolderLock::kFileName[] = "rondix.lock";

LuFolderLock::LuFolderLock(LuFolderLock&& other) noexcept : mFd(other.mFd), mState(other.mState), mError(other.mError) {
  other.mFd = -1;
  other.mState = State::kNone;
}

LuFolderLock& LuFolderLock::operator=(LuFolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    mFd = other.mFd;
    mState = other.mState;
    mError = other.mError;
    other.mFd = -1;
    other.mState = State::kNone;
  }
  return *this;
}

namespace {

// Whether path names something that is not a plain file, never following
// a link: a lock file no copy can hold the folder through.
bool IsThereAndNotAFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

}  // namespace

LuFolderLock::State LuFolderLock::Take(const std::string& folder) {
  Release();
  std::string path = (folder.empty() ? std::string(".") : folder) + "/" + kFileName;
  // A lock open in every descriptor of the file: flock locks belong to the
  // open file, so even a second object in this process is refused. A link
  // is never followed (ELOOP), a FIFO never waited on, a terminal never
  // made the game's own.
  const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  mFd = open(path.c_str(), O_RDWR | O_CREAT | flags, 0600);
  // A folder that takes no file may still hold the lock file of a copy
  // that runs.
  if (mFd < 0 && (errno == EACCES || errno == EROFS)) mFd = open(path.c_str(), O_RDONLY | flags);
  if (mFd < 0) {
    // A folder (EISDIR), a link (ELOOP) or a socket (ENXIO) in the lock
    // file's place is told apart from a folder that takes no file.
    mError = errno;
    return mState = IsThereAndNotAFile(path) ? State::kUnlockable : State::kNoLock;
  }
  // Only a plain file is a lock file: a FIFO or a device opens, and is
  // refused here.
  struct stat st;
  const bool looked = fstat(mFd, &st) == 0;
  if (!looked || !S_ISREG(st.st_mode)) {
    mError = looked ? EINVAL : errno;
    close(mFd);
    mFd = -1;
    return mState = looked ? State::kUnlockable : State::kNoLock;
  }
  int result;
  do {
    result = flock(mFd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    mError = 0;
    return mState = State::kHeld;
  }
  int error = errno;
  close(mFd);
  mFd = -1;
  mError = error;
  return mState = error == EWOULDBLOCK ? State::kTaken : State::kNoLock;
}

void LuFolderLock::KeepUntilExit() {
  if (mState != State::kHeld) return;
  mFd = -1;
  mState = State::kNone;
}

void LuFolderLock::Release() {
  if (mFd >= 0) close(mFd);
  mFd = -1;
  mState = State::kNone;
}
