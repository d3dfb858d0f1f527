// Frames per second of the whole 376-piece ball as the game draws it: the
// background ball and every piece patch, built by the puzzle node from a
// generated 4096 x 2048 panorama, drawn by the 3D view and picked with the
// mouse ray on every frame, at 800 x 600 and 1024 x 768, with and without
// leaving out the patches' empty grid quads. Run one size and mode per
// process (SDL opens its window once per process here).
//
// Needs a display and OpenGL; Mesa's worker threads are left as the
// environment sets them (the game runs with all of them), e.g.
//   DISPLAY=:24 LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=8
//       build/bench/bench_puzzle_frames (on one line)
// RONDIX_PUZZLE=<a .rxp file> draws that puzzle instead of the generated
// one; RONDIX_SHOT=<file.png> keeps the first frame as a picture.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/background_writer.h"
#include "graphics/asset_folder.h"
#include "graphics/asset_manager.h"
#include "graphics/pixel_access.h"
#include "graphics/png_codec.h"
#include "puzzle/earth_node.h"
#include "scene3d/node_view3d.h"
#include "tests/support/writer_waits.h"

namespace {

// A data folder holding "puzzles/ball.rxp" with a panorama of soft colour
// bands and a config of 376 pieces; made once per run.
void MakePuzzle() {
  mkdir("puzzles", 0755);
  SDL_Surface* map = CreateSurface(4096, 2048, kSurfaceRGBA);
  for (int y = 0; y < 2048; ++y) {
    Uint32* row = reinterpret_cast<Uint32*>(PPointer(map, y, 0));
    for (int x = 0; x < 4096; ++x)
      row[x] = (static_cast<Uint32>(x / 16) & 0xFF) << 24 | (static_cast<Uint32>(y / 8) & 0xFF) << 16 | 0x6000FFu;
  }
  SDL_RWops* png = SDL_RWFromFile("map.png", "wb");
  SDL_Rect all = {0, 0, 4096, 2048};
  IMG_WritePNG_RW(png, map, all);
  SDL_RWclose(png);
  SDL_FreeSurface(map);
  FILE* config = fopen("config.xml", "wb");
  fprintf(config, "<JigsawPuzzle3D><Size Pieces='376' /></JigsawPuzzle3D>");
  fclose(config);
  LuFolderAssetImp* source = new LuFolderAssetImp();
  source->AddFile("picture", "map.png");
  source->AddFile("config", "config.xml");
  LuAssetManager manager(source);
  manager.WriteToFile(SDL_RWFromFile("puzzles/ball.rxp", "wb"));
}

void BallFrames(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  // 0 draws every quad of every patch, 1 leaves out the empty ones.
  LuPiecePatchNode::sSkipEmptyQuads = state.range(2) != 0;
  char folder[] = "/tmp/rondix-bench-XXXXXX";
  char* old = getcwd(nullptr, 0);
  if (!mkdtemp(folder) || chdir(folder) != 0) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const char* given = getenv("RONDIX_PUZZLE");
  if (given) {
    mkdir("puzzles", 0755);
    std::string copy = std::string("cp '") + given + "' puzzles/ball.rxp";
    if (system(copy.c_str()) != 0) state.SkipWithError("cannot copy the puzzle");
  } else {
    MakePuzzle();
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Surface* screen = SDL_SetVideoMode(w, h, 0, SDL_OPENGL);
  if (!screen) {
    state.SkipWithError(SDL_GetError());
    SDL_Quit();
    return;
  }
  Lu3DCanvas::sUseOpenGL = true;
  const char* threads = getenv("LP_NUM_THREADS");
  state.SetLabel(std::string("LP_NUM_THREADS=") + (threads ? threads : "(all)"));
  Lu3DNodeView* view = new Lu3DNodeView(screen);
  LuEarthNode* earth = new LuEarthNode(nullptr, "ball", false);
  view->mChild = new Lu3DOffsetNode(0, 0, 1800, earth);
  earth->PerformTask(0, 0);
  g3DView = view;

  if (const char* shot = getenv("RONDIX_SHOT")) {
    LuRect drawn;
    view->UpdateLogicalScreen(drawn);  // drawn, not yet presented
    glFinish();
    SDL_Surface* frame = CreateSurface(w, h, kSurfaceRGBA);
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned char* p = &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
        putpixel(frame, x, y, static_cast<Uint32>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | 0xFF);
      }
    SDL_RWops* out = SDL_RWFromFile(shot, "wb");
    SDL_Rect all = {0, 0, static_cast<Uint16>(w), static_cast<Uint16>(h)};
    IMG_WritePNG_RW(out, frame, all);
    SDL_RWclose(out);
    SDL_FreeSurface(frame);
  }
  int frame = 0;
  for (auto _ : state) {
    view->Update();
    int x = w / 2 + static_cast<int>(w * 0.35 * std::cos(frame * 0.05));
    int y = h / 2 + static_cast<int>(h * 0.3 * std::sin(frame * 0.07));
    view->HandleMouseMove(*view, x, y);
    ++frame;
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frame), benchmark::Counter::kIsRate);
  state.counters["pieces"] = earth->Board().Pieces();
  int quads = 0;
  for (int r = 0; r < kMaxRings; ++r)
    for (int c = 0; c < kMaxColumns; ++c)
      if (LuPiecePatchNode* patch = dynamic_cast<LuPiecePatchNode*>(earth->GetPatch(r, c)))
        quads += LuPiecePatchNode::sSkipEmptyQuads ? patch->VisibleQuads() : 81;
  state.counters["quads_with_texels"] = quads;

  g3DView = nullptr;
  delete view;
  SDL_Quit();
  // The files handed over (progress, driver report) land before their
  // folder goes.
  LuBackgroundWriter::Shared().WaitForAll(testsupport::kWriterWaitMs);
  unlink("puzzles/ball.rxp");
  unlink("puzzles/ball.rxs");
  rmdir("puzzles");
  unlink("map.png");
  unlink("config.xml");
  unlink("glinfo.txt");
  if (old && chdir(old) == 0) rmdir(folder);
  free(old);
}

}  // namespace

BENCHMARK(BallFrames)
    ->Args({800, 600, 1})
    ->Args({800, 600, 0})
    ->Args({1024, 768, 1})
    ->Args({1024, 768, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(4.0);
