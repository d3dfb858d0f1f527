// The main loop while the progress file is written on a slow disk: the
// write is held at a gate (the background writer's seam), and the loop,
// running the game's real tasks and a real sphere puzzle, still takes every
// event (more than SDL's queue of 128 holds) and draws frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <thread>

#include "app/main_loop.h"
#include "foundation/background_writer.h"
#include "foundation/task.h"
#include "puzzle/earth_node.h"
#include "puzzle/puzzle_test_support.h"
#include "support/held_writer.h"

namespace {

const int k24[4] = {4, 8, 8, 4};

// The game's clock, moved by the loop's frames and pauses; the task
// manager reads it too.
unsigned gClock = 0;

// The loop's port over the game's tasks, with a queue of events that
// arrive at set times and frames that take 4 ms to draw.
class SavingGame : public LuLoopPort {
 public:
  void Arrive(unsigned at, int count) {
    for (int i = 0; i < count; ++i) {
      SDL_Event event = {};
      event.type = SDL_KEYDOWN;
      event.key.keysym.sym = SDLK_a;
      mScript.push_back({at + 2 * static_cast<unsigned>(i), event});
    }
  }

  unsigned Now() override { return gClock; }
  unsigned Invalidations() override { return 0; }
  void Draw() override {
    ++frames;
    gClock += 4;
  }
  bool AnyTaskEnabled() override { return LuTaskManager::GlobalTaskManager().AnyEnabled(); }
  bool AnyDrawingTaskEnabled() override { return LuTaskManager::GlobalTaskManager().AnyDrawingEnabled(); }
  void RunTasks() override { LuTaskManager::GlobalTaskManager().DoTasks(); }
  bool EventWaiting() override {
    Enqueue();
    return !mQueue.empty();
  }
  bool NextEvent(SDL_Event& event, bool wait) override {
    Enqueue();
    if (mQueue.empty() && wait && !mScript.empty()) {
      gClock = std::max(gClock, mScript.front().at);
      Enqueue();
    }
    if (mQueue.empty()) return false;
    event = mQueue.front();
    mQueue.pop_front();
    return true;
  }
  LuRouteResult Route(const SDL_Event&) override {
    ++taken;
    return LuRouteResult::kContinue;
  }
  void RestingMouse() override {}
  void Pause(unsigned ms) override { gClock += ms; }

  bool Done() const { return mScript.empty() && mQueue.empty(); }

  int frames = 0;
  int taken = 0;

 private:
  struct Arrival {
    unsigned at;
    SDL_Event event;
  };
  void Enqueue() {
    while (!mScript.empty() && mScript.front().at <= gClock) {
      mQueue.push_back(mScript.front().event);
      mScript.pop_front();
    }
  }

  std::deque<Arrival> mScript;
  std::deque<SDL_Event> mQueue;
};

TEST(MainLoopWhileSaving, EveryEventIsTakenAndFramesAreDrawnWhileTheProgressIsBeingWritten) {
  puzzletest::DataFolder data;
  puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
  gClock = 50000;
  LuTaskManager::SetTickSource([] { return gClock; });
  {
    LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
    node->PerformTask(0, 0);
    testsupport::HeldWriter held;
    SavingGame game;
    LuFrameSchedule schedule(0);

    // A turn of a piece ends: the save task writes it soon after, in a
    // pass of the loop.
    bool dragging = false;
    LuManualRotatorNode* rotator = node->GetRotator(0, 0);
    rotator->mDraggingOutlet.Notify(&dragging, rotator);
    for (int pass = 0; pass < 10000 && held.Entered() == 0 && gClock < 60000; ++pass) LuRunLoopPass(schedule, game);
    ASSERT_EQ(held.Entered(), 1) << "the move's progress never reached the writer";

    // The write is held: the player goes on typing and the loop goes on.
    const int kEvents = 300;
    game.Arrive(gClock + 10, kEvents);
    const int framesBefore = game.frames;
    for (int pass = 0; pass < 100000 && !game.Done(); ++pass) LuRunLoopPass(schedule, game);
    EXPECT_EQ(game.taken, kEvents);
    EXPECT_GT(game.frames - framesBefore, 10);
    EXPECT_EQ(LuBackgroundWriter::Shared().WaitFor("puzzles/tiles.rxs", 0).result,
              LuBackgroundWriter::Result::kTimedOut)
        << "the write was still held";

    held.Open();
    EXPECT_EQ(LuBackgroundWriter::Shared().WaitFor("puzzles/tiles.rxs", LuBackgroundWriter::kWaitMs).result,
              LuBackgroundWriter::Result::kOk);
    EXPECT_FALSE(held.RanOn(std::this_thread::get_id()));
    EXPECT_FALSE(held.GaveUp());
    EXPECT_TRUE(TempFolder::Exists("puzzles/tiles.rxs"));
  }
  LuTaskManager::SetTickSource(nullptr);
}

}  // namespace
