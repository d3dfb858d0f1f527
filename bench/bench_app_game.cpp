// The game as the player meets it, inside one process: the shipped content
// and asset archive of the build tree, the game's skin, the 3D view and the
// main scene exactly as start-up makes them (the view from inside the ball,
// the background ball with its logo, the percentage box, the menu-bar tab).
//
// Frames: one main-loop pass a frame (the view draws and presents, the
// tasks run, the mouse moves over the scene so every frame picks), with the
// 376-piece puzzle, at 800 x 600 and 1024 x 768, with 0, 4, 8 and 15 Mesa
// render threads, with and without the Choose dialog open over the ball.
// Build: choosing a puzzle and building it with the Loading dialog drawn and
// presented as the game does, for 96 and 376 pieces (bench_puzzle_build
// times the build without a display).
//
// Needs a display and OpenGL (./rondix.sh bench runs it on Xvfb with
// Mesa's software renderer) and the content of the build (target
// rondix_content). The render threads are set per benchmark through
// LP_NUM_THREADS, which Mesa reads when the window's context is made; each
// argument set opens its own window.
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/orbel_scene.h"
#include "app/orbel_skin.h"
#include "app/shell.h"
#include "app/startup_scene.h"
#include "foundation/folder_seeding.h"
#include "foundation/settings.h"
#include "foundation/stream_filters.h"
#include "foundation/task.h"
#include "graphics/asset_archive.h"
#include "graphics/asset_manager.h"
#include "graphics/canvas3d.h"
#include "nodes/menu_bar_node.h"
#include "platform/data_folder.h"
#include "richtext/skin.h"
#include "scene3d/node_view3d.h"
#include "tests/support/temp_folder.h"

namespace {

const char* const kBigPuzzle = "EarthDay.376.rxp";
const char* const kSmallPuzzle = "EarthDay.8.rxp";

// One run of the game: a new home folder seeded with the shipped content,
// the settings, the asset archive, the skin, a window of the given size and
// the main scene with its first puzzle built.
class Game {
 public:
  bool Start(int width, int height, int threads, const char* puzzle, std::string* error) {
    mHome.reset(new TempFolder());
    if (mHome->Path().empty()) return Fail(error, "no temporary folder");
    mOldCwd = getcwd(nullptr, 0);
    setenv("HOME", mHome->Path().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    std::string folder, why;
    if (!LuDataFolder::Enter(&folder, &why)) return Fail(error, why.c_str());
    // The benchmark lives in build/bench; the game's content in build/app.
    std::string app = LuDataFolder::ExecutableFolder() + "/../app";
    if (LuSeedFolder(LuDataFolder::FindSeedFolder(app, nullptr), folder) <= 0)
      return Fail(error, "no shipped content (build the target rondix_content)");
    std::string archive = LuDataFolder::FindAssetArchive(app, nullptr);
    if (archive.empty()) return Fail(error, "no asset archive");
    LuSettings::GlobalSettings().SetSettings(new LuSimpleSettingsImp(Lustring("rondix.dat")));
    LuAssetManager::GlobalAssetManager().SetAssetImp(
        new LuFileAssetImp(SDL_RWCompress(SDL_RWFromFile(archive.c_str(), "rb"), false, nullptr, 0)));

    setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail(error, SDL_GetError());
    w = width;
    h = height;
    Lu3DCanvas::sUseOpenGL = true;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    screen = SDL_SetVideoMode(w, h, 0, SDL_OPENGL | SDL_RESIZABLE);
    if (!screen) return Fail(error, SDL_GetError());
    LuSkin::GlobalSkin()->SetSkin(new OrbelSkin());
    g3DView = new Lu3DNodeView(screen);
    mView = static_cast<Lu3DWrapperNode*>(g3DView);
    g3DView->mChild = CreateMainScene(Lustring(puzzle));
    if (LuMenuBarNode* bar = MainMenuBar()) bar->SetWindowSize(screen->w, screen->h);
    // The first pass builds the puzzle, as in the game.
    Pass(w / 2, h / 2);
    if (!gOrbelScene || !gOrbelScene->Earth() || gOrbelScene->Earth()->Board().Pieces() == 0)
      return Fail(error, "the puzzle was not built");
    return true;
  }

  // One main-loop pass with the pointer at (x, y).
  void Pass(int x, int y) {
    g3DView->Update();
    LuTaskManager::GlobalTaskManager().DoTasks();
    g3DView->HandleMouseMove(*g3DView, x, y);
  }

  void Stop() {
    mView = nullptr;
    g3DView = nullptr;
    ReleaseMainScene();
    LuSkin::GlobalSkin()->SetSkin(nullptr);
    LuSettings::GlobalSettings().SetSettings(nullptr);
    LuAssetManager::GlobalAssetManager().SetAssetImp(nullptr);
    SDL_Quit();
    screen = nullptr;
    if (mOldCwd && chdir(mOldCwd) != 0) perror("chdir");
    free(mOldCwd);
    mOldCwd = nullptr;
    mHome.reset();
    LuDataFolder::ResetForTests();
  }

 private:
  bool Fail(std::string* error, const char* why) {
    *error = why ? why : "failed";
    return false;
  }

  std::unique_ptr<TempFolder> mHome;
  char* mOldCwd = nullptr;
  Lu3DNodePtr mView;
};

// The game of the frame benchmarks, kept from one call of a benchmark to
// the next (the library calls each several times to find its iteration
// count), so that the 376-piece puzzle is built once per window.
struct FrameGame {
  Game game;
  int width = 0, height = 0, threads = -1;
  bool running = false;

