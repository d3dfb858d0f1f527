/*
 * Works out a per-user folder from two environment values, creates it, makes it the working
 * directory, and finds shipped files near the executable. Enter runs PathFor, MakeFolders and
 * chdir in that order and sets gEntered only at the end; two further flags, set by the Mark
 * functions, can veto that success in IsAvailable. The archive and seed searches use none of these
 * flags: they fill up to three candidate paths and take the first that exists.
 */
#include "platform/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

bool gEntered = false;
bool gHeldElsewhere = false;
bool gUnlockable = false;
std::string gStartFolder;

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Join(const std::string& folder, const std::string& name) {
  // "/opt/" and "data" give "/opt/data" without a doubled slash; an empty folder gives the bare
  // name.
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The folder above path ("/usr" for "/usr/bin"); empty at the root.
std::string Parent(const std::string& path) {
  // "/bin" also answers empty, its only slash being the first character, so the searches below get
  // no prefix from it.
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return std::string();
  return path.substr(0, slash);
}

}  // namespace

namespace LuDataFolder {

std::string PathFor(const char* xdgDataHome, const char* home) {
  // A relative value counts as unset: "data" with home "/home/u" gives the path below "/home/u".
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
    // For "/a/b" this lets 2 and 4 through, making "/a" and then "/a/b"; starting at 1 leaves the
    // root out.
    if (at != path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      if (error) *error = part + ": " + strerror(errno);
      return false;
    }
  }
  // mkdir reports EEXIST for a plain file too, so this check is what proves the last part is a
  // folder.
  if (!IsFolder(path)) {
    if (error) *error = path + ": not a folder";
    return false;
  }
  return true;
}

bool Enter(std::string* folder, std::string* error) {
  // Cleared first, so that a failed second call does not leave an earlier success standing.
  gEntered = false;
  std::string path = PathFor(getenv("XDG_DATA_HOME"), getenv("HOME"));
  if (folder) *folder = path;
  if (path.empty()) {
    if (error) *error = "HOME is not set";
    return false;
  }
  if (!MakeFolders(path, error)) return false;
  // The folder left behind is where relative paths of the command line
  // start.
  if (gStartFolder.empty()) {
    // Recorded once: a later Enter would otherwise store the data folder itself as the start.
    char here[PATH_MAX];
    if (getcwd(here, sizeof here)) gStartFolder = here;
  }
  if (chdir(path.c_str()) != 0) {
    if (error) *error = path + ": " + strerror(errno);
    return false;
  }
  gEntered = true;
  return true;
}

// Enter does not clear the two marks, so a marked process stays unavailable until ResetForTests.
bool IsAvailable() { return gEntered && !gHeldElsewhere && !gUnlockable; }

void MarkHeldElsewhere() { gHeldElsewhere = true; }

bool HeldElsewhere() { return gHeldElsewhere; }

void MarkUnlockable() { gUnlockable = true; }

bool Unlockable() { return gUnlockable; }

std::string StartFolder() {
  if (!gStartFolder.empty()) return gStartFolder;
  char here[PATH_MAX];
  return getcwd(here, sizeof here) ? std::string(here) : std::string();
}

void ResetForTests() {
  gEntered = false;
  gHeldElsewhere = false;
  gUnlockable = false;
  gStartFolder.clear();
}

std::string ExecutableFolder() {
  char buffer[PATH_MAX];
  // readlink writes no terminating zero; one byte is held back for it.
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
  // Slots that do not apply stay empty and are skipped by FirstExistingFile, which keeps the order
  // of preference.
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

}  // namespace LuDataFolder
