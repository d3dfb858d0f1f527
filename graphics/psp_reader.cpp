/*
 * Walks the nested blocks of a picture stream and turns each layer block it reaches into a 32-bit
 * surface with a position. SDL_LoadPSP_RW clears the caller's arrays, runs one PspReader over the
 * stream and frees what was made when the result is 0. Read must take the version first, then the
 * attributes block, then the layer bank, because mOld and mCompression, set on the way, decide how
 * later headers and samples are read. ReadLayer makes the surface, and ReadChannel with Decode
 * adds one colour or alpha byte per pixel to it.
 */
#include "graphics/psp_reader.h"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "graphics/image_surface.h"
#include "graphics/raster_bounds.h"
#include "graphics/stream_reads.h"

using streamreads::ReadBytes;
using streamreads::ReadU16LE;
using streamreads::ReadU32LE;
using streamreads::SeekTo;
using streamreads::SkipBytes;

namespace {

const char kStreamError[] = "Error reading from datastream";
const char kSignature[28] = "Paint Shop Pro Image File\n\x1a";  // and the NUL
// All layers together may hold at most twice the largest picture's pixels.
const long long kMaxLayerPixels = 2LL * kMaxImagePixels;

enum { kBlockAttributes = 0, kBlockLayerBank = 3, kBlockLayer = 4, kBlockChannel = 5 };
enum { kNone = 0, kRunLength = 1, kLZ77 = 2 };

// The end is an absolute stream position, so a caller can leave a block from wherever its reading
// stopped, even after decoding too few or too many bytes.
struct Block {
  uint32_t id = 0;
  long long end = 0;  // position just after the block
};

class PspReader {
 public:
  PspReader(SDL_RWops* src, long long size) : mSrc(src), mSize(size) {}

  int Read(SDL_Surface** surfaces, int* x, int* y, int max);

 private:
  // False with the error text set when the header is short or unmarked.
  bool ReadBlock(Block& b);
  // kNoExtension stands apart from kFailed because Read then still returns the layer count, which
  // keeps the surfaces already made.
  enum Outcome { kRead, kFailed, kNoExtension };
  Outcome ReadLayer(long long blockEnd, SDL_Surface** surface, int* x, int* y);
  bool ReadChannel(SDL_Surface* surface, int position, bool threeChannels, unsigned opacity);
  bool Decode(std::vector<Uint8>& samples, long long w, long long h, uint32_t compressed);
  // The false result also serves Read, where it becomes a layer count of 0.
  bool Fail(const char* text) {
    SDL_SetError("%s", text);
    return false;
  }
  Outcome Failed(const char* text) {
    SDL_SetError("%s", text);
    return kFailed;
  }

