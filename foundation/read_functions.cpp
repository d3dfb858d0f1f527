#include "foundation/read_functions.h"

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
