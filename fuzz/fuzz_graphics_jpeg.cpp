// Feeds arbitrary bytes to the JPEG readers (plain and with the caption).
#include <cstddef>
#include <cstdint>

#include "graphics/jpeg_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  SDL_FreeSurface(IMG_LoadJPG_RW(rw));
  SDL_RWseek(rw, 0, RW_SEEK_SET);
  char caption[64];
  SDL_FreeSurface(IMG_LoadJPGWithIPTC_RW(rw, caption, sizeof caption));
  SDL_RWseek(rw, 0, RW_SEEK_SET);
  IMG_isJPG(rw);
  SDL_RWclose(rw);
  return 0;
}
