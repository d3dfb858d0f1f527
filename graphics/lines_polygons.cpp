#include "graphics/lines_polygons.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "graphics/image_drawing.h"
#include "graphics/raster_bounds.h"

using raster::Box;

namespace {

const int64_t kOne = int64_t(1) << 32;
const int64_t kLargestSlope = INT64_MAX;

inline int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }
using raster::Max64;
using raster::Min64;

// Swaps the end points so that the first one is not right of the second.
template <class T>
inline void OrderLeftToRight(T* x0, T* y0, T* x1, T* y1) {
  if (*x0 > *x1) {
    std::swap(*x0, *x1);
    std::swap(*y0, *y1);
  }
}

// Row of raw writes [xa, xb) clipped to the box.
void RawSpan(SDL_Surface* dst, const Box& box, int64_t y, int64_t xa, int64_t xb, unsigned int pixel) {
  if (y < box.y0 || y >= box.y1) return;
  xa = Max64(xa, box.x0);
  xb = Min64(xb, box.x1);
  if (xa >= xb) return;
  if (dst->format->BytesPerPixel == 4) {
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch);
    for (int64_t x = xa; x < xb; ++x) row[x] = pixel;
    return;
  }
  for (int64_t x = xa; x < xb; ++x) putpixel(dst, static_cast<int>(x), static_cast<int>(y), pixel);
}

// Column of raw writes [ya, yb) clipped to the box.
void RawColumn(SDL_Surface* dst, const Box& box, int64_t x, int64_t ya, int64_t yb, unsigned int pixel) {
  if (x < box.x0 || x >= box.x1) return;
  ya = Max64(ya, box.y0);
  yb = Min64(yb, box.y1);
  for (int64_t y = ya; y < yb; ++y) putpixel(dst, static_cast<int>(x), static_cast<int>(y), pixel);
}

// Per-step increment of the 16-bit error accumulator: (minor << 16) / major
// truncated to 16 bits (0 for an exact diagonal).
inline uint32_t Increment(int64_t minor, int64_t major) {
  return static_cast<uint32_t>(((minor << 16) / major) & 0xFFFF);
}

// The range [lo, hi] of step indices limited to those whose major
// coordinate start + sign * i lies in [b0, b1).
inline void LimitSteps(int64_t start, int sign, int b0, int b1, int64_t* lo, int64_t* hi) {
  if (sign > 0) {
    *lo = Max64(*lo, b0 - start);
    *hi = Min64(*hi, b1 - 1 - start);
  } else {
    *lo = Max64(*lo, start - (b1 - 1));
    *hi = Min64(*hi, start - b0);
  }
}

// Minor steps taken and decision value of a Bresenham walk before step k
// (closed form of the incremental walk; 128-bit because the products of
// 32-bit extents overflow 64 bits).
inline void StartDecision(int64_t major, int64_t minor, int64_t k, int64_t* m, int64_t* d) {
  if (major == 0) {
    *m = 0;
    *d = 2 * minor - major;
    return;
  }
  __int128 twoMinor = static_cast<__int128>(2) * minor, twoMajor = static_cast<__int128>(2) * major;
  __int128 moved = (twoMinor * k + major) / twoMajor;
  *m = static_cast<int64_t>(moved);
  *d = static_cast<int64_t>(twoMinor * (k + 1) - major - twoMajor * moved);
}

}  // namespace

// ---------------------------------------------------------------- LuEdge

LuEdge::LuEdge() : x1(0), y1(0), x2(0), y2(0) {
  slope = raster::FromRaw(kLargestSlope);
  x = raster::FromRaw(0);
}

