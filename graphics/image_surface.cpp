/*
 * Makes, converts and tidies the 32-bit pictures that image readers return. Both creation routes
 * check the size before SDL allocates; conversion takes an existing surface and does not check it
 * again. New and converted standard pictures both end in FinishImage, so they leave in the same
 * state, while a decoding surface only has its unused1 field reset.
 */
#include "graphics/image_surface.h"

#include <cstring>

bool ImageSizeAllowed(long long w, long long h, bool allowEmpty) {
  long long least = allowEmpty ? 0 : 1;
  if (w < least || h < least) return false;
  if (w > kMaxImageSide || h > kMaxImageSide) return false;
  // Both sides are at most 16383 here, so the product cannot overflow. 16383 x 2048 passes with
  // 33552384 pixels; 16383 x 2049 is refused.
  return w * h <= kMaxImagePixels;
}

#if SDL_BYTEORDER == SDL_LIL_ENDIAN
Uint32 StandardRedMask() { return 0xFF000000u; }
Uint32 StandardGreenMask() { return 0x00FF0000u; }
Uint32 StandardBlueMask() { return 0x0000FF00u; }
Uint32 StandardAlphaMask() { return 0x000000FFu; }
#else
Uint32 StandardRedMask() { return 0x000000FFu; }
Uint32 StandardGreenMask() { return 0x0000FF00u; }
Uint32 StandardBlueMask() { return 0x00FF0000u; }
Uint32 StandardAlphaMask() { return 0xFF000000u; }
#endif

SDL_Surface* CreateDecodingSurface(int w, int h, int depth, Uint32 r, Uint32 g, Uint32 b, Uint32 a) {
  if (!ImageSizeAllowed(w, h, true)) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, depth, r, g, b, a);
  if (s) s->unused1 = 0;
  return s;
}

SDL_Surface* CreateStandardImage(int w, int h, bool allowEmpty) {
  if (!ImageSizeAllowed(w, h, allowEmpty)) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, StandardRedMask(), StandardGreenMask(),
                                        StandardBlueMask(), StandardAlphaMask());
  if (!s) return nullptr;
  // The pitch counts any padding at the row ends, which w * 4 would miss.
  if (s->pixels) std::memset(s->pixels, 0, static_cast<size_t>(s->pitch) * s->h);
  FinishImage(s);
  return s;
}

bool IsStandardImage(const SDL_Surface* s) {
  const SDL_PixelFormat* f = s->format;
  return f->BitsPerPixel == 32 && f->Rmask == StandardRedMask() && f->Gmask == StandardGreenMask() &&
         f->Bmask == StandardBlueMask() && f->Amask == StandardAlphaMask();
}

SDL_Surface* ConvertToStandardImage(SDL_Surface* s) {
  if (!s) return nullptr;
  // The target format is taken from a zero-sized surface of that format.
  SDL_Surface* model = SDL_CreateRGBSurface(SDL_SWSURFACE, 0, 0, 32, StandardRedMask(), StandardGreenMask(),
                                            StandardBlueMask(), StandardAlphaMask());
  if (!model) return nullptr;
  // SDL carries the source's colour key and alpha settings over to the copy; FinishImage then
  // replaces them.
  SDL_Surface* c = SDL_ConvertSurface(s, model->format, SDL_SWSURFACE);
  SDL_FreeSurface(model);
  if (c) FinishImage(c);
  return c;
}

void FinishImage(SDL_Surface* s) {
  if (!s) return;
  s->unused1 = 0;
  SDL_SetColorKey(s, 0, 0);
  SDL_SetAlpha(s, SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
}

void ClearTransparentPixels(SDL_Surface* s) {
  if (!s || !s->pixels || s->format->BytesPerPixel != 4) return;
  Uint32 amask = s->format->Amask;
  for (int y = 0; y < s->h; ++y) {
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
    // In the standard format 0xFF000000 becomes 0, while 0xFF000001 keeps its colour.
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & amask) == 0) row[x] = 0;
  }
}
