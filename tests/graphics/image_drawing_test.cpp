/*
 * Draws pictures with the software copies and fills, and compares the destination pixels with what
 * the rules predict. Predictions come from hand-worked tables, from a small model of the opacity
 * rule, from sampling the source with getpixel, or from stored digests. Destinations are mostly
 * framed by guard pixels, so a write past an edge shows up even when the visible pixels are right.
 * The fixture selects software drawing with filtering on, and single tests then change the
 * filtering switch before they draw.
 */
#include "graphics/image_drawing.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "graphics/canvas3d.h"
#include "graphics/pixel_access.h"
#include "graphics/surface.h"
#include "graphics/texture_cache.h"
#include "guarded_surface.h"
#include "support/scoped_global.h"

namespace {

// A default-layout destination inside a frame of guard pixels (the shared
// guarded surface), transparent black unless told otherwise.
struct Framed : GuardedSurface {
  // The dimensions are stored again because those of the base are private. With the default fill
  // of 0, any nonzero pixel was drawn.
  explicit Framed(int w, int h, uint32_t fill = 0) : GuardedSurface(w, h, fill), w_(w), h_(h) {}
  // Pixels outside r that differ from v.
  int ChangedOutside(const SDL_Rect& r, uint32_t v) const {
    int n = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        // The rectangle is half-open, so one of zero size holds no pixel and the count then covers
        // the whole surface.
        bool in = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
        if (!in && At(x, y) != v) ++n;
      }
    return n;
  }
  int w_, h_;
};

// A source picture owned through LuSurfacePtr (which also drops its
// LuSurfaceInfo record).
LuSurfacePtr Picture(int w, int h, std::vector<uint32_t> const& pixels, int format = kSurfaceRGBA) {
  LuSurfacePtr p(CreateSurface(w, h, format));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Pixels are given row by row as 0xRRGGBBAA, whatever the format, and need w * h entries.
      // SDL_MapRGBA turns them into the surface's own layout; a layout without alpha loses the
      // last byte.
      uint32_t c = pixels[y * w + x];
      putpixel(p, x, y, SDL_MapRGBA(p->format, c >> 24, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
    }
  return p;
}

// GoogleTest builds a new fixture object for each test, so filtering is on again at every start
// and a test may leave the switch changed.
class ImageDrawing : public ::testing::Test {
 protected:
  testsupport::ScopedGlobal<bool> noOpenGL_{Lu3DCanvas::sUseOpenGL, false};
  testsupport::ScopedGlobal<bool> filtering_{sUseFiltering, true};
};

// 2x2 picture: black, red / green, blue, all opaque.
const std::vector<uint32_t> kQuad = {0x000000FFu, 0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu};

// The destination starts fully transparent, so colours are copied unblended and only the alpha is
// computed. For source alpha 255 at opacity 128 that is (256 * 129 - 1) >> 8 = 128, or 0x80; at
// opacity 0 it is 255 >> 8 = 0, and the pixel stays untouched.
TEST_F(ImageDrawing, OpacityRule) {
  struct Case {
    uint32_t src;
    unsigned char opacity;
    uint32_t want;
  } cases[] = {
      {0x10203080u, 255, 0x10203080u},  // source alpha kept at full opacity
      {0x102030FFu, 128, 0x10203080u},  // opacity becomes the alpha
      {0x102030FFu, 0, 0u},             // nothing drawn
      {0x10203000u, 255, 0u},           // transparent pixels are skipped
  };
  for (const Case& c : cases) {
    Framed d(1, 1);
    LuSurfacePtr s = Picture(1, 1, {c.src});
    DrawRect(d.get(), s, LuRect(0, 0, 1, 1), LuRect(0, 0, 1, 1), c.opacity, 0);
    EXPECT_EQ(d.At(0, 0), c.want) << std::hex << c.src << " at " << int(c.opacity);
  }
}

TEST_F(ImageDrawing, OpaqueMarkIgnoresSourceAlphaOnlyAtFullOpacity) {
  LuSurfacePtr s = Picture(2, 1, {0x11223300u, 0x44556680u});
  // Marks the source as opaque although its pixels hold alpha 0 and 0x80, so the mark and the
  // stored alpha disagree and the test can tell which one was used.
  LuSurfaceInfo::SetOpaque(s, true, LuPoint(0, 0), 255);
  Framed d(2, 1, 0xFFFFFFFFu);
  DrawRect(d.get(), s, LuRect(0, 0, 2, 1), LuRect(0, 0, 2, 1), 255, 0);
  EXPECT_EQ(d.At(0, 0), 0x112233FFu);
  EXPECT_EQ(d.At(1, 0), 0x445566FFu);
  Framed e(2, 1, 0xFFFFFFFFu);
  DrawRect(e.get(), s, LuRect(0, 0, 2, 1), LuRect(0, 0, 2, 1), 254, 0);
  EXPECT_EQ(e.At(0, 0), 0xFFFFFFFFu);  // alpha 0 counts again
  // Alpha 0x80 at opacity 254 still gives 128, so this pixel is a blend with white rather than a
  // replacement.
  EXPECT_NE(e.At(1, 0), 0xFFFFFFFFu);
  // Outside the source, a marked source writes opaque black.
  Framed f(3, 1, 0xFFFFFFFFu);
  sUseFiltering = false;
  // The source rectangle starts at column 1 of a picture two columns wide, so the second
  // destination pixel asks for column 2, which does not exist.
  DrawXScaledRect(f.get(), s, LuRect(1, 0, 2, 1), LuRect(0, 0, 2, 1), 255, 0);
  EXPECT_EQ(f.At(0, 0), 0x445566FFu);
  EXPECT_EQ(f.At(1, 0), 0x000000FFu);
}

TEST_F(ImageDrawing, HorizontalStretchNearestColumns) {
  std::vector<uint32_t> row(20);
  for (int x = 0; x < 10; ++x) {
    // The column number goes into red in the first row and into green in the second, so reading
    // from the wrong row is seen as well as reading from the wrong column.
    row[x] = (static_cast<uint32_t>(x) << 24) | 0xFF;
    row[10 + x] = (static_cast<uint32_t>(x) << 16) | 0xFF;
  }
  LuSurfacePtr s = Picture(10, 2, row);
  sUseFiltering = false;
  Framed d(20, 2);
  DrawXScaledRect(d.get(), s, LuRect(0, 0, 10, 2), LuRect(0, 0, 20, 2), 255, 0);
  // The step 10 / 20 is slightly below a half in LuFixed. Column 2 therefore samples just under 1
  // and still reads source column 0, and column 4 just under 2 reads column 1; with an exact half
  // the list would be 0, 0, 1, 1 and so on.
  const int want[20] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9};
  for (int x = 0; x < 20; ++x) {
    EXPECT_EQ(d.At(x, 0) >> 24, static_cast<uint32_t>(want[x])) << x;
    EXPECT_EQ((d.At(x, 1) >> 16) & 0xFF, static_cast<uint32_t>(want[x])) << x;  // rows one to one
  }
  // The plain rectangle copy with differing widths is the same stretch.
  Framed e(20, 2);
  DrawRect(e.get(), s, LuRect(0, 0, 10, 2), LuRect(0, 0, 20, 2), 255, 0);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(e.At(x, 0), d.At(x, 0)) << x;
}

// A step from the division would fall short of one: 10 / 10 comes to kOne - 16, and column 1 would
// then read source column 0. Equal sizes therefore have to step by exactly one pixel.
TEST_F(ImageDrawing, CopiesAtTheirOwnSizeReproduceTheSource) {
  // Widths whose LuFixed reciprocal is inexact (all but powers of two) must
  // still copy column for column, filtered or not, through every copy.
  for (int w : {3, 5, 7, 10, 100}) {
    std::vector<uint32_t> px(w * 3);
    // The index in the middle bytes makes every pixel of the picture different, so a shift by one
    // column or row cannot go unnoticed.
    for (int i = 0; i < w * 3; ++i) px[i] = (static_cast<uint32_t>(i * 7 % 251) << 24) | (i << 8) | 0xFF;
    LuSurfacePtr s = Picture(w, 3, px);
    for (bool filter : {false, true}) {
      sUseFiltering = filter;
      Framed a(w, 3), b(w, 3), c(w, 3);
      DrawRect(a.get(), s, LuRect(0, 0, w, 3), LuRect(0, 0, w, 3), 255, 0);
      DrawScaledRect(b.get(), s, LuRect(0, 0, w, 3), LuRect(0, 0, w, 3), 255, 0);
      // With equal heights each row already has the parity of its source row, so the interlaced
      // copy must give the plain picture too.
      DrawScaledInterlacedRect(c.get(), s, LuRect(0, 0, w, 3), LuRect(0, 0, w, 3), 255, 0);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < w; ++x) {
          ASSERT_EQ(a.At(x, y), px[y * w + x]) << "rect w=" << w << " x=" << x << " filter=" << filter;
          ASSERT_EQ(b.At(x, y), px[y * w + x]) << "scaled w=" << w << " x=" << x << " filter=" << filter;
          ASSERT_EQ(c.At(x, y), px[y * w + x]) << "interlaced w=" << w << " x=" << x << " filter=" << filter;
        }
    }
  }
}

