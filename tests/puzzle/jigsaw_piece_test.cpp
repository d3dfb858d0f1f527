// The flat jigsaw piece drawn into pictures: the cut, the outline, the
// bevel values, the hit threshold, tabs, and outline parts beyond the
// source.
#include "puzzle/jigsaw_piece.h"

#include <gtest/gtest.h>

#include "graphics/pixel_access.h"
#include "graphics/surface.h"

namespace {

const Uint32 kSource = 0xC8643200u | 0xFF;  // r 200, g 100, b 50, opaque

LuSurfacePtr Solid(int w, int h, Uint32 value) {
  LuSurfacePtr s(CreateSurface(w, h, kSurfaceRGBA));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) putpixel(s, x, y, value);
  return s;
}

// A square piece from (-10, -10) to (10, 10), straight edges, cut from the
// middle of a 64 x 64 picture.
struct SquarePiece {
  LuPoint corners[4] = {{-10, -10}, {-10, 10}, {10, 10}, {10, -10}};
  int heights[4] = {10, 10, 10, 10};
  int dirs[4] = {0, 0, 0, 0};
  int angles[4] = {0, 0, 0, 0};
};

// The rendered value at piece point (x, y).
Uint32 At(JigsawPiece& piece, int x, int y) {
  return getpixel(piece.GetSurface(), x - piece.GetBounds().x, y - piece.GetBounds().y);
}

Uint32 Channels(unsigned r, unsigned g, unsigned b, unsigned a) { return r << 24 | g << 16 | b << 8 | a; }

TEST(JigsawPiece, CutsOutlinesAndBevelsTheSource) {
  SquarePiece sq;
  LuSurfacePtr source = Solid(64, 64, kSource);
  LuNodePtr holder(new JigsawPiece(LuRect(-32, -32, 64, 64), sq.corners, sq.heights, sq.dirs, sq.angles,
                                   LuPoint(32, 32), source, 4, 3, 3));
  JigsawPiece& piece = *static_cast<JigsawPiece*>(holder.get());
  ASSERT_NE(piece.GetSurface(), nullptr);
  LuRect b = piece.GetBounds();
  EXPECT_EQ(static_cast<int>(b.w), piece.GetSurface()->w);
  EXPECT_LE(b.x, -13);
  EXPECT_GE(b.Right(), 13);

  // Deep inside: the source as it is.
  EXPECT_EQ(At(piece, 0, 0), kSource);
  // Near the upper left edge the neighbour 3 up and left is outside: each
  // colour c becomes c + (255 - c) * 255 / 512.
  EXPECT_EQ(At(piece, -9, 0), Channels(200 + 55 * 255 / 512, 100 + 155 * 255 / 512, 50 + 205 * 255 / 512, 255));
  // Near the lower right edge the neighbour 3 down and right is outside:
  // c * 170 / 255.
  EXPECT_EQ(At(piece, 8, 0), Channels(200 * 170 / 255, 100 * 170 / 255, 50 * 170 / 255, 255));
  // Outside the outline: transparent black.
  EXPECT_EQ(At(piece, -13, 0), 0u);
  EXPECT_EQ(At(piece, 0, 13), 0u);
  // The right-hand outline: the last covered pixel of a row is the black
  // line over the source's alpha (darkened black stays black).
  int last = b.x;
  for (int x = b.x; x < b.Right(); ++x)
    if (At(piece, x, 0) != 0) last = x;
  EXPECT_EQ(At(piece, last, 0), 0x000000FFu);
}

