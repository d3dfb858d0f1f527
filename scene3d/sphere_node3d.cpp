#include "scene3d/sphere_node3d.h"

#include <cmath>

#include "graphics/pixel_access.h"
#include "graphics/texture_cache.h"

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

namespace {

// A ray p + t d in double precision.
struct Ray {
  double p[3];
  double d[3];

  Ray(const Lu3DPoint& p1, const Lu3DPoint& p2)
      : p{p1.x, p1.y, p1.z}, d{double(p2.x) - p1.x, double(p2.y) - p1.y, double(p2.z) - p1.z} {}
  void At(double t, double point[3]) const {
    for (int i = 0; i < 3; ++i) point[i] = p[i] + t * d[i];
  }
};

// Where the ray leaves the sphere of radius r about the origin (the farther
// crossing), in front of its first point: false when the ray misses or only
// touches the sphere, has no direction, or leaves it behind that point.
bool Leaves(const Ray& ray, double r, double& t) {
  const double* p = ray.p;
  const double* d = ray.d;
  const double a = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  const double b = p[0] * d[0] + p[1] * d[1] + p[2] * d[2];  // half the linear term
  const double c = p[0] * p[0] + p[1] * p[1] + p[2] * p[2] - r * r;
  const double disc = b * b - a * c;
  // Written so that a non-finite ray misses.
  if (!(a > 0 && disc > 0)) return false;
  t = (std::sqrt(disc) - b) / a;
  return t > 0;
}

// How far the ray's point at t lies outside the plain mapping's surface
// (negative inside), with the panorama point in its direction.
bool PlainExcess(const Ray& ray, double t, double R, double latitude, double& X, double& Y, double& excess) {
  double point[3];
  ray.At(t, point);
  if (!Lu3DSpherePanoramaPoint(point, R, latitude, X, Y)) return false;
  const double sa = std::sin(X / R), ca = std::cos(X / R);
  const double sb = std::sin(Y / R), cb = std::cos(Y / R);
  const double y = ca * sb / std::cos(latitude);
  const double radius = R * std::sqrt(sa * sa * cb * cb + y * y + ca * ca * cb * cb);
  excess = std::sqrt(point[0] * point[0] + point[1] * point[1] + point[2] * point[2]) - radius;
  return true;
}

}  // namespace

bool Lu3DSpherePanoramaPoint(const double d[3], double R, double latitude, double& X, double& Y) {
  if (!(d[2] > 0)) return false;
  // d is a multiple of (sin a cos b, cos a sin b / cos latitude, cos a cos b).
  X = R * std::atan2(d[0], d[2]);
  Y = R * std::atan2(std::cos(latitude) * d[1], d[2]);
  return true;
}

bool Lu3DSpherePatchHit(SDL_Surface* surface, const LuRect& rect, float R, float latitude, bool onBall,
                        const Lu3DPoint& p1, const Lu3DPoint& p2) {
  if (!surface || !(R > 0)) return false;
  const Ray ray(p1, p2);
  double t = 0, X = 0, Y = 0, point[3];
  if (!Leaves(ray, R, t)) return false;
  ray.At(t, point);
  if (!Lu3DSpherePanoramaPoint(point, R, latitude, X, Y)) return false;
  if (!onBall) {
    // The plain surface's radius depends on the direction: secant steps
    // along the ray from the sphere's crossing to the surface's.
    double t0 = t, e0 = 0, e1 = 0;
    if (!PlainExcess(ray, t0, R, latitude, X, Y, e0)) return false;
    // The first step as if the ray ran straight out from the centre.
    const double length = std::sqrt(ray.d[0] * ray.d[0] + ray.d[1] * ray.d[1] + ray.d[2] * ray.d[2]);
    double t1 = t0 - e0 / length;
    for (int step = 0; step < 12; ++step) {
      if (!PlainExcess(ray, t1, R, latitude, X, Y, e1)) return false;
      if (std::fabs(e1) < 1e-6 || e1 == e0) break;
      const double next = t1 - e1 * (t1 - t0) / (e1 - e0);
      t0 = t1, e0 = e1, t1 = next;
    }
    if (!(t1 > 0)) return false;
  }
  // Written so that a non-finite point misses.
  const double dx = X - rect.x;
  const double dy = Y - rect.y;
  if (!(dx >= 0 && dx < surface->w && dy >= 0 && dy < surface->h)) return false;
  const int px = static_cast<int>(dx);
  const int py = static_cast<int>(dy);
  return (getpixel(surface, px, py) & 0xFF) >= kSphereHitAlpha;
}

Lu3DSphereNode::Lu3DSphereNode(SDL_Surface* surface, const LuRect& rect, int slices, int stacks, float R,
                               float latitude)
    : mRect(rect),
      mSlices(slices),
      mStacks(stacks),
      mRadius(R),
      mLatitude(latitude),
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
  MeasureMesh();
}

bool Lu3DSphereNode::sSkipOutsideView = true;

void Lu3DSphereNode::MeasureMesh() { mMeasured = mBuffer.Bounds(mCentre, mReach); }

bool Lu3DSphereNode::OutsideView(const Lu3DCanvas& canvas) const {
  return sSkipOutsideView && mMeasured && canvas.OutsideView(mCentre, mReach);
}

bool Lu3DSphereNode::PassedBy(const Lu3DCanvas& canvas, bool& drawn) const {
  drawn = !OutsideView(canvas);
  return !drawn && LuSurfaceInfo::IsTexture(mSurface.Get());
}

void Lu3DSphereNode::SetTexture(SDL_Surface* surface, const LuRect& rect) {
  mSurface = surface;
  mRect = rect;
}

void Lu3DSphereNode::Draw(Lu3DCanvas& canvas) {
  bool drawn = false;
  if (PassedBy(canvas, drawn)) {
    canvas.polygonCount += 2 * mStacks * mSlices;
    return;
  }
  canvas.PushName(this);
  if (mSurface) {
    unsigned int w = 0, h = 0;
    canvas.BindTexture(mSurface.Get(), w, h, Lu3DSphereTextureEdge(mSurface->w), Lu3DSphereTextureEdge(mSurface->h));
    for (int i = 0; i < mSlices; ++i) {
      if (drawn) mBuffer.Apply(2 * (mStacks + 1) * i, 2 * mStacks);
      canvas.polygonCount += 2 * mStacks;
    }
    canvas.BindTexture(nullptr, w, h);
  }
  canvas.PopName();
}

bool Lu3DSphereNode::SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2) {
  isMousePath = Lu3DSpherePatchHit(mSurface.Get(), mRect, mRadius, mLatitude, mOnBall, p1, p2);
  return isMousePath;
}

bool Lu3DSphereNode::IsHit(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) {
  return n >= 1 && names[0] == GetName() &&
         Lu3DSpherePatchHit(mSurface.Get(), mRect, mRadius, mLatitude, mOnBall, p1, p2);
}
