#include "nodes/sound_node.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Reads the rest of the stream into memory and closes it.
std::vector<uint8_t> ReadAndClose(SDL_RWops* rw) {
  std::vector<uint8_t> bytes;
  uint8_t block[4096];
  int n;
  while ((n = SDL_RWread(rw, block, 1, sizeof block)) > 0) bytes.insert(bytes.end(), block, block + n);
  SDL_RWclose(rw);
  return bytes;
}

// The mixer hands data starting "RIFF" or "WAVE" to SDL's WAV reader.
bool IsWav(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 4 && (std::memcmp(bytes.data(), "RIFF", 4) == 0 || std::memcmp(bytes.data(), "WAVE", 4) == 0);
}

uint32_t Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }

// SDL's ADPCM decoders read their parameters past the 16 bytes of a plain
// format chunk, keep state for at most 2 channels, and decode the header's
// samples per block from every block without checking that count against
// the block size: a forged count reads past the block, and where SDL does
// notice a fault it leaks its buffers. Admit ADPCM only with a whole format
// chunk, 1 or 2 channels and a count that fills whole decoding steps inside
// one block: 8 samples per 4 bytes and channel after a 4-byte channel header
// (IMA), 2 samples per byte after a 7-byte header (MS).
bool AdpcmFormatFits(const uint8_t* fmt, uint32_t length) {
  if (length < 16) return true;  // SDL refuses it
  const uint32_t format = Le16(fmt), channels = Le16(fmt + 2), blockAlign = Le16(fmt + 12);
  if (format != 0x0002 && format != 0x0011) return true;
  if (length < (format == 0x0011 ? 20u : 50u) || channels == 0 || channels > 2) return false;
  const uint32_t samples = Le16(fmt + 18);
  if (format == 0x0011)
    return samples >= 1 && (samples - 1) % 8 == 0 && 4 * channels * (1 + (samples - 1) / 8) <= blockAlign;
  return samples >= 2 && (samples - 2) * channels % 2 == 0 && 7 * channels + (samples - 2) * channels / 2 <= blockAlign;
}

// SDL's WAV reader allocates each chunk at its stated length before reading
// it, so a forged length asks for up to 4 GiB. SDL refuses a chunk longer
// than the data left anyway; refuse it here before anything is allocated,
// and refuse ADPCM formats SDL cannot decode safely.
bool ChunksFit(const std::vector<uint8_t>& bytes) {
  // SDL also takes a header without the RIFF length ("RIFFWAVE").
  size_t offset = bytes.size() >= 8 && std::memcmp(bytes.data() + 4, "WAVE", 4) == 0 ? 8 : 12;
  while (offset + 8 <= bytes.size()) {
    const uint8_t* p = bytes.data() + offset;
    uint32_t length = p[4] | (p[5] << 8) | (p[6] << 16) | (static_cast<uint32_t>(p[7]) << 24);
    if (length > bytes.size() - offset - 8) return false;
    if (std::memcmp(p, "fmt ", 4) == 0 && !AdpcmFormatFits(p + 8, length)) return false;
    if (std::memcmp(p, "data", 4) == 0) return true;
    offset += 8 + static_cast<size_t>(length);
  }
  return false;
}

// SDL's WAV reader accepts headers with 0 channels, a rate of 0 or extreme
// counts, and SDL's converter then runs past its fixed table of 10 filter
// steps while the mixer converts the sound to its own format. Admit only
// headers whose conversion stays short: at most 6 channels (2 steps down to
// mono), a rate within a factor 8 of the mixer's (at most 4 steps), plus the
// 3 sample-format steps.
bool ConvertsSafely(const std::vector<uint8_t>& bytes, int mixerRate) {
  SDL_AudioSpec format;
  Uint8* samples = nullptr;
  Uint32 length = 0;
  SDL_RWops* view = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!SDL_LoadWAV_RW(view, 1, &format, &samples, &length)) return false;
  SDL_FreeWAV(samples);
  int64_t rate = format.freq;
  int64_t mixer = mixerRate;
  return format.channels >= 1 && format.channels <= 6 && rate > 0 && rate * 8 >= mixer && rate <= mixer * 8;
}

// Mix_LoadWAV_RW over data in memory, with WAV headers checked first.
Mix_Chunk* LoadChunk(SDL_RWops* rw) {
  int mixerRate = 0;
  if (!Mix_QuerySpec(&mixerRate, nullptr, nullptr)) {
    // The mixer refuses without an open device and closes the stream.
    return Mix_LoadWAV_RW(rw, 1);
  }
  std::vector<uint8_t> bytes = ReadAndClose(rw);
  if (bytes.size() > 0x7FFFFFFF) return nullptr;
  if (IsWav(bytes) && !(ChunksFit(bytes) && ConvertsSafely(bytes, mixerRate))) {
    SDL_SetError("Unsupported WAV format");
    return nullptr;
  }
  return Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
}

}  // namespace

LuSoundNode::LuSoundNode(SDL_RWops* rw) : LuTask(false), mPlayObserver(LuSoundNode::PlayStaticCallback, this) {
  SetSound(rw);
}

LuSoundNode::LuSoundNode(Mix_Chunk* chunk)
    : LuTask(false), mPlayObserver(LuSoundNode::PlayStaticCallback, this), mChunk(chunk) {}

LuSoundNode::~LuSoundNode() {
  if (mChunk) Mix_FreeChunk(mChunk);
}

void LuSoundNode::SetSound(SDL_RWops* rw) {
  if (!rw) return;
  if (mChunk) Mix_FreeChunk(mChunk);
  mChunk = LoadChunk(rw);
}

bool LuSoundNode::Play() {
  // SDL_mixer keeps its channel count after Mix_CloseAudio but frees the
  // channel table, so playing a chunk kept from an earlier opening would
  // read freed memory: ask whether the mixer is open first.
  if (!mChunk || !Mix_QuerySpec(nullptr, nullptr, nullptr)) return false;
  return Mix_PlayChannelTimed(-1, mChunk, 0, -1) >= 0;
}

void LuSoundNode::PlayCallback(const bool&, void*) { Play(); }
