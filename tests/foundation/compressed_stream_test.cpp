/*
 * Tests SDL_RWCompress, the filter that inflates on reading and deflates on writing, with zlib
 * itself as the judge. Deflated and Inflated call zlib directly, so a mistake shared by the
 * filter's reader and writer would still show. The filter wraps a memory stream over a
 * MemoryStreamData, which has to outlive it because the tests look at its bytes and closed flag
 * after the close. ReadThrough and WriteThrough run the whole cycle of wrapping, transfer and
 * close; the other tests drive seeks, a shared source and failures by hand.
 */
#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/stream_filters.h"
#include "support/memory_stream.h"

namespace {

// Repetitive text that compresses well. The step of 3 visits all 44 characters before repeating,
// as 3 and 44 share no factor, and i / 97 shifts the pattern by one every 97 bytes, so the data as
// a whole repeats after 97 * 44 = 4268 bytes.
std::vector<Uint8> Text(size_t n) {
  std::string words = "the quick brown fox jumps over the lazy dog ";
  std::vector<Uint8> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<Uint8>(words[(i * 3 + i / 97) % words.size()]);
  return v;
}

// Data that deflate can hardly shrink, the same on every run so that a failure can be repeated.
// The product wraps modulo 2^32, which is defined for unsigned values. Bits 23 to 30 are used
// because the low bits of such a generator repeat after short periods.
std::vector<Uint8> Noise(size_t n) {
  std::vector<Uint8> v(n);
  Uint32 x = 12345;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    v[i] = static_cast<Uint8>(x >> 23);
  }
  return v;
}

