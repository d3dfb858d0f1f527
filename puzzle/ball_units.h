// The units of the ball the puzzle lies on, for the puzzle, its tests and
// benchmarks.
//
// Sphere units: a longitude runs 0 .. 4095 around the ball (1024 = a quarter
// turn), a latitude 0 .. 2048 between the poles. One unit is a 1024th of
// kSphereQuarterTurn radians and one unit of length on the ball of radius
// 2048 / pi, so a texel of a piece texture covers one unit.
//
// Plain constants; any thread.
#ifndef LUMORA_PUZZLE_BALL_UNITS_H
#define LUMORA_PUZZLE_BALL_UNITS_H

// The quarter turn the sphere units are counted in. It is one step below
// half of pi in single precision (1.5707964f), the value every layout, piece
// texture and painted map is made with, so it stays as it is.
constexpr float kSphereQuarterTurn = 1.5707963f;
// Radians per sphere unit.
constexpr float kSphereUnit = kSphereQuarterTurn / 1024.0f;
// The ball's radius, 2048 / pi in single precision.
constexpr float kBallRadius = 651.8986f;

#endif
