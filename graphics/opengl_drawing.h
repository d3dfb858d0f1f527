// The 2D drawing of an SDL canvas on an OpenGL screen: the image drawing's
// fills and copies become one quad each, in the present transformation,
// with no flush of their own (the frame's swap or a read-back finishes
// them; under a threaded renderer every flush is a barrier). Main thread
// only; the OpenGL context must be current.
#ifndef LUMORA_GRAPHICS_OPENGL_DRAWING_H
#define LUMORA_GRAPHICS_OPENGL_DRAWING_H

#include <SDL/SDL.h>

#include "graphics/geometry.h"

// Draws the rectangle in the colour, opaque, and leaves the colour white.
void LuOpenGLFillRect(const LuRect& rect, const LuColor& colour);
// Draws srcRect of the surface's texture (made on first use; nothing when
// it cannot be made) over dstRect, blended by its alpha at the opacity
// (32-bit surfaces) or in the current colour (8-bit ones), and leaves the
// colour white. It leaves the texture binding, texturing, blending and
// unpack state as it found them, unless keepState: then it leaves texturing
// and blending on and its texture bound, for a caller that saved the state
// before a run of rectangles and puts it back after the run.
void LuOpenGLDrawTexturedRect(SDL_Surface* src, const LuRect& srcRect, const LuRect& dstRect, unsigned char opacity,
                              bool keepState = false);

#endif