// The opacity rule on one pixel, as colour channels: the destination (r, g,
// b, a) after a sample c (0xRRGGBBAA) at the given opacity.
void ModelPut(unsigned char d[4], uint32_t c, unsigned opacity, bool mark) {
  unsigned A = c & 0xFF, a;
  // The mark replaces the alpha only at full opacity; below that the stored alpha counts, even for
  // a marked source. With the mark, a sample of 0 from outside the source becomes opaque black
  // instead of being skipped.
  if (mark && opacity == 255) {
    a = 255;
  } else {
    if (A == 0) return;
    // Adding one to both factors keeps the ends exact: 255 with 255 gives 65535 >> 8 = 255, and
    // 255 with opacity 200 gives 51455 >> 8 = 200. Small products come to 0 and draw nothing, such
    // as alpha 100 at opacity 1, where 201 >> 8 is 0.
    a = ((A + 1) * (opacity + 1) - 1) >> 8;
    if (a == 0) return;
  }
  int s[3] = {static_cast<int>(c >> 24), static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF)};
  // A fully transparent destination has no colour worth mixing in, so the source colour is taken
  // whole and keeps its own alpha.
  if (a == 255 || d[3] == 0) {
    for (int k = 0; k < 3; ++k) d[k] = static_cast<unsigned char>(s[k]);
    d[3] = static_cast<unsigned char>(a);
    return;
  }
  int ia = static_cast<int>(a);
  // The shift rounds toward minus infinity, so darkening and brightening are not symmetric. Going
  // from 255 to 0 at alpha 128 gives -32640 >> 8 = -128 and leaves 127; going from 0 to 255 gives
  // 127 as well, though the change is only 127.
  for (int k = 0; k < 3; ++k) d[k] = static_cast<unsigned char>(d[k] + (((s[k] - d[k]) * ia) >> 8));
  // The transparent shares are multiplied and taken from 255 * 256. Two alphas of 128 give (65280
  // - 127 * 127) >> 8 = 191, and an opaque destination stays at 255.
  d[3] = static_cast<unsigned char>((65280 - (255 - d[3]) * (255 - ia)) >> 8);
}

// A copy at its own size takes whole source pixels through the opacity rule,
// filtered or not, whatever the copy: translucent sources, every opacity
// rule, source rectangles reaching past the source, clipped destinations and
// destinations of another layout.
TEST_F(ImageDrawing, CopiesAtTheirOwnSizeFollowTheOpacityRulePixelForPixel) {
  const int w = 37, h = 9, dw = w + 6, dh = h + 4;
  std::vector<uint32_t> px(w * h);
  for (int i = 0; i < w * h; ++i) {
    // Every fifth pixel is opaque and the other multiples of seven are transparent; an index such
    // as 35 counts as opaque because that test comes first. The rest run through many alpha
    // values.
    uint32_t a = (i % 5 == 0) ? 0xFF : (i % 7 == 0) ? 0 : static_cast<uint32_t>(i * 37 % 256);
    px[i] = (static_cast<uint32_t>(i * 7 % 251) << 24) | (static_cast<uint32_t>(i * 13 % 256) << 16) |
            (static_cast<uint32_t>(i % 256) << 8) | a;
  }
  LuSurfacePtr s = Picture(w, h, px);
  using Copy = void (*)(SDL_Surface*, SDL_Surface*, LuRect const&, LuRect const&, unsigned char);
  // Captureless lambdas convert to plain function pointers, which gives the four copies one
  // signature. The third passes the same whole-number rectangle as floats, so it must draw exactly
  // what the second does.
  const Copy copies[] = {
      [](SDL_Surface* d, SDL_Surface* src, LuRect const& sr, LuRect const& dr, unsigned char o) {
        DrawRect(d, src, sr, dr, o, 0);
      },
      [](SDL_Surface* d, SDL_Surface* src, LuRect const& sr, LuRect const& dr, unsigned char o) {
        DrawScaledRect(d, src, sr, dr, o, 0);
      },
      [](SDL_Surface* d, SDL_Surface* src, LuRect const& sr, LuRect const& dr, unsigned char o) {
        DrawScaledRect(d, src, sr, LuFloatRect(dr.x, dr.y, dr.w, dr.h), o, 0);
      },
      [](SDL_Surface* d, SDL_Surface* src, LuRect const& sr, LuRect const& dr, unsigned char o) {
        DrawScaledInterlacedRect(d, src, sr, dr, o, 0);
      },
  };
  const LuRect target(1, 1, w, h);
  // The clip rectangle cuts off the first column of the target, which starts at x = 1, and reaches
  // one column and one row past its far edges. Both the clip and the target thus limit the
  // drawing.
  const SDL_Rect clip = {2, 1, static_cast<Uint16>(w), static_cast<Uint16>(h + 1)};
  // Used twice for each pixel: to fill the destination, and to give the model its starting colour.
  // The alpha follows x * y and wraps to 0 at (32, 8), inside the drawn area, so the rule for
  // transparent destinations is reached too.
  auto background = [](int x, int y, unsigned char c[4]) {
    c[0] = static_cast<unsigned char>(x * 9);
    c[1] = static_cast<unsigned char>(y * 20);
    c[2] = 77;
    c[3] = static_cast<unsigned char>((x * y) % 256);
  };
  for (int format : {kSurfaceRGBA, kSurfaceARGB})
    for (bool mark : {false, true})
      for (unsigned char opacity : {255, 200, 1})
        for (const LuRect& source :
             {LuRect(0, 0, w, h), LuRect(-3, -2, w, h), LuRect(5, 1, w, h), LuRect(-3, 0, w, h), LuRect(5, 0, w, h)})
          for (int k = 0; k < 4; ++k)
            for (bool filter : {false, true}) {
              // The interlaced copy keeps to source rows of the row's parity
              // (tested on its own): only rows inside the source here.
              if (k == 3 && source.y != 0) continue;
              LuSurfaceInfo::SetOpaque(s, mark, LuPoint(0, 0), 255);
              sUseFiltering = filter;
              LuSurfacePtr d(CreateSurface(dw, dh, format));
              unsigned char c[4];
              for (int y = 0; y < dh; ++y)
                for (int x = 0; x < dw; ++x) {
                  background(x, y, c);
                  putpixel(d, x, y, SDL_MapRGBA(d->format, c[0], c[1], c[2], c[3]));
                }
              SDL_Rect dclip = clip;
              SDL_SetClipRect(d, &dclip);
              // Source and target have the same width and height in every combination, so no
              // sampling between pixels may occur even with the filter on.
              copies[k](d, s, source, target, opacity);
              for (int y = 0; y < dh; ++y)
                for (int x = 0; x < dw; ++x) {
                  background(x, y, c);
                  bool drawn = x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h &&
                               x >= target.x && x < target.x + w && y >= target.y && y < target.y + h;
                  if (drawn) {
                    // The source position follows from the unclipped target. Clipping may remove
                    // pixels but must not shift the ones that remain.
                    int sx = source.x + (x - target.x), sy = source.y + (y - target.y);
                    bool inside = sx >= 0 && sy >= 0 && sx < w && sy < h;
                    // A position outside the source is modelled as a sample of 0: skipped without
                    // the mark, opaque black with the mark at full opacity, and transparent again
                    // at lower opacity.
                    ModelPut(c, inside ? px[sy * w + sx] : 0u, opacity, mark);
                  }
                  unsigned char r, g, b, a;
                  // Going through the format's masks lets one comparison serve both destination
                  // layouts.
                  SDL_GetRGBA(getpixel(d, x, y), d->format, &r, &g, &b, &a);
                  ASSERT_TRUE(r == c[0] && g == c[1] && b == c[2] && a == c[3])
                      << "copy " << k << " format " << format << " mark " << mark << " opacity " << int(opacity)
                      << " source x " << source.x << " filter " << filter << " at " << x << "," << y << ": got "
                      << int(r) << "," << int(g) << "," << int(b) << "," << int(a) << " want " << int(c[0]) << ","
                      << int(c[1]) << "," << int(c[2]) << "," << int(c[3]);
                }
            }
  LuSurfaceInfo::SetOpaque(s, false, LuPoint(0, 0), 255);
}

