// Fake desktop programs for tests of code that spawns them: a shell script
// of a given name in a temporary folder put first on PATH (the old PATH is
// restored by the destructor), and a FIFO through which a script reports
// its arguments, read with a deadline so that a program never started fails
// the test instead of hanging it.
#ifndef RONDIX_TESTS_SUPPORT_FAKE_PROGRAM_H
#define RONDIX_TESTS_SUPPORT_FAKE_PROGRAM_H

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "support/temp_folder.h"

class FakePrograms {
 public:
  FakePrograms() {
    const char* path = getenv("PATH");
    mHadPath = path != nullptr;
    if (path) mOldPath = path;
    setenv("PATH", (mFolder.Path() + ":" + mOldPath).c_str(), 1);
  }
  ~FakePrograms() {
    if (mHadPath)
      setenv("PATH", mOldPath.c_str(), 1);
    else
      unsetenv("PATH");
  }
  FakePrograms(const FakePrograms&) = delete;
  FakePrograms& operator=(const FakePrograms&) = delete;

  // Writes an executable /bin/sh script named name with the given body.
  void Add(const std::string& name, const std::string& body) {
    std::string file = mFolder.File(name);
    TempFolder::Write(file, "#!/bin/sh\n" + body);
    chmod(file.c_str(), 0700);
  }
  // PATH holds only the fake folder: no real program can be found.
  void HideSystemPrograms() { setenv("PATH", mFolder.Path().c_str(), 1); }
  std::string File(const std::string& name) const { return mFolder.File(name); }

  // Makes a FIFO; a script writes to it with: printf '%s\n' "$@" > FIFO
  std::string MakeFifo(const std::string& name) {
    std::string file = mFolder.File(name);
    mkfifo(file.c_str(), 0600);
    return file;
  }
  // Everything written to the FIFO by one writer, waiting at most
  // deadlineMs for it; empty when nobody wrote in time.
  static std::string ReadFifo(const std::string& fifo, int deadlineMs) {
    int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return std::string();
    std::string data;
    bool seenWriter = false;
    for (;;) {
      pollfd p = {fd, POLLIN, 0};
      int ready = poll(&p, 1, deadlineMs);
      if (ready <= 0) break;
      char chunk[512];
      ssize_t n = read(fd, chunk, sizeof chunk);
      if (n > 0) {
        data.append(chunk, static_cast<size_t>(n));
        seenWriter = true;
      } else if (n == 0 && seenWriter) {
        break;  // the writer has closed
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        break;
      } else if (n == 0) {
        seenWriter = true;  // hung up without data
        break;
      }
    }
    close(fd);
    return data;
  }

 private:
  TempFolder mFolder;
  std::string mOldPath;
  bool mHadPath = false;
};

#endif
