/*
 * Checks JPEG writing, reading, format detection and caption extraction by running small generated
 * pictures through the codec. Input files come either from the codec's own writer through an
 * in-memory sink, or from libjpeg called directly, so that reader faults cannot be hidden by
 * matching writer faults. Direct libjpeg decoding also supplies exact reference pixels. The
 * caption tests splice a metadata segment into such a file and load it into a buffer prefilled
 * with a marker character, which shows what was written. The error tests clear the SDL error text
 * before each call, so a message found afterwards belongs to that call.
 */
#include "graphics/jpeg_codec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "codec_test_support.h"
#include "graphics/surface.h"

namespace {

SDL_Surface* Gradient(int w, int h) {
  // Neighbouring pixels differ by 8 per channel, with no wrap below a width or height of 32, so a
  // picture of 16 by 16 runs smoothly from 0 to 120 and loses little in JPEG coding.
  return MakeImage(w, h, [](int x, int y) { return Rgba{x * 8 % 256, y * 8 % 256, 128, 255}; });
}

Bytes WriteJpeg(SDL_Surface* s, SDL_Rect r, int quality = 95) {
  Sink sink;
  SDL_RWops* rw = SinkStream(&sink);
  IMG_WriteJPG_RW_Q(rw, s, r, quality);
  SDL_RWclose(rw);
  return sink.bytes;
}

SDL_Surface* LoadJpeg(const Bytes& b) { return ReadBytes(b, IMG_LoadJPG_RW); }

// Encodes with libjpeg directly: greyscale or progressive pictures.
Bytes EncodeWithLibjpeg(int w, int h, int components, bool progressive) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The error manager must be set before the compressor is created, because creation itself can
  // report errors through it.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  // Given a null buffer and size 0, libjpeg allocates the output itself. The pointer and size are
  // final only after jpeg_finish_compress, and the buffer outlives the compressor, so it is copied
  // and released with free at the end.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space and overwrite earlier settings, so this comes after the
  // colour space and before the quality and progression calls.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(w) * components);
  while (c.next_scanline < c.image_height) {
    // Samples depend on the column and channel but not the row, and wrap at 256: column 31 of
    // channel 2 gives 248 + 80 = 328, stored as 72.
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < components; ++k) row[x * components + k] = static_cast<JSAMPLE>(x * 8 + k * 40);
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes b(out, out + size);
  free(out);
  return b;
}

// Alpha is checked on b alone, so the decoded picture goes second. A size mismatch ends this
// helper before any pixel is read, but not the calling test.
void ExpectNear(SDL_Surface* a, SDL_Surface* b, int tolerance) {
  ASSERT_EQ(a->w, b->w);
  ASSERT_EQ(a->h, b->h);
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) {
      Rgba p = PixelAt(a, x, y), q = PixelAt(b, x, y);
      EXPECT_NEAR(p.r, q.r, tolerance) << x << "," << y;
      EXPECT_NEAR(p.g, q.g, tolerance) << x << "," << y;
      EXPECT_NEAR(p.b, q.b, tolerance) << x << "," << y;
      EXPECT_EQ(q.a, 255);
    }
}

TEST(JpegCodec, WriteThenReadIsCloseAndOpaque) {
  LuSurfacePtr s(Gradient(16, 16));
  Bytes file = WriteJpeg(s, Rect(0, 0, 16, 16));
  SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  EXPECT_EQ(IMG_isJPG(rw), 1);
  SDL_RWseek(rw, 0, RW_SEEK_SET);
  // The counter is compared as a difference, so loads made earlier by other tests do not matter.
  const Uint32 before = sJPEGBytesUsed;
  LuSurfacePtr back(IMG_LoadJPG_RW(rw));
  ASSERT_TRUE(IsReaderFormat(back));
  EXPECT_EQ(sJPEGBytesUsed - before, static_cast<Uint32>(back->pitch * back->h));
  EXPECT_GE(SDL_RWtell(rw), 0);  // still open
  SDL_RWclose(rw);
  ExpectNear(s, back, 12);
}

TEST(JpegCodec, WriterReadsEveryPixelLayoutAndBlackensOutsidePixels) {
  LuSurfacePtr s24(SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 24, 0xFF0000, 0xFF00, 0xFF, 0));
  SDL_FillRect(s24, nullptr, SDL_MapRGB(s24->format, 250, 10, 10));
  // The rectangle starts 8 columns left of the surface: output columns 0 to 7 have no source, and
  // column 12 shows surface column 4. Both sampled columns stay clear of the edge at column 8,
  // where lossy coding smears colours.
  Bytes file = WriteJpeg(s24, Rect(-8, 0, 16, 8));
  LuSurfacePtr back(LoadJpeg(file));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 16);
  Rgba inside = PixelAt(back, 12, 4), outside = PixelAt(back, 2, 4);
  EXPECT_NEAR(inside.r, 250, 12);
  EXPECT_NEAR(inside.g, 10, 12);
  EXPECT_NEAR(outside.r, 0, 12);
}

