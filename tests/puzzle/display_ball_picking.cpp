// Balls of 8, 16 and 96 pieces drawn by the 3D view with OpenGL, each piece
// in flat colours that name it, and the mouse moved over a grid of window
// pixels: wherever a piece's pixels show (away from the seams between
// pieces), the mouse ray finds that piece, and where no piece shows, none.
// The ball is seen assembled from several directions and with its pieces
// turned over each other, so samples lie far from the middles of pieces
// and on pieces that cover others.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ball_display_suite.h"
#include "puzzle/ball_units.h"
#include "puzzle/earth_node.h"
#include "puzzle_test_support.h"
#include "scene3d/node_view3d.h"
#include "support/gl_window.h"

namespace {

const int kSize = 320;
// The view maps one unit to one pixel at this depth (zoom level 0).
const float kUnitDepth = 4096.0f / 7;
const float kCentreDepth = kUnitDepth + 3000;
// Mouse samples every this many pixels across the window.
const int kStep = 2;
// Pixels this close to a pixel of another piece (or of none) lie on a seam.
const int kSeam = 2;

// A piece's number is written in base 6 over three frames, one digit a
// frame, as one of six colours: lighting scales the channels of a flat
// colour alike, so which channels are lit tells the digit apart from the
// sky and the white and pale blue background ball.
const Uint32 kDigitColours[6] = {0xFF000000u, 0x00FF0000u, 0x0000FF00u, 0xFFFF0000u, 0xFF00FF00u, 0x00FFFF00u};
const int kDigits = 3;

// What a frame's pixel shows: a digit, -1 for none, kUnread for a pixel too
// dark to tell (the ball's rim, lit at a graze).
const int kUnread = -2;

int Digit(const unsigned char* p) {
  const int m = std::max({p[0], p[1], p[2]});
  if (m < 40) return kUnread;
  int bits = 0;
  for (int i = 0; i < 3; ++i) {
    if (p[i] * 10 > m * 6)
      bits |= 4 >> i;
    else if (p[i] * 10 > m * 3)
      return -1;  // neither lit nor dark: a blend or not a piece
  }
  const int digits[8] = {-1, 2, 1, 5, 0, 4, 3, -1};  // from the lit channels r g b
  return digits[bits];
}

// The picture of a patch with every texel in one colour, its alpha kept.
LuSurfacePtr Recoloured(SDL_Surface* picture, Uint32 colour) {
  LuSurfacePtr s(CreateSurface(picture->w, picture->h, kSurfaceRGBA));
  for (int y = 0; y < picture->h; ++y)
    for (int x = 0; x < picture->w; ++x)
      putpixel(s, x, y, colour | (ColorSample(picture->format, getpixel(picture, x, y)) & 0xFF));
  return s;
}

struct Cell {
  int ring, column;
};

struct Scene {
  LuEarthNode* earth = nullptr;
  Lu3DTransformNode* turn = nullptr;
  Lu3DNodeView* view = nullptr;
  std::vector<Cell> cells;  // by piece number
  // The pictures each patch is drawn with in each frame, and its own.
  std::vector<std::vector<LuSurfacePtr>> codes;
  std::vector<LuSurfacePtr> pictures;
};

// The piece number the mouse ray at window pixel (x, y) finds (the path the
// view commits), -1 for none.
int Picked(Scene& scene, int x, int y) {
  scene.view->HandleMouseMove(*scene.view, x, y);
  LuEarthNode* earth = scene.earth;
  if (!earth->wasMousePath) return -1;
  for (size_t i = 0; i < scene.cells.size(); ++i) {
    const Cell& cell = scene.cells[i];
    LuManualRotatorNode* rotator = earth->GetRotator(cell.ring, cell.column);
    if (!rotator || !rotator->wasMousePath) continue;
    EarthPieceGroup* group = earth->GetGroup(cell.ring, cell.column);
    for (int k = 0; group && k < group->GetSize(); ++k) {
      if (!group->GetPiece(k)->wasMousePath) continue;
      for (size_t j = 0; j < scene.cells.size(); ++j)
        if (scene.cells[j].ring == group->GetRow(k) && scene.cells[j].column == group->GetCol(k))
          return static_cast<int>(j);
    }
    return -1;  // the rotator without a piece under the ray
  }
  return -1;
}

// The piece number each window pixel shows (row 0 at the top), -1 for none,
// kUnread when a frame could not tell.
std::vector<int> ShownPieces(Scene& scene) {
  const size_t n = static_cast<size_t>(kSize) * kSize;
  std::vector<int> shown(n, 0);
  std::vector<unsigned char> frame(n * 4);
  int weight = 1;
  for (int d = 0; d < kDigits; ++d, weight *= 6) {
    for (size_t i = 0; i < scene.cells.size(); ++i) {
      Lu3DSphereNode* patch = scene.earth->GetPatch(scene.cells[i].ring, scene.cells[i].column);
      patch->SetTexture(scene.codes[i][d], patch->GetRect());
    }
    LuRect none;
    scene.view->UpdateLogicalScreen(none);
    glFinish();
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        int& s = shown[static_cast<size_t>(y) * kSize + x];
        const int digit = Digit(&frame[(static_cast<size_t>(kSize - 1 - y) * kSize + x) * 4]);
        if (s == kUnread || digit == kUnread)
          s = kUnread;
        else if (s < 0 || digit < 0)
          s = -1;
        else
          s += digit * weight;
      }
  }
  for (int& s : shown)
    if (s >= static_cast<int>(scene.cells.size())) s = -1;
  for (size_t i = 0; i < scene.cells.size(); ++i) {
    Lu3DSphereNode* patch = scene.earth->GetPatch(scene.cells[i].ring, scene.cells[i].column);
    patch->SetTexture(scene.pictures[i], patch->GetRect());
  }
  return shown;
}

