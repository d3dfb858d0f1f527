// Balls of 8 and 96 pieces built from a generated panorama and drawn by the
// 3D view with OpenGL (Mesa's software renderer under a virtual X server),
// read back at the pixels where known cells must show their part of the map.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "puzzle/ball_units.h"
#include "puzzle/earth_node.h"
#include "puzzle_test_support.h"
#include "scene3d/node_view3d.h"
#include "support/gl_window.h"
#include "support/scoped_global.h"

namespace {

const int kSize = 256;
// The view maps one unit to one pixel at this depth (zoom level 0).
const float kUnitDepth = 4096.0f / 7;
// The ball's centre lies this far in front of the eye.
const float kCentreDepth = kUnitDepth + 3000;

struct Rgb {
  int r, g, b;
};

// Longitude quarters of the map: red, green, blue, white.
Uint32 Quarter(int x) {
  static const Uint32 colours[4] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFFFFFFu};
  return colours[(x / 1024) & 3];
}

class EarthDisplay : public testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::OpenGLWindow(kSize, kSize, &sScreen); }
  static void TearDownTestSuite() { SDL_Quit(); }
  void SetUp() override { Lu3DCanvas::sUseOpenGL = true; }
  // Every piece in its place, as the "-s" option starts a puzzle: these
  // puzzles have no progress, so they would start scrambled.
  testsupport::ScopedGlobal<bool> mSolved{LuEarthNode::sSolved, true};

  static Rgb Pixel(int x, int y) {
    unsigned char p[4] = {0, 0, 0, 0};
    glReadPixels(x, kSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Rgb{p[0], p[1], p[2]};
  }

  // Window pixel of the ball point at longitude lon and latitude lat
  // (sphere units): node point (R sin B sin A, -R sin B cos A, -R cos B).
  static void Project(int lon, int lat, int& x, int& y) {
    const float A = static_cast<float>(lon) * kSphereUnit, B = static_cast<float>(2048 - lat) * kSphereUnit;
    const float X = kBallRadius * std::sin(B) * std::sin(A);
    const float Y = -kBallRadius * std::sin(B) * std::cos(A);
    const float Z = kCentreDepth - kBallRadius * std::cos(B);
    x = static_cast<int>(std::lround(kSize / 2 + X * kUnitDepth / Z));
    y = static_cast<int>(std::lround(kSize / 2 + Y * kUnitDepth / Z));
  }

  void Check(int pieces, int lat, const int (&lons)[4]) {
    puzzletest::DataFolder data;
    SDL_Surface* map = CreateSurface(4096, 2048, kSurfaceRGBA);
    for (int y = 0; y < 2048; ++y) {
      Uint32* row = reinterpret_cast<Uint32*>(PPointer(map, y, 0));
      for (int x = 0; x < 4096; ++x) row[x] = Quarter(x);
    }
    puzzletest::WritePNG("scratch-map.png", map);
    SDL_FreeSurface(map);
    TempFolder::Write("scratch-config.xml", puzzletest::ConfigText(pieces));
    ASSERT_TRUE(puzzletest::WriteArchive("ball", {{"picture", "scratch-map.png"}, {"config", "scratch-config.xml"}}));

    LuEarthNode* earth = new LuEarthNode(nullptr, "ball", false);
    Lu3DNodeView* view = new Lu3DNodeView(sScreen);
    view->mChild = new Lu3DOffsetNode(0, 0, kCentreDepth, earth);
    earth->PerformTask(0, 0);
    ASSERT_EQ(earth->Board().Pieces(), pieces);
    g3DView = view;
    LuRect none;
    view->UpdateLogicalScreen(none);
    glFinish();

    const int dominant[4] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
      int x = 0, y = 0;
      Project(lons[i], lat, x, y);
      Rgb c = Pixel(x, y);
      SCOPED_TRACE(testing::Message() << pieces << " pieces, longitude " << lons[i] << " at (" << x << ", " << y
                                      << "): " << c.r << " " << c.g << " " << c.b);
      switch (dominant[i]) {
        case 0:
          EXPECT_GT(c.r, 2 * c.g + 30);
          EXPECT_GT(c.r, 2 * c.b + 30);
          break;
        case 1:
          EXPECT_GT(c.g, 2 * c.r + 30);
          EXPECT_GT(c.g, 2 * c.b + 30);
          break;
        case 2:
          EXPECT_GT(c.b, 2 * c.r + 30);
          EXPECT_GT(c.b, 2 * c.g + 30);
          break;
        default:
          EXPECT_GT(c.r, 30);
          EXPECT_NEAR(c.r, c.g, 12);
          EXPECT_NEAR(c.r, c.b, 12);
          break;
      }
    }
    if (const char* shot = getenv("RONDIX_SHOT")) {
      // For a look by eye: the frame as a PNG.
      SDL_Surface* frame = CreateSurface(kSize, kSize, kSurfaceRGBA);
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          Rgb c = Pixel(x, y);
          putpixel(frame, x, y, static_cast<Uint32>(c.r) << 24 | c.g << 16 | c.b << 8 | 0xFF);
        }
      puzzletest::WritePNG(std::string(shot) + std::to_string(pieces) + ".png", frame);
      SDL_FreeSurface(frame);
    }
    // Outside the ball: the clear colour (0.3, 0.4, 0.7).
    Rgb sky = Pixel(2, 2);
    EXPECT_NEAR(sky.b, 179, 2);
    // The ray through the middle of a piece finds that piece's rotator.
    int x = 0, y = 0;
    Project(lons[0], lat, x, y);
    view->HandleMouseMove(*view, x, y);
    EXPECT_TRUE(earth->wasMousePath);
    g3DView = nullptr;
    delete view;
  }

  static SDL_Surface* sScreen;
};

