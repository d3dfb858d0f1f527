/*
 * Tests wrappers around SDL streams: a window onto part of a source, a read buffer, a copy held in
 * memory and a source shared by several holders. They mostly sit on a memory stream whose data
 * object counts seeks and reads, notes the close and can be told to fail, so the tests check both
 * the bytes delivered and the calls that reach the source. Closing a view or buffer closes what
 * lies below it; a share passes on only its last close, and a preload closes its source when it is
 * made. The wrappers can be stacked, as a buffer on a view on a share.
 */
#include "foundation/stream_filters.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/memory_stream.h"

namespace {

// The term i / 251 keeps the bytes from repeating every 256 positions: index 0 gives 0 and index
// 256 gives 1. Data taken from a wrong block is therefore noticed.
std::vector<Uint8> Pattern(size_t n) {
  std::vector<Uint8> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<Uint8>((i * 7 + i / 251) & 0xFF);
  return v;
}

// ---------------------------------------------------------------- view

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data.bytes = Pattern(200);
    // Position 0 of the view is byte 100 of the source, and its end, 10, is byte 110.
    view = SDL_RWView(MemoryStream(data), 100, 10);
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when the ASSERT in SetUp has failed, and then there is no view to close.
    if (view) SDL_RWclose(view);
  }
  MemoryStreamData data;
  SDL_RWops* view = nullptr;
};

TEST_F(ViewTest, ClampsSeeksToTheWindowAndReadsWholeObjectsInside) {
  // Seeks beyond the window are clamped, not refused. Later, 3 before the end gives 7, and 100
  // further on from there stops at 10.
  EXPECT_EQ(SDL_RWseek(view, 50, 0), 10);
  EXPECT_EQ(SDL_RWseek(view, -5, 0), 0);
  EXPECT_EQ(SDL_RWseek(view, -3, 2), 7);
  EXPECT_EQ(SDL_RWseek(view, 100, 1), 10);
  EXPECT_EQ(SDL_RWseek(view, 2, 0), 2);
  Uint8 buf[16] = {};
  // From position 2 there are 8 bytes left, enough for two of the four objects.
  EXPECT_EQ(SDL_RWread(view, buf, 4, 4), 2);
  EXPECT_EQ(std::vector<Uint8>(buf, buf + 8), std::vector<Uint8>(data.bytes.begin() + 102, data.bytes.begin() + 110));
  EXPECT_EQ(SDL_RWseek(view, 0, 1), 10);
  EXPECT_EQ(SDL_RWread(view, buf, 1, 1), 0);  // at the window end
}

TEST_F(ViewTest, SeekingToTheCurrentPositionLeavesTheSourceAlone) {
  SDL_RWseek(view, 4, 0);
  // Counted after the first seek, so only the two calls that do not move are measured.
  int seeks = data.seeks;
  EXPECT_EQ(SDL_RWseek(view, 4, 0), 4);
  EXPECT_EQ(SDL_RWseek(view, 0, 1), 4);
  EXPECT_EQ(data.seeks, seeks);
}

TEST_F(ViewTest, ObjectSizeZeroReadsAndWritesNothing) {
  Uint8 buf[4] = {};
  // Working out whole objects by dividing by the size would fail here, so 0 needs its own answer.
  EXPECT_EQ(SDL_RWread(view, buf, 0, 4), 0);
  EXPECT_EQ(SDL_RWwrite(view, buf, 0, 4), 0);
}

TEST_F(ViewTest, WritesStayInsideTheWindow) {
  SDL_RWseek(view, 8, 0);
  const char text[] = "ABCD";
  // Only two bytes fit from position 8. The 'C' would land on source byte 110, just outside.
  EXPECT_EQ(SDL_RWwrite(view, text, 1, 4), 2);
  EXPECT_EQ(data.bytes[108], 'A');
  EXPECT_EQ(data.bytes[109], 'B');
  EXPECT_EQ(data.bytes[110], Pattern(200)[110]);
}

