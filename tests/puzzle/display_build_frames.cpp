// The frames a build presents: while a puzzle with stored progress builds,
// the 3D view may present a frame after any piece (the Loading dialog's bar
// moves in them), so every frame must show each piece made so far where
// that progress puts it, never in its solved place.
//
// The map is red on the hemisphere that faces the eye (ring 0's, around
// latitude 2048) and green on the far one; the stored progress turns every
// piece half a turn about x, which brings the green pieces to the front.
// A frame drawn at any progress report shows no red in the middle of the
// window: the background ball until the green pieces come, then green.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/pi_constants.h"
#include "puzzle/earth_node.h"
#include "puzzle/progress_file.h"
#include "puzzle/ring_layout.h"
#include "puzzle_test_support.h"
#include "scene3d/node_view3d.h"
#include "support/gl_window.h"
#include "support/outlet_recorder.h"

namespace {

const int kSize = 256;
// The view maps one unit to one pixel at this depth (zoom level 0); the
// ball's centre lies farther away, so the whole ball fits the window.
const float kCentreDepth = 4096.0f / 7 + 3000;
// Half the edge of the square read in the window's middle: well inside the
// ball, away from the pieces that straddle the equator.
const int kMiddle = 40;

struct Counts {
  int red = 0;
  int green = 0;
};

// Draws the view as a presented frame and counts the red and the green
// pixels of the window's middle.
Counts Frame(Lu3DNodeView& view) {
  LuRect none;
  view.UpdateLogicalScreen(none);
  glFinish();
  const int edge = 2 * kMiddle;
  std::vector<unsigned char> pixels(static_cast<size_t>(edge * edge * 4));
  glReadPixels(kSize / 2 - kMiddle, kSize / 2 - kMiddle, edge, edge, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  Counts counts;
  for (size_t i = 0; i < pixels.size(); i += 4) {
    const int r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
    counts.red += r > 2 * g + 30 && r > 2 * b + 30;
    counts.green += g > 2 * r + 30 && g > 2 * b + 30;
  }
  return counts;
}

class BuildFrames : public testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::OpenGLWindow(kSize, kSize, &sScreen); }
  static void TearDownTestSuite() { SDL_Quit(); }
  void SetUp() override { Lu3DCanvas::sUseOpenGL = true; }

  inline static SDL_Surface* sScreen = nullptr;
};

TEST_F(BuildFrames, NoFrameOfABuildShowsAPieceOutsideItsStoredPlace) {
  puzzletest::DataFolder data;
  SDL_Surface* map = CreateSurface(4096, 2048, kSurfaceRGBA);
  for (int y = 0; y < 2048; ++y)
    for (int x = 0; x < 4096; ++x) putpixel(map, x, y, y >= 1024 ? 0xE01010FFu : 0x10C010FFu);
  puzzletest::WritePNG("scratch-map.png", map);
  SDL_FreeSurface(map);

  // The small caps, a middle size and the largest layout.
  for (int pieces : {8, 96, 376}) {
    SCOPED_TRACE(testing::Message() << pieces << " pieces");
    TempFolder::Write("scratch-config.xml", puzzletest::ConfigText(pieces));
    ASSERT_TRUE(puzzletest::WriteArchive("ball", {{"picture", "scratch-map.png"}, {"config", "scratch-config.xml"}}));
    const LuRingLayout layout(pieces);
    LuPuzzleProgress stored;
    stored.pieces = pieces;
    stored.rings = layout.Rings();
    for (int r = 0; r < layout.Rings(); ++r)
      for (int c = 0; c < layout.GetPieceCount(r); ++c) {
        stored.present[r][c] = true;
        stored.orientation[r][c] = Lu3DRotationX(kPi);
      }
    TempFolder::Write("puzzles/ball.rxs", PuzzleProgressText(stored, "puzzles/ball.rxp", "ball", 0).c_str());

    LuEarthNode* earth = new LuEarthNode(nullptr, "ball", false);
    Lu3DNodeView* view = new Lu3DNodeView(sScreen);
    view->mChild = new Lu3DOffsetNode(0, 0, kCentreDepth, earth);
    // A frame at every progress report of the build; the first that shows
    // a piece in its solved place is kept.
    testsupport::OutletRecorder<float> reports(earth->mProgressOutlet);
    std::string spoiled;
    reports.action = [&] {
      const Counts counts = Frame(*view);
      if (counts.red > 0 && spoiled.empty())
        spoiled =
            "at progress " + std::to_string(reports.values.back()) + ": " + std::to_string(counts.red) + " red pixels";
    };
    earth->PerformTask(0, 0);
    ASSERT_EQ(earth->Board().Pieces(), pieces);
    EXPECT_EQ(reports.values.size(), static_cast<size_t>(pieces + 3)) << "0, the pictures, one per piece and 1";
    EXPECT_EQ(spoiled, "");
    // The built ball shows the far hemisphere's pieces in the middle: the
    // turn the frames were checked against is the one the progress gives.
    const Counts built = Frame(*view);
    EXPECT_EQ(built.red, 0);
    EXPECT_GT(built.green, kMiddle * kMiddle * 3);
    delete view;
    puzzletest::WritesEnded();  // its progress, before the next size's is made
  }
}

}  // namespace
