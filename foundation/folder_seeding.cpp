/*
 * Works in three passes over one shared Fill. SeedFolder walks the source tree, making missing
 * folders at once and handing each missing regular file to CopyNew, which writes a temporary and
 * queues it in pending. FlushCopies then forces the queued data to disk and answers one errno per
 * entry, and NameCopies uses that list, index for index, to name or discard each temporary.
 * Failures are counted in the outcome and the work goes on with the next entry. The order matters:
 * a name given before the flush could survive a power cut while its contents did not.
 */
#include "foundation/folder_seeding.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "foundation/file_writing.h"

namespace {

// Shipped content is a few folders deep; the bound stops a loop of bind
// mounts from recursing for ever.
const int kMaxDepth = 16;

// Uses stat, so a symbolic link to a folder passes as source or target root; entries met inside
// the tree are judged with lstat instead.
bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

void CountFailure(LuSeedOutcome& outcome, const std::string& path, int error) {
  // The old count is tested, so only the first failure stores its path and errno; later ones just
  // raise the count.
  if (outcome.failed++ == 0) {
    outcome.firstFailure = path;
    outcome.error = error;
  }
}

// A copy written under its temporary name, waiting for the flush.
struct Pending {
  std::string temporary;
  std::string target;
};

struct Fill {
  LuSeedOutcome& outcome;
  const LuSeedSteps& steps;
  std::vector<Pending> pending;
  bool stopped = false;
};

// Copies source into a temporary file beside the free name target.
void CopyNew(const std::string& source, const std::string& target, Fill& fill) {
  // The entry may have changed since lstat saw a regular file: O_NOFOLLOW refuses a link put in
  // its place, and O_NONBLOCK keeps the open from hanging on a FIFO.
  int in = open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) {
    CountFailure(fill.outcome, target, errno);
    return;
  }
  int readError = 0;
  int error = 0;
  std::string temporary;
  bool ok = LuFileWriting::WriteTemporaryThrough(
      target,
      [&](SDL_RWops* out) {
        char buffer[65536];
        for (;;) {
          ssize_t n = read(in, buffer, sizeof buffer);
          if (n < 0 && errno == EINTR) continue;
          if (n < 0) readError = errno;
          // Zero is the end of the file and means success; a negative count ends the copy as
          // failed, with its errno already kept in readError.
          if (n <= 0) return n == 0;
          if (SDL_RWwrite(out, buffer, 1, static_cast<int>(n)) != static_cast<int>(n)) return false;
        }
      },
      &temporary, &error);
  close(in);
  if (!ok) {
    // A read error is known only to the callback, so it takes precedence over the error the writer
    // reports.
    CountFailure(fill.outcome, target, readError ? readError : error);
    return;
  }
  fill.pending.push_back(Pending{temporary, target});
  // Checked after the push: with stopAfter 2, the second queued copy sets stopped, and every level
  // of the recursion then returns.
  if (fill.steps.stopAfter >= 0 && static_cast<int>(fill.pending.size()) >= fill.steps.stopAfter) fill.stopped = true;
}

void SeedFolder(const std::string& source, const std::string& target, int depth, Fill& fill) {
  // The root is depth 0, so folders at depths 0 to 16 are read.
  if (depth > kMaxDepth || fill.stopped) return;
  DIR* dir = opendir(source.c_str());
  if (!dir) {
    CountFailure(fill.outcome, target, errno);
    return;
  }
  // Names are gathered first so that the directory is closed before recursing; nested levels then
  // hold no descriptors open.
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    names.push_back(entry->d_name);
  }
  closedir(dir);
  for (const std::string& name : names) {
    if (fill.stopped) return;
    std::string from = Join(source, name);
    std::string to = Join(target, name);
    struct stat st;
    if (lstat(from.c_str(), &st) != 0) continue;
    struct stat existing;
    // With lstat even a dangling link in the target counts as present, so its name is left alone.
    bool present = lstat(to.c_str(), &existing) == 0;
    if (S_ISDIR(st.st_mode)) {
      if (!present && mkdir(to.c_str(), 0700) != 0) {
        CountFailure(fill.outcome, to, errno);
        continue;
      }
      // Something other than a folder holds the name: it stays, and the whole source subtree is
      // skipped without counting as a failure.
      if (present && !S_ISDIR(existing.st_mode)) continue;
      SeedFolder(from, to, depth + 1, fill);
    } else if (S_ISREG(st.st_mode) && !present) {
      CopyNew(from, to, fill);
    }
  }
}

