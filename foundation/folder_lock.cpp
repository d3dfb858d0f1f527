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

LuFolderLock::State LuFolderLock::Take(const std::string& folder) {
  Release();
  std::string path = (folder.empty() ? std::string(".") : folder) + "/" + kFileName;
  // A lock open in every descriptor of the file: flock locks belong to the
  // open file, so even a second object in this process is refused.
  const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  mFd = open(path.c_str(), O_RDWR | O_CREAT | flags, 0600);
  // A folder that takes no file may still hold the lock file of a copy
  // that runs.
  if (mFd < 0 && (errno == EACCES || errno == EROFS)) mFd = open(path.c_str(), O_RDONLY | flags);
  if (mFd < 0) {
    mError = errno;
    return mState = State::kNoLock;
  }
  // Only a plain file is a lock file.
  struct stat st;
  if (fstat(mFd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(mFd);
    mFd = -1;
    mError = EINVAL;
    return mState = State::kNoLock;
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
