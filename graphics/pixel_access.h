// Per-pixel layer of the software rasteriser: raw reads and writes of one
// pixel of a surface of any depth, blended writes with an 8-bit alpha, and
// filtered reads at sub-pixel positions (linear, bilinear and box filters).
//
// Colour sample: a 32-bit value with red in bits 24-31, green 16-23, blue
// 8-15 and alpha 0-7 (the default surface layout). The filtered reads of
// 32-bit surfaces work byte by byte on the raw values, so their result is in
// the surface's own layout; for surfaces of 1 to 3 bytes per pixel every
// pixel is first converted to a colour sample, so the result is one too.
//
// Writes into a surface are bounded by its clip rectangle and by the
// surface itself; reads outside the surface return 0. Nothing here locks a
// surface.
#ifndef LUMORA_GRAPHICS_PIXEL_ACCESS_H
#define LUMORA_GRAPHICS_PIXEL_ACCESS_H

#include <SDL/SDL.h>

#include "graphics/geometry.h"

// (i * i) >> 8: the coverage curve of the anti-aliased line drawers.
extern const unsigned char sGamma[256];

// Stores the raw value when (x, y) is inside the clip rectangle and the
// surface; otherwise nothing.
void putpixel(SDL_Surface* surface, int x, int y, unsigned int pixel);
// The raw value of (x, y); 0 outside 0..w-1, 0..h-1.
unsigned int getpixel(SDL_Surface* surface, int x, int y);

// Blends a raw value of the surface's own format into one pixel (a = 255
// stores it as it is). Bounded like putpixel.
void putpixelalpha(SDL_Surface* surface, int x, int y, unsigned int pixel, unsigned char a);
// Blends a colour into one pixel (a = 0 does nothing). Bounded like putpixel.
void putpixelalpha(SDL_Surface* surface, int x, int y, unsigned char r, unsigned char g, unsigned char b,
                   unsigned char a);
// Blends a colour into a 32-bit pixel of the default layout, given by
// address (no bounds test). No short-cut for a = 0 or 255.
void putpixelalpha(unsigned int* pixel, unsigned char r, unsigned char g, unsigned char b, unsigned char a);
// Blends a packed value into a 32-bit pixel whose alpha is the top byte,
// given by address (no bounds test).
void putpixelalphafast(unsigned int* pixel, unsigned int value, unsigned char a);

// Linear sample along x on row y.
unsigned int getpixel(SDL_Surface* surface, LuFixed const& x, int y);
// Bilinear sample; the edges fade toward transparent black.
unsigned int getpixel(SDL_Surface* surface, LuFixed const& x, LuFixed const& y);
// Alpha-weighted box average of [x, x + w) x [y, y + h) as a colour sample.
unsigned int getpixel(SDL_Surface* surface, LuFixed const& x, LuFixed const& y, LuFixed const& w, LuFixed const& h);

// Copies n bytes (no overlap) and returns to.
void* LuCopy(void* to, void const* from, unsigned long n);

// True for the default 32-bit layout (red mask 0xFF000000 ... alpha mask
// 0x000000FF), whose raw values are colour samples as they stand.
bool IsColorSampleFormat(SDL_PixelFormat const* format);
// A raw value of format turned into a colour sample (alpha 255 when the
// format has no alpha channel). The identity for the default layout.
unsigned int ColorSample(SDL_PixelFormat const* format, unsigned int raw);

#endif
