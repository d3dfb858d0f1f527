// A save that fails on the writer thread wakes the main loop through SDL's
// queue, as the game sets it up, so that its Warning shows with no input.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

#include "app/event_routing.h"
#include "app/main_loop.h"
#include "foundation/background_writer.h"
#include "foundation/file_writing.h"
#include "support/held_writer.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/writer_waits.h"

namespace {

// Polls SDL's queue for the wake event until a deadline in real time.
bool WokenWithin(std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  SDL_Event event;
  while (std::chrono::steady_clock::now() < deadline) {
    SDL_PumpEvents();
    while (SDL_PollEvent(&event))
      if (event.type == SDL_USEREVENT && event.user.code == kLuWakeEventCode) return true;
    SDL_Delay(5);
  }
  return false;
}

TEST(WakeEvent, AFailedSaveWakesTheLoopAndAGoodOneDoesNot) {
  ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  LuFileWriting::ResetFailedSavesForTests();
  TempFolder folder;
  {
    LuBackgroundWriter writer;
    testsupport::HeldWriter held(writer, true);
    writer.SetFailureListener(PushWakeEvent);
    writer.Write(folder.File("rondix.dat"), "settings");
    ASSERT_TRUE(writer.WaitForAll(testsupport::kWriterWaitMs));
    EXPECT_FALSE(WokenWithin(std::chrono::milliseconds(50)));
    held.Fail(ENOSPC);
    writer.Write(folder.File("rondix.dat"), "more settings");
    EXPECT_TRUE(WokenWithin(std::chrono::seconds(30)));
    // What the loop routes it as: an event handled, so the next pass (whose
    // tasks show the Warning) comes at once.
    SDL_Event wake = {};
    wake.type = SDL_USEREVENT;
    wake.user.code = kLuWakeEventCode;
    LuEventRouter router;
    EXPECT_EQ(router.Route(wake, KMOD_NONE, false), LuRouteResult::kContinue);
    held.Fail(0);
  }
  LuFileWriting::ResetFailedSavesForTests();
  SDL_Quit();
}

}  // namespace
