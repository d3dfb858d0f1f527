/*
 * Lays a ball of pieces out in rings from a fixed table and works out where each cell lies. The
 * constructor picks a table row, and centres, angles and outlines follow from its counts. Outline
 * takes global corners and tab directions from RingCell or TwelvePieceCell, then turns the corners
 * into the cell's frame with TransformPoint. TextureCentre and AngleA number a twelve-piece ring's
 * columns 0 to 11, while Outline uses the grid of sixteen. Cell centres are computed both in
 * sphere units and in radians, so the formulas must change together.
 */
#include "puzzle/ring_layout.h"

#include <cmath>

namespace {

// The arrays hold one entry per ring from ring 0 on, and entries past rings are zero. The counts
// add up to total: 4 + 12 + 16 + 16 + 12 + 4 = 64.
struct LayoutRow {
  int total;
  int rings;
  int counts[kMaxRings];
  int points[kMaxRings];
  int radius;
};

// clang-format off
const LayoutRow kRows[19] = {
    {8, 2, {4, 4}, {4, 4}, 600},
    {16, 3, {4, 8, 4}, {4, 4, 4}, 500},
    {24, 4, {4, 8, 8, 4}, {4, 4, 4, 4}, 400},
    {32, 5, {4, 8, 8, 8, 4}, {4, 4, 4, 4, 4}, 400},
    {40, 6, {4, 8, 8, 8, 8, 4}, {4, 4, 4, 4, 4, 4}, 300},
    {56, 6, {4, 8, 16, 16, 8, 4}, {4, 5, 4, 4, 5, 4}, 240},
    {64, 6, {4, 12, 16, 16, 12, 4}, {4, 4, 4, 4, 4, 4}, 240},
    {72, 7, {4, 8, 16, 16, 16, 8, 4}, {4, 5, 4, 4, 4, 5, 4}, 220},
    {80, 7, {4, 12, 16, 16, 16, 12, 4}, {4, 4, 4, 4, 4, 4, 4}, 220},
    {88, 8, {4, 8, 16, 16, 16, 16, 8, 4}, {4, 5, 4, 4, 4, 4, 5, 4}, 190},
    {96, 8, {4, 12, 16, 16, 16, 16, 12, 4}, {4, 4, 4, 4, 4, 4, 4, 4}, 190},
    {120, 8, {4, 8, 16, 32, 32, 16, 8, 4}, {4, 5, 5, 4, 4, 5, 5, 4}, 180},
    {152, 9, {4, 8, 16, 32, 32, 32, 16, 8, 4}, {4, 5, 5, 4, 4, 4, 5, 5, 4}, 160},
    {184, 10, {4, 8, 16, 32, 32, 32, 32, 16, 8, 4}, {4, 5, 5, 4, 4, 4, 4, 5, 5, 4}, 150},
    {216, 12, {4, 8, 16, 16, 32, 32, 32, 32, 16, 16, 8, 4}, {4, 5, 4, 5, 4, 4, 4, 4, 5, 4, 5, 4}, 140},
    {248, 13, {4, 8, 16, 16, 32, 32, 32, 32, 32, 16, 16, 8, 4}, {4, 5, 4, 5, 4, 4, 4, 4, 4, 5, 4, 5, 4}, 136},
    {280, 14, {4, 8, 16, 16, 32, 32, 32, 32, 32, 32, 16, 16, 8, 4},
     {4, 5, 4, 5, 4, 4, 4, 4, 4, 4, 5, 4, 5, 4}, 128},
    {344, 16, {4, 8, 16, 16, 32, 32, 32, 32, 32, 32, 32, 32, 16, 16, 8, 4},
     {4, 5, 4, 5, 4, 4, 4, 4, 4, 4, 4, 4, 5, 4, 5, 4}, 112},
    {376, 16, {4, 8, 16, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 16, 8, 4},
     {4, 5, 5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 4}, 104},
};

// Tab direction rows of the layouts without twelve-piece rings, one entry
// per edge.
const int kTabDirections[8][5] = {
    {1, -1, 1, -1, 0},  {-1, 1, -1, 1, 0},  {1, 1, -1, 1, -1}, {-1, 1, -1, -1, 1},
    {1, -1, 1, 1, -1},  {-1, 1, -1, 1, -1}, {1, -1, 1, -1, 1}, {-1, 1, -1, -1, 1},
};
// clang-format on

// The twelve-piece layouts' direction sequence, read from entry 0 or 1.
const int kTwelveDirections[5] = {-1, 1, -1, 1, -1};

const LayoutRow* FindRow(int pieces) {
  for (const LayoutRow& row : kRows)
    if (row.total == pieces) return &row;
  return nullptr;
}

int TabHeight(int total) {
  switch (total) {
    case 8:
    case 16:
    case 24:
      return 95;
    case 32:
    case 40:
    case 56:
    case 72:
      return 55;
    case 88:
      return 45;
    case 64:
    case 80:
    case 96:
      return 50;
    default:
      return 35;
  }
}

}  // namespace

