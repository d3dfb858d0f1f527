#include "graphics/lines_polygons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "graphics/image_drawing.h"
#include "graphics/pixel_access.h"
#include "graphics/surface.h"
#include "guarded_surface.h"
#include "support/scoped_global.h"

namespace {

const uint32_t kBlack = 0x000000FFu;
const uint32_t kWhite = 0xFFFFFFFFu;

// A grey of the default layout, opaque.
uint32_t Grey(unsigned v) { return v << 24 | v << 16 | v << 8 | 0xFFu; }
// White blended into opaque black with coverage a by the channel rule.
uint32_t WhiteOnBlack(unsigned a) { return Grey((255 * a) >> 8); }

// The line walk exactly as described: swap to run left to right, then one
// pixel per major step with the 2 minor - major decision value.
std::set<std::pair<int, int>> ReferenceBresenham(int x0, int y0, int x1, int y1) {
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  std::set<std::pair<int, int>> out;
  int dx = x1 - x0, dy = std::abs(y1 - y0), sy = y1 >= y0 ? 1 : -1;
  if (dy <= dx) {
    int d = 2 * dy - dx, y = y0;
    for (int x = x0; x <= x1; ++x) {
      out.insert({x, y});
      if (d >= 0) {
        y += sy;
        d += 2 * (dy - dx);
      } else {
        d += 2 * dy;
      }
    }
  } else {
    int d = 2 * dx - dy, x = x0;
    for (int i = 0, y = y0; i <= dy; ++i, y += sy) {
      out.insert({x, y});
      if (d >= 0) {
        ++x;
        d += 2 * (dx - dy);
      } else {
        d += 2 * dx;
      }
    }
  }
  return out;
}

void SetClip(SDL_Surface* s, int x, int y, int w, int h) {
  s->clip_rect.x = static_cast<Sint16>(x);
  s->clip_rect.y = static_cast<Sint16>(y);
  s->clip_rect.w = static_cast<Uint16>(w);
  s->clip_rect.h = static_cast<Uint16>(h);
}

// Nearest sampling for the life of the object.
struct FilteringOff {
  testsupport::ScopedGlobal<bool> filtering{sUseFiltering, false};
};

}  // namespace

TEST(BresenhamLine, SetsTheStepPixelsInEitherDirection) {
  for (bool reversed : {false, true}) {
    GuardedSurface s(8, 8);
    if (reversed)
      DrawLine(s.get(), 4, 2, 0, 0, kWhite);
    else
      DrawLine(s.get(), 0, 0, 4, 2, kWhite);
    std::set<std::pair<int, int>> expected = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}};
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(s.At(x, y), expected.count({x, y}) ? kWhite : kBlack) << x << "," << y;
  }
}

TEST(BresenhamLine, ColourFormMapsOpaqueAndIgnoresNullSurface) {
  GuardedSurface s(4, 4);
  DrawLine(s.get(), 0, 1, 3, 1, LuColor(10, 20, 30, 0));
  EXPECT_EQ(s.At(2, 1), 0x0A141EFFu);
  DrawLine(nullptr, 0, 0, 3, 3, LuColor(10, 20, 30));
}

// Starting the walk at the clip edge must give the pixels of the full walk.
TEST(BresenhamLine, ClippedWalkMatchesTheFullWalk) {
  const int lines[][4] = {{-30, -7, 50, 41},
                          {45, -20, 3, 60},
                          {-5, 12, 70, 12},
                          {20, -40, 21, 80},
                          {-60, 55, 55, -3},
                          {0, 0, 39, 39},
                          {38, -10, -12, 25},
                          {7, 70, 30, -70},
                          // Longer than 16-bit decision values can walk.
                          {-40000, 5, 40039, 30},
                          {12, -50000, 20, 50000}};
  for (const auto& l : lines) {
    GuardedSurface s(40, 40);
    SetClip(s.get(), 9, 11, 17, 13);
    DrawLine(s.get(), l[0], l[1], l[2], l[3], kWhite);
    std::set<std::pair<int, int>> ref = ReferenceBresenham(l[0], l[1], l[2], l[3]);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        bool inClip = x >= 9 && x < 26 && y >= 11 && y < 24;
        bool on = inClip && ref.count({x, y});
        ASSERT_EQ(s.At(x, y), on ? kWhite : kBlack)
            << "line " << l[0] << "," << l[1] << "-" << l[2] << "," << l[3] << " at " << x << "," << y;
      }
    EXPECT_TRUE(s.GuardsIntact());
  }
}

