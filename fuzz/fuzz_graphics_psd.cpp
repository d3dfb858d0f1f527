// Feeds arbitrary bytes to the four Photoshop readers.
#include <cstddef>
#include <cstdint>

#include "graphics/psd_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every reader gets its own stream over the same bytes, so each starts at position 0.
  SDL_FreeSurface(IMG_LoadPSD_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1));
  SDL_FreeSurface(IMG_LoadPSD_RWX(SDL_RWFromConstMem(data, static_cast<int>(size)), 1));
  SDL_FreeSurface(IMG_LoadPSD_RWY(SDL_RWFromConstMem(data, static_cast<int>(size)), 1));
  SDL_Surface* layers[13];
  int x[13], y[13];
  const int n = SDL_LoadPSD_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), layers, x, y, 13, 1);
  // The second bound keeps the loop inside the 13 slots should n be larger; zero or less frees
  // nothing.
  for (int i = 0; i < n && i < 13; ++i) SDL_FreeSurface(layers[i]);
  return 0;
}