LuEdge::LuEdge(LuPoint a, LuPoint b) {
  if (b.y < a.y || (b.y == a.y && b.x < a.x)) {
    LuPoint t = a;
    a = b;
    b = t;
  }
  x1 = a.x;
  y1 = a.y;
  x2 = b.x;
  y2 = b.y;
  x = raster::FromRaw(0);
  if (y2 == y1) {
    slope = raster::FromRaw(kLargestSlope);
  } else {
    // ((x2 - x1) << 32) / (y2 - y1) in 128 bits, so that wide edges do not
    // overflow the shift; a result beyond the 32.32 range saturates.
    __int128 q = (static_cast<__int128>(int64_t(x2) - x1) * kOne) / (int64_t(y2) - y1);
    if (q > INT64_MAX) q = INT64_MAX;
    if (q < INT64_MIN) q = INT64_MIN;
    slope = raster::FromRaw(static_cast<int64_t>(q));
  }
}

void LuEdge::SetCurrentX(int y) {
  x = raster::FromRaw(raster::WrapAdd(int64_t(x1) * kOne, raster::WrapMul(raster::Raw(slope), int64_t(y) - y1)));
}

bool operator<(LuEdge const& a, LuEdge const& b) {
  if (a.y1 != b.y1) return a.y1 < b.y1;
  if (a.x1 != b.x1) return a.x1 < b.x1;
  int64_t sa = raster::Raw(a.slope), sb = raster::Raw(b.slope);
  if (sa != sb) return sa < sb;
  return int64_t(a.y2) - a.y1 < int64_t(b.y2) - b.y1;
}

int LuEdge_compare(void const* a, void const* b) {
  LuEdge const& ea = *static_cast<LuEdge const*>(a);
  LuEdge const& eb = *static_cast<LuEdge const*>(b);
  if (ea < eb) return -1;
  if (eb < ea) return 1;
  return 0;
}

// ---------------------------------------------------------------- lines

void DrawLine(SDL_Surface* dst, int x0, int y0, int x1, int y1, unsigned int pixel) {
  Box box;
  if (!raster::WritableBox(dst, &box)) return;
  OrderLeftToRight(&x0, &y0, &x1, &y1);
  int64_t dx = int64_t(x1) - x0;
  int64_t dy = Abs64(int64_t(y1) - y0);
  int sy = y1 >= y0 ? 1 : -1;
  // The decision value after k steps is known in closed form: the minor
  // coordinate has moved floor((2 minor k + major) / (2 major)) times. So
  // the walk starts at the first step inside the box instead of walking
  // the off-surface part of a long line.
  if (dy <= dx) {
    int64_t lo = 0, hi = dx;
    LimitSteps(x0, 1, box.x0, box.x1, &lo, &hi);
    if (lo > hi) return;
    int64_t major = dx, minor = dy;
    int64_t m = 0, d = 0;
    StartDecision(major, minor, lo, &m, &d);
    int64_t y = y0 + sy * m;
    for (int64_t k = lo; k <= hi; ++k) {
      raster::Put(dst, box, x0 + k, y, pixel);
      if (d >= 0) {
        y += sy;
        d += 2 * (minor - major);
      } else {
        d += 2 * minor;
      }
    }
  } else {
    int64_t lo = 0, hi = dy;
    LimitSteps(y0, sy, box.y0, box.y1, &lo, &hi);
    if (lo > hi) return;
    int64_t major = dy, minor = dx;
    int64_t m = 0, d = 0;
    StartDecision(major, minor, lo, &m, &d);
    int64_t x = x0 + m;
    for (int64_t k = lo; k <= hi; ++k) {
      raster::Put(dst, box, x, y0 + sy * k, pixel);
      if (d >= 0) {
        x += 1;
        d += 2 * (minor - major);
      } else {
        d += 2 * minor;
      }
    }
  }
}

void DrawLine(SDL_Surface* dst, int x0, int y0, int x1, int y1, LuColor const& colour) {
  if (!dst) return;
  DrawLine(dst, x0, y0, x1, y1, SDL_MapRGBA(dst->format, colour.r, colour.g, colour.b, 255));
}

