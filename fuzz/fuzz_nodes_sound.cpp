// Feeds arbitrary bytes to a sound node as WAV data, with the mixer open on
// SDL's dummy driver as the application opens it.
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <cstdint>
#include <cstdlib>

#include "nodes/node.h"
#include "nodes/sound_node.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 4096);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  LuTypedNode<LuSoundNode> node = new LuSoundNode(SDL_RWFromConstMem(data, static_cast<int>(size)));
  if (node->Play()) Mix_HaltChannel(-1);
  return 0;
}
