// An invisible node holding one sound effect. The effect is played once on
// the first free mixer channel, either by Play() or by any notification of a
// bool outlet connected to mPlayObserver (the value is ignored).
#ifndef LUMORA_NODES_SOUND_NODE_H
#define LUMORA_NODES_SOUND_NODE_H

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include "foundation/event_outlet.h"
#include "foundation/task.h"
#include "nodes/pointless_node.h"

class LuSoundNode : public LuPointlessNode, public LuTask {
 public:
  // Loads the sound from WAV data; the stream is closed (see SetSound).
  explicit LuSoundNode(SDL_RWops* rw);
  // Takes over the chunk (may be null).
  explicit LuSoundNode(Mix_Chunk* chunk);
  ~LuSoundNode() override;

  // Replaces the sound with WAV data read from rw, which the mixer closes,
  // also when loading fails (the node is then silent). A null stream
  // changes nothing.
  void SetSound(SDL_RWops* rw);
  // Plays the sound once on the first free channel. False when no channel
  // was free, there is no sound, or the mixer is not open.
  bool Play();

  bool HasSound() const { return mChunk != nullptr; }

  void PerformTask(unsigned, unsigned) override {}

  // Any notification plays the sound.
  LuEventObserver mPlayObserver;

 protected:
  void PlayCallback(const bool& value, void* sender);
  static constexpr LuEventCallback PlayStaticCallback = LuMemberCallback<&LuSoundNode::PlayCallback>;

  Mix_Chunk* mChunk = nullptr;
};

#endif
