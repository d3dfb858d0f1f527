/*
 * Computes rectangle geometry from edges: it takes the smaller and larger of the signed edge
 * positions, then turns each pair back into a position and an unsigned length through Extent.
 * Right() and Bottom() are derived on each call, so changing x or y shifts them until w or h is
 * adjusted too. Conversions from floating point saturate before the cast, because casting an
 * out-of-range value is undefined.
 */
#include "graphics/geometry.h"

#include <cmath>

namespace {

int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }

// Subtracts in 64 bits because the span of two int32_t values can exceed INT32_MAX; hi must not be
// below lo, or the result wraps.
uint32_t Extent(int32_t lo, int32_t hi) {
  return static_cast<uint32_t>(static_cast<int64_t>(hi) - static_cast<int64_t>(lo));
}

int32_t FloatToInt(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(v);
}

uint32_t FloatToUnsigned(float v) {
  // The negated test catches NaN as well as zero and negative values.
  if (!(v > 0)) return 0;
  if (v >= 4294967295.0f) return UINT32_MAX;
  return static_cast<uint32_t>(v);
}

}  // namespace

LuRect::LuRect(const LuPoint& p1, const LuPoint& p2, const LuPoint& p3, const LuPoint& p4) {
  int32_t x0 = Min(Min(p1.x, p2.x), Min(p3.x, p4.x));
  int32_t x1 = Max(Max(p1.x, p2.x), Max(p3.x, p4.x));
  int32_t y0 = Min(Min(p1.y, p2.y), Min(p3.y, p4.y));
  int32_t y1 = Max(Max(p1.y, p2.y), Max(p3.y, p4.y));
  x = x0;
  y = y0;
  w = Extent(x0, x1);
  h = Extent(y0, y1);
}

void LuRect::Clip(const LuRect& o) {
  if (Right() < o.x || x > o.Right() || Bottom() < o.y || y > o.Bottom()) {
    *this = LuRect(o.x, o.y, 0, 0);
    return;
  }
  // Shrinking w by the distance x moves keeps Right() unchanged, which the far-edge test below
  // relies on. Clipping 0..10 to 4..7 gives x = 4, w = 6, then w = 3.
  if (o.x > x) {
    w -= Extent(x, o.x);
    x = o.x;
  }
  if (y < o.y) {
    h -= Extent(y, o.y);
    y = o.y;
  }
  if (Right() > o.Right()) w = Extent(x, o.Right());
  if (Bottom() > o.Bottom()) h = Extent(y, o.Bottom());
}

LuRect& LuRect::operator+=(const LuRect& o) {
  if (o.IsEmpty()) return *this;
  if (IsEmpty()) return *this = o;
  int32_t x0 = Min(x, o.x), y0 = Min(y, o.y);
  int32_t x1 = Max(Right(), o.Right()), y1 = Max(Bottom(), o.Bottom());
  *this = LuRect(x0, y0, Extent(x0, x1), Extent(y0, y1));
  return *this;
}

LuRect LuRect::AbsDiff(const LuRect& o) const {
  bool xDiffers = x != o.x || w != o.w;
  bool yDiffers = y != o.y || h != o.h;
  if (!xDiffers && !yDiffers) return LuRect();
  if (xDiffers && yDiffers) {
    LuRect u = *this;
    u += o;
    return u;
  }
  // One axis changed: the other keeps the union of both extents, the
  // changed one the strip that moved.
  auto strip = [](int32_t lo1, int32_t hi1, int32_t lo2, int32_t hi2, int32_t* lo, uint32_t* len) {
    // With 0..10 becoming 0..15, the low edges match and the strip is 10..15. If both edges moved,
    // the strip is the whole union.
    if (lo1 != lo2 && hi1 == hi2) {
      *lo = Min(lo1, lo2);
      *len = Extent(*lo, Max(lo1, lo2));
    } else if (lo1 == lo2) {
      *lo = Min(hi1, hi2);
      *len = Extent(*lo, Max(hi1, hi2));
    } else {
      *lo = Min(lo1, lo2);
      *len = Extent(*lo, Max(hi1, hi2));
    }
  };
  auto unite = [](int32_t lo1, int32_t hi1, int32_t lo2, int32_t hi2, int32_t* lo, uint32_t* len) {
    *lo = Min(lo1, lo2);
    *len = Extent(*lo, Max(hi1, hi2));
  };
  LuRect r;
  if (yDiffers) {
    unite(x, Right(), o.x, o.Right(), &r.x, &r.w);
    strip(y, Bottom(), o.y, o.Bottom(), &r.y, &r.h);
  } else {
    unite(y, Bottom(), o.y, o.Bottom(), &r.y, &r.h);
    strip(x, Right(), o.x, o.Right(), &r.x, &r.w);
  }
  return r;
}

LuFloatRect::operator LuRect() const {
  return LuRect(FloatToInt(std::floor(x + 0.5f)), FloatToInt(std::floor(y + 0.5f)),
                FloatToUnsigned(std::floor(w + 0.5f)), FloatToUnsigned(std::floor(h + 0.5f)));
}

LuFixed LuFixed::FromDouble(double value) {
  double scaled = value * 4294967296.0;
  if (!(scaled == scaled)) return FromRaw(0);
  if (scaled >= 9.2233720368547758e18) return FromRaw(INT64_MAX);
  if (scaled <= -9.2233720368547758e18) return FromRaw(INT64_MIN);
  return FromRaw(static_cast<int64_t>(scaled));
}

LuFixed LuFixed::operator*(const LuFixed& b) const {
  // Two 64-bit raws need up to 128 bits; shifting by 32 removes the doubled scale.
  __int128 product = static_cast<__int128>(v) * static_cast<__int128>(b.v);
  return FromRaw(static_cast<int64_t>(static_cast<uint64_t>(static_cast<unsigned __int128>(product >> 32))));
}

LuFixed LuFixed::Inverse() const {
  if (v == 0) return FromRaw(1);
  // The wanted raw value, 2^64 / v, has a numerator too large for int64_t, so 2^62 is divided and
  // the quotient scaled by 4. For 3.0 this gives 357913941 * 4 = 1431655764, one below the
  // truncated exact quotient.
  const int64_t kTwo62 = static_cast<int64_t>(1) << 62;
  int64_t q = kTwo62 / v;
  return FromRaw(static_cast<int64_t>(static_cast<uint64_t>(q) * 4u));
}
