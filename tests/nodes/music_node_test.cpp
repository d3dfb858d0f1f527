/*
 * Checks that starting, pausing, seeking, ending and destroying music nodes keeps three things in
 * step: the mixer's single music stream, the static mPlayingNode, and the values sent through each
 * node's outlets. A test connects Recorders to outlets, gives a command directly or through an
 * observer, and then calls Pass to let the node's task see elapsed time or finished music. The
 * first pass after a start or pause only sets the time base, so tests that count milliseconds call
 * Pass(0) first. The stream and mPlayingNode are shared between nodes, so a command on one node
 * can change the state of another.
 */
#include "nodes/music_node.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "foundation/task.h"
#include "nodes/node.h"

using audiotest::MakeWav;
using audiotest::MixerTest;
using audiotest::Recorder;

namespace {

// Time in milliseconds as the task manager sees it. It is a global because the tick source is a
// plain function without a context argument.
uint32_t gNow = 0;
uint32_t FakeTicks() { return gNow; }

// A WAV file in the temporary folder, removed at the end of the test.
struct WavFile {
  std::string path;
  explicit WavFile(unsigned ms) {
    // mkstemp overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/rondix_music_XXXXXX";
    int fd = mkstemp(name);
    path = name;
    std::vector<uint8_t> bytes = MakeWav(ms);
    if (fd >= 0) {
      ssize_t written = write(fd, bytes.data(), bytes.size());
      (void)written;
      // The file is complete and closed before a node opens it by its path.
      close(fd);
    }
  }
  // Tests declare a local WavFile before the node that plays it, so the node is destroyed first
  // and the file outlives it.
  ~WavFile() { std::remove(path.c_str()); }
};

// The music nodes' tasks run against a clock the test moves; the music
// itself plays in real time on the dummy driver.
class MusicNodeTest : public MixerTest {
 protected:
  // Three seconds of sound, long enough to be still playing when a test looks. The long waits in
  // the tests pass on the fake clock alone and use up none of it.
  WavFile longWav{3000};

