// The main loop while the game saves a move, over the game's real tasks and
// a real sphere puzzle: the save waits out the spacing of writes without a
// frame (nothing on the screen changes meanwhile), and while its write is
// held at a gate (the background writer's seam, a slow disk) the loop still
// takes every event (more than SDL's queue of 128 holds), draws frames and
// never waits for the write on the main thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_loop.h"
#include "foundation/background_writer.h"
#include "foundation/task.h"
#include "puzzle/earth_node.h"
#include "puzzle/progress_autosave.h"
#include "puzzle/puzzle_test_support.h"
#include "support/held_writer.h"
#include "support/writer_waits.h"

namespace {

const int k24[4] = {4, 8, 8, 4};
const char kPath[] = "puzzles/tiles.rxs";

// The game's clock, moved by the loop's frames and pauses; the task
// manager reads it too.
unsigned gClock = 0;

// The loop's port over the game's tasks, with a queue of events that
// arrive at set times and frames that take 4 ms to draw. A mouse button
// released ends the drag of a piece (onRelease), as the rotator's own
// mouse-up does; keys change nothing.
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
  void Release(unsigned at) {
    SDL_Event event = {};
    event.type = SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    mScript.push_back({at, event});
  }

  unsigned Now() override { return gClock; }
  unsigned Invalidations() override { return 0; }
  void Draw() override {
    frames.push_back(gClock);
    gClock += 4;
  }
  bool AnyTaskEnabled() override { return LuTaskManager::GlobalTaskManager().AnyEnabled(); }
  bool AnyDrawingTaskEnabled() override { return LuTaskManager::GlobalTaskManager().AnyDrawingEnabled(); }
  void RunTasks() override {
    passes.push_back(gClock);
    LuTaskManager::GlobalTaskManager().DoTasks();
  }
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
  LuRouteResult Route(const SDL_Event& event) override {
    ++taken;
    if (event.type == SDL_MOUSEBUTTONUP) {
      released = true;
      releasedAt = gClock;
      if (onRelease) onRelease();
    }
    return LuRouteResult::kContinue;
  }
  void RestingMouse() override {}
  void Pause(unsigned ms) override { gClock += ms; }

  bool Done() const { return mScript.empty() && mQueue.empty(); }
  // The frames drawn from at on.
  int FramesSince(unsigned at) const {
    return static_cast<int>(std::count_if(frames.begin(), frames.end(), [at](unsigned t) { return t >= at; }));
  }

  std::function<void()> onRelease;
  // When each frame began, and when each pass ran the tasks.
  std::vector<unsigned> frames;
  std::vector<unsigned> passes;
  int taken = 0;
  bool released = false;
  unsigned releasedAt = 0;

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

// A built 24-piece puzzle whose scrambled start is already written, so the
// only write a test sees is that of the move its loop hands on: the end of
// a drag that turned a piece.
class MainLoopWhileSaving : public ::testing::Test {
 protected:
  MainLoopWhileSaving() {
    puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
    gClock = 50000;
    LuTaskManager::SetTickSource([] { return gClock; });
    node = new LuEarthNode(nullptr, "tiles", false);
    node->PerformTask(0, 0);
    firstWriteAt = gClock;
    game.onRelease = [this] {
      LuManualRotatorNode* rotator = node->GetRotator(2, 5);
      rotator->SetPreviousTransformation(Lu3DRotationZ(1.0f));
      bool dragging = false;
      rotator->mDraggingOutlet.Notify(&dragging, rotator);
    };
  }
  ~MainLoopWhileSaving() override {
    node = LuTyped3DNode<LuEarthNode>();
    LuTaskManager::SetTickSource(nullptr);
  }

  void SetUp() override {
    // The build handed the scrambled start to the writer: it ends here,
    // before any writer of the test's own is set up.
    ASSERT_EQ(LuBackgroundWriter::Shared().WaitFor(kPath, testsupport::kWriterWaitMs).result,
              LuBackgroundWriter::Result::kOk);
    start = TempFolder::Read(kPath);
  }

