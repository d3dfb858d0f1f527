/*
 * Checks the rectangle operations and the fixed-point numbers against hand-worked results. The
 * rectangle tests concentrate on empty sizes, shared edges and rounding, where a result could be
 * off by one. The fixed-point tests compare raw values, because the lowest bits decide which
 * source pixel a scaled copy reads.
 */
#include "graphics/geometry.h"

#include <gtest/gtest.h>

namespace {

// The number one in raw form: LuFixed keeps 32 fraction bits, so a half is kOne / 2.
const int64_t kOne = int64_t(1) << 32;

TEST(LuRectTest, ContainsIsHalfOpen) {
  // The far edges are 2 + 4 = 6 and 3 + 5 = 8: a point on them is outside, while a rectangle may
  // end on them.
  LuRect r(2, 3, 4, 5);
  EXPECT_TRUE(r.Contains(2, 3));
  EXPECT_TRUE(r.Contains(5, 7));
  EXPECT_FALSE(r.Contains(6, 3));
  EXPECT_FALSE(r.Contains(2, 8));
  EXPECT_FALSE(r.Contains(1, 3));
  EXPECT_FALSE(LuRect(0, 0, 0, 10).Contains(0, 0));
  EXPECT_TRUE(r.Contains(LuPoint(5, 7)));
  EXPECT_TRUE(r.Contains(LuRect(2, 3, 4, 5)));
  EXPECT_TRUE(r.Contains(LuRect(6, 8, 0, 0)));  // empty, on the far corner
  EXPECT_FALSE(r.Contains(LuRect(2, 3, 5, 5)));
}

TEST(LuRectTest, BoundingBoxOfFourPointsHasNoPlusOne) {
  LuRect r(LuPoint(5, -2), LuPoint(1, 4), LuPoint(3, 3), LuPoint(-1, 0));
  EXPECT_EQ(r, LuRect(-1, -2, 6, 6));
}

// The result starts at the larger near edge and ends at the smaller far edge. Touching rectangles
// keep their size along the other axis, but a gap on one axis zeroes both sizes, as in the last
// row, where y alone still overlaps by 5.
TEST(LuRectTest, ClipAtTheEdges) {
  struct Case {
    LuRect a, b, want;
  } cases[] = {
      {{0, 0, 10, 10}, {10, 0, 10, 10}, {10, 0, 0, 10}},  // touching: zero width on the edge
      {{0, 0, 10, 10}, {20, 20, 5, 5}, {20, 20, 0, 0}},   // disjoint
      {{0, 0, 10, 10}, {0, 10, 10, 10}, {0, 10, 10, 0}}, {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},  // inside
      {{2, 3, 4, 5}, {0, 0, 10, 10}, {2, 3, 4, 5}},      {{-5, -5, 10, 10}, {0, 0, 10, 10}, {0, 0, 5, 5}},
      {{-5, 2, 30, 3}, {0, 0, 10, 10}, {0, 2, 10, 3}},  // wider on both sides
      {{0, 0, 10, 10}, {11, 0, 5, 5}, {11, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    LuRect r = c.a;
    r.Clip(c.b);
    EXPECT_EQ(r, c.want) << c.a.x << "," << c.a.y << " clip " << c.b.x << "," << c.b.y;
  }
}

TEST(LuRectTest, UnionIgnoresEmptyRectanglesWhereverTheyAre) {
  LuRect r(1, 2, 3, 4);
  r += LuRect(-100, 500, 0, 7);
  EXPECT_EQ(r, LuRect(1, 2, 3, 4));
  LuRect e(-50, -50, 8, 0);
  e += LuRect(1, 2, 3, 4);
  EXPECT_EQ(e, LuRect(1, 2, 3, 4));
  LuRect u(0, 0, 10, 10);
  u += LuRect(-5, 5, 3, 20);
  EXPECT_EQ(u, LuRect(-5, 0, 15, 25));
}

// When a single edge moved, the result is just the strip between its old and new place; otherwise
// it spans both rectangles.
TEST(LuRectTest, AbsDiff) {
  struct Case {
    LuRect before, after, want;
  } cases[] = {
      {{0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 0, 0}},
      {{0, 0, 10, 10}, {0, 0, 10, 14}, {0, 10, 10, 4}},  // bottom moved
      {{0, 4, 10, 10}, {0, 0, 10, 14}, {0, 0, 10, 4}},   // top moved, bottom kept
      {{0, 0, 10, 10}, {0, 5, 10, 10}, {0, 0, 10, 15}},  // both y edges moved
      {{0, 0, 10, 10}, {5, 0, 5, 10}, {0, 0, 5, 10}},    // left moved
      {{0, 0, 10, 10}, {0, 0, 4, 10}, {4, 0, 6, 10}},    // right moved
      {{0, 0, 10, 10}, {3, 4, 10, 10}, {0, 0, 13, 14}},  // both axes
  };
  for (const Case& c : cases) EXPECT_EQ(c.before.AbsDiff(c.after), c.want);
}

TEST(LuFloatRectTest, RoundsEachFieldWithFloorOfHalfUp) {
  EXPECT_EQ(LuRect(LuFloatRect(1.5f, -1.5f, 2.49f, 2.5f)), LuRect(2, -1, 2, 3));
  // -0.51 + 0.5 floors to -1 while -0.5 gives 0, and the negative width comes out as 0.
  EXPECT_EQ(LuRect(LuFloatRect(-0.5f, -0.51f, -3.0f, 0.4f)), LuRect(0, -1, 0, 0));
}

TEST(LuFixedTest, Arithmetic) {
  LuFixed oneAndHalf = LuFixed::FromRaw(3 * (kOne / 2));
  EXPECT_EQ((oneAndHalf * LuFixed::FromRaw(2 * kOne)).v, 3 * kOne);
  EXPECT_EQ((LuFixed(-1) * LuFixed::FromRaw(kOne / 2)).v, -kOne / 2);
  EXPECT_EQ(LuFixed(0).Inverse().v, 1);
  EXPECT_EQ((LuFixed(1) / LuFixed(0)).v, 1);  // 1 times raw 1
  EXPECT_EQ(LuFixed(3).v, 3 * kOne);
  EXPECT_EQ(LuFixed(-2).v, -2 * kOne);
  EXPECT_EQ((LuFixed(3) + LuFixed(-5)).v, -2 * kOne);
  EXPECT_EQ((LuFixed(3) * 4).v, 12 * kOne);
  // The product drops the fraction toward minus infinity.
  EXPECT_EQ((LuFixed::FromRaw(-1) * LuFixed::FromRaw(1)).v, -1);
  EXPECT_EQ((LuFixed::FromRaw(1) * LuFixed::FromRaw(1)).v, 0);
  // Large products keep bits 32..95 exactly.
  EXPECT_EQ((LuFixed(40000) * LuFixed(40000)).v, int64_t(1600000000) * kOne);
  // Inverse: (2^62 div v) * 4; the division loses low bits.
  EXPECT_EQ(LuFixed(2).Inverse().v, kOne / 2);
  // 2^30 / 3 is cut to 357913941, and times 4 gives 1431655764, a little under the exact third.
  EXPECT_EQ(LuFixed(3).Inverse().v, ((int64_t(1) << 62) / (3 * kOne)) * 4);
  EXPECT_EQ(LuFixed(-4).Inverse().v, -kOne / 4);
  // 10 / 20 lies just below one half.
  EXPECT_LT((LuFixed(10) / LuFixed(20)).v, kOne / 2);
  // The inverse of 20 is raw 214748364; ten times that is 2147483640, which is 8 below a half.
  EXPECT_GE((LuFixed(10) / LuFixed(20)).v, kOne / 2 - 64);
}

TEST(LuFixedTest, ConversionFromDoubleTruncatesAndSaturates) {
  EXPECT_EQ(LuFixed::FromDouble(0.5).v, kOne / 2);
  EXPECT_EQ(LuFixed::FromDouble(-0.25).v, -kOne / 4);
  EXPECT_EQ(LuFixed::FromDouble(1e30).v, INT64_MAX);
  EXPECT_EQ(LuFixed::FromDouble(-1e30).v, INT64_MIN);
  // Not a number becomes zero.
  EXPECT_EQ(LuFixed::FromDouble(0.0 / 0.0).v, 0);
}

}  // namespace
