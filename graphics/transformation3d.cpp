/*
 * Builds, composes, inverts and compares 3D transformations made of a 3x3 matrix and a
 * translation, all in single precision. Most builders start from the identity that the default
 * constructor gives and overwrite only the entries that differ. Products apply the right operand
 * first, and the axis rotation and the random orientation are both written as such products, so
 * the order of their factors matters. Two functions convert from and to the 16-float OpenGL
 * layout.
 */
#include "graphics/transformation3d.h"

#include <cmath>

#include "foundation/pi_constants.h"
#include "foundation/platform_services.h"

namespace {

Lu3DTransformation Translation(float x, float y, float z) {
  Lu3DTransformation t;
  t.tx = x;
  t.ty = y;
  t.tz = z;
  return t;
}

}  // namespace

Lu3DTransformation::Lu3DTransformation()
    : tx(0), ty(0), tz(0), m00(1), m01(0), m02(0), m10(0), m11(1), m12(0), m20(0), m21(0), m22(1) {}

Lu3DTransformation::Lu3DTransformation(const LuFloatTransformation& t)
    : tx(static_cast<float>(t.tx)),
      ty(static_cast<float>(t.ty)),
      tz(0),
      m00(static_cast<float>(t.a)),
      m01(static_cast<float>(t.b)),
      m02(0),
      m10(static_cast<float>(t.c)),
      m11(static_cast<float>(t.d)),
      m12(0),
      m20(0),
      m21(0),
      m22(1) {}

// In column-major order the element at row r, column c is m[4 * c + r], so m01 comes from m[4] and
// m10 from m[1]. CopyToFloats uses the same mapping in the other direction.
Lu3DTransformation::Lu3DTransformation(const float* m)
    : tx(m[12]),
      ty(m[13]),
      tz(m[14]),
      m00(m[0]),
      m01(m[4]),
      m02(m[8]),
      m10(m[1]),
      m11(m[5]),
      m12(m[9]),
      m20(m[2]),
      m21(m[6]),
      m22(m[10]) {}

Lu3DTransformation::Lu3DTransformation(float rx, float ry, float rz, float cx, float cy, float cz)
    : Lu3DTransformation() {
  float n = std::sqrt(rx * rx + ry * ry + rz * rz);
  // The delegated constructor has already set the identity, so a zero vector simply returns.
  // Writing the test as a negation also catches a NaN length.
  if (!(n > 0)) return;
  float theta = n * kPiBelow / 180;
  // Unit axis c2 and a perpendicular c0; c1 completes a right-handed frame.
  float a = -rx / n, b = ry / n, w = rz / n;
  float c0x, c0y, c0z;
  // With the axis along y, w and a are both 0 and the formula of the other branch would divide by
  // zero. This branch then gives c0 = (0, 0, -1) for b = 1.
  if (w == 0 && a == 0) {
    float s = std::sqrt(w * w + b * b);
    c0x = 0;
    c0y = w / s;
    c0z = -b / s;
  } else {
    float s = std::sqrt(w * w + a * a);
    c0x = w / s;
    c0y = 0;
    c0z = -a / s;
  }
  float c1x = b * c0z - w * c0y, c1y = w * c0x - a * c0z, c1z = a * c0y - b * c0x;

  Lu3DTransformation r;  // columns c0, c1, c2: takes the z axis to c2
  r.m00 = c0x;
  r.m01 = c1x;
  r.m02 = a;
  r.m10 = c0y;
  r.m11 = c1y;
  r.m12 = b;
  r.m20 = c0z;
  r.m21 = c1z;
  r.m22 = w;
  // Turns by -theta about the z axis, which equals +theta about the opposite axis. The product
  // below, read from the right, moves the fixed point to the origin, takes c2 to the z axis,
  // turns, and undoes both steps.
  Lu3DTransformation z;
  float cs = std::cos(theta), sn = std::sin(theta);
  z.m00 = cs;
  z.m01 = sn;
  z.m10 = -sn;
  z.m11 = cs;
  *this = Translation(-cx, -cy, -cz) * r * z * r.Inverse() * Translation(cx, cy, cz);
}

void Lu3DTransformation::CopyToFloats(float* m) const {
  m[0] = m00;
  m[1] = m10;
  m[2] = m20;
  m[3] = 0;
  m[4] = m01;
  m[5] = m11;
  m[6] = m21;
  m[7] = 0;
  m[8] = m02;
  m[9] = m12;
  m[10] = m22;
  m[11] = 0;
  m[12] = tx;
  m[13] = ty;
  m[14] = tz;
  m[15] = 1;
}

Lu3DPoint Lu3DTransformation::operator*(const Lu3DPoint& p) const {
  return Lu3DPoint(m00 * p.x + m01 * p.y + m02 * p.z + tx, m10 * p.x + m11 * p.y + m12 * p.z + ty,
                   m20 * p.x + m21 * p.y + m22 * p.z + tz);
}