TEST(AntiAliasedLine, WhiteHorizontalLineOnBlack) {
  GuardedSurface s(6, 8);
  DrawAntiAliasedLine(s.get(), 0, 5, 4, 5, kWhite);
  EXPECT_EQ(s.At(0, 5), kWhite);
  EXPECT_EQ(s.At(4, 5), kWhite);
  for (int x = 1; x <= 3; ++x) {
    EXPECT_EQ(s.At(x, 5), WhiteOnBlack(254)) << x;  // coverage sGamma[255] = 254
    EXPECT_EQ(s.At(x, 6), kBlack) << x;             // neighbour below at sGamma[0] = 0
  }
  EXPECT_EQ(s.CountNot(kBlack), 5);
}

TEST(AntiAliasedLine, EqualEndPointsSetOneRawPixel) {
  GuardedSurface s(4, 4);
  DrawAntiAliasedLine(s.get(), 2, 1, 2, 1, kWhite);
  EXPECT_EQ(s.At(2, 1), kWhite);
  EXPECT_EQ(s.CountNot(kBlack), 1);
}

TEST(AntiAliasedLine, DiagonalGetsFullCoverageAndNoNeighbours) {
  GuardedSurface s(8, 8);
  DrawAntiAliasedLine(s.get(), 5, 5, 1, 1, kWhite);
  EXPECT_EQ(s.At(1, 1), kWhite);
  EXPECT_EQ(s.At(5, 5), kWhite);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(s.At(i, i), WhiteOnBlack(254));
  EXPECT_EQ(s.CountNot(kBlack), 5);
}

TEST(AntiAliasedLine, ShallowLineSharesCoverageWithTheRowBelow) {
  GuardedSurface s(12, 6);
  // Increment (2 << 16) / 8 = 16384: a wrap after every fourth step.
  DrawAntiAliasedLine(s.get(), 0, 1, 8, 3, kWhite);
  const unsigned w1 = 16384 >> 8, w2 = 32768 >> 8, w3 = 49152 >> 8;
  EXPECT_EQ(s.At(1, 1), WhiteOnBlack(sGamma[255 - w1]));
  EXPECT_EQ(s.At(1, 2), WhiteOnBlack(sGamma[w1]));
  EXPECT_EQ(s.At(2, 1), WhiteOnBlack(sGamma[255 - w2]));
  EXPECT_EQ(s.At(3, 1), WhiteOnBlack(sGamma[255 - w3]));
  EXPECT_EQ(s.At(4, 2), WhiteOnBlack(sGamma[255]));  // wrapped: one row down, w = 0
  EXPECT_EQ(s.At(8, 3), kWhite);
}

TEST(WideAntiAliasedLine, OddWidthCoversWidthRows) {
  GuardedSurface s(12, 10);
  DrawWideAntiAliasedLine(s.get(), 0, 5, 10, 5, 3, kWhite);
  for (int x = 0; x <= 10; ++x) {
    EXPECT_EQ(s.At(x, 4), WhiteOnBlack(254)) << x;
    EXPECT_EQ(s.At(x, 5), kWhite) << x;
    EXPECT_EQ(s.At(x, 6), kWhite) << x;
    EXPECT_EQ(s.At(x, 7), kBlack) << x;
  }
  EXPECT_EQ(s.CountNot(kBlack), 33);
}

TEST(WideAntiAliasedLine, EvenWidthHasTwoHalfCoveredEdges) {
  GuardedSurface s(12, 10);
  DrawWideAntiAliasedLine(s.get(), 10, 5, 0, 5, 2, kWhite);
  for (int x = 0; x <= 10; ++x) {
    EXPECT_EQ(s.At(x, 4), WhiteOnBlack(64)) << x;
    EXPECT_EQ(s.At(x, 5), kWhite) << x;
    EXPECT_EQ(s.At(x, 6), WhiteOnBlack(63)) << x;
  }
  EXPECT_EQ(s.CountNot(kBlack), 33);
}

