/*
 * Builds a grid of quads from a list of heights, draws it one row at a time and tests rays against
 * a single flat plane. FillVertexBuffer runs once, from the constructor, and Draw relies on its
 * layout of 2 * (mColumns + 1) vertices per row. SetTexture changes what is bound and hit but
 * leaves the vertices alone. SetMousePath and IsHit share Lu3DFaceHit, which works in units of one
 * texel.
 */
#include "scene3d/face_node3d.h"

#include <cmath>

#include "graphics/pixel_access.h"
#include "scene3d/sphere_node3d.h"

bool Lu3DFaceHit(SDL_Surface* surface, const LuRect& rect, float planeZ, const Lu3DPoint& p1, const Lu3DPoint& p2) {
  if (!surface) return false;
  // Only rays towards greater z can hit; this also keeps a zero or NaN divisor out of the next
  // line.
  if (!(p2.z > p1.z)) return false;
  // With p1 at the origin, p2 = (0.5, 0, 1) and planeZ = 400, k is 400 and the crossing lies at x
  // = 200.
  float k = (planeZ - p1.z) / (p2.z - p1.z);
  float x = p1.x + (p2.x - p1.x) * k;
  float y = p1.y + (p2.y - p1.y) * k;
  // Written so that a non-finite crossing misses.
  if (!(x >= static_cast<float>(rect.x) && x < static_cast<float>(surface->w) && y >= static_cast<float>(rect.y) &&
        y < static_cast<float>(surface->h)))
    return false;
  int px = static_cast<int>(x), py = static_cast<int>(y);
  // The rectangle's corner may be negative: with rect.x = -5 a crossing at x = -3 passes the range
  // test above and is dropped here, before getpixel reads outside the picture.
  if (px < 0 || py < 0 || px >= surface->w || py >= surface->h) return false;
  return (getpixel(surface, px, py) & 0xFF) >= kSphereHitAlpha;
}

// The sizes of mHeights and mBuffer use mRows and mColumns, so those two must stay declared before
// them. A grid of 2 rows and 3 columns has 3 * 4 = 12 heights and 2 * 2 * 4 = 16 vertices; a
// non-null heights must hold that many values.
Lu3DFaceNode::Lu3DFaceNode(SDL_Surface* surface, const LuRect& rect, int rows, int columns, const float* heights)
    : mRect(rect),
      mRows(rows > 0 ? rows : 0),
      mColumns(columns > 0 ? columns : 0),
      mHeights(static_cast<size_t>(mRows + 1) * static_cast<size_t>(mColumns + 1), 0.0f),
      mBuffer(2 * mRows * (mColumns + 1), true, true, true, true, nullptr) {
  mSurface = surface;
  if (heights)
    for (size_t i = 0; i < mHeights.size(); ++i) mHeights[i] = heights[i];
  FillVertexBuffer();
}

Lu3DFaceNode::~Lu3DFaceNode() {}

void Lu3DFaceNode::FillVertexBuffer() {
  if (!mSurface || mSurface->w <= 0 || mSurface->h <= 0 || mRows == 0 || mColumns == 0 || !mBuffer.Lock()) return;
  const double W = mSurface->w, H = mSurface->h;
  // One sign serves the whole grid. If no height is negative s stays -1, otherwise it is 1, so for
  // heights all of one sign the z of the normals is never positive.
  float s = -1;
  for (float z : mHeights)
    if (z < 0) s = 1;
  const LuColor white(255, 255, 255);
  for (int i = 0; i < mRows; ++i) {
    const double vt = (mRect.y + static_cast<double>(mRect.h) * i / mRows) / H;
    const double vb = (mRect.y + static_cast<double>(mRect.h) * (i + 1) / mRows) / H;
    for (int j = 0; j <= mColumns; ++j) {
      // With mRect.x = 10, mRect.w = 100 and 4 columns, j = 1 lies at texel 35; u is that position
      // divided by the picture's width.
      const double u = (mRect.x + static_cast<double>(mRect.w) * j / mColumns) / W;
      const double vs[2] = {vt, vb};
      const float zs[2] = {mHeights[static_cast<size_t>(i) * (mColumns + 1) + j],
                           mHeights[static_cast<size_t>(i + 1) * (mColumns + 1) + j]};
      // Even vertices form the band's top edge, odd ones its bottom edge. Grid rows between two
      // bands are stored twice, since each band is a strip with vertices of its own.
      const int index = 2 * (j + (mColumns + 1) * i);
      for (int k = 0; k < 2; ++k) {
        const double dx = (u - 0.5) * W, dy = (vs[k] - 0.5) * H, z = zs[k];
        double l = std::sqrt(dx * dx + dy * dy + z * z);
        // The centre of a flat face has no direction of its own.
        if (l == 0) l = 1;
        mBuffer.SetVertex(index + k, static_cast<float>(W * u), static_cast<float>(H * vs[k]), zs[k]);
        // The direction runs from the picture's centre at depth 0 to the vertex. With x and y cut
        // to a third, the normal is shorter than 1 wherever the vertex is off the centre.
        mBuffer.SetNormal(index + k, static_cast<float>(s * dx / l / 3), static_cast<float>(s * dy / l / 3),
                          static_cast<float>(s * z / l));
        mBuffer.SetColor(index + k, white);
        mBuffer.SetTexture(index + k, static_cast<float>(u), static_cast<float>(vs[k]));
      }
    }
  }
  mBuffer.Unlock();
}

void Lu3DFaceNode::SetTexture(SDL_Surface* surface, const LuRect& rect) {
  mSurface = surface;
  mRect = rect;
}

void Lu3DFaceNode::Draw(Lu3DCanvas& canvas) {
  if (canvas.GetTransformation().m22 < 0) return;  // turned away from the viewer
  canvas.PushName(this);
  if (mSurface) {
    unsigned int w = 0, h = 0;
    canvas.BindTexture(mSurface.Get(), w, h, Lu3DSphereTextureEdge(mSurface->w), Lu3DSphereTextureEdge(mSurface->h));
    for (int i = 0; i < mRows; ++i) {
      // With 3 columns a band has 8 vertices, which make 6 triangles.
      mBuffer.Apply(2 * (mColumns + 1) * i, 2 * mColumns);
      canvas.polygonCount += 2 * mColumns;
    }
  }
  unsigned int w = 0, h = 0;
  canvas.BindTexture(nullptr, w, h);
  canvas.PopName();
}

bool Lu3DFaceNode::SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2) {
  isMousePath = Lu3DFaceHit(mSurface.Get(), mRect, mHeights.empty() ? 0 : mHeights[0], p1, p2);
  return isMousePath;
}

bool Lu3DFaceNode::IsHit(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) {
  return n >= 1 && names[0] == GetName() &&
         Lu3DFaceHit(mSurface.Get(), mRect, mHeights.empty() ? 0 : mHeights[0], p1, p2);
}
