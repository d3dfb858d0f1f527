// The ease-out rule shared by every timed motion (animated offsets in 2D and
// 3D, scrolls, draggables, key turns of the rotators): after t of d
// milliseconds a motion has covered d - (d - t)^2 / d of its d units of
// progress. It starts fast and slows to a stop at t = d.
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

// Where a motion from start to target stands after t of d milliseconds:
// ((target - start) * progress + start * d) / d. Signed 64-bit arithmetic,
// so neither a motion toward smaller values nor a long way times a long
// duration wraps; the division truncates toward zero. t >= d gives target.
inline int LuEasedPosition(int start, int target, uint32_t t, uint32_t d) {
  if (t >= d) return target;
  const int64_t progress = LuEasedProgress(t, d);
  const int64_t duration = d;
  return static_cast<int>(((static_cast<int64_t>(target) - start) * progress + static_cast<int64_t>(start) * duration) /
                          duration);
}

// The same in single precision, for coordinates of the 3D scene.
inline float LuEasedPosition(float start, float target, uint32_t t, uint32_t d) {
  if (t >= d) return target;
  const float progress = static_cast<float>(LuEasedProgress(t, d));
  const float duration = static_cast<float>(d);
  return ((target - start) * progress + start * duration) / duration;
}

#endif
