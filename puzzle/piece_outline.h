// The outline of a cell as its sphere patch shows it on the ball.
//
// A piece's texture and patch place texel (x, y) of the cell's frame at the
// direction (cos x cos y, sin x cos y, -cos x sin y / cos k) (k the patch
// angle), which is the point (x, y) itself only on the meridians x = +-k.
// Corners given in the frame's spherical coordinates, and edges drawn
// straight between them in each piece's own texel space, therefore land in
// different places for the two pieces of an edge: on the large pieces of
// the small layouts the seams open wide.
//
// Here every edge is drawn once on the ball: its jigsaw curve (the tab of
// JigsawEdge) is laid out in a frame of the edge's own, centred on its
// middle and running along the great circle through its two corners, and
// each point is carried through the ball into the texel space of the piece
// it bounds, through the inverse of the patch's mapping. The two pieces of
// an edge cut the same line on the ball (up to the short straight steps
// between the points, at most kOutlineStep units long).
//
// Plain functions; any thread.
#ifndef LUMORA_PUZZLE_PIECE_OUTLINE_H
#define LUMORA_PUZZLE_PIECE_OUTLINE_H

#include "foundation/containers.h"
#include "graphics/vector_shape.h"
#include "puzzle/ring_layout.h"

// The longest straight step of an outline on the ball, in sphere units.
const double kOutlineStep = 8;

// Appends the closed outline of cell (ring, column) in twips of its texel
// space (column on the grid of sixteen on the twelve-piece rings, as
// LuRingLayout::Outline takes it). False, nothing appended, for a cell
// outside the layout.
bool LuSphereOutline(const LuRingLayout& layout, int ring, int column, Luvector<FlashEdge>& edges);

// What a build cuts a cell's piece along: the margin of the layout's
// outline and the edges of LuSphereOutline (column as there).
struct LuCellCut {
  bool ok = false;  // false outside the layout
  int margin = 0;
  Luvector<FlashEdge> edges;
};
// The cut of cell (ring, column); false (cut.ok false) outside the layout.
bool LuCutCell(const LuRingLayout& layout, int ring, int column, LuCellCut& cut);

#endif