TEST(WideAntiAliasedLine, SteepLineSpansAcross) {
  GuardedSurface s(10, 10);
  DrawWideAntiAliasedLine(s.get(), 5, 1, 5, 8, 3, kWhite);
  for (int y = 1; y <= 8; ++y) {
    EXPECT_EQ(s.At(4, y), WhiteOnBlack(254));
    EXPECT_EQ(s.At(5, y), kWhite);
    EXPECT_EQ(s.At(6, y), kWhite);
    EXPECT_EQ(s.At(7, y), kBlack);
  }
}

// The colour form maps the colour opaque (its own alpha is ignored) and
// draws the wide line: solid rows in the colour, the trailing edge row at
// coverage 254 over the black background.
TEST(WideAntiAliasedLine, ColourFormDrawsTheMappedColourOpaque) {
  const LuColor colours[] = {LuColor(200, 30, 10, 0), LuColor(255, 255, 255, 128), LuColor(0, 90, 255, 255)};
  for (const LuColor& c : colours) {
    GuardedSurface s(12, 10);
    DrawWideAntiAliasedLine2(s.get(), 0, 5, 10, 5, 3, c);
    auto edge = [](unsigned v) { return (v * 254) >> 8; };
    uint32_t solid = uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | 0xFFu;
    uint32_t blended = uint32_t(edge(c.r)) << 24 | uint32_t(edge(c.g)) << 16 | uint32_t(edge(c.b)) << 8 | 0xFFu;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x) {
        uint32_t want = kBlack;
        if (x <= 10 && (y == 5 || y == 6)) want = solid;
        if (x <= 10 && y == 4) want = blended;
        EXPECT_EQ(s.At(x, y), want) << int(c.r) << "," << int(c.g) << "," << int(c.b) << " at " << x << "," << y;
      }
    EXPECT_TRUE(s.GuardsIntact());
  }
  DrawWideAntiAliasedLine2(nullptr, 0, 0, 5, 5, 3, LuColor(1, 2, 3));
}

// A 45-degree line steps one row per column, so every column holds the
// same span across it: for odd widths the pixel on the trailing side at 254
// and width - 1 solid ones, for even widths the solid ones between edges at
// 64 and 63, whichever way the line runs.
TEST(WideAntiAliasedLine, DiagonalColumnsHoldTheSameSpan) {
  struct Case {
    int x0, y0, x1, y1;
    short width;
    std::vector<std::pair<int, uint32_t>> span;  // row offset from the centre line, pixel
  } cases[] = {
      {1, 1, 7, 7, 3, {{-1, WhiteOnBlack(254)}, {0, kWhite}, {1, kWhite}}},
      {7, 7, 1, 1, 3, {{-1, WhiteOnBlack(254)}, {0, kWhite}, {1, kWhite}}},
      {1, 7, 7, 1, 3, {{-1, kWhite}, {0, kWhite}, {1, WhiteOnBlack(254)}}},
      {1, 1, 7, 7, 2, {{-1, WhiteOnBlack(64)}, {0, kWhite}, {1, WhiteOnBlack(63)}}},
      {1, 1, 7, 7, 5, {{-2, WhiteOnBlack(254)}, {-1, kWhite}, {0, kWhite}, {1, kWhite}, {2, kWhite}}},
  };
  for (const Case& c : cases) {
    GuardedSurface s(12, 12);
    DrawWideAntiAliasedLine(s.get(), c.x0, c.y0, c.x1, c.y1, c.width, kWhite);
    int left = std::min(c.x0, c.x1), right = std::max(c.x0, c.x1);
    int rise = (c.x1 - c.x0) * (c.y1 - c.y0) > 0 ? 1 : -1;  // rows per column
    int startY = c.x0 < c.x1 ? c.y0 : c.y1;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        uint32_t want = kBlack;
        if (x >= left && x <= right)
          for (const auto& p : c.span)
            if (y == startY + rise * (x - left) + p.first) want = p.second;
        EXPECT_EQ(s.At(x, y), want) << "line " << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1 << " width "
                                    << c.width << " at " << x << "," << y;
      }
    EXPECT_TRUE(s.GuardsIntact());
  }
}