// The pixel's piece (or -1) when every pixel within kSeam shows the same,
// else kUnread.
int Settled(const std::vector<int>& shown, int x, int y) {
  const int s = shown[static_cast<size_t>(y) * kSize + x];
  if (s == kUnread) return kUnread;
  for (int v = y - kSeam; v <= y + kSeam; ++v)
    for (int u = x - kSeam; u <= x + kSeam; ++u) {
      if (u < 0 || v < 0 || u >= kSize || v >= kSize) continue;
      if (shown[static_cast<size_t>(v) * kSize + u] != s) return kUnread;
    }
  return s;
}

class BallPicking : public BallDisplaySuite<kSize> {};

TEST_P(BallPicking, TheMouseFindsThePieceDrawnUnderIt) {
  const int pieces = GetParam();
  const std::string name = "pick" + std::to_string(pieces);
  TempFolder::Write("scratch-config.xml", puzzletest::ConfigText(pieces));
  ASSERT_TRUE(puzzletest::WriteArchive(name, {{"picture", "scratch-map.png"}, {"config", "scratch-config.xml"}}));

  Scene scene;
  scene.earth = new LuEarthNode(nullptr, name.c_str(), false);
  scene.turn = new Lu3DTransformNode(Lu3DTransformation(), scene.earth);
  scene.view = new Lu3DNodeView(sScreen);
  scene.view->mChild = new Lu3DOffsetNode(0, 0, kCentreDepth, scene.turn);
  g3DView = scene.view;
  scene.earth->PerformTask(0, 0);
  ASSERT_EQ(scene.earth->Board().Pieces(), pieces);
  for (int r = 0; r < scene.earth->Board().Rings(); ++r)
    for (int c = 0; c < scene.earth->GetPieceCount(r); ++c) {
      Lu3DSphereNode* patch = scene.earth->GetPatch(r, c);
      ASSERT_NE(patch, nullptr);
      const int number = static_cast<int>(scene.cells.size());
      scene.cells.push_back(Cell{r, c});
      scene.pictures.emplace_back();
      scene.pictures.back() = patch->GetSurface();
      scene.codes.emplace_back();
      for (int d = 0, rest = number; d < kDigits; ++d, rest /= 6)
        scene.codes.back().push_back(Recoloured(patch->GetSurface(), kDigitColours[rest % 6]));
    }

  // The mirror of y that the game's world holds: faces wind as in the game.
  Lu3DTransformation mirror;
  mirror.m11 = -1;
  const float quarter = kSphereQuarterTurn;
  struct Case {
    const char* what;
    Lu3DTransformation view;
    bool turned;
  } cases[] = {
      {"pole", Lu3DTransformation(), false},
      {"equator", Lu3DRotationX(quarter), false},
      {"slant", Lu3DRotationX(0.7f) * Lu3DRotationZ(0.4f), false},
      {"turned pieces", Lu3DRotationX(0.9f), true},
  };
  for (const Case& c : cases) {
    if (c.turned) {
      // Pieces turned by different amounts about different axes lie over
      // their neighbours and over each other.
      for (size_t i = 0; i < scene.cells.size(); ++i) {
        const float k = static_cast<float>(i);
        scene.earth->GetRotator(scene.cells[i].ring, scene.cells[i].column)
            ->SetPreviousTransformation(Lu3DRotationX(0.21f * k) * Lu3DRotationZ(0.37f * k));
      }
    }
    scene.turn->SetTransformation(c.view * mirror);
    const std::vector<int> shown = ShownPieces(scene);
    // The rim of the pieces' disc is a seam too: there the ray grazes the
    // ball and a piece is seen edge on, thinner than a pixel.
    const float disc = kUnitDepth * kBallRadius / std::sqrt(kCentreDepth * kCentreDepth - kBallRadius * kBallRadius);
    int onPiece = 0, offPiece = 0, wrong = 0;
    std::ostringstream misses;
    for (int y = 0; y < kSize; y += kStep)
      for (int x = 0; x < kSize; x += kStep) {
        const float rim = std::hypot(static_cast<float>(x - kSize / 2), static_cast<float>(y - kSize / 2)) - disc;
        const int expected = Settled(shown, x, y);
        if (expected == kUnread || std::fabs(rim) <= kSeam) continue;
        ++(expected >= 0 ? onPiece : offPiece);
        const int picked = Picked(scene, x, y);
        if (picked == expected) continue;
        if (wrong++ < 8) misses << " (" << x << ", " << y << ") shows " << expected << ", picks " << picked << ";";
      }
    SCOPED_TRACE(testing::Message() << pieces << " pieces, " << c.what << ": " << onPiece << " samples on pieces, "
                                    << offPiece << " on none");
    EXPECT_GT(onPiece, 1000);
    EXPECT_GT(offPiece, 1000);
    EXPECT_EQ(wrong, 0) << "samples whose pick is not the piece shown:" << misses.str();
  }
  g3DView = nullptr;
  delete scene.view;
}

INSTANTIATE_TEST_SUITE_P(Layouts, BallPicking, testing::Values(8, 16, 96),
                         [](const testing::TestParamInfo<int>& layout) { return std::to_string(layout.param); });

}  // namespace
