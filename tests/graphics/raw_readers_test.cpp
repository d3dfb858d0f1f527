/*
 * Feeds hand-made PPM, RIX and RIW pictures, and a RAX matte, to their readers and checks size,
 * colour and alpha. The header helpers write the fixed part of a file, and each test appends its
 * pixel bytes. Damaged pictures must give null, whereas a matte that does not fit leaves the
 * picture as it was.
 */
#include "graphics/raw_readers.h"

#include <gtest/gtest.h>

#include "codec_test_support.h"
#include "graphics/surface.h"

namespace {

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(PpmReader, MagentaIsTransparentAndKeepsItsColour) {
  Bytes b = Text("P6\n2 1\n255\n");
  Append(b, Bytes{0xFF, 0x00, 0xFF, 0x00, 0x80, 0xFF});
  LuSurfacePtr s(ReadBytes(b, IMG_LoadPPM_RW));
  ASSERT_TRUE(IsReaderFormat(s));
  ASSERT_EQ(s->w, 2);
  ASSERT_EQ(s->h, 1);
  EXPECT_EQ(PixelAt(s, 0, 0), (Rgba{255, 0, 255, 0}));
  EXPECT_EQ(PixelAt(s, 1, 0), (Rgba{0, 128, 255, 255}));
}

TEST(PpmReader, CommentsAndLargeMaximumValues) {
  // White space may be a tab or a carriage return, and a comment may follow the width or the
  // height. A maximum of 65535 still goes with one byte per sample, and the samples come back
  // unscaled.
  for (const char* header : {"P6 1\n# a comment\r\n 1 65535\n", "P6\t1 1\r#c\n255 "}) {
    Bytes b = Text(header);
    Append(b, Bytes{1, 2, 3});
    LuSurfacePtr s(ReadBytes(b, IMG_LoadPPM_RW));
    ASSERT_NE(s, nullptr) << header;
    EXPECT_EQ(PixelAt(s, 0, 0), (Rgba{1, 2, 3, 255}));
  }
}

TEST(PpmReader, BrokenFilesGiveNull) {
  // The header takes 11 bytes and each of the two rows 6; the cuts below are measured against
  // that.
  Bytes good = Text("P6\n2 2\n255\n");
  Append(good, Bytes(12, 7));
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", {}},
      {"P3", Text("P3\n1 1\n255\n1 2 3")},
      {"P5", Text("P5\n1 1\n255\n\1")},
      {"no maximum", Text("P6\n1 1\n")},
      {"letter after maximum", Text("P6\n1 1\n255x\1\2\3")},
      {"no digits", Text("P6\nw 1\n255\n")},
      {"zero width", Text("P6\n0 1\n255\n")},
      {"huge number", Text("P6\n99999999999999999999 1\n255\n")},
      {"too wide", Text("P6\n16384 1\n255\n")},
      {"absurd size", Text("P6\n16000 16000\n255\n")},
      {"header only", Bytes(good.begin(), good.begin() + 11)},
      {"cut in a row", Bytes(good.begin(), good.end() - 4)},
      {"cut in a pixel", Bytes(good.begin(), good.end() - 1)},
  };
  for (const auto& c : cases) {
    LuSurfacePtr s(ReadBytes(c.second, IMG_LoadPPM_RW));
    EXPECT_EQ(s, nullptr) << c.first;
  }
  LuSurfacePtr s(ReadBytes(good, IMG_LoadPPM_RW));
  EXPECT_NE(s, nullptr);
}

// Width, height and depth sit at offsets 2, 4 and 12 of a 58-byte header. The casts store negative
// sizes as 16-bit two's complement, -2 as 0xFFFE.
Bytes RixHeader(int w, int h, int bits) {
  Bytes b;
  Le16(b, 0);
  Le16(b, static_cast<Uint16>(w));
  Le16(b, static_cast<Uint16>(h));
  Le16(b, 0);
  Le16(b, 0);
  Le16(b, 0);
  Le16(b, bits);
  b.resize(58, 0);
  return b;
}

// The same three fields, at offsets 0, 2 and 4 of an 18-byte header.
Bytes RiwHeader(int w, int h, int bits) {
  Bytes b;
  Le16(b, static_cast<Uint16>(w));
  Le16(b, static_cast<Uint16>(h));
  Le16(b, bits);
  b.resize(18, 0);
  return b;
}

TEST(RixReader, TrueColourRowsArePaddedAndNegativeHeightIsBottomUp) {
  Bytes b = RixHeader(1, -2, 24);
  Append(b, Bytes{1, 2, 3, 0, 4, 5, 6, 0});  // rows padded to 4 bytes
  LuSurfacePtr s(ReadBytes(b, IMG_LoadRIX_RW));
  ASSERT_TRUE(IsReaderFormat(s));
  ASSERT_EQ(s->h, 2);
  // The first stored row lands at the bottom, and its bytes come as blue, green, red.
  EXPECT_EQ(PixelAt(s, 0, 1), (Rgba{3, 2, 1, 255}));
  EXPECT_EQ(PixelAt(s, 0, 0), (Rgba{6, 5, 4, 255}));
}

TEST(RixReader, EightBitHeaderHalvesTheWidthAndReads555) {
  Bytes b = RixHeader(64, 1, 8);
  // The 64-byte row holds 32 pixels of two bytes. 0x03E0 sets the five green bits, and 31 x 8 =
  // 248.
  for (int i = 0; i < 32; ++i) Le16(b, 0x03E0);  // green
  LuSurfacePtr s(ReadBytes(b, IMG_LoadRIX_RW));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 32);
  EXPECT_EQ(PixelAt(s, 31, 0), (Rgba{0, 248, 0, 255}));
}

