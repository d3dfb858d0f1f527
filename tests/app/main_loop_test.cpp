// The main loop's passes over a game of its own: a clock that moves only
// when the loop draws or sleeps, mouse motion that arrives at set times, and
// frames that take a set time to draw. What a player would notice: how many
// frames a drag draws, whether each shows the latest pointer position, how
// long an event waits before it is handled, whether a resting game draws,
// and how often a game whose save waits wakes.
#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace {

// The view's side of the router: where the pointer was last moved to.
struct Pointer : LuEventTargets {
  int x = -1;
  void MouseMove(int mx, int) override { x = mx; }
  void MouseDown(unsigned char) override {}
  void MouseUp(unsigned char) override {}
  void KeyDown(SDLKey, SDLMod, unsigned short) override {}
  void KeyUp(SDLKey, SDLMod, unsigned short) override {}
  void ToggleFullScreen() override {}
  void Resize() override {}
};

SDL_Event Motion(int x) {
  SDL_Event event = {};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = static_cast<Uint16>(x);
  event.motion.y = 100;
  return event;
}

class ScriptedGame : public LuLoopPort {
 public:
  struct Arrival {
    unsigned at;
    SDL_Event event;
  };
  struct Frame {
    unsigned at;  // when it began
    int shown;    // the pointer position the view had
    int latest;   // the position of the latest motion that had come in
  };

  ScriptedGame(std::vector<Arrival> script, unsigned drawMs) : mScript(std::move(script)), mDrawMs(drawMs) {
    mRouter.targets = &mPointer;
  }

  unsigned Now() override { return clock; }
  unsigned Invalidations() override { return 0; }
  void Draw() override {
    Arrive();
    frames.push_back({clock, mPointer.x, mLatest});
    clock += mDrawMs;
  }
  bool AnyTaskEnabled() override { return animating || quietTask; }
  bool AnyDrawingTaskEnabled() override { return animating; }
  void RunTasks() override { passes.push_back(clock); }
  bool EventWaiting() override {
    Arrive();
    return !mQueue.empty();
  }
  bool NextEvent(SDL_Event& event, bool wait) override {
    Arrive();
    if (mQueue.empty() && wait) {
      if (mNext == mScript.size()) return false;
      ++waits;
      clock = std::max(clock, mScript[mNext].at);
      Arrive();
    }
    if (mQueue.empty()) return false;
    event = mQueue.front().event;
    mTaken = mQueue.front().at;
    mQueue.pop_front();
    return true;
  }
  // The port's own wait (LuLoopPort::WaitForEvent, which looks and sleeps
  // as SDL waits), or, with wakesAtEvent, a wait woken the moment an event
  // comes.
  bool WaitForEvent(unsigned ms) override {
    if (!wakesAtEvent) return LuLoopPort::WaitForEvent(ms);
    ++wakes;
    Arrive();
    if (mQueue.empty()) clock = mNext < mScript.size() ? std::min(clock + ms, mScript[mNext].at) : clock + ms;
    Arrive();
    return !mQueue.empty();
  }
  LuRouteResult Route(const SDL_Event& event) override {
    bool motionWaiting = false;
    for (const Arrival& a : mQueue) motionWaiting = motionWaiting || a.event.type == SDL_MOUSEMOTION;
    LuRouteResult result = mRouter.Route(event, KMOD_NONE, event.type == SDL_MOUSEMOTION && motionWaiting);
    if (result != LuRouteResult::kSkipped) delays.push_back(clock - mTaken);
    return result;
  }
  void RestingMouse() override {}
  void Pause(unsigned ms) override {
    sleeps.push_back(ms);
    clock += ms;
  }

  unsigned clock = 0;
  bool animating = false;
  // A quiet task (one that changes nothing on the screen) is enabled.
  bool quietTask = false;
  std::vector<Frame> frames;
  // When each pass ran its tasks.
  std::vector<unsigned> passes;
  // For every event handed on: how long it had waited in the queue.
  std::vector<unsigned> delays;
  // How often the loop waited for input with nothing to draw and no bound.
  int waits = 0;
  bool wakesAtEvent = false;
  // Every sleep of the loop (and of the port's own wait), and the bounded
  // waits of a port that wakes at the event.
  std::vector<unsigned> sleeps;
  int wakes = 0;

