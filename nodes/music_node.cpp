/*
 * Plays one music stream per node through SDL_mixer, with the static mPlayingNode naming the node
 * that last took the mixer. The observer callbacks all end in Play, Pause or Resume, which command
 * the mixer and start, restart or stop the node's task clock. PerformTask then polls: mPaused
 * decides whether the elapsed time is a playing position or the length of a pause.
 */
#include "nodes/music_node.h"

LuMusicNode* LuMusicNode::mPlayingNode = nullptr;
const unsigned int LuMusicNode::kLongPause;

LuMusicNode::LuMusicNode(char const* path)
    : LuTask(false),
      mPlayObserver(LuMusicNode::PlayStaticCallback, this),
      mStartObserver(LuMusicNode::StartStaticCallback, this),
      mPauseObserver(LuMusicNode::PauseStaticCallback, this),
      mResumeObserver(LuMusicNode::ResumeStaticCallback, this) {
  if (path) mMusic = Mix_LoadMUS(path);
}

LuMusicNode::~LuMusicNode() {
  if (mMusic) {
    if (mPlayingNode == this && Mix_PlayingMusic()) Mix_HaltMusic();
    Mix_FreeMusic(mMusic);
  }
  // Pause, Resume and Play of other nodes call through this pointer, so it must not outlive the
  // node.
  if (mPlayingNode == this) mPlayingNode = nullptr;
}

bool LuMusicNode::Play(bool play, int ms) {
  if (play && mMusic) {
    // Another node is stopped through its own Play(false, 0), so its task ends and its
    // mStoppedOutlet fires. Restarting this node only halts the mixer and reports no stop.
    if (mPlayingNode && mPlayingNode != this) {
      mPlayingNode->Play(false, 0);
    } else if (Mix_PlayingMusic()) {
      Mix_HaltMusic();
    }
    // The mixer takes the start position in seconds: ms = 2500 becomes 2.5.
    int result = Mix_FadeInMusicPos(mMusic, 1, 0, ms / 1000.0);
    mPlayingNode = this;
    mPosition = static_cast<unsigned int>(ms);
    // The task's elapsed time is then the playing position.
    Enable(true, ms);
    return result >= 0;
  }
  mPaused = false;
  Mix_HaltMusic();
  if (mPlayingNode == this) mPlayingNode = nullptr;
  // The task stops before the outlet fires, so an observer may start the
  // music again (or destroy this node) from its callback.
  Enable(false);
  NotifyStopped();
  return false;
}

void LuMusicNode::Pause(unsigned int ms) {
  LuMusicNode* target = mPlayingNode ? mPlayingNode : this;
  target->mPaused = true;
  target->mPauseLength = ms;
  // The task's elapsed time now measures the pause.
  target->Enable(true, 0);
  Mix_PauseMusic();
  target->NotifyPaused();
}

void LuMusicNode::Resume() {
  LuMusicNode* target = mPlayingNode ? mPlayingNode : this;
  target->mPaused = false;
  Mix_ResumeMusic();
  // The elapsed time continues from the last reported position.
  target->Enable(true, static_cast<int>(target->mPosition));
  target->NotifyPaused();
}

void LuMusicNode::PerformTask(unsigned elapsed, unsigned) {
  // Tested before the mixer, because Mix_PlayingMusic also counts paused music as playing.
  if (mPaused) {
    if (mPauseLength <= elapsed) {
      mPaused = false;
      Resume();
    }
  } else if (Mix_PlayingMusic()) {
    // After a start at 2500 the first report needs an elapsed time of at least 2601.
    if (mPosition + 100 < elapsed) {
      mPosition = elapsed;
      mPositionOutlet.Notify(&elapsed, this);
    }
  } else {
    if (mPlayingNode == this) mPlayingNode = nullptr;
    Enable(false);
    NotifyStopped();
  }
}

void LuMusicNode::NotifyStopped() {
  bool stopped = true;
  mStoppedOutlet.Notify(&stopped, this);
}

void LuMusicNode::NotifyPaused() {
  bool paused = mPaused;
  mPausedOutlet.Notify(&paused, this);
}

void LuMusicNode::PlayCallback(const bool& value, void*) { Play(value, 0); }

void LuMusicNode::StartCallback(const int& value, void*) { Play(true, value); }

void LuMusicNode::PauseCallback(const bool& value, void*) {
  if (value) {
    Pause(kLongPause);
  } else {
    Resume();
  }
}

void LuMusicNode::ResumeCallback(const bool& value, void*) {
  if (value) {
    Resume();
  } else {
    Pause(kLongPause);
  }
}
