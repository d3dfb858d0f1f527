#include "platform/platform_services.h"

#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace LuPlatformServices {

namespace {

// The executable that execvp would run for name, or empty.
std::string FindOnPath(const std::string& name) {
  auto runnable = [](const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
  };
  if (name.empty()) return std::string();
  if (name.find('/') != std::string::npos) return runnable(name) ? name : std::string();
  const char* path = getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    size_t colon = dirs.find(':', start);
    std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (runnable(candidate)) return candidate;
    if (colon == std::string::npos) return std::string();
    start = colon + 1;
  }
}

std::vector<char*> ArgumentArray(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

void WaitFor(pid_t pid, int* status) {
  while (waitpid(pid, status, 0) < 0 && errno == EINTR) {}
}

// Reports errno through the pipe and ends a forked child; only calls that
// are safe between fork and exec.
[[noreturn]] void FailChild(int reportFd) {
  int e = errno;
  ssize_t ignored = write(reportFd, &e, sizeof e);
  (void)ignored;
  _exit(127);
}

}  // namespace

bool IsSafeBrowserUrl(const char* url) {
  if (!url) return false;
  static const char* const kSchemes[] = {"http://", "https://", "mailto:"};
  bool known = false;
  for (const char* scheme : kSchemes) {
    size_t n = strlen(scheme);
    if (strncasecmp(url, scheme, n) == 0 && url[n] != 0) known = true;
  }
  if (!known) return false;
  for (const char* p = url; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool OpenUrlInBrowser(const char* url) {
  if (!IsSafeBrowserUrl(url)) return false;
  return SpawnDetached({"xdg-open", url});
}

bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  // Everything the children need is made before fork: between fork and exec
  // a threaded process may only make async-signal-safe calls.
  std::string program = FindOnPath(argv[0]);
  if (program.empty()) return false;
  std::vector<char*> args = ArgumentArray(argv);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;

  // A child forks the program and ends at once, so the program is adopted
  // by init and never waited for here. The report pipe closes on a good
  // exec and carries errno on a failed one.
  pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (child == 0) {
    close(report[0]);
    pid_t program_pid = fork();
    if (program_pid < 0) FailChild(report[1]);
    if (program_pid > 0) _exit(0);
    int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    // None of the game's files or sockets reach the program.
    close_range(3, UINT_MAX, CLOSE_RANGE_CLOEXEC);
    execve(program.c_str(), args.data(), environ);
    FailChild(report[1]);
  }
  close(report[1]);
  int status = 0;
  WaitFor(child, &status);
  int error = 0;
  ssize_t n;
  do {
    n = read(report[0], &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  return n == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int RunForOutput(const std::vector<std::string>& argv, std::string* output, size_t limit) {
  if (output) output->clear();
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> args = ArgumentArray(argv);
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (started != 0) {
    close(out[0]);
    return -1;
  }
  // Read to the end even past the limit, so the program never blocks on a
  // full pipe; an answer cut short is no answer.
  bool overflow = false;
  char chunk[4096];
  for (;;) {
    ssize_t n = read(out[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (!output) continue;
    if (output->size() + static_cast<size_t>(n) > limit)
      overflow = true;
    else
      output->append(chunk, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  WaitFor(pid, &status);
  if (overflow || !WIFEXITED(status)) {
    if (output) output->clear();
    return -1;
  }
  return WEXITSTATUS(status);
}

std::string ChooseFileToOpen(const char* title, const std::string& startFolder) {
  // One path per line: the only separator a path cannot hold is NUL, which
  // an argument cannot carry, so names with a line feed are not supported.
  std::vector<std::string> argv = {"zenity", "--file-selection", "--multiple", "--separator=\n"};
  if (title && *title) argv.push_back(std::string("--title=") + title);
  if (!startFolder.empty()) {
    std::string folder = startFolder;
    if (folder.back() != '/') folder += '/';
    argv.push_back("--filename=" + folder);
  }
  std::string answer;
  if (RunForOutput(argv, &answer, 1 << 20) != 0) return std::string();
  while (!answer.empty() && answer.back() == '\n') answer.pop_back();
  size_t last = answer.rfind('\n');
  return last == std::string::npos ? answer : answer.substr(last + 1);
}

}  // namespace LuPlatformServices
