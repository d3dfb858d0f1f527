/*
 * Checks the PNG reader and writer against each other and against libpng. EncodePng builds files
 * in memory directly with libpng, so the reader is tested on colour types, depths and transparency
 * independently of the writer. WritePng runs the writer into a sink whose bytes are then read back
 * or searched. The remaining tests damage a good file and expect no surface and a fixed error
 * text, and one watches how much the reader asks of its stream.
 */
#include "graphics/png_codec.h"

#include <gtest/gtest.h>
#include <png.h>

#include "codec_test_support.h"
#include "graphics/surface.h"

namespace {

// Write callback for libpng; the io pointer is the Bytes object that EncodePng registered, and new
// data is appended to it.
void Collect(png_structp png, png_bytep data, png_size_t n) {
  Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

struct PngPicture {
  // By default two RGB pixels side by side at 8 bits, so a small test just has to supply six bytes
  // of rows.
  int w = 2, h = 1, depth = 8, type = PNG_COLOR_TYPE_RGB;
  Bytes rows;  // packed rows as libpng takes them
  std::vector<png_color> palette;
  // One alpha value per palette entry, in palette order.
  Bytes trans;
  // Given in samples of the picture's own depth, and used only when hasTransColour is set.
  png_color_16 transColour{};
  bool hasTransColour = false;
  bool interlace = false;
};

// The caller must pass a valid picture: rows has to hold h rows of the packed size that libpng
// computes from width, depth and type.
Bytes EncodePng(const PngPicture& picture) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, Collect, nullptr);
  png_set_IHDR(png, info, picture.w, picture.h, picture.depth, picture.type,
               picture.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!picture.palette.empty())
    png_set_PLTE(png, info, picture.palette.data(), static_cast<int>(picture.palette.size()));
  if (!picture.trans.empty() || picture.hasTransColour)
    png_set_tRNS(png, info, picture.trans.empty() ? nullptr : picture.trans.data(),
                 static_cast<int>(picture.trans.size()), picture.hasTransColour ? &picture.transColour : nullptr);
  // This writes the chunks that precede the image data, so the palette and transparency must be
  // set before it.
  png_write_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  std::vector<png_bytep> rows;
  // The libpng interface wants non-const row pointers, although writing only reads them.
  for (int y = 0; y < picture.h; ++y) rows.push_back(const_cast<png_bytep>(&picture.rows[y * rowBytes]));
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

SDL_Surface* LoadPng(const Bytes& b) { return ReadBytes(b, IMG_LoadPNG_RW); }

// An entry with alpha 0 among opaque ones must come out as fully cleared pixels, so the colour 40,
// 50, 60 is gone from the middle one.
TEST(PngReader, PaletteWithOneTransparentEntryUsesAColourKey) {
  PngPicture p;
  p.w = 3;
  p.type = PNG_COLOR_TYPE_PALETTE;
  p.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
  p.trans = {255, 0, 255};
  p.rows = {0, 1, 2};
  LuSurfacePtr s(LoadPng(EncodePng(p)));
  ASSERT_TRUE(IsReaderFormat(s));
  EXPECT_EQ(PixelAt(s, 0, 0), (Rgba{10, 20, 30, 255}));
  EXPECT_EQ(PixelAt(s, 1, 0), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(PixelAt(s, 2, 0), (Rgba{70, 80, 90, 255}));

  p.trans = {255, 255, 255};  // all opaque: no key at all
  s = LuSurfacePtr(LoadPng(EncodePng(p)));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(PixelAt(s, 1, 0), (Rgba{40, 50, 60, 255}));
}

TEST(PngReader, HalfTransparentPaletteEntryKeepsItsAlpha) {
  PngPicture p;
  p.type = PNG_COLOR_TYPE_PALETTE;
  p.depth = 4;
  p.palette = {{10, 20, 30}, {40, 50, 60}};
  p.trans = {100, 255};
  // At four bits a pixel, this single byte holds both of them: index 0 in the high half and index
  // 1 in the low half.
  p.rows = {0x01};
  LuSurfacePtr s(LoadPng(EncodePng(p)));
  ASSERT_TRUE(IsReaderFormat(s));
  EXPECT_EQ(PixelAt(s, 0, 0), (Rgba{10, 20, 30, 100}));
  EXPECT_EQ(PixelAt(s, 1, 0), (Rgba{40, 50, 60, 255}));
}

TEST(PngReader, TransparentColoursOfRgbAndGrey) {
  PngPicture rgb;
  // The pixels differ by one in blue, so the key has to match on all three channels to clear just
  // the first.
  rgb.rows = {5, 6, 7, 5, 6, 8};
  rgb.hasTransColour = true;
  rgb.transColour.red = 5;
  rgb.transColour.green = 6;
  rgb.transColour.blue = 7;
  LuSurfacePtr s(LoadPng(EncodePng(rgb)));
  ASSERT_TRUE(IsReaderFormat(s));
  EXPECT_EQ(PixelAt(s, 0, 0), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(PixelAt(s, 1, 0), (Rgba{5, 6, 8, 255}));

  PngPicture grey;
  grey.type = PNG_COLOR_TYPE_GRAY;
  grey.depth = 2;
  // The bits are 01 10 followed by padding. The key is given as 2, the sample before it is
  // expanded to 170, so the second pixel is the one cleared.
  grey.rows = {0x60};  // samples 1 and 2 (85 and 170 at 8 bits)
  grey.hasTransColour = true;
  grey.transColour.gray = 2;
  s = LuSurfacePtr(LoadPng(EncodePng(grey)));
  ASSERT_TRUE(IsReaderFormat(s));
  EXPECT_EQ(PixelAt(s, 0, 0), (Rgba{85, 85, 85, 255}));
  EXPECT_EQ(PixelAt(s, 1, 0), (Rgba{0, 0, 0, 0}));

  PngPicture rgb16;
  rgb16.depth = 16;
  // The first pixel equals the key in all 16 bits of each channel. The second has blue 0x0001,
  // which becomes 0 at 8 bits.
  rgb16.rows = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF, 0, 0, 0, 1};
  rgb16.hasTransColour = true;
  rgb16.transColour.red = 0x1234;
  rgb16.transColour.green = 0x5678;
  rgb16.transColour.blue = 0x9ABC;
  s = LuSurfacePtr(LoadPng(EncodePng(rgb16)));
  ASSERT_TRUE(IsReaderFormat(s));
  EXPECT_EQ(PixelAt(s, 0, 0), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(PixelAt(s, 1, 0), (Rgba{255, 0, 0, 255}));
}

TEST(PngReader, AlphaZeroPixelsAreClearedAndGreyAlphaExpands) {
  PngPicture p;
  p.type = PNG_COLOR_TYPE_RGB_ALPHA;
  // Both pixels have the same colour; alpha 0 clears it, while alpha 1 is enough to keep it.
  p.rows = {200, 10, 10, 0, 200, 10, 10, 1};
  LuSurfacePtr s(LoadPng(EncodePng(p)));
  ASSERT_TRUE(IsReaderFormat(s));
  EXPECT_EQ(PixelAt(s, 0, 0), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(PixelAt(s, 1, 0), (Rgba{200, 10, 10, 1}));

  PngPicture ga;
  ga.type = PNG_COLOR_TYPE_GRAY_ALPHA;
  ga.rows = {77, 128, 9, 255};
  s = LuSurfacePtr(LoadPng(EncodePng(ga)));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(PixelAt(s, 0, 0), (Rgba{77, 77, 77, 128}));
  EXPECT_EQ(PixelAt(s, 1, 0), (Rgba{9, 9, 9, 255}));
}

TEST(PngReader, SixteenBitAndInterlacedPictures) {
  PngPicture p;
  p.w = 5;
  p.h = 5;
  p.depth = 16;
  p.interlace = true;
  for (int i = 0; i < 25; ++i) Append(p.rows, Bytes{static_cast<Uint8>(i * 10), 0xEE, 0x80, 0, 0x01, 0x99});
  LuSurfacePtr s(LoadPng(EncodePng(p)));
  ASSERT_TRUE(IsReaderFormat(s));
  // This is pixel 4 * 5 + 3 = 23, so red is 230. The low bytes are dropped, not rounded: 0x0199
  // gives 1, although the nearest 8-bit value would be 2.
  EXPECT_EQ(PixelAt(s, 3, 4), (Rgba{230, 128, 1, 255}));
}

TEST(PngReader, SignatureTest) {
  // Four bytes are enough to be recognised; the other two cases are one byte short and wrong in
  // the last byte.
  Bytes png = {0x89, 'P', 'N', 'G'};
  for (auto& c :
       std::vector<std::pair<Bytes, int>>{{png, 1}, {Bytes{0x89, 'P', 'N'}, 0}, {Bytes{0x89, 'P', 'N', 'X'}, 0}}) {
    SDL_RWops* rw = SDL_RWFromConstMem(c.first.data(), static_cast<int>(c.first.size()));
    EXPECT_EQ(IMG_isPNG(rw), c.second);
    SDL_RWclose(rw);
  }
}

// The rectangle is in surface coordinates and may reach outside the surface; the picture written
// has the size of the rectangle.
Bytes WritePng(SDL_Surface* s, SDL_Rect r) {
  Sink sink;
  SDL_RWops* rw = SinkStream(&sink);
  IMG_WritePNG_RW(rw, s, r);
  SDL_RWclose(rw);
  return sink.bytes;
}

TEST(PngWriter, RoundTripOfTheStandardFormatIsExact) {
  // Column 3 has alpha 0 but some colour. The reader clears such pixels, so the comparison below
  // expects zeros there and exact values elsewhere.
  LuSurfacePtr s(MakeImage(9, 7, [](int x, int y) { return Rgba{x * 20, y * 30, 7, x == 3 ? 0 : 40 + x}; }));
  LuSurfacePtr back(LoadPng(WritePng(s, Rect(0, 0, 9, 7))));
  ASSERT_TRUE(IsReaderFormat(back));
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(PixelAt(back, x, y), x == 3 ? (Rgba{0, 0, 0, 0}) : PixelAt(s, x, y));
}

TEST(PngWriter, OutsideTheSurfaceIsTransparentBlack) {
  LuSurfacePtr s(SDL_CreateRGBSurface(SDL_SWSURFACE, 20, 20, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000u));
  for (int x = 0; x < 20; ++x) {
    // The red channel holds the column number, so a pixel read back tells which column it came
    // from.
    Uint32 v = SDL_MapRGBA(s->format, static_cast<Uint8>(x), 1, 2, 255);
    for (int y = 0; y < 20; ++y) std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &v, 4);
  }
  // The first five columns lie left of the surface. Column 5 of the picture is therefore surface
  // column 0, and column 9 is surface column 4.
  LuSurfacePtr back(LoadPng(WritePng(s, Rect(-5, 0, 10, 10))));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 10);
  EXPECT_EQ(PixelAt(back, 4, 3), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(PixelAt(back, 5, 3), (Rgba{0, 1, 2, 255}));
  EXPECT_EQ(PixelAt(back, 9, 3), (Rgba{4, 1, 2, 255}));
  // Row 20 is just below the last one, so no part of the rectangle touches the surface, yet a
  // full-sized picture still comes out.
  back = LuSurfacePtr(LoadPng(WritePng(s, Rect(15, 20, 10, 3))));
  ASSERT_NE(back, nullptr);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(PixelAt(back, x, 1), (Rgba{0, 0, 0, 0}));
}

TEST(PngWriter, TextChunksComeBeforeTheImageData) {
  LuSurfacePtr s(MakeImage(2, 2, [](int, int) { return Rgba{1, 2, 3, 4}; }));
  Bytes f = WritePng(s, Rect(0, 0, 2, 2));
  std::string text(f.begin(), f.end());
  // The length is passed because the text contains a zero byte, where the string would otherwise
  // end.
  size_t software = text.find(std::string("tEXtSoftware\0Varnel Media engine", 32));
  size_t copyright = text.find("tEXtCopyright");
  size_t idat = text.find("IDAT");
  EXPECT_NE(software, std::string::npos);
  EXPECT_NE(copyright, std::string::npos);
  EXPECT_LT(software, idat);
  EXPECT_LT(copyright, idat);
}

TEST(PngWriter, OtherSurfaceFormatsAreConverted) {
  LuSurfacePtr s(SDL_CreateRGBSurface(SDL_SWSURFACE, 3, 1, 24, 0xFF0000, 0xFF00, 0xFF, 0));
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 9, 99, 199));
  LuSurfacePtr back(LoadPng(WritePng(s, Rect(0, 0, 3, 1))));
  ASSERT_NE(back, nullptr);
  // The source has no alpha channel, so the written pixels are opaque.
  EXPECT_EQ(PixelAt(back, 2, 0), (Rgba{9, 99, 199, 255}));
  Sink failing;
  failing.failWrites = true;
  SDL_RWops* rw = SinkStream(&failing);
  s = LuSurfacePtr(MakeImage(2, 2, [](int, int) { return Rgba{1, 2, 3, 4}; }));
  // Clears any older message, so the text compared below must come from this write.
  SDL_ClearError();
  IMG_WritePNG_RW(rw, s, Rect(0, 0, 2, 2));
  EXPECT_STREQ(SDL_GetError(), "Error writing the PNG file.");
  SDL_RWclose(rw);
}

TEST(PngReader, BrokenFilesFailCleanly) {
  PngPicture p;
  p.w = 40;
  p.h = 40;
  for (int i = 0; i < 40 * 40; ++i)
    Append(p.rows, Bytes{static_cast<Uint8>(i), static_cast<Uint8>(i * 7), static_cast<Uint8>(i * 13)});
  Bytes good = EncodePng(p);
  std::vector<std::pair<std::string, Bytes>> cases = {{"empty", {}},
                                                      {"signature only", Bytes(good.begin(), good.begin() + 8)}};
  // The signature and the header chunk fill the first 33 bytes. The cuts fall inside the
  // signature, inside the header, right after it, and further on. The last one takes away the
  // 12-byte end chunk and 8 bytes before it.
  for (size_t cut : {size_t{4}, size_t{20}, size_t{33}, size_t{50}, good.size() / 2, good.size() - 20})
    cases.push_back({"cut " + std::to_string(cut), Bytes(good.begin(), good.begin() + cut)});
  Bytes badMagic = good;
  badMagic[1] = 'Q';
  cases.push_back({"bad magic", badMagic});
  Bytes badCrc = good;
  badCrc[40] ^= 0xFF;  // inside the compressed data
  cases.push_back({"corrupt data", badCrc});
  Bytes wide = good;  // width 100000 in the header (CRC left wrong: refused either way)
  // The width is stored in bytes 16 to 19, high byte first: 0x000186A0 is 100000.
  wide[16] = 0;
  wide[17] = 1;
  wide[18] = 0x86;
  wide[19] = 0xA0;
  cases.push_back({"too wide", wide});
  for (const auto& c : cases) {
    SDL_ClearError();
    LuSurfacePtr s(LoadPng(c.second));
    EXPECT_EQ(s, nullptr) << c.first;
    EXPECT_STREQ(SDL_GetError(), "Error reading the PNG file.") << c.first;
  }
  // Damage only after the image data: the whole picture, with the error noted.
  LuSurfacePtr s(LoadPng(Bytes(good.begin(), good.end() - 12)));
  ASSERT_NE(s, nullptr);
  // The last pixel is number 39 * 40 + 39 = 1599. The picture was filled with the low bytes of i,
  // i * 7 and i * 13, hence the masks: 63, 185 and 51.
  EXPECT_EQ(PixelAt(s, 39, 39), (Rgba{1599 & 0xFF, (1599 * 7) & 0xFF, (1599 * 13) & 0xFF, 255}));
  // A null stream has to give null instead of crashing.
  EXPECT_EQ(IMG_LoadPNG_RW(nullptr), nullptr);
}

// A damaged text chunk whose length field reads about 1.9 GB (found by
// fuzzing). libpng must refuse a buffer that size rather than allocate it and
// then ask the stream for all of it in one read.
struct RecordedSource {
  // The memory stream that does the real reading; the test closes it separately.
  SDL_RWops* inner;
  long long largest;  // bytes of the largest single read asked for
};

// Stands in for a stream's read function: it notes the size of the request and passes it on
// unchanged. The product is formed in long long because size * count could overflow an int, and a
// huge request is just what the test looks for.
int RecordingRead(SDL_RWops* rw, void* to, int size, int count) {
  auto* r = static_cast<RecordedSource*>(rw->hidden.unknown.data1);
  if (static_cast<long long>(size) * count > r->largest) r->largest = static_cast<long long>(size) * count;
  return SDL_RWread(r->inner, to, size, count);
}

TEST(PngReader, HugeChunkLengthIsNotAllocated) {
  const Bytes file = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x05, 0x00, 0x00, 0x00, 0x03, 0x08, 0x06, 0x00, 0x00, 0x00, 0x5B, 0x36, 0xC5, 0xF8, 0x00, 0x00, 0x00,
      0x1C, 0x74, 0x45, 0x58, 0x74, 0x53, 0x6F, 0x66, 0x74, 0x77, 0x61, 0x72, 0x65, 0x00, 0x56, 0x61, 0x72, 0x6E,
      0x65, 0x6C, 0x20, 0x4D, 0x65, 0x64, 0x69, 0x61, 0x20, 0x65, 0x6E, 0x1C, 0x74, 0x45, 0x58, 0x74, 0x53, 0x6F,
      0x66, 0x74, 0x77, 0x61, 0x72, 0x74, 0x45, 0x58, 0x74, 0x43, 0x6F, 0x70, 0x79, 0x72, 0x69, 0x67, 0x68, 0x74,
      0x00, 0x56, 0x61, 0x72, 0x6E, 0x65, 0x6C, 0x20, 0x42, 0x56, 0xE4, 0xA1, 0xB5, 0x37, 0x00, 0x00, 0x00, 0x1E,
      0x49, 0x44, 0x41, 0x54, 0x08, 0x1D, 0x63, 0x64, 0x60, 0x48, 0x61, 0x30, 0x62, 0x60, 0x01, 0xC4, 0x38, 0x20,
      0x1A, 0x8C, 0x59, 0x18, 0x02, 0x80, 0x2C, 0x34, 0x80, 0x55, 0x10, 0x00, 0x7E, 0xF2, 0x02, 0x9E, 0xA8, 0x3B,
      0xF7, 0x03, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
  };
  RecordedSource source{SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 0};
  SDL_RWops* rw = SDL_AllocRW();
  rw->read = RecordingRead;
  // RecordingRead finds its record through this pointer, so source has to outlive the load.
  rw->hidden.unknown.data1 = &source;
  SDL_ClearError();
  LuSurfacePtr s(IMG_LoadPNG_RW(rw));
  EXPECT_EQ(s, nullptr);
  EXPECT_STREQ(SDL_GetError(), "Error reading the PNG file.");
  // The outcome alone would not show a huge request, since reading past the end fails too. The
  // limit of 1 MiB is far above the size of the file and far below the false length.
  EXPECT_LT(source.largest, 1 << 20);
  // Releases just the wrapper; the inner stream is a separate object and is closed after it.
  SDL_FreeRW(rw);
  SDL_RWclose(source.inner);
}

}  // namespace
