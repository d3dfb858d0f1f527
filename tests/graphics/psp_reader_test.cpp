/*
 * Writes Paint Shop Pro files in memory and checks the surfaces, positions and layer count that
 * SDL_LoadPSP_RW returns. PspWriter nests blocks from the inside out, since a block's length must
 * be known before its header is written: coded channels go into layer blocks, those into a layer
 * bank, and that into the file. Load hands over the stream for closing, while the surfaces it
 * returns are freed by the tests.
 */
#include "graphics/psp_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "codec_test_support.h"

namespace {

void Le32(Bytes& b, Uint32 v) {
  Le16(b, v & 0xFFFF);
  Le16(b, v >> 16);
}
void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

struct Layer {
  Uint32 imageLeft = 0, imageTop = 0;
  // The expected position is the image corner plus the saved corner; width and height come from
  // the saved rectangle, 2 x 2 by default.
  Uint32 savedLeft = 0, savedTop = 0, savedRight = 2, savedBottom = 2;
  Uint8 opacity = 255;
  Uint8 type = 1;
  // Sample planes in channel order, each width x height bytes.
  std::vector<Bytes> channels;
};

// Writes a Paint Shop Pro file in the new (version 5) or old (version 3)
// layout, channel data coded with `compression`.
class PspWriter {
 public:
  PspWriter(int major, int compression) : mMajor(major), mCompression(compression) {}

  // A negative declaredLayers writes the real count into the header; any other value, 0 included,
  // is written as given.
  Bytes Write(const std::vector<Layer>& layers, int declaredLayers = -1) {
    const char sig[] = "Paint Shop Pro Image File\n\x1a";
    // The 28 bytes include the literal's closing zero. Padding to 32 plus two version words puts
    // the first block marker at offset 36.
    Bytes file(sig, sig + 28);
    file.resize(32, 0);
    Le16(file, static_cast<unsigned>(mMajor));
    Le16(file, 0);
    Bytes attributes;
    if (!Old()) Le32(attributes, 46);
    Le32(attributes, 100);
    Le32(attributes, 100);
    attributes.resize(attributes.size() + 9, 0);
    Le16(attributes, static_cast<unsigned>(mCompression));
    Le16(attributes, 24);
    Le16(attributes, 3);
    Le32(attributes, 0);
    attributes.push_back(0);
    Le32(attributes, 0);
    Le32(attributes, 0);
    Le16(attributes, static_cast<unsigned>(declaredLayers < 0 ? layers.size() : declaredLayers));
    Append(file, BlockOf(0, attributes));
    Append(file, BlockOf(1, Bytes(7, 0)));  // some other block on the way
    Bytes bank;
    for (const Layer& l : layers) Append(bank, LayerBlock(l));
    Append(file, BlockOf(3, bank));
    return file;
  }

 private:
  bool Old() const { return mMajor < 4; }

  Bytes BlockOf(unsigned id, const Bytes& body) {
    Bytes b = {'~', 'B', 'K', 0};
    Le16(b, id);
    // The old layout has two length fields before the body and the new one has one, so block
    // headers take 14 and 10 bytes.
    if (Old()) Le32(b, static_cast<Uint32>(body.size()));
    Le32(b, static_cast<Uint32>(body.size()));
    Append(b, body);
    return b;
  }

  Bytes Code(const Bytes& samples, Uint32 width) {
    if (mCompression == 0) return samples;
    if (mCompression == 2) {
      Bytes out(compressBound(static_cast<uLong>(samples.size())) + 16);
      uLongf n = out.size();
      // n goes in as the buffer's capacity and comes back as the coded length, to which the buffer
      // is then cut.
      compress(out.data(), &n, samples.data(), static_cast<uLong>(samples.size()));
      out.resize(n);
      return out;
    }
    // Run-length: a repeat run for each row's first two samples when they
    // agree, literal runs for the rest.
    Bytes out;
    for (size_t row = 0; row * width < samples.size(); ++row) {
      const Uint8* p = samples.data() + row * width;
      Uint32 i = 0;
      if (width >= 2 && p[0] == p[1]) {
        // A count above 128 repeats the next byte count - 128 times; one up to 128 announces that
        // many literals. A 20-wide row of 255 becomes 130, 255, 18 and eighteen bytes of 255. The
        // literal count must not pass 128, which holds for the widths coded here.
        out.push_back(128 + 2);
        out.push_back(p[0]);
        i = 2;
      }
      if (i < width) {
        out.push_back(static_cast<Uint8>(width - i));
        out.insert(out.end(), p + i, p + width);
      }
    }
    return out;
  }

