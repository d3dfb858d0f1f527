#include "foundation/read_functions.h"

#include <gtest/gtest.h>

#include <string>

#include "support/memory_stream.h"

namespace {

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
  EXPECT_EQ(ReadLine(rw, line), 5);
  EXPECT_EQ(line, "three");
  SDL_RWclose(rw);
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
  EXPECT_EQ(text.length(), 256u + 44u + 88u);
  SDL_RWclose(rw);
  ReadString(nullptr, text);
  EXPECT_EQ(text, "");
}

TEST(ReadHelpers, Read8AndOffsets) {
  MemoryStreamData data(std::string("\xff\x01", 2));
  SDL_RWops* rw = MemoryStream(data);
  EXPECT_EQ(Read8(rw), 0xFF);
  EXPECT_EQ(GetFileOffset(rw), 1);
  EXPECT_EQ(Read8(rw), 0x01);
  EXPECT_EQ(Read8(rw), 0);  // the end
  EXPECT_EQ(SetFileOffset(rw, 1), 1);
  EXPECT_EQ(GetFileSize(rw), 2);
  EXPECT_EQ(GetFileOffset(rw), 2);
  SDL_RWclose(rw);
  EXPECT_EQ(Read8(nullptr), 0);
  EXPECT_EQ(GetFileOffset(nullptr), 0);
  EXPECT_EQ(GetFileSize(nullptr), 0);
}

}  // namespace