 private:
  // Events whose time has come join the queue.
  void Arrive() {
    for (; mNext < mScript.size() && mScript[mNext].at <= clock; ++mNext) {
      mQueue.push_back(mScript[mNext]);
      if (mScript[mNext].event.type == SDL_MOUSEMOTION) mLatest = mScript[mNext].event.motion.x;
    }
  }

  std::vector<Arrival> mScript;
  size_t mNext = 0;
  std::deque<Arrival> mQueue;
  unsigned mTaken = 0;
  int mLatest = -1;
  unsigned mDrawMs;
  Pointer mPointer;
  LuEventRouter mRouter;
};

// Runs passes until the clock reaches `until` (with a bound on the passes,
// so a loop that stops moving the clock fails instead of hanging).
void RunUntil(ScriptedGame& game, LuFrameSchedule& schedule, unsigned until) {
  for (int pass = 0; pass < 100000 && game.clock < until; ++pass)
    if (!LuRunLoopPass(schedule, game)) break;
}

TEST(MainLoop, ADragDrawsAboutSixtyFramesASecondEachShowingTheLatestPosition) {
  struct Case {
    const char* what;
    unsigned motionEveryMs;  // 0: no motion
    unsigned drawMs;
    bool animating;
  };
  const Case cases[] = {
      {"250 motions a second, quick frames", 4, 3, false},
      {"125 motions a second, 10 ms frames", 8, 10, false},
      {"a motion every 10 ms, 30 ms frames", 10, 30, false},
      {"a motion every 5 ms during an animation", 5, 4, true},
      {"an animation alone", 0, 4, true},
  };
  const unsigned kStart = 100, kEnd = 1100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ScriptedGame::Arrival> script;
    if (c.motionEveryMs)
      for (unsigned t = kStart, x = 0; t < kEnd; t += c.motionEveryMs, ++x) script.push_back({t, Motion(x)});
    ScriptedGame game(script, c.drawMs);
    game.animating = c.animating;
    LuFrameSchedule schedule(0);
    game.clock = kStart - (c.motionEveryMs ? 50 : 0);
    RunUntil(game, schedule, kEnd);

    std::vector<ScriptedGame::Frame> during;
    for (const ScriptedGame::Frame& f : game.frames)
      if (f.at >= kStart && f.at < kEnd) during.push_back(f);
    const unsigned period = std::max(LuFrameSchedule::kIdleFrameMs, c.drawMs);
    EXPECT_LE(during.size(), (kEnd - kStart) / LuFrameSchedule::kIdleFrameMs + 1);
    EXPECT_GE(during.size(), (kEnd - kStart) / (period + LuFrameSchedule::kInputPollMs) - 1);
    for (size_t i = 1; i < during.size(); ++i)
      EXPECT_GE(during[i].at - during[i - 1].at, LuFrameSchedule::kIdleFrameMs) << "frame at " << during[i].at;
    for (const ScriptedGame::Frame& f : during) EXPECT_EQ(f.shown, f.latest) << "frame at " << f.at;
    // No event waits longer than a frame takes to draw (or one look at the
    // queue while a frame is not due).
    for (unsigned d : game.delays) EXPECT_LE(d, std::max(c.drawMs, LuFrameSchedule::kInputPollMs));
  }
}

TEST(MainLoop, ARestingGameWaitsWithoutDrawingAndDrawsTheNextMotionAtOnce) {
  ScriptedGame game({{500, Motion(7)}, {900, Motion(8)}}, 5);
  LuFrameSchedule schedule(0);
  RunUntil(game, schedule, 1500);
  // The first pass draws; then one frame for each motion, begun the moment
  // it came in; nothing in between.
  ASSERT_EQ(game.frames.size(), 3u);
  EXPECT_EQ(game.frames[0].at, 0u);
  EXPECT_EQ(game.frames[1].at, 500u);
  EXPECT_EQ(game.frames[1].shown, 7);
  EXPECT_EQ(game.frames[2].at, 900u);
  EXPECT_EQ(game.frames[2].shown, 8);
  EXPECT_EQ(game.waits, 2) << "the loop waited for each motion";
  EXPECT_EQ(game.delays, (std::vector<unsigned>{0, 0}));
}

