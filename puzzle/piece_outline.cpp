#include "puzzle/piece_outline.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "foundation/pi_constants.h"
#include "puzzle/jigsaw_piece.h"

namespace {

const double kUnit = kPiDouble / 2 / 1024;
// Corners of neighbouring pieces this close (units, in both coordinates)
// are one corner.
const int kWeld = 6;

struct Vec {
  double x, y, z;
};

Vec operator+(Vec a, Vec b) { return Vec{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return Vec{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double k, Vec a) { return Vec{k * a.x, k * a.y, k * a.z}; }
Vec Cross(Vec a, Vec b) { return Vec{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(Vec a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
Vec Unit(Vec a) { return (1 / Length(a)) * a; }

// The direction of a global point (longitude, signed latitude), as
// LuRingLayout::TransformPoint reads it. A corner within a few units of a
// pole is the pole: the ring heights are whole units, so the last ring's
// pole corner can stop short of it.
Vec Direction(LuPoint g) {
  int lat = g.y;
  if (lat <= -1024 + 16) lat = -1024;
  if (lat >= 1024 - 16) lat = 1024;
  const double a = (g.x - 2048) * kUnit, b = lat * kUnit + kPiDouble / 2;
  return Vec{std::cos(a) * std::sin(b), std::sin(a) * std::sin(b), std::cos(b)};
}

// A cell's texel space: where its patch shows a direction.
class TexelSpace {
 public:
  TexelSpace(const LuRingLayout& layout, int ring, int column)
      : mFrame(LuRingLayout::Transformation(layout.AngleA(ring, column) - static_cast<float>(kPiDouble),
                                            layout.AngleB(ring) - static_cast<float>(kPiDouble / 2))),
        mCosK(std::cos(static_cast<double>(layout.PatchAngle(ring)))) {}

  // Texel position of direction d in twips.
  void Twips(Vec d, long long& x, long long& y) const {
    const Lu3DTransformation& m = mFrame;
    const double rx = m.m00 * d.x + m.m01 * d.y + m.m02 * d.z;
    const double ry = m.m10 * d.x + m.m11 * d.y + m.m12 * d.z;
    const double rz = m.m20 * d.x + m.m21 * d.y + m.m22 * d.z;
    // The patch puts texel (x, y) at (cos x cos y, sin x cos y,
    // -cos x sin y / cos k); this is its inverse (pieces lie within a
    // quarter turn of their centre, so rx > 0).
    x = std::llround(20 * std::atan2(ry, rx) / kUnit);
    y = std::llround(20 * std::atan2(-rz * mCosK, rx) / kUnit);
  }

 private:
  Lu3DTransformation mFrame;
  double mCosK;
};

// The points of one edge on the ball, from the direction p to q (q itself
// left out): its jigsaw curve laid out along the great circle through both.
void EdgePoints(Vec p, Vec q, int height, int dir, std::vector<Vec>& points) {
  points.push_back(p);
  const Vec sum = p + q;
  const double chord = Length(q - p);
  if (chord < 1e-9) return;
  const double half = std::atan2(chord / 2, Length(sum) / 2) / kUnit;  // half the edge, in units
  const long long whole = std::llround(half);
  if (whole < 1) return;
  const Vec m = Unit(sum), e1 = Unit(q - p);
  // Across the edge to the side a piece's own texel frame turns its
  // direction to: x east and y toward ring 0's pole make e1 x m.
  const Vec e2 = Cross(e1, m);
  // The curve in the edge's frame: (s, t) units along and across it.
  Luvector<FlashEdge> curve;
  JigsawEdge(curve, LuPoint(static_cast<int32_t>(-whole), 0), LuPoint(static_cast<int32_t>(whole), 0), height, dir, 0);
  if (curve.size == 0) return;
  const double scale = half / static_cast<double>(whole) / 20;  // twips of the frame to units of the ball
  auto at = [&](double s, double t) {
    const double a = s * scale * kUnit, b = t / 20 * kUnit;
    return std::cos(b) * (std::cos(a) * m + std::sin(a) * e1) + std::sin(b) * e2;
  };
  double sx = curve.data[0].x1, sy = curve.data[0].y1;
  for (unsigned i = 0; i < curve.size; ++i) {
    const double ex = curve.data[i].x2, ey = curve.data[i].y2;
    const double length = std::sqrt((ex - sx) * (ex - sx) + (ey - sy) * (ey - sy)) / 20;
    const int steps = static_cast<int>(std::ceil(length / kOutlineStep));
    for (int k = 1; k <= steps; ++k) {
      if (i + 1 == curve.size && k == steps) break;  // the next edge's first point
      const double f = static_cast<double>(k) / steps;
      points.push_back(at(sx + (ex - sx) * f, sy + (ey - sy) * f));
    }
    sx = ex, sy = ey;
  }
}

// Whether two global points lie within a few units (longitudes wrap).
bool Near(LuPoint a, LuPoint b) {
  int dx = ((a.x - b.x) % 4096 + 4096) % 4096;
  if (dx > 2048) dx -= 4096;
  return std::abs(dx) <= kWeld && std::abs(a.y - b.y) <= kWeld;
}

// The corner as every piece that shares it takes it: where the layout
// gives a shared corner a few units apart in its pieces (the ring heights
// are whole units, 2048 div rings), the least of those points by latitude,
// then longitude. Pieces sharing a corner lie in the same or the next ring,
// so both look at the same candidates.
LuPoint Welded(const LuRingLayout& layout, int ring, LuPoint corner) {
  if (std::abs(corner.y) >= 1024 - 16) return corner;  // a pole is one point anyway
  LuPoint best = corner;
  best.x = (best.x % 4096 + 4096) % 4096;
  for (int r = ring - 1; r <= ring + 1; ++r) {
    if (r < 0 || r >= layout.Rings()) continue;
    const int columns = layout.IsTwelvePieceRing(r) ? 16 : layout.GetPieceCount(r);
    for (int c = 0; c < columns; ++c) {
      LuPieceOutline other;
      if (!layout.Outline(r, c, other)) continue;
      for (int k = 0; k < other.count; ++k) {
        LuPoint p = other.global[k];
        if (!Near(p, corner)) continue;
        p.x = (p.x % 4096 + 4096) % 4096;
        if (p.y < best.y || (p.y == best.y && p.x < best.x)) best = p;
      }
    }
  }
  return best;
}

// LuSphereOutline over the layout's outline of the cell.
bool SphereEdges(const LuRingLayout& layout, int ring, int column, const LuPieceOutline& outline,
                 Luvector<FlashEdge>& edges) {
  if (outline.count < 3) return false;
  const int cell = layout.IsTwelvePieceRing(ring) ? column - column / 4 : column;
  const TexelSpace space(layout, ring, cell);
  LuPoint corners[kMaxCorners];
  for (int k = 0; k < outline.count; ++k) corners[k] = Welded(layout, ring, outline.global[k]);
  std::vector<Vec> points;
  for (int k = 0; k < outline.count; ++k)
    EdgePoints(Direction(corners[k]), Direction(corners[(k + 1) % outline.count]), outline.height, outline.dirs[k],
               points);
  std::vector<long long> xs(points.size()), ys(points.size());
  for (size_t i = 0; i < points.size(); ++i) space.Twips(points[i], xs[i], ys[i]);
  for (size_t i = 0; i < points.size(); ++i) {
    const size_t j = (i + 1) % points.size();
    if (xs[i] == xs[j] && ys[i] == ys[j]) continue;
    SubDivideBezierCurve(edges, static_cast<int>(xs[i]), static_cast<int>(ys[i]), static_cast<int>(xs[i]),
                         static_cast<int>(ys[i]), static_cast<int>(xs[j]), static_cast<int>(ys[j]), 1, 0, 0, 0);
  }
  return true;
}

}  // namespace

bool LuSphereOutline(const LuRingLayout& layout, int ring, int column, Luvector<FlashEdge>& edges) {
  LuPieceOutline outline;
  return layout.Outline(ring, column, outline) && SphereEdges(layout, ring, column, outline, edges);
}

bool LuCutCell(const LuRingLayout& layout, int ring, int column, LuCellCut& cut) {
  LuPieceOutline outline;
  cut.edges.clear();
  cut.ok = layout.Outline(ring, column, outline) && SphereEdges(layout, ring, column, outline, cut.edges);
  cut.margin = outline.margin;
  return cut.ok;
}