void DrawAntiAliasedLine(SDL_Surface* dst, int x0, int y0, int x1, int y1, unsigned int pixel) {
  Box box;
  if (!raster::WritableBox(dst, &box)) return;
  if (x0 == x1 && y0 == y1) {
    raster::Put(dst, box, x0, y0, pixel);
    return;
  }
  OrderLeftToRight(&x0, &y0, &x1, &y1);
  raster::Put(dst, box, x0, y0, pixel);
  int64_t dx = int64_t(x1) - x0;
  int64_t dyS = int64_t(y1) - y0;
  int64_t dy = Abs64(dyS);
  int sy = dyS >= 0 ? 1 : -1;
  bool diagonal = dy == dx;
  if (dy <= dx) {
    uint32_t inc = Increment(dy, dx);
    // Steps 1 .. dx - 1; after i steps the accumulator holds i * inc mod
    // 2^16 and has wrapped floor(i * inc / 2^16) times.
    int64_t lo = 1, hi = dx - 1;
    LimitSteps(x0, 1, box.x0, box.x1, &lo, &hi);
    for (int64_t i = lo; i <= hi; ++i) {
      uint64_t sum = uint64_t(i) * inc;
      int64_t moved = diagonal ? i : int64_t(sum >> 16);
      unsigned w = static_cast<unsigned>((sum & 0xFFFF) >> 8);
      int64_t y = y0 + sy * moved;
      raster::Blend(dst, box, x0 + i, y, pixel, sGamma[255 - w]);
      raster::Blend(dst, box, x0 + i, y + sy, pixel, sGamma[w]);
    }
  } else {
    uint32_t inc = Increment(dx, dy);
    int64_t lo = 1, hi = dy - 1;
    LimitSteps(y0, sy, box.y0, box.y1, &lo, &hi);
    for (int64_t i = lo; i <= hi; ++i) {
      uint64_t sum = uint64_t(i) * inc;
      int64_t x = x0 + int64_t(sum >> 16);
      unsigned w = static_cast<unsigned>((sum & 0xFFFF) >> 8);
      int64_t y = y0 + sy * i;
      raster::Blend(dst, box, x, y, pixel, sGamma[255 - w]);
      raster::Blend(dst, box, x + 1, y, pixel, sGamma[w]);
    }
  }
  raster::Put(dst, box, x1, y1, pixel);
}

void DrawAntiAliasedLine(SDL_Surface* dst, int x0, int y0, int x1, int y1, LuColor const& colour) {
  if (!dst) return;
  DrawAntiAliasedLine(dst, x0, y0, x1, y1, SDL_MapRGBA(dst->format, colour.r, colour.g, colour.b, 255));
}