  SDL_RWops* mSrc;
  long long mSize;
  // Must be set before the first ReadBlock, which expects an additional 32-bit field in the header
  // when it is true.
  bool mOld = false;
  uint32_t mCompression = kNone;
  // Running total over the layers of one file, so many layers of an allowed size cannot add up to
  // more than kMaxLayerPixels.
  long long mPixels = 0;
};

bool PspReader::ReadBlock(Block& b) {
  char marker[4];
  uint32_t length, initial;
  if (!ReadBytes(mSrc, marker, 4)) return Fail(kStreamError);
  if (std::memcmp(marker, "~BK", 4) != 0) return Fail("No header found");
  if (!ReadU16LE(mSrc, b.id) || (mOld && !ReadU32LE(mSrc, initial)) || !ReadU32LE(mSrc, length))
    return Fail(kStreamError);
  // Added in 64 bits, so a length near 4294967295 cannot wrap round to a small position and pass
  // the check below. Even a block of length 0 has used up its header, so the loops that skip
  // blocks move forward and end.
  b.end = SDL_RWtell(mSrc) + static_cast<long long>(length);
  // A block cannot reach past the end of the file.
  if (b.end > mSize) return Fail(kStreamError);
  return true;
}

int PspReader::Read(SDL_Surface** surfaces, int* x, int* y, int max) {
  char signature[32];
  uint32_t major, minor;
  if (!ReadBytes(mSrc, signature, 32)) return Fail(kStreamError);
  if (std::memcmp(signature, kSignature, 28) != 0) return Fail("File is not a Paint Shop Pro file");
  if (!ReadU16LE(mSrc, major) || !ReadU16LE(mSrc, minor)) return Fail(kStreamError);
  mOld = major < 4;

  Block b;
  uint32_t layers = 0;
  for (;;) {
    if (!ReadBlock(b)) return 0;
    if (b.id == kBlockAttributes) break;
    if (!SeekTo(mSrc, b.end)) return Fail(kStreamError);
  }
  uint32_t skip, compression, w, h;
  Uint8 resolution[9], grey;
  // The fields are read in file order, and those stored in skip, resolution and grey are only
  // stepped over. What follows the layer count in the block is passed by the seek to b.end.
  if ((!mOld && !ReadU32LE(mSrc, skip)) || !ReadU32LE(mSrc, w) || !ReadU32LE(mSrc, h) ||
      !ReadBytes(mSrc, resolution, 9) || !ReadU16LE(mSrc, compression) || !ReadU16LE(mSrc, skip) ||
      !ReadU16LE(mSrc, skip) || !ReadU32LE(mSrc, skip) || !ReadBytes(mSrc, &grey, 1) || !ReadU32LE(mSrc, skip) ||
      !ReadU32LE(mSrc, skip) || !ReadU16LE(mSrc, layers))
    return Fail(kStreamError);
  mCompression = compression;
  if (!SeekTo(mSrc, b.end)) return Fail(kStreamError);
  for (;;) {
    if (!ReadBlock(b)) return 0;
    // No seek to b.end here: the layer blocks lie inside the bank, so reading goes on right after
    // its header.
    if (b.id == kBlockLayerBank) break;
    if (!SeekTo(mSrc, b.end)) return Fail(kStreamError);
  }
  // Only this many blocks are visited, while the result is the file's own count: with 7 layers and
  // max 4, four entries are handled and 7 is returned.
  const int count = static_cast<int>(layers) < max ? static_cast<int>(layers) : max;
  for (int i = 0; i < count; ++i) {
    if (!ReadBlock(b)) return 0;
    // A block with another id still uses up index i, so its entry stays null and callers must
    // expect gaps.
    if (b.id == kBlockLayer) {
      const Outcome outcome = ReadLayer(b.end, &surfaces[i], &x[i], &y[i]);
      // An unreadable extension block ends the reading but keeps what was
      // read; every other failure is the whole file's.
      if (outcome == kNoExtension) return static_cast<int>(layers);
      if (outcome == kFailed) return 0;
    }
    if (!SeekTo(mSrc, b.end)) return Fail(kStreamError);
  }
  return static_cast<int>(layers & 0xFFFF);
}

PspReader::Outcome PspReader::ReadLayer(long long blockEnd, SDL_Surface** surface, int* px, int* py) {
  uint32_t chunk = 0, nameLength, skip;
  long long chunkStart = SDL_RWtell(mSrc);
  // The old form has a fixed 256 bytes here. The newer one has a chunk length and then a counted
  // run of bytes to skip.
  if (mOld) {
    if (!SkipBytes(mSrc, 256)) return Failed(kStreamError);
  } else if (!ReadU32LE(mSrc, chunk) || !ReadU16LE(mSrc, nameLength) || !SkipBytes(mSrc, nameLength)) {
    return Failed(kStreamError);
  }
  Uint8 type, opacity, misc[4], flags[3], ranges[40];
  uint32_t image[4], saved[4], masks[8];
  if (!ReadBytes(mSrc, &type, 1)) return Failed(kStreamError);
  for (uint32_t& v : image)
    if (!ReadU32LE(mSrc, v)) return Failed(kStreamError);
  for (uint32_t& v : saved)
    if (!ReadU32LE(mSrc, v)) return Failed(kStreamError);
  if (!ReadBytes(mSrc, &opacity, 1) || !ReadBytes(mSrc, misc, 4)) return Failed(kStreamError);
  for (uint32_t& v : masks)
    if (!ReadU32LE(mSrc, v)) return Failed(kStreamError);
  if (!ReadBytes(mSrc, flags, 3) || !ReadU16LE(mSrc, skip) || !ReadBytes(mSrc, ranges, 40)) return Failed(kStreamError);

  uint32_t bitmaps, channels;
  if (!mOld) {
    // The chunk length counts from chunkStart, which was taken before the length itself was read:
    // a start of 1000 and a length of 120 lead to 1120. Fields that this code doesn't know at the
    // end of the chunk are passed over that way.
    if (!SeekTo(mSrc, chunkStart + chunk)) return Failed(kStreamError);
    chunkStart = SDL_RWtell(mSrc);
    if (type == 3 || type == 4) {
      // Vector and adjustment layers carry one extension block first.
      char marker[4];
      uint32_t id, length;
      if (!ReadBytes(mSrc, marker, 4) || std::memcmp(marker, "~BK", 4) != 0 || !ReadU16LE(mSrc, id) ||
          !ReadU32LE(mSrc, length) || !SkipBytes(mSrc, length)) {
        SDL_SetError("%s", kStreamError);
        return kNoExtension;
      }
      chunkStart = SDL_RWtell(mSrc);
    }
    if (!ReadU32LE(mSrc, chunk)) return Failed(kStreamError);
  }
  if (!ReadU16LE(mSrc, bitmaps) || !ReadU16LE(mSrc, channels)) return Failed(kStreamError);
  if (!mOld && !SeekTo(mSrc, chunkStart + chunk)) return Failed(kStreamError);

  // The saved rectangle gives the size; a rectangle turned inside out or
  // too large is refused before anything is made.
  const long long w = static_cast<long long>(saved[2]) - saved[0];
  const long long h = static_cast<long long>(saved[3]) - saved[1];
  // The order matters: w * h is formed only once ImageSizeAllowed has accepted both sides. The
  // subtractions are done in 64 bits, so edges 8 and 5 give -3 and are refused, not a huge
  // unsigned width.
  if (w < 0 || h < 0 || !ImageSizeAllowed(w, h, true) || mPixels + w * h > kMaxLayerPixels)
    return Failed("Paint Shop Pro layer too large");
  mPixels += w * h;
  SDL_Surface* s = CreateDecodingSurface(static_cast<int>(w), static_cast<int>(h), 32, 0xFF000000, 0x00FF0000,
                                         0x0000FF00, 0x000000FF);
  if (!s) return Failed("Out of memory");
  const bool three = channels == 3;
  if (s->pixels) {
    for (int row = 0; row < s->h; ++row) {
      Uint32* p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + row * s->pitch);
      // ReadChannel combines its bytes with OR, so the colour bits must start at 0. With three
      // channels no fourth one brings alpha, so it starts at 255.
      for (int i = 0; i < s->w; ++i) p[i] = three ? 0x000000FFu : 0;
    }
  }
  *surface = s;
  *px = static_cast<int>(static_cast<uint32_t>(image[0] + saved[0]));
  *py = static_cast<int>(static_cast<uint32_t>(image[1] + saved[1]));
  // The surface is already in the caller's array, so a failure from here on must not free it;
  // SDL_LoadPSP_RW does that.
  for (uint32_t c = 0; c < channels; ++c) {
    // A channel count larger than the blocks present stops at the layer's end, before the next
    // layer's header is taken for a channel.
    if (SDL_RWtell(mSrc) >= blockEnd) break;
    Block b;
    if (!ReadBlock(b)) return kFailed;
    if (b.id == kBlockChannel && !ReadChannel(s, static_cast<int>(c), three, opacity)) return kFailed;
    if (!SeekTo(mSrc, b.end)) return Failed(kStreamError);
  }
  return kRead;
}

