#include "foundation/read_functions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/platform_services.h"

int ReadLine(SDL_RWops* rw, Lustring& line) {
  line = "";
  if (!rw) return -1;
  char c;
  int got;
  while ((got = SDL_RWread(rw, &c, 1, 1)) == 1) {
    if (c == 13 || c == 10) {
      if (!line.empty()) return static_cast<int>(line.length());
      continue;
    }
    line += c;
  }
  // The last read's result (0 at the end, -1 on an error) less one.
  return got - 1;
}

void ReadString(SDL_RWops* rw, Lustring& text) {
  text = "";
  if (!rw) return;
  char chunk[257];
  for (;;) {
    int got = SDL_RWread(rw, chunk, 1, 256);
    if (got <= 0) break;
    chunk[got] = 0;
    text += chunk;
  }
}

unsigned char Read8(SDL_RWops* rw) {
  unsigned char c = 0;
  if (!rw || SDL_RWread(rw, &c, 1, 1) != 1) return 0;
  return c;
}

long GetFileOffset(SDL_RWops* rw) { return rw ? SDL_RWseek(rw, 0, 1) : 0; }

long GetFileSize(SDL_RWops* rw) { return rw ? SDL_RWseek(rw, 0, 2) : 0; }

long SetFileOffset(SDL_RWops* rw, unsigned long offset) { return rw ? SDL_RWseek(rw, static_cast<int>(offset), 0) : 0; }

SDL_RWops* OpenRegularFile(const char* path) {
  if (!path || !*path) return nullptr;
  // O_NONBLOCK keeps open from waiting for a FIFO's writer; the file's type
  // is then checked on the open descriptor, so nothing can be swapped in
  // between the check and the read.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  // Reads of a regular file never block; the flag is cleared all the same,
  // so the stream behaves as one from fopen.
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  FILE* file = fdopen(fd, "rb");
  if (!file) {
    close(fd);
    return nullptr;
  }
  SDL_RWops* stream = SDL_RWFromStdioFile(file, true);
  if (!stream) fclose(file);
  return stream;
}

bool ReadBounded(SDL_RWops* rw, unsigned long limit, Lustring& text) {
  text = "";
  if (!rw) return false;
  char chunk[4096];
  bool ok = true;
  for (;;) {
    // One byte past the bound tells a file of exactly limit bytes from a
    // longer one.
    unsigned long room = limit - text.length() + 1;
    int want = room < sizeof chunk ? static_cast<int>(room) : static_cast<int>(sizeof chunk);
    int n = SDL_RWread(rw, chunk, 1, want);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    unsigned long keep = static_cast<unsigned long>(n);
    if (text.length() + keep > limit) {
      keep = limit - text.length();
      ok = false;
    }
    // Every byte is kept, zero bytes included.
    unsigned long old = text.length();
    text.resize(old + keep);
    if (keep) memcpy(&text[static_cast<unsigned>(old)], chunk, keep);
    if (!ok) break;
  }
  SDL_RWclose(rw);
  return ok;
}