void DrawAntiAliasedLine(SDL_Surface* dst, LuFixed fx0, LuFixed fy0, LuFixed fx1, LuFixed fy1, unsigned int pixel) {
  Box box;
  if (!raster::WritableBox(dst, &box)) return;
  int64_t ax = raster::Raw(fx0), ay = raster::Raw(fy0);
  int64_t bx = raster::Raw(fx1), by = raster::Raw(fy1);
  OrderLeftToRight(&ax, &ay, &bx, &by);
  // Extents in 128 bits: the raw values may be far apart.
  __int128 dx = static_cast<__int128>(bx) - ax;
  __int128 dyS = static_cast<__int128>(by) - ay;
  __int128 dy = dyS < 0 ? -dyS : dyS;
  int sy = dyS >= 0 ? 1 : -1;
  int64_t ix0 = raster::IntPart(ax), iy0 = raster::IntPart(ay);
  int64_t ix1 = raster::IntPart(bx), iy1 = raster::IntPart(by);
  if (dx == 0 && dy == 0) {
    raster::Put(dst, box, ix0, iy0, pixel);
    return;
  }
  bool shallow = dy <= dx;
  bool diagonal = dy == dx;
  __int128 major = shallow ? dx : dy, minor = shallow ? dy : dx;
  uint32_t inc = static_cast<uint32_t>(((minor << 16) / major) & 0xFFFF);
  // Start value: the line's minor position where it crosses the first
  // column's left edge (shallow) or the first row's top edge (steep). Its
  // integer part is the first minor position and its fraction, measured in
  // the direction the line moves, seeds the accumulator; a line going up
  // starts in the row below a fractional position (the value wraps).
  __int128 back = (static_cast<__int128>(shallow ? (ax & 0xFFFFFFFF) : (ay & 0xFFFFFFFF)) * minor) / major;
  __int128 pos;
  if (shallow)
    pos = sy > 0 ? static_cast<__int128>(ay) - back : static_cast<__int128>(ay) + back;
  else
    pos = sy > 0 ? static_cast<__int128>(ax) - back : static_cast<__int128>(ax) + back;
  int64_t minorPos = static_cast<int64_t>(pos >> 32);
  uint32_t frac16 = static_cast<uint32_t>((static_cast<uint64_t>(pos) & 0xFFFFFFFF) >> 16);
  uint32_t acc = frac16;
  if (shallow && sy < 0 && (static_cast<uint64_t>(pos) & 0xFFFFFFFF) != 0) {
    minorPos += 1;
    acc = (0x10000 - frac16) & 0xFFFF;
  }
  int64_t steps = shallow ? ix1 - ix0 : Abs64(iy1 - iy0);
  int64_t lo = 0, hi = steps;
  if (shallow)
    LimitSteps(ix0, 1, box.x0, box.x1, &lo, &hi);
  else
    LimitSteps(iy0, sy, box.y0, box.y1, &lo, &hi);
  for (int64_t i = lo; i <= hi; ++i) {
    uint64_t sum = uint64_t(acc) + uint64_t(i) * inc;
    int64_t moved = diagonal ? i : int64_t(sum >> 16);
    unsigned w = static_cast<unsigned>((sum & 0xFFFF) >> 8);
    if (shallow) {
      int64_t y = minorPos + sy * moved;
      raster::Blend(dst, box, ix0 + i, y, pixel, sGamma[255 - w]);
      raster::Blend(dst, box, ix0 + i, y + sy, pixel, sGamma[w]);
    } else {
      int64_t x = minorPos + moved;
      raster::Blend(dst, box, x, iy0 + sy * i, pixel, sGamma[255 - w]);
      raster::Blend(dst, box, x + 1, iy0 + sy * i, pixel, sGamma[w]);
    }
  }
  raster::Put(dst, box, ix1, iy1, pixel);
}

void DrawWideAntiAliasedLine(SDL_Surface* dst, int x0, int y0, int x1, int y1, short width, unsigned int pixel) {
  Box box;
  if (!raster::WritableBox(dst, &box)) return;
  if (x0 == x1 && y0 == y1) {
    raster::Put(dst, box, x0, y0, pixel);
    return;
  }
  OrderLeftToRight(&x0, &y0, &x1, &y1);
  int w = width;
  int lo = w / 2, hi = (w - 1) / 2;
  uint32_t acc0 = (w & 1) ? 0 : 32767;
  int64_t dx = int64_t(x1) - x0;
  int64_t dyS = int64_t(y1) - y0;
  int64_t dy = Abs64(dyS);
  bool diagonal = dy == dx;
  if (dy <= dx) {
    uint32_t inc = Increment(dy, dx);
    // The spans are columns, so only the columns inside the box are walked.
    int64_t first = 0, last = dx;
    LimitSteps(x0, 1, box.x0, box.x1, &first, &last);
    for (int64_t i = first; i <= last; ++i) {
      uint64_t sum = uint64_t(acc0) + uint64_t(i) * inc;
      int64_t moved = diagonal ? i : int64_t(sum >> 16);
      unsigned a = static_cast<unsigned>((sum & 0xFFFF) >> 8);
      int64_t x = x0 + i;
      if (dyS >= 0) {
        int64_t top = int64_t(y0) - lo + moved, bottom = int64_t(y0) + hi + moved;
        raster::Blend(dst, box, x, top, pixel, sGamma[255 - a]);
        RawColumn(dst, box, x, top + 1, bottom + 1, pixel);
        raster::Blend(dst, box, x, bottom + 1, pixel, sGamma[a]);
      } else {
        int64_t top = int64_t(y0) - hi - moved, bottom = int64_t(y0) + lo - moved;
        raster::Blend(dst, box, x, top - 1, pixel, sGamma[a]);
        RawColumn(dst, box, x, top, bottom, pixel);
        raster::Blend(dst, box, x, bottom, pixel, sGamma[255 - a]);
      }
    }
  } else {
    uint32_t inc = Increment(dx, dy);
    int sy = dyS >= 0 ? 1 : -1;
    int64_t first = 0, last = dy;
    LimitSteps(y0, sy, box.y0, box.y1, &first, &last);
    for (int64_t i = first; i <= last; ++i) {
      uint64_t sum = uint64_t(acc0) + uint64_t(i) * inc;
      int64_t moved = int64_t(sum >> 16);
      unsigned a = static_cast<unsigned>((sum & 0xFFFF) >> 8);
      int64_t y = y0 + sy * i;
      int64_t left = int64_t(x0) - lo + moved, right = int64_t(x0) + hi + moved;
      raster::Blend(dst, box, left, y, pixel, sGamma[255 - a]);
      RawSpan(dst, box, y, left + 1, right + 1, pixel);
      raster::Blend(dst, box, right + 1, y, pixel, sGamma[a]);
    }
  }
}

