/* Preloaded into the game (LD_PRELOAD) by the slowed-disk tests: every
 * fsync, fdatasync and syncfs takes RONDIX_FSYNC_SECONDS longer (1.5 s when
 * unset or unreadable, at most 600 s), as on a busy or failing disk, and then
 * does what it was asked. A game whose main thread waits for its writes
 * stops drawing and taking input for that long. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double Delay(void) {
  const char* text = getenv("RONDIX_FSYNC_SECONDS");
  if (!text || !*text) return 1.5;
  char* end = NULL;
  double seconds = strtod(text, &end);
  if (*end || !(seconds >= 0)) return 1.5;
  return seconds > 600 ? 600 : seconds;
}

/* The whole delay, whatever signals break into the sleep; errno as it was. */
static void Stall(void) {
  const int saved = errno;
  const double seconds = Delay();
  struct timespec left;
  left.tv_sec = (time_t)seconds;
  left.tv_nsec = (long)((seconds - (double)left.tv_sec) * 1e9);
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {}
  errno = saved;
}

/* The delay, then the C library's own call (ENOSYS when it has none). */
static int SlowThen(const char* name, int fd) {
  int (*next)(int) = (int (*)(int))dlsym(RTLD_NEXT, name);
  Stall();
  if (!next) {
    errno = ENOSYS;
    return -1;
  }
  return next(fd);
}

int fsync(int fd) { return SlowThen("fsync", fd); }
int fdatasync(int fd) { return SlowThen("fdatasync", fd); }
int syncfs(int fd) { return SlowThen("syncfs", fd); }
