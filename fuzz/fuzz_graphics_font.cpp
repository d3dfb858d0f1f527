// Reads arbitrary bytes as a bitmap font file, from a seekable stream and
// from one that cannot seek (so the reader cannot learn the size ahead);
// a font that reads is measured, gets its atlas and is written and read
// again.
#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/font.h"

namespace {

struct Source {
  const uint8_t* data;
  size_t size, at;
};

int ForwardRead(SDL_RWops* rw, void* to, int size, int count) {
  Source* s = static_cast<Source*>(rw->hidden.unknown.data1);
  size_t want = static_cast<size_t>(size) * static_cast<size_t>(count);
  size_t n = s->size - s->at < want ? s->size - s->at : want;
  memcpy(to, s->data + s->at, n);
  s->at += n;
  return size > 0 ? static_cast<int>(n / static_cast<size_t>(size)) : 0;
}
int NoSeek(SDL_RWops*, int, int) { return -1; }
int NoWrite(SDL_RWops*, const void*, int, int) { return -1; }
int CloseForward(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

void Exercise(LuBitmapFont& font) {
  if (font.IsEmpty()) return;
  char text[256];
  for (int i = 0; i < 255; ++i) text[i] = static_cast<char>(i + 1);
  text[255] = 0;
  font.TextWidth(text, 0, kAllText);
  font.TextAdvance(text, 10, 200);
  font.MaxFit(100, text, 0, kAllText);
  font.GetNHeight();
  font.GetnHeight();
  font.CreateTexture();
  font.GetMemoryUsage();
  std::vector<unsigned char> out(1 << 20);
  SDL_RWops* w = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
  if (font.Write(w, false)) {
    int n = SDL_RWtell(w);
    SDL_RWops* r = SDL_RWFromConstMem(out.data(), n);
    LuBitmapFont again(r, true);
  }
  SDL_RWclose(w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    LuBitmapFont font(SDL_RWFromConstMem(data, static_cast<int>(size)), true);
    Exercise(font);
  }
  Source source{data, size, 0};
  SDL_RWops* rw = SDL_AllocRW();
  rw->read = ForwardRead;
  rw->seek = NoSeek;
  rw->write = NoWrite;
  rw->close = CloseForward;
  rw->hidden.unknown.data1 = &source;
  LuBitmapFont font(rw, true);
  return 0;
}
