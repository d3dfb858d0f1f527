// PNG pictures through libpng: a signature test, the reader and an RGBA
// writer with "Software" and "Copyright" text chunks. No function here
// closes its stream.
#ifndef LUMORA_GRAPHICS_PNG_CODEC_H
#define LUMORA_GRAPHICS_PNG_CODEC_H

#include <SDL/SDL.h>

// 1 when the first four bytes are those of the PNG signature; not rewound.
int IMG_isPNG(SDL_RWops* src);

// The picture in the standard 32-bit format, every pixel of alpha 0 being 0
// in all four channels; null with an error text. A file whose image data is
// cut short or corrupt gives null; one damaged only after the image data
// gives the picture (with "Error reading the PNG file." set).
SDL_Surface* IMG_LoadPNG_RW(SDL_RWops* src);

// Writes the rectangle as an 8-bit RGBA PNG. The surface is read as 32-bit
// pixels with the bytes blue, green, red, alpha in memory (other formats
// are converted first); rows and columns outside the surface are written
// transparent black. Nothing happens for a null surface or stream.
void IMG_WritePNG_RW(SDL_RWops* dst, SDL_Surface* surface, SDL_Rect rect);

#endif