TEST(JigsawPiece, AnOrientationTurnsTheLight) {
  SquarePiece sq;
  LuSurfacePtr source = Solid(64, 64, kSource);
  LuNodePtr holder(new JigsawPiece(LuRect(-32, -32, 64, 64), sq.corners, sq.heights, sq.dirs, sq.angles,
                                   LuPoint(32, 32), source, 4, 3, 3));
  JigsawPiece& piece = *static_cast<JigsawPiece*>(holder.get());
  LuEventOutlet orientation;
  ConnectionManager::_Connect(orientation, piece.mOrientationObserver);
  // Without a bevel (an orientation outside 0 .. 3) every pixel is the
  // plain cut.
  int none = 7;
  orientation.Notify(&none, nullptr);
  EXPECT_EQ(piece.GetBounds().w, 20u + 1u + 4u);
  const Uint32 plainTop = At(piece, 0, -9), plainRight = At(piece, 8, 0);
  EXPECT_EQ(plainRight, kSource);
  int half = 2;  // light from the lower right, margins (2, 3)
  orientation.Notify(&half, nullptr);
  // The upper edge now faces away (darkened), the lower right faces the
  // light (lightened). Both ranges of the bevel start at the vertical
  // margin, 3.
  auto darkened = [](Uint32 v) {
    Uint32 out = v & 0xFF;
    for (int sh = 8; sh < 32; sh += 8) out |= (((v >> sh) & 0xFF) * 170 / 255) << sh;
    return out;
  };
  EXPECT_EQ(plainTop, kSource);
  EXPECT_EQ(At(piece, 0, -9), darkened(plainTop));
  EXPECT_EQ(At(piece, 8, 0), Channels(200 + 55 * 255 / 512, 100 + 155 * 255 / 512, 50 + 205 * 255 / 512, 255));
  EXPECT_EQ(At(piece, 0, 0), kSource);
}

TEST(JigsawPiece, HitNeedsAlphaAbove128) {
  SquarePiece sq;
  for (unsigned alpha : {128u, 129u}) {
    LuSurfacePtr source = Solid(64, 64, 0x80808000u | alpha);
    LuNodePtr holder(new JigsawPiece(LuRect(-32, -32, 64, 64), sq.corners, sq.heights, sq.dirs, sq.angles,
                                     LuPoint(32, 32), source, 4, 3, 3));
    JigsawPiece& piece = *static_cast<JigsawPiece*>(holder.get());
    EXPECT_EQ(piece.SetMousePath(0, 0), alpha > 128) << alpha;
    EXPECT_EQ(piece.isMousePath, alpha > 128);
    EXPECT_FALSE(piece.SetMousePath(-30, -30));
    EXPECT_FALSE(piece.SetMousePath(1000, 0));
  }
}

TEST(JigsawPiece, WithoutSourceHasBoundsButNoPicture) {
  SquarePiece sq;
  JigsawPiece piece(LuRect(-32, -32, 64, 64), sq.corners, sq.heights, sq.dirs, sq.angles, LuPoint(32, 32), nullptr, 4,
                    3, 3);
  EXPECT_EQ(piece.GetSurface(), nullptr);
  EXPECT_FALSE(piece.GetBounds().IsEmpty());
  EXPECT_FALSE(piece.SetMousePath(0, 0));
}

TEST(JigsawPiece, TabsBulgeToTheSideTheirDirectionNames) {
  // The tab's top stands about h pixels off the edge: 0.2 x 5 x h.
  SquarePiece sq;
  LuRect straight, plus, minus;
  {
    JigsawPiece p(LuRect(), sq.corners, sq.heights, sq.dirs, sq.angles, LuPoint(), nullptr, 4, 0, 0);
    straight = p.GetBounds();
  }
  int up[4] = {1, 1, 1, 1}, down[4] = {-1, -1, -1, -1};
  {
    JigsawPiece p(LuRect(), sq.corners, sq.heights, up, sq.angles, LuPoint(), nullptr, 4, 0, 0);
    plus = p.GetBounds();
  }
  {
    JigsawPiece p(LuRect(), sq.corners, sq.heights, down, sq.angles, LuPoint(), nullptr, 4, 0, 0);
    minus = p.GetBounds();
  }
  // One direction puts every tab outside the square, the other inside.
  const LuRect& outside = plus.w > minus.w ? plus : minus;
  const LuRect& inside = plus.w > minus.w ? minus : plus;
  EXPECT_NEAR(static_cast<int>(outside.w) - static_cast<int>(straight.w), 20, 3);
  EXPECT_EQ(inside.w, straight.w);
}

