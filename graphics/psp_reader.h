#ifndef LUMORA_GRAPHICS_PSP_READER_H
#define LUMORA_GRAPHICS_PSP_READER_H

// Paint Shop Pro pictures: the raster layers as separate 32-bit surfaces
// (masks R 0xFF000000, G 0x00FF0000, B 0x0000FF00, A 0x000000FF) with their
// positions, the channel data uncompressed, run-length or zlib coded. The
// asset manager refuses these files; only callers that ask read them.

#include <SDL/SDL.h>

// Clears the first max entries of the arrays, fills surfaces[i], x[i], y[i]
// for the first max layers and returns the file's layer count (0 on
// failure, when every surface made is freed again and the arrays are left
// cleared). The caller owns the surfaces. The stream is closed at the end
// when freesrc is not 0.
int SDL_LoadPSP_RW(SDL_RWops* src, SDL_Surface** surfaces, int* x, int* y, int max, int freesrc);

#endif
