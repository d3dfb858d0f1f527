#include "foundation/folder_seeding.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "foundation/file_writing.h"

namespace {

// Shipped content is a few folders deep; the bound stops a loop of bind
// mounts from recursing for ever.
const int kMaxDepth = 16;

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

void CountFailure(LuSeedOutcome& outcome, const std::string& path, int error) {
  if (outcome.failed++ == 0) {
    outcome.firstFailure = path;
    outcome.error = error;
  }
}

// Copies source to the free name target. A name taken meanwhile (the
// player made that file) is no failure: the player's file stays.
void CopyNew(const std::string& source, const std::string& target, LuSeedOutcome& outcome) {
  int in = open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) {
    CountFailure(outcome, target, errno);
    return;
  }
  int readError = 0;
  int error = 0;
  bool ok = LuFileWriting::WriteFileThrough(
      target,
      [&](SDL_RWops* out) {
        char buffer[65536];
        for (;;) {
          ssize_t n = read(in, buffer, sizeof buffer);
          if (n < 0 && errno == EINTR) continue;
          if (n < 0) readError = errno;
          if (n <= 0) return n == 0;
          if (SDL_RWwrite(out, buffer, 1, static_cast<int>(n)) != static_cast<int>(n)) return false;
        }
      },
      LuFileWriting::Mode::kKeepExisting, &error);
  close(in);
  if (ok)
    ++outcome.copied;
  else if (error != EEXIST)
    CountFailure(outcome, target, readError ? readError : error);
}

void SeedFolder(const std::string& source, const std::string& target, int depth, LuSeedOutcome& outcome) {
  if (depth > kMaxDepth) return;
  DIR* dir = opendir(source.c_str());
  if (!dir) {
    CountFailure(outcome, target, errno);
    return;
  }
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    names.push_back(entry->d_name);
  }
  closedir(dir);
  for (const std::string& name : names) {
    std::string from = Join(source, name);
    std::string to = Join(target, name);
    struct stat st;
    if (lstat(from.c_str(), &st) != 0) continue;
    struct stat existing;
    bool present = lstat(to.c_str(), &existing) == 0;
    if (S_ISDIR(st.st_mode)) {
      if (!present && mkdir(to.c_str(), 0700) != 0) {
        CountFailure(outcome, to, errno);
        continue;
      }
      if (present && !S_ISDIR(existing.st_mode)) continue;
      SeedFolder(from, to, depth + 1, outcome);
    } else if (S_ISREG(st.st_mode) && !present) {
      CopyNew(from, to, outcome);
    }
  }
}

}  // namespace

int LuSeedFolder(const std::string& source, const std::string& target, LuSeedOutcome* outcome) {
  LuSeedOutcome local;
  LuSeedOutcome& result = outcome ? *outcome : local;
  result = LuSeedOutcome();
  if (source.empty() || !IsFolder(source) || !IsFolder(target)) return -1;
  SeedFolder(source, target, 0, result);
  return result.copied;
}
