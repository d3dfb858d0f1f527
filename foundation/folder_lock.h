// One running copy of the game per data folder.
//
// A lock taken on a lock file in the folder ("rondix.lock") and held for as
// long as this object lives, or, once kept (KeepUntilExit), until the
// process ends. The operating system frees it when the process ends in any
// way, a crash or a kill included, so a folder is never left locked; the
// file itself stays and holds nothing. The lock is not handed on to
// programs the game starts.
//
// Only a plain file is a lock file: one that is a folder, a link, a FIFO, a
// socket or a device (a damaged or hostile folder) is never followed,
// waited on or replaced, and no copy of the game can hold the folder
// through it (kUnlockable). Nor can any copy through a lock file that is
// there and does not open (one its owner may neither read nor write): it
// is kUnlockable too, and left as it is. A folder without a lock file that
// refuses to take one (no write permission, a read-only or full disk)
// holds no lock either: kUnlockable, since a copy that wrote there anyway
// would undo the moves of another copy started the same way.
//
// Main thread.
#ifndef LUMORA_FOUNDATION_FOLDER_LOCK_H
#define LUMORA_FOUNDATION_FOLDER_LOCK_H

#include <string>

class LuFolderLock {
 public:
  // The lock file's name in the folder.
  static const char kFileName[];

  enum class State {
    kNone,        // not tried, or released
    kHeld,        // this object holds the folder
    kTaken,       // another process (or another lock object) holds it
    kNoLock,      // no folder to make the lock file in, or the system locks none (error says why)
    kUnlockable,  // no copy can lock the folder (Why says how)
  };
  // Why a folder is kUnlockable.
  enum class Why {
    kNone,           // not kUnlockable
    kNotAPlainFile,  // the lock file is a folder, a link, a FIFO or the like
    kDoesNotOpen,    // the lock file is a plain file that does not open
    kNoNewFile,      // there is no lock file, and the folder takes no new file
  };

  LuFolderLock() = default;
  ~LuFolderLock() { Release(); }
  LuFolderLock(LuFolderLock&& other) noexcept;
  LuFolderLock& operator=(LuFolderLock&& other) noexcept;
  LuFolderLock(const LuFolderLock&) = delete;
  LuFolderLock& operator=(const LuFolderLock&) = delete;

  // Tries to take the folder's lock without waiting, making the lock file
  // when it is missing (a folder that takes no file is locked through an
  // existing one, and is kUnlockable without one). Answers the state
  // reached.
  State Take(const std::string& folder);
  void Release();
  // Hands a held lock to the process: its descriptor stays open until the
  // process ends, when the system lets it go, and this object forgets it
  // (kNone). Writes the process still ends after the caller has gone (a
  // writer thread joined at exit) are then made with the folder still
  // locked, so a copy started meanwhile finds it held. Nothing when no lock
  // is held.
  void KeepUntilExit();

  State GetState() const { return mState; }
  // The errno of a kNoLock or kUnlockable state: for kNoNewFile, why the
  // folder refused the lock file.
  int Error() const { return mError; }
  // Of a kUnlockable state: why no copy can lock the folder.
  Why Unlockable() const { return mWhy; }

 private:
  int mFd = -1;
  State mState = State::kNone;
  int mError = 0;
  Why mWhy = Why::kNone;
};

#endif
