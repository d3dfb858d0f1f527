/*
 * Checks SDL_LoadBMPPart_RW against a picture whose colours can be computed for any position.
 * MakeBmp writes that picture as a PPM, has ImageMagick's convert command turn it into a BMP of
 * the wanted depth and returns the bytes. Load reads all or part of them, and ShowsRect compares
 * each pixel with the same formula. The second test damages such files in chosen header bytes or
 * cuts them short. Both tests need convert to be installed.
 */
#include "graphics/bmp_part_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

// A width of 13 makes rows end inside a byte at 1 and 4 bits and need padding at 8 and 24 bits,
// where for example 39 bytes are stored as 40.
const int kW = 13, kH = 7;

// Colours that survive every depth's conversion exactly: black and white
// first (the bilevel case), then red, blue and a ramp.
SDL_Color Colour(int i) {
  static const SDL_Color kFirst[4] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {255, 0, 0, 0}, {0, 0, 255, 0}};
  if (i < 4) return kFirst[i];
  // Indexes stay below 20 in these tests, so i * 12 is at most 228 and neither byte wraps; index 4
  // gives 48, 207, 148.
  return SDL_Color{static_cast<Uint8>(i * 12), static_cast<Uint8>(255 - i * 12), static_cast<Uint8>(i * 37 % 256), 0};
}

// The product term keeps rows from being plain shifts of each other, so an offset error shows.
// With 20 colours, (3, 2) gives 3 + 4 + 2 = 9.
int IndexAt(int x, int y, int colours) { return (x + 2 * y + (x * y) / 3) % colours; }

// Writes a PPM of the test picture with `colours` colours and converts it
// with ImageMagick; returns the BMP's bytes.
std::string MakeBmp(const TempFolder& folder, int colours, const std::string& options) {
  std::string ppm = "P6\n" + std::to_string(kW) + " " + std::to_string(kH) + "\n255\n";
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const SDL_Color c = Colour(IndexAt(x, y, colours));
      ppm += static_cast<char>(c.r);
      ppm += static_cast<char>(c.g);
      ppm += static_cast<char>(c.b);
    }
  TempFolder::Write(folder.File("in.ppm"), ppm);
  // options end with the output format ("BMP3:"), which prefixes the name.
  std::string command = "convert '" + folder.File("in.ppm") + "' " + options + "'" + folder.File("out.bmp") + "'";
  if (std::system(command.c_str()) != 0) return std::string();
  return TempFolder::Read(folder.File("out.bmp"));
}

SDL_Surface* Load(const std::string& bytes, SDL_Rect* part) {
  return SDL_LoadBMPPart_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, part);
}

SDL_Color PixelColour(SDL_Surface* s, int x, int y) {
  const Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  Uint32 raw = 0;
  // Builds the value low byte first, as SDL stores it on little-endian machines; SDL_GetRGB then
  // goes through the palette for 8-bit surfaces and the masks for the others.
  for (int i = 0; i < s->format->BytesPerPixel; ++i) raw |= static_cast<Uint32>(p[i]) << (8 * i);
  SDL_Color c{0, 0, 0, 0};
  SDL_GetRGB(raw, s->format, &c.r, &c.g, &c.b);
  return c;
}

::testing::AssertionResult ShowsRect(SDL_Surface* s, int x0, int y0, int colours) {
  if (!s) return ::testing::AssertionFailure() << "no surface: " << SDL_GetError();
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      const SDL_Color want = Colour(IndexAt(x0 + x, y0 + y, colours));
      const SDL_Color got = PixelColour(s, x, y);
      if (got.r != want.r || got.g != want.g || got.b != want.b)
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") of the rectangle at (" << x0 << ", " << y0 << ")";
    }
  return ::testing::AssertionSuccess();
}

// Turns a bottom-up file top-down: rows reversed, height negated.
std::string TopDown(std::string bmp, int bits) {
  const uint32_t offset = static_cast<uint8_t>(bmp[10]) | static_cast<uint8_t>(bmp[11]) << 8;
  // Rows are padded to 4 bytes: at 24 bits, 312 bits become 10 words or 40 bytes; at 8 bits a row
  // takes 16.
  const size_t stride = ((kW * bits + 31) / 32) * 4;
  // The rows are copied first because the loop overwrites rows it still has to read.
  std::string rows = bmp.substr(offset, stride * kH);
  for (int r = 0; r < kH; ++r) bmp.replace(offset + r * stride, stride, rows.substr((kH - 1 - r) * stride, stride));
  const int32_t h = -kH;
  for (int i = 0; i < 4; ++i) bmp[22 + i] = static_cast<char>((static_cast<uint32_t>(h) >> (8 * i)) & 0xFF);
  return bmp;
}

}  // namespace

