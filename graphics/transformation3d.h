// Value types of the 3D scene: a point and a rigid transformation. Scene
// coordinates have x to the right, y downwards and z into the screen.
#ifndef LUMORA_GRAPHICS_TRANSFORMATION3D_H
#define LUMORA_GRAPHICS_TRANSFORMATION3D_H

#include "graphics/transformation.h"

struct Lu3DPoint {
  float x, y, z;

  Lu3DPoint() : x(0), y(0), z(0) {}
  Lu3DPoint(float px, float py, float pz) : x(px), y(py), z(pz) {}
};

// Twelve floats: the translation tx, ty, tz, then the 3x3 matrix row by row.
// A point p maps to M p + t. The layout is also that of the transformation
// records of the puzzle's progress file.
struct Lu3DTransformation {
  float tx, ty, tz;
  float m00, m01, m02, m10, m11, m12, m20, m21, m22;

  // Identity.
  Lu3DTransformation();
  // Embeds a 2D affine transformation; z passes unchanged.
  explicit Lu3DTransformation(const LuFloatTransformation& t);
  // From a 16-float column-major OpenGL matrix (the projective row is
  // ignored).
  explicit Lu3DTransformation(const float* m);
  // Rotation by |r| degrees about the axis (rx, -ry, -rz), around the fixed
  // point (-cx, -cy, -cz); the identity for r = 0.
  Lu3DTransformation(float rx, float ry, float rz, float cx, float cy, float cz);

  // The linear part given by its rows (m00 m01 m02, m10 m11 m12, m20 m21
  // m22), zero translation.
  static Lu3DTransformation FromRows(float m00, float m01, float m02, float m10, float m11, float m12, float m20,
                                     float m21, float m22);

  // Writes the 16-float column-major OpenGL form.
  void CopyToFloats(float* m) const;

  Lu3DPoint operator*(const Lu3DPoint& p) const;
  // The right operand is applied first: (A * B) p = A (B p).
  Lu3DTransformation operator*(const Lu3DTransformation& t) const;
  // Cofactor inverse; a singular matrix gives non-finite values.
  Lu3DTransformation Inverse() const;

  // Exact comparison of all twelve floats (0 and -0 are equal).
  bool operator==(const Lu3DTransformation& t) const;
  bool operator!=(const Lu3DTransformation& t) const { return !(*this == t); }
};

// Right-handed rotations by angle a (radians), zero translation.
// About x: rows (1, 0, 0), (0, cos a, -sin a), (0, sin a, cos a).
Lu3DTransformation Lu3DRotationX(float a);
// About y: rows (cos a, 0, sin a), (0, 1, 0), (-sin a, 0, cos a).
Lu3DTransformation Lu3DRotationY(float a);
// About z: rows (cos a, -sin a, 0), (sin a, cos a, 0), (0, 0, 1).
Lu3DTransformation Lu3DRotationZ(float a);

// A random orientation on the ball: a tilt about x by -pi .. 0 (from the
// pole toward the other), then a turn about z by 0 .. 2 pi. Draws two
// LuRandom fractions, the turn's first. Main thread (the C library's rand).
Lu3DTransformation Lu3DRandomOrientation();

#endif
