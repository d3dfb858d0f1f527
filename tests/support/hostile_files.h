// Files a player's data folder can hold that no game wrote: a FIFO, a link
// to /dev/zero, a regular file far past any reader's bound (sparse, so it
// costs no disk), a folder in place of a file. Readers must refuse them
// quickly; FinishesWithoutBlocking tells a reader that waits in open from
// one that returns.
#ifndef RONDIX_TESTS_SUPPORT_HOSTILE_FILES_H
#define RONDIX_TESTS_SUPPORT_HOSTILE_FILES_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

enum class HostileKind { kFifo, kLinkToDevZero, kFolder, kSparse };

inline const char* HostileName(HostileKind kind) {
  switch (kind) {
    case HostileKind::kFifo:
      return "FIFO";
    case HostileKind::kLinkToDevZero:
      return "link to /dev/zero";
    case HostileKind::kFolder:
      return "folder";
    case HostileKind::kSparse:
      return "sparse file";
  }
  return "?";
}

// Puts a file of the kind at path; a sparse file is size bytes of zeros.
// False when the file system refuses.
inline bool MakeHostileFile(HostileKind kind, const std::string& path, long size = 0) {
  unlink(path.c_str());
  switch (kind) {
    case HostileKind::kFifo:
      return mkfifo(path.c_str(), 0600) == 0;
    case HostileKind::kLinkToDevZero:
      return symlink("/dev/zero", path.c_str()) == 0;
    case HostileKind::kFolder:
      return mkdir(path.c_str(), 0700) == 0;
    case HostileKind::kSparse: {
      int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0) return false;
      bool ok = ftruncate(fd, size) == 0;
      return close(fd) == 0 && ok;
    }
  }
  return false;
}

// Runs call on a thread of its own and polls for its end up to a deadline.
// A call still waiting then (in the open of the FIFO at fifo, when given)
// is released by opening the FIFO's writing end, so that a reader that
// blocks fails its test instead of hanging it.
inline bool FinishesWithoutBlocking(const std::function<void()>& call, const std::string& fifo = std::string()) {
  std::atomic<bool> done(false);
  std::thread worker([&] {
    call();
    done = true;
  });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  bool finished = done;
  int writer = -1;
  while (!done) {
    // A reader blocked in open lets a writer's open succeed; closing it
    // again gives the reader the end of the file.
    if (writer < 0 && !fifo.empty()) writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) {
      close(writer);
      writer = -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.join();
  return finished;
}

#endif
