// An invisible node holding one music stream. Only one music node plays at a
// time (mPlayingNode): starting one stops the other. While playing, the
// node's task reports the playing position; while paused, it measures the
// pause and resumes when the pause length has passed.
//
// Observers: mPlayObserver (bool: true plays from the start, false stops),
// mStartObserver (int: plays from that position in milliseconds),
// mPauseObserver (bool: true pauses for an hour, false resumes),
// mResumeObserver (bool: true resumes, false pauses for an hour).
// Outlets: mPositionOutlet (unsigned int, milliseconds, at most every
// 100 ms), mStoppedOutlet (bool, always true: the music stopped or ended),
// mPausedOutlet (bool: the paused state after each pause or resume).
#ifndef LUMORA_NODES_MUSIC_NODE_H
#define LUMORA_NODES_MUSIC_NODE_H

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include "foundation/event_outlet.h"
#include "foundation/task.h"
#include "nodes/pointless_node.h"

class LuMusicNode : public LuPointlessNode, public LuTask {
 public:
  // Loads the music file; a file that fails to load leaves the node without
  // music, and playing it then only stops.
  explicit LuMusicNode(char const* path);
  ~LuMusicNode() override;

  // play true: stops the music of any other node, then plays this node's
  // music once from ms milliseconds into it; true when the mixer took it.
  // play false (or no music): halts whatever music plays, notifies
  // mStoppedOutlet and returns false.
  bool Play(bool play, int ms);
  // Act on the playing node, or on this one when none plays.
  void Pause(unsigned int ms);
  void Resume();

  bool HasMusic() const { return mMusic != nullptr; }
  bool IsPaused() const { return mPaused; }
  unsigned int GetPosition() const { return mPosition; }

  void PerformTask(unsigned elapsed, unsigned calls) override;

  // A pause through the observers lasts this long unless resumed earlier.
  static const unsigned int kLongPause = 3600000;

  // The music node that is playing, null when none.
  static LuMusicNode* mPlayingNode;

  LuEventObserver mPlayObserver;
  LuEventObserver mStartObserver;
  LuEventOutlet mPositionOutlet;
  LuEventOutlet mStoppedOutlet;
  LuEventObserver mPauseObserver;
  LuEventObserver mResumeObserver;
  LuEventOutlet mPausedOutlet;

 protected:
  void PlayCallback(const bool& value, void* sender);
  static constexpr LuEventCallback PlayStaticCallback = LuMemberCallback<&LuMusicNode::PlayCallback>;
  void StartCallback(const int& value, void* sender);
  static constexpr LuEventCallback StartStaticCallback = LuMemberCallback<&LuMusicNode::StartCallback>;
  void PauseCallback(const bool& value, void* sender);
  static constexpr LuEventCallback PauseStaticCallback = LuMemberCallback<&LuMusicNode::PauseCallback>;
  void ResumeCallback(const bool& value, void* sender);
  static constexpr LuEventCallback ResumeStaticCallback = LuMemberCallback<&LuMusicNode::ResumeCallback>;

  void NotifyStopped();
  void NotifyPaused();

  Mix_Music* mMusic = nullptr;
  unsigned int mPosition = 0;  // start of the last play, then the last report
  bool mPaused = false;
  unsigned int mPauseLength = 0;
};

#endif