// Every line drawer gives, inside a clip rectangle, the pixels of the same
// line drawn unclipped, and nothing outside it.
TEST(LineDrawers, ClipRectangleOnlyMasks) {
  using Draw = void (*)(SDL_Surface*, const int*);
  const Draw drawers[] = {
      [](SDL_Surface* s, const int* l) { DrawLine(s, l[0], l[1], l[2], l[3], kWhite); },
      [](SDL_Surface* s, const int* l) { DrawAntiAliasedLine(s, l[0], l[1], l[2], l[3], kWhite); },
      [](SDL_Surface* s, const int* l) {
        DrawAntiAliasedLine(s, LuFixed(l[0]), LuFixed(l[1]), LuFixed(l[2]), LuFixed(l[3]), kWhite);
      },
      [](SDL_Surface* s, const int* l) { DrawWideAntiAliasedLine(s, l[0], l[1], l[2], l[3], 4, kWhite); },
      [](SDL_Surface* s, const int* l) { DrawWideAntiAliasedLine(s, l[0], l[1], l[2], l[3], 5, kWhite); },
  };
  const int lines[][4] = {{-10, -3, 45, 30}, {33, -8, 2, 44}, {-4, 20, 44, 17}, {20, 44, 19, -4}};
  int drawer = 0;
  for (Draw draw : drawers) {
    for (const auto& l : lines) {
      GuardedSurface full(40, 40), clipped(40, 40);
      draw(full.get(), l);
      SetClip(clipped.get(), 7, 9, 21, 17);
      draw(clipped.get(), l);
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
          bool inClip = x >= 7 && x < 28 && y >= 9 && y < 26;
          ASSERT_EQ(clipped.At(x, y), inClip ? full.At(x, y) : kBlack)
              << "drawer " << drawer << " at " << x << "," << y;
        }
    }
    ++drawer;
  }
}

TEST(LineDrawers, SubPixelLineWithIntegerEndsDrawsItsPixels) {
  GuardedSurface s(10, 10);
  DrawAntiAliasedLine(s.get(), LuFixed(1), LuFixed(3), LuFixed(7), LuFixed(3), kWhite);
  EXPECT_EQ(s.At(7, 3), kWhite);
  for (int x = 1; x < 7; ++x) EXPECT_EQ(s.At(x, 3), WhiteOnBlack(254)) << x;
  EXPECT_EQ(s.At(4, 2), kBlack);
}

TEST(PolygonFill, TriangleFillsPixelsWhoseCornerIsInside) {
  GuardedSurface s(8, 8);
  LuPoint tri[] = {LuPoint(0, 0), LuPoint(4, 0), LuPoint(0, 4)};
  DrawPolygon(s.get(), tri, 0, 0, 3, kWhite, 255, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      bool filled = y < 4 && x < 4 - y;
      EXPECT_EQ(s.At(x, y), filled ? kWhite : kBlack) << x << "," << y;
    }
}

TEST(PolygonFill, OffsetMovesThePolygon) {
  GuardedSurface s(8, 8);
  LuPoint tri[] = {LuPoint(0, 0), LuPoint(4, 0), LuPoint(0, 4)};
  DrawPolygon(s.get(), tri, 3, 2, 3, kWhite, 255, 0);
  EXPECT_EQ(s.At(3, 2), kWhite);
  EXPECT_EQ(s.At(6, 2), kWhite);
  EXPECT_EQ(s.At(7, 2), kBlack);
  EXPECT_EQ(s.At(3, 5), kWhite);
  EXPECT_EQ(s.At(4, 5), kBlack);
  EXPECT_EQ(s.CountNot(kBlack), 10);
}

TEST(PolygonFill, AlphaBlendsThePixelColour) {
  GuardedSurface s(6, 6, kWhite);
  LuPoint sq[] = {LuPoint(1, 1), LuPoint(4, 1), LuPoint(4, 4), LuPoint(1, 4)};
  DrawPolygon(s.get(), sq, 0, 0, 4, kBlack, 128, 0);
  EXPECT_EQ(s.At(1, 1), Grey(127));
  EXPECT_EQ(s.At(3, 3), Grey(127));
  EXPECT_EQ(s.At(4, 4), kWhite);
  EXPECT_EQ(s.CountNot(kWhite), 9);
}

