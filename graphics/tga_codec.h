// Truevision TGA pictures: the reader (colour-mapped, true-colour and grey,
// raw or run-length), a reader that takes the alpha from a second TGA file
// and can deinterlace video fields, and a run-length 32-bit writer with a
// version-2 extension area and footer. None of these closes its stream.
#ifndef LUMORA_GRAPHICS_TGA_CODEC_H
#define LUMORA_GRAPHICS_TGA_CODEC_H

#include <SDL/SDL.h>

// The picture at the stream's position in the standard 32-bit format (every
// pixel of alpha 0 is 0 in all four channels), or null with an error text.
SDL_Surface* IMG_LoadTGA_RW(SDL_RWops* src);

// The colour picture with each alpha replaced by the green of the matte
// picture (when matte is not null); with deinterlace set, the rows of one
// field (field - 1, field + 1, ...) are rebuilt from their neighbours.
SDL_Surface* IMG_LoadTGAWithMatte_RW(SDL_RWops* colour, SDL_RWops* matte, int deinterlace, int field);

// Stores a raw pixel value when (x, y) lies in the surface's clip rectangle.
void tga_putpixel(SDL_Surface* surface, int x, int y, Uint32 pixel);

// Writes the rectangle (0 width or height: the surface's) as run-length
// 32-bit TGA. Pixels outside the surface are written as raw value 0. Returns
// 1 when everything was written, 0 otherwise (also for a null surface or
// stream, which write nothing).
int IMG_WriteTGA_RW(SDL_RWops* dst, SDL_Surface* surface, SDL_Rect rect);

#endif
