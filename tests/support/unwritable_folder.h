// Folders where writing fails, for the tests of failed saves.
//
// ReadOnlyFolder makes an existing folder refuse new files for its life:
// mode 0555 for a process without root's override, else a read-only bind
// mount of the folder onto itself. SmallFileSystem mounts a tmpfs of a few
// kilobytes at an empty folder, which a few writes fill. Both need what
// the machine allows (mounting needs root, as in CI): Ok() is false when
// the folder could not be made so, and the test then skips.
#ifndef RONDIX_TESTS_SUPPORT_UNWRITABLE_FOLDER_H
#define RONDIX_TESTS_SUPPORT_UNWRITABLE_FOLDER_H

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace testfolders {

// Whether a new file can be made in folder now.
inline bool AcceptsNewFiles(const std::string& folder) {
  std::string probe = folder + "/probe-XXXXXX";
  int fd = mkstemp(&probe[0]);
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& folder) : mFolder(folder) {
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) return;
    mMode = st.st_mode & 07777;
    if (chmod(folder.c_str(), 0555) == 0) mChanged = true;
    if (!AcceptsNewFiles(folder)) return;
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
    mMounted = true;
    mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
  }
  ~ReadOnlyFolder() {
    if (mMounted) umount2(mFolder.c_str(), MNT_DETACH);
    if (mChanged) chmod(mFolder.c_str(), mMode);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  bool Ok() const { return !AcceptsNewFiles(mFolder); }

 private:
  std::string mFolder;
  mode_t mMode = 0700;
  bool mChanged = false;
  bool mMounted = false;
};

class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& folder, int kilobytes) : mFolder(folder) {
    std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0700";
    mMounted = mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (mMounted) umount2(mFolder.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool Ok() const { return mMounted; }

 private:
  std::string mFolder;
  bool mMounted = false;
};

}  // namespace testfolders

#endif