  Bytes LayerBlock(const Layer& l) {
    Bytes info;
    if (Old()) {
      info.resize(256, 0);
    } else {
      Le32(info, 0);  // chunk length, filled in below
      Le16(info, 4);
      info.insert(info.end(), {'n', 'a', 'm', 'e'});
    }
    info.push_back(l.type);
    for (Uint32 v : {l.imageLeft, l.imageTop, l.imageLeft + 100, l.imageTop + 100}) Le32(info, v);
    for (Uint32 v : {l.savedLeft, l.savedTop, l.savedRight, l.savedBottom}) Le32(info, v);
    info.push_back(l.opacity);
    info.resize(info.size() + 4, 0);
    info.resize(info.size() + 32, 0);
    info.resize(info.size() + 3, 0);
    Le16(info, 0);
    info.resize(info.size() + 40, 0);
    if (!Old()) {
      // The length counts its own four bytes: with the four-letter name it comes to 125, stored
      // low byte first as 7D 00 00 00.
      const Uint32 n = static_cast<Uint32>(info.size());
      for (int i = 0; i < 4; ++i) info[i] = static_cast<Uint8>(n >> (8 * i));
    }
    Bytes body = info;
    if (!Old() && (l.type == 3 || l.type == 4)) Append(body, BlockOf(9, Bytes(5, 1)));
    if (!Old()) Le32(body, 8);
    Le16(body, 1);
    Le16(body, static_cast<unsigned>(l.channels.size()));
    // Unsigned subtraction: a rectangle from 10 to 2 wraps to a huge width. The tests with such
    // sizes use compression 0, where Code returns before it needs the width.
    const Uint32 width = l.savedRight - l.savedLeft;
    for (const Bytes& samples : l.channels) {
      Bytes coded = Code(samples, width);
      Bytes channel;
      if (!Old()) Le32(channel, 16);
      Le32(channel, static_cast<Uint32>(coded.size()));
      Le32(channel, static_cast<Uint32>(samples.size()));
      // Both words are 0 for each channel, so the reader has to tell red, green, blue and alpha
      // apart by their order.
      Le16(channel, 0);
      Le16(channel, 0);
      Append(channel, coded);
      Append(body, BlockOf(5, channel));
    }
    return BlockOf(4, body);
  }

  int mMajor;
  int mCompression;
};

Uint32 Px(SDL_Surface* s, int x, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
}

int Load(const Bytes& file, SDL_Surface** surfaces, int* x, int* y, int max) {
  return SDL_LoadPSP_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), surfaces, x, y, max, 1);
}

// Sample (i, j) is base + 10 x j + i, so Plane(20, 5, 100) holds 123 at (3, 2).
Bytes Plane(int w, int h, int base) {
  Bytes b;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) b.push_back(static_cast<Uint8>(base + 10 * j + i));
  return b;
}

}  // namespace

TEST(PspReader, DecodesLayersInEveryCodingAndLayout) {
  for (int major : {5, 3}) {
    for (int compression : {0, 1, 2}) {
      SCOPED_TRACE("version " + std::to_string(major) + ", compression " + std::to_string(compression));
      Layer rgba;
      rgba.imageLeft = 100;
      rgba.imageTop = 50;
      rgba.savedLeft = 10;
      rgba.savedTop = 20;
      rgba.savedRight = 30;
      rgba.savedBottom = 25;
      rgba.opacity = 127;
      // The constant alpha plane makes the run-length coder produce repeat runs; the rows from
      // Plane rise by 1 and become literals.
      rgba.channels = {Plane(20, 5, 0), Plane(20, 5, 100), Plane(20, 5, 150), Bytes(100, 255)};
      Layer rgb;
      rgb.channels = {Plane(2, 2, 1), Plane(2, 2, 2), Plane(2, 2, 3)};
      Layer extra;
      extra.channels = {Plane(2, 2, 1), Plane(2, 2, 2), Plane(2, 2, 3), Plane(2, 2, 4), Plane(2, 2, 99)};
      Bytes file = PspWriter(major, compression).Write({rgba, rgb, extra});
      SDL_Surface* s[4];
      int x[4], y[4];
      ASSERT_EQ(Load(file, s, x, y, 4), 3) << SDL_GetError();
      ASSERT_NE(s[0], nullptr);
      EXPECT_EQ(s[0]->w, 20);
      EXPECT_EQ(s[0]->h, 5);
      // Image corner 100 plus saved corner 10; likewise 50 + 20 for the top.
      EXPECT_EQ(x[0], 110);
      EXPECT_EQ(y[0], 70);
      EXPECT_EQ(Px(s[0], 3, 2), (23u << 24) | (123u << 16) | (173u << 8) | 127u) << "alpha scaled by the opacity";
      EXPECT_EQ(Px(s[1], 1, 1), (12u << 24) | (13u << 16) | (14u << 8) | 255u) << "three channels: opaque";
      EXPECT_EQ(Px(s[2], 0, 1), (11u << 24) | (12u << 16) | (13u << 8) | 14u) << "a fifth channel adds nothing";
      EXPECT_EQ(s[3], nullptr);
      for (SDL_Surface* surface : {s[0], s[1], s[2]}) SDL_FreeSurface(surface);
    }
  }
}