TEST(JigsawPiece, OutlineBeyondTheSourceStaysTransparent) {
  // The source covers only the left half of the square.
  SquarePiece sq;
  LuSurfacePtr source = Solid(32, 64, kSource);
  LuNodePtr holder(new JigsawPiece(LuRect(-32, -32, 64, 64), sq.corners, sq.heights, sq.dirs, sq.angles,
                                   LuPoint(32, 32), source, 4, 3, 3));
  JigsawPiece& piece = *static_cast<JigsawPiece*>(holder.get());
  EXPECT_NE(At(piece, -5, 0), 0u);
  EXPECT_EQ(At(piece, 5, 0), 0u);  // inside the outline, over no source pixel
  EXPECT_EQ(At(piece, 0, -7), 0u);
}

TEST(JigsawPiece, TransparentSourceStaysTransparent) {
  SquarePiece sq;
  LuSurfacePtr source = Solid(64, 64, 0xFFFFFF00u);
  LuNodePtr holder(new JigsawPiece(LuRect(-32, -32, 64, 64), sq.corners, sq.heights, sq.dirs, sq.angles,
                                   LuPoint(32, 32), source, 4, 3, 3));
  JigsawPiece& piece = *static_cast<JigsawPiece*>(holder.get());
  EXPECT_EQ(At(piece, 0, 0) & 0xFF, 0u);
}

// A noisy opaque picture as a 32-bit source (read in place) and as a 24-bit
// one (read through colour samples): the pieces cut from them are the same,
// pixel for pixel, also where the outline overhangs the source.
TEST(JigsawPiece, SourceLayoutsCutTheSamePiece) {
  SquarePiece sq;
  LuSurfacePtr rgba(CreateSurface(17, 15, kSurfaceRGBA));
  LuSurfacePtr rgb(SDL_CreateRGBSurface(SDL_SWSURFACE, 17, 15, 24, 0xFF0000u, 0x00FF00u, 0x0000FFu, 0));
  ASSERT_TRUE(rgb);
  Uint32 seed = 99;
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 17; ++x) {
      seed = seed * 1664525u + 1013904223u;
      putpixel(rgba, x, y, seed | 0xFF);
      putpixel(rgb, x, y, seed >> 8);
    }
  // Offsets that put the source's corners inside the square piece.
  for (LuPoint offset : {LuPoint(4, 3), LuPoint(12, 12), LuPoint(-3, 20)}) {
    LuNodePtr a(
        new JigsawPiece(LuRect(-32, -32, 64, 64), sq.corners, sq.heights, sq.dirs, sq.angles, offset, rgba, 4, 2, 3));
    LuNodePtr b(
        new JigsawPiece(LuRect(-32, -32, 64, 64), sq.corners, sq.heights, sq.dirs, sq.angles, offset, rgb, 4, 2, 3));
    SDL_Surface* pa = static_cast<JigsawPiece*>(a.get())->GetSurface();
    SDL_Surface* pb = static_cast<JigsawPiece*>(b.get())->GetSurface();
    ASSERT_TRUE(pa && pb);
    ASSERT_EQ(pa->w, pb->w);
    ASSERT_EQ(pa->h, pb->h);
    int differ = 0, shown = 0;
    for (int y = 0; y < pa->h; ++y)
      for (int x = 0; x < pa->w; ++x) {
        if (getpixel(pa, x, y) != getpixel(pb, x, y)) ++differ;
        if (getpixel(pa, x, y) & 0xFF) ++shown;
      }
    EXPECT_EQ(differ, 0) << offset.x << ", " << offset.y;
    EXPECT_GT(shown, 0);
  }
}

}  // namespace
