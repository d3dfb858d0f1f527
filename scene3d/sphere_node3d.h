// A textured patch of a sphere made from a rectangle of a flat picture.
//
// Panorama texel (X, Y) is wrapped onto a sphere of radius R, X along the
// equator and Y towards the poles, so a panorama 2 pi R wide goes once
// around. The patch is `slices` bands along Y of `stacks` quads along X,
// each band one quad strip of a static vertex buffer. Its faces look into
// the ball (the normals point to the centre): the side the view draws is
// where the mouse ray leaves the ball. It is hit where the ray meets the
// drawn surface over an opaque texel of the picture.
#ifndef LUMORA_SCENE3D_SPHERE_NODE3D_H
#define LUMORA_SCENE3D_SPHERE_NODE3D_H

#include <SDL/SDL.h>

#include "graphics/geometry.h"
#include "graphics/surface.h"
#include "scene3d/node3d.h"
#include "scene3d/vertex_buffer.h"

// Smallest alpha of a texel that catches the mouse.
const unsigned int kSphereHitAlpha = 65;

// Position and inward normal of panorama point (X, Y) on a sphere of radius
// R for a ring at latitude `latitude` (radians): with a = X / R, b = Y / R,
// position (R sin a cos b, R cos a sin b / cos latitude, R cos a cos b),
// normal (-sin a cos b, -cos a sin b, -cos a cos b). Double precision.
void Lu3DSpherePoint(double X, double Y, double R, double latitude, float position[3], float normal[3]);

// Texture edge for a picture edge: 512, 256, 128 or 64, the largest not
// above the edge (64 for anything smaller).
unsigned int Lu3DSphereTextureEdge(int edge);

// The panorama point (X, Y) whose sphere point (Lu3DSpherePoint) lies in
// the direction d from the centre, at any distance: the inverse of the
// patch's mapping, X = R atan(d.x / d.z), Y = R atan(cos(latitude) d.y /
// d.z). False where the mapping never points (d.z not above 0).
bool Lu3DSpherePanoramaPoint(const double d[3], double R, double latitude, double& X, double& Y);

// The hit rule of a patch: the ray p1 -> p2 meets the patch's surface where
// it leaves the ball; that point is taken back to its panorama point (X, Y)
// by the mapping the vertices were made with, and the patch is hit when it
// lies on the picture, placed at rect's corner, over a texel of alpha >= 65.
// With onBall the surface is the sphere of radius R (the piece patches move
// their vertices there); otherwise it is the plain mapping's surface, which
// lies up to a few per cent off it (found by secant steps along the ray).
bool Lu3DSpherePatchHit(SDL_Surface* surface, const LuRect& rect, float R, float latitude, bool onBall,
                        const Lu3DPoint& p1, const Lu3DPoint& p2);

class Lu3DSphereNode : public Lu3DNode {
 public:
  // Takes a reference to the surface and builds the mesh; the latitude is
  // kept for the hit test, which undoes the mapping.
  Lu3DSphereNode(SDL_Surface* surface, const LuRect& rect, int slices, int stacks, float R, float latitude);
  ~Lu3DSphereNode() override;

  // New picture and rectangle; the mesh stays as it was made.
  void SetTexture(SDL_Surface* surface, const LuRect& rect);

  using Lu3DNode::SetMousePath;
  void Draw(Lu3DCanvas& canvas) override;
  bool IsSolid(Lu3DPoint) override { return false; }
  bool SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2) override;
  bool IsHit(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) override;

  SDL_Surface* GetSurface() const { return mSurface.Get(); }
  const LuRect& GetRect() const { return mRect; }
  int Slices() const { return mSlices; }
  int Stacks() const { return mStacks; }
  float Radius() const { return mRadius; }
  float Latitude() const { return mLatitude; }
  const LuVertexBuffer& VertexBuffer() const { return mBuffer; }
  // For nodes that draw parts of the mesh themselves.
  LuVertexBuffer& VertexBuffer() { return mBuffer; }

  // Whether the whole mesh lies outside the canvas's view, so drawing its
  // strips would colour no pixel. False while the mesh is unfilled.
  bool OutsideView(const Lu3DCanvas& canvas) const;
  // Whether a frame can pass the patch by altogether: outside the view once
  // its texture is made (until then it is bound, so that it is made on the
  // first frame). drawn tells whether the strips reach the view.
  bool PassedBy(const Lu3DCanvas& canvas, bool& drawn) const;
  // Off draws the strips of patches outside the view too (for comparisons).
  // Main thread only.
  static bool sSkipOutsideView;

 protected:
  // Set by a patch that moves its vertices onto the sphere of radius R.
  bool mOnBall = false;
  // Measures the ball that holds the mesh; called whenever the vertices
  // were written.
  void MeasureMesh();

 private:
  void FillVertexBuffer(float latitude);

  LuSurfacePtr mSurface;
  LuRect mRect;
  int mSlices;
  int mStacks;
  float mRadius;
  float mLatitude;
  LuVertexBuffer mBuffer;
  bool mMeasured = false;
  Lu3DPoint mCentre;
  float mReach = 0;
};

#endif