Lu3DTransformation Lu3DTransformation::operator*(const Lu3DTransformation& t) const {
  Lu3DTransformation r;
  r.m00 = m00 * t.m00 + m01 * t.m10 + m02 * t.m20;
  r.m01 = m00 * t.m01 + m01 * t.m11 + m02 * t.m21;
  r.m02 = m00 * t.m02 + m01 * t.m12 + m02 * t.m22;
  r.m10 = m10 * t.m00 + m11 * t.m10 + m12 * t.m20;
  r.m11 = m10 * t.m01 + m11 * t.m11 + m12 * t.m21;
  r.m12 = m10 * t.m02 + m11 * t.m12 + m12 * t.m22;
  r.m20 = m20 * t.m00 + m21 * t.m10 + m22 * t.m20;
  r.m21 = m20 * t.m01 + m21 * t.m11 + m22 * t.m21;
  r.m22 = m20 * t.m02 + m21 * t.m12 + m22 * t.m22;
  // The combined translation is where this transformation sends the translation of t, since t
  // moves the origin there first.
  Lu3DPoint p = *this * Lu3DPoint(t.tx, t.ty, t.tz);
  r.tx = p.x;
  r.ty = p.y;
  r.tz = p.z;
  return r;
}

Lu3DTransformation Lu3DTransformation::Inverse() const {
  // Expansion along the first row. The entries below are the cofactors in transposed order over
  // this value, and the translation needs them finished.
  float det = m00 * (m11 * m22 - m12 * m21) - m01 * (m10 * m22 - m12 * m20) + m02 * (m10 * m21 - m11 * m20);
  Lu3DTransformation r;
  r.m00 = (m11 * m22 - m12 * m21) / det;
  r.m01 = (m02 * m21 - m01 * m22) / det;
  r.m02 = (m01 * m12 - m02 * m11) / det;
  r.m10 = (m12 * m20 - m10 * m22) / det;
  r.m11 = (m00 * m22 - m02 * m20) / det;
  r.m12 = (m02 * m10 - m00 * m12) / det;
  r.m20 = (m10 * m21 - m11 * m20) / det;
  r.m21 = (m01 * m20 - m00 * m21) / det;
  r.m22 = (m00 * m11 - m01 * m10) / det;
  r.tx = -(r.m00 * tx + r.m01 * ty + r.m02 * tz);
  r.ty = -(r.m10 * tx + r.m11 * ty + r.m12 * tz);
  r.tz = -(r.m20 * tx + r.m21 * ty + r.m22 * tz);
  return r;
}

// A NaN in any field makes the result false, even when an object is compared with itself.
bool Lu3DTransformation::operator==(const Lu3DTransformation& t) const {
  return tx == t.tx && ty == t.ty && tz == t.tz && m00 == t.m00 && m01 == t.m01 && m02 == t.m02 && m10 == t.m10 &&
         m11 == t.m11 && m12 == t.m12 && m20 == t.m20 && m21 == t.m21 && m22 == t.m22;
}

Lu3DTransformation Lu3DTransformation::FromRows(float m00, float m01, float m02, float m10, float m11, float m12,
                                                float m20, float m21, float m22) {
  Lu3DTransformation t;
  t.m00 = m00, t.m01 = m01, t.m02 = m02;
  t.m10 = m10, t.m11 = m11, t.m12 = m12;
  t.m20 = m20, t.m21 = m21, t.m22 = m22;
  return t;
}

Lu3DTransformation Lu3DRotationX(float a) {
  Lu3DTransformation t;
  float c = std::cos(a), s = std::sin(a);
  t.m11 = c;
  t.m12 = -s;
  t.m21 = s;
  t.m22 = c;
  return t;
}

Lu3DTransformation Lu3DRotationY(float a) {
  Lu3DTransformation t;
  float c = std::cos(a), s = std::sin(a);
  t.m00 = c;
  t.m02 = s;
  t.m20 = -s;
  t.m22 = c;
  return t;
}

Lu3DTransformation Lu3DRotationZ(float a) {
  Lu3DTransformation t;
  float c = std::cos(a), s = std::sin(a);
  t.m00 = c;
  t.m01 = -s;
  t.m10 = s;
  t.m11 = c;
  return t;
}

Lu3DTransformation Lu3DRandomOrientation() {
  // Separate statements fix the order of the two draws; inside one product expression the order of
  // evaluation would be unspecified. The tilt acts first: a tilt of pi / 2 takes (0, 0, 1) to (0,
  // 1, 0), and the turn then swings that point around z.
  const float turn = 2 * kPi * LuRandom::Fraction();
  const float tilt = kPi * LuRandom::Fraction();
  return Lu3DRotationZ(turn) * Lu3DRotationX(-tilt);
}