// A second list of the totals in kRows, in the same order. Lookups read kRows, so a layout added
// to one must be added to the other.
const int LuRingLayout::kTotals[19] = {8,  16,  24,  32,  40,  56,  64,  72,  80, 88,
                                       96, 120, 152, 184, 216, 248, 280, 344, 376};

// mCounts and mPoints borrow the static table's arrays, so copies of a layout share them and
// nothing is freed. mPieces keeps the number asked for even when the 24-piece row stands in.
LuRingLayout::LuRingLayout(int pieces) {
  const LayoutRow* row = FindRow(pieces);
  const LayoutRow* fallback = FindRow(24);
  mPieces = pieces;
  mRings = row ? row->rings : fallback->rings;
  mCounts = row ? row->counts : fallback->counts;
  mPoints = row ? row->points : fallback->points;
  mRadius = row ? row->radius : 400;
}

bool LuRingLayout::IsLegalTotal(int pieces) { return FindRow(pieces) != nullptr; }

int LuRingLayout::RingsOf(int pieces) {
  const LayoutRow* row = FindRow(pieces);
  return row ? row->rings : 0;
}

int LuRingLayout::GetPieceCount(int ring) const { return ring >= 0 && ring < mRings ? mCounts[ring] : 0; }

int LuRingLayout::GetPointCount(int ring) const { return ring >= 0 && ring < mRings ? mPoints[ring] : 0; }

int LuRingLayout::GetPieceRadius() const { return mRadius; }

bool LuRingLayout::SplitAt4() const { return mRings >= 9 && GetPointCount(3) == 5; }

bool LuRingLayout::IsTwelvePieceRing(int ring) const {
  return IsTwelvePieceLayout() && (ring == 1 || ring == mRings - 2);
}

void LuRingLayout::TextureCentre(int ring, int column, int& longitude, int& latitude) const {
  int n = GetPieceCount(ring);
  // A ring outside the layout counts 0 pieces, which would divide by zero below.
  if (n <= 0) n = kMaxColumns;
  int W = 4096 / n;
  int H = 2048 / mRings;
  longitude = column * W + (n == 4 ? 0 : 2048 / n);
  latitude = 2048 - ((2 * ring + 1) * H) / 2;
  if (!IsTwelvePieceLayout()) return;
  if (IsTwelvePieceRing(ring)) {
    // Twelve pieces on a grid of sixteen: each third one is a wide piece
    // centred on a cap piece's meridian, exactly on it.
    int k = column + column / 3;
    longitude = column % 3 == 0 ? k * 256 : k * 256 + 128;
  } else if (ring == 0) {
    // The cap's centre moves toward the equator by about 0.207 of the ring's height: with 96
    // pieces 1920 becomes 1866.
    latitude = static_cast<int>(static_cast<float>(latitude) + static_cast<float>(H) * 0.41419995f * -0.5f);
  } else if (ring == mRings - 1) {
    latitude = static_cast<int>(static_cast<float>(latitude) + static_cast<float>(H) * 0.41419995f * 0.5f);
  }
}

