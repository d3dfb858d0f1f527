// The piece patch's hit test: where a ray leaves the ball, through the
// inverse of the patch's mapping, for rays from inside the ball (the game's
// view) and from outside; far from the patch's centre too, where its
// tangent plane lies far off the ball.
#include "puzzle/piece_patch_node.h"

#include <gtest/gtest.h>

#include <cmath>

#include "puzzle/ring_layout.h"
#include "puzzle_test_support.h"

namespace {

// A 1200 x 1200 picture, opaque but for a transparent square around texel
// (300, 0) of the patch.
SDL_Surface* Picture() {
  SDL_Surface* s = puzzletest::Solid(1200, 1200, 0xFF0000FFu);
  for (int y = 580; y < 620; ++y)
    for (int x = 880; x < 920; ++x) putpixel(s, x, y, 0);
  return s;
}

// The direction the patch gives texel (X, Y).
Lu3DPoint Texel(double X, double Y, double k) {
  const double a = X / kBallRadius, b = Y / kBallRadius;
  Lu3DPoint p(static_cast<float>(std::sin(a) * std::cos(b)),
              static_cast<float>(std::cos(a) * std::sin(b) / std::cos(k)),
              static_cast<float>(std::cos(a) * std::cos(b)));
  const float n = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
  return Lu3DPoint(p.x / n * kBallRadius, p.y / n * kBallRadius, p.z / n * kBallRadius);
}

TEST(PiecePatchNode, ARayHitsWhereItLeavesTheBallOverAnOpaqueTexel) {
  LuSurfacePtr picture(Picture());
  const float k = 0.2617994f;  // a cap's angle, pi / 12
  LuPiecePatchNode patch(picture, LuRect(-600, -600, 1200, 1200), 9, 9, kBallRadius, k);
  struct Case {
    double x, y;
    Lu3DPoint eye;
    bool hit;
  } cases[] = {
      {0, 0, Lu3DPoint(0, 0, 0), true},            // from the centre
      {520, -480, Lu3DPoint(0, 0, 0), true},       // near a corner: the tangent plane is 30 % off there
      {520, -480, Lu3DPoint(0, 300, -200), true},  // from elsewhere inside
      {300, 0, Lu3DPoint(0, 0, 0), false},         // a transparent texel
      {-520, 450, Lu3DPoint(0, 0, -2000), true},   // from outside, through the ball
      {700, 0, Lu3DPoint(0, 0, 0), false},         // beside the picture
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
    const Lu3DPoint target = Texel(c.x, c.y, k);
    const Lu3DPoint far(c.eye.x + (target.x - c.eye.x) * 0.01f, c.eye.y + (target.y - c.eye.y) * 0.01f,
                        c.eye.z + (target.z - c.eye.z) * 0.01f);
    EXPECT_EQ(patch.SetMousePath(c.eye, far), c.hit);
    EXPECT_EQ(patch.isMousePath, c.hit);
  }
  // A ray that leaves the ball on the other side misses.
  EXPECT_FALSE(patch.SetMousePath(Lu3DPoint(0, 0, 0), Lu3DPoint(0, 0, -10)));
}

}  // namespace
