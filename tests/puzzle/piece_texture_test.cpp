// Piece textures from a map whose pixels encode their own position: each
// cell's texture centre decodes to the cell's centre; the seam and the
// poles wrap and clamp instead of fading; the per-ring cache; a batch on
// the job pool's workers makes the same bytes as the projector one cell at
// a time.
#include "puzzle/piece_texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/pixel_access.h"
#include "puzzle/ring_layout.h"

namespace {

// Pixel (x, y) holds x in red and green and y in blue and alpha: the high
// byte counts steps of 16 and the low byte runs up and down again within
// them, so that a bilinear read between any two neighbours stays readable.
Uint32 Split(int v) {
  int high = v / 16, low = v % 16;
  return static_cast<Uint32>(high) << 8 | static_cast<Uint32>((high % 2 ? 15 - low : low) * 16);
}
float Join(Uint32 high, Uint32 low) {
  float l = static_cast<float>(low) / 16;
  return static_cast<float>(high * 16) + (high % 2 ? 15 - l : l);
}
Uint32 Encode(int x, int y) { return Split(x) << 16 | Split(y); }
float DecodeX(Uint32 v) { return Join(v >> 24, (v >> 16) & 0xFF); }
float DecodeY(Uint32 v) { return Join((v >> 8) & 0xFF, v & 0xFF); }

class PieceTexture : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    sMap = CreateSurface(4096, 2048, kSurfaceRGBA);
    for (int y = 0; y < 2048; ++y) {
      Uint32* row = reinterpret_cast<Uint32*>(PPointer(sMap, y, 0));
      for (int x = 0; x < 4096; ++x) row[x] = Encode(x, y);
    }
  }
  static void TearDownTestSuite() {
    SDL_FreeSurface(sMap);
    sMap = nullptr;
  }
  static SDL_Surface* sMap;
};

SDL_Surface* PieceTexture::sMap = nullptr;

TEST_F(PieceTexture, EachCellsCentreReadsTheMapAtItsCentre) {
  SDL_Surface* faces[6] = {};
  for (int total : {8, 24, 96, 120, 376}) {
    LuRingLayout layout(total);
    LuPieceTextureProjector projector;
    // A small rectangle around the centre keeps the test quick; texel
    // (P, P) of the build's 2P x 2P rectangle is the same cell point.
    const int P = 8;
    for (int r = 0; r < layout.Rings(); ++r) {
      for (int c = 0; c < layout.GetPieceCount(r); c += 3) {
        int lon = 0, lat = 0;
        layout.TextureCentre(r, c, lon, lat);
        LuSurfacePtr t =
            projector.Surface(LuRect(-P, -P, 2 * P, 2 * P), lon, lat, sMap, layout.GetPieceCount(r), faces);
        ASSERT_TRUE(t);
        Uint32 v = getpixel(t, P, P);
        SCOPED_TRACE(testing::Message() << total << " (" << r << ", " << c << ")");
        float x = DecodeX(v);
        float dx = std::fabs(x - static_cast<float>(lon));
        EXPECT_LT(std::fmin(dx, 4096 - dx), 1.5f) << x << " for " << lon;
        EXPECT_NEAR(DecodeY(v), lat, 1.5f);
      }
    }
    // One full projection per ring; the other cells of a ring reuse it.
    EXPECT_EQ(projector.FullProjections(), layout.Rings()) << total;
  }
}

TEST_F(PieceTexture, CachedCellsMatchAFullProjection) {
  SDL_Surface* faces[6] = {};
  LuRingLayout layout(24);
  LuRect rect(-40, -40, 80, 80);
  int lon0, lat, lon1;
  layout.TextureCentre(1, 0, lon0, lat);
  layout.TextureCentre(1, 7, lon1, lat);  // 3840: the rectangle crosses longitude 0
  LuPieceTextureProjector cached, fresh;
  cached.Surface(rect, lon0, lat, sMap, 8, faces);
  LuSurfacePtr shifted = cached.Surface(rect, lon1, lat, sMap, 8, faces);
  LuSurfacePtr full = fresh.Surface(rect, lon1, lat, sMap, 8, faces);
  EXPECT_EQ(cached.FullProjections(), 1);
  int differ = 0;
  for (int j = 0; j < 80; ++j)
    for (int i = 0; i < 80; ++i) {
      float a = DecodeX(getpixel(shifted, i, j)), b = DecodeX(getpixel(full, i, j));
      float d = std::fabs(a - b);
      if (std::fmin(d, 4096 - d) > 1.5f ||
          std::fabs(DecodeY(getpixel(shifted, i, j)) - DecodeY(getpixel(full, i, j))) > 1.5f)
        ++differ;
    }
  EXPECT_EQ(differ, 0);
}

