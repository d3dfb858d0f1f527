#include "nodes/sound_node.h"

#include <gtest/gtest.h>

#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "audio_test_support.h"
#include "nodes/node.h"

using audiotest::MakeWav;
using audiotest::MixerTest;
using audiotest::StreamOf;

namespace {

class SoundNodeTest : public MixerTest {
 protected:
  // Long enough to still play when the test looks at the channels.
  std::vector<uint8_t> wav = MakeWav(2000);
};

TEST_F(SoundNodeTest, PlaysOnTheFirstFreeChannelsUntilAllAreBusy) {
  LuTypedNode<LuSoundNode> a = new LuSoundNode(StreamOf(wav));
  LuTypedNode<LuSoundNode> b = new LuSoundNode(StreamOf(wav));
  ASSERT_TRUE(a->HasSound());
  EXPECT_FALSE(a->IsEnabled());

  EXPECT_TRUE(a->Play());
  EXPECT_TRUE(b->Play());
  EXPECT_TRUE(Mix_Playing(0));
  EXPECT_TRUE(Mix_Playing(1));
  EXPECT_FALSE(Mix_Playing(2));
  EXPECT_NE(Mix_GetChunk(0), Mix_GetChunk(1));

  int channels = Mix_AllocateChannels(-1);
  for (int i = 2; i < channels; ++i) EXPECT_TRUE(a->Play()) << i;
  EXPECT_EQ(Mix_Playing(-1), channels);
  EXPECT_FALSE(b->Play());

  // A freed channel is taken again.
  Mix_HaltChannel(3);
  EXPECT_TRUE(b->Play());
  EXPECT_EQ(Mix_GetChunk(3), Mix_GetChunk(1));
}

TEST_F(SoundNodeTest, ShortSoundPlaysOnceAndFreesItsChannel) {
  std::vector<uint8_t> shortWav = MakeWav(50);
  LuTypedNode<LuSoundNode> node = new LuSoundNode(StreamOf(shortWav));
  ASSERT_TRUE(node->Play());
  uint32_t start = SDL_GetTicks();
  while (Mix_Playing(0) && SDL_GetTicks() - start < 3000) SDL_Delay(5);
  EXPECT_FALSE(Mix_Playing(0));
}

TEST_F(SoundNodeTest, AnyNotificationOfAConnectedOutletPlays) {
  LuTypedNode<LuSoundNode> node = new LuSoundNode(StreamOf(wav));
  LuEventOutlet outlet;
  ConnectionManager::_Connect(outlet, node->mPlayObserver);
  bool value = false;
  outlet.Notify(&value, nullptr);
  EXPECT_EQ(Mix_Playing(-1), 1);
  value = true;
  outlet.Notify(&value, nullptr);
  EXPECT_EQ(Mix_Playing(-1), 2);
}

TEST_F(SoundNodeTest, SetSoundReplacesTheChunkAndIgnoresANullStream) {
  LuTypedNode<LuSoundNode> node = new LuSoundNode(static_cast<Mix_Chunk*>(nullptr));
  EXPECT_FALSE(node->HasSound());
  EXPECT_FALSE(node->Play());

  node->SetSound(StreamOf(wav));
  ASSERT_TRUE(node->HasSound());
  node->SetSound(nullptr);
  EXPECT_TRUE(node->HasSound());

  // Data that fails to load leaves the node silent.
  std::vector<uint8_t> junk(100, 'x');
  node->SetSound(StreamOf(junk));
  EXPECT_FALSE(node->HasSound());
  EXPECT_FALSE(node->Play());
}

TEST_F(SoundNodeTest, TakesOverAChunk) {
  // The node frees the chunk (the leak checker watches this).
  Mix_Chunk* chunk = Mix_LoadWAV_RW(StreamOf(wav), 1);
  ASSERT_NE(chunk, nullptr);
  LuTypedNode<LuSoundNode> node = new LuSoundNode(chunk);
  EXPECT_TRUE(node->Play());
  EXPECT_EQ(Mix_GetChunk(0), chunk);
}

TEST_F(SoundNodeTest, BrokenWavDataFailsAndTheStreamIsClosed) {
  std::vector<uint8_t> good = MakeWav(100);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"riff only", std::vector<uint8_t>(good.begin(), good.begin() + 4)});
  cases.push_back({"header cut in fmt", std::vector<uint8_t>(good.begin(), good.begin() + 24)});
  cases.push_back({"no data chunk", std::vector<uint8_t>(good.begin(), good.begin() + 36)});
  std::vector<uint8_t> notWave = good;
  std::memcpy(notWave.data() + 8, "AVI ", 4);
  cases.push_back({"not WAVE", notWave});
  std::vector<uint8_t> badFormat = good;
  badFormat[20] = 0x55;  // an encoding SDL does not know
  cases.push_back({"unknown encoding", badFormat});
  for (uint16_t channels : {0, 64, 1024}) {
    std::vector<uint8_t> badChannels = good;
    badChannels[22] = static_cast<uint8_t>(channels);
    badChannels[23] = static_cast<uint8_t>(channels >> 8);
    cases.push_back({"channel count", badChannels});
  }
  for (uint32_t rate : {0u, 1u, 5000u, 400000u, 0xFFFFFFFFu}) {
    std::vector<uint8_t> badRate = good;
    for (int i = 0; i < 4; ++i) badRate[24 + i] = static_cast<uint8_t>(rate >> (8 * i));
    cases.push_back({"extreme rate", badRate});
  }
  cases.push_back({"random", std::vector<uint8_t>(64, 0xA5)});
  // Chunk lengths beyond the data (SDL would allocate them first).
  std::vector<uint8_t> longData = good;
  longData[43] = 0x7F;
  cases.push_back({"data longer than the file", longData});
  std::vector<uint8_t> longFmt = good;
  longFmt[19] = 0xFF;
  cases.push_back({"fmt longer than the file", longFmt});
  std::vector<uint8_t> shortHeader = {'R', 'I', 'F', 'F', 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 0, 0, 0, 0x80};
  cases.push_back({"header without length", shortHeader});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SDL_RWFromMem allocates the stream; the leak checker reports it if
    // the mixer did not close it.
    std::vector<uint8_t> bytes = c.bytes;
    if (bytes.empty()) bytes.push_back(0);
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(c.bytes.size()));
    LuTypedNode<LuSoundNode> node = new LuSoundNode(rw);
    EXPECT_FALSE(node->HasSound());
    EXPECT_FALSE(node->Play());
  }
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SoundNodeTest, CommonRatesAndChannelCountsStillLoad) {
  for (uint32_t rate : {8000u, 11025u, 22050u, 48000u, 96000u}) {
    for (uint8_t channels : {1, 2, 6}) {
      std::vector<uint8_t> bytes = MakeWav(50);
      for (int i = 0; i < 4; ++i) bytes[24 + i] = static_cast<uint8_t>(rate >> (8 * i));
      bytes[22] = channels;
      bytes[32] = static_cast<uint8_t>(2 * channels);
      LuTypedNode<LuSoundNode> node = new LuSoundNode(StreamOf(bytes));
      EXPECT_TRUE(node->HasSound()) << rate << " Hz, " << int(channels) << " channels";
    }
  }
}

