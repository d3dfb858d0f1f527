/*
 * Checks the functions that read text and numbers from a stream, by line, by chunk, by byte or
 * whole up to a bound, and the one that opens regular files only. Most tests read from memory,
 * where the data object also records the position and the closing, and can make reads fail.
 * Ownership differs: ReadBounded closes the stream it is given, while after the other readers the
 * test closes it.
 */
#include "foundation/read_functions.h"

#include <gtest/gtest.h>

#include <string>

#include "support/hostile_files.h"
#include "support/memory_stream.h"
#include "support/temp_folder.h"

namespace {

// The result is the line's length if its end was found and negative if the stream ended first. A
// negative result may still come with text: the second call skips the rest of the line ends and
// yields b, and only the third yields nothing.
TEST(ReadLine, SkipsLineEndsBeforeTextAndReportsAnUnendedLastLine) {
  MemoryStreamData data(std::string("a\r\n\r\nb"));
  SDL_RWops* rw = MemoryStream(data);
  Lustring line;
  EXPECT_EQ(ReadLine(rw, line), 1);
  EXPECT_EQ(line, "a");
  EXPECT_LT(ReadLine(rw, line), 0);
  EXPECT_EQ(line, "b");
  EXPECT_LT(ReadLine(rw, line), 0);
  EXPECT_EQ(line, "");
  SDL_RWclose(rw);
}

TEST(ReadLine, ReadsLinesEndedByCrOrLf) {
  MemoryStreamData data(std::string("one\rtwo\n\nthree\n"));
  SDL_RWops* rw = MemoryStream(data);
  Lustring line;
  EXPECT_EQ(ReadLine(rw, line), 3);
  EXPECT_EQ(line, "one");
  EXPECT_EQ(ReadLine(rw, line), 3);
  EXPECT_EQ(line, "two");
  // The empty line between two and three is skipped, so a caller never learns of it.
  EXPECT_EQ(ReadLine(rw, line), 5);
  EXPECT_EQ(line, "three");
  SDL_RWclose(rw);
  // A null stream also clears the text, which still held three.
  EXPECT_LT(ReadLine(nullptr, line), 0);
  EXPECT_EQ(line, "");
}

TEST(ReadString, ReadsEveryChunkUpToItsFirstNul) {
  std::string big(600, 'x');
  big[300] = '\0';  // cuts the second chunk (bytes 256-511) at 300
  MemoryStreamData data(big);
  SDL_RWops* rw = MemoryStream(data);
  Lustring text;
  ReadString(rw, text);
  // The chunks are 256 bytes long. The first is kept whole, the second up to the NUL at 300, which
  // is 44 bytes, and reading goes on with the last 88 from 512 to 599.
  EXPECT_EQ(text.length(), 256u + 44u + 88u);
  SDL_RWclose(rw);
  ReadString(nullptr, text);
  EXPECT_EQ(text, "");
}

TEST(ReadHelpers, Read8AndOffsets) {
  MemoryStreamData data(std::string("\xff\x01", 2));
  SDL_RWops* rw = MemoryStream(data);
  // The byte comes back as 255, not as the -1 a signed char would give.
  EXPECT_EQ(Read8(rw), 0xFF);
  EXPECT_EQ(GetFileOffset(rw), 1);
  EXPECT_EQ(Read8(rw), 0x01);
  // A zero byte in the data would give the same result, so Read8 alone cannot tell the end from a
  // 0.
  EXPECT_EQ(Read8(rw), 0);  // the end
  EXPECT_EQ(SetFileOffset(rw, 1), 1);
  EXPECT_EQ(GetFileSize(rw), 2);
  // Asking for the size moved the position from 1 to the end; a caller that wants to read on must
  // set the offset again.
  EXPECT_EQ(GetFileOffset(rw), 2);
  SDL_RWclose(rw);
  EXPECT_EQ(Read8(nullptr), 0);
  EXPECT_EQ(GetFileOffset(nullptr), 0);
  EXPECT_EQ(GetFileSize(nullptr), 0);
}

}  // namespace