SDL_Surface* EarthDisplay::sScreen = nullptr;

TEST_F(EarthDisplay, LeavingOutEmptyQuadsDrawsTheSameFrame) {
  puzzletest::DataFolder data;
  SDL_Surface* map = CreateSurface(4096, 2048, kSurfaceRGBA);
  for (int y = 0; y < 2048; ++y)
    for (int x = 0; x < 4096; ++x) putpixel(map, x, y, Quarter(x) ^ (static_cast<Uint32>(y & 0xFF) << 8));
  puzzletest::WritePNG("scratch-map.png", map);
  SDL_FreeSurface(map);
  TempFolder::Write("scratch-config.xml", puzzletest::ConfigText(120));
  ASSERT_TRUE(puzzletest::WriteArchive("ball", {{"picture", "scratch-map.png"}, {"config", "scratch-config.xml"}}));
  LuEarthNode* earth = new LuEarthNode(nullptr, "ball", false);
  Lu3DNodeView* view = new Lu3DNodeView(sScreen);
  view->mChild = new Lu3DOffsetNode(0, 0, kCentreDepth, earth);
  earth->PerformTask(0, 0);
  // Turn some pieces so that patch edges cross the whole window.
  for (int c = 0; c < 8; ++c) earth->GetRotator(1, c)->SetPreviousTransformation(Lu3DRotationX(0.3f * c));
  std::vector<unsigned char> frames[2];
  for (int skip = 0; skip < 2; ++skip) {
    LuPiecePatchNode::sSkipEmptyQuads = skip != 0;
    LuRect none;
    view->UpdateLogicalScreen(none);
    glFinish();
    frames[skip].resize(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, frames[skip].data());
  }
  LuPiecePatchNode::sSkipEmptyQuads = true;
  EXPECT_TRUE(frames[0] == frames[1]);
  int empty = 0;
  for (int r = 0; r < earth->Board().Rings(); ++r)
    for (int c = 0; c < earth->GetPieceCount(r); ++c) {
      LuPiecePatchNode* patch = dynamic_cast<LuPiecePatchNode*>(earth->GetPatch(r, c));
      ASSERT_NE(patch, nullptr);
      empty += 81 - patch->VisibleQuads();
    }
  EXPECT_GT(empty, 0);
  delete view;
}

