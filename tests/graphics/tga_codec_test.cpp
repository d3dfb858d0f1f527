/*
 * Exercises the TGA reader, the matte loader and the writer on pictures built in memory. TgaHeader
 * writes the file header, tests append pixel or packet bytes, and LoadTga decodes the whole; a
 * failed load gives null and leaves its reason in SDL's error string. On the writing side, Write
 * collects the output in a Sink and Packets cuts out the run-length data, while the round trip
 * feeds a written file back to the reader.
 */
#include "graphics/tga_codec.h"

#include <gtest/gtest.h>

#include "codec_test_support.h"
#include "graphics/surface.h"

namespace {

// The fields add up to 18 bytes, the offset at which tests cut files and Packets starts. In the
// descriptor, 0x20 means the top row comes first and the low four bits give the alpha depth, so
// 0x28 is top-down with 8 alpha bits. A non-zero mapLength also sets the flag announcing a colour
// map.
Bytes TgaHeader(int type, int w, int h, int bits, int descriptor, int mapLength = 0, int mapBits = 0) {
  Bytes b = {0, static_cast<Uint8>(mapLength ? 1 : 0), static_cast<Uint8>(type), 0, 0};
  Le16(b, mapLength);
  b.push_back(static_cast<Uint8>(mapBits));
  Le16(b, 0);
  Le16(b, 0);
  Le16(b, w);
  Le16(b, h);
  b.push_back(static_cast<Uint8>(bits));
  b.push_back(static_cast<Uint8>(descriptor));
  return b;
}

SDL_Surface* LoadTga(const Bytes& b) { return ReadBytes(b, IMG_LoadTGA_RW); }

TEST(TgaReader, BottomUp24BitPutsFirstRowAtTheBottomAndIsOpaque) {
  Bytes b = TgaHeader(2, 2, 2, 24, 0);
  Append(b, Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});  // B, G, R per pixel
  LuSurfacePtr s(LoadTga(b));
  ASSERT_TRUE(IsReaderFormat(s));
  // The first pixel in the file, bytes 1, 2, 3, lands in the lower row as red 3, green 2, blue 1.
  // With no alpha in the file, 255 is filled in.
  EXPECT_EQ(PixelAt(s, 0, 1), (Rgba{3, 2, 1, 255}));
  EXPECT_EQ(PixelAt(s, 1, 1), (Rgba{6, 5, 4, 255}));
  EXPECT_EQ(PixelAt(s, 0, 0), (Rgba{9, 8, 7, 255}));
}

