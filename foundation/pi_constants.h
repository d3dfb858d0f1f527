// Pi and the shorter forms of it some results are made with, written once
// for the framework, the game, its tools and benchmarks. (The units of the
// puzzle's ball are in puzzle/ball_units.h.)
//
// Plain constants; any thread.
#ifndef LUMORA_FOUNDATION_PI_CONSTANTS_H
#define LUMORA_FOUNDATION_PI_CONSTANTS_H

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

#endif