bool PspReader::ReadChannel(SDL_Surface* s, int position, bool, unsigned opacity) {
  uint32_t chunk = 0, compressed, uncompressed, skip;
  const long long chunkStart = SDL_RWtell(mSrc);
  if ((!mOld && !ReadU32LE(mSrc, chunk)) || !ReadU32LE(mSrc, compressed) || !ReadU32LE(mSrc, uncompressed) ||
      !ReadU16LE(mSrc, skip) || !ReadU16LE(mSrc, skip))
    return Fail(kStreamError);
  if (!mOld && !SeekTo(mSrc, chunkStart + chunk)) return Fail(kStreamError);
  std::vector<Uint8> samples;
  if (!Decode(samples, s->w, s->h, compressed)) return false;
  // Samples are empty for an unknown compression or a surface without area; the pixels then keep
  // their starting value.
  if (position > 3 || samples.empty()) return true;  // decoded, but no channel to fill
  // Positions 0, 1, 2 and 3 give shifts 24, 16, 8 and 0, matching the masks the surface was made
  // with.
  const int shift = 24 - 8 * position;
  for (int row = 0; row < s->h; ++row) {
    Uint32* p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + row * s->pitch);
    for (int i = 0; i < s->w; ++i) {
      unsigned v = samples[static_cast<size_t>(row) * s->w + i];
      // Layer opacity is worked into the alpha bytes: a sample of 128 at opacity 127 gives (129 *
      // 128 - 1) >> 8 = 64.
      if (position == 3) v = raster::ScaleAlpha(v, opacity);
      p[i] |= static_cast<Uint32>(v) << shift;
    }
  }
  return true;
}

