/*
 * Draws a cube from one vertex buffer and tests rays against the same six faces. The constructor
 * writes four vertices per face starting at 4 * f, and pictures, rectangles, corners and normals
 * share that face index f. Draw binds each face's picture in turn, while HitFace maps a crossing
 * point back to a texel with the same orientation that the vertices' texture coordinates have.
 * SetMousePath and IsHit both rest on HitFace.
 */
#include "scene3d/box_node3d.h"

#include "graphics/pixel_access.h"

// The faces lie at z = 0, z = 1, y = 1, y = 0, x = 0 and x = 1. sNormal and, in HitFace, kAxis,
// kPlane and the switch depend on this order and must change with it.
const float Lu3DBoxNode::sCoordinates[6][4][3] = {
    {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}},
    {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, {{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}},
    {{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
};

const float Lu3DBoxNode::sNormal[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}};

Lu3DBoxNode::Lu3DBoxNode(SDL_Surface* s0, const LuRect& r0, SDL_Surface* s1, const LuRect& r1, SDL_Surface* s2,
                         const LuRect& r2, SDL_Surface* s3, const LuRect& r3, SDL_Surface* s4, const LuRect& r4,
                         SDL_Surface* s5, const LuRect& r5)
    : mBuffer(24, true, true, false, true, nullptr) {
  SDL_Surface* const surfaces[6] = {s0, s1, s2, s3, s4, s5};
  const LuRect* const rects[6] = {&r0, &r1, &r2, &r3, &r4, &r5};
  for (int f = 0; f < 6; ++f) {
    mSurfaces[f] = surfaces[f];
    mRects[f] = *rects[f];
  }
  // Pictures and rectangles are stored already, so HitFace works even when the buffer cannot be
  // locked.
  if (!mBuffer.Lock()) return;
  // Strip order c0, c1, c3, c2 draws the quad c0 c1 c2 c3.
  static const int kCorner[4] = {0, 1, 3, 2};
  for (int f = 0; f < 6; ++f) {
    SDL_Surface* s = mSurfaces[f].Get();
    // A picture without width or height is passed over because the texture coordinates divide by
    // both.
    if (!s || s->w <= 0 || s->h <= 0) continue;
    const LuRect& r = mRects[f];
    const float W = static_cast<float>(s->w), H = static_cast<float>(s->h);
    const float u0 = r.x / W, u1 = (r.x + static_cast<float>(r.w)) / W;
    const float v0 = r.y / H, v1 = (r.y + static_cast<float>(r.h)) / H;
    // Listed in strip order, so entry k belongs to corner kCorner[k]. A 64 wide rectangle at x =
    // 32 in a 128 wide picture gives u0 = 0.25 and u1 = 0.75.
    const float uv[4][2] = {{u0, v0}, {u0, v1}, {u1, v0}, {u1, v1}};
    for (int k = 0; k < 4; ++k) {
      const float* c = sCoordinates[f][kCorner[k]];
      mBuffer.SetVertex(4 * f + k, c[0], c[1], c[2]);
      mBuffer.SetNormal(4 * f + k, sNormal[f][0], sNormal[f][1], sNormal[f][2]);
      mBuffer.SetTexture(4 * f + k, uv[k][0], uv[k][1]);
    }
  }
  mBuffer.Unlock();
}

Lu3DBoxNode::~Lu3DBoxNode() {}

void Lu3DBoxNode::Draw(Lu3DCanvas& canvas) {
  canvas.PushName(this);
  for (int f = 0; f < 6; ++f) {
    SDL_Surface* s = mSurfaces[f].Get();
    if (!s) continue;
    unsigned int w = 0, h = 0;
    canvas.BindTexture(s, w, h, s->w < 128 ? 64 : 128, 128);
    // Four strip vertices make two triangles; face 3, for example, uses vertices 12 to 15.
    mBuffer.Apply(4 * f, 2);
    canvas.polygonCount += 2;
    canvas.BindTexture(nullptr, w, h);
  }
  canvas.PopName();
}

bool Lu3DBoxNode::IsSolid(Lu3DPoint p) { return p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1 && p.z >= 0 && p.z <= 1; }

bool Lu3DBoxNode::HandleMouseEnter() {
  mEntered = true;
  return false;
}

bool Lu3DBoxNode::HandleMouseLeave() {
  mEntered = false;
  return false;
}

int Lu3DBoxNode::HitFace(const Lu3DPoint& p1, const Lu3DPoint& p2) const {
  const float d[3] = {p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
  const float o[3] = {p1.x, p1.y, p1.z};
  // Per face: the axis of its plane and the plane's position.
  static const int kAxis[6] = {2, 2, 1, 1, 0, 0};
  static const float kPlane[6] = {0, 1, 1, 0, 0, 1};
  // The search stops at the first match in index order, not at the nearest face. That is enough
  // for SetMousePath and IsHit, which only ask whether there is one.
  for (int f = 0; f < 6; ++f) {
    SDL_Surface* s = mSurfaces[f].Get();
    if (!s) continue;
    const int axis = kAxis[f];
    if (d[axis] == 0) continue;  // parallel to the face
    const float t = (kPlane[f] - o[axis]) / d[axis];
    const float x = o[0] + t * d[0], y = o[1] + t * d[1], z = o[2] + t * d[2];
    float u = 0, v = 0;
    switch (f) {
      case 0:
        u = x, v = y;
        break;
      case 1:
        u = 1 - x, v = y;
        break;
      case 2:
        u = x, v = z;
        break;
      case 3:
        u = x, v = 1 - z;
        break;
      case 4:
        u = 1 - z, v = y;
        break;
      default:
        u = z, v = y;
        break;
    }
    // The negated form makes a NaN miss. The upper bounds are exclusive because u = 1 would map to
    // r.x + r.w, the column after the rectangle.
    if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) continue;
    const LuRect& r = mRects[f];
    int px = static_cast<int>(r.x + u * static_cast<float>(r.w));
    int py = static_cast<int>(r.y + v * static_cast<float>(r.h));
    if ((getpixel(s, px, py) & 0xFF) > 64) return f;
  }
  return -1;
}

bool Lu3DBoxNode::SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2) {
  isMousePath = HitFace(p1, p2) >= 0;
  return isMousePath;
}

// A matching name is not enough: the ray is tested again, so that transparent texels do not count
// as hits.
bool Lu3DBoxNode::IsHit(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) {
  return n >= 1 && names[0] == GetName() && HitFace(p1, p2) >= 0;
}
