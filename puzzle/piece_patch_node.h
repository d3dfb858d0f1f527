// The sphere patch of one piece. Its vertices lie on the ball itself: the
// plain patch's mapping puts a texel in the right direction but, away from
// the meridians of its patch angle, up to a few per cent outside the
// radius, so the two pieces of a seam showed it at different depths and,
// seen at a slant, apart. Each band of its grid is drawn from its
// first to its last quad whose part of the piece picture holds a texel that
// can show (alpha above 0, with a margin for the texture's scaling and
// filtering); empty bands are not drawn. The quads left out would only be
// discarded by the alpha test, texel by texel: what is drawn stays the
// same, fewer triangles and fragments reach the renderer. All strips of a
// patch go to OpenGL in one call.
//
// Main thread only.
#ifndef LUMORA_PUZZLE_PIECE_PATCH_NODE_H
#define LUMORA_PUZZLE_PIECE_PATCH_NODE_H

#include <vector>

#include "scene3d/sphere_node3d.h"

class LuPiecePatchNode : public Lu3DSphereNode {
 public:
  // As Lu3DSphereNode; the picture's alpha is read once here.
  LuPiecePatchNode(SDL_Surface* picture, const LuRect& rect, int slices, int stacks, float R, float latitude);

  void Draw(Lu3DCanvas& canvas) override;
  // The ray test alone, as SetMousePath and IsHit make it: hit where the
  // ray leaves the ball (the surface the view shows) over a texel that
  // catches the mouse, found through the inverse of the patch's mapping
  // (Lu3DSpherePatchHit on the ball). A tangent plane would lie far from
  // the ball at the edges of the large pieces of the small layouts, which
  // then could not be picked there.
  bool HitBy(const Lu3DPoint& p1, const Lu3DPoint& p2) const;

  // Whether grid quad (band, stack) holds a texel that can show.
  bool QuadVisible(int band, int stack) const;
  int VisibleQuads() const;

  // Off draws every quad, as the plain patch does (for comparisons).
  static bool sSkipEmptyQuads;

 private:
  void MakeStrips();
  // Moves every vertex along its direction onto the radius.
  void PlaceOnBall(float latitude);

  std::vector<unsigned char> mVisible;
  // First vertex and vertex count of each strip drawn.
  std::vector<int> mFirsts;
  std::vector<int> mCounts;
  int mPolygons = 0;
};

#endif