// Compresses with zlib directly: level, window bits (negative for raw).
std::vector<Uint8> Deflated(const std::vector<Uint8>& in, int level, int windowBits,
                            const std::string& dictionary = "") {
  z_stream z{};
  // The ASSERT macros need a function returning void, so the helpers that return data use EXPECT:
  // a failure is recorded and the function goes on.
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // The dictionary must be set before the first deflate call. In a zlib stream this also sets the
  // dictionary flag in the header.
  if (!dictionary.empty())
    deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary.data()), dictionary.size());
  // A single deflate call with Z_FINISH returns Z_STREAM_END only if all output fits, so the upper
  // bound is allocated first and cut to total_out later.
  std::vector<Uint8> out(deflateBound(&z, in.size()) + 16);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = in.size();
  z.next_out = out.data();
  z.avail_out = out.size();
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::vector<Uint8> Inflated(const std::vector<Uint8>& in, int windowBits) {
  z_stream z{};
  EXPECT_EQ(inflateInit2(&z, windowBits), Z_OK);
  // This caps the result at 1 MiB. Longer data would stop inflate before Z_STREAM_END and fail the
  // check below.
  std::vector<Uint8> out(1 << 20);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = in.size();
  z.next_out = out.data();
  z.avail_out = out.size();
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

// Reads a stream to its end in pieces of the given size.
std::vector<Uint8> ReadAll(SDL_RWops* rw, int piece = 1000) {
  std::vector<Uint8> out, buf(piece);
  // With an object size of 1 the result counts bytes, so a short last piece is appended at its
  // true length. Zero and negative results both end the loop, so a read error looks like the end
  // of the data.
  int n;
  while ((n = SDL_RWread(rw, buf.data(), 1, piece)) > 0) out.insert(out.end(), buf.begin(), buf.begin() + n);
  return out;
}

// Closing the filter must close its source too, which data.closed shows. An empty dictionary
// string is passed as a null pointer, meaning none.
std::vector<Uint8> ReadThrough(const std::vector<Uint8>& bytes, bool raw, const std::string& dictionary = "") {
  MemoryStreamData data(bytes);
  SDL_RWops* rw =
      SDL_RWCompress(MemoryStream(data), raw, dictionary.empty() ? nullptr : dictionary.data(), dictionary.size());
  std::vector<Uint8> out = ReadAll(rw);
  SDL_RWclose(rw);
  EXPECT_TRUE(data.closed);
  return out;
}

TEST(CompressedRead, InflatesOnlyDataWithARecognisedHeader) {
  std::vector<Uint8> plain = Text(20000);
  struct Case {
    const char* name;
    std::vector<Uint8> bytes;
    bool raw;
    // True if the filter must decode the bytes, false if it must hand them on unchanged.
    bool inflated;
  };
  // The second header byte holds the level and makes the pair a multiple of 31: 0x789C is 30876 =
  // 31 * 996. 78 01 is valid zlib as well, yet the filter passes it through, just as it does raw
  // deflate when the raw flag is not set.
  const Case cases[] = {
      {"default level, 78 9C", Deflated(plain, 6, 15), false, true},
      {"best level, 78 DA", Deflated(plain, 9, 15), false, true},
      {"small window, 48 89", Deflated(plain, 6, 12), false, true},
      {"fastest level, 78 01", Deflated(plain, 1, 15), false, false},
      {"raw deflate read raw", Deflated(plain, 6, -15), true, true},
      {"raw deflate read as zlib", Deflated(plain, 6, -15), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Uint8> got = ReadThrough(c.bytes, c.raw);
    EXPECT_EQ(got, c.inflated ? plain : c.bytes);
  }
}

// A PNG signature is passed through even with the raw flag, although raw deflate has no header of
// its own to check. Sources of 0 or 1 byte are too short for a two-byte header and must still end
// normally.
TEST(CompressedRead, PassesThroughPngAndShortData) {
  std::vector<Uint8> png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3};
  EXPECT_EQ(ReadThrough(png, true), png);
  EXPECT_EQ(ReadThrough(png, false), png);
  EXPECT_EQ(ReadThrough({}, false), std::vector<Uint8>());
  // One byte only: exactly that byte comes back, nothing made up.
  EXPECT_EQ(ReadThrough({0x41}, false), std::vector<Uint8>({0x41}));
  EXPECT_EQ(ReadThrough({0x78}, true), std::vector<Uint8>({0x78}));
}

// The first bytes decide whether to inflate, but they belong to the caller too and must be
// delivered even when asked for one at a time.
TEST(CompressedRead, PassThroughReadsOfOneByteStartAtTheBeginning) {
  MemoryStreamData data("hello");
  SDL_RWops* rw = SDL_RWCompress(MemoryStream(data), false, nullptr, 0);
  std::string got;
  char c;
  while (SDL_RWread(rw, &c, 1, 1) == 1) got += c;
  EXPECT_EQ(got, "hello");
  // Whence is 0 for the start, 1 for the current position and 2 for the end.
  EXPECT_EQ(SDL_RWseek(rw, 0, 2), 5);
  SDL_RWclose(rw);
}

TEST(CompressedRead, DataStartsWhereTheSourceStoodAtTheFirstRead) {
  std::vector<Uint8> plain = Text(5000);
  std::vector<Uint8> bytes = {'J', 'U', 'N', 'K'};
  std::vector<Uint8> z = Deflated(plain, 6, 15);
  bytes.insert(bytes.end(), z.begin(), z.end());
  MemoryStreamData data(bytes);
  SDL_RWops* source = MemoryStream(data);
  SDL_RWseek(source, 4, 0);
  SDL_RWops* rw = SDL_RWCompress(source, false, nullptr, 0);
  // Offset 0 of the filter is offset 4 of the source, so the length leaves out the four JUNK
  // bytes. The rewind that follows must return to source offset 4 as well, or the zlib header
  // would not be found.
  EXPECT_EQ(SDL_RWseek(rw, 0, 2), 5000);
  EXPECT_EQ(SDL_RWseek(rw, 0, 0), 0);
  EXPECT_EQ(ReadAll(rw, 333), plain);
  SDL_RWclose(rw);

  // The same holds for data passed through: starting again from source offset 0 would deliver a
  // dot.
  MemoryStreamData text("..abc");
  source = MemoryStream(text);
  SDL_RWseek(source, 2, 0);
  rw = SDL_RWCompress(source, false, nullptr, 0);
  char c = 0;
  EXPECT_EQ(SDL_RWread(rw, &c, 1, 1), 1);
  EXPECT_EQ(c, 'a');
  SDL_RWclose(rw);
}

TEST(CompressedRead, SeekToTheEndGivesTheLengthAndSeeksForwardAndBackWork) {
  std::vector<Uint8> plain = Text(30000);
  MemoryStreamData data(Deflated(plain, 6, 15));
  SDL_RWops* rw = SDL_RWCompress(MemoryStream(data), false, nullptr, 0);
  EXPECT_EQ(SDL_RWseek(rw, 0, 2), 30000);
  EXPECT_EQ(SDL_RWseek(rw, 0, 0), 0);
  Uint8 buf[100];
  ASSERT_EQ(SDL_RWread(rw, buf, 10, 10), 10);
  EXPECT_EQ(0, memcmp(buf, plain.data(), 100));
  EXPECT_EQ(SDL_RWseek(rw, 20000, 0), 20000);  // forward: inflates and skips
  ASSERT_EQ(SDL_RWread(rw, buf, 1, 100), 100);
  EXPECT_EQ(0, memcmp(buf, plain.data() + 20000, 100));
  // The last read ended at 20100, and 20100 - 20050 = 50.
  EXPECT_EQ(SDL_RWseek(rw, -20050, 1), 50);  // backward: starts again
  ASSERT_EQ(SDL_RWread(rw, buf, 1, 100), 100);
  EXPECT_EQ(0, memcmp(buf, plain.data() + 50, 100));
  EXPECT_EQ(SDL_RWseek(rw, 29990, 0), 29990);
  EXPECT_EQ(SDL_RWread(rw, buf, 4, 25), 2);  // 10 bytes left: two whole objects
  EXPECT_EQ(SDL_RWseek(rw, -1, 0), -1);
  // The two odd bytes were consumed although they filled no object, so the position is the very
  // end. The refused seek to -1 did not move it.
  EXPECT_EQ(SDL_RWseek(rw, 0, 1), 30000);
  SDL_RWclose(rw);
}

TEST(CompressedRead, ThroughABufferOverAViewOfAShare) {
  std::vector<Uint8> first = Text(9000), second = Noise(3000);
  std::vector<Uint8> archive = Deflated(first, 9, 15);
  size_t split = archive.size();
  std::vector<Uint8> z2 = Deflated(second, 6, 15);
  archive.insert(archive.end(), z2.begin(), z2.end());
  MemoryStreamData data(archive);
  SDL_RWops* share = SDL_RWShare(MemoryStream(data));
  // Three holders for three closes: one for each of the two filter chains and one for the test's
  // own handle. The source may close only with the last of them.
  SDL_RWShareAddHolder(share);
  SDL_RWShareAddHolder(share);
  SDL_RWShareAddHolder(share);
  SDL_RWops* a = SDL_RWBuffer(SDL_RWCompress(SDL_RWView(share, 0, split), false, nullptr, 0));
  SDL_RWops* b = SDL_RWBuffer(SDL_RWCompress(SDL_RWView(share, split, z2.size()), false, nullptr, 0));
  std::vector<Uint8> gotA, gotB;
  Uint8 buf[37];
  int n;
  bool more = true;
  // Alternating small reads make both views take turns on one source, so each must keep its own
  // position. The loop runs until neither stream delivers data in the same pass; the shorter one
  // is simply read again at its end.
  while (more) {
    more = false;
    if ((n = SDL_RWread(a, buf, 1, sizeof buf)) > 0) gotA.insert(gotA.end(), buf, buf + n), more = true;
    if ((n = SDL_RWread(b, buf, 1, sizeof buf)) > 0) gotB.insert(gotB.end(), buf, buf + n), more = true;
  }
  EXPECT_EQ(gotA, first);
  EXPECT_EQ(gotB, second);
  SDL_RWclose(a);
  SDL_RWclose(b);
  EXPECT_FALSE(data.closed);
  SDL_RWclose(share);
  EXPECT_TRUE(data.closed);
}

TEST(CompressedRead, BrokenDataEndsTheReadCleanly) {
  std::vector<Uint8> plain = Text(50000);
  std::vector<Uint8> good = Deflated(plain, 6, 15);
  std::vector<Uint8> truncated(good.begin(), good.begin() + good.size() / 2);
  std::vector<Uint8> corrupt = good;
  // The damage starts at byte 100, so the header stays intact and the data is still taken for
  // zlib.
  for (size_t i = 100; i < corrupt.size(); i += 7) corrupt[i] ^= 0x5A;
  // A good header, then 0xFF, whose low bits announce the reserved block type 3, so inflating
  // fails at the first block.
  std::vector<Uint8> garbage = {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x12};
  for (const auto* bytes : {&truncated, &corrupt, &garbage}) {
    EXPECT_LT(ReadThrough(*bytes, false).size(), plain.size());
  }
  // A truncated stream gives back a correct beginning.
  std::vector<Uint8> got = ReadThrough(truncated, false);
  ASSERT_GT(got.size(), 1000u);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), plain.begin()));
}