// Every pair of source and destination alpha through the blend of a copy at
// its own size, against the rule.
TEST_F(ImageDrawing, OwnSizeBlendFollowsTheRuleForEveryAlphaPair) {
  // The column is the source alpha and the destination background uses the row as its alpha, so a
  // single 256 by 256 draw meets all 65536 pairs. The colour channels vary along both axes to
  // exercise rising and falling blends.
  LuSurfacePtr src(CreateSurface(256, 256, kSurfaceRGBA));
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      putpixel(src, x, y,
               static_cast<uint32_t>((x * 31 + y) & 0xFF) << 24 | static_cast<uint32_t>(y) << 16 |
                   static_cast<uint32_t>(255 - x) << 8 | static_cast<uint32_t>(x));
  // At opacity 1, source alphas up to 127 come to 0 and leave the background alone, while the
  // higher ones come to 1. Opacity 254 is the highest at which an opaque pixel is still blended;
  // at 255 it replaces the destination.
  for (unsigned opacity : {1u, 2u, 100u, 200u, 254u, 255u}) {
    LuSurfacePtr d(CreateSurface(256, 256, kSurfaceRGBA));
    auto background = [](int x, int y) {
      return static_cast<uint32_t>(x) << 24 | static_cast<uint32_t>((x + y * 7) & 0xFF) << 16 |
             static_cast<uint32_t>(y / 3) << 8 | static_cast<uint32_t>(y);
    };
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) putpixel(d, x, y, background(x, y));
    DrawRect(d, src, LuRect(0, 0, 256, 256), LuRect(0, 0, 256, 256), static_cast<unsigned char>(opacity), 0);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        uint32_t b = background(x, y);
        unsigned char want[4] = {static_cast<unsigned char>(b >> 24), static_cast<unsigned char>(b >> 16),
                                 static_cast<unsigned char>(b >> 8), static_cast<unsigned char>(b)};
        // In the kSurfaceRGBA layout the stored value is already 0xRRGGBBAA, so it can be handed
        // to the model unconverted.
        ModelPut(want, getpixel(src, x, y), opacity, false);
        uint32_t w = static_cast<uint32_t>(want[0]) << 24 | static_cast<uint32_t>(want[1]) << 16 |
                     static_cast<uint32_t>(want[2]) << 8 | want[3];
        ASSERT_EQ(getpixel(d, x, y), w) << std::hex << "source " << getpixel(src, x, y) << " over " << b << std::dec
                                        << " at opacity " << opacity;
      }
  }
}

// An opaque picture blended over an opaque destination, in runs long enough
// for the pixel loops' wide paths, at its own size and scaled: every pixel
// follows the rule (with a few translucent pixels mixed in, so runs of both
// kinds meet).
TEST_F(ImageDrawing, OpaqueOverOpaqueBlendFollowsTheRule) {
  const int sw = 64, sh = 9;
  std::vector<uint32_t> p(sw * sh);
  uint32_t seed = 777;
  for (size_t i = 0; i < p.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    // One pixel in 23 gets alpha 0x40, so opaque runs are broken at changing places in the
    // 64-pixel rows.
    p[i] = (seed & 0xFFFFFF00u) | (i % 23 == 7 ? 0x40u : 0xFFu);
  }
  LuSurfacePtr s = Picture(sw, sh, p);
  auto background = [](int x, int y) {
    return static_cast<uint32_t>(x * 5) << 24 | static_cast<uint32_t>(y * 30) << 16 | 0x9900u | 0xFFu;
  };
  // Opacity 255 is left out because an opaque pixel would then replace the destination instead of
  // being blended.
  for (unsigned opacity : {1u, 77u, 200u, 254u}) {
    // The widths cover the own size with 9 rows, then shrinking to 45 and enlarging to 130
    // columns, both with 13 rows. The scaled cases also bring in alphas between 0x40 and 0xFF,
    // from samples that lie between pixels of both kinds.
    for (int dw : {sw, 45, 130}) {
      const int dh = dw == sw ? sh : 13;
      LuSurfacePtr d(CreateSurface(dw, dh, kSurfaceRGBA));
      LuSurfacePtr ref(CreateSurface(dw, dh, kSurfaceRGBA));
      for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) putpixel(d, x, y, background(x, y));
      DrawScaledRect(d, s, LuRect(0, 0, sw, sh), LuRect(0, 0, dw, dh), static_cast<unsigned char>(opacity), 0);
      LuFixed xs = sw == dw ? LuFixed(1) : LuFixed(sw) / LuFixed(dw);
      LuFixed ys = sh == dh ? LuFixed(1) : LuFixed(sh) / LuFixed(dh);
      for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
          uint32_t b = background(x, y);
          unsigned char want[4] = {static_cast<unsigned char>(b >> 24), static_cast<unsigned char>(b >> 16),
                                   static_cast<unsigned char>(b >> 8), static_cast<unsigned char>(b)};
          // At its own size the picture is read pixel by pixel. Otherwise the position is the raw
          // step times the destination index, and the getpixel overload for fixed-point positions
          // gives the interpolated sample.
          uint32_t c =
              dw == sw ? getpixel(s, x, y) : getpixel(s, LuFixed::FromRaw(xs.v * x), LuFixed::FromRaw(ys.v * y));
          ModelPut(want, c, opacity, false);
          uint32_t w = static_cast<uint32_t>(want[0]) << 24 | static_cast<uint32_t>(want[1]) << 16 |
                       static_cast<uint32_t>(want[2]) << 8 | want[3];
          ASSERT_EQ(getpixel(d, x, y), w) << dw << " wide at " << x << "," << y << " opacity " << opacity;
        }
    }
  }
}

// The step is exactly a half, so the samples lie at 0, 0.5, 1 and 1.5. The second is midway
// between 0 and 0xFE, which is 0x7F; the fourth has no column to its right to mix with.
TEST_F(ImageDrawing, HorizontalStretchFiltered) {
  LuSurfacePtr s = Picture(2, 1, {0x000000FFu, 0xFE0000FFu});
  Framed d(4, 1);
  DrawXScaledRect(d.get(), s, LuRect(0, 0, 2, 1), LuRect(0, 0, 4, 1), 255, 0);
  EXPECT_EQ(d.At(0, 0), 0x000000FFu);
  EXPECT_EQ(d.At(1, 0), 0x7F0000FFu);
  EXPECT_EQ(d.At(2, 0), 0xFE0000FFu);
  EXPECT_EQ(d.At(3, 0), 0xFE0000FFu);  // last column not interpolated
}

TEST_F(ImageDrawing, BilinearScaledCopyOfTwoByTwo) {
  LuSurfacePtr s = Picture(2, 2, kQuad);
  Framed d(4, 4);
  DrawScaledRect(d.get(), s, LuRect(0, 0, 2, 2), LuRect(0, 0, 4, 4), 255, 0);
  // Both steps are a half. Entry (1, 1) lies in the middle of all four pixels, so each colour
  // channel is 255 / 4 = 0x3F. Toward the far corner the last source pixel fades in colour and
  // alpha alike: half remains at (3, 2) and a quarter at (3, 3).
  const uint32_t want[4][4] = {
      {0x000000FFu, 0x7F0000FFu, 0xFF0000FFu, 0xFF0000FFu},
      {0x007F00FFu, 0x3F3F3FFFu, 0x7F007FFFu, 0x7F007FFFu},
      {0x00FF00FFu, 0x007F7FFFu, 0x0000FFFFu, 0x00007F7Fu},
      {0x00FF00FFu, 0x007F7FFFu, 0x00007F7Fu, 0x00003F3Fu},
  };
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(d.At(x, y), want[y][x]) << x << "," << y;
  EXPECT_TRUE(d.GuardsIntact());
}