// IMA ADPCM at 11025 Hz: one block of blockAlign bytes (a 4-byte header
// per channel, then nibbles) declared to hold samplesPerBlock samples.
std::vector<uint8_t> ImaWav(uint16_t samplesPerBlock, uint16_t blockAlign, uint16_t channels = 1,
                            bool wholeFormat = true) {
  using audiotest::Put16;
  using audiotest::Put32;
  using audiotest::PutTag;
  std::vector<uint8_t> fmt;
  Put16(fmt, 0x11);
  Put16(fmt, channels);
  Put32(fmt, 11025);
  Put32(fmt, 11025u * blockAlign / samplesPerBlock);
  Put16(fmt, blockAlign);
  Put16(fmt, 4);
  if (wholeFormat) {
    Put16(fmt, 2);
    Put16(fmt, samplesPerBlock);
  }
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  Put32(b, static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + blockAlign));
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, static_cast<uint32_t>(fmt.size()));
  b.insert(b.end(), fmt.begin(), fmt.end());
  PutTag(b, "data");
  Put32(b, blockAlign);
  for (int c = 0; c < channels; ++c) {
    Put16(b, 0x0100);  // first sample
    b.push_back(20);   // step index
    b.push_back(0);
  }
  for (int i = 4 * channels; i < blockAlign; ++i) b.push_back(static_cast<uint8_t>(i * 37));
  return b;
}

// Heap bytes in use. The leak checker cannot see SDL's own leaks (the test
// programs suppress them), so a test of them counts the heap.
size_t HeapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

TEST_F(SoundNodeTest, AdpcmLoadsOnlyWhenItsBlocksHoldTheirSamples) {
  LuTypedNode<LuSoundNode> mono = new LuSoundNode(StreamOf(ImaWav(65, 36)));
  EXPECT_TRUE(mono->HasSound());
  LuTypedNode<LuSoundNode> stereo = new LuSoundNode(StreamOf(ImaWav(65, 72, 2)));
  EXPECT_TRUE(stereo->HasSound());
  // SDL would decode past the block and leak its output buffer, read its
  // parameters past the format chunk, or leak the data. A fuzzer found the
  // first and the last.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"samples per block beyond the block", ImaWav(577, 36)},
      {"samples per block not whole steps", ImaWav(64, 36)},
      {"block too small for its header", ImaWav(1, 2)},
      {"format chunk without the ADPCM fields", ImaWav(65, 36, 1, false)},
      {"more channels than SDL's decoder holds", ImaWav(65, 252, 7)},
  };
  for (const Case& c : cases) {
    const size_t before = HeapBytesInUse();
    for (int i = 0; i < 50; ++i) {
      LuTypedNode<LuSoundNode> node = new LuSoundNode(StreamOf(c.bytes));
      EXPECT_FALSE(node->HasSound()) << c.name;
    }
    // 50 refused loads keep nothing (SDL's leak was at least 128 bytes each).
    EXPECT_LT(HeapBytesInUse(), before + 4096) << c.name;
  }
}

TEST_F(SoundNodeTest, StaysSilentWhenTheMixerIsNotOpen) {
  LuTypedNode<LuSoundNode> loaded = new LuSoundNode(StreamOf(wav));
  ASSERT_TRUE(loaded->HasSound());
  CloseMixer();

  // A chunk kept from the earlier opening is not played.
  EXPECT_FALSE(loaded->Play());
  LuEventOutlet outlet;
  ConnectionManager::_Connect(outlet, loaded->mPlayObserver);
  bool value = true;
  outlet.Notify(&value, nullptr);

  // Loading without a mixer fails and still closes the stream.
  LuTypedNode<LuSoundNode> fresh = new LuSoundNode(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())));
  EXPECT_FALSE(fresh->HasSound());
  EXPECT_FALSE(fresh->Play());

  // Opening the mixer again makes the kept chunk playable.
  ASSERT_TRUE(OpenMixer());
  EXPECT_TRUE(loaded->Play());
}

}  // namespace