TEST(JpegCodec, ProgressiveAndBaselineDecodeAlike) {
  LuSurfacePtr a(LoadJpeg(EncodeWithLibjpeg(24, 8, 3, false)));
  LuSurfacePtr b(LoadJpeg(EncodeWithLibjpeg(24, 8, 3, true)));
  ASSERT_TRUE(IsReaderFormat(a));
  ASSERT_TRUE(IsReaderFormat(b));
  // Both files hold the same samples at the same quality; progressive mode changes the order in
  // which coefficients are stored, so little difference is allowed.
  ExpectNear(a, b, 4);
}

// The colours libjpeg itself decodes as plain RGB, row by row.
std::vector<JSAMPLE> DecodeRgbWithLibjpeg(const Bytes& file, int& w, int& h) {
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  // libjpeg reads straight from this memory without copying it, so file must stay alive until
  // decoding ends.
  jpeg_mem_src(&d, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&d, TRUE);
  // Reading the header picks a default output colour space, so the override must follow it and
  // precede jpeg_start_decompress. It also makes greyscale files yield three samples per pixel.
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  w = static_cast<int>(d.output_width);
  h = static_cast<int>(d.output_height);
  std::vector<JSAMPLE> rgb(static_cast<size_t>(w) * h * 3);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = rgb.data() + static_cast<size_t>(d.output_scanline) * w * 3;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return rgb;
}

TEST(JpegCodec, DecodesExactlyTheColoursOfLibjpegOpaque) {
  // Colour (subsampled) and greyscale pictures, widths that end inside a
  // block: every pixel holds libjpeg's own RGB, alpha 255.
  for (int components : {3, 1})
    for (int width : {1, 17, 40}) {
      const Bytes file = EncodeWithLibjpeg(width, 9, components, false);
      int w = 0, h = 0;
      const std::vector<JSAMPLE> rgb = DecodeRgbWithLibjpeg(file, w, h);
      LuSurfacePtr s(LoadJpeg(file));
      ASSERT_TRUE(IsReaderFormat(s));
      ASSERT_EQ(s->w, w);
      ASSERT_EQ(s->h, h);
      // Mismatches are counted so that a bad picture gives one failure message instead of one per
      // pixel.
      int differ = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const JSAMPLE* q = &rgb[(static_cast<size_t>(y) * w + x) * 3];
          const Rgba p = PixelAt(s, x, y);
          if (p.r != q[0] || p.g != q[1] || p.b != q[2] || p.a != 255) ++differ;
        }
      EXPECT_EQ(differ, 0) << components << " components, width " << width;
    }
}

TEST(JpegCodec, GreyscaleGivesEqualChannels) {
  LuSurfacePtr s(LoadJpeg(EncodeWithLibjpeg(16, 4, 1, false)));
  ASSERT_TRUE(IsReaderFormat(s));
  for (int x = 0; x < 16; ++x) {
    Rgba p = PixelAt(s, x, 2);
    EXPECT_EQ(p.r, p.g);
    EXPECT_EQ(p.g, p.b);
  }
}

TEST(JpegCodec, IsJpgWantsJfif) {
  Bytes exif = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x10, 'E', 'x', 'i', 'f', 0, 0};
  Bytes jfif = EncodeWithLibjpeg(8, 8, 3, false);
  for (auto& c : std::vector<std::pair<Bytes, int>>{{exif, 0}, {jfif, 1}, {Bytes{0xFF}, 0}, {Bytes{0x89, 'P'}, 0}}) {
    SDL_RWops* rw = SDL_RWFromConstMem(c.first.data(), static_cast<int>(c.first.size()));
    EXPECT_EQ(IMG_isJPG(rw), c.second);
    SDL_RWclose(rw);
  }
  EXPECT_EQ(IMG_isJPG(nullptr), 0);
}

