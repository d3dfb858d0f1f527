// Integer points and rectangles, the float rectangle and the 32.32
// fixed-point number of the rasteriser. Plain values; every rounding rule
// here is relied on pixel for pixel by the canvases and the dirty-rectangle
// logic of the views.
//
// This header also brings in the colour types (graphics/color.h); the 2D
// transformation (graphics/transformation.h) stands on this header, so
// including it gives a drawing unit all of its value types.
#ifndef LUMORA_GRAPHICS_GEOMETRY_H
#define LUMORA_GRAPHICS_GEOMETRY_H

#include <cstdint>

struct LuPoint {
  int32_t x, y;

  LuPoint() : x(0), y(0) {}
  LuPoint(int32_t px, int32_t py) : x(px), y(py) {}
  bool operator==(const LuPoint& p) const { return x == p.x && y == p.y; }
  bool operator!=(const LuPoint& p) const { return !(*this == p); }
};

// Half-open rectangle: covers x <= px < x + w, y <= py < y + h; empty when
// w or h is 0. Edge sums (x + w) are signed 32-bit values; callers keep w
// and h below 2^31.
struct LuRect {
  int32_t x, y;
  uint32_t w, h;

  LuRect() : x(0), y(0), w(0), h(0) {}
  LuRect(int32_t rx, int32_t ry, uint32_t rw, uint32_t rh) : x(rx), y(ry), w(rw), h(rh) {}
  // Bounding box of four points, without the +1 of pixel counting.
  LuRect(const LuPoint& a, const LuPoint& b, const LuPoint& c, const LuPoint& d);

  int32_t Right() const { return static_cast<int32_t>(static_cast<uint32_t>(x) + w); }
  int32_t Bottom() const { return static_cast<int32_t>(static_cast<uint32_t>(y) + h); }
  bool IsEmpty() const { return w == 0 || h == 0; }

  bool Contains(int px, int py) const { return x <= px && px < Right() && y <= py && py < Bottom(); }
  bool Contains(const LuPoint& p) const { return Contains(p.x, p.y); }
  // Edge comparison only, so an empty r inside (or on the edge) counts.
  bool Contains(const LuRect& r) const {
    return x <= r.x && y <= r.y && Right() >= r.Right() && Bottom() >= r.Bottom();
  }

  // Intersection in place. The overlap test is inclusive: rectangles that
  // only touch leave a zero-width or zero-height rectangle on the shared
  // edge; disjoint ones leave (other.x, other.y, 0, 0).
  void Clip(const LuRect& other);
  // Union in place; an empty rectangle on either side does not count.
  LuRect& operator+=(const LuRect& other);
  // The area that changed between this (old) and other (new) placement.
  LuRect AbsDiff(const LuRect& other) const;

  bool operator==(const LuRect& r) const { return x == r.x && y == r.y && w == r.w && h == r.h; }
  bool operator!=(const LuRect& r) const { return !(*this == r); }
};

struct LuFloatRect {
  float x, y, w, h;

  LuFloatRect() : x(0), y(0), w(0), h(0) {}
  LuFloatRect(float rx, float ry, float rw, float rh) : x(rx), y(ry), w(rw), h(rh) {}
  // floor(v + 0.5) per field in single precision; w and h not below 0.
  operator LuRect() const;
};

// 32.32 fixed-point number: the value is v / 2^32. All arithmetic wraps
// modulo 2^64.
struct LuFixed {
  int64_t v;

  LuFixed() : v(0) {}
  // The integer n (raw n * 2^32).
  LuFixed(int n) : v(static_cast<int64_t>(static_cast<uint64_t>(static_cast<int64_t>(n)) << 32)) {}

  static LuFixed FromRaw(int64_t raw) {
    LuFixed f;
    f.v = raw;
    return f;
  }
  // value * 2^32 truncated toward zero; out-of-range values saturate and
  // NaN gives 0.
  static LuFixed FromDouble(double value);

  LuFixed operator+(const LuFixed& b) const {
    return FromRaw(Wrap(static_cast<uint64_t>(v) + static_cast<uint64_t>(b.v)));
  }
  LuFixed operator-(const LuFixed& b) const {
    return FromRaw(Wrap(static_cast<uint64_t>(v) - static_cast<uint64_t>(b.v)));
  }
  LuFixed& operator+=(const LuFixed& b) { return *this = *this + b; }
  LuFixed& operator-=(const LuFixed& b) { return *this = *this - b; }
  // Bits 32 to 95 of the exact 128-bit product (rounds toward -infinity).
  LuFixed operator*(const LuFixed& b) const;
  LuFixed& operator*=(const LuFixed& b) { return *this = *this * b; }
  // raw * n.
  LuFixed operator*(int n) const {
    return FromRaw(Wrap(static_cast<uint64_t>(v) * static_cast<uint64_t>(static_cast<int64_t>(n))));
  }
  // (2^62 div v) * 4, truncating; raw 1 for 0.
  LuFixed Inverse() const;
  // this * b.Inverse(): not exact, up to two low bits are lost.
  LuFixed operator/(const LuFixed& b) const { return *this * b.Inverse(); }
  LuFixed& operator/=(const LuFixed& b) { return *this = *this / b; }

  bool operator==(const LuFixed& b) const { return v == b.v; }
  bool operator!=(const LuFixed& b) const { return v != b.v; }
  bool operator<(const LuFixed& b) const { return v < b.v; }
  bool operator<=(const LuFixed& b) const { return v <= b.v; }
  bool operator>(const LuFixed& b) const { return v > b.v; }
  bool operator>=(const LuFixed& b) const { return v >= b.v; }

  // Integer part, rounded toward -infinity.
  int32_t Floor() const { return static_cast<int32_t>(v >> 32); }

 private:
  static int64_t Wrap(uint64_t u) { return static_cast<int64_t>(u); }
};

#include "graphics/color.h"

#endif