TEST(TgaReader, TopDown32BitClearsTransparentPixels) {
  Bytes b = TgaHeader(2, 2, 1, 32, 0x28);
  Append(b, Bytes{10, 20, 30, 0, 40, 50, 60, 128});
  LuSurfacePtr s(LoadTga(b));
  ASSERT_TRUE(IsReaderFormat(s));
  // The colour 30, 20, 10 under alpha 0 is dropped. The half-transparent neighbour keeps its
  // colour as stored, not multiplied by its alpha.
  EXPECT_EQ(PixelAt(s, 0, 0), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(PixelAt(s, 1, 0), (Rgba{60, 50, 40, 128}));
}

TEST(TgaReader, RunsCrossingRowsDecodeLikeTheRawTwin) {
  Bytes raw = TgaHeader(2, 3, 2, 24, 0x20);
  Bytes rle = TgaHeader(10, 3, 2, 24, 0x20);
  const Uint8 a[3] = {1, 2, 3}, c[3] = {7, 8, 9};
  for (int i = 0; i < 4; ++i) raw.insert(raw.end(), a, a + 3);
  for (int i = 0; i < 2; ++i) raw.insert(raw.end(), c, c + 3);
  // The top bit marks a run and the low seven bits hold the count less one, so 0x83 is a run of 4
  // and 0x01 is 2 literal pixels. At 3 pixels a row, the run fills row 0 and the first pixel of
  // row 1.
  rle.push_back(0x83);  // four of a, crossing into the second row
  rle.insert(rle.end(), a, a + 3);
  rle.push_back(0x01);  // two literal pixels
  rle.insert(rle.end(), c, c + 3);
  rle.insert(rle.end(), c, c + 3);
  LuSurfacePtr s1(LoadTga(raw));
  LuSurfacePtr s2(LoadTga(rle));
  ASSERT_TRUE(s1 && s2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(s1, x, y), PixelAt(s2, x, y)) << x << "," << y;
  EXPECT_EQ(PixelAt(s2, 0, 1), (Rgba{3, 2, 1, 255}));
}

TEST(TgaReader, ColourMapEntryWithLowAlphaIsTransparent) {
  Bytes b = TgaHeader(1, 2, 1, 8, 0x20, 6, 32);
  // Blue equals the entry's index, so the decoded pixel shows which entry was used. Entry 5's
  // alpha of 100 is not carried over: its pixel becomes wholly clear, colour included.
  for (int i = 0; i < 6; ++i) Append(b, Bytes{static_cast<Uint8>(i), 50, 60, static_cast<Uint8>(i == 5 ? 100 : 255)});
  Append(b, Bytes{5, 2});
  LuSurfacePtr s(LoadTga(b));
  ASSERT_TRUE(IsReaderFormat(s));
  EXPECT_EQ(PixelAt(s, 0, 0), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(PixelAt(s, 1, 0), (Rgba{60, 50, 2, 255}));
}

TEST(TgaReader, GreyAnd16BitPictures) {
  Bytes grey = TgaHeader(3, 2, 1, 8, 0x20);
  Append(grey, Bytes{0, 200});
  LuSurfacePtr s(LoadTga(grey));
  ASSERT_TRUE(s);
  EXPECT_EQ(PixelAt(s, 1, 0), (Rgba{200, 200, 200, 255}));

  Bytes c16 = TgaHeader(2, 1, 1, 16, 0x20);
  Le16(c16, 0x7C00);  // pure red in 5-5-5
  s = LuSurfacePtr(LoadTga(c16));
  ASSERT_TRUE(s);
  // Five bits of red, 31, are shifted up by three to 248; the low bits are not filled in to reach
  // 255.
  EXPECT_EQ(PixelAt(s, 0, 0).r, 248);
  EXPECT_EQ(PixelAt(s, 0, 0).g, 0);
}

struct BrokenTga {
  const char* name;
  Bytes bytes;
  const char* error;
};

TEST(TgaReader, BrokenFilesFailCleanly) {
  Bytes good = TgaHeader(10, 4, 4, 32, 0x28);
  // Each packet is 5 bytes and paints one row of four pixels. Dropping 2 bytes therefore cuts
  // inside the last packet, and dropping 5 removes exactly that packet.
  for (int i = 0; i < 4; ++i) Append(good, Bytes{0x83, 1, 2, 3, 4});
  // Refused image types, depths and pixel orders report an unsupported format; short data, bad
  // maps and impossible sizes report a read error. The 257-entry map is one longer than an 8-bit
  // index can reach, and the absurd size would need about a gigabyte for a file of 18 bytes.
  std::vector<BrokenTga> cases = {
      {"empty", {}, "Error reading TGA data"},
      {"short header", Bytes(good.begin(), good.begin() + 10), "Error reading TGA data"},
      {"no pixels", Bytes(good.begin(), good.begin() + 18), "Error reading TGA data"},
      {"cut in a packet", Bytes(good.begin(), good.end() - 2), "Error reading TGA data"},
      {"cut between packets", Bytes(good.begin(), good.end() - 5), "Error reading TGA data"},
      {"type 4", TgaHeader(4, 1, 1, 24, 0), "unsupported TGA format"},
      {"type 12", TgaHeader(12, 1, 1, 24, 0), "unsupported TGA format"},
      {"bits 12", TgaHeader(2, 1, 1, 12, 0), "unsupported TGA format"},
      {"8-bit true colour", TgaHeader(2, 1, 1, 8, 0), "unsupported TGA format"},
      {"right to left", TgaHeader(2, 1, 1, 24, 0x10), "unsupported TGA format"},
      {"interleaved", TgaHeader(2, 1, 1, 24, 0x40), "unsupported TGA format"},
      {"mapped without map", TgaHeader(1, 1, 1, 8, 0), "Error reading TGA data"},
      {"map too long", TgaHeader(1, 1, 1, 8, 0, 257, 24), "Error reading TGA data"},
      {"grey 16-bit", TgaHeader(3, 1, 1, 16, 0), "Error reading TGA data"},
      {"zero width", TgaHeader(2, 0, 1, 24, 0), "Error reading TGA data"},
      {"too wide for SDL", TgaHeader(2, 20000, 1, 24, 0), "Error reading TGA data"},
      {"absurd size", TgaHeader(10, 16000, 16000, 32, 0), "Error reading TGA data"},
  };
  for (const BrokenTga& c : cases) {
    // SDL keeps its last message, so without this a case that set none could pass on the text of
    // the one before.
    SDL_ClearError();
    LuSurfacePtr s(LoadTga(c.bytes));
    EXPECT_EQ(s, nullptr) << c.name;
    EXPECT_STREQ(SDL_GetError(), c.error) << c.name;
  }
  // The uncut file must load, or the cut versions above would prove nothing.
  LuSurfacePtr s(LoadTga(good));
  EXPECT_NE(s, nullptr);
}

TEST(TgaReader, DoesNotCloseTheStreamAndStartsAtItsPosition) {
  Bytes b = {9, 9, 9};
  Append(b, TgaHeader(2, 1, 1, 24, 0));
  Append(b, Bytes{1, 2, 3, 0xAB});
  SDL_RWops* rw = SDL_RWFromConstMem(b.data(), static_cast<int>(b.size()));
  // The three 9s stand for data in front of the picture, and 0xAB for data behind it. Reading 0xAB
  // next shows that the loader consumed the picture's bytes and no more.
  SDL_RWseek(rw, 3, RW_SEEK_SET);
  LuSurfacePtr s(IMG_LoadTGA_RW(rw));
  ASSERT_NE(s, nullptr);
  Uint8 next = 0;
  EXPECT_EQ(SDL_RWread(rw, &next, 1, 1), 1);
  EXPECT_EQ(next, 0xAB);
  SDL_RWclose(rw);
}

TEST(TgaMatte, AlphaComesFromTheMatteGreen) {
  Bytes colour = TgaHeader(2, 2, 1, 24, 0x20);
  Append(colour, Bytes{10, 20, 30, 40, 50, 60});
  Bytes matte = TgaHeader(2, 1, 1, 24, 0x20);  // smaller: only pixel 0 changes
  // Only green is non-zero in the matte, so an alpha of 77 can have come from no other channel.
  Append(matte, Bytes{0, 77, 0});
  SDL_RWops* c = SDL_RWFromConstMem(colour.data(), static_cast<int>(colour.size()));
  SDL_RWops* m = SDL_RWFromConstMem(matte.data(), static_cast<int>(matte.size()));
  LuSurfacePtr s(IMG_LoadTGAWithMatte_RW(c, m, 0, 0));
  // The loader leaves both streams open, so closing them is the caller's job.
  SDL_RWclose(c);
  SDL_RWclose(m);
  ASSERT_TRUE(IsReaderFormat(s));
  EXPECT_EQ(PixelAt(s, 0, 0), (Rgba{30, 20, 10, 77}));
  EXPECT_EQ(PixelAt(s, 1, 0), (Rgba{60, 50, 40, 255}));
}

TEST(TgaMatte, DeinterlacingField1RebuildsRows0And2) {
  Bytes b = TgaHeader(2, 1, 4, 32, 0x28);
  // Rows 1 and 3 hold the field that is kept; rows 0 and 2 are black, so any of their old content
  // left over would show.
  Append(b, Bytes{0, 0, 0, 255, 10, 20, 30, 255, 0, 0, 0, 255, 30, 40, 51, 255});
  SDL_RWops* rw = SDL_RWFromConstMem(b.data(), static_cast<int>(b.size()));
  LuSurfacePtr s(IMG_LoadTGAWithMatte_RW(rw, nullptr, 1, 1));
  SDL_RWclose(rw);
  ASSERT_NE(s, nullptr);
  // Row 0 has no kept row above it to average with and takes a copy of row 1, while row 2 is the
  // mean of rows 1 and 3.
  EXPECT_EQ(PixelAt(s, 0, 0), (Rgba{30, 20, 10, 255}));
  EXPECT_EQ(PixelAt(s, 0, 2), (Rgba{40, 30, 20, 255}));  // (30+51)/2 = 40
  EXPECT_EQ(PixelAt(s, 0, 3), (Rgba{51, 40, 30, 255}));
}

Bytes Write(SDL_Surface* s, SDL_Rect r, int* result = nullptr) {
  // The stream writes into this local sink, so it has to be closed before the function ends.
  Sink sink;
  SDL_RWops* rw = SinkStream(&sink);
  int n = IMG_WriteTGA_RW(rw, s, r);
  if (result) *result = n;
  SDL_RWclose(rw);
  return sink.bytes;
}

// The packet bytes of a written file (between header and extension area).
Bytes Packets(const Bytes& file) { return Bytes(file.begin() + 18, file.end() - 495 - 26); }

TEST(TgaWriter, RunLengthPackets) {
  const Rgba A{1, 2, 3, 255}, B{4, 5, 6, 255}, C{7, 8, 9, 255};
  auto row = [](std::vector<Rgba> px) {
    return MakeImage(static_cast<int>(px.size()), 1, [px](int x, int) { return px[x]; });
  };
  const Bytes a = {3, 2, 1, 255}, b = {6, 5, 4, 255}, c = {9, 8, 7, 255};
  auto packet = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) Append(out, p);
    return out;
  };
  struct Case {
    std::vector<Rgba> pixels;
    Bytes packets;
  };
  // A run starts at two equal pixels. A lone pixel left after a run becomes a run of one, 0x80,
  // but a lone pixel before a run is a literal, 0x00. Packets hold at most 128 pixels, so 130
  // equal ones split into 0xFF for 128 and 0x81 for 2.
  std::vector<Case> cases = {
      {{A, A, B}, packet({{0x81}, a, {0x80}, b})},
      {{A, B, B}, packet({{0x00}, a, {0x81}, b})},
      {{A, B, C}, packet({{0x02}, a, b, c})},
      {std::vector<Rgba>(130, A), packet({{0xFF}, a, {0x81}, a})},
  };
  for (const Case& k : cases) {
    LuSurfacePtr s(row(k.pixels));
    // A rectangle of zero size stands for the whole surface.
    EXPECT_EQ(Packets(Write(s, Rect(0, 0, 0, 0))), k.packets);
  }
}