TEST(BmpPartReader, ReadsEveryDepthWholeAndByRectangle) {
  struct Case {
    const char* options;
    int colours, bits, surfaceBits;
  };
  const Case cases[] = {
      {"-type bilevel BMP3:", 2, 1, 8},
      {"-type palette -colors 4 -define bmp:format=bmp3 -compress none BMP3:", 4, 4, 8},
      {"-type palette -compress none BMP3:", 20, 8, 8},
      {"-type truecolor BMP3:", 20, 24, 24},
      {"-type truecoloralpha BMP:", 20, 32, 32},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    std::string bmp = MakeBmp(folder, c.colours, c.options);
    ASSERT_FALSE(bmp.empty());
    const int bits = static_cast<uint8_t>(bmp[28]);
    EXPECT_EQ(bits, c.bits) << "the depth ImageMagick wrote";
    SDL_Surface* whole = Load(bmp, nullptr);
    EXPECT_TRUE(ShowsRect(whole, 0, 0, c.colours));
    if (whole) {
      EXPECT_EQ(whole->w, kW);
      EXPECT_EQ(whole->h, kH);
      EXPECT_EQ(whole->format->BitsPerPixel, c.surfaceBits);
      SDL_FreeSurface(whole);
    }
    // The rectangles all start inside a byte at 1 and 4 bits, and the third overhangs: at (9, 5) a
    // 10 by 10 request leaves 4 by 2.
    for (SDL_Rect r : {SDL_Rect{3, 2, 5, 4}, SDL_Rect{1, 0, 3, 7}, SDL_Rect{9, 5, 10, 10}, SDL_Rect{7, 1, 1, 1}}) {
      SDL_Surface* s = Load(bmp, &r);
      EXPECT_TRUE(ShowsRect(s, r.x, r.y, c.colours));
      if (s) {
        EXPECT_EQ(s->w, std::min<int>(r.w, kW - r.x)) << "cut at the right edge";
        EXPECT_EQ(s->h, std::min<int>(r.h, kH - r.y));
        SDL_FreeSurface(s);
      }
    }
    if (bits == 24 || bits == 8) {
      std::string flipped = TopDown(bmp, bits);
      SDL_Rect r{2, 1, 6, 4};
      SDL_Surface* s = Load(flipped, &r);
      EXPECT_TRUE(ShowsRect(s, 2, 1, c.colours)) << "top-down";
      SDL_FreeSurface(s);
    }
  }
}

TEST(BmpPartReader, RefusesWhatItCannotRead) {
  TempFolder folder;
  std::string bmp = MakeBmp(folder, 4, "-type truecolor BMP3:");
  ASSERT_FALSE(bmp.empty());
  SDL_Rect outside{kW, 0, 2, 2};
  EXPECT_EQ(Load(bmp, &outside), nullptr);
  SDL_Rect negative{-1, 0, 2, 2};
  EXPECT_EQ(Load(bmp, &negative), nullptr);

  EXPECT_EQ(Load("B", nullptr), nullptr);
  EXPECT_EQ(Load("PNG and more bytes than a header", nullptr), nullptr);
  EXPECT_STREQ(SDL_GetError(), "File is not a Windows BMP file");

  std::string rle = MakeBmp(folder, 4, "-type palette -colors 4 -compress rle BMP3:");
  ASSERT_FALSE(rle.empty());
  // Byte 30 holds the compression kind; the check runs only if ImageMagick really compressed the
  // file.
  if (rle[30] != 0) {
    EXPECT_EQ(Load(rle, nullptr), nullptr);
    EXPECT_STREQ(SDL_GetError(), "Compressed BMP files not supported");
  }

  // The cuts fall in the file header, in the info header, 6 bytes into the pixels that start at
  // 54, and in the last stored row.
  for (size_t keep : {size_t{10}, size_t{30}, size_t{60}, bmp.size() - 5}) {
    EXPECT_EQ(Load(bmp.substr(0, keep), nullptr), nullptr) << "truncated to " << keep;
  }
  std::string huge = bmp;
  huge[18] = huge[19] = huge[20] = '\x7F';  // width near 2^31
  EXPECT_EQ(Load(huge, nullptr), nullptr);
  std::string manyColours = MakeBmp(folder, 4, "-type palette -colors 4 -compress none BMP3:");
  manyColours[46] = manyColours[47] = '\xFF';  // colours used: far more than 256
  SDL_Surface* s = Load(manyColours, nullptr);
  // No result is demanded here: the load may give a surface or null, and SDL_FreeSurface accepts
  // both.
  SDL_FreeSurface(s);
}
