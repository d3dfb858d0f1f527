// Paint Shop Pro files from outside, every layer decoded.
#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>

#include "graphics/psp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SDL_Surface* surfaces[8];
  int x[8], y[8];
  SDL_LoadPSP_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), surfaces, x, y, 8, 1);
  for (SDL_Surface* s : surfaces) SDL_FreeSurface(s);
  return 0;
}
