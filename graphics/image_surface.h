// Surfaces of the image readers: the size limits every reader checks before
// it makes a surface, and the standard 32-bit picture format they return
// (bytes alpha, blue, green, red in memory on every processor), with an SDL
// reference count of 1 and no texture record.
#ifndef LUMORA_GRAPHICS_IMAGE_SURFACE_H
#define LUMORA_GRAPHICS_IMAGE_SURFACE_H

#include <SDL/SDL.h>

// SDL 1.2 keeps the pitch in 16 bits, so a 32-bit row may hold at most
// 16383 pixels; pictures beyond 2^25 pixels (128 MiB at 32 bits) are refused
// as absurd.
constexpr long kMaxImageSide = 16383;
constexpr long kMaxImagePixels = 1L << 25;

// Whether a picture of w x h fits the limits (0 sides allowed only when
// allowEmpty is set, for empty Photoshop layers).
bool ImageSizeAllowed(long long w, long long h, bool allowEmpty = false);

// The masks of the standard format.
Uint32 StandardRedMask();
Uint32 StandardGreenMask();
Uint32 StandardBlueMask();
Uint32 StandardAlphaMask();

// A zeroed standard surface, or null when the size is not allowed or SDL
// has no memory.
SDL_Surface* CreateStandardImage(int w, int h, bool allowEmpty = false);

// A decoding surface of any layout; null when the size is not allowed.
SDL_Surface* CreateDecodingSurface(int w, int h, int depth, Uint32 r, Uint32 g, Uint32 b, Uint32 a);

bool IsStandardImage(const SDL_Surface* s);

// A new standard-format copy of s (SDL_ConvertSurface, so colour-keyed
// pixels come out with alpha 0); s is left alone. Null on failure.
SDL_Surface* ConvertToStandardImage(SDL_Surface* s);

// Marks s as the readers hand it out: no texture record, alpha blending on.
void FinishImage(SDL_Surface* s);

// Sets every pixel whose alpha is 0 to 0 in all four channels.
void ClearTransparentPixels(SDL_Surface* s);

#endif