  ~FrameGame() {
    if (running) game.Stop();
  }

  bool For(int w, int h, int t, std::string* error) {
    if (running && w == width && h == height && t == threads) return true;
    if (running) game.Stop();
    width = w;
    height = h;
    threads = t;
    running = game.Start(w, h, t, kBigPuzzle, error);
    if (!running) game.Stop();
    return running;
  }
};

FrameGame& Frames() {
  // The global managers the game uses are made first, so they outlive the
  // game kept here until the program ends.
  LuSettings::GlobalSettings();
  LuSkin::GlobalSkin();
  LuAssetManager::GlobalAssetManager();
  LuTaskManager::GlobalTaskManager();
  static FrameGame frames;
  return frames;
}

// Arguments: width, height, render threads, Choose dialog open (0 or 1).
void GameFrames(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const int threads = static_cast<int>(state.range(2));
  const bool choose = state.range(3) != 0;
  FrameGame& frames = Frames();
  std::string error;
  if (!frames.For(width, height, threads, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Game& game = frames.game;
  bool open = gOrbelScene->Dialogs().Holder() && gOrbelScene->Dialogs().Holder()->GetChild();
  if (choose && !open) gOrbelScene->ShowChooseDialog();
  if (!choose && open) gOrbelScene->CloseDialogCallback(true, nullptr);
  // The dialog's swing and the first frames' texture uploads are not part
  // of a steady frame.
  for (int i = 0; i < 60; ++i) game.Pass(width / 2, height / 2);
  int frame = 0;
  for (auto _ : state) {
    int x = width / 2 + static_cast<int>(width * 0.35 * std::cos(frame * 0.05));
    int y = height / 2 + static_cast<int>(height * 0.3 * std::sin(frame * 0.07));
    game.Pass(x, y);
    ++frame;
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frame), benchmark::Counter::kIsRate);
  state.SetLabel("LP_NUM_THREADS=" + std::to_string(threads) + (choose ? ", Choose dialog open" : ""));
}

// Argument: the pieces of the puzzle built (a shipped puzzle of EarthDay).
// Each round first plays the 8-piece puzzle (not timed), then chooses the
// measured one, so every round is a whole new build.
void GameBuild(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  const std::string target = "EarthDay." + std::to_string(pieces) + ".rxp";
  // The frame benchmarks' window goes first: one window at a time.
  if (Frames().running) {
    Frames().game.Stop();
    Frames().running = false;
  }
  Game game;
  std::string error;
  if (!game.Start(800, 600, static_cast<int>(state.range(1)), kSmallPuzzle, &error)) {
    state.SkipWithError(error.c_str());
    game.Stop();
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    gOrbelScene->PlayCallback(kSmallPuzzle, nullptr);
    for (int i = 0; i < 30; ++i) game.Pass(400, 300);
    state.ResumeTiming();
    gOrbelScene->PlayCallback(target.c_str(), nullptr);
    if (gOrbelScene->Earth()->Board().Pieces() != pieces) {
      state.SkipWithError(("built " + std::to_string(gOrbelScene->Earth()->Board().Pieces()) + " pieces").c_str());
      break;
    }
  }
  state.SetLabel("LP_NUM_THREADS=" + std::to_string(state.range(1)));
  game.Stop();
}

}  // namespace

BENCHMARK(GameFrames)
    ->ArgsProduct({{800}, {600}, {0, 4, 8, 15}, {0, 1}})
    ->ArgsProduct({{1024}, {768}, {0, 8}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
BENCHMARK(GameBuild)->ArgsProduct({{96, 376}, {0, 8}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
