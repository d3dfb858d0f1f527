/*
 * Checks the affine maps of the graphics code against values worked out by hand, first in two
 * dimensions and then in three. The 2D cases pin down rounding, which differs between points,
 * rectangles and plain translations. The 3D cases cover composition, inversion, rotation about a
 * point and conversion to a float array, and several share one general matrix. In a product the
 * right operand acts first, in both dimensions.
 */
#include "graphics/transformation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "graphics/transformation3d.h"

namespace {

TEST(LuFloatTransformationTest, MapsPointsWithTruncOfHalfUp) {
  EXPECT_EQ(LuFloatTransformation() * LuPoint(-3, 7), LuPoint(-3, 7));
  EXPECT_EQ(LuFloatTransformation(-0.7, 0) * LuPoint(0, 0), LuPoint(0, 0));     // trunc(-0.2)
  EXPECT_EQ(LuFloatTransformation(-2.8, 2.1) * LuPoint(0, 0), LuPoint(-2, 2));  // trunc(-2.3), trunc(2.6)
  EXPECT_EQ(LuFloatTransformation(-2.3, 0) * LuPoint(0, 0), LuPoint(-1, 0));    // trunc(-1.8)
  // A d of 1.0000001 is just off the identity, so the mapped value itself is rounded: -3 + 0.5 =
  // -2.5 truncates to -2. The exact identity above leaves -3 as it is.
  EXPECT_EQ(LuFloatTransformation(0, 0, 1, 0, 0, 1.0000001) * LuPoint(-3, -3), LuPoint(-2, -2));
  EXPECT_EQ(LuFloatTransformation(0, 0, 0.5, 0, 0, 0.5) * LuPoint(-5, 5), LuPoint(-2, 3));
}

TEST(LuFloatTransformationTest, ApplyToRect) {
  LuRect r(1, 1, 3, 3);
  LuFloatTransformation::Scaling(2, 2).Apply(r);
  EXPECT_EQ(r, LuRect(2, 2, 6, 6));
  LuRect t(5, 5, 3, 3);
  // No half is added for a rectangle that is only moved: 0.9 becomes 0, where the point mapping
  // above would give trunc(1.4) = 1.
  LuFloatTransformation(-0.7, 0.9).Apply(t);
  EXPECT_EQ(t, LuRect(5, 5, 3, 3));  // trunc of the translation
  LuFloatTransformation(-1.7, 2.9).Apply(t);
  EXPECT_EQ(t, LuRect(4, 7, 3, 3));
  // A quarter turn: corners rounded, then the bounding box.
  LuRect q(0, 0, 10, 4);
  LuFloatTransformation(0, 0, 0, -1, 1, 0).Apply(q);
  EXPECT_EQ(q, LuRect(-4, 0, 4, 10));
  LuRect h(0, 0, 3, 1);
  // The x corners land on 0.5 and 5, which round to 1 and 5 and leave a width of 4.
  LuFloatTransformation(0.5, 0, 1.5, 0, 0, 1.0000001).Apply(h);  // floor(v + 0.5) per corner
  EXPECT_EQ(h, LuRect(1, 0, 4, 1));
}

TEST(LuFloatTransformationTest, ApplyToFloatRect) {
  LuFloatRect r(1, 2, 3, 4);
  // Nothing is rounded here: y from 2 to 6 gives x' from 4.25 to 12.25, and x from 1 to 4 gives y'
  // from -4 to -1.
  LuFloatTransformation(0.25, 0, 0, 2, -1, 0).Apply(r);  // x' = 2y + .25, y' = -x
  EXPECT_FLOAT_EQ(r.x, 4.25f);
  EXPECT_FLOAT_EQ(r.y, -4.0f);
  EXPECT_FLOAT_EQ(r.w, 8.0f);
  EXPECT_FLOAT_EQ(r.h, 3.0f);
}

TEST(LuFloatTransformationTest, CompositionAndInverse) {
  LuFloatTransformation a(3, -2, 2, 0.5, -1, 1.5);
  LuFloatTransformation b(-7, 4, 0, -1, 1, 0);
  LuFloatTransformation ab = a * b;
  for (LuPoint p : {LuPoint(0, 0), LuPoint(10, -3), LuPoint(-7, 21)}) {
    // b moves the point first and a takes the unrounded doubles; going through LuPoint would round
    // in between.
    double bx = b.a * p.x + b.b * p.y + b.tx, by = b.c * p.x + b.d * p.y + b.ty;
    EXPECT_DOUBLE_EQ(ab.a * p.x + ab.b * p.y + ab.tx, a.a * bx + a.b * by + a.tx);
    EXPECT_DOUBLE_EQ(ab.c * p.x + ab.d * p.y + ab.ty, a.c * bx + a.d * by + a.ty);
  }
  EXPECT_EQ(a * LuFloatTransformation(), a);
  EXPECT_EQ(LuFloatTransformation() * a, a);
  LuFloatTransformation round = a * a.Inverse();
  EXPECT_NEAR(round.a, 1, 1e-12);
  EXPECT_NEAR(round.b, 0, 1e-12);
  EXPECT_NEAR(round.c, 0, 1e-12);
  EXPECT_NEAR(round.d, 1, 1e-12);
  EXPECT_NEAR(round.tx, 0, 1e-12);
  EXPECT_NEAR(round.ty, 0, 1e-12);
  EXPECT_EQ(LuFloatTransformation::Translation(10, 20).Inverse(), LuFloatTransformation::Translation(-10, -20));
}

TEST(LuFloatTransformationTest, ApplyTranslationTruncates) {
  LuRect r(0, 0, 1, 1);
  // Just the translation counts: -1.7 and 2.7 truncate to -1 and 2, and the scale of 5 leaves the
  // size at 1 by 1.
  LuFloatTransformation(-1.7, 2.7, 5, 0, 0, 5).ApplyTranslation(r);
  EXPECT_EQ(r, LuRect(-1, 2, 1, 1));
}

void ExpectNear(const Lu3DTransformation& a, const Lu3DTransformation& b, float eps) {
  // Reads twelve floats as an array from tx on, so tx must stay the first of them with nothing in
  // between.
  const float* fa = &a.tx;
  const float* fb = &b.tx;
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(fa[i], fb[i], eps) << "field " << i;
}

Lu3DTransformation Sample() {
  Lu3DTransformation r(30, -45, 60, 5, -6, 7);  // rotation about a fixed point
  Lu3DTransformation t;
  t.tx = 12;
  t.ty = -3;
  t.tz = 300;
  // r acts first and keeps (-5, 6, -7) in place; t then moves the result.
  return t * r;
}

TEST(Lu3DTransformationTest, EmbedsA2DTransformation) {
  Lu3DTransformation t(LuFloatTransformation(5, 6, 2, 3, -1, 4));
  Lu3DPoint p = t * Lu3DPoint(1, 2, 9);
  EXPECT_FLOAT_EQ(p.x, 2 + 6 + 5);
  EXPECT_FLOAT_EQ(p.y, -1 + 8 + 6);
  EXPECT_FLOAT_EQ(p.z, 9);
}

TEST(Lu3DTransformationTest, FloatArrayRoundTrip) {
  Lu3DTransformation t = Sample();
  float m[16];
  t.CopyToFloats(m);
  EXPECT_EQ(m[3], 0);
  EXPECT_EQ(m[7], 0);
  EXPECT_EQ(m[11], 0);
  EXPECT_EQ(m[15], 1);
  EXPECT_EQ(m[12], t.tx);
  EXPECT_EQ(m[1], t.m10);  // column-major
  EXPECT_EQ(Lu3DTransformation(m), t);
}

TEST(Lu3DTransformationTest, CompositionAppliesRightOperandFirst) {
  Lu3DTransformation a = Sample();
  Lu3DTransformation b(0, 90, 0, 1, 2, 3);
  b.tz = -40;
  for (Lu3DPoint p : {Lu3DPoint(0, 0, 0), Lu3DPoint(1, -2, 3), Lu3DPoint(100, 50, -20)}) {
    Lu3DPoint x = (a * b) * p, y = a * (b * p);
    EXPECT_NEAR(x.x, y.x, 1e-3);
    EXPECT_NEAR(x.y, y.y, 1e-3);
    EXPECT_NEAR(x.z, y.z, 1e-3);
  }
  EXPECT_EQ(a * Lu3DTransformation(), a);
  EXPECT_EQ(Lu3DTransformation() * a, a);
}

TEST(Lu3DTransformationTest, InverseRoundTrip) {
  Lu3DTransformation t = Sample();
  ExpectNear(t * t.Inverse(), Lu3DTransformation(), 1e-4f);
  ExpectNear(t.Inverse() * t, Lu3DTransformation(), 1e-4f);
  // The determinant is 2 * 0.5 * -4 = -4, so an inverse that merely transposed the 3x3 part would
  // pass for the rotations above and fail here.
  Lu3DTransformation scaled;
  scaled.m00 = 2;
  scaled.m11 = 0.5f;
  scaled.m22 = -4;
  scaled.ty = 8;
  ExpectNear(scaled.Inverse() * scaled, Lu3DTransformation(), 1e-6f);
}

TEST(Lu3DTransformationTest, RotationConstructorTakesDegrees) {
  Lu3DTransformation q(0, 0, 90, 0, 0, 0);
  Lu3DTransformation want;
  want.m00 = 0;
  want.m01 = 1;
  want.m10 = -1;
  want.m11 = 0;
  ExpectNear(q, want, 1e-6f);
  Lu3DPoint x = q * Lu3DPoint(1, 0, 0);  // +x goes to -y
  EXPECT_NEAR(x.y, -1, 1e-6);
  // With zero angles the point must cancel out completely, leaving no translation.
  EXPECT_EQ(Lu3DTransformation(0, 0, 0, 4, 5, 6), Lu3DTransformation());
}

TEST(Lu3DTransformationTest, RotationKeepsMinusCInPlace) {
  Lu3DTransformation r(20, 35, -50, 10, -20, 30);
  Lu3DPoint fixed = r * Lu3DPoint(-10, 20, -30);
  EXPECT_NEAR(fixed.x, -10, 1e-3);
  EXPECT_NEAR(fixed.y, 20, 1e-3);
  EXPECT_NEAR(fixed.z, -30, 1e-3);
  // The point with the opposite signs has to move, which catches a constructor that fixes c
  // instead of -c.
  Lu3DPoint moved = r * Lu3DPoint(10, -20, 30);
  EXPECT_GT(std::fabs(moved.x - 10) + std::fabs(moved.y + 20) + std::fabs(moved.z - 30), 1);
}

TEST(Lu3DTransformationTest, AxisAlongYIsAProperRotation) {
  for (float ry : {45.0f, -45.0f}) {
    Lu3DTransformation r(0, ry, 0, 0, 0, 0);
    float det = r.m00 * (r.m11 * r.m22 - r.m12 * r.m21) - r.m01 * (r.m10 * r.m22 - r.m12 * r.m20) +
                r.m02 * (r.m10 * r.m21 - r.m11 * r.m20);
    EXPECT_NEAR(det, 1, 1e-5);
    Lu3DPoint axis = r * Lu3DPoint(0, 1, 0);  // the axis stays
    EXPECT_NEAR(axis.y, 1, 1e-5);
    Lu3DPoint z = r * Lu3DPoint(0, 0, 1);
    EXPECT_NEAR(std::fabs(z.x), std::sqrt(0.5f), 1e-5);
  }
}

TEST(Lu3DTransformationTest, EqualityIsExact) {
  Lu3DTransformation a = Sample(), b = a;
  EXPECT_EQ(a, b);
  // One float step is the smallest possible change, so any tolerance in the comparison would show.
  b.m12 = std::nextafter(b.m12, 10.0f);
  EXPECT_NE(a, b);
  Lu3DTransformation z1, z2;
  // The two zeros differ in their sign bit but compare equal, so a bytewise comparison would fail.
  z1.tx = 0.0f;
  z2.tx = -0.0f;
  EXPECT_EQ(z1, z2);
}

// The turn takes the first of the two numbers drawn, the tilt the second,
// each scaled by 2^-31: a seeded run repeats its orientations exactly.
TEST(Lu3DTransformationTest, RandomOrientationTurnsByTheFirstNumberAndTiltsByTheSecond) {
  for (unsigned seed : {1u, 7u, 11u, 4242u}) {
    std::srand(seed);
    const float first = static_cast<float>(std::rand()) / 2147483648.0f;
    const float second = static_cast<float>(std::rand()) / 2147483648.0f;
    // Seeding again rewinds the generator, so the call below draws the same two numbers. They are
    // drawn in separate statements above because their order decides which is the turn.
    std::srand(seed);
    const Lu3DTransformation o = Lu3DRandomOrientation();
    EXPECT_EQ(o, Lu3DRotationZ(6.2831855f * first) * Lu3DRotationX(-3.1415927f * second)) << seed;
    EXPECT_EQ(o.tx, 0.0f);
    EXPECT_EQ(o.ty, 0.0f);
    EXPECT_EQ(o.tz, 0.0f);
  }
}

}  // namespace
