// What text is painted with: a colour, or a 32-bit pattern surface tiled
// over the canvas from (patternX, patternY) when the pattern flag is set.
#ifndef LUMORA_GRAPHICS_FILL_H
#define LUMORA_GRAPHICS_FILL_H

#include <cstdint>

#include "graphics/color.h"
#include "graphics/surface.h"

struct LuFill {
  LuColor colour;
  unsigned char pattern;  // non-zero: tile `surface` (when present)
  LuSurfacePtr surface;   // counted: copies add a reference, destruction releases it
  int32_t patternX, patternY;

  LuFill() : pattern(0), patternX(0), patternY(0) {}
  LuFill(const LuColor& c) : colour(c), pattern(0), patternX(0), patternY(0) {}
};

#endif
