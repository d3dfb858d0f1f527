#include "foundation/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

const char LuFolderLock::kFileName[] = "rondix.lock";

LuFolderLock::LuFolderLock(LuFolderLock&& other) noexcept
    : mFd(other.mFd), mState(other.mState), mError(other.mError), mWhy(other.mWhy) {
  other.mFd = -1;
  other.mState = State::kNone;
}

LuFolderLock& LuFolderLock::operator=(LuFolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    mFd = other.mFd;
    mState = other.mState;
    mError = other.mError;
    mWhy = other.mWhy;
    other.mFd = -1;
    other.mState = State::kNone;
  }
  return *this;
}

namespace {

// What stands at a lock file's path whose open failed, never following a
// link.
enum class Found {
  kNothing,   // no file there: the folder took none
  kNotAFile,  // a folder, a link, a socket or the like
  kUnopened,  // a plain file that did not open, or a path that cannot be looked at
};

Found LookAt(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? Found::kUnopened : Found::kNotAFile;
  // Only a missing file is no lock file: one that cannot even be looked at
  // (a folder that may not be searched) may still be there.
  return errno == ENOENT || errno == ENOTDIR ? Found::kNothing : Found::kUnopened;
}

// Whether a new file's open failed because the folder takes no new file
// (rather than there being no folder, or no descriptor to be had).
bool RefusesNewFiles(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ENOSPC || error == EDQUOT;
}

}  // namespace

LuFolderLock::State LuFolderLock::Take(const std::string& folder) {
  Release();
  mWhy = Why::kNone;
  std::string path = (folder.empty() ? std::string(".") : folder) + "/" + kFileName;
  // A lock open in every descriptor of the file: flock locks belong to the
  // open file, so even a second object in this process is refused. A link
  // is never followed (ELOOP), a FIFO never waited on, a terminal never
  // made the game's own.
  const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  mFd = open(path.c_str(), O_RDWR | O_CREAT | flags, 0600);
  const int createError = mFd < 0 ? errno : 0;
  // A folder that takes no file may still hold the lock file of a copy
  // that runs.
  if (mFd < 0 && (errno == EACCES || errno == EROFS)) mFd = open(path.c_str(), O_RDONLY | flags);
  if (mFd < 0) {
    // A folder (EISDIR), a link (ELOOP) or a socket (ENXIO) in the lock
    // file's place, and a lock file that is there and will not open (one
    // the player may not read or write, EACCES), are told apart from a
    // missing lock file: through a lock file that will not open this copy
    // takes no lock, while another copy that can open it may hold the
    // folder.
    mError = errno;
    const Found found = LookAt(path);
    if (found == Found::kNothing) {
      // No lock file, and none could be made: a folder that refuses new
      // files gives no copy a lock, and the player is told why it refused.
      if (!RefusesNewFiles(createError)) return mState = State::kNoLock;
      mError = createError;
      mWhy = Why::kNoNewFile;
      return mState = State::kUnlockable;
    }
    mWhy = found == Found::kNotAFile ? Why::kNotAPlainFile : Why::kDoesNotOpen;
    return mState = State::kUnlockable;
  }
  // Only a plain file is a lock file: a FIFO or a device opens, and is
  // refused here.
  struct stat st;
  const bool looked = fstat(mFd, &st) == 0;
  if (!looked || !S_ISREG(st.st_mode)) {
    mError = looked ? EINVAL : errno;
    if (looked) mWhy = Why::kNotAPlainFile;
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
