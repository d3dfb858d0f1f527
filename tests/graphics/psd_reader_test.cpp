/*
 * Builds small Photoshop files in memory and checks what four readers make of them: one picture,
 * the first layer alone, a joint canvas, or a list of layer surfaces. Psd serialises Layer
 * records, PackRow codes the rows of compressed layers, and Load passes the bytes to the reader
 * that composes one picture. Expected pixels are worked out by hand, so the rounding of the blend
 * is tested too. Refused input must give a null surface or a count of 0, with the reason in SDL's
 * shared error text.
 */
#include "graphics/psd_reader.h"

#include <gtest/gtest.h>

#include "codec_test_support.h"
#include "graphics/surface.h"

namespace {

// The file stores edges, not sizes, so Psd writes left + w and top + h. A negative w therefore
// puts the right edge left of the left one, which the broken-file test uses.
struct Layer {
  int left, top, w, h;
  int opacity = 255;
  // Planes by position: alpha, red, green, blue (w x h each).
  std::vector<Bytes> planes;
  bool packBits = false;
};

// PackBits with a no-op header (0x80) before every literal pixel and a
// closing repeat packet that runs past the row end and is cut there.
Bytes PackRow(const Uint8* row, int w) {
  // The row 7, 8, 9 becomes 80 00 07, 80 00 08, FD 09: the 00 announces one literal byte, and the
  // last pixel goes into the repeat packet. A row of w pixels takes 3 x (w - 1) + 2 bytes, an
  // empty row none.
  Bytes out;
  for (int x = 0; x + 1 < w; ++x) {
    out.push_back(0x80);
    out.push_back(0x00);
    out.push_back(row[x]);
  }
  if (w > 0) {
    out.push_back(0xFD);  // four repeats, of which one fits
    out.push_back(row[w - 1]);
  }
  return out;
}

// Without layers the layer info has length 0, and a reader has to turn to the merged data behind
// it. Layers are written bottom first, so a later entry in the vector lies on top.
Bytes Psd(int w, int h, int channels, const std::vector<Layer>& layers, const Bytes& merged = {}, int mode = 3,
          int version = 1) {
  Bytes b;
  Append(b, std::string("8BPS"));
  Be16(b, version);
  b.resize(b.size() + 6, 0);
  Be16(b, channels);
  Be32(b, h);
  Be32(b, w);
  Be16(b, 8);
  Be16(b, mode);
  Be32(b, 0);  // colour mode data
  Be32(b, 4);  // image resources
  Append(b, Bytes{1, 2, 3, 4});
  Bytes info;
  if (!layers.empty()) {
    // A 16-bit two's complement number: two layers are written as 0xFFFE, and a reader has to take
    // the absolute value.
    Be16(info, static_cast<unsigned>(-static_cast<int>(layers.size())) & 0xFFFF);  // negative count
    for (const Layer& l : layers) {
      Be32(info, l.top);
      Be32(info, l.left);
      Be32(info, l.top + l.h);
      Be32(info, l.left + l.w);
      Be16(info, static_cast<unsigned>(l.planes.size()));
      for (size_t c = 0; c < l.planes.size(); ++c) {
        // Plane 0 wraps to 0xFFFF, the id -1 for transparency; planes 1 to 3 get the ids 0, 1 and
        // 2 for red, green and blue.
        Be16(info, static_cast<unsigned>(c) - 1);
        // The channel's data length stays 0, so tests that expect pixels also show that the reader
        // gets by without it, from the layer size and the row counts.
        Be32(info, 0);
      }
      Append(info, std::string("8BIMnorm"));
      info.push_back(static_cast<Uint8>(l.opacity));
      Append(info, Bytes{0, 0, 0});
      Be32(info, 3);
      Append(info, Bytes{9, 9, 9});
    }
    for (const Layer& l : layers)
      for (const Bytes& p : l.planes) {
        Be16(info, l.packBits ? 1 : 0);
        if (!l.packBits) {
          Append(info, p);
          continue;
        }
        std::vector<Bytes> rows;
        for (int y = 0; y < l.h; ++y) rows.push_back(PackRow(&p[static_cast<size_t>(y) * l.w], l.w));
        for (const Bytes& r : rows) Be16(info, static_cast<unsigned>(r.size()));
        for (const Bytes& r : rows) Append(info, r);
      }
  }
  Bytes layerAndMask;
  Be32(layerAndMask, static_cast<Uint32>(info.size()));
  Append(layerAndMask, info);
  Be32(b, static_cast<Uint32>(layerAndMask.size()));
  Append(b, layerAndMask);
  Append(b, merged);
  return b;
}

Bytes Plane(int n, Uint8 v) { return Bytes(static_cast<size_t>(n), v); }

Layer Solid(int left, int top, int w, int h, Uint8 a, Uint8 r, Uint8 g, Uint8 bl) {
  Layer l{left, top, w, h, 255, {}, false};
  l.planes = {Plane(w * h, a), Plane(w * h, r), Plane(w * h, g), Plane(w * h, bl)};
  return l;
}

SDL_Surface* Load(const Bytes& b) {
  return ReadBytes(b, [](SDL_RWops* rw) { return IMG_LoadPSD_RW(rw, 0); });
}

// The document is 5 x 5, yet a lone layer at (0, 0) comes back as 2 x 1.
TEST(PsdReader, SingleLayerAtOriginIsReturnedAtItsOwnSize) {
  Layer l{0, 0, 2, 1, 255, {}, false};
  l.planes = {Bytes{255, 10}, Bytes{1, 2}, Bytes{3, 4}, Bytes{5, 6}};
  LuSurfacePtr s(Load(Psd(5, 5, 3, {l})));
  ASSERT_TRUE(IsReaderFormat(s));
  EXPECT_EQ(s->w, 2);
  EXPECT_EQ(s->h, 1);
  EXPECT_EQ(PixelAt(s, 0, 0), (Rgba{1, 3, 5, 255}));
  EXPECT_EQ(PixelAt(s, 1, 0), (Rgba{2, 4, 6, 10}));
}

TEST(PsdReader, MergedImageWithoutLayers) {
  Bytes raw3;
  Be16(raw3, 0);
  Append(raw3, Bytes{10, 20, 30, 40, 50, 60});  // 2 x 1, three planes
  LuSurfacePtr s(Load(Psd(2, 1, 3, {}, raw3)));
  ASSERT_TRUE(IsReaderFormat(s));
  EXPECT_EQ(PixelAt(s, 0, 0), (Rgba{10, 30, 50, 255}));
  EXPECT_EQ(PixelAt(s, 1, 0), (Rgba{20, 40, 60, 255}));

  Bytes packed4;  // PackBits, 4 channels: the fourth plane is stored as opaque
  Be16(packed4, 1);
  // One row count per channel, 1 row x 4 channels. 0x81 means 128 repeats, so each two-byte packet
  // overruns the two-pixel row and is cut. The fourth plane holds 0, but the pixel must still be
  // opaque.
  for (int i = 0; i < 4; ++i) Be16(packed4, 2);
  Append(packed4, Bytes{0x81, 7, 0x81, 8, 0x81, 9, 0x81, 0});
  s = LuSurfacePtr(Load(Psd(2, 1, 4, {}, packed4)));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(PixelAt(s, 1, 0), (Rgba{7, 8, 9, 255}));
}

TEST(PsdReader, OpacityScalesTransparency) {
  Layer l = Solid(1, 0, 1, 1, 255, 9, 9, 9);
  l.opacity = 128;
  LuSurfacePtr s(Load(Psd(2, 1, 3, {l})));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(PixelAt(s, 1, 0), (Rgba{9, 9, 9, 128}));  // 255 x 129 / 256
}

TEST(PsdReader, UpperLayerWinsAndNegativeOffsetsAreClipped) {
  Layer lower = Solid(0, 0, 3, 1, 255, 10, 10, 10);
  // Covers columns -1 to 1: -1 falls off the canvas, 0 and 1 hide the lower layer, and column 2
  // shows it. One layer is raw and one packed, so each plane's own compression word counts.
  Layer upper = Solid(-1, 0, 3, 1, 255, 200, 100, 50);
  upper.packBits = true;
  LuSurfacePtr s(Load(Psd(3, 1, 3, {lower, upper})));
  ASSERT_TRUE(IsReaderFormat(s));
  ASSERT_EQ(s->w, 3);
  EXPECT_EQ(PixelAt(s, 0, 0), (Rgba{200, 100, 50, 255}));
  EXPECT_EQ(PixelAt(s, 1, 0), (Rgba{200, 100, 50, 255}));
  EXPECT_EQ(PixelAt(s, 2, 0), (Rgba{10, 10, 10, 255}));
}

TEST(PsdReader, HalfTransparentLayerOverOpaqueLayer) {
  Layer lower = Solid(0, 0, 1, 1, 255, 0, 0, 0);
  Layer upper = Solid(0, 0, 1, 1, 128, 200, 0, 0);
  LuSurfacePtr s(Load(Psd(1, 1, 3, {lower, upper})));
  ASSERT_NE(s, nullptr);
  // a = 128 + 255 - (129 x 256 - 1) / 256 = 255; red 0 + 200 x 128 / 255
  EXPECT_EQ(PixelAt(s, 0, 0), (Rgba{100, 0, 0, 255}));
}

TEST(PsdReader, LayerListKeepsTheFileCountAndFillsAtMostMax) {
  std::vector<Layer> layers;
  for (int i = 0; i < 20; ++i) layers.push_back(Solid(i, 2 * i, 1, 1, 255, static_cast<Uint8>(i), 0, 0));
  Bytes b = Psd(40, 40, 3, layers);
  SDL_Surface* s[16];
  int x[16], y[16];
  // Marker pointers behind the 13 slots offered. s[13] is compared, never dereferenced, to show
  // that the reader does not write just past max.
  for (int i = 13; i < 16; ++i) s[i] = reinterpret_cast<SDL_Surface*>(1);
  SDL_RWops* rw = SDL_RWFromConstMem(b.data(), static_cast<int>(b.size()));
  EXPECT_EQ(SDL_LoadPSD_RW(rw, s, x, y, 13, 1), 20);  // closes the stream
  for (int i = 0; i < 13; ++i) {
    ASSERT_TRUE(IsReaderFormat(s[i]));
    EXPECT_EQ(x[i], i);
    EXPECT_EQ(y[i], 2 * i);
    EXPECT_EQ(PixelAt(s[i], 0, 0).r, i);
    SDL_FreeSurface(s[i]);
  }
  EXPECT_EQ(s[13], reinterpret_cast<SDL_Surface*>(1));
}

TEST(PsdReader, HundredAndTwentyLayersReadTheFirstHundred) {
  std::vector<Layer> layers;
  // Layer i sits at column i % 10, row i / 10 with red i: layer 99 lands on (9, 9), and layer 100
  // would land on (0, 10).
  for (int i = 0; i < 120; ++i) layers.push_back(Solid(i % 10, i / 10, 1, 1, 255, static_cast<Uint8>(i), 1, 2));
  Bytes b = Psd(10, 12, 3, layers);
  LuSurfacePtr s(Load(b));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(PixelAt(s, 9, 9), (Rgba{99, 1, 2, 255}));
  EXPECT_EQ(PixelAt(s, 0, 10), (Rgba{0, 0, 0, 0}));  // layer 100 is never decoded
}

TEST(PsdReader, FirstLayerAloneAndJointCanvas) {
  Layer a = Solid(2, 1, 2, 2, 255, 50, 60, 70);
  Layer b = Solid(-1, 0, 2, 1, 0, 90, 90, 90);
  Bytes file = Psd(8, 8, 3, {a, b});
  LuSurfacePtr x(ReadBytes(file, [](SDL_RWops* rw) { return IMG_LoadPSD_RWX(rw, 0); }));
  ASSERT_TRUE(IsReaderFormat(x));
  EXPECT_EQ(x->w, 2);
  EXPECT_EQ(PixelAt(x, 1, 1), (Rgba{50, 60, 70, 255}));

  LuSurfacePtr y(ReadBytes(file, [](SDL_RWops* rw) { return IMG_LoadPSD_RWY(rw, 0); }));
  ASSERT_TRUE(IsReaderFormat(y));
  // Layer a spans x 2 to 4 and y 1 to 3, layer b x -1 to 1 and y 0 to 1. The canvas starts at (0,
  // 0) and reaches the furthest right and bottom edges, so it is 4 x 3 and b's column at -1 is
  // cut.
  EXPECT_EQ(y->w, 4);
  EXPECT_EQ(y->h, 3);
  // Layer a: (256 - 255) x 0 + 256 x 50 over 256 = 50, alpha 255 - 0 = 255.
  EXPECT_EQ(PixelAt(y, 3, 2), (Rgba{50, 60, 70, 255}));
  // Layer b (alpha 0) over nothing: colour 90 / 256 = 0, alpha 255 - 254 = 1.
  EXPECT_EQ(PixelAt(y, 0, 0), (Rgba{0, 0, 0, 1}));
}

TEST(PsdReader, HeaderErrors) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* error;
  };
  Bytes notPsd = Psd(1, 1, 3, {});
  notPsd[0] = 'X';
  std::vector<Case> cases = {
      {"empty", {}, "Error reading from datastream"},
      {"not 8BPS", notPsd, "File is not a Photoshop file"},
      {"version 2", Psd(1, 1, 3, {}, {}, 3, 2), "File is not a Photoshop version 1 file"},
      {"grey", Psd(1, 1, 3, {}, {}, 1), "Only mode3 RGB is supported"},
  };
  for (const Case& c : cases) {
    SDL_Surface* s = Load(c.bytes);
    EXPECT_EQ(s, nullptr) << c.name;
    EXPECT_STREQ(SDL_GetError(), c.error) << c.name;
    SDL_Surface* layers[4];
    int x[4], y[4];
    SDL_RWops* rw = SDL_RWFromConstMem(c.bytes.data(), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(SDL_LoadPSD_RW(rw, layers, x, y, 4, 0), 0) << c.name;
    SDL_RWclose(rw);
    EXPECT_EQ(layers[0], nullptr);
  }
}