bool SameBytes(SDL_Surface* a, SDL_Surface* b) {
  if (!a || !b) return a == b;
  if (a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(PPointer(a, y, 0), PPointer(b, y, 0), static_cast<size_t>(a->w) * 4) != 0) return false;
  return true;
}

// The cells of a whole build in build order, at the build's texture size
// (larger on the cap rings, as the build's texture radius may be).
std::vector<LuPieceTextureBatch::Cell> BuildCells(const LuRingLayout& layout) {
  std::vector<LuPieceTextureBatch::Cell> cells;
  for (int r = 0; r < layout.Rings(); ++r) {
    const int P = layout.GetPieceRadius() + (r == 0 || r == layout.Rings() - 1 ? 6 : 0);
    for (int c = 0; c < layout.GetPieceCount(r); ++c) {
      LuPieceTextureBatch::Cell cell;
      cell.rect = LuRect(-P, -P, 2 * P, 2 * P);
      cell.n = layout.GetPieceCount(r);
      layout.TextureCentre(r, c, cell.lon, cell.lat);
      cells.push_back(cell);
    }
  }
  return cells;
}

// How a batch of a build's textures is run: the build's size, the workers
// it asks for, and whether the pool can start any.
struct BatchRun {
  const char* name;
  int total;
  int threads;
  bool noThreadStarts;
};

class PieceTextureBatchRun : public PieceTexture, public testing::WithParamInterface<BatchRun> {};

TEST_P(PieceTextureBatchRun, MakesTheTexturesOfOneByOneByteForByte) {
  const BatchRun& run = GetParam();
  SDL_Surface* faces[6] = {};
  const LuRingLayout layout(run.total);
  const std::vector<LuPieceTextureBatch::Cell> cells = BuildCells(layout);
  // Both start from a kept projection the first cell reuses, as after
  // another build of the same size, and end on one a later cell reuses.
  const LuPieceTextureBatch::Cell& warm = cells[1];
  const LuPieceTextureBatch::Cell& later = cells[cells.size() - 2];
  LuPieceTextureProjector single;
  single.Surface(warm.rect, warm.lon, warm.lat, sMap, warm.n, faces);
  std::vector<LuSurfacePtr> expected;
  for (const LuPieceTextureBatch::Cell& c : cells)
    expected.push_back(single.Surface(c.rect, c.lon, c.lat, sMap, c.n, faces));
  LuSurfacePtr expectedLater = single.Surface(later.rect, later.lon + 7, later.lat, sMap, later.n, faces);

  LuJobPool refusing([] { return false; });
  LuPieceTextureProjector projector;
  projector.Surface(warm.rect, warm.lon, warm.lat, sMap, warm.n, faces);
  {
    LuPieceTextureBatch batch(projector, cells, sMap, faces, run.threads,
                              run.noThreadStarts ? refusing : LuJobPool::Shared());
    for (size_t i = 0; i < cells.size(); ++i) {
      LuSurfacePtr t = batch.Take(i);
      ASSERT_TRUE(t) << i;
      EXPECT_TRUE(SameBytes(t, expected[i])) << "cell " << i;
    }
    EXPECT_FALSE(batch.Take(cells.size()));
  }
  EXPECT_EQ(projector.FullProjections(), single.FullProjections());
  LuSurfacePtr t = projector.Surface(later.rect, later.lon + 7, later.lat, sMap, later.n, faces);
  EXPECT_TRUE(SameBytes(t, expectedLater));
  EXPECT_EQ(projector.FullProjections(), single.FullProjections());
}

// On the calling thread alone, on workers, and asking for workers of a pool
// that cannot start one.
INSTANTIATE_TEST_SUITE_P(SmallAndLargestBuilds, PieceTextureBatchRun,
                         testing::Values(BatchRun{"Pieces8OnTheCaller", 8, 0, false},
                                         BatchRun{"Pieces8OnFourWorkers", 8, 4, false},
                                         BatchRun{"Pieces8WithoutAWorker", 8, 4, true},
                                         BatchRun{"Pieces376OnTheCaller", 376, 0, false},
                                         BatchRun{"Pieces376OnFourWorkers", 376, 4, false},
                                         BatchRun{"Pieces376WithoutAWorker", 376, 4, true}),
                         [](const testing::TestParamInfo<BatchRun>& run) { return std::string(run.param.name); });

