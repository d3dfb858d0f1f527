// The nineteen layouts, cell centres and angles, the frame rotation and the
// outlines: every edge two pieces share has the same end points in both
// and opposite tab directions.
#include "puzzle/ring_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One expected layout; counts and points hold one entry for each ring, from ring 0 on.
struct Row {
  int total, rings, radius;
  std::vector<int> counts, points;
};

// Joins head, the repeated value and tail. Repeat({4, 8, 16}, 32, 3, {16, 8, 4}) gives nine
// entries that add up to 152, the total of that row.
std::vector<int> Repeat(std::vector<int> head, int value, int times, std::vector<int> tail) {
  for (int i = 0; i < times; ++i) head.push_back(value);
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST(RingLayout, TheNineteenLayouts) {
  // Five points mark a ring whose pieces border a ring with twice as many: one of their edges is
  // split by an extra corner. In the 120-piece row this holds for the rings of 8 and 16. The caps
  // have four points with their split edge included.
  const std::vector<Row> rows = {
      {8, 2, 600, {4, 4}, {4, 4}},
      {16, 3, 500, {4, 8, 4}, {4, 4, 4}},
      {24, 4, 400, {4, 8, 8, 4}, {4, 4, 4, 4}},
      {32, 5, 400, {4, 8, 8, 8, 4}, {4, 4, 4, 4, 4}},
      {40, 6, 300, {4, 8, 8, 8, 8, 4}, {4, 4, 4, 4, 4, 4}},
      {56, 6, 240, {4, 8, 16, 16, 8, 4}, {4, 5, 4, 4, 5, 4}},
      {64, 6, 240, {4, 12, 16, 16, 12, 4}, {4, 4, 4, 4, 4, 4}},
      {72, 7, 220, {4, 8, 16, 16, 16, 8, 4}, {4, 5, 4, 4, 4, 5, 4}},
      {80, 7, 220, {4, 12, 16, 16, 16, 12, 4}, {4, 4, 4, 4, 4, 4, 4}},
      {88, 8, 190, {4, 8, 16, 16, 16, 16, 8, 4}, {4, 5, 4, 4, 4, 4, 5, 4}},
      {96, 8, 190, {4, 12, 16, 16, 16, 16, 12, 4}, {4, 4, 4, 4, 4, 4, 4, 4}},
      {120, 8, 180, {4, 8, 16, 32, 32, 16, 8, 4}, {4, 5, 5, 4, 4, 5, 5, 4}},
      {152, 9, 160, Repeat({4, 8, 16}, 32, 3, {16, 8, 4}), Repeat({4, 5, 5}, 4, 3, {5, 5, 4})},
      {184, 10, 150, Repeat({4, 8, 16}, 32, 4, {16, 8, 4}), Repeat({4, 5, 5}, 4, 4, {5, 5, 4})},
      {216, 12, 140, Repeat({4, 8, 16, 16}, 32, 4, {16, 16, 8, 4}), Repeat({4, 5, 4, 5}, 4, 4, {5, 4, 5, 4})},
      {248, 13, 136, Repeat({4, 8, 16, 16}, 32, 5, {16, 16, 8, 4}), Repeat({4, 5, 4, 5}, 4, 5, {5, 4, 5, 4})},
      {280, 14, 128, Repeat({4, 8, 16, 16}, 32, 6, {16, 16, 8, 4}), Repeat({4, 5, 4, 5}, 4, 6, {5, 4, 5, 4})},
      {344, 16, 112, Repeat({4, 8, 16, 16}, 32, 8, {16, 16, 8, 4}), Repeat({4, 5, 4, 5}, 4, 8, {5, 4, 5, 4})},
      {376, 16, 104, Repeat({4, 8, 16}, 32, 10, {16, 8, 4}), Repeat({4, 5, 5}, 4, 10, {5, 5, 4})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.total);
    LuRingLayout layout(row.total);
    EXPECT_TRUE(LuRingLayout::IsLegalTotal(row.total));
    ASSERT_EQ(layout.Rings(), row.rings);
    ASSERT_EQ(static_cast<int>(row.counts.size()), row.rings);
    EXPECT_EQ(layout.GetPieceRadius(), row.radius);
    // Pole to pole measures 2048 units, and the division drops the remainder: seven rings give
    // 292.
    EXPECT_EQ(layout.GetPieceSize(), 2048 / row.rings);
    int sum = 0;
    for (int r = 0; r < row.rings; ++r) {
      EXPECT_EQ(layout.GetPieceCount(r), row.counts[r]) << "ring " << r;
      EXPECT_EQ(layout.GetPointCount(r), row.points[r]) << "ring " << r;
      sum += layout.GetPieceCount(r);
    }
    EXPECT_EQ(sum, row.total);
    EXPECT_EQ(layout.IsTwelvePieceLayout(), row.total == 64 || row.total == 80 || row.total == 96);
    // In these four layouts two rings of sixteen come before the first ring of 32, which is
    // therefore ring 4.
    EXPECT_EQ(layout.SplitAt4(), row.total == 216 || row.total == 248 || row.total == 280 || row.total == 344);
    // Rings past the layout hold nothing.
    EXPECT_EQ(layout.GetPieceCount(row.rings), 0);
    EXPECT_EQ(layout.GetPieceCount(-1), 0);
  }
  // Any other total takes the 24-piece rows and radius 400.
  LuRingLayout other(100);
  // An unknown total still builds a usable layout, so the object does not reveal the bad number.
  // Callers have to ask IsLegalTotal or RingsOf, where 0 means no layout.
  EXPECT_FALSE(LuRingLayout::IsLegalTotal(100));
  EXPECT_EQ(LuRingLayout::RingsOf(100), 0);
  EXPECT_EQ(other.Rings(), 4);
  EXPECT_EQ(other.GetPieceCount(1), 8);
  EXPECT_EQ(other.GetPieceRadius(), 400);
}

TEST(RingLayout, CellCentresAndAngles) {
  struct Case {
    int total, ring, column, lon, lat;
    float A, B;
  };
  // A full turn is 4096 units of longitude, and latitude falls from 2048 at ring 0's pole to 0 at
  // the other. For 24 pieces a ring is 512 high, so ring 1 has its centre at 2048 - 768 = 1280 and
  // angle B = 768 / 2048 * pi = 3 pi / 8. Longitude 256 gives angle A = 256 / 4096 * 2 pi = pi /
  // 8.
  const Case cases[] = {
      {24, 0, 0, 0, 1792, 0, kPi / 8},
      {24, 1, 0, 256, 1280, kPi / 8, 3 * kPi / 8},
      {96, 1, 0, 0, 1664, 0, 3 * kPi / 16},
      {96, 1, 1, 384, 1664, 3 * kPi / 16, 3 * kPi / 16},
      // The wide pieces lie exactly on the caps' meridians.
      {96, 1, 3, 1024, 1664, kPi / 2, 3 * kPi / 16},
      {96, 1, 9, 3072, 1664, 3 * kPi / 2, 3 * kPi / 16},
      // The twelve-piece caps move 0.2071 H toward the equator.
      {96, 0, 0, 0, 1866, 0, kPi / 16 + 0.6506238f / 8},
      {96, 7, 2, 2048, 181, kPi, 15 * kPi / 16 - 0.6506238f / 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.total << " (" << c.ring << ", " << c.column << ")");
    LuRingLayout layout(c.total);
    // Neither value can be a real centre, so an output left unset fails the checks below.
    int lon = -1, lat = -1;
    layout.TextureCentre(c.ring, c.column, lon, lat);
    EXPECT_EQ(lon, c.lon);
    EXPECT_EQ(lat, c.lat);
    EXPECT_NEAR(layout.AngleA(c.ring, c.column), c.A, 1e-5);
    EXPECT_NEAR(layout.AngleB(c.ring), c.B, 1e-5);
  }
  LuRingLayout layout(24);
  EXPECT_NEAR(layout.PatchAngle(0), kPi / 12, 1e-6);
  EXPECT_NEAR(layout.PatchAngle(1), kPi / 8, 1e-6);
  // Cells past the layout still get finite rotator angles.
  EXPECT_TRUE(std::isfinite(layout.AngleA(10, 20)));
}

TEST(RingLayout, TransformPointCentresEveryCell) {
  for (int lon : {0, 256, 1023, 2048, 4000}) {
    for (int lat : {200, 1024, 1664, 1845}) {
      // The point's y counts from the equator but the centre's latitude from the far pole, hence
      // the 1024 taken off to name the same spot twice. One unit is allowed for rounding.
      LuPoint p = LuRingLayout::TransformPoint(LuPoint(lon, lat - 1024), lon, lat);
      EXPECT_LE(std::abs(p.x), 1) << lon << " " << lat;
      EXPECT_LE(std::abs(p.y), 1) << lon << " " << lat;
    }
  }
  LuPoint east = LuRingLayout::TransformPoint(LuPoint(356, 0), 256, 1024);
  EXPECT_NEAR(east.x, 100, 1);
  EXPECT_NEAR(east.y, 0, 1);
  // Nearer ring 0's pole is up (positive y).
  LuPoint north = LuRingLayout::TransformPoint(LuPoint(256, 100), 256, 1024);
  EXPECT_NEAR(north.y, 100, 1);
}

// Copies only the first count points, because the outline object is reused and a piece with four
// points may follow one with five.
std::vector<LuPoint> Global(const LuPieceOutline& o) { return std::vector<LuPoint>(o.global, o.global + o.count); }

TEST(RingLayout, OutlinesOfCapsKitesAndSplitEdges) {
  LuPieceOutline o;
  LuRingLayout l24(24);
  ASSERT_TRUE(l24.Outline(0, 0, o));
  // The cap reaches from the pole at 1024 down to 512 and is 4096 / 4 = 1024 wide. The point (0,
  // 512) halves its lower edge where two pieces of ring 1 meet.
  EXPECT_EQ(Global(o), (std::vector<LuPoint>{{0, 1024}, {-512, 512}, {0, 512}, {512, 512}}));
  EXPECT_EQ(o.centreLongitude, 0);
  EXPECT_EQ(o.centreLatitude, 1792);
  EXPECT_EQ(std::vector<int>(o.dirs, o.dirs + 4), (std::vector<int>{-1, 1, -1, 1}));
  EXPECT_EQ(o.height, 95);
  EXPECT_EQ(o.margin, 3);

  ASSERT_TRUE(l24.Outline(1, 0, o));
  // Eight pieces share 4096 units, so column 0 spans 0 to 512, and ring 1 lies between 512 and the
  // equator.
  EXPECT_EQ(Global(o), (std::vector<LuPoint>{{0, 512}, {0, 0}, {512, 0}, {512, 512}}));
  EXPECT_EQ(o.centreLongitude, 256);
  EXPECT_EQ(std::vector<int>(o.dirs, o.dirs + 4), (std::vector<int>{-1, 1, -1, 1}));
  // The corners in the cell's frame: top-left is west and up of the
  // centre, bottom-right east and down.
  EXPECT_LT(o.corners[0].x, 0);
  EXPECT_GT(o.corners[0].y, 0);
  EXPECT_GT(o.corners[2].x, 0);
  EXPECT_LT(o.corners[2].y, 0);

  LuRingLayout l120(120);              // H = 256
  ASSERT_TRUE(l120.Outline(2, 0, o));  // 16 pieces over 32: the lower edge split
  // Ring 2 runs from 1024 - 2 * 256 = 512 down to 256. The extra point (128, 256) is the corner
  // where two of the narrower pieces below meet.
  EXPECT_EQ(Global(o), (std::vector<LuPoint>{{0, 512}, {0, 256}, {128, 256}, {256, 256}, {256, 512}}));
  ASSERT_TRUE(l120.Outline(5, 1, o));  // 16 pieces under 32: the upper edge split
  EXPECT_EQ(Global(o), (std::vector<LuPoint>{{256, -256}, {256, -512}, {512, -512}, {512, -256}, {384, -256}}));
  for (int c = 0; c < 3; ++c) {
    ASSERT_TRUE(l120.Outline(3, c, o));
    // Neighbours in a ring must alternate. Column 0 gives (3 + 0 + 1) % 2 = 0 and direction 1,
    // column 1 gives -1.
    int row = (3 + c + 1) % 2;
    EXPECT_EQ(o.dirs[0], row == 0 ? 1 : -1) << c;
    EXPECT_EQ(o.height, 35);
  }
  LuRingLayout l216(216);
  for (int c = 0; c < 3; ++c) {
    ASSERT_TRUE(l216.Outline(4, c, o));
    // This layout's ring 4 uses the parity without the added 1, so column 0 again starts with
    // direction 1.
    EXPECT_EQ(o.dirs[0], (4 + c) % 2 == 0 ? 1 : -1) << c;
  }

  LuRingLayout l64(64);
  ASSERT_TRUE(l64.Outline(1, 0, o));
  // The wide piece is a kite on the cap's meridian. Its corner at (0, 581) fits the cap's (0, 580)
  // only to within a unit, a rounding difference that Same below allows for.
  EXPECT_EQ(Global(o), (std::vector<LuPoint>{{0, 291}, {256, 342}, {0, 581}, {-256, 342}}));
  EXPECT_EQ(o.centreLongitude, 0);
  EXPECT_EQ(o.margin, 5);
  EXPECT_EQ(o.height, 50);
  ASSERT_TRUE(l64.Outline(1, 1, o));
  // This piece shares the slanted edge between (256, 342) and (0, 581) with the kite.
  EXPECT_EQ(Global(o), (std::vector<LuPoint>{{256, 342}, {512, 342}, {512, 683}, {0, 581}}));
  ASSERT_TRUE(l64.Outline(0, 0, o));
  // Drawn around the kite's middle at 512 and placed on the cap's meridian
  // at 0: (512, 1024), (0, 683), (512, 580), (1024, 683) shifted by -512.
  EXPECT_EQ(Global(o), (std::vector<LuPoint>{{0, 1024}, {-512, 683}, {0, 580}, {512, 683}}));
  EXPECT_EQ(o.centreLongitude, 512);
  EXPECT_EQ(std::vector<int>(o.dirs, o.dirs + 4), (std::vector<int>{1, -1, 1, -1}));
  // The grid of sixteen has no column 3 on a twelve-piece ring.
  EXPECT_FALSE(l64.Outline(1, 3, o));
  // Six rings are numbered 0 to 5, so ring 6 is the first one out of range.
  EXPECT_FALSE(l64.Outline(6, 0, o));
}

// One edge of one piece in global sphere units.
struct Edge {
  // The column is the running piece number and not the grid column that Outline takes; index is
  // the position of the edge's first point in the outline.
  int ring, column, index;
  LuPoint from, to;
  int dir;
};

// All meridians meet at a pole, so longitude means nothing there. Points within 12 units of 1024
// or -1024 count as the pole.
bool AtPole(const LuPoint& p) { return std::abs(p.y) >= 1012; }

// Longitudes wrap at 4096, and % keeps the sign in C++, hence the second modulo. For x = 4094 and
// 2 the difference 4092 is above 2048 and becomes -4, which is just within the tolerance. Two
// points at a pole match whatever their longitude, provided it is the same pole.
bool Same(const LuPoint& a, const LuPoint& b) {
  if (AtPole(a) || AtPole(b)) return AtPole(a) && AtPole(b) && (a.y > 0) == (b.y > 0);
  int dx = ((a.x - b.x) % 4096 + 4096) % 4096;
  if (dx > 2048) dx -= 4096;
  return std::abs(dx) <= 4 && std::abs(a.y - b.y) <= 4;
}

TEST(RingLayout, EverySharedEdgeMatchesInBothPieces) {
  for (int total : LuRingLayout::kTotals) {
    SCOPED_TRACE(total);
    LuRingLayout layout(total);
    // The edges of all pieces are gathered before any is matched, since a partner may lie in a
    // later ring.
    std::vector<Edge> edges;
    for (int r = 0; r < layout.Rings(); ++r) {
      int n = layout.GetPieceCount(r);
      for (int c = 0; c < n; ++c) {
        // Twelve-piece rings are addressed on a grid of sixteen whose every fourth column is
        // missing: pieces 0, 1, 2, 3 become columns 0, 1, 2, 4. Passing c itself would fail at
        // column 3.
        int k = layout.IsTwelvePieceRing(r) ? c + c / 3 : c;
        LuPieceOutline o;
        ASSERT_TRUE(layout.Outline(r, k, o)) << r << " " << k;
        for (int e = 0; e < o.count; ++e)
          edges.push_back({r, c, e, o.global[e], o.global[(e + 1) % o.count], o.dirs[e]});
      }
    }
    int unmatched = 0;
    for (size_t i = 0; i < edges.size(); ++i) {
      const Edge& a = edges[i];
      if (AtPole(a.from) && AtPole(a.to)) continue;  // a point, not an edge
      bool found = false;
      for (size_t j = 0; j < edges.size() && !found; ++j) {
        const Edge& b = edges[j];
        if (i == j || (a.ring == b.ring && a.column == b.column)) continue;
        // Outlines run counter-clockwise, so two neighbours walk their common edge in opposite
        // directions and the end points are compared crosswise. For 24 pieces the cap goes from
        // (0, 512) to (512, 512) and the piece below it goes back.
        if (Same(a.from, b.to) && Same(a.to, b.from)) {
          found = true;
          // Opposite signs let the tab of one piece fit the other. In the same 24-piece example
          // the cap has -1 and the piece below 1.
          EXPECT_EQ(a.dir, -b.dir) << "ring " << a.ring << " column " << a.column << " edge " << a.index << " and ring "
                                   << b.ring << " column " << b.column << " edge " << b.index;
        }
      }
      if (!found) {
        ++unmatched;
        ADD_FAILURE() << "no partner for ring " << a.ring << " column " << a.column << " edge " << a.index << " ("
                      << a.from.x << ", " << a.from.y << ") -> (" << a.to.x << ", " << a.to.y << ")";
      }
      // After the sixth edge without a partner the whole test ends, later layouts included, which
      // keeps the output readable when a layout is wrong throughout.
      if (unmatched > 5) return;
    }
  }
}

}  // namespace