  void SetUp() override {
    MixerTest::SetUp();
    LuTaskManager::SetTickSource(&FakeTicks);
    // A start far from zero: a node that took the raw tick count for its position would report
    // about 50000 where the tests expect values such as 101.
    gNow = 50000;
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, so the fake clock does not stay installed for tests of
    // other fixtures.
    LuTaskManager::SetTickSource(nullptr);
    MixerTest::TearDown();
  }
  // Moves the clock first and then runs the tasks once, so a task sees the whole step as a single
  // jump. Pass(0) runs the tasks without any time going by.
  void Pass(uint32_t advance) {
    gNow += advance;
    LuTaskManager::GlobalTaskManager().DoTasks();
  }
  // Polls in real time, because the mixer does not follow gNow, and gives up after 3000 ms with
  // false. It runs no tasks, so the node has not yet noticed the end when this returns; a Pass
  // must follow.
  static bool WaitForMusicEnd() {
    uint32_t start = SDL_GetTicks();
    while (Mix_PlayingMusic() && SDL_GetTicks() - start < 3000) SDL_Delay(5);
    return !Mix_PlayingMusic();
  }
};

// 100 ms after the start nothing is reported, and at 101 the first report comes. The next steps of
// 50 + 50 reach 100 ms since that report and stay silent, and 1 more gives 202.
TEST_F(MusicNodeTest, ReportsThePositionAtMostEvery101Milliseconds) {
  LuTypedNode<LuMusicNode> node = new LuMusicNode(longWav.path.c_str());
  ASSERT_TRUE(node->HasMusic());
  Recorder<unsigned int> positions;
  ConnectionManager::_Connect(node->mPositionOutlet, positions.observer);

  EXPECT_FALSE(node->IsEnabled());
  ASSERT_TRUE(node->Play(true, 0)) << SDL_GetError();
  EXPECT_EQ(LuMusicNode::mPlayingNode, node.get());
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_TRUE(node->IsEnabled());

  Pass(0);  // the run's start
  Pass(100);
  EXPECT_TRUE(positions.values.empty());
  Pass(1);
  Pass(50);
  Pass(50);
  Pass(1);
  EXPECT_EQ(positions.values, (std::vector<unsigned int>{101, 202}));
  EXPECT_EQ(node->GetPosition(), 202u);
}

TEST_F(MusicNodeTest, StopHaltsTheMusicAndReportsStopped) {
  LuTypedNode<LuMusicNode> node = new LuMusicNode(longWav.path.c_str());
  Recorder<bool> stopped;
  ConnectionManager::_Connect(node->mStoppedOutlet, stopped.observer);
  LuEventOutlet play;
  ConnectionManager::_Connect(play, node->mPlayObserver);

  // Notify takes the address of the value, so the variable must have the type the observer
  // expects: bool for play, pause and resume, int for start.
  bool on = true;
  play.Notify(&on, nullptr);
  EXPECT_TRUE(Mix_PlayingMusic());
  bool off = false;
  // The stop is complete when Notify returns. No Pass follows, so the report, the cleared
  // mPlayingNode and the disabled task cannot come from a later task run.
  play.Notify(&off, nullptr);
  EXPECT_FALSE(Mix_PlayingMusic());
  EXPECT_EQ(stopped.values, (std::vector<bool>{true}));
  EXPECT_EQ(LuMusicNode::mPlayingNode, nullptr);
  EXPECT_FALSE(node->IsEnabled());
}

TEST_F(MusicNodeTest, MusicEndingByItselfReportsStoppedOnce) {
  WavFile shortWav(100);
  LuTypedNode<LuMusicNode> node = new LuMusicNode(shortWav.path.c_str());
  Recorder<bool> stopped;
  ConnectionManager::_Connect(node->mStoppedOutlet, stopped.observer);
  ASSERT_TRUE(node->Play(true, 0));
  // Runs right after the start in real time, while the 100 ms of sound are still playing, so the
  // task must not report an end yet.
  Pass(0);
  EXPECT_TRUE(stopped.values.empty());

  ASSERT_TRUE(WaitForMusicEnd());
  Pass(200);
  EXPECT_EQ(stopped.values, (std::vector<bool>{true}));
  EXPECT_EQ(LuMusicNode::mPlayingNode, nullptr);
  EXPECT_FALSE(node->IsEnabled());
  // A further pass must not repeat the report.
  Pass(200);
  EXPECT_EQ(stopped.values.size(), 1u);
}

TEST_F(MusicNodeTest, StoppedObserverCanStartTheMusicAgain) {
  WavFile shortWav(100);
  LuTypedNode<LuMusicNode> node = new LuMusicNode(shortWav.path.c_str());
  Recorder<bool> stopped;
  stopped.action = [&] {
    // The recorder has stored the value before the action runs, so the size is 1 in the first
    // report and 2 in the second. The test keeps the restart to the first, or the music would
    // start again after each end.
    if (stopped.values.size() == 1) node->Play(true, 0);
  };
  ConnectionManager::_Connect(node->mStoppedOutlet, stopped.observer);
  ASSERT_TRUE(node->Play(true, 0));
  ASSERT_TRUE(WaitForMusicEnd());
  // The restart happens inside this pass, within the node's own report. Clean-up done after the
  // report would wipe out the new play's task and playing node.
  Pass(0);
  ASSERT_EQ(stopped.values.size(), 1u);
  // The second play keeps its task and its place as the playing node.
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_EQ(LuMusicNode::mPlayingNode, node.get());
  EXPECT_TRUE(node->IsEnabled());
  ASSERT_TRUE(WaitForMusicEnd());
  Pass(0);
  // One more pass after the second end, in which no third report may come.
  Pass(10);
  EXPECT_EQ(stopped.values.size(), 2u);
  EXPECT_FALSE(node->IsEnabled());
}

TEST_F(MusicNodeTest, StartingAnotherNodeStopsTheFirstBeforeItStarts) {
  LuTypedNode<LuMusicNode> a = new LuMusicNode(longWav.path.c_str());
  LuTypedNode<LuMusicNode> b = new LuMusicNode(longWav.path.c_str());
  Recorder<bool> stoppedA;
  std::vector<bool> musicAtStop;
  std::vector<LuMusicNode*> playingAtStop;
  // Sampled during a's report, because once b->Play has returned the shared state belongs to b.
  // The samples show the music already halted and mPlayingNode already null when a's observers are
  // told.
  stoppedA.action = [&] {
    musicAtStop.push_back(Mix_PlayingMusic() != 0);
    playingAtStop.push_back(LuMusicNode::mPlayingNode);
  };
  ConnectionManager::_Connect(a->mStoppedOutlet, stoppedA.observer);
  Recorder<bool> stoppedB;
  ConnectionManager::_Connect(b->mStoppedOutlet, stoppedB.observer);

  ASSERT_TRUE(a->Play(true, 0));
  ASSERT_TRUE(b->Play(true, 0));
  EXPECT_EQ(stoppedA.values, (std::vector<bool>{true}));
  EXPECT_EQ(musicAtStop, (std::vector<bool>{false}));
  EXPECT_EQ(playingAtStop, (std::vector<LuMusicNode*>{nullptr}));
  // Halting a's music must not be taken for the end of b's.
  EXPECT_TRUE(stoppedB.values.empty());
  EXPECT_EQ(LuMusicNode::mPlayingNode, b.get());
  EXPECT_FALSE(a->IsEnabled());
  EXPECT_TRUE(b->IsEnabled());
  EXPECT_TRUE(Mix_PlayingMusic());
}

TEST_F(MusicNodeTest, PauseThroughTheObserverResumesByItselfAfterAnHour) {
  LuTypedNode<LuMusicNode> node = new LuMusicNode(longWav.path.c_str());
  Recorder<bool> paused;
  ConnectionManager::_Connect(node->mPausedOutlet, paused.observer);
  Recorder<unsigned int> positions;
  ConnectionManager::_Connect(node->mPositionOutlet, positions.observer);
  LuEventOutlet pause;
  ConnectionManager::_Connect(pause, node->mPauseObserver);

  ASSERT_TRUE(node->Play(true, 0));
  Pass(0);
  Pass(150);
  // A report carries the time reached at the pass, not a multiple of 101: one jump of 150 gives
  // one report of 150.
  ASSERT_EQ(positions.values, (std::vector<unsigned int>{150}));

  bool on = true;
  pause.Notify(&on, nullptr);
  EXPECT_TRUE(node->IsPaused());
  // Mix_PlayingMusic stays nonzero while music is paused, so pausing has to be checked with
  // Mix_PausedMusic.
  EXPECT_TRUE(Mix_PausedMusic());
  EXPECT_EQ(paused.values, (std::vector<bool>{true}));

  Pass(0);  // the pause's start
  // The pause lasts 3600000 ms from the pass above. It still holds after 3599999, and the next
  // millisecond ends it.
  Pass(3599999);
  EXPECT_TRUE(node->IsPaused());
  EXPECT_TRUE(Mix_PausedMusic());
  Pass(1);
  EXPECT_FALSE(node->IsPaused());
  EXPECT_FALSE(Mix_PausedMusic());
  EXPECT_EQ(paused.values, (std::vector<bool>{true, false}));
  EXPECT_EQ(positions.values.size(), 1u);

  // Playing time continues from the last reported position.
  Pass(0);
  // 150 + 101 = 251: the hour of the pause does not count as playing time.
  Pass(101);
  EXPECT_EQ(positions.values, (std::vector<unsigned int>{150, 251}));
}

TEST_F(MusicNodeTest, PauseAndResumeObserversAndTargets) {
  LuTypedNode<LuMusicNode> playing = new LuMusicNode(longWav.path.c_str());
  LuTypedNode<LuMusicNode> idle = new LuMusicNode(longWav.path.c_str());
  Recorder<bool> pausedPlaying;
  ConnectionManager::_Connect(playing->mPausedOutlet, pausedPlaying.observer);
  Recorder<bool> pausedIdle;
  ConnectionManager::_Connect(idle->mPausedOutlet, pausedIdle.observer);
  LuEventOutlet resume;
  // Both outlets are wired to the idle node, so the reports seen on the playing node's outlet have
  // come by way of mPlayingNode.
  ConnectionManager::_Connect(resume, idle->mResumeObserver);
  LuEventOutlet pause;
  ConnectionManager::_Connect(pause, idle->mPauseObserver);

  ASSERT_TRUE(playing->Play(true, 0));
  // Pausing and resuming through another node acts on the playing one.
  bool value = false;
  resume.Notify(&value, nullptr);  // resume(false) pauses
  EXPECT_TRUE(playing->IsPaused());
  EXPECT_TRUE(Mix_PausedMusic());
  value = true;
  resume.Notify(&value, nullptr);
  EXPECT_FALSE(playing->IsPaused());
  EXPECT_FALSE(Mix_PausedMusic());
  value = true;
  pause.Notify(&value, nullptr);
  value = false;
  pause.Notify(&value, nullptr);  // pause(false) resumes
  EXPECT_EQ(pausedPlaying.values, (std::vector<bool>{true, false, true, false}));
  EXPECT_TRUE(pausedIdle.values.empty());
  EXPECT_FALSE(idle->IsPaused());
  EXPECT_TRUE(Mix_PlayingMusic());

  // A direct pause of a given length.
  playing->Pause(300);
  // Sets the start of the 300 ms: after 299 the music is still paused, and at 300 it resumes.
  Pass(0);
  Pass(299);
  EXPECT_TRUE(Mix_PausedMusic());
  Pass(1);
  EXPECT_FALSE(Mix_PausedMusic());
}

TEST_F(MusicNodeTest, StartObserverStartsAtThePosition) {
  LuTypedNode<LuMusicNode> node = new LuMusicNode(longWav.path.c_str());
  Recorder<unsigned int> positions;
  ConnectionManager::_Connect(node->mPositionOutlet, positions.observer);
  Recorder<bool> stopped;
  ConnectionManager::_Connect(node->mStoppedOutlet, stopped.observer);
  LuEventOutlet start;
  ConnectionManager::_Connect(start, node->mStartObserver);

  int ms = 500;
  start.Notify(&ms, nullptr);
  // These hold whether or not the mixer accepts the start: a refused node remains the playing node
  // until its next pass.
  EXPECT_EQ(LuMusicNode::mPlayingNode, node.get());
  EXPECT_EQ(node->GetPosition(), 500u);
  EXPECT_EQ(node->GetTicks(), 500u);  // the task's time is the playing position
  if (Mix_PlayingMusic()) {
    Pass(0);
    // The interval counts from the starting position: 500 + 100 is still silent, and 500 + 101 =
    // 601 is the first report.
    Pass(100);
    EXPECT_TRUE(positions.values.empty());
    Pass(1);
    EXPECT_EQ(positions.values, (std::vector<unsigned int>{601}));
  } else {
    // This SDL_mixer cannot seek in WAV music: the mixer refuses the start,
    // and the next pass reports the node stopped.
    Pass(0);
    EXPECT_EQ(stopped.values, (std::vector<bool>{true}));
    EXPECT_EQ(LuMusicNode::mPlayingNode, nullptr);
  }
}

TEST_F(MusicNodeTest, MissingFileStopsWhateverPlays) {
  LuTypedNode<LuMusicNode> playing = new LuMusicNode(longWav.path.c_str());
  LuTypedNode<LuMusicNode> missing = new LuMusicNode("/nonexistent/rondix/music.wav");
  // A null path is accepted and gives a node without music.
  LuTypedNode<LuMusicNode> none = new LuMusicNode(nullptr);
  EXPECT_FALSE(missing->HasMusic());
  EXPECT_FALSE(none->HasMusic());
  Recorder<bool> stoppedMissing;
  ConnectionManager::_Connect(missing->mStoppedOutlet, stoppedMissing.observer);
  Recorder<bool> stoppedPlaying;
  ConnectionManager::_Connect(playing->mStoppedOutlet, stoppedPlaying.observer);

  ASSERT_TRUE(playing->Play(true, 0));
  // The failed Play halts the music and reports the missing node stopped before it returns. The
  // node that was playing gets no report yet, unlike when another node starts successfully.
  EXPECT_FALSE(missing->Play(true, 0));
  EXPECT_FALSE(Mix_PlayingMusic());
  EXPECT_EQ(stoppedMissing.values, (std::vector<bool>{true}));
  // The node whose music was halted notices on its next pass.
  Pass(0);
  EXPECT_EQ(stoppedPlaying.values, (std::vector<bool>{true}));
  EXPECT_EQ(LuMusicNode::mPlayingNode, nullptr);
  EXPECT_FALSE(none->Play(true, 0));
}

TEST_F(MusicNodeTest, DestroyingThePlayingNodeHaltsTheMusic) {
  {
    // This pointer holds the only reference, so the closing brace destroys the node while its
    // music plays. If mPlayingNode were not cleared, it would point to a dead node.
    LuTypedNode<LuMusicNode> node = new LuMusicNode(longWav.path.c_str());
    ASSERT_TRUE(node->Play(true, 0));
  }
  EXPECT_FALSE(Mix_PlayingMusic());
  EXPECT_EQ(LuMusicNode::mPlayingNode, nullptr);
  // Runs the tasks once more: a task left behind by the destroyed node would be called here.
  Pass(10);
}

TEST_F(MusicNodeTest, WithoutAnOpenMixerPlayFailsAndReportsStopped) {
  // Loaded while the mixer is open, whereas the second node is made after it has closed. Both must
  // fail in the same way.
  LuTypedNode<LuMusicNode> loaded = new LuMusicNode(longWav.path.c_str());
  CloseMixer();
  LuTypedNode<LuMusicNode> fresh = new LuMusicNode(longWav.path.c_str());
  for (LuMusicNode* node : {loaded.get(), fresh.get()}) {
    Recorder<bool> stopped;
    ConnectionManager::_Connect(node->mStoppedOutlet, stopped.observer);
    EXPECT_FALSE(node->Play(true, 0));
    EXPECT_FALSE(Mix_PlayingMusic());
    // Neither call may bring the node back to life: the checks below still find no playing node
    // and a disabled task.
    node->Pause(100);
    node->Resume();
    Pass(0);
    Pass(10);
    EXPECT_FALSE(stopped.values.empty());
    EXPECT_EQ(LuMusicNode::mPlayingNode, nullptr);
    EXPECT_FALSE(node->IsEnabled());
  }
}

}  // namespace