TEST(MainLoop, AQuietTaskRunsItsPassesOnTimeAndDrawsOnlyWhatInputChanged) {
  struct Case {
    const char* what;
    std::vector<ScriptedGame::Arrival> script;
    std::vector<unsigned> frames;  // when each frame began, at most kInputPollMs late
  };
  const Case cases[] = {
      {"a quiet task alone", {}, {0}},
      {"a motion meanwhile", {{500, Motion(7)}}, {0, 500}},
  };
  // A motion comes while the loop waits for input up to the next pass: it
  // is taken at the wait's next look at the queue.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const unsigned kDrawMs = 3;
    ScriptedGame game(c.script, kDrawMs);
    game.quietTask = true;
    LuFrameSchedule schedule(0);
    RunUntil(game, schedule, 1000);
    ASSERT_EQ(game.frames.size(), c.frames.size());
    for (size_t i = 0; i < c.frames.size(); ++i) {
      EXPECT_GE(game.frames[i].at, c.frames[i]);
      EXPECT_LE(game.frames[i].at, c.frames[i] + LuLoopPort::kWaitPollMs);
    }
    EXPECT_EQ(game.waits, 0) << "the loop waited for input without a bound with a task enabled";
    // A pass every frame period, as when frames are drawn (a frame that an
    // event wanted may begin one sooner).
    ASSERT_GE(game.passes.size(), 1000u / (LuFrameSchedule::kIdleFrameMs + kDrawMs));
    for (size_t i = 1; i < game.passes.size(); ++i) {
      const unsigned gap = game.passes[i] - game.passes[i - 1];
      if (c.script.empty()) {
        EXPECT_GE(gap, LuFrameSchedule::kIdleFrameMs) << "pass at " << game.passes[i];
      }
      EXPECT_LE(gap, LuFrameSchedule::kIdleFrameMs + kDrawMs) << "pass at " << game.passes[i];
    }
  }
}

// While the save waits out its spacing (a quiet task, nothing to draw) the
// loop sleeps until the next pass or an event: it wakes no more often than
// SDL's own wait does when the game is idle, where the input poll of
// frames woke it every 2 ms, and it takes an event at the wait's next look
// at the queue, or at once where the port's wait wakes at the event.
TEST(MainLoop, AWaitingSaveSleepsUntilItsPassOrAnEvent) {
  struct Case {
    const char* what;
    bool wakesAtEvent;
    unsigned longestDelay;  // the longest an event waits in the queue
  };
  const Case cases[] = {
      {"looking at the queue as SDL waits", false, LuLoopPort::kWaitPollMs},
      {"a wait woken by the event", true, 0},
  };
  const std::vector<ScriptedGame::Arrival> script = {{203, Motion(1)}, {409, Motion(2)}, {613, Motion(3)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedGame game(script, 3);
    game.quietTask = true;
    game.wakesAtEvent = c.wakesAtEvent;
    LuFrameSchedule schedule(0);
    RunUntil(game, schedule, 1000);
    // Passes on time, a frame for each motion alone.
    ASSERT_GE(game.passes.size(), 1000u / (LuFrameSchedule::kIdleFrameMs + 3));
    ASSERT_EQ(game.frames.size(), script.size() + 1);
    ASSERT_EQ(game.delays.size(), script.size());
    for (size_t i = 0; i < script.size(); ++i) {
      EXPECT_LE(game.delays[i], c.longestDelay) << "motion at " << script[i].at;
      EXPECT_EQ(game.frames[i + 1].shown, script[i].event.motion.x);
    }
    // At most two sleeps a pass (10 ms, then the rest up to the pass), none
    // longer than a look of SDL's wait; or one woken wait a pass, and one
    // for each event.
    for (unsigned ms : game.sleeps) EXPECT_LE(ms, LuLoopPort::kWaitPollMs);
    if (c.wakesAtEvent) {
      EXPECT_TRUE(game.sleeps.empty());
      EXPECT_LE(static_cast<size_t>(game.wakes), game.passes.size() + script.size());
    } else {
      EXPECT_LE(game.sleeps.size(), 2 * game.passes.size());
      EXPECT_GE(game.sleeps.size(), game.passes.size() - script.size() - 1) << "the loop did not sleep";
    }
    EXPECT_EQ(game.waits, 0);
  }
}

}  // namespace