float LuRingLayout::AngleA(int ring, int column) const {
  int n = GetPieceCount(ring);
  if (n <= 0) n = kMaxColumns;
  // Grid columns as in TextureCentre: 256 units are 0.3926991 radians, half of that 0.19634955.
  // The wide pieces need no half step and take the plain formula below.
  if (IsTwelvePieceRing(ring) && column % 3 != 0)
    return static_cast<float>(column + column / 3) * 0.3926991f + 0.19634955f;
  float a = static_cast<float>(column) * 2 * kPi / static_cast<float>(n);
  if (n != 4 && !IsTwelvePieceRing(ring)) a += kPi / static_cast<float>(n);
  return a;
}

float LuRingLayout::AngleB(int ring) const {
  float b = static_cast<float>(2 * ring + 1) * (kPi / 2) / static_cast<float>(mRings);
  if (IsTwelvePieceLayout()) {
    // TextureCentre's cap shift in radians: 0.2071 of a ring height of pi / mRings is 0.6506 /
    // mRings.
    if (ring == 0) b += 0.6506238f / static_cast<float>(mRings);
    if (ring == mRings - 1) b -= 0.6506238f / static_cast<float>(mRings);
  }
  return b;
}

float LuRingLayout::PatchAngle(int ring) const {
  int n = GetPieceCount(ring);
  if (n <= 0) n = kMaxColumns;
  return n > 4 ? kPi / static_cast<float>(n) : kPi / static_cast<float>(3 * n);
}

Lu3DTransformation LuRingLayout::Transformation(float a, float b) {
  // Z(a) as given is the turn about z by -a.
  return Lu3DRotationY(b) * Lu3DRotationZ(-a);
}

Lu3DTransformation LuRingLayout::Transformation(int lon, int lat) {
  return Transformation(static_cast<float>(lon - 2048) * kSphereUnit, static_cast<float>(1024 - lat) * kSphereUnit);
}

