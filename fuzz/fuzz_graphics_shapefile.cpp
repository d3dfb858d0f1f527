// Shapefile main files from outside.
#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>

#include "graphics/shapefile_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Luvector<FlashSubShape> shapes;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  // Constructing the reader is the whole exercise; shapes is declared earlier and so is destroyed
  // after it.
  LuShapeFileReader reader(rw, shapes);
  SDL_RWclose(rw);
  return 0;
}
