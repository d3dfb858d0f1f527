// Playing a 376-piece ball: reading a complete progress file with its
// whole-ball snap search, one mouse move over the ball (the ray test of
// every piece), and fifty switches between two puzzles with a shuffle each,
// whose memory and task slots must stay flat. Puzzles of ready-cut piece
// pictures keep the builds cheap; no display, no OpenGL, no audio.
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/background_writer.h"
#include "foundation/task.h"
#include "graphics/asset_folder.h"
#include "graphics/asset_manager.h"
#include "graphics/pixel_access.h"
#include "graphics/png_codec.h"
#include "puzzle/earth_node.h"
#include "scene3d/node_view3d.h"
#include "tests/support/writer_waits.h"

namespace {

// A data folder with "puzzles/<name>.rxp" of ready-cut pictures for every
// cell of a 376-piece layout; current while the object lives.
class Puzzles {
 public:
  Puzzles() {
    char folder[] = "/tmp/rondix-bench-XXXXXX";
    mOld = getcwd(nullptr, 0);
    if (!mkdtemp(folder) || chdir(folder) != 0) return;
    mFolder = folder;
    mkdir("puzzles", 0755);
    SDL_Surface* tile = CreateSurface(200, 200, kSurfaceRGBA);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) {
        int dx = x - 100, dy = y - 100;
        putpixel(tile, x, y, dx * dx + dy * dy < 90 * 90 ? 0x806040FFu : 0);
      }
    SDL_RWops* png = SDL_RWFromFile("tile.png", "wb");
    SDL_Rect all = {0, 0, 200, 200};
    IMG_WritePNG_RW(png, tile, all);
    SDL_RWclose(png);
    SDL_FreeSurface(tile);
    FILE* config = fopen("config.xml", "wb");
    fprintf(config, "<JigsawPuzzle3D><Size Pieces='376' /></JigsawPuzzle3D>");
    fclose(config);
    for (const char* name : {"one", "two"}) {
      LuFolderAssetImp* source = new LuFolderAssetImp();
      LuRingLayout layout(376);
      for (int r = 0; r < layout.Rings(); ++r)
        for (int c = 0; c < layout.GetPieceCount(r); ++c) {
          char entry[32];
          snprintf(entry, sizeof entry, "picture%02d%02d", r + 1, c + 1);
          source->AddFile(entry, "tile.png");
        }
      source->AddFile("config", "config.xml");
      LuAssetManager manager(source);
      manager.WriteToFile(SDL_RWFromFile((std::string("puzzles/") + name + ".rxp").c_str(), "wb"));
    }
  }
  ~Puzzles() {
    // The progress files the puzzles handed over land before their folder
    // goes.
    LuBackgroundWriter::Shared().WaitForAll(testsupport::kWriterWaitMs);
    for (const char* f :
         {"puzzles/one.rxp", "puzzles/two.rxp", "puzzles/one.rxs", "puzzles/two.rxs", "tile.png", "config.xml"})
      unlink(f);
    rmdir("puzzles");
    if (mOld && chdir(mOld) == 0 && !mFolder.empty()) rmdir(mFolder.c_str());
    free(mOld);
  }

 private:
  char* mOld = nullptr;
  std::string mFolder;
};

double PeakMegabytes() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void ReadProgressWithSnapSearch(benchmark::State& state) {
  Puzzles puzzles;
  // A solved start ("-s") builds every piece in its place; the progress
  // written from it, once stores are allowed again, has the search join
  // them all. A plain start would be scrambled.
  LuEarthNode::sSolved = true;
  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "one", false));
  node->PerformTask(0, 0);
  LuEarthNode::sSolved = false;
  if (!node->WriteProgress()) {
    state.SkipWithError("the progress was not written");
    return;
  }
  bool value = true;
  for (auto _ : state) {
    state.PauseTiming();
    node->ShuffleCallback(value, nullptr);
    state.ResumeTiming();
    LuPuzzleProgress progress;
    ReadPuzzleProgress(SDL_RWFromFile("puzzles/one.rxs", "rb"), progress);
    node->ApplyProgress(progress);
    if (node->Board().Snapped() != 375) state.SkipWithError("the ball did not join");
  }
}

void MouseMoveOverTheBall(benchmark::State& state) {
  Puzzles puzzles;
  Lu3DCanvas::sUseOpenGL = false;
  SDL_Surface* screen = CreateSurface(800, 600, kSurfaceRGBA);
  Lu3DNodeView* view = new Lu3DNodeView(screen);
  LuEarthNode* earth = new LuEarthNode(nullptr, "one", false);
  view->mChild = new Lu3DOffsetNode(0, 0, 1800, earth);
  earth->PerformTask(0, 0);
  g3DView = view;
  int frame = 0, hits = 0;
  for (auto _ : state) {
    int x = 400 + static_cast<int>(250 * std::cos(frame * 0.05));
    int y = 300 + static_cast<int>(200 * std::sin(frame * 0.07));
    view->HandleMouseMove(*view, x, y);
    if (earth->ChildWasUnderMouse()) ++hits;
    ++frame;
  }
  state.counters["on_a_piece"] = static_cast<double>(hits) / (frame ? frame : 1);
  g3DView = nullptr;
  delete view;
  SDL_FreeSurface(screen);
}

void FiftySwitches(benchmark::State& state) {
  Puzzles puzzles;
  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "one", false));
  node->PerformTask(0, 0);
  bool value = true;
  double firstPeak = 0;
  int firstSlots = 0;
  for (auto _ : state) {
    for (int i = 0; i < 50; ++i) {
      node->Play(i % 2 ? "one" : "two");
      node->ShuffleCallback(value, nullptr);
      LuTaskManager::GlobalTaskManager().DoTasks();
      if (i == 1) {
        firstPeak = PeakMegabytes();
        firstSlots = LuTaskManager::GlobalTaskManager().SlotCount();
      }
    }
  }
  state.counters["peak_MB_after_2"] = firstPeak;
  state.counters["peak_MB_after_50"] = PeakMegabytes();
  state.counters["task_slots_after_2"] = firstSlots;
  state.counters["task_slots_after_50"] = LuTaskManager::GlobalTaskManager().SlotCount();
}

BENCHMARK(ReadProgressWithSnapSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(MouseMoveOverTheBall)->Unit(benchmark::kMicrosecond);
BENCHMARK(FiftySwitches)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