TEST_F(ViewTest, AFailedSourceSeekKeepsThePositionInsideTheWindow) {
  data.failSeeks = true;
  EXPECT_EQ(SDL_RWseek(view, 5, 0), -1);
  data.failSeeks = false;
  // The exact position after a failed seek is left open; it only has to lie within 0 to 10.
  int at = SDL_RWseek(view, 0, 1);
  EXPECT_GE(at, 0);
  EXPECT_LE(at, 10);
}

TEST(View, ClosingClosesTheSourceAndNullSourceGivesNull) {
  MemoryStreamData data("abc");
  SDL_RWclose(SDL_RWView(MemoryStream(data), 0, 3));
  EXPECT_TRUE(data.closed);
  EXPECT_EQ(SDL_RWView(nullptr, 0, 3), nullptr);
}

// A source of zero bytes at every position, like a huge file.
SDL_RWops* ZeroStream() {
  SDL_RWops* rw = SDL_AllocRW();
  // Only seeks from the start are supported; everything else fails.
  rw->seek = [](SDL_RWops*, int offset, int whence) { return whence == 0 && offset >= 0 ? offset : -1; };
  rw->read = [](SDL_RWops*, void* ptr, int size, int n) {
    // Widened before the multiplication, so that the product is not computed in int.
    memset(ptr, 0, static_cast<size_t>(size) * n);
    return n;
  };
  // Claims that everything was written, so a result of 0 in the test below must come from the
  // view.
  rw->write = [](SDL_RWops*, const void*, int, int n) { return n; };
  rw->close = [](SDL_RWops* self) {
    SDL_FreeRW(self);
    return 0;
  };
  return rw;
}

// A window reaching past the largest stream position (a corrupt directory
// entry) ends there, so no position arithmetic overflows.
TEST(View, AWindowEndsAtTheLargestPosition) {
  // From 0x7FFFFFF0 to 0x7FFFFFFF there are 15 bytes, not 100, which the reads below take as 8 and
  // 7.
  SDL_RWops* view = SDL_RWView(ZeroStream(), 0x7FFFFFF0, 100);
  ASSERT_NE(view, nullptr);
  char buffer[8];
  EXPECT_EQ(SDL_RWread(view, buffer, 1, 8), 8);
  EXPECT_EQ(SDL_RWread(view, buffer, 1, 8), 7);  // up to position 0x7FFFFFFF
  EXPECT_EQ(SDL_RWread(view, buffer, 1, 8), 0);
  EXPECT_EQ(SDL_RWwrite(view, buffer, 1, 8), 0);
  SDL_RWclose(view);
}

// ---------------------------------------------------------------- buffer

TEST(Buffer, ReadsAcrossTheCacheBoundaryInOrderWithOneRefill) {
  MemoryStreamData data(Pattern(10000));
  SDL_RWops* rw = SDL_RWBuffer(MemoryStream(data));
  std::vector<Uint8> got(4200);
  EXPECT_EQ(SDL_RWread(rw, got.data(), 1, 4000), 4000);
  EXPECT_EQ(data.reads, 1);
  EXPECT_EQ(SDL_RWread(rw, got.data() + 4000, 1, 200), 200);
  // The second read starts in the cached bytes and ends in new ones, at the cost of one refill. So
  // the first refill held at least 4000 bytes but fewer than 4200.
  EXPECT_EQ(data.reads, 2);
  EXPECT_EQ(got, std::vector<Uint8>(data.bytes.begin(), data.bytes.begin() + 4200));
  // The position is what the caller has consumed, not how far the source was read ahead.
  EXPECT_EQ(SDL_RWseek(rw, 0, 1), 4200);
  SDL_RWclose(rw);
  EXPECT_TRUE(data.closed);
}

