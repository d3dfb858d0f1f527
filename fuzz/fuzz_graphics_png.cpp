// Feeds arbitrary bytes to the PNG reader.
#include <cstddef>
#include <cstdint>

#include "graphics/png_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  SDL_FreeSurface(IMG_LoadPNG_RW(rw));
  SDL_RWclose(rw);
  return 0;
}