TEST(PsdReader, BrokenFilesFailCleanly) {
  std::vector<Layer> layers = {Solid(0, 0, 3, 2, 255, 1, 2, 3), Solid(1, 1, 2, 2, 255, 4, 5, 6)};
  layers[1].packBits = true;
  Bytes good = Psd(4, 4, 3, layers);
  std::vector<Bytes> cases;
  // The two layer records end at byte 170, so these cuts fall in the header, the sections after it
  // or the records, before any plane data.
  for (size_t cut : {10, 26, 30, 40, 50, 60, 80, 100, 120, 140})
    cases.push_back(Bytes(good.begin(), good.begin() + cut));
  // Drops the last byte of the second layer's last packet; the first layer stays complete.
  cases.push_back(Bytes(good.begin(), good.end() - 1));
  Layer inverted = Solid(0, 0, 1, 1, 255, 1, 1, 1);
  inverted.w = -5;
  // Without planes the file owes no pixel data, so the inverted size itself has to be refused: the
  // right edge is 0 - 5.
  inverted.planes.clear();
  cases.push_back(Psd(4, 4, 3, {inverted}));
  Layer huge = Solid(0, 0, 1, 1, 255, 1, 1, 1);
  huge.w = 100000;
  huge.h = 100000;
  huge.planes.clear();
  cases.push_back(Psd(4, 4, 3, {huge}));
  Bytes bigDoc;
  Be16(bigDoc, 0);
  cases.push_back(Psd(100000, 100000, 3, {}, bigDoc));
  cases.push_back(Psd(2, 2, 3, {}, Bytes{0, 0, 1, 2, 3}));  // merged data cut
  for (size_t i = 0; i < cases.size(); ++i) {
    LuSurfacePtr s(Load(cases[i]));
    EXPECT_EQ(s, nullptr) << i;
    s = LuSurfacePtr(ReadBytes(cases[i], [](SDL_RWops* rw) { return IMG_LoadPSD_RWY(rw, 0); }));
    EXPECT_EQ(s, nullptr) << i;
    s = LuSurfacePtr(ReadBytes(cases[i], [](SDL_RWops* rw) { return IMG_LoadPSD_RWX(rw, 0); }));
    if (i < 4 || i > 10) {  // later cuts may leave the first layer whole
      EXPECT_EQ(s, nullptr) << i;
    }
  }
  LuSurfacePtr s(Load(good));
  EXPECT_NE(s, nullptr);
  EXPECT_EQ(IMG_LoadPSD_RW(nullptr, 1), nullptr);
}

// Records without channels need no data, so a small file can ask for many
// full-size layers; together they may not pass twice the largest picture.
TEST(PsdReader, LayersTooLargeTogetherAreRefusedBeforeAnyIsMade) {
  Layer big{0, 0, 16383, 2048, 255, {}, false};  // just under the largest picture
  const Bytes file = Psd(4, 4, 3, {big, big, big});
  // 48 bytes up to the layer count plus three records of 37 bytes make 159.
  ASSERT_LT(file.size(), 300u);
  SDL_Surface* layers[3];
  int x[3], y[3];
  SDL_ClearError();
  EXPECT_EQ(SDL_LoadPSD_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), layers, x, y, 3, 1), 0);
  EXPECT_STREQ(SDL_GetError(), "Invalid Photoshop layer size");
  for (SDL_Surface* l : layers) EXPECT_EQ(l, nullptr);
  EXPECT_EQ(Load(file), nullptr);
  EXPECT_EQ(ReadBytes(file, [](SDL_RWops* rw) { return IMG_LoadPSD_RWY(rw, 0); }), nullptr);
}

}  // namespace