TEST_F(PieceTexture, ABatchLeftEarlyFinishesWhatItBegan) {
  // One cell taken of many: the batch ends at once, and whichever ring's
  // projection the projector keeps is whole, so a later cell of any ring
  // reads the map where a fresh projection does.
  SDL_Surface* faces[6] = {};
  const LuRingLayout layout(96);
  const std::vector<LuPieceTextureBatch::Cell> cells = BuildCells(layout);
  int reused = 0;
  size_t first = 0;
  for (int r = 0; r < layout.Rings(); ++r) {
    LuPieceTextureProjector projector;
    {
      LuPieceTextureBatch batch(projector, cells, sMap, faces, 3);
      ASSERT_TRUE(batch.Take(0));
    }
    const int before = projector.FullProjections();
    const LuPieceTextureBatch::Cell& c = cells[first + 1];
    first += static_cast<size_t>(layout.GetPieceCount(r));
    LuSurfacePtr t = projector.Surface(c.rect, c.lon, c.lat, sMap, c.n, faces);
    if (projector.FullProjections() == before) ++reused;
    LuPieceTextureProjector fresh;
    LuSurfacePtr full = fresh.Surface(c.rect, c.lon, c.lat, sMap, c.n, faces);
    int differ = 0;
    for (int j = 0; j < full->h; ++j)
      for (int i = 0; i < full->w; ++i) {
        float d = std::fabs(DecodeX(getpixel(t, i, j)) - DecodeX(getpixel(full, i, j)));
        if (std::fmin(d, 4096 - d) > 1.5f ||
            std::fabs(DecodeY(getpixel(t, i, j)) - DecodeY(getpixel(full, i, j))) > 1.5f)
          ++differ;
      }
    EXPECT_EQ(differ, 0) << "ring " << r;
  }
  EXPECT_EQ(reused, 1);
}

TEST(PieceTextureBatch, CubeFacesAndNoSourceGiveWhatOneByOneGives) {
  LuSurfacePtr faces[6];
  SDL_Surface* raw[6];
  Uint32 seed = 99;
  for (int i = 0; i < 6; ++i) {
    faces[i] = LuSurfacePtr(CreateSurface(64, 64, kSurfaceRGBA));
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        seed = seed * 1664525u + 1013904223u;
        putpixel(faces[i], x, y, seed | 0xFF);
      }
    raw[i] = faces[i].Get();
  }
  const LuRingLayout layout(24);
  std::vector<LuPieceTextureBatch::Cell> cells;
  for (int r = 0; r < layout.Rings(); ++r)
    for (int c = 0; c < layout.GetPieceCount(r); ++c) {
      LuPieceTextureBatch::Cell cell;
      cell.rect = LuRect(-30, -30, 60, 60);
      cell.n = layout.GetPieceCount(r);
      layout.TextureCentre(r, c, cell.lon, cell.lat);
      cells.push_back(cell);
    }
  LuPieceTextureProjector single, projector;
  LuPieceTextureBatch batch(projector, cells, nullptr, raw, 3);
  for (size_t i = 0; i < cells.size(); ++i) {
    const LuPieceTextureBatch::Cell& c = cells[i];
    LuSurfacePtr t = batch.Take(i);
    ASSERT_TRUE(t);
    EXPECT_TRUE(SameBytes(t, single.Surface(c.rect, c.lon, c.lat, nullptr, c.n, raw))) << "cell " << i;
  }
  // Without a map and without face 0 nothing is made.
  raw[0] = nullptr;
  LuPieceTextureBatch none(projector, cells, nullptr, raw, 2);
  EXPECT_FALSE(none.Take(0));
  EXPECT_FALSE(none.Take(cells.size() - 1));
}

TEST(MapPixel, WrapsAtTheSeamAndStopsAtThePoles) {
  LuSurfacePtr map(CreateSurface(4096, 2048, kSurfaceRGBA));
  for (int y = 0; y < 2048; ++y)
    for (int x = 0; x < 4096; ++x) putpixel(map, x, y, x == 0 ? 0x0000FFFFu : (x == 4095 ? 0xFF0000FFu : 0x00FF00FFu));
  // Halfway between the last column and the first: red and blue blended,
  // fully opaque.
  Uint32 seam = MapPixel(map, 4095.5f, 1000);
  EXPECT_EQ(seam & 0xFF, 0xFFu);
  EXPECT_NEAR(static_cast<int>(seam >> 24), 128, 1);
  EXPECT_NEAR(static_cast<int>((seam >> 8) & 0xFF), 127, 1);
  // At the pole row the last row is read, not transparent black.
  EXPECT_EQ(MapPixel(map, 100, 2047.6f), 0x00FF00FFu);
  EXPECT_EQ(MapPixel(map, 100, 2048.0f), 0x00FF00FFu);
  // Inside: the plain bilinear read.
  EXPECT_EQ(MapPixel(map, 100.5f, 10.25f), getpixel(map, LuFixed::FromDouble(100.5), LuFixed::FromDouble(10.25)));
}