TEST(PolygonFill, SquareDrawnTwiceAroundFillsNothing) {
  GuardedSurface s(8, 8);
  LuPoint twice[] = {LuPoint(1, 1), LuPoint(5, 1), LuPoint(5, 5), LuPoint(1, 5),
                     LuPoint(1, 1), LuPoint(5, 1), LuPoint(5, 5), LuPoint(1, 5)};
  DrawPolygon(s.get(), twice, 0, 0, 8, kWhite, 255, 0);
  EXPECT_EQ(s.CountNot(kBlack), 0);
}

TEST(PolygonFill, InterlaceFillsEveryOtherDestinationRow) {
  for (int mode : {1, 2}) {
    GuardedSurface s(8, 8);
    LuPoint sq[] = {LuPoint(0, 0), LuPoint(6, 0), LuPoint(6, 6), LuPoint(0, 6)};
    DrawAntiAliasedPolygon(s.get(), sq, 1, 1, 4, kWhite, mode);
    for (int y = 0; y < 8; ++y) {
      bool row = y >= 1 && y < 7 && (mode == 1 ? (y & 1) : !(y & 1));
      EXPECT_EQ(s.At(3, y), row ? kWhite : kBlack) << "mode " << mode << " row " << y;
      // No outline in interlaced mode.
      EXPECT_EQ(s.At(7, y), kBlack);
    }
  }
}

TEST(PolygonFill, AntiAliasedPolygonAddsOutlineAndLeavesPointsAlone) {
  GuardedSurface s(10, 10);
  LuPoint sq[] = {LuPoint(1, 1), LuPoint(6, 1), LuPoint(6, 6), LuPoint(1, 6)};
  DrawAntiAliasedPolygon(s.get(), sq, 2, 1, 4, kWhite, 0);
  // The fill stops left of x = 8 and above y = 7; the outline adds them.
  EXPECT_EQ(s.At(8, 4), WhiteOnBlack(254));
  EXPECT_EQ(s.At(5, 7), WhiteOnBlack(254));
  EXPECT_EQ(s.At(8, 7), kWhite);
  EXPECT_EQ(s.At(5, 4), kWhite);
  EXPECT_EQ(sq[0], LuPoint(1, 1));
  EXPECT_EQ(sq[2], LuPoint(6, 6));
}

