/*
 * Maps points and rectangles through a 2D affine transformation, and composes and inverts such
 * transformations. The matrix work is done in double; results for integer types then pass through
 * a saturating conversion, so NaN and huge values still give defined integers. Points are
 * truncated after adding 0.5 while rectangle corners are rounded with floor, so the two differ for
 * some negative results: -2.3 gives -1 for a point and -2 for a corner.
 */
#include "graphics/transformation.h"

#include <cmath>

namespace {

// Double to int32 rounding toward zero, saturating instead of overflowing.
int32_t TruncToInt(double v) {
  // NaN must leave here: it would fail both range tests below and reach the cast, which is
  // undefined for it.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int32_t RoundToInt(double v) { return TruncToInt(std::floor(v + 0.5)); }

// Subtracting in 64 bits keeps the widest span, INT32_MIN to INT32_MAX, exact at 4294967295, which
// still fits the result.
uint32_t Extent(int32_t lo, int32_t hi) {
  return static_cast<uint32_t>(static_cast<int64_t>(hi) - static_cast<int64_t>(lo));
}

}  // namespace

LuPoint LuFloatTransformation::operator*(const LuPoint& p) const {
  // The identity leaves every point where it is (the +0.5 below would move
  // negative coordinates by one).
  if (IsIdentityMatrix() && tx == 0 && ty == 0) return p;
  return LuPoint(TruncToInt(a * p.x + b * p.y + tx + 0.5), TruncToInt(c * p.x + d * p.y + ty + 0.5));
}

LuFloatTransformation LuFloatTransformation::operator*(const LuFloatTransformation& t) const {
  return LuFloatTransformation(a * t.tx + b * t.ty + tx, c * t.tx + d * t.ty + ty, a * t.a + b * t.c, a * t.b + b * t.d,
                               c * t.a + d * t.c, c * t.b + d * t.d);
}

LuFloatTransformation LuFloatTransformation::Inverse() const {
  double det = Determinant();
  LuFloatTransformation r(0, 0, d / det, -b / det, -c / det, a / det);
  // The new translation is the old one sent through the inverted matrix and negated, so r.a to r.d
  // have to be set first.
  r.tx = -(r.a * tx + r.b * ty);
  r.ty = -(r.c * tx + r.d * ty);
  return r;
}

void LuFloatTransformation::ApplyTranslation(LuRect& r) const {
  // Unsigned addition wraps modulo 2^32 where a signed sum could overflow.
  r.x = static_cast<int32_t>(static_cast<uint32_t>(r.x) + static_cast<uint32_t>(TruncToInt(tx)));
  r.y = static_cast<int32_t>(static_cast<uint32_t>(r.y) + static_cast<uint32_t>(TruncToInt(ty)));
}

void LuFloatTransformation::Apply(LuRect& r) const {
  if (IsIdentityMatrix()) {
    ApplyTranslation(r);
    return;
  }
  const double xs[2] = {static_cast<double>(r.x), static_cast<double>(r.Right())};
  const double ys[2] = {static_cast<double>(r.y), static_cast<double>(r.Bottom())};
  int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    double px = xs[i & 1], py = ys[i >> 1];
    int32_t mx = RoundToInt(a * px + b * py + tx);
    int32_t my = RoundToInt(c * px + d * py + ty);
    // Corner 0 seeds all four limits, so their initial zeros never enter the box.
    if (i == 0 || mx < minX) minX = mx;
    if (i == 0 || mx > maxX) maxX = mx;
    if (i == 0 || my < minY) minY = my;
    if (i == 0 || my > maxY) maxY = my;
  }
  r = LuRect(minX, minY, Extent(minX, maxX), Extent(minY, maxY));
}

void LuFloatTransformation::Apply(LuFloatRect& r) const {
  const double xs[2] = {r.x, static_cast<double>(r.x) + r.w};
  const double ys[2] = {r.y, static_cast<double>(r.y) + r.h};
  float minX = 1000000, minY = 1000000, maxX = -1000000, maxY = -1000000;
  for (int i = 0; i < 4; ++i) {
    double px = xs[i & 1], py = ys[i >> 1];
    float mx = static_cast<float>(a * px + b * py + tx);
    float my = static_cast<float>(c * px + d * py + ty);
    if (mx < minX) minX = mx;
    if (mx > maxX) maxX = mx;
    if (my < minY) minY = my;
    if (my > maxY) maxY = my;
  }
  r = LuFloatRect(minX, minY, maxX - minX, maxY - minY);
}