// The inlined interior sampling of the scaled copy agrees with the bilinear
// sample bit for bit, for shrinking and enlarging, with mixed alpha.
TEST_F(ImageDrawing, ScaledCopyMatchesBilinearSampleEverywhere) {
  const int sw = 37, sh = 23;
  std::vector<uint32_t> p(sw * sh);
  uint32_t seed = 12345;
  for (uint32_t& v : p) {
    seed = seed * 1103515245u + 12345u;
    v = seed ^ (seed >> 13);
    if ((v & 3) == 0) v |= 0xFF;  // a share of opaque pixels
  }
  LuSurfacePtr s = Picture(sw, sh, p);
  // The sizes shrink, keep or enlarge each axis independently. The width of 37 equals the source
  // width while none of the heights equals 23, which tests an exact step on one axis beside a
  // divided step on the other.
  for (int dw : {11, 36, 37, 91}) {
    for (int dh : {7, 24, 53}) {
      Framed d(dw, dh);
      DrawScaledRect(d.get(), s, LuRect(0, 0, sw, sh), LuRect(0, 0, dw, dh), 255, 0);
      // Equal sizes step by exactly one pixel; others by the LuFixed division.
      LuFixed xs = sw == dw ? LuFixed(1) : LuFixed(sw) / LuFixed(dw);
      LuFixed ys = sh == dh ? LuFixed(1) : LuFixed(sh) / LuFixed(dh);
      for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
          uint32_t c = getpixel(s, LuFixed::FromRaw(xs.v * x), LuFixed::FromRaw(ys.v * y));
          uint32_t want = (c & 0xFF) ? c : 0u;  // onto transparent: replaced, alpha A
          ASSERT_EQ(d.At(x, y), want) << dw << "x" << dh << " at " << x << "," << y;
        }
      // Blended at opacity 200 onto a half-transparent destination: the
      // same as blending each sample with putpixelalpha.
      Framed e(dw, dh, 0x20406080u);
      // The reference starts from the same half-transparent colour and receives the samples one at
      // a time, so the two surfaces can be compared directly.
      LuSurfacePtr ref(CreateSurface(dw, dh, kSurfaceRGBA));
      for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) putpixel(ref, x, y, 0x20406080u);
      DrawScaledRect(e.get(), s, LuRect(0, 0, sw, sh), LuRect(0, 0, dw, dh), 200, 0);
      for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
          uint32_t c = getpixel(s, LuFixed::FromRaw(xs.v * x), LuFixed::FromRaw(ys.v * y));
          unsigned A = c & 0xFF;
          // The opacity factor is 200 + 1, as in the model above. Samples of alpha 0 are passed
          // over, so the reference keeps its background there.
          if (A) putpixelalpha(ref, x, y, c >> 24, (c >> 16) & 0xFF, (c >> 8) & 0xFF, ((A + 1) * 201 - 1) >> 8);
          ASSERT_EQ(e.At(x, y), getpixel(ref, x, y)) << dw << "x" << dh << " at " << x << "," << y;
        }
      // With the opaque mark at full opacity every sample is written opaque.
      LuSurfaceInfo::SetOpaque(s, true, LuPoint(0, 0), 255);
      Framed f(dw, dh);
      DrawScaledRect(f.get(), s, LuRect(0, 0, sw, sh), LuRect(0, 0, dw, dh), 255, 0);
      // The mark has to be gone before the next size is drawn, because the first two comparisons
      // of each round rely on the stored alpha.
      LuSurfaceInfo::SetOpaque(s, false, LuPoint(0, 0), 255);
      for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
          uint32_t c = getpixel(s, LuFixed::FromRaw(xs.v * x), LuFixed::FromRaw(ys.v * y));
          // The sample keeps its interpolated colour and only the alpha is forced to 255, even
          // where it was 0.
          ASSERT_EQ(f.At(x, y), (c & 0xFFFFFF00u) | 0xFFu) << dw << "x" << dh << " at " << x << "," << y;
        }
    }
  }
}

TEST_F(ImageDrawing, NearestScaledCopyOfFourByFour) {
  std::vector<uint32_t> p(16);
  // The red byte is the index in the source. Destination pixel (3, 1) has to read column 1 of row
  // 2, which is index 9.
  for (int i = 0; i < 16; ++i) p[i] = (static_cast<uint32_t>(i) << 24) | 0xFF;
  LuSurfacePtr s = Picture(4, 4, p);
  sUseFiltering = false;
  Framed d(8, 2);
  DrawScaledRect(d.get(), s, LuRect(0, 0, 4, 4), LuRect(0, 0, 8, 2), 255, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) {
      // Steps 4/8 and 4/2 are exact: column x / 2, row 2 y.
      int sx = x / 2;
      EXPECT_EQ(d.At(x, y) >> 24, static_cast<uint32_t>(y * 2 * 4 + sx)) << x << "," << y;
    }
}

TEST_F(ImageDrawing, FloatDestinationChoosesBoxOnlyWhenShrinkingStrongly) {
  // A white top-left pixel on black: the bilinear sample at (0, 0) is pure
  // white, a box average over several pixels is not.
  std::vector<uint32_t> p(100 * 100, 0x000000FFu);
  // One white pixel is enough to tell the methods apart at the origin, since an average over its
  // black neighbours darkens it.
  p[0] = 0xFFFFFFFFu;
  LuSurfacePtr s = Picture(100, 100, p);
  struct Case {
    float w, h;
    // The expected choice depends on both axes: shrinking the width to 30 is averaged with a
    // height of 60, but not with a height of 120, where the picture grows vertically.
    bool box;
  } cases[] = {{30, 60, true}, {60, 60, false}, {30, 120, false}, {40, 40, true}};
  for (const Case& c : cases) {
    Framed d(130, 130);
    DrawScaledRect(d.get(), s, LuRect(0, 0, 100, 100), LuFloatRect(0, 0, c.w, c.h), 255, 0);
    // The pixel must be pure white exactly when no box is expected, so this one comparison covers
    // both outcomes.
    EXPECT_EQ(d.At(0, 0) == 0xFFFFFFFFu, !c.box) << c.w << "x" << c.h;
    EXPECT_EQ(d.ChangedOutside(SDL_Rect{0, 0, static_cast<Uint16>(c.w), static_cast<Uint16>(c.h)}, 0), 0);
  }
  // The box result is the box sample over the two steps.
  Framed d(30, 60);
  DrawScaledRect(d.get(), s, LuRect(0, 0, 100, 100), LuFloatRect(0, 0, 30, 60), 255, 0);
  // For float sizes the steps are float quotients turned into LuFixed, not LuFixed divisions; the
  // low bits can differ, and the expected box has to be built from the same steps.
  LuFixed xs = LuFixed::FromDouble(100.0f / 30.0f), ys = LuFixed::FromDouble(100.0f / 60.0f);
  unsigned int box = getpixel(s, LuFixed(0), LuFixed(0), xs, ys);
  EXPECT_EQ(d.At(0, 0), box);
}

// Turning clockwise brings the left end of the source to the top. Destination (x, y) then reads
// source column y and row h - 1 - x; counter-clockwise it reads column w - 1 - y and row x, with w
// and h the source size.
TEST_F(ImageDrawing, TurnedCopy) {
  LuSurfacePtr s = Picture(2, 1, {0x110000FFu, 0x220000FFu});  // P, Q
  Framed cw(1, 2), ccw(1, 2);
  DrawRotatedRect(cw.get(), s, LuRect(0, 0, 2, 1), LuRect(0, 0, 1, 2), 255, 0, true);
  DrawRotatedRect(ccw.get(), s, LuRect(0, 0, 2, 1), LuRect(0, 0, 1, 2), 255, 0, false);
  EXPECT_EQ(cw.At(0, 0), 0x110000FFu);
  EXPECT_EQ(cw.At(0, 1), 0x220000FFu);
  EXPECT_EQ(ccw.At(0, 0), 0x220000FFu);
  EXPECT_EQ(ccw.At(0, 1), 0x110000FFu);

  // 3x2 picture a b c / d e f.
  LuSurfacePtr t = Picture(3, 2, {0x0A0000FFu, 0x0B0000FFu, 0x0C0000FFu, 0x0D0000FFu, 0x0E0000FFu, 0x0F0000FFu});
  Framed a(2, 3), b(2, 3);
  DrawRotatedRect(a.get(), t, LuRect(0, 0, 3, 2), LuRect(0, 0, 2, 3), 255, 0, true);
  DrawRotatedRect(b.get(), t, LuRect(0, 0, 3, 2), LuRect(0, 0, 2, 3), 255, 0, false);
  // The top left takes d, the bottom left pixel of the source, since row 0 reads source column 0
  // from the bottom up.
  const uint32_t wantCw[3][2] = {{0x0D, 0x0A}, {0x0E, 0x0B}, {0x0F, 0x0C}};
  const uint32_t wantCcw[3][2] = {{0x0C, 0x0F}, {0x0B, 0x0E}, {0x0A, 0x0D}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) {
      EXPECT_EQ(a.At(x, y) >> 24, wantCw[y][x]) << x << "," << y;
      EXPECT_EQ(b.At(x, y) >> 24, wantCcw[y][x]) << x << "," << y;
    }
  // Clipped: the left column of the destination cut off.
  Framed c(2, 3);
  SDL_Rect clip = {1, 0, 1, 3};
  SDL_SetClipRect(c.get(), &clip);
  DrawRotatedRect(c.get(), t, LuRect(0, 0, 3, 2), LuRect(0, 0, 2, 3), 255, 0, true);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(c.At(0, y), 0u);
    // The surviving column must show what it showed unclipped, so the clip offset has to enter the
    // source position as well.
    EXPECT_EQ(c.At(1, y) >> 24, wantCw[y][1]);
  }
}