TEST(PolygonFill, TexturedPolygonReproducesTheSourceUnderATranslation) {
  LuSurfacePtr src(CreateSurface(4, 4, 0));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      putpixel(src.Get(), x, y, static_cast<uint32_t>((x * 60) << 24 | (y * 60) << 16 | 0x9900u | 0xFF));
  // Filtered samples at whole pixel positions are the pixels themselves.
  for (bool filtering : {false, true}) {
    FilteringOff restore;
    sUseFiltering = filtering;
    GuardedSurface s(30, 30);
    LuPoint corners[] = {LuPoint(10, 20), LuPoint(14, 20), LuPoint(14, 24), LuPoint(10, 24)};
    SDL_Rect srcRect = {0, 0, 4, 4};
    DrawPolygon(s.get(), src.Get(), srcRect, corners, LuFloatTransformation(10, 20), 4, 255, 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(s.At(10 + x, 20 + y), getpixel(src.Get(), x, y)) << filtering;
    EXPECT_EQ(s.CountNot(kBlack), 16);
  }
}

// Turned and scaled: a destination pixel takes the source pixel under its
// top-left corner, mapped back through the transformation; the fill covers
// the pixels whose corner lies inside the mapped rectangle. A corner on the
// source's far edge maps just outside it and stays empty.
TEST(PolygonFill, TexturedPolygonUnderRotationAndScaleTakesThePixelUnderEachCorner) {
  FilteringOff nearest;
  LuSurfacePtr src(CreateSurface(4, 4, 0));
  auto colour = [](int u, int v) {
    return static_cast<uint32_t>((u * 60 + 10) << 24 | (v * 60 + 10) << 16 | 0x9900u | 0xFF);
  };
  for (int v = 0; v < 4; ++v)
    for (int u = 0; u < 4; ++u) putpixel(src.Get(), u, v, colour(u, v));
  struct Case {
    const char* name;
    LuFloatTransformation t;  // source to destination
    // The source position of destination pixel (x, y), worked out by hand:
    // u = (ux x + uy y + u0) / den, v = (vx x + vy y + v0) / den.
    int ux, uy, u0, vx, vy, v0, den;
  } cases[] = {
      // x' = 14 - v, y' = u + 10.
      {"quarter turn", LuFloatTransformation(14, 10, 0, -1, 1, 0), 0, 1, -10, -1, 0, 14, 1},
      // x' = 20 - 2v, y' = 2u + 10.
      {"turned and doubled", LuFloatTransformation(20, 10, 0, -2, 2, 0), 0, 1, -10, -1, 0, 20, 2},
      // x' = 14 - u, y' = 12 - v.
      {"half turn", LuFloatTransformation(14, 12, -1, 0, 0, -1), -1, 0, 14, 0, -1, 12, 1},
  };
  auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GuardedSurface s(30, 30);
    LuPoint corners[] = {c.t * LuPoint(0, 0), c.t * LuPoint(4, 0), c.t * LuPoint(4, 4), c.t * LuPoint(0, 4)};
    int x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const LuPoint& p : corners) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    SDL_Rect srcRect = {0, 0, 4, 4};
    DrawPolygon(s.get(), src.Get(), srcRect, corners, c.t, 4, 255, 0);
    int drawn = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) {
        uint32_t want = kBlack;
        if (x >= x0 && x < x1 && y >= y0 && y < y1) {
          int u = floorDiv(c.ux * x + c.uy * y + c.u0, c.den);
          int v = floorDiv(c.vx * x + c.vy * y + c.v0, c.den);
          if (u >= 0 && u < 4 && v >= 0 && v < 4) want = colour(u, v);
        }
        drawn += want != kBlack;
        EXPECT_EQ(s.At(x, y), want) << x << "," << y;
      }
    EXPECT_GT(drawn, 8);
    EXPECT_TRUE(s.GuardsIntact());
  }
}

TEST(PolygonFill, TexturedPolygonUsesEachSourcePixelsAlpha) {
  FilteringOff nearest;
  // Default layout (alpha in the low byte) and alpha in the high byte.
  for (int format : {0, 3}) {
    LuSurfacePtr src(CreateSurface(2, 1, format));
    SDL_PixelFormat* f = src->format;
    putpixel(src.Get(), 0, 0, SDL_MapRGBA(f, 255, 255, 255, 0));
    putpixel(src.Get(), 1, 0, SDL_MapRGBA(f, 255, 255, 255, 128));
    GuardedSurface s(4, 4);
    LuPoint corners[] = {LuPoint(0, 0), LuPoint(2, 0), LuPoint(2, 1), LuPoint(0, 1)};
    SDL_Rect srcRect = {0, 0, 2, 1};
    DrawPolygon(s.get(), src.Get(), srcRect, corners, LuFloatTransformation(), 4, 255, 0);
    EXPECT_EQ(s.At(0, 0), kBlack) << format;     // transparent: untouched
    EXPECT_EQ(s.At(1, 0), Grey(127)) << format;  // alpha 128: blended
    // Opacity scales the pixel's alpha: ((128 + 1) * (128 + 1) - 1) >> 8 = 65.
    GuardedSurface t(4, 4);
    DrawPolygon(t.get(), src.Get(), srcRect, corners, LuFloatTransformation(), 4, 128, 0);
    EXPECT_EQ(t.At(1, 0), WhiteOnBlack(65)) << format;
  }
}

