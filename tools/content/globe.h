// Pictures made from an equirectangular map (column = longitude from -180
// degrees, row = latitude from the north pole): the map scaled to another
// size with the rasteriser's filters, and a lit globe in orthographic view.
#ifndef RONDIX_TOOLS_CONTENT_GLOBE_H
#define RONDIX_TOOLS_CONTENT_GLOBE_H

#include <SDL/SDL.h>

#include "graphics/surface.h"

// The map at w x h: enlarged bilinearly across the seam at longitude 0
// (the columns wrap and the pole rows repeat), or box-filtered when shrunk.
LuSurfacePtr ScaleMap(SDL_Surface* map, int w, int h);

// A size x size picture of the globe seen from above the point at
// (longitude, latitude) in degrees, lit from the upper left, transparent
// around the disc (4 x 4 samples per pixel).
LuSurfacePtr RenderGlobe(SDL_Surface* map, int size, double longitude, double latitude);

// Reads a JPEG file; exits with a message when it cannot be read.
LuSurfacePtr ReadJpeg(const char* path);

#endif
