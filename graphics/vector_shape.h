// Vector shapes modelled on the shape records of the Flash (SWF) format: a
// list of straight edges in twips (1/20 pixel), each with a line style and
// a fill style on either side, the fill and line style tables (indices
// counted from 1, 0 = none) and a transformation. Curves are stored as the
// straight edges of their subdivision. A shape is transformed once into
// pixels (Transform) and then filled by a scanline filler with horizontal
// anti-aliasing (DrawFlashSubShape); edges with a line style get one-pixel
// outlines.
#ifndef LUMORA_GRAPHICS_VECTOR_SHAPE_H
#define LUMORA_GRAPHICS_VECTOR_SHAPE_H

#include <SDL/SDL.h>

#include "foundation/containers.h"
#include "graphics/geometry.h"
#include "graphics/transformation.h"

struct FlashEdge {
  int x1, y1, x2, y2;                          // end points in twips, as added
  LuFixed fx1, fy1, fx2, fy2;                  // in pixels after Transform; (fx1, fy1) the upper end
  int lineStyle;                               // 1-based; 0 = no outline
  int fillStyle0, fillStyle1;                  // 1-based, for the two sides; 0 = none
  int orientedFillStyle0, orientedFillStyle1;  // after Transform (see there)
  LuFixed slope;                               // dx/dy in pixels of the oriented edge
  LuFixed x;                                   // x on the current scanline
  LuFixed leftX, rightX;                       // extent within the current pixel row
  LuFixed topY;                                // y1 as integer when added; fy1 after Transform

  FlashEdge();

  // Sets x, left x and right x for scanline y.
  void SetCurrentX(int y);
  // By fy1, then fx1, then slope, ascending.
  bool operator<(FlashEdge const& other) const;
};

struct FlashLineStyle {
  unsigned short width, width2;
  LuColor color, color2;  // the filler uses only the first colour

  FlashLineStyle();
};

// Only type 0 (solid, in the first colour) is created and drawn; the fields
// after the first two colours are carried and copied, not interpreted.
struct FlashFillStyle {
  unsigned char type;
  LuColor color, color2, color3, color4;
  unsigned char spreadMode;
  unsigned short bitmapId;
  LuFloatTransformation matrix;
  unsigned char gradientCount;
  unsigned char gradientRatios[10];
  LuColor gradientColors[10];
  LuColor gradientColors2[10];
  unsigned char bitmapFlag;
  unsigned int extra;

  FlashFillStyle();
};

class FlashSubShape {
 public:
  LuRect bounds;             // twips, set by the creator
  LuRect transformedBounds;  // bounds mapped by the current transformation
  Luvector<FlashFillStyle> fillStyles;
  Luvector<FlashLineStyle> lineStyles;
  Luvector<FlashEdge> edges;
  LuFloatTransformation transformation;  // the one the pixel fields belong to
  bool transformed;                      // pixel fields valid for transformation
  bool changed;                          // edges added since the last Transform

  FlashSubShape();
  // One solid fill style and one line style (widths 1) in the colour.
  FlashSubShape(LuRect const& bounds, LuColor const& colour);
  FlashSubShape(FlashSubShape const& other);
  ~FlashSubShape();
  FlashSubShape& operator=(FlashSubShape const& other);

  // Straight edge in twips, line style 0, fill styles 0 and 1.
  void AddEdge(int x1, int y1, int x2, int y2);
  // Quadratic curve, subdivided at depth 2.
  void AddEdge(int x1, int y1, int cx, int cy, int x2, int y2);
  // Cubic curve, subdivided at depth 3.
  void AddEdge(int x1, int y1, int c1x, int c1y, int c2x, int c2y, int x2, int y2);

  // Computes the pixel fields for t (twips to twips; the result is divided
  // by 20) and sorts the edges; does nothing when neither t nor the edges
  // changed.
  void Transform(LuFloatTransformation const& t);
  // Pixel bounding box of the edges' twips coordinates.
  LuRect GetHull() const;
};

// Appends the straight edges of a quadratic curve, split in the middle
// while the control legs are longer than about one pixel and depth allows.
void SubDivideBezierCurve(Luvector<FlashEdge>& edges, int x0, int y0, int cx, int cy, int x1, int y1,
                          unsigned long lineStyle, unsigned long fillStyle0, unsigned long fillStyle1, int depth);
// Appends exactly 2^depth straight edges of a cubic curve.
void SubDivideCubicBezierCurve(Luvector<FlashEdge>& edges, int x0, int y0, int c1x, int c1y, int c2x, int c2y, int x1,
                               int y1, unsigned long lineStyle, unsigned long fillStyle0, unsigned long fillStyle1,
                               int depth);

// Fills the transformed shape (even-odd, anti-aliased along x) in the first
// colour of its first fill style (opaque red without fill styles) and draws
// the outlines of edges with a line style. Uses the pixel fields as they
// are: call Transform first. A shape transformed by a singular
// transformation draws nothing.
void DrawFlashSubShape(SDL_Surface* dst, FlashSubShape* shape);

// A wide line with round caps drawn as a shape: a band reaching width
// pixels to each side of the centre line.
void DrawWideAntiAliasedLine(SDL_Surface* dst, int x0, int y0, int x1, int y1, short width, LuColor const& colour);

#endif
