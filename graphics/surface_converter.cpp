/*
 * Convert runs the subclass's DoConvert behind a flag and hands out the same surface each time.
 * Without the flag a second pass would find the key colour everywhere and make the whole picture
 * opaque.
 */
#include "graphics/surface_converter.h"

LuSurfaceConverter::LuSurfaceConverter(SDL_Surface* surface) { mSurface = surface; }

LuSurfaceConverter::~LuSurfaceConverter() {}

SDL_Surface* LuSurfaceConverter::Convert() {
  if (!mConverted) {
    DoConvert();
    mConverted = true;
  }
  return mSurface.Get();
}

ColorToKeyConverter::ColorToKeyConverter(LuColor key, SDL_Surface* surface) : LuSurfaceConverter(surface), mKey(key) {}

void ColorToKeyConverter::DoConvert() {
  SDL_Surface* s = mSurface.Get();
  if (!s || !s->pixels || s->format->BytesPerPixel != 4) return;
  const float kr = mKey.r - 255.0f, kg = mKey.g - 255.0f, kb = mKey.b - 255.0f;
  const float denominator = kr * kr + kg * kg + kb * kb;
  if (denominator == 0) return;
  SDL_PixelFormat* f = s->format;
  const bool locked = SDL_MUSTLOCK(s) && SDL_LockSurface(s) == 0;
  for (int y = 0; y < s->h; ++y) {
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint8 r, g, b;
      SDL_GetRGB(row[x], f, &r, &g, &b);
      // Projects the pixel's offset from white onto the line from white to the key: with a black
      // key, grey 204 gives 3 * 51 * 255 / (3 * 255 * 255) = 0.2, an alpha of about 51.
      float t = ((r - 255.0f) * kr + (g - 255.0f) * kg + (b - 255.0f) * kb) / denominator;
      t = t < 0 ? 0 : t > 1 ? 1 : t;
      const Uint8 alpha = static_cast<Uint8>(255.0f * t);
      row[x] = SDL_MapRGBA(f, mKey.r, mKey.g, mKey.b, alpha);
    }
  }
  if (locked) SDL_UnlockSurface(s);
}