TEST(PolygonFill, SingularTransformationDrawsNothing) {
  LuSurfacePtr src(CreateSurface(4, 4, 0));
  SDL_FillRect(src.Get(), nullptr, kWhite);
  GuardedSurface s(8, 8);
  LuPoint corners[] = {LuPoint(0, 0), LuPoint(4, 0), LuPoint(4, 4), LuPoint(0, 4)};
  SDL_Rect srcRect = {0, 0, 4, 4};
  for (bool filtering : {false, true}) {
    sUseFiltering = filtering;
    DrawPolygon(s.get(), src.Get(), srcRect, corners, LuFloatTransformation(0, 0, 0, 0, 0, 0), 4, 255, 0);
    DrawPolygon(s.get(), src.Get(), srcRect, corners, LuFloatTransformation(0, 0, 1, 2, 2, 4), 4, 255, 0);
  }
  sUseFiltering = true;
  EXPECT_EQ(s.CountNot(kBlack), 0);
}

TEST(PolygonFill, FewerThanThreePointsFillNothing) {
  GuardedSurface s(8, 8);
  LuPoint pts[] = {LuPoint(1, 1), LuPoint(6, 6)};
  for (int n = 0; n < 3; ++n) {
    DrawPolygon(s.get(), pts, 0, 0, n, kWhite, 255, 0);
    DrawPolygon(s.get(), nullptr, 0, 0, n, kWhite, 255, 0);
    DrawAntiAliasedPolygon(s.get(), nullptr, 0, 0, n, kWhite, 0);
  }
  DrawAntiAliasedPolygon(s.get(), pts, 0, 0, 0, kWhite, 0);
  EXPECT_EQ(s.CountNot(kBlack), 0);
  // The anti-aliased polygon still outlines one point (one raw pixel) and
  // two points (the line there and back, its inner pixels blended twice).
  DrawAntiAliasedPolygon(s.get(), pts, 1, 0, 1, kWhite, 0);
  EXPECT_EQ(s.At(2, 1), kWhite);
  EXPECT_EQ(s.CountNot(kBlack), 1);
  GuardedSurface two(8, 8), lines(8, 8);
  DrawAntiAliasedPolygon(two.get(), pts, 0, 0, 2, kWhite, 0);
  DrawAntiAliasedLine(lines.get(), 1, 1, 6, 6, kWhite);
  DrawAntiAliasedLine(lines.get(), 6, 6, 1, 1, kWhite);
  EXPECT_EQ(two.At(3, 3), Grey(254));  // 253 after the first line, 254 after the second
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(two.At(x, y), lines.At(x, y)) << x << "," << y;
}

// Clipping and degenerate input: nothing may crash or touch the memory
// around the surface, even with a clip rectangle larger than the surface.
TEST(LineDrawers, DegenerateAndFarOffInputStaysInsideTheSurface) {
  GuardedSurface s(16, 12);
  LuSurfacePtr src(CreateSurface(3, 3, 0));
  SDL_FillRect(src.Get(), nullptr, kWhite);
  SDL_Rect srcRect = {0, 0, 3, 3};
  const int clips[][4] = {{-40, -40, 200, 200}, {10, 8, 100, 100}, {-5, -5, 8, 8}, {0, 0, 0, 0}};
  const int big = INT_MAX, small = INT_MIN;
  const int lines[][4] = {{small, small, big, big}, {small, 5, big, 6},           {7, small, 8, big},
                          {-100, -50, 120, 90},     {big, 3, small, 4},           {-30000, 2, 40000, 9},
                          {15, 11, 16, 12},         {40000, 40000, 40001, 40001}, {3, 3, 3, 3}};
  for (const auto& c : clips) {
    SetClip(s.get(), c[0], c[1], c[2], c[3]);
    for (const auto& l : lines) {
      DrawLine(s.get(), l[0], l[1], l[2], l[3], kWhite);
      DrawAntiAliasedLine(s.get(), l[0], l[1], l[2], l[3], kWhite);
      DrawAntiAliasedLine(s.get(), l[0], l[1], l[2], l[3], LuColor(1, 2, 3));
      const int64_t half = int64_t(1) << 31;
      DrawAntiAliasedLine(s.get(), LuFixed::FromRaw(l[0] * half), LuFixed::FromRaw(l[1] * half),
                          LuFixed::FromRaw(l[2] * half), LuFixed::FromRaw(l[3] * half), kWhite);
      for (short width : {short(0), short(-3), short(1), short(6), short(32767)})
        DrawWideAntiAliasedLine(s.get(), l[0], l[1], l[2], l[3], width, kWhite);
      LuPoint poly[] = {LuPoint(l[0], l[1]), LuPoint(l[2], l[3]), LuPoint(l[0], l[3]), LuPoint(5, 5)};
      for (int interlace : {0, 1, 2}) {
        DrawPolygon(s.get(), poly, 0, 0, 4, kWhite, 200, interlace);
        DrawPolygon(s.get(), poly, big, small, 4, kWhite, 255, interlace);
        DrawAntiAliasedPolygon(s.get(), poly, -7, 3, 4, kWhite, interlace);
        for (bool filtering : {false, true}) {
          sUseFiltering = filtering;
          DrawPolygon(s.get(), src.Get(), srcRect, poly, LuFloatTransformation(-3, 2, 1e-30, 0, 0, 3), 4, 255,
                      interlace);
          DrawPolygon(s.get(), src.Get(), srcRect, poly, LuFloatTransformation(1e30, -1e30, 2, 1, 0, 1), 4, 255,
                      interlace);
        }
      }
    }
  }
  sUseFiltering = true;
  DrawLine(nullptr, 0, 0, 5, 5, kWhite);
  DrawAntiAliasedLine(nullptr, 0, 0, 5, 5, kWhite);
  DrawWideAntiAliasedLine2(nullptr, 0, 0, 5, 5, 3, LuColor());
  EXPECT_TRUE(s.GuardsIntact());
}