void DrawWideAntiAliasedLine2(SDL_Surface* dst, int x0, int y0, int x1, int y1, short width, LuColor const& colour) {
  if (!dst) return;
  DrawWideAntiAliasedLine(dst, x0, y0, x1, y1, width, SDL_MapRGBA(dst->format, colour.r, colour.g, colour.b, 255));
}

// ---------------------------------------------------------------- polygons

namespace {

// The scan conversion shared by the plain and the textured fill. The
// polygon's points are moved by (dx, dy) into the destination; spans are
// handed to the painter in destination coordinates as [xa, xb) on row y.
template <class Painter>
void ScanPolygon(SDL_Surface* dst, LuPoint const* points, int dx, int dy, int n, int interlace, Painter& paint) {
  Box box;
  if (!raster::WritableBox(dst, &box) || !points || n < 3) return;
  Luvector<LuEdge> table;
  table.Reserve(static_cast<unsigned>(n));
  int64_t minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
  for (int i = 0; i < n; ++i) {
    const LuPoint& p = points[i];
    table.push_back(LuEdge(p, points[i + 1 < n ? i + 1 : 0]));
    minX = Min64(minX, p.x);
    maxX = Max64(maxX, p.x);
    minY = Min64(minY, p.y);
    maxY = Max64(maxY, p.y);
  }
  Lusort(table.begin(), table.end());

  // Area in destination coordinates, limited to the writable box.
  int64_t ax0 = Max64(minX + dx, box.x0), ax1 = Min64(maxX + dx + 1, box.x1);
  int64_t ay0 = Max64(minY + dy, box.y0), ay1 = Min64(maxY + dy + 1, box.y1);
  if (ax0 >= ax1 || ay0 >= ay1) return;
  paint.Begin(ax0, ay0);

  int step = raster::InterlaceStep(interlace);
  int64_t firstRow = ay0 + raster::InterlaceOffset(interlace, ay0);
  paint.FirstRow(firstRow, step);

  Lulist<LuEdge> active;
  unsigned next = 0;
  for (int64_t row = firstRow; row < ay1; row += step) {
    // Polygon coordinates: the area lies within the points' extent, so y
    // fits an int.
    int y = static_cast<int>(row - dy);
    for (Lulist<LuEdge>* e = active.next; e != &active;) {
      if (y < e->value.y2) {
        e->value.x = raster::FromRaw(
            raster::WrapAdd(raster::Raw(e->value.x), raster::WrapMul(raster::Raw(e->value.slope), step)));
        e = e->next;
      } else {
        e = active.erase(e);
      }
    }
    while (next < table.size && table.data[next].y1 <= y) {
      LuEdge edge = table.data[next++];
      if (y >= edge.y2) continue;
      edge.SetCurrentX(y);
      int64_t ex = raster::Raw(edge.x), es = raster::Raw(edge.slope);
      Lulist<LuEdge>* before = active.next;
      while (before != &active) {
        int64_t bx = raster::Raw(before->value.x);
        if (bx > ex || (bx == ex && raster::Raw(before->value.slope) > es)) break;
        before = before->next;
      }
      active.insert(before, edge);
    }
    // Columns from the area's left: every active edge whose x is at most
    // the column (in list order) flips the parity before it is drawn.
    int64_t X = ax0 - dx, right = ax1 - dx;
    bool inside = false;
    Lulist<LuEdge>* e = active.next;
    while (X < right) {
      while (e != &active && raster::Raw(e->value.x) <= X * kOne) {
        inside = !inside;
        e = e->next;
      }
      int64_t until = right;
      if (e != &active) until = Min64(right, raster::CeilPart(raster::Raw(e->value.x)));
      if (until <= X) until = X + 1;  // an x far beyond the 32-bit range
      if (inside) paint.Span(row, X + dx, until + dx);
      X = until;
    }
    paint.NextRow();
  }
}

struct SolidPainter {
  SDL_Surface* dst;
  Box box;
  unsigned int pixel;
  unsigned char alpha;
  void Begin(int64_t, int64_t) {}
  void FirstRow(int64_t, int) {}
  void NextRow() {}
  void Span(int64_t y, int64_t xa, int64_t xb) {
    if (alpha > 254) {
      RawSpan(dst, box, y, xa, xb, pixel);
      return;
    }
    for (int64_t x = xa; x < xb; ++x)
      raster::BlendColor(dst, box, x, y, static_cast<unsigned char>(pixel >> 24),
                         static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8), alpha);
  }
};