  // The move was taken and its save handed over.
  bool Saved() const { return game.released && !node->ProgressWaiting(); }

  // Runs passes until done says so (with a bound on the passes, so a loop
  // that stops moving the clock fails instead of hanging); adds the real
  // time the main thread spent in them to spent.
  void RunUntil(LuFrameSchedule& schedule, const std::function<bool()>& done) {
    const auto began = std::chrono::steady_clock::now();
    for (int pass = 0; pass < 100000 && !done(); ++pass) LuRunLoopPass(schedule, game);
    spent += std::chrono::steady_clock::now() - began;
  }

  puzzletest::DataFolder data;
  LuTyped3DNode<LuEarthNode> node;
  unsigned firstWriteAt = 0;
  std::string start;
  SavingGame game;
  std::chrono::steady_clock::duration spent{};
};

TEST_F(MainLoopWhileSaving, EveryEventIsTakenAndFramesAreDrawnWhileTheProgressIsBeingWritten) {
  testsupport::HeldWriter held;
  LuFrameSchedule schedule(0);

  // A drag of a piece ends: the loop's passes hand its save over once the
  // spacing after the last write has passed; the writer takes it at once.
  game.Release(gClock + 10);
  RunUntil(schedule, [this] { return Saved(); });
  ASSERT_TRUE(Saved()) << "the loop never handed the move's progress over";
  ASSERT_TRUE(held.WaitUntilEntered(1)) << "the move's progress never reached the writer";
  ASSERT_NE(held.Texts()[0], start) << "the write held is not the move's";

  // The write is held: the player goes on typing and the loop goes on.
  const int kEvents = 300;
  game.Arrive(gClock + 10, kEvents);
  const int takenBefore = game.taken;
  const int framesBefore = static_cast<int>(game.frames.size());
  RunUntil(schedule, [this] { return game.Done(); });
  EXPECT_EQ(game.taken - takenBefore, kEvents);
  EXPECT_GT(static_cast<int>(game.frames.size()) - framesBefore, 10);
  // A save that waits for its write keeps the main thread the writer's
  // whole bound; the loop's own work takes a small part of it.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(spent).count(), LuBackgroundWriter::kWaitMs / 2)
      << "the main thread waited for the write";
  EXPECT_EQ(held.Entered(), 1);
  EXPECT_EQ(LuBackgroundWriter::Shared().WaitFor(kPath, 0).result, LuBackgroundWriter::Result::kTimedOut)
      << "the write was still held";

  held.Open();
  EXPECT_EQ(LuBackgroundWriter::Shared().WaitFor(kPath, testsupport::kWriterWaitMs).result,
            LuBackgroundWriter::Result::kOk);
  EXPECT_FALSE(held.RanOn(std::this_thread::get_id()));
  EXPECT_FALSE(held.GaveUp());
  EXPECT_EQ(TempFolder::Read(kPath), held.Texts()[0]);
}

// The save waits out the spacing after the last write, a second at most,
// and changes nothing on the screen: from the frame that shows the move
// to its save the loop draws no frame.
TEST_F(MainLoopWhileSaving, NoFrameIsDrawnBetweenAMovesLastFrameAndItsSave) {
  LuFrameSchedule schedule(0);
  game.Release(gClock + 100);
  RunUntil(schedule, [this] { return Saved(); });
  ASSERT_TRUE(Saved()) << "the loop never handed the move's progress over";
  // The pass that handed the save over was the last one run.
  EXPECT_GE(game.passes.back() - firstWriteAt, LuProgressAutosave::kIntervalMs) << "the save did not wait";
  EXPECT_EQ(game.FramesSince(game.releasedAt), 1) << "frames were drawn while only the save waited";

  ASSERT_EQ(LuBackgroundWriter::Shared().WaitFor(kPath, testsupport::kWriterWaitMs).result,
            LuBackgroundWriter::Result::kOk);
  EXPECT_NE(TempFolder::Read(kPath), start) << "the move was not written";
}

}  // namespace