TEST_F(ImageDrawing, InterlaceRows) {
  LuSurfacePtr s = Picture(1, 1, {0x123456FFu});
  // Draws into a fresh surface with one of five operations and returns the rows that were touched.
  // Column 0 stands for the whole row, and a nonzero value means drawn because both the fill and
  // the source colour are nonzero.
  auto drawnRows = [&](int mode, int y, unsigned h, int which) {
    Framed d(2, 20);
    LuRect r(0, y, 2, h);
    switch (which) {
      case 0:
        DrawRect(d.get(), r, 0x01020304u, mode);
        break;
      case 1:
        DrawScaledRect(d.get(), s, LuRect(0, 0, 1, 1), r, 255, mode);
        break;
      case 2:
        DrawXScaledRect(d.get(), s, LuRect(0, 0, 1, 1), r, 255, mode);
        break;
      case 3:
        DrawScaledInterlacedRect(d.get(), s, LuRect(0, 0, 1, 1), r, 255, mode);
        break;
      case 4:
        DrawScaledRect(d.get(), s, LuRect(0, 0, 1, 1), LuFloatRect(0, static_cast<float>(y), 2, static_cast<float>(h)),
                       255, mode);
        break;
    }
    std::vector<int> rows;
    for (int row = 0; row < 20; ++row)
      if (d.At(0, row) != 0) rows.push_back(row);
    return rows;
  };
  for (int which = 0; which < 5; ++which) {
    // The horizontal stretch reads rows one to one and the interlaced copy picks source rows by
    // parity. The source here has a single row, so these two are tried only with a height of one.
    if (which != 2 && which != 3) {
      EXPECT_EQ(drawnRows(1, 10, 6, which), (std::vector<int>{11, 13, 15})) << which;
      EXPECT_EQ(drawnRows(2, 10, 6, which), (std::vector<int>{10, 12, 14})) << which;
      EXPECT_EQ(drawnRows(0, 10, 3, which), (std::vector<int>{10, 11, 12})) << which;
    }
    // Mode 2 draws even surface rows and mode 1 odd ones. A rectangle consisting of row 11 alone
    // therefore vanishes in mode 2, although it is the first row of the rectangle.
    EXPECT_EQ(drawnRows(2, 11, 1, which), std::vector<int>{}) << which;
    EXPECT_EQ(drawnRows(1, 11, 1, which), std::vector<int>{11}) << which;
  }
  // Clipped from above: parity is that of the surface rows.
  Framed d(1, 20);
  SDL_Rect clip = {0, 5, 1, 4};
  SDL_SetClipRect(d.get(), &clip);
  // The clip leaves rows 5 to 8, of which the odd rows 5 and 7 are drawn.
  DrawRect(d.get(), LuRect(0, 0, 1, 20), 0xFFu, 1);
  for (int row = 0; row < 20; ++row) EXPECT_EQ(d.At(0, row), row >= 5 && row < 9 && (row & 1) ? 0xFFu : 0u) << row;
  // A rotated copy draws only the wanted rows too.
  LuSurfacePtr t = Picture(4, 1, {0xFFu, 0xFFu, 0xFFu, 0xFFu});
  Framed e(1, 4);
  DrawRotatedRect(e.get(), t, LuRect(0, 0, 4, 1), LuRect(0, 0, 1, 4), 255, 2, true);
  EXPECT_NE(e.At(0, 0), 0u);
  EXPECT_EQ(e.At(0, 1), 0u);
  EXPECT_NE(e.At(0, 2), 0u);
  EXPECT_EQ(e.At(0, 3), 0u);
}

TEST_F(ImageDrawing, InterlacedScaledCopyKeepsRowParity) {
  // One column, eight rows; the red byte holds the row number.
  std::vector<uint32_t> p(8);
  // One is added to the row number so that row 0 differs from an undrawn or black pixel; the
  // checks subtract it again.
  for (int i = 0; i < 8; ++i) p[i] = (static_cast<uint32_t>(i + 1) << 24) | 0xFF;
  LuSurfacePtr s = Picture(1, 8, p);
  for (bool filter : {false, true}) {
    sUseFiltering = filter;
    for (unsigned h : {3u, 5u, 8u, 11u, 16u, 23u}) {
      for (int top : {0, 1, -3}) {
        Framed d(1, 30);
        DrawScaledInterlacedRect(d.get(), s, LuRect(0, 0, 1, 8), LuRect(0, top, 1, h), 255, 0);
        // Parity counts from the first row that lands on the surface. With top at -3 that is
        // surface row 0, not the hidden start of the rectangle.
        int first = top > 0 ? top : 0;
        for (int row = first; row < top + static_cast<int>(h) && row < 30; ++row) {
          uint32_t v = d.At(0, row);
          ASSERT_NE(v, 0u) << h << " " << row;
          int srcRow = static_cast<int>(v >> 24) - 1;
          EXPECT_GE(srcRow, 0);
          EXPECT_LT(srcRow, 8);
          // Neighbouring destination rows must come from source rows of opposite parity at every
          // scale, with filtering on as well, so the two fields of an interlaced picture are not
          // mixed.
          EXPECT_EQ(srcRow & 1, (row - first) & 1) << "h " << h << " top " << top << " row " << row;
        }
        EXPECT_TRUE(d.GuardsIntact());
      }
    }
  }
  // Only rows 2..3 of the source may be read: an odd row stays in range.
  Framed d(1, 4);
  sUseFiltering = false;
  DrawScaledInterlacedRect(d.get(), s, LuRect(0, 2, 1, 2), LuRect(0, 0, 1, 4), 255, 0);
  for (int row = 0; row < 4; ++row) {
    int srcRow = static_cast<int>(d.At(0, row) >> 24) - 1;
    EXPECT_TRUE(srcRow == 2 || srcRow == 3) << row << " " << srcRow;
    // Together with the range check this leaves a single answer: rows 2, 3, 2, 3. Row 2 lies at
    // source position 3 and has to step back to an even row, as 4 would be outside the rectangle.
    EXPECT_EQ(srcRow & 1, row & 1);
  }
}

TEST_F(ImageDrawing, SourcesOfOtherLayoutsUseTheirOwnAlpha) {
  // ARGB: alpha in the top byte.
  LuSurfacePtr s = Picture(2, 1, {0x11223300u, 0x445566FFu}, kSurfaceARGB);
  for (bool filter : {false, true}) {
    sUseFiltering = filter;
    // The background is opaque black, so a skipped pixel keeps a known value. The stored first
    // pixel is 0x00112233, and taking its low byte 0x33 for the alpha would draw it.
    Framed d(2, 1, 0x000000FFu);
    DrawXScaledRect(d.get(), s, LuRect(0, 0, 2, 1), LuRect(0, 0, 2, 1), 255, 0);
    EXPECT_EQ(d.At(0, 0), 0x000000FFu) << filter;  // transparent pixel skipped
    EXPECT_EQ(d.At(1, 0), 0x445566FFu) << filter;
    Framed e(1, 2, 0x000000FFu);
    DrawRotatedRect(e.get(), s, LuRect(0, 0, 2, 1), LuRect(0, 0, 1, 2), 255, 0, true);
    EXPECT_EQ(e.At(0, 0), 0x000000FFu);
    EXPECT_EQ(e.At(0, 1), 0x445566FFu);
  }
  // 24-bit source: opaque.
  LuSurfacePtr t = Picture(1, 1, {0x102030FFu}, kSurfaceRGB24);
  Framed f(2, 2);
  DrawScaledRect(f.get(), t, LuRect(0, 0, 1, 1), LuRect(0, 0, 2, 2), 255, 0);
  EXPECT_EQ(f.At(0, 0), 0x102030FFu);
}