// The unblended background ball and the patches left out for lying
// outside the view change no pixel: frames of a ball seen from outside and
// from inside (most patches behind the eye or beside the window), each
// drawn after a frame that left blending on, with every shortcut off and
// with each on.
TEST_F(EarthDisplay, UnblendedBallAndPatchesOutsideTheViewDrawTheSameFrame) {
  puzzletest::DataFolder data;
  SDL_Surface* map = CreateSurface(4096, 2048, kSurfaceRGBA);
  for (int y = 0; y < 2048; ++y)
    for (int x = 0; x < 4096; ++x) {
      // Red, green, blue and yellow quarters, none as light as the ball.
      static const Uint32 colours[4] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFF00FFu};
      putpixel(map, x, y, colours[(x / 1024) & 3] ^ (static_cast<Uint32>(x & 0x7F) << 16));
    }
  puzzletest::WritePNG("scratch-map.png", map);
  SDL_FreeSurface(map);
  TempFolder::Write("scratch-config.xml", puzzletest::ConfigText(120));
  ASSERT_TRUE(puzzletest::WriteArchive("ball", {{"picture", "scratch-map.png"}, {"config", "scratch-config.xml"}}));
  LuEarthNode* earth = new LuEarthNode(nullptr, "ball", false);
  // Mirrored as the game shows it, so its inside faces the eye.
  Lu3DTransformation mirror;
  mirror.m11 = -1;
  Lu3DOffsetNode* place = new Lu3DOffsetNode(0, 0, kCentreDepth, new Lu3DTransformNode(mirror, earth));
  Lu3DNodeView* view = new Lu3DNodeView(sScreen);
  view->mChild = place;
  earth->PerformTask(0, 0);
  ASSERT_EQ(earth->Board().Pieces(), 120);
  // Every third piece shows a clear picture, so the ball shows there.
  LuSurfacePtr clear(CreateSurface(64, 64, kSurfaceRGBA));
  SDL_FillRect(clear, nullptr, 0);
  int n = 0;
  for (int r = 0; r < earth->Board().Rings(); ++r)
    for (int c = 0; c < earth->GetPieceCount(r); ++c)
      if (n++ % 3 == 0) earth->GetPatch(r, c)->SetTexture(clear, LuRect(0, 0, 64, 64));
  auto frame = [&](bool unblended, bool skipOutside) {
    LuEarthNode::sUnblendedBall = unblended;
    Lu3DSphereNode::sSkipOutsideView = skipOutside;
    LuRect none;
    std::vector<unsigned char> pixels(kSize * kSize * 4);
    for (int pass = 0; pass < 2; ++pass) view->UpdateLogicalScreen(none);
    glFinish();
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  };
  const float eyes[3] = {kCentreDepth, 150, 0};
  for (float z : eyes) {
    SCOPED_TRACE(testing::Message() << "ball centre " << z << " in front of the eye");
    place->z = z;
    const std::vector<unsigned char> plain = frame(false, false);
    EXPECT_TRUE(frame(true, false) == plain);
    EXPECT_TRUE(frame(false, true) == plain);
    EXPECT_TRUE(frame(true, true) == plain);
    // Both the ball's strips and pieces show, or the comparison proves
    // little.
    int ball = 0, pieces = 0;
    for (size_t i = 0; i < plain.size(); i += 4) {
      const int r = plain[i], g = plain[i + 1], b = plain[i + 2];
      ball += r > 200 && g > 200 && b > 200;
      pieces += b < 60 && (r > 120 || g > 120);
    }
    EXPECT_GT(ball, 200);
    EXPECT_GT(pieces, 2000);
  }
  LuEarthNode::sUnblendedBall = true;
  Lu3DSphereNode::sSkipOutsideView = true;
  delete view;
}

TEST_F(EarthDisplay, EightPiecesShowTheirQuartersAroundThePole) {
  // The four caps of ring 0 face the eye; each shows its own quarter.
  const int lons[4] = {256, 1280, 2304, 3328};
  Check(8, 1700, lons);
}

TEST_F(EarthDisplay, NinetySixPiecesShowTheirQuartersOnTheTwelvePieceRing) {
  // Ring 1 of 96 (twelve pieces on a grid of sixteen) at its middle.
  const int lons[4] = {384, 1408, 2432, 3456};
  Check(96, 1664, lons);
}

}  // namespace
