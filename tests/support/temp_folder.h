// A temporary folder for tests that write files; removed with its content.
#ifndef RONDIX_TESTS_SUPPORT_TEMP_FOLDER_H
#define RONDIX_TESTS_SUPPORT_TEMP_FOLDER_H

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

// Creates a uniquely named folder under /tmp and deletes its whole tree in the destructor, while
// static helpers write, read, probe and list files by full path. The helpers throw no error on a
// failed open: Write does nothing, and Read and Names return what an empty file or folder would
// give. ScopedWorkingFolder is independent of it: it saves the working folder, may enter another,
// and goes back at its end.
class TempFolder {
 public:
  TempFolder() {
    char name[] = "/tmp/rondix-test-XXXXXX";
    // mkdtemp fills in the X's in place, so the name must be a writable array. On failure mPath
    // stays empty.
    if (mkdtemp(name)) mPath = name;
  }
  ~TempFolder() { Remove(mPath); }
  const std::string& Path() const { return mPath; }
  std::string File(const std::string& name) const { return mPath + "/" + name; }

  static void Write(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  static std::string Read(const std::string& path) {
    std::string bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    fclose(f);
    return bytes;
  }
  static bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
  }
  // The names in a folder, hidden ones too, without "." and "..".
  static std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
      while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.insert(name);
      }
      closedir(dir);
    }
    return names;
  }

 private:
  std::string mPath;

  static void Remove(const std::string& path) {
    // Empty when mkdtemp failed: there is no folder to remove.
    if (path.empty()) return;
    if (DIR* dir = opendir(path.c_str())) {
      while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        std::string child = path + "/" + name;
        struct stat st;
        // lstat does not follow links, so a link to a folder is unlinked and the folder it points
        // to keeps its content.
        if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
          // A test may leave a folder without write permission, and its entries could then not be
          // unlinked.
          chmod(child.c_str(), 0700);
          Remove(child);
        } else {
          unlink(child.c_str());
        }
      }
      closedir(dir);
    }
    // Comes last because rmdir removes only an empty folder.
    rmdir(path.c_str());
  }
};

// Keeps the working folder: enters `folder` when one is given, and goes
// back to the folder it found when it ends.
class ScopedWorkingFolder {
 public:
  ScopedWorkingFolder() {
    if (char* cwd = getcwd(nullptr, 0)) {
      mOld = cwd;
      free(cwd);
    }
  }
  // The delegated constructor saves the old folder before chdir leaves it.
  explicit ScopedWorkingFolder(const std::string& folder) : ScopedWorkingFolder() {
    mEntered = chdir(folder.c_str()) == 0;
  }
  ~ScopedWorkingFolder() {
    if (!mOld.empty() && chdir(mOld.c_str()) != 0) perror("chdir");
  }
  ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
  ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

  // Whether the folder given was entered.
  bool Entered() const { return mEntered; }
  // The working folder now.
  static std::string Now() {
    std::string now;
    if (char* cwd = getcwd(nullptr, 0)) {
      now = cwd;
      free(cwd);
    }
    return now;
  }

 private:
  std::string mOld;
  bool mEntered = false;
};

#endif