TEST_F(ImageDrawing, FillsAndBlit) {
  Framed d(4, 4);
  // The fourth argument is an alpha of 0, yet the fill comes out with alpha 0xFF.
  DrawRect(d.get(), LuRect(1, 1, 2, 2), LuColor(10, 20, 30), 0, 0);  // alpha ignored
  EXPECT_EQ(d.At(1, 1), 0x0A141EFFu);
  EXPECT_EQ(d.At(2, 2), 0x0A141EFFu);
  EXPECT_EQ(d.ChangedOutside(SDL_Rect{1, 1, 2, 2}, 0), 0);
  // Wide enough to cross the surface, but its single row is -5, so nothing may appear.
  DrawRect(d.get(), LuRect(-5, -5, 100, 1), 0x1u, 0);  // fully above
  EXPECT_EQ(d.ChangedOutside(SDL_Rect{1, 1, 2, 2}, 0), 0);

  LuSurfacePtr s = Picture(2, 2, kQuad);
  // Clearing the flags turns SDL's alpha blending off for this surface. A blended blit would keep
  // the destination's alpha of 0, whereas a plain one copies the alpha too.
  SDL_SetAlpha(s, 0, 255);  // plain copy
  Framed e(4, 4);
  // This form uses only the position: a size of zero still draws the whole picture. From (3, 3)
  // just the first pixel fits, and from (-1, -1) below the last one, blue, lands on (0, 0).
  DrawRect(e.get(), s, LuRect(3, 3, 0, 0));
  EXPECT_EQ(e.At(3, 3), 0x000000FFu);
  EXPECT_EQ(e.ChangedOutside(SDL_Rect{3, 3, 1, 1}, 0), 0);
  DrawRect(e.get(), s, LuRect(-1, -1, 0, 0));
  EXPECT_EQ(e.At(0, 0), 0x0000FFFFu);
  EXPECT_TRUE(e.GuardsIntact());

  // Rectangle copy with interlace goes through row blits.
  Framed g(2, 4);
  LuSurfacePtr t = Picture(2, 4, std::vector<uint32_t>(8, 0x808080FFu));
  SDL_SetAlpha(t, 0, 255);
  DrawRect(g.get(), t, LuRect(0, 0, 2, 4), LuRect(0, 0, 2, 4), 100, 2);
  // Opacity 100 leaves the colour unchanged here, because blending is switched off on the source
  // and the rows are copied as they are.
  EXPECT_EQ(g.At(0, 0), 0x808080FFu);
  EXPECT_EQ(g.At(0, 1), 0u);
  EXPECT_EQ(g.At(1, 2), 0x808080FFu);
  EXPECT_EQ(g.At(1, 3), 0u);
  EXPECT_EQ(t->format->alpha, 255);  // per-surface alpha restored
}

// Every operation against clipping and degenerate rectangles: nothing may be
// written outside the clip rectangle or the surface, nothing read outside
// the source (the sanitizer build checks the reads).
TEST_F(ImageDrawing, ClippingAndDegenerateCases) {
  LuSurfacePtr s = Picture(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu));
  // With the mark at full opacity even positions outside the source write opaque black. Writes
  // that would otherwise be skipped as transparent become visible to the checks.
  LuSurfaceInfo::SetOpaque(s, true, LuPoint(0, 0), 255);
  // The huge sizes are chosen so that position plus size is hard to form: INT_MIN + 0xFFFFFFFF is
  // 2147483647, but the size alone does not fit an int. In the far negative case the sum is 5, so
  // columns 0 to 4 are still on the surface.
  struct Case {
    const char* name;
    LuRect src, dst;
    SDL_Rect clip;  // w = 0: whole surface
    bool wideClip;  // clip_rect written directly, larger than the surface
  } cases[] = {
      {"inside", LuRect(0, 0, 4, 4), LuRect(2, 2, 8, 8), {0, 0, 0, 0}, false},
      {"partly outside", LuRect(0, 0, 4, 4), LuRect(-3, -3, 8, 8), {0, 0, 0, 0}, false},
      {"right and below", LuRect(0, 0, 4, 4), LuRect(10, 12, 20, 20), {0, 0, 0, 0}, false},
      {"fully outside", LuRect(0, 0, 4, 4), LuRect(100, 100, 8, 8), {0, 0, 0, 0}, false},
      {"outside clip", LuRect(0, 0, 4, 4), LuRect(0, 0, 4, 4), {8, 8, 4, 4}, false},
      {"zero width", LuRect(0, 0, 4, 4), LuRect(2, 2, 0, 8), {0, 0, 0, 0}, false},
      {"zero height", LuRect(0, 0, 4, 4), LuRect(2, 2, 8, 0), {0, 0, 0, 0}, false},
      {"empty source", LuRect(0, 0, 0, 0), LuRect(0, 0, 8, 8), {0, 0, 0, 0}, false},
      {"source outside", LuRect(50, -50, 4, 4), LuRect(0, 0, 8, 8), {0, 0, 0, 0}, false},
      {"huge", LuRect(0, 0, 4, 4), LuRect(INT_MIN, INT_MIN, 0xFFFFFFFFu, 0xFFFFFFFFu), {0, 0, 0, 0}, false},
      {"huge source", LuRect(INT_MIN, INT_MIN, 0xFFFFFFFFu, 0xFFFFFFFFu), LuRect(0, 0, 16, 16), {0, 0, 0, 0}, false},
      {"far negative", LuRect(0, 0, 4, 4), LuRect(-2000000000, 3, 2000000005u, 4), {0, 0, 0, 0}, false},
      {"wide clip", LuRect(0, 0, 4, 4), LuRect(-6, -6, 40, 40), {-5, -5, 60, 60}, true},
      {"bigger than turned", LuRect(1, 1, 2, 3), LuRect(0, 0, 16, 16), {0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    for (int op = 0; op < 10; ++op) {
      for (int interlace = 0; interlace < 3; ++interlace) {
        for (bool filter : {false, true}) {
          sUseFiltering = filter;
          Framed d(16, 16);
          SDL_Rect allowed = {0, 0, 16, 16};
          if (c.wideClip) {
            // SDL_SetClipRect would cut the rectangle down to the surface, so the field is written
            // directly. The allowed area stays the surface itself, which the drawing has to
            // respect on its own.
            d.get()->clip_rect = c.clip;
          } else if (c.clip.w) {
            SDL_SetClipRect(d.get(), &c.clip);
            // Read back after SDL has intersected the rectangle with the surface, so it is the
            // area really in force.
            allowed = d.get()->clip_rect;
          }
          SDL_Surface* dst = d.get();
          LuFloatRect fd(static_cast<float>(c.dst.x), static_cast<float>(c.dst.y), static_cast<float>(c.dst.w),
                         static_cast<float>(c.dst.h));
          switch (op) {
            case 0:
              DrawRect(dst, s, c.src, c.dst, 255, interlace);
              break;
            case 1:
              DrawXScaledRect(dst, s, c.src, c.dst, 255, interlace);
              break;
            case 2:
              DrawScaledRect(dst, s, c.src, c.dst, 255, interlace);
              break;
            case 3:
              DrawScaledRect(dst, s, c.src, fd, 255, interlace);
              break;
            case 4:
              DrawScaledInterlacedRect(dst, s, c.src, c.dst, 255, interlace);
              break;
            case 5:
              DrawRotatedRect(dst, s, c.src, c.dst, 255, interlace, true);
              break;
            case 6:
              // Opacity 128 makes the mark ineffective and leads through the blend, unlike the
              // clockwise case above.
              DrawRotatedRect(dst, s, c.src, c.dst, 128, interlace, false);
              break;
            case 7:
              DrawRect(dst, c.dst, 0x12345678u, interlace);
              break;
            case 8:
              DrawRect(dst, c.dst, LuColor(1, 2, 3), 255, interlace);
              break;
            case 9:
              // Takes only the position from the rectangle, and neither the source rectangle nor
              // the interlace mode.
              DrawRect(dst, s, c.dst);
              break;
          }
          EXPECT_TRUE(d.GuardsIntact()) << c.name << " op " << op << " interlace " << interlace;
          // The guards catch writes beyond the surface; this catches writes that stay on the
          // surface but leave the clip rectangle.
          EXPECT_EQ(d.ChangedOutside(allowed, 0), 0) << c.name << " op " << op;
        }
      }
    }
  }
}

// Float destinations that are degenerate: zero, tiny, negative, infinite or
// not a number.
TEST_F(ImageDrawing, DegenerateFloatDestinations) {
  LuSurfacePtr s = Picture(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu));
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // Several of these values have no int counterpart, so edges must be limited before they are
  // converted. Sums can fail too: minus infinity plus infinity is not a number.
  const LuFloatRect cases[] = {
      LuFloatRect(0, 0, 0, 0),     LuFloatRect(2, 2, 0.2f, 8),   LuFloatRect(2, 2, -5, -5),
      LuFloatRect(0, 0, inf, inf), LuFloatRect(-inf, 0, inf, 4), LuFloatRect(nan, nan, nan, nan),
      LuFloatRect(0, 0, nan, 4),   LuFloatRect(1e30f, 0, 4, 4),  LuFloatRect(-1e30f, -1e30f, 2e30f, 2e30f),
  };
  for (bool filter : {false, true})
    for (const LuFloatRect& r : cases) {
      sUseFiltering = filter;
      Framed d(8, 8);
      DrawScaledRect(d.get(), s, LuRect(0, 0, 4, 4), r, 255, 0);
      // The second draw takes the blend and the interlaced rows over whatever the first one left.
      // The pixels themselves are not prescribed, only that the border stays intact.
      DrawScaledRect(d.get(), s, LuRect(0, 0, 4, 4), r, 128, 1);
      EXPECT_TRUE(d.GuardsIntact()) << r.x << " " << r.y << " " << r.w << " " << r.h;
    }
  Framed d(8, 8);
  DrawScaledRect(d.get(), s, LuRect(0, 0, 4, 4), LuFloatRect(2, 2, 0.2f, 8), 255, 0);
  // An empty rectangle excludes nothing, so this requires all 64 pixels to be unchanged.
  EXPECT_EQ(d.ChangedOutside(SDL_Rect{0, 0, 0, 0}, 0), 0);  // rounds to width 0: nothing drawn
}

