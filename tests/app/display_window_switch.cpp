// The window switch and resizes on a real window (Xvfb in the test run).
#include <gtest/gtest.h>

#include <vector>

#include "app/menu_bar.h"
#include "app/shell.h"
#include "foundation/menu_handler.h"
#include "graphics/texture_cache.h"
#include "platform/menu_model.h"

namespace {

// Records each command that reaches it and claims it as handled, so an empty list means that the
// command was dealt with earlier.
struct CommandLog : LuMenuHandler {
  std::vector<int> ids;
  bool HandleMenuItem(int command) override {
    ids.push_back(command);
    return true;
  }
};

// How many of the next mode changes are refused; a global, since the hook is a plain function
// without state.
int gFailuresLeft = 0;
// Takes the place of SDL_SetVideoMode behind gShellSetVideoMode. With a count of 1 the wanted mode
// is refused and the retry with the old one goes through; with 2 both are refused.
SDL_Surface* FailingSetVideoMode(int width, int height, int depth, Uint32 videoFlags) {
  if (gFailuresLeft > 0) {
    --gFailuresLeft;
    SDL_SetError("refused for the test");
    return nullptr;
  }
  return SDL_SetVideoMode(width, height, depth, videoFlags);
}

class WindowSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    w = 800;
    h = 600;
    // A depth of 0 makes SDL take the display's current one.
    bpp = 0;
    flags = SDL_OPENGL;
  }
  void TearDown() override {
    // The hook is a global and would otherwise stay in place for the following tests.
    gShellSetVideoMode = SDL_SetVideoMode;
    // SDL_Quit frees the display surface, so the pointer must not outlive it.
    screen = nullptr;
    LuMenuModel::DisposeAll();
    SDL_Quit();
  }
  void Open(uint32_t extra) {
    screen = SDL_SetVideoMode(w, h, bpp, flags | extra | SDL_HWPALETTE | SDL_RESIZABLE);
    ASSERT_NE(nullptr, screen) << SDL_GetError();
  }
};

TEST_F(WindowSwitch, FullScreenCommandTogglesWithoutReachingTheHandlers) {
  Open(0);
  BuildMenu();
  CommandLog handler;
  // The counter is compared with its value here, as it need not start at zero.
  int generation = gResizeGeneration;
  LuMenuCommandEvent event;
  event.command = kCommandFullScreen;
  event.menuContext = kMenuContextMenuBar;
  EXPECT_EQ(kStatusHandled, LuCarbonHandlerApplicationMenu(nullptr, &event, nullptr));
  ASSERT_NE(nullptr, screen);
  EXPECT_TRUE(screen->flags & SDL_FULLSCREEN);
  EXPECT_TRUE(gFullScreen);
  EXPECT_EQ(generation + 1, gResizeGeneration);
  EXPECT_EQ(kStatusHandled, LuCarbonHandlerApplicationMenu(nullptr, &event, nullptr));
  ASSERT_NE(nullptr, screen);
  EXPECT_FALSE(screen->flags & SDL_FULLSCREEN);
  EXPECT_FALSE(gFullScreen);
  EXPECT_EQ(generation + 2, gResizeGeneration);
  EXPECT_TRUE(handler.ids.empty());
  // The menu bar was built again on the way back, with its four menus.
  EXPECT_EQ(4, LuMenuModel::MenuBar()->CountItems());
}

TEST_F(WindowSwitch, ARunStartedFullScreenCanReturnToAWindow) {
  flags |= SDL_FULLSCREEN;  // as "-fullscreen" leaves it
  Open(0);
  ASSERT_TRUE(screen->flags & SDL_FULLSCREEN);
  // The toggle has to go by the mode in use: this run was full screen from its start, so the first
  // switch leads to a window.
  screen = ToggleFullScreen(w, h, bpp, flags);
  ASSERT_NE(nullptr, screen);
  EXPECT_FALSE(screen->flags & SDL_FULLSCREEN);
  EXPECT_FALSE(gFullScreen);
  // A resize of that window keeps it a window.
  w = 1024;
  h = 768;
  screen = ResizeVideoMode();
  ASSERT_NE(nullptr, screen);
  EXPECT_FALSE(screen->flags & SDL_FULLSCREEN);
  EXPECT_EQ(1024, screen->w);
  screen = ToggleFullScreen(w, h, bpp, flags);
  ASSERT_NE(nullptr, screen);
  EXPECT_TRUE(screen->flags & SDL_FULLSCREEN);
}

TEST_F(WindowSwitch, AModeThatCannotBeSetKeepsTheOldOne) {
  Open(0);
  gShellSetVideoMode = FailingSetVideoMode;
  gFailuresLeft = 1;
  screen = ToggleFullScreen(w, h, bpp, flags);
  ASSERT_NE(nullptr, screen);
  EXPECT_FALSE(screen->flags & SDL_FULLSCREEN);
  EXPECT_EQ(800, screen->w);
  EXPECT_FALSE(gFullScreen);

  // The new size is already in w and h when the resize is refused, so falling back must also write
  // 800 and 600 into them.
  gFailuresLeft = 1;
  w = 1024;
  h = 768;
  screen = ResizeVideoMode();
  ASSERT_NE(nullptr, screen);
  EXPECT_EQ(800, screen->w);
  EXPECT_EQ(600, screen->h);
  EXPECT_EQ(800, w);  // the size in use again
  EXPECT_EQ(600, h);

  // When not even the old mode comes back the game ends instead of drawing
  // on nothing.
  gFailuresLeft = 2;
  screen = ResizeVideoMode();
  EXPECT_EQ(nullptr, screen);
  SDL_Event event;
  bool quit = false;
  // The queue is drained to its end because window events may come before the quit.
  while (SDL_PollEvent(&event))
    if (event.type == SDL_QUIT) quit = true;
  EXPECT_TRUE(quit);
}

}  // namespace