// Source sampling of the textured fill. Colours and alpha are decoded by
// the source format's own channel masks, so per-pixel alpha is honoured in
// every 32-bit layout; a source without alpha channel uses its per-surface
// alpha byte.
struct TexturePainter {
  SDL_Surface* dst;
  Box box;
  SDL_Surface* src;
  SDL_Rect srcRect;
  LuFloatTransformation inv;
  unsigned char opacity;
  int64_t stepU, stepV, rowU, rowV;
  int64_t startU, startV;  // source position of the current row's first column
  int64_t left;

  void Begin(int64_t x0, int64_t y0) {
    left = x0;
    float fx = static_cast<float>(x0), fy = static_cast<float>(y0);
    startU = raster::WrapAdd(raster::FloatToRaw(static_cast<float>(inv.a) * fx + static_cast<float>(inv.b) * fy +
                                                static_cast<float>(inv.tx)),
                             int64_t(srcRect.x) * kOne);
    startV = raster::WrapAdd(raster::FloatToRaw(static_cast<float>(inv.c) * fx + static_cast<float>(inv.d) * fy +
                                                static_cast<float>(inv.ty)),
                             int64_t(srcRect.y) * kOne);
    stepU = raster::FloatToRaw(static_cast<float>(inv.a));
    stepV = raster::FloatToRaw(static_cast<float>(inv.c));
    areaTop = y0;
  }
  int64_t areaTop;
  void FirstRow(int64_t row, int step) {
    rowU = raster::FloatToRaw(static_cast<float>(inv.b) * static_cast<float>(step));
    rowV = raster::FloatToRaw(static_cast<float>(inv.d) * static_cast<float>(step));
    if (row != areaTop) {
      startU = raster::WrapAdd(startU, raster::FloatToRaw(static_cast<float>(inv.b)));
      startV = raster::WrapAdd(startV, raster::FloatToRaw(static_cast<float>(inv.d)));
    }
  }
  void NextRow() {
    startU = raster::WrapAdd(startU, rowU);
    startV = raster::WrapAdd(startV, rowV);
  }
  void Span(int64_t y, int64_t xa, int64_t xb) {
    const SDL_PixelFormat* f = src->format;
    bool wide = f->BytesPerPixel == 4;
    bool filtered = sUseFiltering;
    int64_t u = raster::WrapAdd(startU, raster::WrapMul(stepU, xa - left));
    int64_t v = raster::WrapAdd(startV, raster::WrapMul(stepV, xa - left));
    for (int64_t x = xa; x < xb; ++x, u = raster::WrapAdd(u, stepU), v = raster::WrapAdd(v, stepV)) {
      Uint8 r, g, b, a;
      int64_t su = raster::IntPart(u), sv = raster::IntPart(v);
      // Wholly outside the source (a filtered sample reaches one pixel to
      // the right and down): transparent, and not sampled at all.
      if (su < (filtered ? -1 : 0) || sv < (filtered ? -1 : 0) || su >= src->w || sv >= src->h) continue;
      if (filtered && wide) {
        // The bilinear sample of a 32-bit source is in the source's layout.
        Uint32 s = getpixel(src, LuFixed::FromRaw(u), LuFixed::FromRaw(v));
        r = static_cast<Uint8>(((s & f->Rmask) >> f->Rshift) << f->Rloss);
        g = static_cast<Uint8>(((s & f->Gmask) >> f->Gshift) << f->Gloss);
        b = static_cast<Uint8>(((s & f->Bmask) >> f->Bshift) << f->Bloss);
        a = static_cast<Uint8>(((s & f->Amask) >> f->Ashift) << f->Aloss);
      } else if (filtered) {
        // Of other depths it is a colour sample.
        Uint32 s = getpixel(src, LuFixed::FromRaw(u), LuFixed::FromRaw(v));
        r = static_cast<Uint8>(s >> 24);
        g = static_cast<Uint8>(s >> 16);
        b = static_cast<Uint8>(s >> 8);
        a = static_cast<Uint8>(s);
      } else {
        Uint32 s = getpixel(src, static_cast<int>(su), static_cast<int>(sv));
        SDL_GetRGBA(s, src->format, &r, &g, &b, &a);
      }
      if (!f->Amask) a = f->alpha;
      if (a == 0) continue;
      unsigned char alpha = static_cast<unsigned char>(raster::ScaleAlpha(a, opacity));
      raster::BlendColor(dst, box, x, y, r, g, b, alpha);
    }
  }
};