// Samples of one channel, row by row; bytes missing at the end of the data
// stay 0. Reading stops at the end of the file, never loops on it.
bool PspReader::Decode(std::vector<Uint8>& samples, long long w, long long h, uint32_t compressed) {
  // Returns success with samples untouched, so the channel is skipped and the layer survives.
  if (mCompression != kNone && mCompression != kRunLength && mCompression != kLZ77) return true;
  samples.assign(static_cast<size_t>(w * h), 0);
  if (w == 0 || h == 0) return true;
  if (mCompression == kNone) {
    const size_t n = samples.size() < compressed ? samples.size() : compressed;
    ReadBytes(mSrc, samples.data(), n);
    return true;
  }
  if (mCompression == kRunLength) {
    for (long long row = 0; row < h; ++row) {
      Uint8* out = samples.data() + row * w;
      long long filled = 0;
      while (filled < w) {
        Uint8 n, value;
        if (!ReadBytes(mSrc, &n, 1)) return true;
        // Above 128 the count is n - 128 copies of the next byte: 131 then 7 means three 7s. With
        // 8 of 10 samples filled only two are written, and the third is not carried into the next
        // row.
        if (n > 128) {
          if (!ReadBytes(mSrc, &value, 1)) return true;
          const long long run = std::min<long long>(n - 128, w - filled);
          std::memset(out + filled, value, static_cast<size_t>(run));
          filled += run;
        } else if (n == 128) {
          if (!ReadBytes(mSrc, &value, 1)) return true;
        } else {
          // A literal run cut at the row's end: its other bytes are
          // passed over.
          const long long keep = std::min<long long>(n, w - filled);
          if (!ReadBytes(mSrc, out + filled, static_cast<size_t>(keep))) return true;
          if (n > keep && !SkipBytes(mSrc, n - keep)) return true;
          filled += keep;
        }
      }
    }
    return true;
  }
  z_stream z;
  // Zeroed fields make zlib use its own allocator and start with no input.
  std::memset(&z, 0, sizeof z);
  if (inflateInit(&z) != Z_OK) return Fail("Out of memory");
  z.next_out = samples.data();
  z.avail_out = static_cast<uInt>(samples.size());
  Uint8 in[4096];
  long long left = compressed;
  int status = Z_OK;
  // The whole channel is one zlib stream, not one per row. The loop ends when the samples are
  // full, the compressed bytes are used up, or inflate reports the stream's end or an error; what
  // was unpacked by then is kept.
  while (status == Z_OK && z.avail_out > 0 && left > 0) {
    const size_t n = left < static_cast<long long>(sizeof in) ? static_cast<size_t>(left) : sizeof in;
    if (!ReadBytes(mSrc, in, n)) break;
    left -= static_cast<long long>(n);
    z.next_in = in;
    z.avail_in = static_cast<uInt>(n);
    while (z.avail_in > 0 && z.avail_out > 0 && status == Z_OK) status = inflate(&z, Z_NO_FLUSH);
  }
  inflateEnd(&z);
  return true;
}

}  // namespace

int SDL_LoadPSP_RW(SDL_RWops* src, SDL_Surface** surfaces, int* x, int* y, int max, int freesrc) {
  if (max < 0) max = 0;
  // Done before the stream is looked at, so the arrays are defined even for a null stream, and the
  // clean-up below can pass every entry to SDL_FreeSurface, which accepts null.
  for (int i = 0; i < max; ++i) {
    surfaces[i] = nullptr;
    x[i] = y[i] = 0;
  }
  if (!src) return 0;
  const long long size = streamreads::StreamSize(src);
  int result = 0;
  if (size >= 0) {
    PspReader reader(src, size);
    result = reader.Read(surfaces, x, y, max);
  }
  if (result == 0) {
    for (int i = 0; i < max; ++i) {
      SDL_FreeSurface(surfaces[i]);
      surfaces[i] = nullptr;
    }
  }
  if (freesrc) SDL_RWclose(src);
  return result;
}
