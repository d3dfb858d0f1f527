#include "foundation/file_writing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

namespace LuFileWriting {

const char kTemporaryMark[] = ".rondix-tmp-";

namespace {

// The six characters mkstemp puts in place of "XXXXXX".
const int kRandomLength = 6;
// Data folders are a few levels deep; the bound stops a loop of bind
// mounts from recursing for ever.
const int kMaxDepth = 16;

// The temporary file behind the stream a writer gets.
struct Target {
  int fd = -1;
  int error = 0;  // the first failure, 0 while every write went through
  bool closed = false;
};

Target* TargetOf(SDL_RWops* stream) { return static_cast<Target*>(stream->hidden.unknown.data1); }

void Fail(Target* t, int error) {
  if (!t->error) t->error = error ? error : EIO;
}

int StreamSeek(SDL_RWops* stream, int offset, int whence) {
  Target* t = TargetOf(stream);
  off_t at = lseek(t->fd, offset, whence == RW_SEEK_SET ? SEEK_SET : whence == RW_SEEK_CUR ? SEEK_CUR : SEEK_END);
  if (at < 0 || at > 0x7FFFFFFF) {
    SDL_SetError("seek failed in a file being written");
    return -1;
  }
  return static_cast<int>(at);
}

int StreamRead(SDL_RWops* stream, void* buffer, int size, int count) {
  if (size <= 0 || count <= 0) return 0;
  Target* t = TargetOf(stream);
  size_t wanted = static_cast<size_t>(size) * static_cast<size_t>(count);
  size_t got = 0;
  while (got < wanted) {
    ssize_t n = read(t->fd, static_cast<char*>(buffer) + got, wanted - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<int>(got / static_cast<size_t>(size));
}

// Short writes go on until everything is written or the system refuses;
// a refusal (full disk, quota) fails the whole file.
int StreamWrite(SDL_RWops* stream, const void* buffer, int size, int count) {
  if (size <= 0 || count <= 0) return 0;
  Target* t = TargetOf(stream);
  const char* p = static_cast<const char*>(buffer);
  size_t left = static_cast<size_t>(size) * static_cast<size_t>(count);
  while (left > 0) {
    ssize_t n = write(t->fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(t, n < 0 ? errno : ENOSPC);
      SDL_SetError("writing failed: %s", strerror(t->error));
      return 0;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return count;
}

// Ends the stream only: the file stays open until it is in place.
int StreamClose(SDL_RWops* stream) {
  TargetOf(stream)->closed = true;
  SDL_FreeRW(stream);
  return 0;
}

bool Failed(int error, int* out) {
  if (out) *out = error;
  errno = error;
  return false;
}

bool IsRandomCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A leftover is removed only under a lock no writer holds: the writer
// locks its file from creation until it is renamed.
bool RemoveIfLeftover(const std::string& path, const struct stat& seen, time_t now) {
  if (seen.st_uid != geteuid() || seen.st_nlink != 1) return false;
  if (now - seen.st_mtime < kLeftoverAgeSeconds) return false;
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool removed = false;
  if (fstat(fd, &st) == 0 && st.st_dev == seen.st_dev && st.st_ino == seen.st_ino && S_ISREG(st.st_mode) &&
      flock(fd, LOCK_EX | LOCK_NB) == 0)
    removed = unlink(path.c_str()) == 0;
  close(fd);
  return removed;
}

int RemoveLeftovers(const std::string& folder, int depth, time_t now) {
  if (depth > kMaxDepth) return 0;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.push_back(entry->d_name);
  }
  closedir(dir);
  int removed = 0;
  for (const std::string& name : names) {
    std::string path = folder + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode))
      removed += RemoveLeftovers(path, depth + 1, now);
    else if (S_ISREG(st.st_mode) && IsTemporaryName(name.c_str()) && RemoveIfLeftover(path, st, now))
      ++removed;
  }
  return removed;
}

// Moves from to to unless to exists; EEXIST when it does.
bool MoveToFreeName(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: checked, then renamed.
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// The failed-save note, for any thread.
std::mutex gNoteLock;
// The whole paths of the files (or folders) whose saves fail since the
// last one that went through, each told once.
std::vector<std::string> gFailing;
// The first failure of each episode, not yet taken, oldest first.
std::vector<FailedSave> gWaiting;

// Whether path is inside, or is, the file or folder failing names.
bool Within(const std::string& path, const std::string& failing) {
  return path.compare(0, failing.size(), failing) == 0 &&
         (path.size() == failing.size() || path[failing.size()] == '/' || failing == "/");
}

}  // namespace

namespace {

// Writes path's temporary file through write; flushed to the disk when sync
// is set. On failure nothing is left behind.
bool WriteTemporary(const std::string& path, const std::function<bool(SDL_RWops*)>& write, bool sync,
                    std::string* temporaryName, int* error) {
  if (path.empty() || path.back() == '/') return Failed(EINVAL, error);
  std::string temporary = path + kTemporaryMark + "XXXXXX";
  Target target;
  target.fd = mkostemp(&temporary[0], O_CLOEXEC);
  if (target.fd < 0) return Failed(errno, error);
  flock(target.fd, LOCK_EX);

  SDL_RWops* stream = SDL_AllocRW();
  if (!stream) {
    Fail(&target, ENOMEM);
  } else {
    stream->seek = StreamSeek;
    stream->read = StreamRead;
    stream->write = StreamWrite;
    stream->close = StreamClose;
    stream->hidden.unknown.data1 = &target;
    bool wrote = write && write(stream);
    if (!wrote) Fail(&target, target.error);
    if (!target.closed) SDL_FreeRW(stream);
  }
  if (sync && !target.error && fsync(target.fd) != 0) Fail(&target, errno);
  if (close(target.fd) != 0) Fail(&target, errno);
  if (target.error) {
    unlink(temporary.c_str());
    return Failed(target.error, error);
  }
  *temporaryName = temporary;
  if (error) *error = 0;
  return true;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void FlushFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool WriteTemporaryThrough(const std::string& path, const std::function<bool(SDL_RWops*)>& write,
                           std::string* temporary, int* error) {
  std::string name;
  if (!WriteTemporary(path, write, false, &name, error)) return false;
  if (temporary) *temporary = name;
  return true;
}

bool PlaceTemporary(const std::string& temporary, const std::string& path, Mode mode, int* error) {
  int failure = 0;
  if (mode == Mode::kReplace) {
    if (std::rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
  } else if (link(temporary.c_str(), path.c_str()) != 0) {
    failure = errno;
  }
  // Renamed, the temporary name is gone already; linked or failed, it goes now.
  if (failure || mode == Mode::kKeepExisting) unlink(temporary.c_str());
  if (failure) return Failed(failure, error);
  if (error) *error = 0;
  return true;
}

bool WriteFileThrough(const std::string& path, const std::function<bool(SDL_RWops*)>& write, Mode mode, int* error) {
  std::string temporary;
  if (!WriteTemporary(path, write, true, &temporary, error)) return false;
  if (!PlaceTemporary(temporary, path, mode, error)) return false;
  FlushFolder(FolderOf(path));
  return true;
}

bool WriteFile(const std::string& path, const void* data, size_t size, Mode mode, int* error) {
  return WriteFileThrough(
      path,
      [&](SDL_RWops* stream) {
        const char* p = static_cast<const char*>(data);
        size_t left = size;
        // SDL counts in int: large files go in pieces.
        while (left > 0) {
          int piece = left > (1u << 30) ? (1 << 30) : static_cast<int>(left);
          if (SDL_RWwrite(stream, p, 1, piece) != piece) return false;
          p += piece;
          left -= static_cast<size_t>(piece);
        }
        return true;
      },
      mode, error);
}

bool IsTemporaryName(const char* name) {
  if (!name) return false;
  const size_t mark = sizeof kTemporaryMark - 1;
  size_t length = std::strlen(name);
  if (length <= mark + kRandomLength) return false;
  const char* tail = name + length - kRandomLength;
  if (std::strncmp(tail - mark, kTemporaryMark, mark) != 0) return false;
  for (int i = 0; i < kRandomLength; ++i)
    if (!IsRandomCharacter(tail[i])) return false;
  return true;
}

int RemoveLeftoverTemporaries(const std::string& folder) {
  if (folder.empty()) return 0;
  return RemoveLeftovers(folder, 0, std::time(nullptr));
}

bool CanWriteIn(const std::string& folder, int* error) {
  std::string probe = (folder.empty() ? std::string(".") : folder) + "/probe" + kTemporaryMark + "XXXXXX";
  int fd = mkostemp(&probe[0], O_CLOEXEC);
  if (fd < 0) return Failed(errno, error);
  close(fd);
  unlink(probe.c_str());
  if (error) *error = 0;
  return true;
}

std::string MoveAside(const std::string& path, const char* ending, int count) {
  if (path.empty() || !ending || count < 1) return std::string();
  for (int i = 0; i < count; ++i) {
    std::string name = path + ending;
    if (i > 0) name += "." + std::to_string(i);
    if (i == count - 1) return std::rename(path.c_str(), name.c_str()) == 0 ? name : std::string();
    if (MoveToFreeName(path, name)) return name;
    if (errno != EEXIST) return std::string();
  }
  return std::string();
}

std::string WholePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char* cwd = getcwd(nullptr, 0);
  if (!cwd) return path;
  std::string whole = std::string(cwd) + "/" + path;
  std::free(cwd);
  return whole;
}

void NoteFailedSave(const std::string& path, int error) {
  const std::string whole = WholePath(path);
  std::lock_guard<std::mutex> hold(gNoteLock);
  for (const std::string& failing : gFailing)
    if (Within(whole, failing)) return;
  gFailing.push_back(whole);
  gWaiting.push_back(FailedSave{path, error});
}

void NoteSavedOk(const std::string& path) {
  const std::string whole = WholePath(path);
  std::lock_guard<std::mutex> hold(gNoteLock);
  // The file saves again, and so does every folder that holds it.
  for (size_t i = gFailing.size(); i-- > 0;)
    if (Within(whole, gFailing[i])) gFailing.erase(gFailing.begin() + static_cast<long>(i));
}

bool TakeFailedSave(FailedSave* failure) {
  std::lock_guard<std::mutex> hold(gNoteLock);
  if (gWaiting.empty()) return false;
  if (failure) *failure = gWaiting.front();
  gWaiting.erase(gWaiting.begin());
  return true;
}

void ResetFailedSavesForTests() {
  std::lock_guard<std::mutex> hold(gNoteLock);
  gFailing.clear();
  gWaiting.clear();
}

}  // namespace LuFileWriting