TEST_F(ImageDrawing, NullAndPixellessSurfacesDrawNothing) {
  LuSurfacePtr s = Picture(2, 2, kQuad);
  // Wrapping a null pointer gives a surface with a valid size and format but no pixels, so
  // checking the surface pointer alone is not enough. It is not held by a LuSurfacePtr and has to
  // be freed at the end.
  SDL_Surface* none =
      SDL_CreateRGBSurfaceFrom(nullptr, 4, 4, 32, 16, 0xFF000000u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu);
  // Into a destination without pixels, or none at all: nothing to crash on.
  DrawScaledRect(none, s, LuRect(0, 0, 2, 2), LuRect(0, 0, 4, 4), 255, 0);
  DrawRect(none, LuRect(0, 0, 4, 4), 0u, 0);
  DrawRect(none, s, LuRect(0, 0, 0, 0));
  DrawRotatedRect(nullptr, s, LuRect(0, 0, 2, 2), LuRect(0, 0, 2, 2), 255, 0, true);
  DrawXScaledRect(none, nullptr, LuRect(0, 0, 2, 2), LuRect(0, 0, 2, 2), 255, 0);

  // From a source without pixels, or none: every entry point leaves a real
  // destination and its guards as they were.
  const uint32_t fill = 0x10203040u;
  // The fill is neither transparent nor opaque, so any drawn pixel, even a transparent or black
  // one, would change it.
  Framed d(4, 4, fill);
  const LuRect from(0, 0, 2, 2), to(0, 0, 4, 4);
  // The cast gives both list entries the same type, which the loop's initializer list needs.
  for (SDL_Surface* source : {none, static_cast<SDL_Surface*>(nullptr)}) {
    DrawRect(d.get(), source, to);
    DrawRect(d.get(), source, from, to, 255, 0);
    DrawXScaledRect(d.get(), source, from, to, 255, 0);
    DrawScaledRect(d.get(), source, from, to, 255, 0);
    DrawScaledRect(d.get(), source, from, LuFloatRect(0.5f, 0.5f, 3, 3), 255, 0);
    DrawScaledInterlacedRect(d.get(), source, from, to, 255, 0);
    DrawRotatedRect(d.get(), source, from, LuRect(0, 0, 2, 2), 255, 0, true);
    EXPECT_EQ(d.CountNot(fill), 0) << (source ? "a source without pixels" : "no source");
    EXPECT_TRUE(d.GuardsIntact());
  }
  SDL_FreeSurface(none);
}

}  // namespace

// The exact pixels of every software copy, pinned as digests: each row of
// the table draws one copy of a 37 x 23 picture of mixed alpha from every
// source layout into every destination layout, filtered and nearest, at
// opacity 255, 200 and with the opaque mark, with each interlace mode,
// onto a background of mixed alpha under a clip rectangle, and folds all
// the destinations' pixels into one digest. A change that moves any pixel
// of any of these draws changes the digest.
enum class Entry { kRectCopy, kXScaled, kScaled, kFloatScaled, kInterlaced, kTurnedCw, kTurnedCcw };

// One row of the table: the operation, its rectangles and the digest of all draws made with them.
// The name serves only to identify a failing row.
struct PinnedCase {
  const char* name;
  Entry entry;
  LuRect src, dst;
  uint64_t digest;
};

