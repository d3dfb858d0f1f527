// A data folder of a fuzzer's own, made once per run and removed at its end;
// the working directory is there only while an input is read (libFuzzer
// keeps relative paths), so targets can feed readers real files.
#ifndef RONDIX_FUZZ_FUZZ_DATA_FOLDER_H
#define RONDIX_FUZZ_FUZZ_DATA_FOLDER_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class FuzzDataFolder {
 public:
  // A new folder /tmp/rondix-fuzz-<kind>-XXXXXX, with the subfolder inside
  // it when one is named.
  explicit FuzzDataFolder(const char* kind, const char* subfolder = nullptr) {
    std::string name = std::string("/tmp/rondix-fuzz-") + kind + "-XXXXXX";
    if (mkdtemp(&name[0])) mPath = name;
    if (!mPath.empty() && subfolder) mkdir((mPath + "/" + subfolder).c_str(), 0700);
  }
  ~FuzzDataFolder() {
    std::error_code ignored;
    if (!mPath.empty()) std::filesystem::remove_all(mPath, ignored);
  }
  FuzzDataFolder(const FuzzDataFolder&) = delete;
  FuzzDataFolder& operator=(const FuzzDataFolder&) = delete;

  // Enters the folder; false when it could not be made or entered.
  bool Enter() {
    mHome = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return mHome >= 0 && !mPath.empty() && chdir(mPath.c_str()) == 0;
  }
  void Leave() {
    if (mHome >= 0 && fchdir(mHome) != 0) abort();
    if (mHome >= 0) close(mHome);
    mHome = -1;
  }

 private:
  std::string mPath;
  int mHome = -1;
};

#endif