TEST(CompressedRead, PresetDictionaryIsNeededToReadDictionaryData) {
  std::string dictionary = "the quick brown fox jumps over the lazy dog ";
  std::vector<Uint8> plain = Text(4000);
  std::vector<Uint8> bytes = Deflated(plain, 6, 15, dictionary);
  ASSERT_EQ(bytes[0], 0x78);
  // Level 6 gives 9C without a dictionary; the dictionary flag 0x20 and a new check value turn it
  // into BB.
  ASSERT_EQ(bytes[1], 0xBB);
  EXPECT_EQ(ReadThrough(bytes, false, dictionary), plain);
  // A zlib stream names its dictionary by checksum, so a missing or different one yields no data
  // rather than wrong data.
  EXPECT_TRUE(ReadThrough(bytes, false).empty());
  EXPECT_TRUE(ReadThrough(bytes, false, "a different dictionary").empty());
}

// ---------------------------------------------------------------- writing

std::vector<Uint8> WriteThrough(const std::vector<Uint8>& plain, bool raw, const std::string& dictionary = "",
                                int piece = 777) {
  MemoryStreamData data;
  SDL_RWops* rw =
      SDL_RWCompress(MemoryStream(data), raw, dictionary.empty() ? nullptr : dictionary.data(), dictionary.size());
  for (size_t i = 0; i < plain.size(); i += piece) {
    int n = static_cast<int>(std::min<size_t>(piece, plain.size() - i));
    EXPECT_EQ(SDL_RWwrite(rw, plain.data() + i, 1, n), n);
  }
  // The close finishes the deflate stream and writes its last bytes, so data.bytes is complete
  // only from here on.
  EXPECT_EQ(SDL_RWclose(rw), 0);
  EXPECT_TRUE(data.closed);
  return data.bytes;
}

