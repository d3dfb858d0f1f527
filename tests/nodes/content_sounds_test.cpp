// The generated sound effects pass the sound node's WAV checks and load
// into the mixer opened as the game opens it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "audio_test_support.h"
#include "nodes/sound_node.h"
#include "support/content_files.h"

namespace {

// Both limits are inclusive. They are wide enough for a sound to be generated anew with a slightly
// different length.
struct SoundCase {
  const char* name;
  double shortest, longest;  // seconds
};

// A click, a chime and three swishes; every sound name the game loads.
const SoundCase kSounds[] = {{"mzllock.wav", 0.03, 0.2},
                             {"mzlcomplete.wav", 0.5, 3.0},
                             {"mzlrotate.wav", 0.1, 0.5},
                             {"mzlrotateleft.wav", 0.1, 0.5},
                             {"mzlrotateright.wav", 0.1, 0.5}};

// Reads a little-endian number from the highest byte down: 44 AC 00 00 gives 0xAC44 = 44100. The
// cast keeps bytes above 0x7F from being sign-extended. The caller must make sure that the bytes
// exist.
uint32_t Le(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

class ContentSounds : public audiotest::MixerTest {
 protected:
  void SetUp() override {
    // The content check comes before the mixer is opened. TearDown copes with a closed mixer, as
    // CloseMixer asks Mix_QuerySpec first.
    CONTENT_OR_SKIP();
    audiotest::MixerTest::SetUp();
  }
};

TEST_F(ContentSounds, AreMonoPcmAtTheMixersRate) {
  std::unique_ptr<LuAssetManager> archive = content::OpenArchive(content::ArchivePath());
  for (const SoundCase& c : kSounds) {
    const std::string wav = content::ReadStream(archive->GetAsset(c.name));
    // A plain header takes 12 + 24 + 8 = 44 bytes. Stopping here keeps the fixed offsets below
    // inside the string.
    ASSERT_GE(wav.size(), 44u) << c.name;
    EXPECT_EQ(wav.substr(0, 4), "RIFF") << c.name;
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ") << c.name;
    EXPECT_EQ(Le(wav, 20, 2), 1u) << c.name << " PCM";
    EXPECT_EQ(Le(wav, 22, 2), 1u) << c.name << " mono";
    EXPECT_EQ(Le(wav, 24, 4), 44100u) << c.name;
    EXPECT_EQ(Le(wav, 34, 2), 16u) << c.name;
    EXPECT_EQ(wav.substr(36, 4), "data") << c.name;
    const uint32_t bytes = Le(wav, 40, 4);
    // Nothing may follow the samples, so the data size and the header make up the whole file.
    EXPECT_EQ(bytes + 44u, wav.size()) << c.name;
    // Two bytes make one sample, so 88200 bytes last exactly one second.
    const double seconds = bytes / 2 / 44100.0;
    EXPECT_GE(seconds, c.shortest) << c.name;
    EXPECT_LE(seconds, c.longest) << c.name;
  }
}

TEST_F(ContentSounds, LoadIntoSoundNodes) {
  std::unique_ptr<LuAssetManager> archive = content::OpenArchive(content::ArchivePath());
  for (const SoundCase& c : kSounds) {
    LuSoundNode node(archive->GetAsset(c.name));
    EXPECT_TRUE(node.HasSound()) << c.name << ": " << SDL_GetError();
    EXPECT_TRUE(node.Play()) << c.name;
  }
}

}  // namespace
