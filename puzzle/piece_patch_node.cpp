#include "puzzle/piece_patch_node.h"

#include <algorithm>
#include <cmath>

#include "graphics/pixel_access.h"

bool LuPiecePatchNode::sSkipEmptyQuads = true;

LuPiecePatchNode::LuPiecePatchNode(SDL_Surface* picture, const LuRect& rect, int slices, int stacks, float R,
                                   float latitude)
    : Lu3DSphereNode(picture, rect, slices, stacks, R, latitude),
      mVisible(static_cast<size_t>(slices > 0 ? slices : 0) * static_cast<size_t>(stacks > 0 ? stacks : 0), 1) {
  // Drawn on the ball, hit on the ball (with or without a vertex buffer).
  mOnBall = true;
  PlaceOnBall(latitude);
  SDL_Surface* s = GetSurface();
  if (!s || s->w <= 0 || s->h <= 0 || mVisible.empty()) {
    MakeStrips();
    return;
  }
  // The texture is the picture scaled to a power of two and read with
  // linear filtering: a texel reaches about two texture texels, plus the
  // scaling's own footprint, into the picture around it.
  const double ratio = std::max({1.0, static_cast<double>(s->w) / Lu3DSphereTextureEdge(s->w),
                                 static_cast<double>(s->h) / Lu3DSphereTextureEdge(s->h)});
  const int margin = 2 * static_cast<int>(std::ceil(ratio)) + 2;
  // Texture coordinates run over the whole picture.
  for (int i = 0; i < slices; ++i) {
    const int y0 = std::max(0, static_cast<int>(std::floor(static_cast<double>(s->h) * i / slices)) - margin);
    const int y1 = std::min(s->h, static_cast<int>(std::ceil(static_cast<double>(s->h) * (i + 1) / slices)) + margin);
    for (int j = 0; j < stacks; ++j) {
      const int x0 = std::max(0, static_cast<int>(std::floor(static_cast<double>(s->w) * j / stacks)) - margin);
      const int x1 = std::min(s->w, static_cast<int>(std::ceil(static_cast<double>(s->w) * (j + 1) / stacks)) + margin);
      bool any = false;
      for (int y = y0; y < y1 && !any; ++y)
        for (int x = x0; x < x1 && !any; ++x) any = (ColorSample(s->format, getpixel(s, x, y)) & 0xFF) != 0;
      mVisible[static_cast<size_t>(i) * stacks + j] = any;
    }
  }
  MakeStrips();
}

void LuPiecePatchNode::PlaceOnBall(float latitude) {
  LuVertexBuffer& buffer = VertexBuffer();
  if (!GetSurface() || Slices() <= 0 || Stacks() <= 0 || !buffer.Lock()) return;
  // The grid of the plain patch, vertex for vertex.
  const LuRect& rect = GetRect();
  const double R = Radius();
  for (int i = 0; i < Slices(); ++i) {
    const double ys[2] = {rect.y + static_cast<double>(rect.h) * i / Slices(),
                          rect.y + static_cast<double>(rect.h) * (i + 1) / Slices()};
    for (int j = 0; j <= Stacks(); ++j) {
      const double X = rect.x + static_cast<double>(rect.w) * j / Stacks();
      for (int k = 0; k < 2; ++k) {
        float position[3], normal[3];
        Lu3DSpherePoint(X, ys[k], R, latitude, position, normal);
        const double length =
            std::sqrt(static_cast<double>(position[0]) * position[0] + static_cast<double>(position[1]) * position[1] +
                      static_cast<double>(position[2]) * position[2]);
        if (!(length > 0)) continue;
        const double f = R / length;
        buffer.SetVertex(2 * (j + (Stacks() + 1) * i) + k, static_cast<float>(position[0] * f),
                         static_cast<float>(position[1] * f), static_cast<float>(position[2] * f));
      }
    }
  }
  buffer.Unlock();
  MeasureMesh();
}

void LuPiecePatchNode::MakeStrips() {
  // One strip per band as the plain patch draws, trimmed to the band's
  // first and last visible quad; empty bands are left out.
  mFirsts.clear();
  mCounts.clear();
  mPolygons = 0;
  const int stacks = Stacks();
  for (int i = 0; i < Slices(); ++i) {
    int first = 0, last = stacks - 1;
    while (first < stacks && !QuadVisible(i, first)) ++first;
    while (last > first && !QuadVisible(i, last)) --last;
    if (first >= stacks) continue;
    mFirsts.push_back(2 * (first + (stacks + 1) * i));
    mCounts.push_back(2 * (last - first + 1) + 2);
    mPolygons += 2 * (last - first + 1);
  }
}

bool LuPiecePatchNode::QuadVisible(int band, int stack) const {
  if (band < 0 || band >= Slices() || stack < 0 || stack >= Stacks()) return false;
  return mVisible[static_cast<size_t>(band) * Stacks() + stack] != 0;
}

int LuPiecePatchNode::VisibleQuads() const {
  int n = 0;
  for (unsigned char v : mVisible) n += v;
  return n;
}

void LuPiecePatchNode::Draw(Lu3DCanvas& canvas) {
  if (!sSkipEmptyQuads) {
    Lu3DSphereNode::Draw(canvas);
    return;
  }
  // The strips of all bands in one call; none outside the view.
  bool drawn = false;
  if (PassedBy(canvas, drawn)) {
    canvas.polygonCount += mPolygons;
    return;
  }
  canvas.PushName(this);
  if (SDL_Surface* s = GetSurface()) {
    unsigned int w = 0, h = 0;
    canvas.BindTexture(s, w, h, Lu3DSphereTextureEdge(s->w), Lu3DSphereTextureEdge(s->h));
    if (drawn) VertexBuffer().ApplyStrips(mFirsts.data(), mCounts.data(), static_cast<int>(mFirsts.size()));
    canvas.polygonCount += mPolygons;
    canvas.BindTexture(nullptr, w, h);
  }
  canvas.PopName();
}

bool LuPiecePatchNode::HitBy(const Lu3DPoint& p1, const Lu3DPoint& p2) const {
  return Lu3DSpherePatchHit(GetSurface(), GetRect(), Radius(), Latitude(), true, p1, p2);
}