namespace {

TEST(OpenRegularFile, OpensRegularFilesAndLinksToThemOnly) {
  TempFolder folder;
  TempFolder::Write(folder.File("plain"), "text");
  // The target is relative and is resolved from the link's own folder, so the working directory
  // does not matter.
  ASSERT_EQ(symlink("plain", folder.File("link").c_str()), 0);
  for (const char* name : {"plain", "link"}) {
    SDL_RWops* rw = OpenRegularFile(folder.File(name).c_str());
    ASSERT_NE(rw, nullptr) << name;
    Lustring text;
    EXPECT_TRUE(ReadBounded(rw, 100, text));
    EXPECT_EQ(text, "text") << name;
  }
  EXPECT_EQ(OpenRegularFile(folder.File("missing").c_str()), nullptr);
  EXPECT_EQ(OpenRegularFile(""), nullptr);
  EXPECT_EQ(OpenRegularFile(nullptr), nullptr);
}

TEST(OpenRegularFile, RefusesOtherFilesWithoutWaiting) {
  TempFolder folder;
  // Opening a fifo for reading normally waits for a writer, and /dev/zero never ends, so a plain
  // open or read could hang on them.
  for (HostileKind kind : {HostileKind::kFifo, HostileKind::kLinkToDevZero, HostileKind::kFolder}) {
    std::string path = folder.File("data");
    ASSERT_TRUE(MakeHostileFile(kind, path)) << HostileName(kind);
    // A marker that is neither null nor a real stream: if the call never stores its result, the
    // null check below fails.
    SDL_RWops* rw = reinterpret_cast<SDL_RWops*>(1);
    EXPECT_TRUE(FinishesWithoutBlocking([&] { rw = OpenRegularFile(path.c_str()); }, path)) << HostileName(kind);
    EXPECT_EQ(rw, nullptr) << HostileName(kind);
    if (rw && rw != reinterpret_cast<SDL_RWops*>(1)) SDL_RWclose(rw);
    if (kind == HostileKind::kFolder) rmdir(path.c_str());
  }
}

TEST(ReadBounded, ReadsUpToTheBoundAndNoFurther) {
  struct Case {
    size_t size;
    unsigned long limit;
    bool whole;
  } cases[] = {{0, 0, true},       {0, 10, true},       {10, 10, true},       {11, 10, false},
               {4096, 4096, true}, {4097, 4096, false}, {10000, 5000, false}, {10000, 20000, true}};
  for (const Case& c : cases) {
    std::string bytes;
    for (size_t i = 0; i < c.size; ++i) bytes += static_cast<char>(i % 7);  // zero bytes too
    MemoryStreamData data(bytes);
    // Starts with text so that the cases of size 0 show it is replaced even when nothing is read.
    Lustring text("old");
    EXPECT_EQ(ReadBounded(MemoryStream(data), c.limit, text), c.whole) << c.size << " of " << c.limit;
    // The text is filled up to the bound even when the result is false: 11 bytes with a limit of
    // 10 keep the first 10.
    size_t kept = c.size < c.limit ? c.size : c.limit;
    ASSERT_EQ(text.length(), kept) << c.size << " of " << c.limit;
    EXPECT_EQ(std::string(text.c_str(), kept), bytes.substr(0, kept));
    // One byte beyond the limit has to be tried, because only that tells a file of exactly 10
    // bytes from one of 11.
    EXPECT_LE(data.position, static_cast<long>(c.limit + 1)) << "never reads past the bound's next byte";
    EXPECT_TRUE(data.closed);
  }
  Lustring text;
  EXPECT_FALSE(ReadBounded(nullptr, 10, text));
}

TEST(ReadBounded, AStreamThatNeverEndsOrAHugeFileStopsAtTheBound) {
  TempFolder folder;
  // 1l << 32 is 4294967296 bytes, more than a 32-bit size can hold; the shift itself needs a
  // 64-bit long.
  ASSERT_TRUE(MakeHostileFile(HostileKind::kSparse, folder.File("huge"), 1l << 32));
  for (const char* path : {"/dev/zero", "huge"}) {
    std::string name = path[0] == '/' ? std::string(path) : folder.File(path);
    SDL_RWops* rw = SDL_RWFromFile(name.c_str(), "rb");
    ASSERT_NE(rw, nullptr) << path;
    Lustring text;
    EXPECT_FALSE(ReadBounded(rw, 100000, text)) << path;
    EXPECT_EQ(text.length(), 100000u) << path;
  }
  MemoryStreamData failing(std::string(100, 'x'));
  // A read error gives false just as an overlong file does, and the stream is closed in this case
  // too.
  failing.failReads = true;
  Lustring text;
  EXPECT_FALSE(ReadBounded(MemoryStream(failing), 1000, text));
  EXPECT_TRUE(failing.closed);
}

}  // namespace
