#include "scene3d/sphere_node3d.h"

#include <cmath>

#include "graphics/pixel_access.h"

void Lu3DSpherePoint(double X, double Y, double R, double latitude, float position[3], float normal[3]) {
  double a = X / R;
  double b = Y / R;
  double sa = std::sin(a), ca = std::cos(a);
  double sb = std::sin(b), cb = std::cos(b);
  position[0] = static_cast<float>(R * sa * cb);
  position[1] = static_cast<float>(R * ca * sb / std::cos(latitude));
  position[2] = static_cast<float>(R * ca * cb);
  normal[0] = static_cast<float>(-sa * cb);
  normal[1] = static_cast<float>(-ca * sb);
  normal[2] = static_cast<float>(-ca * cb);
}

unsigned int Lu3DSphereTextureEdge(int edge) {
  if (edge >= 512) return 512;
  if (edge >= 256) return 256;
  if (edge >= 128) return 128;
  return 64;
}

bool Lu3DSpherePatchHit(SDL_Surface* surface, const LuRect& rect, float R, const Lu3DPoint& p1, const Lu3DPoint& p2) {
  if (!surface) return false;
  if (!(p2.z > p1.z)) return false;
  float k = (R - p1.z) / (p2.z - p1.z);
  float x = p1.x + (p2.x - p1.x) * k;
  float y = p1.y + (p2.y - p1.y) * k;
  // Written so that a non-finite crossing misses.
  float dx = x - static_cast<float>(rect.x);
  float dy = y - static_cast<float>(rect.y);
  if (!(dx >= 0 && dx < static_cast<float>(surface->w) && dy >= 0 && dy < static_cast<float>(surface->h))) return false;
  int px = static_cast<int>(dx);
  int py = static_cast<int>(dy);
  // Guards against the float edge rounding up to the width.
  if (px >= surface->w || py >= surface->h) return false;
  return (getpixel(surface, px, py) & 0xFF) >= kSphereHitAlpha;
}

Lu3DSphereNode::Lu3DSphereNode(SDL_Surface* surface, const LuRect& rect, int slices, int stacks, float R,
                               float latitude)
    : mRect(rect),
      mSlices(slices),
      mStacks(stacks),
      mRadius(R),
      mBuffer(slices > 0 && stacks > 0 ? 2 * slices * (stacks + 1) : 0, true, true, true, true, nullptr) {
  mSurface = surface;
  FillVertexBuffer(latitude);
}

Lu3DSphereNode::~Lu3DSphereNode() {}

void Lu3DSphereNode::FillVertexBuffer(float latitude) {
  if (!mSurface || mSlices <= 0 || mStacks <= 0 || !mBuffer.Lock()) return;
  double W = mSurface->w;
  double H = mSurface->h;
  double R = mRadius;
  const LuColor white(255, 255, 255);
  for (int i = 0; i < mSlices; ++i) {
    double y1 = mRect.y + static_cast<double>(mRect.h) * i / mSlices;
    double y2 = mRect.y + static_cast<double>(mRect.h) * (i + 1) / mSlices;
    for (int j = 0; j <= mStacks; ++j) {
      double X = mRect.x + static_cast<double>(mRect.w) * j / mStacks;
      float u = static_cast<float>(static_cast<double>(mRect.w) * j / mStacks / W);
      int index = 2 * (j + (mStacks + 1) * i);
      const double ys[2] = {y1, y2};
      for (int k = 0; k < 2; ++k) {
        float position[3], normal[3];
        Lu3DSpherePoint(X, ys[k], R, latitude, position, normal);
        mBuffer.SetVertex(index + k, position[0], position[1], position[2]);
        mBuffer.SetNormal(index + k, normal[0], normal[1], normal[2]);
        mBuffer.SetColor(index + k, white);
        mBuffer.SetTexture(index + k, u, static_cast<float>((ys[k] - mRect.y) / H));
      }
    }
  }
  mBuffer.Unlock();
}

void Lu3DSphereNode::SetTexture(SDL_Surface* surface, const LuRect& rect) {
  mSurface = surface;
  mRect = rect;
}

void Lu3DSphereNode::Draw(Lu3DCanvas& canvas) {
  canvas.PushName(this);
  if (mSurface) {
    unsigned int w = 0, h = 0;
    canvas.BindTexture(mSurface.Get(), w, h, Lu3DSphereTextureEdge(mSurface->w), Lu3DSphereTextureEdge(mSurface->h));
    for (int i = 0; i < mSlices; ++i) {
      mBuffer.Apply(2 * (mStacks + 1) * i, 2 * mStacks);
      canvas.polygonCount += 2 * mStacks;
    }
    canvas.BindTexture(nullptr, w, h);
  }
  canvas.PopName();
}

bool Lu3DSphereNode::SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2) {
  isMousePath = Lu3DSpherePatchHit(mSurface.Get(), mRect, mRadius, p1, p2);
  return isMousePath;
}

bool Lu3DSphereNode::IsHit(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) {
  return n >= 1 && names[0] == GetName() && Lu3DSpherePatchHit(mSurface.Get(), mRect, mRadius, p1, p2);
}