// A coordinate moved by an offset, held to the 32-bit range (such points
// lie far outside every surface).
inline int Moved(int v, int d) {
  int64_t m = int64_t(v) + d;
  return static_cast<int>(m > INT32_MAX ? INT32_MAX : m < INT32_MIN ? INT32_MIN : m);
}

}  // namespace

void DrawPolygon(SDL_Surface* dst, LuPoint const* points, int dx, int dy, int n, unsigned int pixel,
                 unsigned char alpha, int interlace) {
  SolidPainter paint;
  if (!raster::WritableBox(dst, &paint.box)) return;
  paint.dst = dst;
  paint.pixel = pixel;
  paint.alpha = alpha;
  ScanPolygon(dst, points, dx, dy, n, interlace, paint);
}

void DrawAntiAliasedPolygon(SDL_Surface* dst, LuPoint const* points, int dx, int dy, int n, unsigned int pixel,
                            int interlace) {
  // One or two points fill nothing but still get their outline: one pixel,
  // or the line there and back.
  if (!dst || !points || n < 1) return;
  DrawPolygon(dst, points, dx, dy, n, pixel, 255, interlace);
  if (interlace != 0) return;
  for (int i = 0; i < n; ++i) {
    const LuPoint& a = points[i];
    const LuPoint& b = points[i + 1 < n ? i + 1 : 0];
    DrawAntiAliasedLine(dst, Moved(a.x, dx), Moved(a.y, dy), Moved(b.x, dx), Moved(b.y, dy), pixel);
  }
}

void DrawPolygon(SDL_Surface* dst, SDL_Surface* src, SDL_Rect const& srcRect, LuPoint const* points,
                 LuFloatTransformation const& t, int n, unsigned char opacity, int interlace) {
  if (!src || !src->format || !src->pixels) return;
  if (!t.IsInvertible()) return;  // a singular mapping has no inverse
  TexturePainter paint;
  if (!raster::WritableBox(dst, &paint.box)) return;
  paint.dst = dst;
  paint.src = src;
  paint.srcRect = srcRect;
  paint.inv = t.Inverse();
  if (!paint.inv.IsFinite()) return;
  paint.opacity = opacity;
  ScanPolygon(dst, points, 0, 0, n, interlace, paint);
}
