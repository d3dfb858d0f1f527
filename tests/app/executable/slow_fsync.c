/* Preloaded into the game (LD_PRELOAD) by the slow-disk tests: every fsync,
 * fdatasync and syncfs takes RONDIX_FSYNC_SECONDS longer (1.5 s when unset
 * or unreadable, at most 600 s), as on a busy or failing disk, and then
 * does what it was asked. A game whose main thread waits for its writes
 * stops drawing and taking input for that long.
 *
 * What the tests read of the game through it, each when its variable names
 * a file:
 * - RONDIX_FSYNC_LOG: a line per flush, as it starts: the call, whether the
 *   process's main thread made it, the thread, the file and the time
 *   ("fsync main tid=12 fd=5 /home/x/rondix.dat 1234.567").
 * - RONDIX_FRAME_LOG: a line per frame the game presents (its
 *   SDL_GL_SwapBuffers, which it calls through libSDL's entry), once the
 *   swap has returned: the monotonic and the wall clock in ms
 *   ("1234.567 1767000000123.456"), the first for the gaps between frames,
 *   the second to place them beside the moments a test takes with its own
 *   clock; then, where the system keeps them (/proc/thread-self/schedstat),
 *   the presenting thread's time so far on a CPU and waiting for one, in ms
 *   ("1234.567 1767000000123.456 830.120 95.004"). A gap between two frames
 *   less the growth of those two is the time the thread was asleep or
 *   blocked (on the disk, a lock, a sleep) and not merely held up by a busy
 *   machine.
 * - RONDIX_FSYNC_FAIL: while that file exists, fsync and fdatasync fail
 *   after the delay, as a disk that has started failing: with the errno
 *   the file holds as a number (28, ENOSPC, as on a full disk), else EIO.
 * Each line is one write(2) on a file opened to append, so that lines of
 * two threads never mix. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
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

static double Milliseconds(clockid_t clock) {
  struct timespec now;
  clock_gettime(clock, &now);
  return (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6;
}

/* Appends the line to the file the variable names, if any; errno as it
 * was. */
static void LogLine(const char* variable, const char* line, int length) {
  const char* name = getenv(variable);
  if (!name || !*name || length <= 0) return;
  const int saved = errno;
  const int fd = open(name, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) {
    if (write(fd, line, (size_t)length) < 0) {}
    close(fd);
  }
  errno = saved;
}

/* The flush's line of RONDIX_FSYNC_LOG. */
static void LogFlush(const char* name, int fd) {
  if (!getenv("RONDIX_FSYNC_LOG")) return;
  char link[64];
  char file[512];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const int saved = errno;
  ssize_t n = readlink(link, file, sizeof file - 1);
  errno = saved;
  file[n > 0 ? n : 0] = '\0';
  const long tid = syscall(SYS_gettid);
  char line[700];
  const int length =
      snprintf(line, sizeof line, "%s %s tid=%ld fd=%d %s %.3f\n", name, tid == (long)getpid() ? "main" : "other", tid,
               fd, n > 0 ? file : "?", Milliseconds(CLOCK_MONOTONIC));
  LogLine("RONDIX_FSYNC_LOG", line, length < (int)sizeof line ? length : (int)sizeof line - 1);
}

/* The errno of a disk that has started failing (RONDIX_FSYNC_FAIL names
 * a file that exists): the number the file holds, else EIO; 0 while it
 * takes writes. */
static int Failing(void) {
  const char* flag = getenv("RONDIX_FSYNC_FAIL");
  if (!flag || !*flag) return 0;
  const int saved = errno;
  int failure = 0;
  if (access(flag, F_OK) == 0) {
    failure = EIO;
    FILE* file = fopen(flag, "r");
    int given = 0;
    if (file && fscanf(file, "%d", &given) == 1 && given > 0 && given < 4096) failure = given;
    if (file) fclose(file);
  }
  errno = saved;
  return failure;
}

/* The delay, then the C library's own call (ENOSYS when it has none), or
 * the failing disk's errno when the call may fail. */
static int SlowThen(const char* name, int fd, int mayFail) {
  int (*next)(int) = (int (*)(int))dlsym(RTLD_NEXT, name);
  LogFlush(name, fd);
  Stall();
  const int failure = mayFail ? Failing() : 0;
  if (failure) {
    errno = failure;
    return -1;
  }
  if (!next) {
    errno = ENOSYS;
    return -1;
  }
  return next(fd);
}

int fsync(int fd) { return SlowThen("fsync", fd, 1); }
int fdatasync(int fd) { return SlowThen("fdatasync", fd, 1); }
int syncfs(int fd) { return SlowThen("syncfs", fd, 0); }

/* The calling thread's time so far on a CPU and waiting on a run queue for
 * one, in ns (the first two fields of its schedstat); 0 when the system
 * does not keep them. errno as it was. */
static int ScheduledTimes(unsigned long long* running, unsigned long long* waiting) {
  const int saved = errno;
  int found = 0;
  const int fd = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char text[128];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n > 0) {
      text[n] = '\0';
      found = sscanf(text, "%llu %llu", running, waiting) == 2;
    }
  }
  errno = saved;
  return found;
}

/* SDL 1.2's swap of the OpenGL window's buffers, then its line of
 * RONDIX_FRAME_LOG. */
void SDL_GL_SwapBuffers(void) {
  static void (*next)(void) = NULL;
  if (!next) next = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
  if (next) next();
  if (!getenv("RONDIX_FRAME_LOG")) return;
  char line[120];
  unsigned long long running = 0;
  unsigned long long waiting = 0;
  const int timed = ScheduledTimes(&running, &waiting);
  int length = snprintf(line, sizeof line, "%.3f %.3f", Milliseconds(CLOCK_MONOTONIC), Milliseconds(CLOCK_REALTIME));
  if (timed && length > 0 && length < (int)sizeof line)
    length += snprintf(line + length, sizeof line - (size_t)length, " %.3f %.3f", (double)running / 1e6,
                       (double)waiting / 1e6);
  if (length > 0 && length < (int)sizeof line - 1) line[length++] = '\n';
  LogLine("RONDIX_FRAME_LOG", line, length < (int)sizeof line ? length : (int)sizeof line - 1);
}
