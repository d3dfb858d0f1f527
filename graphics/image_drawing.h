// Image drawing: copying a rectangle of a source surface into a rectangle
// of a destination surface (plain, stretched horizontally, stretched in both
// directions, from an interlaced source, or turned by a quarter), the blit
// and the rectangle fills.
//
// Common rules of the software copies:
// - The destination rectangle is clipped to the destination's clip
//   rectangle and to the destination surface itself; nothing outside the
//   pixel buffer is ever read or written.
// - Interlace 0 draws every row, 1 only the odd rows of the destination
//   surface, 2 only the even ones.
// - A source pixel of alpha A drawn at opacity o gets alpha
//   ((A + 1) * (o + 1) - 1) >> 8; pixels of alpha 0 are skipped. A source
//   whose LuSurfaceInfo carries the opaque mark, drawn at opacity 255, is
//   written opaquely whatever its alpha.
// - Sample positions are 32.32 fixed-point source coordinates of each
//   destination pixel's top-left corner, stepped by addition.
// - Source pixels are read as colour samples (red in the top byte, alpha in
//   the low byte); sources of another layout are converted per pixel.
#ifndef LUMORA_GRAPHICS_IMAGE_DRAWING_H
#define LUMORA_GRAPHICS_IMAGE_DRAWING_H

#include <SDL/SDL.h>

#include "graphics/geometry.h"

// Filtered (true, the start value) or nearest-pixel sampling for all scaled
// and transformed image drawing; read once by every drawing operation. Main
// thread only, like all drawing.
extern bool sUseFiltering;

// A hold on nearest-pixel sampling, taken by whatever draws moving content
// (a fade, a drag) so that its frames stay cheap. Holds are counted: the
// first one turns sUseFiltering off and remembers the value it found, the
// last one let go puts that value back, so two overlapping fades never turn
// filtering on while one of them still runs. Release is harmless when not
// held; the destructor releases. Main thread only, like sUseFiltering.
class LuFilteringHold {
 public:
  LuFilteringHold() = default;
  explicit LuFilteringHold(bool hold) {
    if (hold) Hold();
  }
  ~LuFilteringHold() { Release(); }
  LuFilteringHold(const LuFilteringHold&) = delete;
  LuFilteringHold& operator=(const LuFilteringHold&) = delete;

  void Hold();
  void Release();
  bool IsHeld() const { return mHeld; }
  // The number of holds taken and not yet released.
  static int Count();
  // Chooses filtered or nearest-pixel sampling: at once when no hold is
  // taken, else as the value the last release puts back, so a choice made
  // during a fade neither filters its frames nor is lost.
  static void Choose(bool filtered);

 private:
  bool mHeld = false;
};

// How a scaled copy reads its source: the nearest pixel, or filtered (linear
// along rows, bilinear, or box-filtered when shrinking strongly, as each copy
// says). A drawing operation reads sUseFiltering once, as CurrentSampling,
// and passes it down; the forms with a LuSampling take it from the caller.
enum class LuSampling { kNearest, kFiltered };
inline LuSampling CurrentSampling() { return sUseFiltering ? LuSampling::kFiltered : LuSampling::kNearest; }

// Blits the whole source with SDL at the position of rect.
void DrawRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& rect);
// Fills rect with a raw pixel value of the destination's format.
void DrawRect(SDL_Surface* dst, LuRect const& rect, unsigned int pixel, int interlace);
// Opaque fill with the colour's red, green and blue (alpha is not applied);
// on an OpenGL screen one untextured quad.
void DrawRect(SDL_Surface* dst, LuRect const& rect, LuColor const& colour, unsigned char alpha, int interlace);
// Rectangle copy (a horizontal stretch when the widths differ); on an
// OpenGL screen one textured quad.
void DrawRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& srcRect, LuRect const& dstRect, unsigned char opacity,
              int interlace);
// Stretched horizontally from srcRect.w to dstRect.w; rows map one to one.
void DrawXScaledRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& srcRect, LuRect const& dstRect,
                     unsigned char opacity, int interlace);
void DrawXScaledRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& srcRect, LuRect const& dstRect,
                     unsigned char opacity, int interlace, LuSampling sampling);
// Stretched in both directions; bilinear when filtering.
void DrawScaledRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& srcRect, LuRect const& dstRect,
                    unsigned char opacity, int interlace);
void DrawScaledRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& srcRect, LuRect const& dstRect,
                    unsigned char opacity, int interlace, LuSampling sampling);
// Stretched to a float rectangle; bilinear, or box-filtered when shrinking
// strongly.
void DrawScaledRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& srcRect, LuFloatRect const& dstRect,
                    unsigned char opacity, int interlace);
void DrawScaledRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& srcRect, LuFloatRect const& dstRect,
                    unsigned char opacity, int interlace, LuSampling sampling);
// Stretched copy of a source whose odd and even rows are separate fields:
// each destination row takes source rows of its own parity only.
void DrawScaledInterlacedRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& srcRect, LuRect const& dstRect,
                              unsigned char opacity, int interlace);
void DrawScaledInterlacedRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& srcRect, LuRect const& dstRect,
                              unsigned char opacity, int interlace, LuSampling sampling);
// Turned by a quarter without scaling; dstRect is normally srcRect turned
// (width srcRect.h, height srcRect.w). Destination pixels that would map
// outside the source rectangle or the source surface are left alone.
void DrawRotatedRect(SDL_Surface* dst, SDL_Surface* src, LuRect const& srcRect, LuRect const& dstRect,
                     unsigned char opacity, int interlace, bool clockwise);

#endif