TEST(PspReader, ReadsAtMostMaxLayersAndReportsTheFilesCount) {
  std::vector<Layer> five(5);
  for (Layer& l : five) l.channels = {Plane(2, 2, 0), Plane(2, 2, 0), Plane(2, 2, 0)};
  Bytes file = PspWriter(5, 0).Write(five);
  SDL_Surface* s[3] = {nullptr, nullptr, reinterpret_cast<SDL_Surface*>(1)};
  int x[3], y[3];
  // Two surfaces are made but the return value is the header's 5, so a caller has to bound its
  // loop by max as well.
  EXPECT_EQ(Load(file, s, x, y, 2), 5);
  EXPECT_NE(s[0], nullptr);
  EXPECT_NE(s[1], nullptr);
  EXPECT_EQ(s[2], reinterpret_cast<SDL_Surface*>(1)) << "past max nothing is touched";
  SDL_FreeSurface(s[0]);
  SDL_FreeSurface(s[1]);
}

TEST(PspReader, BrokenFilesGiveZeroAndLeaveNoSurface) {
  Layer l;
  l.channels = {Plane(2, 2, 0), Plane(2, 2, 0), Plane(2, 2, 0)};
  const Bytes good = PspWriter(5, 1).Write({l, l});
  // Left uninitialised, so the nulls expected in the first case must come from the reader.
  SDL_Surface* s[2];
  int x[2], y[2];
  struct Case {
    const char* what;
    Bytes file;
    const char* error;
  };
  Bytes wrongSignature = good;
  wrongSignature[0] = 'Q';
  Bytes noMarker = good;
  noMarker[36] = 'X';
  std::vector<Case> cases = {
      {"empty", Bytes(), nullptr},
      {"short signature", Bytes(good.begin(), good.begin() + 20), "Error reading from datastream"},
      {"wrong signature", wrongSignature, "File is not a Paint Shop Pro file"},
      {"no block marker", noMarker, "No header found"},
  };
  // These cuts fall in the first block's header, in its body and in the header of the first layer
  // block. A null error means that the text is not compared.
  for (size_t cut : {40u, 80u, 120u}) cases.push_back({"truncated", Bytes(good.begin(), good.begin() + cut), nullptr});
  for (const Case& c : cases) {
    EXPECT_EQ(Load(c.file, s, x, y, 2), 0) << c.what;
    EXPECT_EQ(s[0], nullptr) << c.what;
    EXPECT_EQ(s[1], nullptr) << c.what;
    if (c.error) {
      EXPECT_STREQ(SDL_GetError(), c.error) << c.what;
    }
  }

  Layer inside_out = l;
  inside_out.savedLeft = 10;
  inside_out.savedRight = 2;
  EXPECT_EQ(Load(PspWriter(5, 0).Write({inside_out}), s, x, y, 2), 0);
  Layer giant = l;
  giant.savedRight = 0x7FFFFFFF;
  EXPECT_EQ(Load(PspWriter(5, 0).Write({giant}), s, x, y, 2), 0);
  EXPECT_EQ(s[0], nullptr);
}

TEST(PspReader, VectorLayerWithoutItsExtensionBlockKeepsTheLayersBefore) {
  Layer raster;
  raster.channels = {Plane(2, 2, 0), Plane(2, 2, 0), Plane(2, 2, 0)};
  Layer vector;
  vector.type = 3;
  Bytes file = PspWriter(5, 0).Write({raster, vector});
  // Damage the vector layer's extension marker: the last "~BK" that is
  // followed by block id 9.
  for (size_t i = file.size() - 6; i > 0; --i)
    if (file[i] == '~' && file[i + 1] == 'B' && file[i + 4] == 9) {
      file[i] = 'X';
      break;
    }
  SDL_Surface* s[2];
  int x[2], y[2];
  // The count stays 2 while the error text tells of the failure, so the count alone does not
  // report it. The second slot is not checked, and SDL_FreeSurface accepts a null there.
  EXPECT_EQ(Load(file, s, x, y, 2), 2);
  EXPECT_NE(s[0], nullptr);
  EXPECT_STREQ(SDL_GetError(), "Error reading from datastream");
  SDL_FreeSurface(s[0]);
  SDL_FreeSurface(s[1]);
}
