// Feeds arbitrary bytes to the PPM, RIX, RIW and RIX-with-RAX readers.
#include <cstddef>
#include <cstdint>

#include "graphics/raw_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  SDL_FreeSurface(IMG_LoadPPM_RW(rw));
  // Each reader leaves the position wherever it stopped, so the shared stream is rewound before
  // the next one.
  SDL_RWseek(rw, 0, RW_SEEK_SET);
  SDL_FreeSurface(IMG_LoadRIX_RW(rw));
  SDL_RWseek(rw, 0, RW_SEEK_SET);
  SDL_FreeSurface(IMG_LoadRIW_RW(rw));
  SDL_RWseek(rw, 0, RW_SEEK_SET);
  // The second half doubles as the RAX data: 5 bytes give a stream of 3 starting at offset 2.
  SDL_RWops* rax = SDL_RWFromConstMem(data + size / 2, static_cast<int>(size - size / 2));
  SDL_FreeSurface(IMG_LoadRIXRAX_RW(rw, rax));
  SDL_RWclose(rax);
  SDL_RWclose(rw);
  return 0;
}
