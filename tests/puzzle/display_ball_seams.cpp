// Every layout's ball, built with every piece in place from a red
// panorama, drawn by the 3D view with OpenGL from fourteen directions: no
// pixel inside the ball's disc may show the striped background ball (white
// and pale blue bands, grey where lit from the side) through a seam. The
// background alone is drawn the same way by a ball without a puzzle, and
// each pixel is compared with it.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ball_display_suite.h"
#include "puzzle/ball_units.h"
#include "puzzle/earth_node.h"
#include "puzzle_test_support.h"
#include "scene3d/node_view3d.h"
#include "support/gl_window.h"
#include "support/scoped_global.h"

namespace {

const int kSize = 320;
// The view maps one unit to one pixel at this depth (zoom level 0).
const float kUnitDepth = 4096.0f / 7;
const float kCentreDepth = kUnitDepth + 3000;

// A pixel shows the background ball when it is (nearly) the colour the
// background alone has there: the pieces are red, or black on their
// outline, far from the ball's white and pale blue bands however lit.
bool ShowsBackground(const unsigned char* full, const unsigned char* background) {
  if (background[2] < 48) return false;  // too dark to tell apart from an outline
  for (int i = 0; i < 3; ++i)
    if (std::abs(full[i] - background[i]) > 16) return false;
  return true;
}

class BallSeams : public BallDisplaySuite<kSize> {};

// Turns that bring each of the six axes and the eight cube corners of the
// ball to the middle of the view.
std::vector<Lu3DTransformation> Views() {
  std::vector<Lu3DTransformation> views;
  const float quarter = kSphereQuarterTurn, corner = 0.9553166f;  // acos(1 / sqrt(3))
  for (int i = 0; i < 4; ++i) views.push_back(Lu3DRotationX(quarter * static_cast<float>(i)));
  views.push_back(Lu3DRotationY(quarter));
  views.push_back(Lu3DRotationY(-quarter));
  for (int i = 0; i < 4; ++i)
    for (int side = 0; side < 2; ++side)
      views.push_back(Lu3DRotationX(side ? -corner : corner) *
                      Lu3DRotationZ(quarter / 2 + quarter * static_cast<float>(i)));
  return views;
}

TEST_P(BallSeams, NoBackgroundShowsThroughTheAssembledBall) {
  const int pieces = GetParam();
  const std::string name = "ball" + std::to_string(pieces);
  TempFolder::Write("scratch-config.xml", puzzletest::ConfigText(pieces));
  ASSERT_TRUE(puzzletest::WriteArchive(name, {{"picture", "scratch-map.png"}, {"config", "scratch-config.xml"}}));

  // Every piece in its place, as the "-s" option starts a puzzle: a puzzle
  // without progress would start scrambled.
  testsupport::ScopedGlobal<bool> solved(LuEarthNode::sSolved, true);
  LuEarthNode* earth = new LuEarthNode(nullptr, name.c_str(), false);
  Lu3DTransformNode* turn = new Lu3DTransformNode(Lu3DTransformation(), earth);
  Lu3DNodeView* view = new Lu3DNodeView(sScreen);
  view->mChild = new Lu3DOffsetNode(0, 0, kCentreDepth, turn);
  earth->PerformTask(0, 0);
  ASSERT_EQ(earth->Board().Pieces(), pieces);
  // A ball without a puzzle: the background alone, drawn the same way.
  Lu3DTransformNode* bare = new Lu3DTransformNode(Lu3DTransformation(), new LuEarthNode(nullptr, "", true));
  Lu3DNodeView* bareView = new Lu3DNodeView(sScreen);
  bareView->mChild = new Lu3DOffsetNode(0, 0, kCentreDepth, bare);

  // The disc of the pieces on the screen, less a rim where the background
  // ball (two units larger) and the limb's darkening meet.
  const float d = std::sqrt(kCentreDepth * kCentreDepth - kBallRadius * kBallRadius);
  const float disc = kUnitDepth * kBallRadius / d;
  const float inner = disc - 6;
  ASSERT_LT(disc, kSize / 2);

  std::vector<unsigned char> frame(kSize * kSize * 4), background(kSize * kSize * 4);
  const std::vector<Lu3DTransformation> views = Views();
  // The mirror of y that the game's world holds: faces wind and are lit as
  // in the game.
  Lu3DTransformation mirror;
  mirror.m11 = -1;
  for (size_t v = 0; v < views.size(); ++v) {
    LuRect none;
    bare->SetTransformation(views[v] * mirror);
    bareView->UpdateLogicalScreen(none);
    glFinish();
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, background.data());
    turn->SetTransformation(views[v] * mirror);
    view->UpdateLogicalScreen(none);
    glFinish();
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    int shown = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float dx = static_cast<float>(x) + 0.5f - kSize / 2, dy = static_cast<float>(y) + 0.5f - kSize / 2;
        if (dx * dx + dy * dy > inner * inner) continue;
        const size_t i = (static_cast<size_t>(y) * kSize + x) * 4;
        if (!ShowsBackground(&frame[i], &background[i])) continue;
        if (shown++ == 0) firstX = x, firstY = kSize - 1 - y;
      }
    EXPECT_EQ(shown, 0) << pieces << " pieces, view " << v << ": background pixels in the disc, the first at ("
                        << firstX << ", " << firstY << ")";
    if (const char* shot = std::getenv("RONDIX_SHOT")) {
      // For a look by eye: the frame as a PNG.
      SDL_Surface* picture = CreateSurface(kSize, kSize, kSurfaceRGBA);
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          const unsigned char* p = &frame[(static_cast<size_t>(kSize - 1 - y) * kSize + x) * 4];
          putpixel(picture, x, y, static_cast<Uint32>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | 0xFF);
        }
      puzzletest::WritePNG(std::string(shot) + std::to_string(pieces) + "-" + std::to_string(v) + ".png", picture);
      SDL_FreeSurface(picture);
    }
  }
  delete bareView;
  delete view;
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, BallSeams, testing::ValuesIn(LuRingLayout::kTotals),
                         [](const testing::TestParamInfo<int>& layout) { return std::to_string(layout.param); });

}  // namespace