TEST(Buffer, ReadsSmallPiecesAndWholeObjectsToTheEnd) {
  MemoryStreamData data(Pattern(5000));
  SDL_RWops* rw = SDL_RWBuffer(MemoryStream(data));
  std::vector<Uint8> got;
  Uint8 piece[3];
  int n;
  while ((n = SDL_RWread(rw, piece, 3, 1)) == 1) got.insert(got.end(), piece, piece + 3);
  // 5000 = 3 * 1666 + 2: the last two bytes are copied but make no object.
  EXPECT_EQ(got.size(), 4998u);
  EXPECT_EQ(got, std::vector<Uint8>(data.bytes.begin(), data.bytes.begin() + 4998));
  EXPECT_EQ(data.reads, 3);  // two refills and the empty one at the end
  SDL_RWclose(rw);
}

TEST(Buffer, SeeksMoveThePositionAndBackwardSeeksRefill) {
  MemoryStreamData data(Pattern(10000));
  SDL_RWops* rw = SDL_RWBuffer(MemoryStream(data));
  // Making the buffer may seek the source, so the count starts after it.
  int seeks = data.seeks;
  EXPECT_EQ(SDL_RWseek(rw, 6000, 0), 6000);
  EXPECT_EQ(SDL_RWseek(rw, -1000, 1), 5000);
  // Seeks only note the new position; the source is moved by the next read that needs it.
  EXPECT_EQ(data.seeks, seeks);
  Uint8 b = 0;
  EXPECT_EQ(SDL_RWread(rw, &b, 1, 1), 1);
  EXPECT_EQ(b, data.bytes[5000]);
  // Lies before the bytes cached for position 5000, so they must not be used for it.
  EXPECT_EQ(SDL_RWseek(rw, 10, 0), 10);
  EXPECT_EQ(SDL_RWread(rw, &b, 1, 1), 1);
  EXPECT_EQ(b, data.bytes[10]);
  EXPECT_EQ(SDL_RWseek(rw, -4, 2), 9996);
  Uint8 tail[8];
  EXPECT_EQ(SDL_RWread(rw, tail, 1, 8), 4);
  EXPECT_EQ(tail[3], data.bytes[9999]);
  EXPECT_EQ(SDL_RWseek(rw, 0, 7), -1);
  SDL_RWclose(rw);
}

TEST(Buffer, ARefillWhoseSeekFailsDeliversNothing) {
  MemoryStreamData data(Pattern(10000));
  SDL_RWops* rw = SDL_RWBuffer(MemoryStream(data));
  Uint8 buf[16];
  ASSERT_EQ(SDL_RWread(rw, buf, 1, 16), 16);
  // Outside the bytes cached so far, so the next read needs a refill and with it a source seek.
  SDL_RWseek(rw, 5000, 0);
  data.failSeeks = true;
  // Reading on regardless would deliver bytes from the wrong place as if they came from 5000.
  EXPECT_EQ(SDL_RWread(rw, buf, 1, 16), 0);
  data.failSeeks = false;
  // The failed read did not move the position, so the same call now succeeds.
  ASSERT_EQ(SDL_RWread(rw, buf, 1, 16), 16);
  EXPECT_EQ(buf[0], data.bytes[5000]);
  SDL_RWclose(rw);
}

TEST(ReadOnlyStreams, RefuseWritesWithTheirOwnText) {
  MemoryStreamData a("abc"), b("abc");
  SDL_RWops* buffer = SDL_RWBuffer(MemoryStream(a));
  SDL_RWops* preload = SDL_RWPreload(MemoryStream(b));
  EXPECT_EQ(SDL_RWwrite(buffer, "x", 1, 1), 0);
  // SDL keeps just the latest error text, so it is checked before the next write.
  EXPECT_STREQ(SDL_GetError(), "Error buffered streams are only for reading");
  EXPECT_EQ(SDL_RWwrite(preload, "x", 1, 1), 0);
  EXPECT_STREQ(SDL_GetError(), "Error preloaded streams are only for reading");
  SDL_RWclose(buffer);
  SDL_RWclose(preload);
}

// ---------------------------------------------------------------- preload