TEST(RiwReader, DepthsAndRefusals) {
  Bytes b = RiwHeader(1, 1, 32);
  Append(b, Bytes{1, 2, 3, 4});
  LuSurfacePtr s(ReadBytes(b, IMG_LoadRIW_RW));
  ASSERT_TRUE(IsReaderFormat(s));
  EXPECT_EQ(PixelAt(s, 0, 0), (Rgba{3, 2, 1, 4}));

  Bytes grey = RiwHeader(2, 1, 8);
  // Two one-byte pixels, padded to a four-byte row.
  Append(grey, Bytes{9, 200, 0, 0});
  s = LuSurfacePtr(ReadBytes(grey, IMG_LoadRIW_RW));
  ASSERT_NE(s, nullptr);  // no palette in the format: every pixel black
  EXPECT_EQ(PixelAt(s, 1, 0), (Rgba{0, 0, 0, 255}));

  for (int bits : {0, 4, 12, 17, 33, 48}) {
    Bytes bad = RiwHeader(1, 1, bits);
    // Sixteen bytes are enough for one pixel at each depth listed, so a refusal is due to the
    // depth.
    Append(bad, Bytes(16, 1));
    s = LuSurfacePtr(ReadBytes(bad, IMG_LoadRIW_RW));
    EXPECT_EQ(s, nullptr) << bits;
  }
}

TEST(RawReaders, BrokenFilesGiveNull) {
  Bytes rix = RixHeader(2, 2, 32);
  Append(rix, Bytes(16, 5));
  const std::vector<std::pair<const char*, Bytes>> rixCases = {
      {"empty", {}},
      {"short header", Bytes(rix.begin(), rix.begin() + 30)},
      {"no pixels", Bytes(rix.begin(), rix.begin() + 58)},
      {"cut", Bytes(rix.begin(), rix.end() - 3)},
      {"negative width", RixHeader(-4, 1, 24)},
      {"zero height", RixHeader(4, 0, 24)},
      {"too wide", RixHeader(20000, 1, 24)},
  };
  for (const auto& c : rixCases) {
    SDL_Surface* s = ReadBytes(c.second, IMG_LoadRIX_RW);
    EXPECT_EQ(s, nullptr) << c.first;
    SDL_FreeSurface(s);
  }
  const std::vector<std::pair<const char*, Bytes>> riwCases = {
      {"short header", RiwHeader(1, 1, 24).size() ? Bytes(5, 1) : Bytes()},
      {"negative width", RiwHeader(-1, 1, 24)},
      {"no pixels", RiwHeader(3, 3, 16)},
  };
  for (const auto& c : riwCases) {
    LuSurfacePtr s(ReadBytes(c.second, IMG_LoadRIW_RW));
    EXPECT_EQ(s, nullptr) << c.first;
  }
  LuSurfacePtr s(ReadBytes(rix, IMG_LoadRIX_RW));
  EXPECT_NE(s, nullptr);
}

// The reader leaves both streams open, so they are closed here once it has returned. They read
// straight from the two buffers, which must live until then.
SDL_Surface* LoadWithMatte(const Bytes& rix, const Bytes& rax) {
  SDL_RWops* a = SDL_RWFromConstMem(rix.data(), static_cast<int>(rix.size()));
  SDL_RWops* b = SDL_RWFromConstMem(rax.data(), static_cast<int>(rax.size()));
  SDL_Surface* s = IMG_LoadRIXRAX_RW(a, b);
  SDL_RWclose(a);
  SDL_RWclose(b);
  return s;
}

TEST(RaxMatte, ValuesTimesFourModulo256BecomeAlpha) {
  Bytes rix = RixHeader(2, 1, 24);
  Append(rix, Bytes{1, 2, 3, 4, 5, 6, 0, 0});
  Bytes rax;
  Le16(rax, 2);
  Le16(rax, 1);
  Le16(rax, 4);
  Le16(rax, 0);
  // The row length 4 exceeds the width 2, so the 99s are padding. 63 x 4 = 252 fits, while 64 x 4
  // = 256 wraps to 0.
  Append(rax, Bytes{63, 64, 99, 99});
  LuSurfacePtr s(LoadWithMatte(rix, rax));
  ASSERT_TRUE(IsReaderFormat(s));
  EXPECT_EQ(PixelAt(s, 0, 0), (Rgba{3, 2, 1, 252}));
  EXPECT_EQ(PixelAt(s, 1, 0), (Rgba{6, 5, 4, 0}));

  // Another size, a row length below the width or a cut matte: no change.
  for (int variant = 0; variant < 3; ++variant) {
    Bytes bad;
    Le16(bad, variant == 0 ? 3 : 2);
    Le16(bad, 1);
    Le16(bad, variant == 1 ? 1 : 4);
    Le16(bad, 0);
    Append(bad, variant == 2 ? Bytes{63} : Bytes{63, 64, 99, 99});
    s = LuSurfacePtr(LoadWithMatte(rix, bad));
    // A bad matte does not cost the picture: the surface survives with alpha 255, whereas a broken
    // RIX stream gives null.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(PixelAt(s, 0, 0).a, 255) << variant;
  }
  EXPECT_EQ(LoadWithMatte(Bytes{1, 2}, rax), nullptr);
}

}  // namespace
