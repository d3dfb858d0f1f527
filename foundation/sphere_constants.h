// Pi, and the units of the ball the puzzle lies on, written once for the
// game, its tools and benchmarks.
//
// Sphere units: a longitude runs 0 .. 4095 around the ball (1024 = a quarter
// turn), a latitude 0 .. 2048 between the poles. One unit is a 1024th of
// kSphereQuarterTurn radians and one unit of length on the ball of radius
// 2048 / pi, so a texel of a piece texture covers one unit.
//
// Plain constants; any thread.
#ifndef LUMORA_FOUNDATION_SPHERE_CONSTANTS_H
#define LUMORA_FOUNDATION_SPHERE_CONSTANTS_H

// Pi in double precision, for arithmetic done in doubles (the content tools).
constexpr double kPiDouble = 3.14159265358979323846;
// The single-precision number nearest pi (3.1415927f) and half of it
// (1.5707964f), as the ball's geometry and the rotators compute with them.
constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = 1.5707964f;
// Two shorter pis some results are made with, kept so those results stay
// bit for bit as they are: the degree-to-radian factor of an axis-angle
// rotation takes the float one step below kPi, a jigsaw edge's tangent
// angles take pi to five decimals.
constexpr float kPiBelow = 3.1415925f;
constexpr float kPiFiveDecimals = 3.14159f;

// The quarter turn the sphere units are counted in. It is one step below
// kHalfPi, the value every layout, piece texture and painted map is made
// with, so it stays as it is.
constexpr float kSphereQuarterTurn = 1.5707963f;
// Radians per sphere unit.
constexpr float kSphereUnit = kSphereQuarterTurn / 1024.0f;
// The ball's radius, 2048 / pi in single precision.
constexpr float kBallRadius = 651.8986f;

#endif