// Inserts an APP13 marker with the given data after the SOI marker.
Bytes WithApp13(const Bytes& jpeg, const Bytes& data) {
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  out.push_back(0xFF);
  out.push_back(0xED);
  // The segment length counts its own two bytes but not the marker, so 9 data bytes are stored as
  // length 11.
  Be16(out, static_cast<unsigned>(data.size() + 2));
  Append(out, data);
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// Five bytes precede the text: three fixed ones and a two-byte length.
Bytes CaptionDataset(const std::string& text) {
  Bytes d = {0x1C, 0x02, 0x78};
  Be16(d, static_cast<unsigned>(text.size()));
  Append(d, text);
  return d;
}

std::string ReadCaption(const Bytes& file, int size, SDL_Surface** picture = nullptr) {
  // The spare bytes and final terminator keep the string conversion in bounds even if the loader
  // writes nothing. For size 0 the buffer is eight '#' and a terminator.
  std::vector<char> buf(static_cast<size_t>(size > 0 ? size : 1) + 8, '#');
  buf.back() = '\0';
  SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  SDL_Surface* s = IMG_LoadJPGWithIPTC_RW(rw, buf.data(), size);
  SDL_RWclose(rw);
  // A caller that passes picture takes ownership of the surface, which may be null; otherwise it
  // is freed here.
  if (picture)
    *picture = s;
  else
    SDL_FreeSurface(s);
  return std::string(buf.data());
}

TEST(JpegCaption, CopiesTheCaptionCutToTheBuffer) {
  Bytes base = EncodeWithLibjpeg(8, 8, 3, false);
  Bytes data = {'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p', 0};
  Append(data, CaptionDataset("Twenty bytes caption"));
  Bytes file = WithApp13(base, data);
  SDL_Surface* s = nullptr;
  EXPECT_EQ(ReadCaption(file, 64, &s), "Twenty bytes caption");
  EXPECT_TRUE(IsReaderFormat(s));
  SDL_FreeSurface(s);
  // The size includes the terminator, so 8 leaves room for seven characters.
  EXPECT_EQ(ReadCaption(file, 8), "Twenty ");
  EXPECT_EQ(ReadCaption(file, 1), "");
  // A buffer size below 1 is never written.
  EXPECT_EQ(ReadCaption(file, 0).substr(0, 4), "####");

  Bytes none = WithApp13(base, Bytes{1, 2, 3});
  EXPECT_EQ(ReadCaption(none, 64).substr(0, 4), "####");

  // A caption starting within the first 512 data bytes is cut at their end.
  Bytes longBlock(500, 0);
  Append(longBlock, CaptionDataset(std::string(100, 'x')));
  // The text starts at 500 + 5 = 505, leaving 512 - 505 = 7 characters.
  EXPECT_EQ(ReadCaption(WithApp13(base, longBlock), 256), std::string(7, 'x'));
}

TEST(JpegCaption, LargePicturesAreRefusedAfterTheCaption) {
  Bytes file = WithApp13(EncodeWithLibjpeg(4000, 8, 3, false), CaptionDataset("wide"));
  SDL_SetError("before");
  SDL_Surface* s = nullptr;
  EXPECT_EQ(ReadCaption(file, 16, &s), "wide");
  EXPECT_EQ(s, nullptr);
  // The unchanged text shows that refusing a picture for its size sets no SDL error, unlike a
  // failed load.
  EXPECT_STREQ(SDL_GetError(), "before");
}

TEST(JpegCodec, BrokenFilesFailCleanly) {
  Bytes good = EncodeWithLibjpeg(64, 64, 3, false);
  Bytes prog = EncodeWithLibjpeg(64, 64, 3, true);
  std::vector<std::pair<std::string, Bytes>> cases = {
      {"empty", {}},
      {"SOI only", Bytes{0xFF, 0xD8}},
      {"not a JPEG", Bytes{'h', 'e', 'l', 'l', 'o'}},
  };
  for (size_t cut : {4u, 20u, 100u, 200u, 400u})
    cases.push_back({"cut " + std::to_string(cut), Bytes(good.begin(), good.begin() + cut)});
  cases.push_back({"cut mid scan", Bytes(good.begin(), good.begin() + good.size() / 2)});
  cases.push_back({"progressive cut mid scan", Bytes(prog.begin(), prog.begin() + prog.size() / 3)});
  Bytes cmyk = good;  // the frame's component count becomes 4: not a valid frame
  // The component count sits 9 bytes after the start of the frame marker: marker 2, length 2,
  // precision 1, height 2, width 2. The segment length stays at 8 + 3 * 3 = 17, while four
  // components would need 20. The loop bound keeps i + 9 inside the file.
  for (size_t i = 2; i + 10 < cmyk.size(); ++i)
    if (cmyk[i] == 0xFF && cmyk[i + 1] == 0xC0) cmyk[i + 9] = 4;
  cases.push_back({"bad frame", cmyk});
  for (const auto& c : cases) {
    SDL_ClearError();
    LuSurfacePtr s(LoadJpeg(c.second));
    EXPECT_EQ(s, nullptr) << c.first;
    EXPECT_STREQ(SDL_GetError(), "JPEG loading error") << c.first;
  }
  EXPECT_EQ(IMG_LoadJPG_RW(nullptr), nullptr);
  // Only the final end-of-image marker missing: the picture is whole.
  LuSurfacePtr s(LoadJpeg(Bytes(good.begin(), good.end() - 2)));
  EXPECT_NE(s, nullptr);
}

TEST(JpegCodec, WriterErrors) {
  LuSurfacePtr s(Gradient(8, 8));
  Sink sink;
  sink.failWrites = true;
  SDL_RWops* rw = SinkStream(&sink);
  SDL_ClearError();
  IMG_WriteJPG_RW(rw, s, Rect(0, 0, 8, 8));
  EXPECT_STREQ(SDL_GetError(), "JPEG writing error");
  SDL_RWclose(rw);
  Sink ok;
  rw = SinkStream(&ok);
  SDL_ClearError();
  // This sink accepts writes, so the error comes from the zero width and not from the stream.
  IMG_WriteJPG_RW(rw, s, Rect(0, 0, 0, 8));  // an empty picture
  EXPECT_STREQ(SDL_GetError(), "JPEG writing error");
  SDL_ClearError();
  IMG_WriteJPG_RW(rw, nullptr, Rect(0, 0, 8, 8));
  EXPECT_STREQ(SDL_GetError(), "JPEG writing error");
  SDL_RWclose(rw);
}

}  // namespace
