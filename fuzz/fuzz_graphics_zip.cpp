// Zip archives from outside: the central directory and every member opened
// and read to its end.
#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>

#include "graphics/zip_asset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LuZipAssetImp zip(SDL_RWFromConstMem(data, static_cast<int>(size)));
  char name[256];
  for (int i = 0; i < zip.Count() && i < 64; ++i) {
    SDL_RWops* rw = zip.GetAsset(i, name);
    if (!rw) continue;
    unsigned char chunk[4096];
    while (SDL_RWread(rw, chunk, 1, sizeof chunk) > 0) {}
    SDL_RWclose(rw);
  }
  return 0;
}
