// Feeds arbitrary bytes to the TGA readers; the input's second half is also
// used as a matte.
#include <cstddef>
#include <cstdint>

#include "graphics/tga_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  SDL_FreeSurface(IMG_LoadTGA_RW(rw));
  SDL_RWseek(rw, 0, RW_SEEK_SET);
  SDL_RWops* matte = SDL_RWFromConstMem(data + size / 2, static_cast<int>(size - size / 2));
  SDL_FreeSurface(IMG_LoadTGAWithMatte_RW(rw, matte, size & 1, static_cast<int>(size % 3)));
  SDL_RWclose(matte);
  SDL_RWclose(rw);
  return 0;
}
