// The ease-out rule shared by every timed motion (animated offsets in 2D and
// 3D, key turns of the rotators): after t of d milliseconds a motion has
// covered d - (d - t)^2 / d of its d units of progress. It starts fast and
// slows to a stop at t = d.
#ifndef LUMORA_FOUNDATION_EASED_MOTION_H
#define LUMORA_FOUNDATION_EASED_MOTION_H

#include <cstdint>

// Progress in 0 .. d for time t of duration d, truncating division. The
// square is taken in 64 bits, so durations of 65536 ms and more do not wrap;
// for shorter durations the result equals the 32-bit computation. t >= d
// (and d = 0) give d.
inline uint32_t LuEasedProgress(uint32_t t, uint32_t d) {
  if (t >= d) return d;
  uint64_t left = d - t;
  return d - static_cast<uint32_t>(left * left / d);
}

#endif