TEST(TgaWriter, RoundTripIsExactAndOutsidePixelsAreTransparent) {
  SDL_Surface* s = MakeImage(37, 5, [](int x, int y) {
    // Alpha is 255 or 128 but never 0, since the reader clears the colour of transparent pixels
    // and the exact comparison would then fail.
    return Rgba{x * 7 % 256, y * 40, (x * y) % 3 == 0 ? 9 : 200, x < 20 ? 255 : 128};
  });
  int result = 0;
  // The rectangle is 40 wide on a surface of 37, so columns 37 to 39 have no source pixels.
  Bytes file = Write(s, Rect(0, 0, 40, 5), &result);
  EXPECT_EQ(result, 1);
  LuSurfacePtr back(LoadTga(file));
  ASSERT_TRUE(IsReaderFormat(back));
  ASSERT_EQ(back->w, 40);
  ASSERT_EQ(back->h, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 40; ++x)
      EXPECT_EQ(PixelAt(back, x, y), x < 37 ? PixelAt(s, x, y) : (Rgba{0, 0, 0, 0})) << x << "," << y;
  SDL_FreeSurface(s);
}

TEST(TgaWriter, ExtensionAreaAndFooter) {
  LuSurfacePtr s(MakeImage(2, 2, [](int, int) { return Rgba{1, 1, 1, 255}; }));
  Bytes f = Write(s, Rect(0, 0, 0, 0));
  ASSERT_GE(f.size(), 18u + 495 + 26);
  const Uint8* footer = &f[f.size() - 26];
  // The footer opens with the little-endian offset of the extension area, which lies directly
  // before it.
  Uint32 ext = footer[0] | (footer[1] << 8) | (footer[2] << 16) | (footer[3] << 24);
  EXPECT_EQ(ext, f.size() - 26 - 495);
  // The area begins with its own size: 0x01EF is 495, low byte first.
  EXPECT_EQ(f[ext], 0xEF);
  EXPECT_EQ(f[ext + 1], 0x01);
  // The explicit length of 18 keeps the closing zero byte in the comparison; a plain C string
  // would stop before it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(footer + 8), 18), std::string("TRUEVISION-XFILE.\0", 18));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[ext + 426])), "Varnel Media Engine");
  EXPECT_EQ(f[ext + 494], 3);
}

TEST(TgaWriter, FailingStreamAndNullArgumentsReportZero) {
  LuSurfacePtr s(MakeImage(2, 2, [](int, int) { return Rgba{1, 1, 1, 255}; }));
  Sink sink;
  // A failed write must show in the result: 0 here, against the 1 of the round trip. Null
  // arguments are reported in the same way.
  sink.failWrites = true;
  SDL_RWops* rw = SinkStream(&sink);
  EXPECT_EQ(IMG_WriteTGA_RW(rw, s, Rect(0, 0, 0, 0)), 0);
  EXPECT_EQ(IMG_WriteTGA_RW(rw, nullptr, Rect(0, 0, 0, 0)), 0);
  EXPECT_EQ(IMG_WriteTGA_RW(nullptr, s, Rect(0, 0, 0, 0)), 0);
  SDL_RWclose(rw);
}

}  // namespace