uint64_t Fold(uint64_t h, uint32_t v) {
  // Each byte, lowest first, is mixed in before the multiplication, so the digest depends on the
  // order of the pixels as well as on their values. The product wraps modulo 2^64, and the byte
  // order is the same on every machine.
  for (int i = 0; i < 4; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
  return h;
}

uint32_t Scramble(uint32_t* seed) {
  *seed = *seed * 1103515245u + 12345u;
  // The low bits of such a generator repeat quickly, the lowest one simply alternating. Folding
  // higher bits into them matters because the callers choose opaque and transparent pixels by the
  // low bits. The seed itself advances without the folding.
  return *seed ^ (*seed >> 15);
}

void DrawPinned(Entry entry, SDL_Surface* d, SDL_Surface* s, LuRect const& src, LuRect const& dst, unsigned char o,
                int interlace) {
  switch (entry) {
    case Entry::kRectCopy:
      DrawRect(d, s, src, dst, o, interlace);
      break;
    case Entry::kXScaled:
      DrawXScaledRect(d, s, src, dst, o, interlace);
      break;
    case Entry::kScaled:
      DrawScaledRect(d, s, src, dst, o, interlace);
      break;
    case Entry::kFloatScaled:
      // The fractions move the edges off whole pixels. A destination of (4, 5, 20, 15) becomes
      // (4.25, 5.5, 19.625, 15.75), which LuRect would round to (4, 6, 20, 16), so it is close to
      // its own size without matching it.
      DrawScaledRect(d, s, src,
                     LuFloatRect(dst.x + 0.25f, dst.y + 0.5f, static_cast<float>(dst.w) - 0.375f,
                                 static_cast<float>(dst.h) + 0.75f),
                     o, interlace);
      break;
    case Entry::kInterlaced:
      DrawScaledInterlacedRect(d, s, src, dst, o, interlace);
      break;
    case Entry::kTurnedCw:
    case Entry::kTurnedCcw:
      DrawRotatedRect(d, s, src, dst, o, interlace, entry == Entry::kTurnedCw);
      break;
  }
}

TEST_F(ImageDrawing, EveryCopyKeepsItsPinnedPixels) {
  const int sw = 37, sh = 23, dw = 41, dh = 29;
  std::vector<uint32_t> picture(sw * sh);
  uint32_t seed = 777;
  for (uint32_t& v : picture) {
    v = Scramble(&seed);
    // Three values in eight become opaque and one transparent; the other four keep their scrambled
    // alpha.
    int kind = static_cast<int>(v & 7);
    if (kind < 3) v |= 0xFF;          // opaque
    if (kind == 3) v &= 0xFFFFFF00u;  // transparent
  }
  // Several targets start at negative positions or reach beyond the clip, and one source runs past
  // the 37 by 23 picture. The horizontal stretch and the scaled copy share a digest at their own
  // size, since both must then give identical pixels.
  const PinnedCase cases[] = {
      {"copy at own size", Entry::kRectCopy, LuRect(5, 3, 20, 15), LuRect(4, 5, 20, 15), 5489050852437925515ull},
      {"copy stretched", Entry::kRectCopy, LuRect(2, 1, 13, 9), LuRect(-3, 2, 40, 9), 580828867548190435ull},
      {"x-stretch enlarging", Entry::kXScaled, LuRect(2, 1, 13, 20), LuRect(-3, 2, 40, 20), 17417569048731788579ull},
      {"x-stretch shrinking", Entry::kXScaled, LuRect(0, 0, 37, 20), LuRect(3, -2, 17, 20), 7775627064843114019ull},
      {"x-stretch own size", Entry::kXScaled, LuRect(5, 3, 20, 15), LuRect(4, 5, 20, 15), 10809966522815031811ull},
      {"scaled enlarging", Entry::kScaled, LuRect(2, 1, 13, 9), LuRect(-3, 2, 40, 27), 17085305101897100331ull},
      {"scaled shrinking", Entry::kScaled, LuRect(0, 0, 37, 23), LuRect(3, -2, 17, 11), 6520597991942164195ull},
      {"scaled own size", Entry::kScaled, LuRect(5, 3, 20, 15), LuRect(4, 5, 20, 15), 10809966522815031811ull},
      {"scaled past the source", Entry::kScaled, LuRect(30, 18, 12, 9), LuRect(0, 0, 38, 27), 7858352226937286619ull},
      {"float enlarging", Entry::kFloatScaled, LuRect(2, 1, 13, 9), LuRect(-3, 2, 40, 27), 12691294810943169171ull},
      {"float shrinking", Entry::kFloatScaled, LuRect(0, 0, 37, 23), LuRect(3, -2, 17, 11), 9640164917186952203ull},
      {"float near own size", Entry::kFloatScaled, LuRect(5, 3, 20, 15), LuRect(4, 5, 20, 15), 6749152602194882299ull},
      {"interlaced enlarging", Entry::kInterlaced, LuRect(2, 1, 13, 9), LuRect(-3, 2, 40, 27), 1324462170409109427ull},
      {"interlaced shrinking", Entry::kInterlaced, LuRect(0, 0, 37, 23), LuRect(3, -2, 17, 11),
       15639926762649967043ull},
      {"interlaced own size", Entry::kInterlaced, LuRect(5, 3, 20, 15), LuRect(4, 5, 20, 15), 1029173924447457731ull},
      {"turned clockwise", Entry::kTurnedCw, LuRect(3, 2, 30, 20), LuRect(-2, 3, 20, 30), 11431976464786039171ull},
      {"turned counter-clockwise", Entry::kTurnedCcw, LuRect(3, 2, 30, 20), LuRect(-2, 3, 20, 30),
       6507880512888240659ull},
      {"turned into a larger box", Entry::kTurnedCw, LuRect(30, 15, 10, 10), LuRect(1, 1, 30, 25),
       8105185687079387875ull},
  };
  const int sourceFormats[] = {kSurfaceRGBA, kSurfaceARGB, kSurfaceRGB24};
  const int targetFormats[] = {kSurfaceRGBA, kSurfaceARGB, kSurfaceRGB32, kSurfaceRGB24};
  for (const PinnedCase& c : cases) {
    // Starts afresh for each table row and then runs through 216 draws: 3 source layouts, 4
    // destination layouts, 2 filter settings, 3 modes and 3 interlace settings. The nesting order
    // of the loops is part of the digest, so reordering them changes every expected value.
    uint64_t h = 1469598103934665603ull;
    bool guardsIntact = true;
    for (int sf : sourceFormats) {
      LuSurfacePtr s = Picture(sw, sh, picture, sf);
      for (int tf : targetFormats)
        for (bool filter : {false, true})
          for (int mode = 0; mode < 3; ++mode)
            for (int interlace = 0; interlace < 3; ++interlace) {
              sUseFiltering = filter;
              // Mode 0 is the plain draw at 255, mode 1 lowers the opacity to 200, and mode 2 sets
              // the mark at 255.
              LuSurfaceInfo::SetOpaque(s, mode == 2, LuPoint(0, 0), 255);
              // Restarting from the same seed gives every draw an identical background,
              // independent of the draws before it.
              uint32_t bg = 99;
              std::vector<uint32_t> back(dw * dh);
              for (uint32_t& v : back) {
                v = Scramble(&bg);
                // About a quarter of the pixels become opaque and another quarter transparent. A
                // pixel just made opaque ends in 3 and so does not meet the second condition.
                if ((v & 3) == 0) v |= 0xFF;
                if ((v & 3) == 1) v &= 0xFFFFFF00u;
              }
              Framed framed(dw, dh);
              LuSurfacePtr other;
              SDL_Surface* d = framed.get();
              // Only the default layout has guard pixels around it. The others are drawn into an
              // ordinary surface, which the outer pointer keeps alive until the digest has been
              // taken.
              if (tf != kSurfaceRGBA) {
                other = Picture(dw, dh, back, tf);
                d = other;
              } else {
                for (int y = 0; y < dh; ++y)
                  for (int x = 0; x < dw; ++x) framed.Set(x, y, back[y * dw + x]);
              }
              // Leaves one column and row free at the near edges and two at the far edges of the
              // 41 by 29 surface.
              SDL_Rect clip = {1, 1, 38, 26};
              SDL_SetClipRect(d, &clip);
              DrawPinned(c.entry, d, s, c.src, c.dst, mode == 1 ? 200 : 255, interlace);
              for (int y = 0; y < dh; ++y)
                for (int x = 0; x < dw; ++x) h = Fold(h, getpixel(d, x, y));
              if (tf == kSurfaceRGBA) guardsIntact = guardsIntact && framed.GuardsIntact();
            }
      LuSurfaceInfo::SetOpaque(s, false, LuPoint(0, 0), 255);
    }
    EXPECT_EQ(h, c.digest) << c.name;
    EXPECT_TRUE(guardsIntact) << c.name;
  }
}

// The forms that take the sampling from the caller draw what the plain forms
// draw under that switch setting, whatever the switch says meanwhile.
TEST_F(ImageDrawing, SamplingGivenByTheCallerOverridesTheSwitch) {
  std::vector<uint32_t> p(9 * 7);
  uint32_t seed = 5;
  for (uint32_t& v : p) v = Scramble(&seed) | 0xFF;
  LuSurfacePtr s = Picture(9, 7, p);
  const LuRect src(0, 0, 9, 7), dst(1, 1, 20, 13);
  // The source shrinks by more than 2.5 on both axes, a stronger reduction than the 40 by 40 case
  // that is averaged above.
  const LuFloatRect small(0.5f, 0, 3.5f, 2.25f);
  using Plain = std::function<void(SDL_Surface*)>;
  using Given = std::function<void(SDL_Surface*, LuSampling)>;
  // Each pair holds the same draw twice, without and with the sampling argument. The lambdas
  // capture the picture and rectangles, so they need std::function rather than plain pointers.
  const std::pair<Plain, Given> forms[] = {
      {[&](SDL_Surface* d) { DrawXScaledRect(d, s, src, dst, 255, 0); },
       [&](SDL_Surface* d, LuSampling m) { DrawXScaledRect(d, s, src, dst, 255, 0, m); }},
      {[&](SDL_Surface* d) { DrawScaledRect(d, s, src, dst, 255, 0); },
       [&](SDL_Surface* d, LuSampling m) { DrawScaledRect(d, s, src, dst, 255, 0, m); }},
      {[&](SDL_Surface* d) { DrawScaledRect(d, s, src, small, 255, 0); },
       [&](SDL_Surface* d, LuSampling m) { DrawScaledRect(d, s, src, small, 255, 0, m); }},
      {[&](SDL_Surface* d) { DrawScaledInterlacedRect(d, s, src, dst, 255, 0); },
       [&](SDL_Surface* d, LuSampling m) { DrawScaledInterlacedRect(d, s, src, dst, 255, 0, m); }},
  };
  int form = 0;
  for (const auto& f : forms) {
    for (bool filtered : {false, true}) {
      Framed want(22, 15), got(22, 15);
      sUseFiltering = filtered;
      f.first(want.get());
      // The switch is turned to the opposite setting before the second draw. A form that read the
      // switch in place of its argument would then produce the other sampling and differ.
      sUseFiltering = !filtered;
      f.second(got.get(), filtered ? LuSampling::kFiltered : LuSampling::kNearest);
      int differing = 0;
      for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 22; ++x) differing += want.At(x, y) != got.At(x, y);
      EXPECT_EQ(differing, 0) << "form " << form << (filtered ? " filtered" : " nearest");
      // Two untouched surfaces would also be equal, so the plain form must have drawn something.
      EXPECT_GT(want.CountNot(0), 0);
    }
    ++form;
  }
}
