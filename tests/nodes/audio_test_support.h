#ifndef RONDIX_TESTS_NODES_AUDIO_TEST_SUPPORT_H
#define RONDIX_TESTS_NODES_AUDIO_TEST_SUPPORT_H

// Helpers for the sound and music node tests: PCM WAV data made in memory,
// a fixture that opens the mixer on SDL's dummy audio driver, and an
// observer that records the values it is sent.

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "foundation/event_outlet.h"
#include "support/outlet_recorder.h"

namespace audiotest {

inline void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// Mono 16-bit PCM at 44100 Hz lasting `ms` milliseconds of a quiet square wave.
inline std::vector<uint8_t> MakeWav(unsigned ms) {
  uint32_t samples = 44100u * ms / 1000u;
  uint32_t data = samples * 2;
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  Put32(b, 36 + data);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, 44100);
  Put32(b, 88200);
  Put16(b, 2);
  Put16(b, 16);
  PutTag(b, "data");
  Put32(b, data);
  for (uint32_t i = 0; i < samples; ++i) Put16(b, (i / 50) % 2 ? 0x0100 : 0xFF00);
  return b;
}

inline SDL_RWops* StreamOf(const std::vector<uint8_t>& bytes) {
  return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

// Opens the mixer as the application does; closes it after each test.
class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenMixer()) << SDL_GetError(); }
  void TearDown() override { CloseMixer(); }

  static bool OpenMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return false;
    return Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 4096) == 0;
  }
  static void CloseMixer() {
    if (Mix_QuerySpec(nullptr, nullptr, nullptr)) {
      Mix_HaltChannel(-1);
      Mix_HaltMusic();
      Mix_CloseAudio();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
};

// Records every value notified to `observer`; can run an action after each.
template <class T>
using Recorder = testsupport::OutletRecorder<T>;

}  // namespace audiotest

#endif