TEST(CompressedWrite, WritesZlibAndRawDeflateThatReadsBack) {
  std::vector<Uint8> plain = Text(100000);
  std::vector<Uint8> z = WriteThrough(plain, false);
  ASSERT_GE(z.size(), 2u);
  // The header must be one that the reading side recognises; with 78 01 the data would come back
  // still compressed.
  EXPECT_EQ(z[0], 0x78);
  EXPECT_EQ(z[1], 0x9C);
  EXPECT_EQ(Inflated(z, 15), plain);
  EXPECT_EQ(ReadThrough(z, false), plain);

  std::vector<Uint8> raw = WriteThrough(plain, true);
  EXPECT_EQ(Inflated(raw, -15), plain);
  EXPECT_EQ(ReadThrough(raw, true), plain);

  std::vector<Uint8> noise = Noise(20000);
  EXPECT_EQ(ReadThrough(WriteThrough(noise, false, "", 4096), false), noise);
}

TEST(CompressedWrite, PresetDictionaryRoundTrip) {
  std::string dictionary = "jumps over the lazy dog";
  std::vector<Uint8> plain = Text(3000);
  std::vector<Uint8> z = WriteThrough(plain, false, dictionary);
  EXPECT_EQ(z[1], 0xBB);
  EXPECT_EQ(ReadThrough(z, false, dictionary), plain);
  // Raw deflate has no header to announce a dictionary, so both sides must be given the same one
  // beforehand.
  std::vector<Uint8> raw = WriteThrough(plain, true, dictionary);
  EXPECT_EQ(ReadThrough(raw, true, dictionary), plain);
}