// The point becomes a unit vector, is turned and is read back as angles, so the centre itself
// comes out as (0, 0). Longitudes outside 0 .. 4095 need no wrapping first, since sine and cosine
// repeat.
LuPoint LuRingLayout::TransformPoint(LuPoint p, int lon, int lat) {
  Lu3DTransformation t = Transformation(lon, lat);
  float a = static_cast<float>(p.x - 2048) * kSphereUnit;
  float b = static_cast<float>(p.y) * kSphereUnit + kPi / 2;
  Lu3DPoint q(std::cos(a) * std::sin(b), std::sin(a) * std::sin(b), std::cos(b));
  Lu3DPoint r = t * q;
  double x = std::atan2(static_cast<double>(r.y), static_cast<double>(r.x)) / kSphereUnit;
  // A rounding step past 1 would make acos NaN.
  float z = r.z > 1 ? 1.0f : (r.z < -1 ? -1.0f : r.z);
  float y = (std::acos(z) - kPi / 2) / kSphereUnit;
  return LuPoint(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

bool LuRingLayout::Outline(int ring, int column, LuPieceOutline& out) const {
  if (ring < 0 || ring >= mRings) return false;
  CellCorners cell;
  // The latitude must be set before the cell is built, since TwelvePieceCell adds the caps' shift
  // to it.
  cell.lat = 2048 - ((2 * ring + 1) * GetPieceSize()) / 2;
  if (!(IsTwelvePieceLayout() ? TwelvePieceCell(ring, column, cell) : RingCell(ring, column, cell))) return false;

  const int count = cell.count, lon = cell.lon, lat = cell.lat;
  out.count = count;
  out.height = TabHeight(mPieces);
  out.margin = IsTwelvePieceLayout() ? 5 : 3;
  out.centreLongitude = lon;
  out.centreLatitude = lat;
  // The twelve-piece caps' outlines are drawn around their kite's middle
  // and placed on the cap's meridian.
  int placedLon = 0, placedLat = 0;
  // Undoes the sixteen-column numbering: grid column 5 is 5 - 1 = 4 for TextureCentre.
  TextureCentre(ring, IsTwelvePieceRing(ring) ? column - column / 4 : column, placedLon, placedLat);
  // This is -512 on the twelve-piece layouts' caps and 0 elsewhere. Only the global points take
  // it; the corners are turned about the unshifted centre.
  const int shift = placedLon - lon;
  for (int k = 0; k < kMaxCorners; ++k) {
    const LuPoint& g = cell.global[k];
    out.global[k] = k < count ? LuPoint(g.x + shift, g.y) : LuPoint();
    out.corners[k] = k < count ? TransformPoint(g, lon, lat) : LuPoint();
    out.dirs[k] = k < count ? cell.dirs[k] : 0;
  }
  return true;
}

// The ring layouts: four cap pieces meeting at each pole, four-cornered
// cells between, and five-cornered ones beside a ring of twice as many.
bool LuRingLayout::RingCell(int ring, int column, CellCorners& cell) const {
  const int R = mRings;
  const int r = ring;
  const int n = GetPieceCount(r);
  const int H = 2048 / R;
  const int count = GetPointCount(r);
  if (column < 0 || column >= n) return false;
  const int c = column;
  const int W = 4096 / n;
  int dx[kMaxCorners] = {0, 0, 0, 0, 0}, dy[kMaxCorners] = {0, 0, 0, 0, 0};
  int row = 0;
  if (r == 0) {
    // The first corner is the pole. The lower edge has a corner in its middle, at longitude c *
    // 1024, where two cells meet if ring 1 holds eight pieces.
    const int x[4] = {0, -512, 0, 512}, y[4] = {0, -H, -H, -H};
    for (int k = 0; k < 4; ++k) dx[k] = x[k], dy[k] = y[k];
    row = 1;
  } else if (r == R - 1) {
    const int x[4] = {-512, 0, 512, 0}, y[4] = {0, -H, 0, 0};
    for (int k = 0; k < 4; ++k) dx[k] = x[k], dy[k] = y[k];
    row = R % 2 == 0 ? 0 : 1;
  } else if (count == 4) {
    const int x[4] = {0, 0, W, W}, y[4] = {0, -H, -H, 0};
    for (int k = 0; k < 4; ++k) dx[k] = x[k], dy[k] = y[k];
    // Neighbours in a ring differ by one in r + c and take opposite rows, so their shared edge
    // gets opposite signs. Rows 2 and 3 hold the same signs on the halved edge, so the first
    // 32-piece ring needs row 0 in column 0. With 120 pieces that is ring 3, and (3 + 0 + 1) % 2 =
    // 0; with 216 pieces it is ring 4, and (4 + 0) % 2 = 0 without the extra 1.
    row = (n == 32 && !SplitAt4()) ? (r + c + 1) % 2 : (r + c) % 2;
  } else {
    // The fifth corner halves the edge that faces the ring of twice as many pieces: the lower edge
    // here, the upper one otherwise.
    if (GetPieceCount(r + 1) == 2 * n) {
      const int x[5] = {0, 0, W / 2, W, W}, y[5] = {0, -H, -H, -H, 0};
      for (int k = 0; k < 5; ++k) dx[k] = x[k], dy[k] = y[k];
    } else {
      const int x[5] = {0, 0, W, W, W / 2}, y[5] = {0, -H, -H, 0, 0};
      for (int k = 0; k < 5; ++k) dx[k] = x[k], dy[k] = y[k];
    }
    int p = (r + c) % 2;
    if (r < R / 2)
      row = 2 + p;
    else
      row = (R % 2 == 0 ? 4 : 6) + p;
  }
  cell.count = count;
  for (int k = 0; k < count; ++k) {
    cell.global[k] = LuPoint(c * W + dx[k], 1024 - r * H + dy[k]);
    cell.dirs[k] = kTabDirections[row][k];
  }
  cell.lon = c * W + (n == 4 ? 0 : 2048 / n);
  return true;
}

// The twelve-piece layouts: four kites at each cap, the twelve-piece rings
// on a grid of sixteen columns (each third piece a wide one), and ring
// boundaries shifted on the wide pieces' meridians.
bool LuRingLayout::TwelvePieceCell(int ring, int column, CellCorners& cell) const {
  const int R = mRings;
  const int r = ring;
  const int n = GetPieceCount(r);
  const int H = 2048 / R;
  LuPoint* g = cell.global;
  const bool twelve = IsTwelvePieceRing(r);
  const int n2 = twelve ? 16 : n;
  const int c = column;
  // On a twelve-piece ring every fourth grid column has no piece of its own: the wide piece of the
  // next column spreads over it.
  if (c < 0 || c >= n2 || (twelve && c % 4 == 3)) return false;
  const int W = 4096 / n2;
  cell.count = 4;
  int first = 0;
  if (r == 0) {
    int x = c * 1024;
    int t = static_cast<int>(1024 - 1.3 * H);
    g[0] = LuPoint(x + 512, 1024);
    g[1] = LuPoint(x, 1024 - H);
    g[2] = LuPoint(x + 512, t);
    g[3] = LuPoint(x + 1024, 1024 - H);
    first = 1;
  } else if (r == R - 1) {
    int x = c * 1024;
    int t = static_cast<int>(1.3 * H - 1024);
    g[0] = LuPoint(x + 512, t);
    g[1] = LuPoint(x, H - 1024);
    g[2] = LuPoint(x + 512, -1024);
    g[3] = LuPoint(x + 1024, H - 1024);
    first = mPieces == 80 ? 0 : 1;
  } else {
    int left = (c * 4096) / n2, right = (c * 4096 + 4096) / n2;
    int top = 1024 - r * H, bottom = 1024 - H - r * H;
    LuPoint P0(left, bottom), P1(right, bottom), P2(right, top), P3(left, top);
    // Shifts of the ring boundaries on the wide pieces' meridians.
    int s[kMaxRings] = {0};
    int d = static_cast<int>(0.3 * H);
    int m = (R - 1) / 2;
    // The shifts shrink toward the equator and mirror across it. With 96 pieces d is 76 and m is
    // 3, so s[0] to s[2] are -76, -50, -25, s[4] to s[6] are 25, 50, 76, and s[3], on the equator,
    // stays 0.
    for (int i = 0; i < m; ++i) {
      s[i] = -(((m - i) * d) / m);
      s[R - 2 - i] = ((m - i) * d) / m;
    }
    if (c % 4 == 0) {
      P0.y += s[r];
      P3.y += s[r - 1];
    } else if (c % 4 == 3) {
      P1.y += s[r];
      P2.y += s[r - 1];
    }
    if (r == 1) {
      // The wide piece becomes a kite that touches the upper boundary in one point, and its
      // neighbours stretch an upper corner to that point. With 96 pieces column 4 gets (1024,
      // 462), (1280, 512), (1024, 692), (768, 512). P2 must take P3 before P3 moves to the left
      // tip.
      if (c % 4 == 0) {
        P2 = P3;
        P3 = LuPoint((c * 4096 - 4096) / n2, 1024 - 2 * H);
      } else if (c % 4 == 1) {
        P3 = LuPoint((c * 4096 - 4096) / n2, 1024 - H + s[0]);
      } else if (c % 4 == 2) {
        P2 = LuPoint((c * 4096 + 8192) / n2, 1024 - H + s[0]);
      }
    }
    if (r == R - 2) {
      if (c % 4 == 0) {
        P1 = P0;
        P0 = LuPoint((c * 4096 - 4096) / n2, 1024 - r * H);
      } else if (c % 4 == 1) {
        P0 = LuPoint((c * 4096 - 4096) / n2, 1024 - H - r * H + s[r]);
      } else if (c % 4 == 2) {
        P1 = LuPoint((c * 4096 + 8192) / n2, 1024 - H - r * H + s[r]);
      }
    }
    g[0] = P0;
    g[1] = P1;
    g[2] = P2;
    g[3] = P3;
    first = (r + c) % 2;
  }
  // first is 0 or 1, so the index stays within the five entries.
  for (int k = 0; k < 4; ++k) cell.dirs[k] = kTwelveDirections[first + k];
  cell.lon = (twelve && c % 4 == 0) ? c * W : c * W + 2048 / n2;
  if (r == 0) cell.lat = static_cast<int>(static_cast<float>(cell.lat) + static_cast<float>(H) * 0.41419995f * -0.5f);
  if (r == R - 1)
    cell.lat = static_cast<int>(static_cast<float>(cell.lat) + static_cast<float>(H) * 0.41419995f * 0.5f);
  return true;
}