TEST(PolygonEdge, OrdersEndPointsAndComputesSlope) {
  LuEdge e(LuPoint(6, 9), LuPoint(2, 1));
  EXPECT_EQ(e.x1, 2);
  EXPECT_EQ(e.y1, 1);
  EXPECT_EQ(e.x2, 6);
  EXPECT_EQ(e.y2, 9);
  EXPECT_EQ(e.slope.v, int64_t(1) << 31);  // 4 / 8
  e.SetCurrentX(5);
  EXPECT_EQ(e.x.v, int64_t(4) << 32);
  LuEdge flat(LuPoint(5, 3), LuPoint(1, 3));
  EXPECT_EQ(flat.x1, 1);
  EXPECT_EQ(flat.slope.v, INT64_MAX);
  EXPECT_EQ(LuEdge().slope.v, INT64_MAX);
  EXPECT_TRUE(e < flat);  // by y1 first
  EXPECT_FALSE(flat < e);
}

// The qsort comparator orders edges as operator< does: by upper end point's
// y, then its x, then slope, then height; equal edges compare 0.
TEST(PolygonEdge, ComparatorSortsTheEdgeTableInOrder) {
  // In the order wanted; each differs from the one before in one key.
  const LuEdge sorted[] = {
      LuEdge(LuPoint(3, 0), LuPoint(9, 4)),    // y1 0
      LuEdge(LuPoint(-2, 1), LuPoint(-2, 9)),  // y1 1, x1 -2
      LuEdge(LuPoint(4, 1), LuPoint(0, 5)),    // x1 4, slope -1
      LuEdge(LuPoint(4, 1), LuPoint(4, 3)),    // slope 0, height 2
      LuEdge(LuPoint(4, 1), LuPoint(4, 7)),    // slope 0, height 6
      LuEdge(LuPoint(4, 1), LuPoint(6, 3)),    // slope 1
      LuEdge(LuPoint(4, 1), LuPoint(8, 1)),    // horizontal: largest slope
      LuEdge(LuPoint(0, 2), LuPoint(100, 3)),  // y1 2
  };
  const int n = sizeof sorted / sizeof sorted[0];
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      EXPECT_EQ(LuEdge_compare(&sorted[i], &sorted[j]), i < j ? -1 : i > j ? 1 : 0) << i << " against " << j;
  // Every rotation and the reversal of the table sorts back to the order.
  for (int start = 0; start <= n; ++start) {
    std::vector<LuEdge> edges(sorted, sorted + n);
    if (start == n)
      std::reverse(edges.begin(), edges.end());
    else
      std::rotate(edges.begin(), edges.begin() + start, edges.end());
    qsort(edges.data(), edges.size(), sizeof(LuEdge), &LuEdge_compare);
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(LuEdge_compare(&edges[i], &sorted[i]), 0) << "start " << start << " position " << i;
  }
}
