// Reads arbitrary bytes through the decompressing stream: plain, raw and
// with a preset dictionary, with forward, backward and end seeks.
#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/stream_filters.h"

namespace {

// Reads the bytes through two fresh streams: first front to back in items of piece bytes, then
// with seeks directly on the decompressing stream.
void ReadThrough(const uint8_t* data, size_t size, bool raw, const char* dictionary, int piece) {
  SDL_RWops* rw = SDL_RWBuffer(SDL_RWCompress(SDL_RWFromConstMem(data, static_cast<int>(size)), raw, dictionary,
                                              dictionary ? static_cast<unsigned>(strlen(dictionary)) : 0));
  if (!rw) return;
  // A piece of 3 asks for 341 items, 1023 bytes, so no read passes the end of the buffer.
  uint8_t buf[1024];
  long total = 0;
  int n;
  while ((n = SDL_RWread(rw, buf, piece, sizeof buf / piece)) > 0) total += n * piece;
  SDL_RWclose(rw);

  // Seeks on the decompressing stream itself.
  rw = SDL_RWCompress(SDL_RWFromConstMem(data, static_cast<int>(size)), raw, dictionary,
                      dictionary ? static_cast<unsigned>(strlen(dictionary)) : 0);
  if (!rw) return;
  int length = SDL_RWseek(rw, 0, 2);
  // With longer output, this goes back from the end to the middle, and the later seek goes back to
  // byte 1.
  SDL_RWseek(rw, length / 2, 0);
  SDL_RWread(rw, buf, 1, sizeof buf);
  SDL_RWseek(rw, 1, 0);
  SDL_RWread(rw, buf, 3, 7);
  SDL_RWclose(rw);
  (void)total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  // The first byte picks an item size from 1 to 5 (7 gives 3) and stays part of the data.
  int piece = size > 0 ? 1 + data[0] % 5 : 1;
  ReadThrough(data, size, false, nullptr, piece);
  ReadThrough(data, size, true, nullptr, piece);
  ReadThrough(data, size, false, "a preset dictionary", 1);
  return 0;
}
