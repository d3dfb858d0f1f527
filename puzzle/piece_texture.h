// Piece textures: the square picture of one cell, projected from the
// puzzle's panorama map (an equirectangular picture, one pixel per sphere
// unit, row 0 at latitude 0) or from six cube faces, so that texel (i, j)
// shows the cell-frame point (rect.x + i, rect.y + j) as the cell's sphere
// patch will place it.
//
// The projector keeps the source positions of its last full projection:
// the cells of a ring share rectangle and latitude and differ only in
// longitude, so every cell of a ring after the first costs one filtered
// read per texel.
//
// Main thread only; returned pictures are new counted references.
#ifndef LUMORA_PUZZLE_PIECE_TEXTURE_H
#define LUMORA_PUZZLE_PIECE_TEXTURE_H

#include <SDL/SDL.h>

#include <vector>

#include "graphics/geometry.h"
#include "graphics/surface.h"

// Bilinear read of the panorama map at sphere position (a, b): longitudes
// wrap around the ball (4095.5 blends with 0) and latitudes stop at the
// poles, so no seam blends with transparent black; texels that the map
// does not cover read 0.
unsigned int MapPixel(SDL_Surface* map, float a, float b);

class LuPieceTextureProjector {
 public:
  LuPieceTextureProjector() {}

  // The texture of the cell centred at (lon, lat) in a ring of n pieces:
  // from map when it is not null, else from the cube faces (six entries,
  // any may be null). Null when there is neither a map nor cube face 0.
  LuSurfacePtr Surface(const LuRect& rect, int lon, int lat, SDL_Surface* map, int n, SDL_Surface* const* cubeFaces);

  // Full projections made (cache misses), for tests and benchmarks.
  int FullProjections() const { return mFullProjections; }

 private:
  LuRect mBounds;
  int mX = 0;
  int mY = 0;
  std::vector<float> mSrcX;
  std::vector<float> mSrcY;
  int mFullProjections = 0;
};

#endif
