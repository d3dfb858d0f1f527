// BMP files from outside, read whole and by a rectangle taken from the
// first input bytes.
#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>

#include "graphics/bmp_part_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  SDL_Rect part{static_cast<Sint16>(data[0] % 64), static_cast<Sint16>(data[1] % 64), static_cast<Uint16>(data[2]),
                static_cast<Uint16>(data[3])};
  SDL_FreeSurface(SDL_LoadBMPPart_RW(SDL_RWFromConstMem(data + 4, static_cast<int>(size - 4)), 1, nullptr));
  SDL_FreeSurface(SDL_LoadBMPPart_RW(SDL_RWFromConstMem(data + 4, static_cast<int>(size - 4)), 1, &part));
  return 0;
}
