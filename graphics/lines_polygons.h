// Software line and polygon drawers of the rasteriser: Bresenham lines,
// anti-aliased lines (Wu's method on a 16-bit error accumulator), wide
// anti-aliased lines and even-odd scanline polygon fills, plain or textured
// from a source image through an inverse transformation.
//
// Every writer is bounded by the destination's clip rectangle intersected
// with the surface itself, so a clip rectangle larger than the surface never
// leads to a write outside the pixel buffer.
#ifndef LUMORA_GRAPHICS_LINES_POLYGONS_H
#define LUMORA_GRAPHICS_LINES_POLYGONS_H

#include <SDL/SDL.h>

#include "foundation/containers.h"
#include "graphics/geometry.h"
#include "graphics/transformation.h"

// One polygon edge for the scanline filler. (x1, y1) is the upper end point
// (smaller y; on equal y the smaller x). A horizontal edge keeps the largest
// positive slope.
struct LuEdge {
  int x1, y1, x2, y2;
  LuFixed slope;  // dx/dy
  LuFixed x;      // x on the current scanline

  LuEdge();
  LuEdge(LuPoint a, LuPoint b);

  // x = x1 + slope * (y - y1).
  void SetCurrentX(int y);
};

// By y1, then x1, then slope, then height, ascending.
bool operator<(LuEdge const& a, LuEdge const& b);
// qsort comparator matching operator<: -1, 1 or 0.
int LuEdge_compare(void const* a, void const* b);

// Bresenham line, both end points included.
void DrawLine(SDL_Surface* dst, int x0, int y0, int x1, int y1, unsigned int pixel);
void DrawLine(SDL_Surface* dst, int x0, int y0, int x1, int y1, LuColor const& colour);

// Anti-aliased line with gamma-corrected coverage; end points at full
// strength.
void DrawAntiAliasedLine(SDL_Surface* dst, int x0, int y0, int x1, int y1, unsigned int pixel);
// The line above in the colour (the SDL canvas draws its OpenGL lines itself).
void DrawAntiAliasedLine(SDL_Surface* dst, int x0, int y0, int x1, int y1, LuColor const& colour);
// Anti-aliased line with sub-pixel end points.
void DrawAntiAliasedLine(SDL_Surface* dst, LuFixed x0, LuFixed y0, LuFixed x1, LuFixed y1, unsigned int pixel);

// Wide anti-aliased line: a span of width pixels across the line per step.
void DrawWideAntiAliasedLine(SDL_Surface* dst, int x0, int y0, int x1, int y1, short width, unsigned int pixel);
// The wide line above in the colour, mapped opaque; a null surface draws
// nothing.
void DrawWideAntiAliasedLine2(SDL_Surface* dst, int x0, int y0, int x1, int y1, short width, LuColor const& colour);

// Fills the polygon of n points moved by (dx, dy) with the even-odd rule.
// alpha 255 writes the raw pixel; lower alphas blend the pixel's colour
// (read as red, green, blue in the three top bytes). interlace 1 fills only
// odd destination rows, 2 only even ones. Fewer than 3 points draw nothing.
void DrawPolygon(SDL_Surface* dst, LuPoint const* points, int dx, int dy, int n, unsigned int pixel,
                 unsigned char alpha, int interlace);

// Opaque fill, then (interlace 0 only) the outline in anti-aliased lines.
// The points are only read; no points draw nothing.
void DrawAntiAliasedPolygon(SDL_Surface* dst, LuPoint const* points, int dx, int dy, int n, unsigned int pixel,
                            int interlace);

// Fills the polygon (destination coordinates) with the source image mapped
// by t; only srcRect's corner is used, to offset the source position. A
// transformation that cannot be inverted draws nothing.
void DrawPolygon(SDL_Surface* dst, SDL_Surface* src, SDL_Rect const& srcRect, LuPoint const* points,
                 LuFloatTransformation const& t, int n, unsigned char opacity, int interlace);

#endif