// The same noisy opaque picture in three layouts. Filtering works on each
// byte alone, so the textures of all three must hold the same colours, bit
// for bit: the 24-bit map takes the general filtered read throughout, the
// 32-bit maps read their pixels in place.
TEST(PieceTextureLayouts, ThirtyTwoBitMapsProjectAsTheGeneralRead) {
  struct Layout {
    const char* name;
    int depth;
    Uint32 r, g, b, a;
  };
  const Layout layouts[] = {{"RGBA", 32, 0xFF000000u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu},
                            {"ABGR", 32, 0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0xFF000000u},
                            {"RGB 24-bit", 24, 0xFF0000u, 0x00FF00u, 0x0000FFu, 0}};
  LuSurfacePtr maps[3];
  for (int m = 0; m < 3; ++m) {
    const Layout& l = layouts[m];
    maps[m] = LuSurfacePtr(SDL_CreateRGBSurface(SDL_SWSURFACE, 4096, 2048, l.depth, l.r, l.g, l.b, l.a));
    ASSERT_TRUE(maps[m]);
    Uint32 seed = 12345;
    for (int y = 0; y < 2048; ++y)
      for (int x = 0; x < 4096; ++x) {
        seed = seed * 1664525u + 1013904223u;
        putpixel(maps[m], x, y,
                 SDL_MapRGBA(maps[m]->format, static_cast<Uint8>(seed >> 24), static_cast<Uint8>(seed >> 16),
                             static_cast<Uint8>(seed >> 8), 255));
      }
  }
  SDL_Surface* faces[6] = {};
  for (int total : {24, 96}) {
    LuRingLayout layout(total);
    const int P = layout.GetPieceRadius();
    const LuRect rect(-P, -P, 2 * P, 2 * P);
    LuPieceTextureProjector projectors[3];
    // The first ring holds the pole; each ring's second cell comes from the
    // projector's cache, its last cell lies across longitude 0.
    for (int r = 0; r < layout.Rings(); r += 2) {
      const int n = layout.GetPieceCount(r);
      for (int c : {0, 1, n - 1}) {
        if (c >= n || (c == 1 && n < 3)) continue;
        int lon = 0, lat = 0;
        layout.TextureCentre(r, c, lon, lat);
        LuSurfacePtr t[3];
        for (int m = 0; m < 3; ++m) {
          t[m] = projectors[m].Surface(rect, lon, lat, maps[m], n, faces);
          ASSERT_TRUE(t[m]);
        }
        int differ = 0;
        for (int j = 0; j < 2 * P; ++j)
          for (int i = 0; i < 2 * P; ++i) {
            const Uint32 expected = getpixel(t[2], i, j);
            for (int m = 0; m < 2; ++m)
              if (ColorSample(maps[m]->format, getpixel(t[m], i, j)) != expected) ++differ;
          }
        EXPECT_EQ(differ, 0) << total << " pieces, ring " << r << ", cell " << c;
      }
    }
  }
}

TEST(PieceTextureCubeFaces, PicksTheFaceOfTheLargestComponent) {
  // Six faces of six colours; the cell at the equator facing +x (longitude
  // 2048, latitude 1024) shows face 0 at its centre.
  LuSurfacePtr faces[6];
  SDL_Surface* raw[6];
  const Uint32 colours[6] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFF00FFu, 0xFF00FFFFu, 0x00FFFFFFu};
  for (int i = 0; i < 6; ++i) {
    faces[i] = LuSurfacePtr(CreateSurface(32, 32, kSurfaceRGBA));
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) putpixel(faces[i], x, y, colours[i]);
    raw[i] = faces[i].Get();
  }
  LuPieceTextureProjector projector;
  LuSurfacePtr t = projector.Surface(LuRect(-4, -4, 8, 8), 2048, 1024, nullptr, 8, raw);
  ASSERT_TRUE(t);
  EXPECT_EQ(getpixel(t, 4, 4), colours[0]);
  // Ring 0's pole (latitude 2048) lies on -z: face 5.
  t = projector.Surface(LuRect(-4, -4, 8, 8), 0, 2040, nullptr, 4, raw);
  EXPECT_EQ(getpixel(t, 4, 4), colours[5]);
  // Without a map and without face 0 there is no texture.
  raw[0] = nullptr;
  EXPECT_FALSE(projector.Surface(LuRect(-4, -4, 8, 8), 2048, 1024, nullptr, 8, raw));
}

}  // namespace
