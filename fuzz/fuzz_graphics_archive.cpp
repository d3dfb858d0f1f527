// Asset archives from outside: the directory (both forms), the dictionary,
// every entry stream, and pictures and text decoded from the entries.
#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>

#include "foundation/stream_filters.h"
#include "graphics/asset_archive.h"
#include "graphics/asset_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  // The first byte chooses whether the whole file passes the decompressing
  // stream first, as the application opens archives.
  bool wrap = size > 0 && (data[0] & 1);
  SDL_RWops* rw = SDL_RWFromConstMem(size ? data : reinterpret_cast<const uint8_t*>(""), static_cast<int>(size));
  if (wrap) rw = SDL_RWCompress(rw, false, nullptr, 0);
  LuFileAssetImp* archive = new LuFileAssetImp(rw);
  LuAssetManager manager(archive);
  unsigned count = archive->directory.size;
  for (unsigned i = 0; i < count && i < 8; ++i) {
    char name[256];
    SDL_RWops* entry = manager.GetAsset(static_cast<int>(i), name);
    if (!entry) continue;
    unsigned char chunk[512];
    long total = 0;
    int got;
    while (total < (1 << 22) && (got = SDL_RWread(entry, chunk, 1, sizeof chunk)) > 0) total += got;
    SDL_RWclose(entry);
    manager.GetType(static_cast<int>(i));
    SDL_Surface* s = manager.GetSurface(static_cast<int>(i), true);
    if (s) SDL_FreeSurface(s);
  }
  if (count > 0) {
    Lustring text = manager.GetText(0);
    (void)text;
    SDL_Surface* cut = manager.CutSurface(manager.GetAsset(0, nullptr), LuRect(1, 1, 3, 3), true);
    if (cut) SDL_FreeSurface(cut);
  }
  return 0;
}