TEST(CompressedWrite, AForwardSeekFillsZerosAndBackwardWritesAreRefused) {
  MemoryStreamData data;
  SDL_RWops* rw = SDL_RWCompress(MemoryStream(data), false, nullptr, 0);
  EXPECT_EQ(SDL_RWwrite(rw, "ab", 1, 2), 2);
  EXPECT_EQ(SDL_RWseek(rw, 5000, 0), 5000);
  EXPECT_EQ(SDL_RWwrite(rw, "cd", 2, 1), 1);
  // The seek back itself succeeds; only the write at 10 is refused, since those bytes are already
  // compressed. The stream stays usable and closes normally.
  EXPECT_EQ(SDL_RWseek(rw, 10, 0), 10);
  EXPECT_EQ(SDL_RWwrite(rw, "x", 1, 1), 0);
  EXPECT_EQ(SDL_RWclose(rw), 0);
  std::vector<Uint8> expected(5002, 0);
  expected[0] = 'a';
  expected[1] = 'b';
  expected[5000] = 'c';
  expected[5001] = 'd';
  EXPECT_EQ(Inflated(data.bytes, 15), expected);
}

TEST(CompressedWrite, ReadingAfterWritingSeesTheFinishedData) {
  MemoryStreamData data;
  SDL_RWops* rw = SDL_RWCompress(MemoryStream(data), false, nullptr, 0);
  std::vector<Uint8> plain = Text(10000);
  EXPECT_EQ(SDL_RWwrite(rw, plain.data(), 100, 100), 100);
  // Going back to read ends the deflate stream first, and the later close must leave that finished
  // stream intact.
  EXPECT_EQ(SDL_RWseek(rw, 0, 0), 0);
  EXPECT_EQ(ReadAll(rw), plain);
  SDL_RWclose(rw);
  EXPECT_EQ(Inflated(data.bytes, 15), plain);
}

TEST(CompressedWrite, FailingSourceWritesAreReportedAndCloseEnds) {
  // Incompressible data fills the output buffer during the write itself.
  MemoryStreamData data;
  data.writeLimit = 100;
  SDL_RWops* rw = SDL_RWCompress(MemoryStream(data), false, nullptr, 0);
  std::vector<Uint8> noise = Noise(50000);
  // The result is 0, not a partial count, even though the source may have taken some bytes.
  EXPECT_EQ(SDL_RWwrite(rw, noise.data(), 1, noise.size()), 0);
  EXPECT_STREQ(SDL_GetError(), "Error writing to datastream");
  EXPECT_EQ(SDL_RWwrite(rw, "a", 1, 1), 0);  // the data is already broken
  // The close reports the failure and still closes the source, so nothing is left for the caller
  // to free.
  EXPECT_EQ(SDL_RWclose(rw), -1);
  EXPECT_TRUE(data.closed);

  // Small data only reaches the source at close, whose finish must stop.
  MemoryStreamData none;
  none.writeLimit = 0;
  rw = SDL_RWCompress(MemoryStream(none), true, nullptr, 0);
  // The five bytes stay inside the compressor, so this write succeeds and the failure shows only
  // at the close.
  EXPECT_EQ(SDL_RWwrite(rw, "hello", 1, 5), 5);
  EXPECT_EQ(SDL_RWclose(rw), -1);
  EXPECT_STREQ(SDL_GetError(), "error closing deflation stream");
  EXPECT_TRUE(none.closed);
}

TEST(CompressedStream, NullSourceAndEmptyRequests) {
  EXPECT_EQ(SDL_RWCompress(nullptr, false, nullptr, 0), nullptr);
  MemoryStreamData data;
  SDL_RWops* rw = SDL_RWCompress(MemoryStream(data), false, nullptr, 0);
  Uint8 b;
  EXPECT_EQ(SDL_RWread(rw, &b, 0, 5), 0);
  EXPECT_EQ(SDL_RWwrite(rw, &b, 0, 5), 0);
  // An unknown whence gives no -1 here but 0, the position of this untouched stream.
  EXPECT_EQ(SDL_RWseek(rw, 0, 9), 0);
  EXPECT_EQ(SDL_RWclose(rw), 0);
  // A stream never written writes nothing.
  EXPECT_TRUE(data.bytes.empty());
}

}  // namespace
