// The 2D affine transformation held by canvases: a point (x, y) maps to
// (a x + b y + tx, c x + d y + ty).
#ifndef LUMORA_GRAPHICS_TRANSFORMATION_H
#define LUMORA_GRAPHICS_TRANSFORMATION_H

#include <cmath>

#include "graphics/geometry.h"

struct LuFloatTransformation {
  double tx, ty, a, b, c, d;

  LuFloatTransformation() : tx(0), ty(0), a(1), b(0), c(0), d(1) {}
  LuFloatTransformation(double ttx, double tty, double ta = 1, double tb = 0, double tc = 0, double td = 1)
      : tx(ttx), ty(tty), a(ta), b(tb), c(tc), d(td) {}

  static LuFloatTransformation Translation(double dx, double dy) { return LuFloatTransformation(dx, dy); }
  static LuFloatTransformation Scaling(double sx, double sy) { return LuFloatTransformation(0, 0, sx, 0, 0, sy); }

  bool IsIdentityMatrix() const { return a == 1 && b == 0 && c == 0 && d == 1; }
  double Determinant() const { return a * d - b * c; }
  // All six terms are finite numbers.
  bool IsFinite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(tx) &&
           std::isfinite(ty);
  }
  // The determinant is a finite number other than 0, so Inverse() exists.
  bool IsInvertible() const {
    double det = Determinant();
    return det != 0.0 && std::isfinite(det);
  }

  // (trunc(a x + b y + tx + 0.5), trunc(c x + d y + ty + 0.5)) in double:
  // a result of -2.3 becomes -1 and 2.6 becomes 3. The identity itself
  // returns the point unchanged.
  LuPoint operator*(const LuPoint& p) const;
  // Applies t first, then this transformation.
  LuFloatTransformation operator*(const LuFloatTransformation& t) const;
  // Not defined for a zero determinant (the result is not finite); callers
  // test Determinant() where a degenerate transformation can occur.
  LuFloatTransformation Inverse() const;

  // A pure translation moves r by trunc(tx), trunc(ty); anything else maps
  // the four corners, rounds each with floor(v + 0.5) and takes their
  // bounding box.
  void Apply(LuRect& r) const;
  // Bounding box of the four mapped corners, each stored as a float.
  void Apply(LuFloatRect& r) const;
  void ApplyTranslation(LuRect& r) const;

  bool operator==(const LuFloatTransformation& t) const {
    return tx == t.tx && ty == t.ty && a == t.a && b == t.b && c == t.c && d == t.d;
  }
  bool operator!=(const LuFloatTransformation& t) const { return !(*this == t); }
};

#endif
