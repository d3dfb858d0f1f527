#ifndef LUMORA_GRAPHICS_SURFACE_CONVERTER_H
#define LUMORA_GRAPHICS_SURFACE_CONVERTER_H

// Converters rewrite the pixels of one surface in place, once, on demand.
//
// ColorToKeyConverter turns a drawing in one colour on white into a
// one-colour picture whose alpha carries the drawing: every pixel takes the
// key colour, and its alpha is how far its former colour lay from white
// towards the key (white 0, the key 255, clamped beyond it).

#include <SDL/SDL.h>

#include "graphics/color.h"
#include "graphics/surface.h"

class LuSurfaceConverter {
 public:
  // Holds a reference on the surface (null allowed).
  explicit LuSurfaceConverter(SDL_Surface* surface);
  virtual ~LuSurfaceConverter();
  LuSurfaceConverter(const LuSurfaceConverter&) = delete;
  LuSurfaceConverter& operator=(const LuSurfaceConverter&) = delete;

  // Converts on the first call; returns the surface.
  SDL_Surface* Convert();

 protected:
  virtual void DoConvert() = 0;

  LuSurfacePtr mSurface;

 private:
  bool mConverted = false;
};

class ColorToKeyConverter : public LuSurfaceConverter {
 public:
  ColorToKeyConverter(LuColor key, SDL_Surface* surface);

 protected:
  // 32-bit surfaces only, read and written through their channel masks; a
  // white key (nothing to measure against) leaves the pixels alone.
  void DoConvert() override;

 private:
  LuColor mKey;
};

#endif