TEST(Preload, HoldsTheWholeSourceAndCountsItself) {
  // The counters are global, so the test compares with their values before and not with 0.
  int streams = sRWopsPreloaded, bytes = sBytesPreloaded;
  MemoryStreamData data("0123456789");
  SDL_RWops* rw = SDL_RWPreload(MemoryStream(data));
  ASSERT_NE(rw, nullptr);
  // All bytes are in memory by now, so the source is no longer needed.
  EXPECT_TRUE(data.closed);
  EXPECT_EQ(sRWopsPreloaded, streams + 1);
  EXPECT_EQ(sBytesPreloaded, bytes + 10);
  char buf[8] = {};
  EXPECT_EQ(SDL_RWseek(rw, -3, 2), 7);
  // Three bytes remain from position 7, which makes one whole object of two.
  EXPECT_EQ(SDL_RWread(rw, buf, 2, 4), 1);
  EXPECT_EQ(std::string(buf, 2), "78");
  EXPECT_EQ(SDL_RWseek(rw, 50, 1), 10);
  EXPECT_EQ(SDL_RWseek(rw, -50, 1), 0);
  EXPECT_EQ(SDL_RWread(rw, buf, 0, 4), 0);
  EXPECT_EQ(SDL_RWread(rw, buf, 1, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "0123");
  SDL_RWclose(rw);
  EXPECT_EQ(sRWopsPreloaded, streams);
  EXPECT_EQ(sBytesPreloaded, bytes);
}

TEST(Preload, AFailingSizeSeekGivesNullAndClosesTheSource) {
  MemoryStreamData data("abc");
  data.failSeeks = true;
  EXPECT_EQ(SDL_RWPreload(MemoryStream(data)), nullptr);
  EXPECT_TRUE(data.closed);
}

TEST(Preload, AShortReadShrinksTheStreamToTheBytesRead) {
  MemoryStreamData data("abc");
  data.reportedSize = 100;
  SDL_RWops* rw = SDL_RWPreload(MemoryStream(data));
  ASSERT_NE(rw, nullptr);
  // The source claims 100 bytes but delivers 3, and the end follows the bytes that really came.
  EXPECT_EQ(SDL_RWseek(rw, 0, 2), 3);
  SDL_RWclose(rw);
}

// ---------------------------------------------------------------- share

TEST(Share, ViewsOverOneShareKeepTheirOwnPositions) {
  MemoryStreamData data(Pattern(300));
  SDL_RWops* share = SDL_RWShare(MemoryStream(data));
  // Returns the new count. With the two calls below there are three holders: one for each view and
  // one for the creator.
  ASSERT_EQ(SDL_RWShareAddHolder(share), 1);
  SDL_RWShareAddHolder(share);
  SDL_RWShareAddHolder(share);
  SDL_RWops* first = SDL_RWBuffer(SDL_RWView(share, 0, 100));
  SDL_RWops* second = SDL_RWView(share, 150, 100);
  std::vector<Uint8> a, b;
  Uint8 piece[7];
  for (int i = 0; i < 10; ++i) {
    // The two readers take turns, so each finds the share moved by the other and must go back to
    // its own place.
    ASSERT_EQ(SDL_RWread(first, piece, 7, 1), 1);
    a.insert(a.end(), piece, piece + 7);
    ASSERT_EQ(SDL_RWread(second, piece, 7, 1), 1);
    b.insert(b.end(), piece, piece + 7);
  }
  EXPECT_EQ(a, std::vector<Uint8>(data.bytes.begin(), data.bytes.begin() + 70));
  EXPECT_EQ(b, std::vector<Uint8>(data.bytes.begin() + 150, data.bytes.begin() + 220));
  SDL_RWclose(first);
  SDL_RWclose(second);
  EXPECT_FALSE(data.closed);
  // Each view's close gave up one holder; the source stays open for the creator.
  EXPECT_EQ(SDL_RWShareHolders(share), 1);
  SDL_RWclose(share);
  EXPECT_TRUE(data.closed);
}

TEST(Share, SurvivesAnEntryCloseAndClosesAtTheCreatorsClose) {
  MemoryStreamData data("abcdef");
  SDL_RWops* share = SDL_RWShare(MemoryStream(data));
  SDL_RWShareAddHolder(share);
  SDL_RWShareAddHolder(share);
  SDL_RWclose(share);  // the entry stream's close
  EXPECT_FALSE(data.closed);
  char c = 0;
  EXPECT_EQ(SDL_RWread(share, &c, 1, 1), 1);
  EXPECT_EQ(c, 'a');
  SDL_RWclose(share);
  EXPECT_TRUE(data.closed);
}

TEST(Share, SeeksAndReadsAtItsOwnPosition) {
  MemoryStreamData data("abcdef");
  SDL_RWops* share = SDL_RWShare(MemoryStream(data));
  EXPECT_EQ(SDL_RWseek(share, 3, 0), 3);
  int seeks = data.seeks;
  EXPECT_EQ(SDL_RWseek(share, 3, 0), 3);
  EXPECT_EQ(SDL_RWseek(share, 0, 1), 3);
  EXPECT_EQ(data.seeks, seeks);
  data.position = 0;  // someone else moved the source
  char c = 0;
  // The share seeks the source again before reading, so it still delivers 'd' from its own
  // position 3.
  EXPECT_EQ(SDL_RWread(share, &c, 1, 1), 1);
  EXPECT_EQ(c, 'd');
  EXPECT_EQ(SDL_RWseek(share, -1, 2), 5);
  // An unknown origin leaves the share where it is and returns that position, where the buffer
  // returns -1.
  EXPECT_EQ(SDL_RWseek(share, 0, 9), 5);
  EXPECT_EQ(SDL_RWread(share, &c, 0, 1), 0);
  SDL_RWclose(share);  // holder count 0: the first close is the last
  EXPECT_TRUE(data.closed);
}

// Each thread gets one of its own, so only the share is used by both at once.
struct ShareReader {
  SDL_RWops* share;
  std::vector<int> seen;
};

int ReadShareByBytes(void* arg) {
  ShareReader* r = static_cast<ShareReader*>(arg);
  Uint8 b;
  while (SDL_RWread(r->share, &b, 1, 1) == 1) r->seen.push_back(b);
  return 0;
}

TEST(Share, ReadsFromTwoThreadsTakeEveryByteOnce) {
  std::vector<Uint8> bytes(20000);
  // 20000 bytes with 200 different values, so each value occurs exactly 100 times.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<Uint8>(i % 200);
  MemoryStreamData data(bytes);
  SDL_RWops* share = SDL_RWShare(MemoryStream(data));
  ShareReader a{share, {}}, b{share, {}};
  SDL_Thread* ta = SDL_CreateThread(ReadShareByBytes, &a);
  SDL_Thread* tb = SDL_CreateThread(ReadShareByBytes, &b);
  SDL_WaitThread(ta, nullptr);
  SDL_WaitThread(tb, nullptr);
  std::vector<int> counts(200, 0);
  for (int v : a.seen) counts[v]++;
  for (int v : b.seen) counts[v]++;
  EXPECT_EQ(a.seen.size() + b.seen.size(), bytes.size());
  // If seek and read were not one step for the share, two threads could take the same byte or skip
  // one, and some count would differ from 100.
  for (int c : counts) EXPECT_EQ(c, 100);
  SDL_RWclose(share);
}

TEST(Share, HolderFunctionsRejectOtherStreams) {
  MemoryStreamData data("abc");
  SDL_RWops* rw = MemoryStream(data);
  // The answer is -1 and not 0, because 0 is a valid count for a share without added holders.
  EXPECT_EQ(SDL_RWShareAddHolder(rw), -1);
  EXPECT_EQ(SDL_RWShareHolders(nullptr), -1);
  SDL_RWclose(rw);
}

}  // namespace