// Flushes every copy at once: one flush of the target's file system, or,
// where the system refuses that, each file in one pass. Answers the errno
// of a copy that did not reach the disk (0 when it did), in pending order.
std::vector<int> FlushCopies(const std::string& target, const std::vector<Pending>& pending, const LuSeedSteps& steps) {
  auto sync = [&steps](int fd, bool whole) {
    if (steps.sync) return steps.sync(fd, whole);
    return whole ? syncfs(fd) : fsync(fd);
  };
  std::vector<int> errors(pending.size(), 0);
  int folder = open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // One syncfs covers all copies only if they share the target folder's file system.
  bool whole = folder >= 0 && sync(folder, true) == 0;
  if (folder >= 0) close(folder);
  if (whole) return errors;
  for (size_t i = 0; i < pending.size(); ++i) {
    int fd = open(pending[i].temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // A failed open counts like a failed flush; EIO stands in if errno is 0, since 0 would read as
    // success.
    if (fd < 0 || sync(fd, false) != 0) errors[i] = errno ? errno : EIO;
    if (fd >= 0) close(fd);
  }
  return errors;
}

// Gives every flushed copy its name while the name is still free (a file
// the player made meanwhile stays), then flushes each folder once.
void NameCopies(const std::vector<Pending>& pending, const std::vector<int>& flushErrors, LuSeedOutcome& outcome) {
  std::vector<std::string> folders;
  for (size_t i = 0; i < pending.size(); ++i) {
    const Pending& p = pending[i];
    int error = flushErrors[i];
    if (error) {
      // Unflushed data must not get a real name, so the temporary is dropped and the target stays
      // missing for a later fill.
      unlink(p.temporary.c_str());
      CountFailure(outcome, p.target, error);
      continue;
    }
    if (LuFileWriting::PlaceTemporary(p.temporary, p.target, LuFileWriting::Mode::kKeepExisting, &error)) {
      ++outcome.copied;
      std::string folder = LuFileWriting::FolderOf(p.target);
      // Each folder is kept once: three copies placed in one folder and one in another give two
      // flushes.
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    } else if (error != EEXIST) {
      // EEXIST means the name was taken since the walk; that counts neither as copied nor as
      // failed.
      CountFailure(outcome, p.target, error);
    }
  }
  for (const std::string& folder : folders) LuFileWriting::FlushFolder(folder);
}

}  // namespace

int LuSeedFolder(const std::string& source, const std::string& target, LuSeedOutcome* outcome) {
  return LuSeedFolder(source, target, outcome, LuSeedSteps());
}

int LuSeedFolder(const std::string& source, const std::string& target, LuSeedOutcome* outcome,
                 const LuSeedSteps& steps) {
  LuSeedOutcome local;
  LuSeedOutcome& result = outcome ? *outcome : local;
  // Reset before the checks, so a caller reusing an outcome sees no old counts even when -1 is
  // returned.
  result = LuSeedOutcome();
  if (source.empty() || !IsFolder(source) || !IsFolder(target)) return -1;
  Fill fill{result, steps, {}, false};
  SeedFolder(source, target, 0, fill);
  // Nothing has been named yet, so copied is still 0 here.
  if (fill.stopped) return result.copied;
  if (steps.beforeSync) steps.beforeSync();
  if (!fill.pending.empty()) NameCopies(fill.pending, FlushCopies(target, fill.pending, steps), result);
  return result.copied;
}
