// A textured height field over a rectangle of a picture: a grid of rows x
// columns quads whose vertices lie at the picture's own texel coordinates
// (x, y) with the grid point's height as depth z. Each band of the grid is
// one quad strip of a static vertex buffer.
//
// It is drawn only while it faces the viewer (the canvas matrix's ZZ entry
// not negative) and is hit where the ray crosses the plane z = heights[0]
// over a texel of alpha 65 or more.
//
// Main thread only.
#ifndef LUMORA_SCENE3D_FACE_NODE3D_H
#define LUMORA_SCENE3D_FACE_NODE3D_H

#include <SDL/SDL.h>

#include <vector>

#include "graphics/geometry.h"
#include "graphics/surface.h"
#include "scene3d/node3d.h"
#include "scene3d/vertex_buffer.h"

// Whether the ray p1 -> p2 (running into the screen) crosses the plane
// z = planeZ inside the picture from rect's corner over a texel of alpha
// >= 65.
bool Lu3DFaceHit(SDL_Surface* surface, const LuRect& rect, float planeZ, const Lu3DPoint& p1, const Lu3DPoint& p2);

class Lu3DFaceNode : public Lu3DNode {
 public:
  // Takes a reference to the surface and copies (rows + 1) x (columns + 1)
  // heights, row by row (all 0 when heights is null).
  Lu3DFaceNode(SDL_Surface* surface, const LuRect& rect, int rows, int columns, const float* heights);
  ~Lu3DFaceNode() override;

  // A new picture and rectangle; the grid stays as it was made.
  void SetTexture(SDL_Surface* surface, const LuRect& rect);

  using Lu3DNode::SetMousePath;
  void Draw(Lu3DCanvas& canvas) override;
  bool IsSolid(Lu3DPoint) override { return false; }
  bool SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2) override;
  bool IsHit(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) override;

  SDL_Surface* GetSurface() const { return mSurface.Get(); }
  const LuRect& GetRect() const { return mRect; }
  const LuVertexBuffer& VertexBuffer() const { return mBuffer; }

 private:
  void FillVertexBuffer();

  LuSurfacePtr mSurface;
  LuRect mRect;
  int mRows;
  int mColumns;
  std::vector<float> mHeights;
  LuVertexBuffer mBuffer;
};

#endif
