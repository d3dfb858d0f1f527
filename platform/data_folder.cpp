#include "platform/data_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool gEntered = false;

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The folder above path ("/usr" for "/usr/bin"); empty at the root.
std::string Parent(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return std::string();
  return path.substr(0, slash);
}

bool WriteAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

// Copies one file to a new name beside target, then links it in under the
// target name; link fails when the name exists, so a file the player made in
// the meantime is never replaced.
bool CopyNew(const std::string& source, const std::string& target) {
  int in = open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return false;
  std::string temp = target + ".seeding";
  unlink(temp.c_str());
  int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    close(in);
    return false;
  }
  bool ok = true;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!WriteAll(out, buffer, static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  close(in);
  if (close(out) != 0) ok = false;
  if (ok) ok = link(temp.c_str(), target.c_str()) == 0;
  unlink(temp.c_str());
  return ok;
}

int SeedFolder(const std::string& source, const std::string& target, int depth) {
  // Shipped content is a few folders deep; the bound stops a loop of bind
  // mounts from recursing for ever.
  if (depth > 16) return 0;
  DIR* dir = opendir(source.c_str());
  if (!dir) return 0;
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    names.push_back(entry->d_name);
  }
  closedir(dir);
  int copied = 0;
  for (const std::string& name : names) {
    std::string from = Join(source, name);
    std::string to = Join(target, name);
    struct stat st;
    if (lstat(from.c_str(), &st) != 0) continue;
    struct stat existing;
    bool present = lstat(to.c_str(), &existing) == 0;
    if (S_ISDIR(st.st_mode)) {
      if (!present && mkdir(to.c_str(), 0700) != 0) continue;
      if (present && !S_ISDIR(existing.st_mode)) continue;
      copied += SeedFolder(from, to, depth + 1);
    } else if (S_ISREG(st.st_mode) && !present) {
      if (CopyNew(from, to)) ++copied;
    }
  }
  return copied;
}

}  // namespace

namespace LuDataFolder {

std::string PathFor(const char* xdgDataHome, const char* home) {
  if (xdgDataHome && xdgDataHome[0] == '/') return Join(xdgDataHome, "Rondix");
  if (home && home[0] == '/') return Join(home, ".local/share/Rondix");
  return std::string();
}

bool MakeFolders(const std::string& path, std::string* error) {
  if (path.empty() || path[0] != '/') {
    if (error) *error = "no absolute folder name";
    return false;
  }
  // Each folder on the way, shortest first; existing ones are left as they are.
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      if (error) *error = part + ": " + strerror(errno);
      return false;
    }
  }
  if (!IsFolder(path)) {
    if (error) *error = path + ": not a folder";
    return false;
  }
  return true;
}

bool Enter(std::string* folder, std::string* error) {
  gEntered = false;
  std::string path = PathFor(getenv("XDG_DATA_HOME"), getenv("HOME"));
  if (folder) *folder = path;
  if (path.empty()) {
    if (error) *error = "HOME is not set";
    return false;
  }
  if (!MakeFolders(path, error)) return false;
  if (chdir(path.c_str()) != 0) {
    if (error) *error = path + ": " + strerror(errno);
    return false;
  }
  gEntered = true;
  return true;
}

bool IsAvailable() { return gEntered; }

void ResetForTests() { gEntered = false; }

std::string ExecutableFolder() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::string();
  buffer[n] = 0;
  return Parent(buffer);
}

std::string FirstExistingFile(const std::string* candidates, int count) {
  for (int i = 0; i < count; ++i)
    if (!candidates[i].empty() && IsRegularFile(candidates[i])) return candidates[i];
  return std::string();
}

std::string FindAssetArchive(const std::string& executableFolder, const char* installPrefix) {
  std::string candidates[3];
  if (!executableFolder.empty()) {
    candidates[0] = Join(executableFolder, "Rondix.lmz");
    std::string prefix = Parent(executableFolder);
    if (!prefix.empty()) candidates[1] = Join(prefix, "share/rondix/Rondix.lmz");
  }
  if (installPrefix && installPrefix[0] == '/') candidates[2] = Join(installPrefix, "share/rondix/Rondix.lmz");
  return FirstExistingFile(candidates, 3);
}

std::string FindSeedFolder(const std::string& executableFolder, const char* installPrefix) {
  std::string candidates[3];
  if (!executableFolder.empty()) {
    candidates[0] = Join(executableFolder, "data");
    std::string prefix = Parent(executableFolder);
    if (!prefix.empty()) candidates[1] = Join(prefix, "share/rondix/data");
  }
  if (installPrefix && installPrefix[0] == '/') candidates[2] = Join(installPrefix, "share/rondix/data");
  for (const std::string& c : candidates)
    if (!c.empty() && IsFolder(c)) return c;
  return std::string();
}

int Seed(const std::string& source, const std::string& target) {
  if (source.empty() || !IsFolder(source) || !IsFolder(target)) return -1;
  return SeedFolder(source, target, 0);
}

}  // namespace LuDataFolder
