// The flat jigsaw piece: a 2D node that cuts its piece of a source picture
// along a jigsaw outline and shades a bevel along the outline. The sphere
// puzzle makes one per cell and textures the cell's sphere patch with the
// rendered picture.
//
// JigsawCurves turns corner points and tab parameters into the straight
// edges of a vector shape (twips); ShapeNode draws one vector shape;
// JigsawPiece renders the shape, masks the source with it and adds the
// bevel.
//
// Main thread only. Pictures handed out are counted references.
#ifndef LUMORA_PUZZLE_JIGSAW_PIECE_H
#define LUMORA_PUZZLE_JIGSAW_PIECE_H

#include <SDL/SDL.h>

#include "foundation/event_outlet.h"
#include "graphics/surface.h"
#include "graphics/vector_shape.h"
#include "nodes/node.h"

// The corner, height, direction and angle arrays hold this many entries.
const int kJigsawMaxCorners = 8;
// Hit test: a rendered pixel catches the mouse when its alpha is above this.
const unsigned int kJigsawHitAlpha = 128;

// Appends the outline's edges, in twips, for corners[0 .. count - 1]: edge k
// runs from corner k to corner k + 1 (the last back to corner 0); dirs[k] 0
// makes it straight, -1 puts the tab to one side, any other value to the
// other; heights[k] sets the tab's size and angles[k] (degrees) the
// tangent at its tip. Every edge carries line style 1 and fill styles 0, 0
// (the filler fills even-odd).
void JigsawCurves(Luvector<FlashEdge>& edges, const LuPoint* corners, const int* heights, const int* dirs,
                  const int* angles, int count);
// Appends one edge of such an outline, from P to Q, with its tab height,
// direction and tip angle.
void JigsawEdge(Luvector<FlashEdge>& edges, LuPoint P, LuPoint Q, int height, int dir, int angle);

// One vector shape as a node. Draw uses the canvas's top transformation
// (its translation scaled to twips).
class ShapeNode : public LuNode {
 public:
  ShapeNode() {}

  void Draw(LuCanvas& canvas) override;
  // The bounds set, grown by one pixel on every side.
  LuRect GetBounds() override;
  void SetBounds(const LuRect& rect) override { mBounds = rect; }

  FlashSubShape mShape;

 private:
  LuRect mBounds;
};

class JigsawPiece : public LuNode {
 public:
  // Copies the first count (at most 8) entries of the arrays, takes a
  // reference to the source (may be null) and renders with orientation 0
  // and margins (mx, my). The corners are in the piece's coordinates; the
  // offset places the piece's origin in the source picture.
  JigsawPiece(const LuRect& bounds, const LuPoint* corners, const int* heights, const int* dirs, const int* angles,
              const LuPoint& offset, SDL_Surface* source, int count, int mx, int my);
  // A piece cut along a ready outline: closed straight edges in twips of
  // the piece's coordinates, as JigsawCurves makes them.
  JigsawPiece(const Luvector<FlashEdge>& outline, const LuPoint& offset, SDL_Surface* source, int mx, int my);
  ~JigsawPiece() override;

  // Computes the bounds and, with a source, the rendered picture: the
  // source inside the outline, a one-pixel black outline, transparent
  // black outside, and a bevel lit from the direction of the orientation
  // (0 .. 3 quarter turns; other values no bevel). Parts of the outline
  // over no source pixel stay transparent.
  void Render(int orientation, int mx, int my);

  // The rendered picture, null before a render with a source.
  SDL_Surface* GetSurface() const { return mRendered.Get(); }
  LuRect GetBounds() override { return mBounds; }
  void Draw(LuCanvas& canvas) override;
  // True where the rendered pixel's alpha is above 128.
  bool SetMousePath(int x, int y) override;

  // Re-renders for an orientation (int) with margins (2, 3).
  LuEventObserver mOrientationObserver;

 private:
  void OrientationCallback(const int& orientation, void* sender);
  static constexpr LuEventCallback OrientationStaticCallback = LuMemberCallback<&JigsawPiece::OrientationCallback>;

  LuRect mBounds;
  LuPoint mCorners[kJigsawMaxCorners];
  int mHeights[kJigsawMaxCorners];
  int mDirs[kJigsawMaxCorners];
  int mAngles[kJigsawMaxCorners];
  LuPoint mOffset;
  // The outline's edges in twips, from the corners or as given.
  Luvector<FlashEdge> mOutline;
  LuSurfacePtr mSource;
  LuSurfacePtr mRendered;
  int mCount;
};

#endif
