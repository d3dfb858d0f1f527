// The unit cube [0, 1]^3 with up to six textured faces (walls and posts of
// a maze). Faces without a picture are neither drawn nor hit. The box has
// no vertex colours: lighting uses the frame's material.
//
// Main thread only.
#ifndef LUMORA_SCENE3D_BOX_NODE3D_H
#define LUMORA_SCENE3D_BOX_NODE3D_H

#include <SDL/SDL.h>

#include "graphics/geometry.h"
#include "graphics/surface.h"
#include "scene3d/node3d.h"
#include "scene3d/vertex_buffer.h"

class Lu3DBoxNode : public Lu3DNode {
 public:
  // The four corners of each face (c0 top-left of its picture rectangle,
  // c1 bottom-left, c2 bottom-right, c3 top-right) and its outward normal.
  static const float sCoordinates[6][4][3];
  static const float sNormal[6][3];

  // Six picture and rectangle pairs in face order; any picture may be null.
  Lu3DBoxNode(SDL_Surface* s0, const LuRect& r0, SDL_Surface* s1, const LuRect& r1, SDL_Surface* s2, const LuRect& r2,
              SDL_Surface* s3, const LuRect& r3, SDL_Surface* s4, const LuRect& r4, SDL_Surface* s5, const LuRect& r5);
  ~Lu3DBoxNode() override;

  using Lu3DNode::SetMousePath;
  void Draw(Lu3DCanvas& canvas) override;
  // Inside the cube, faces included.
  bool IsSolid(Lu3DPoint p) override;
  bool HandleMouseEnter() override;
  bool HandleMouseLeave() override;
  bool SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2) override;
  bool IsHit(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) override;

  // The first face (in face order) the ray crosses over a texel of alpha
  // above 64; -1 for none.
  int HitFace(const Lu3DPoint& p1, const Lu3DPoint& p2) const;

  bool IsEntered() const { return mEntered; }
  const LuVertexBuffer& VertexBuffer() const { return mBuffer; }

 private:
  LuSurfacePtr mSurfaces[6];
  LuRect mRects[6];
  bool mEntered = false;
  LuVertexBuffer mBuffer;
};

#endif
