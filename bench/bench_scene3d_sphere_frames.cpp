// Frames per second of a puzzle-sized ball: 376 textured sphere patches of
// 9 slices by 9 stacks on the ball radius 2048 / pi, each in a frame node of
// its own, drawn by the 3D view at 800 x 600 and picked with the mouse ray
// on every frame as the main loop does.
//
// Needs a display and OpenGL: ./rondix.sh bench bench_scene3d_sphere_frames
// runs it on the virtual display the tests use. (Under xvfb-run the server
// resets when SDL's probe connection closes, so opening the window can fail.)
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "foundation/background_writer.h"
#include "foundation/pi_constants.h"
#include "graphics/canvas3d.h"
#include "graphics/pixel_access.h"
#include "graphics/surface.h"
#include "puzzle/ball_units.h"
#include "scene3d/group_node3d.h"
#include "scene3d/node_view3d.h"
#include "scene3d/rotator_node3d.h"
#include "scene3d/sphere_node3d.h"
#include "tests/support/writer_waits.h"

namespace {

const int kPieces = 376;

// A piece picture: opaque inside a jigsaw-like outline, transparent around.
SDL_Surface* PiecePicture(int w, int h, int seed) {
  SDL_Surface* s = CreateSurface(w, h, 0);
  int cx = w / 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool inside = x >= w / 8 && x < w - w / 8 && y >= h / 8 && y < h - h / 8;
      int dx = x - cx, dy = y - h / 10;
      bool knob = dx * dx + dy * dy < (w / 8) * (w / 8);
      unsigned int rgb = (static_cast<unsigned>(seed * 37 + x) & 0xFF) << 24 |
                         (static_cast<unsigned>(seed * 11 + y) & 0xFF) << 16 | 0x8000u;
      putpixel(s, x, y, (inside || knob) ? rgb | 0xFF : 0);
    }
  return s;
}

// Rings of latitude over a 4096 x 2048 panorama; the piece count of a ring
// follows its circumference, the total is kPieces.
void BuildBall(Lu3DGroupNode* ball) {
  const int rings = 14;
  double weights[rings], total = 0;
  for (int r = 0; r < rings; ++r) {
    double lat = ((r + 0.5) / rings - 0.5) * kPiDouble;
    weights[r] = std::cos(lat);
    total += weights[r];
  }
  int counts[rings], made = 0;
  for (int r = 0; r < rings; ++r) {
    counts[r] = static_cast<int>(std::floor(weights[r] / total * kPieces));
    if (counts[r] < 1) counts[r] = 1;
    made += counts[r];
  }
  for (int r = rings / 2; made < kPieces; r = (r + 1) % rings) ++counts[r], ++made;
  for (int r = rings - 1; made > kPieces; --r)
    if (counts[r] > 1) --counts[r], --made;

  const int ringHeight = 2048 / rings;
  int seed = 0;
  for (int r = 0; r < rings; ++r) {
    int w = 4096 / counts[r];
    for (int c = 0; c < counts[r]; ++c) {
      // The picture holds the piece with a margin for its knobs.
      // The patch is made round the front of the ball and turned to its
      // place, like a piece under its rotator.
      LuSurfacePtr picture(PiecePicture(w + w / 4, ringHeight + ringHeight / 4, seed++));
      LuRect place(-picture->w / 2, -picture->h / 2, static_cast<uint32_t>(picture->w),
                   static_cast<uint32_t>(picture->h));
      Lu3DSphereNode* patch = new Lu3DSphereNode(picture, place, 9, 9, kBallRadius, 0);
      double longitude = ((c + 0.5) * w - 2048) / kBallRadius;
      double latitude = ((r + 0.5) * ringHeight - 1024) / kBallRadius;
      Lu3DTransformation tilt;
      tilt.m11 = tilt.m22 = static_cast<float>(std::cos(latitude));
      tilt.m12 = static_cast<float>(std::sin(latitude));
      tilt.m21 = -tilt.m12;
      ball->AddChild(new Lu3DTransformNode(Lu3DRotationY(static_cast<float>(longitude)) * tilt, patch));
    }
  }
}

void BM_SphereBallFrames(benchmark::State& state) {
  char folder[] = "/tmp/rondix-bench-XXXXXX";
  if (!mkdtemp(folder) || chdir(folder) != 0) {  // "glinfo.txt" goes here
    state.SkipWithError("no temporary folder");
    return;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Surface* screen = SDL_SetVideoMode(800, 600, 0, SDL_OPENGL);
  if (!screen) {
    state.SkipWithError(SDL_GetError());
    SDL_Quit();
    return;
  }
  Lu3DCanvas::sUseOpenGL = true;
  const GLubyte* renderer = glGetString(GL_RENDERER);
  if (renderer) state.SetLabel(reinterpret_cast<const char*>(renderer));
  Lu3DNodeView* view = new Lu3DNodeView(screen);
  Lu3DGroupNode* ball = new Lu3DGroupNode();
  BuildBall(ball);
  view->mChild = new Lu3DOffsetNode(0, 0, 300, ball);
  g3DView = view;

  int frame = 0, hits = 0;
  for (auto _ : state) {
    view->Update();
    // The mouse wanders over the window; each frame picks once.
    int x = 400 + static_cast<int>(300 * std::cos(frame * 0.05));
    int y = 300 + static_cast<int>(200 * std::sin(frame * 0.07));
    view->HandleMouseMove(*view, x, y);
    if (ball->ChildWasUnderMouse()) ++hits;
    ++frame;
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frame), benchmark::Counter::kIsRate);
  state.counters["picked"] = static_cast<double>(hits) / (frame ? frame : 1);
  state.counters["patches"] = static_cast<double>(ball->mChildren.size);

  g3DView = nullptr;
  delete view;
  SDL_Quit();
  // The driver report handed over lands before its folder goes.
  LuBackgroundWriter::Shared().WaitForAll(testsupport::kWriterWaitMs);
  unlink("glinfo.txt");
  if (chdir("/") == 0) rmdir(folder);
}

// The picking alone (no drawing, no OpenGL): one mouse ray through the
// same ball per iteration.
void BM_SphereBallPicking(benchmark::State& state) {
  Lu3DCanvas::sUseOpenGL = false;
  SDL_Surface* screen = CreateSurface(800, 600, 0);
  Lu3DNodeView* view = new Lu3DNodeView(screen);
  Lu3DGroupNode* ball = new Lu3DGroupNode();
  BuildBall(ball);
  view->mChild = new Lu3DOffsetNode(0, 0, 300, ball);
  g3DView = view;
  int frame = 0;
  for (auto _ : state) {
    int x = 400 + static_cast<int>(300 * std::cos(frame * 0.05));
    int y = 300 + static_cast<int>(200 * std::sin(frame * 0.07));
    view->HandleMouseMove(*view, x, y);
    ++frame;
  }
  g3DView = nullptr;
  delete view;
  SDL_FreeSurface(screen);
  Lu3DCanvas::sUseOpenGL = true;
}

}  // namespace

BENCHMARK(BM_SphereBallPicking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SphereBallFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);
