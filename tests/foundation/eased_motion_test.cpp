/*
 * Checks the integer ease-out and the positions built on it. The progress is d - (d - t)² / d with
 * the division rounded down, and it stays at d once t reaches d. The position tests use that
 * progress to blend start and target, for int and for float. For 1 of 65536, 65535² / 65536 gives
 * 65534, so the progress is 2.
 */
#include "foundation/eased_motion.h"

#include <gtest/gtest.h>

TEST(EasedProgress, FollowsTheQuadraticEaseOut) {
  struct Case {
    uint32_t t, d, expected;
  } cases[] = {
      {0, 1000, 0},
      {500, 1000, 750},
      {250, 1000, 438},  // 1000 - 562500/1000 = 437.5 -> 438
      {999, 1000, 1000},
      {1000, 1000, 1000},
      {5000, 1000, 1000},
      {0, 0, 0},
      {7, 10, 10 - 9 / 10},
      {1, 3, 3 - 4 / 3},
      // Durations of 65536 ms and more: the square needs more than 32 bits.
      {0, 65536, 0},
      {32768, 65536, 49152},
      {1, 65536, 2},
      {50000, 100000, 75000},
      {0, 4000000000u, 0},
      {1000000000u, 4000000000u, 1750000000u},
  };
  for (const Case& c : cases) EXPECT_EQ(LuEasedProgress(c.t, c.d), c.expected) << c.t << " of " << c.d;
}

// Below 65536 the largest square, 65535² = 4294836225, still fits in uint32_t, so the plain
// expression can serve as the reference.
TEST(EasedProgress, MatchesThe32BitRuleBelow65536) {
  for (uint32_t d : {1u, 2u, 17u, 1000u, 30000u, 65535u}) {
    for (uint32_t t = 0; t < d; t += (d / 97) + 1) {
      uint32_t left = d - t;
      EXPECT_EQ(LuEasedProgress(t, d), d - left * left / d) << t << " of " << d;
    }
  }
}

TEST(EasedProgress, NeverRunsBackwards) {
  const uint32_t d = 200000;
  uint32_t last = 0;
  for (uint32_t t = 0; t <= d; t += 997) {
    uint32_t e = LuEasedProgress(t, d);
    EXPECT_GE(e, last);
    EXPECT_LE(e, d);
    last = e;
  }
}

// Truncation applies to the whole position, not to the distance moved: -50 to 0 at progress 750 of
// 1000 is -12.5, hence -12, whereas -50 + 37 would give -13.
TEST(EasedPosition, MovesBetweenStartAndTargetWithoutWrapping) {
  struct Case {
    int start, target;
    uint32_t t, d;
    int expected;
  } cases[] = {
      {0, 100, 0, 1000, 0},
      {0, 100, 500, 1000, 75},
      {100, 0, 500, 1000, 25},
      {0, -100, 500, 1000, -75},
      // -12.5 truncated toward zero.
      {-50, 0, 500, 1000, -12},
      {10, 10, 300, 1000, 10},
      // At and past the end, and a duration of 0: the target.
      {3, 8, 1000, 1000, 8},
      {3, 8, 5000, 1000, 8},
      {3, 8, 0, 0, 8},
      // The whole int range over a long duration: the products need more
      // than 32 bits, and a 32-bit difference would wrap.
      {-2000000000, 2000000000, 1000000000u, 4000000000u, -250000000},
      {2000000000, -2000000000, 1000000000u, 4000000000u, 250000000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LuEasedPosition(c.start, c.target, c.t, c.d), c.expected)
        << c.start << " to " << c.target << " at " << c.t << " of " << c.d;
}

// The progress stays a whole number here too, 438 and not 437.5. At the end the target comes back
// exactly, hence EXPECT_EQ.
TEST(EasedPosition, SinglePrecisionFollowsTheSameRule) {
  EXPECT_FLOAT_EQ(LuEasedPosition(0.0f, 100.0f, 500, 1000), 75.0f);
  EXPECT_FLOAT_EQ(LuEasedPosition(-4.0f, 4.0f, 250, 1000), -4.0f + 8.0f * 438 / 1000);
  EXPECT_EQ(LuEasedPosition(1.5f, -2.25f, 1000, 1000), -2.25f);
  EXPECT_EQ(LuEasedPosition(1.5f, -2.25f, 0, 0), -2.25f);
}
