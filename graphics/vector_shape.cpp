/*
 * Fills vector outlines with anti-aliased edges on an SDL surface. Edges are collected in twips,
 * 20 to a pixel, with curves cut into straight pieces as they are added. Transform then derives
 * from them 32.32 fixed-point pixel edges that run downwards and are sorted by their top, and
 * DrawFlashSubShape walks these row by row with a list of active edges. So Transform has to run
 * after edges are added or the matrix changes and before drawing. The wide line is itself such a
 * shape: it builds an outline with round ends, transforms it by the identity and fills it.
 */
#include "graphics/vector_shape.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "graphics/lines_polygons.h"
#include "graphics/raster_bounds.h"

namespace {

// The values 1 and 0.5 in 32.32 fixed point, as raw integers.
const int64_t kOne = int64_t(1) << 32;
const int64_t kHalf = int64_t(1) << 31;

inline int64_t Min64(int64_t a, int64_t b) { return a < b ? a : b; }
inline int64_t Max64(int64_t a, int64_t b) { return a > b ? a : b; }

// Integer halving toward zero without overflow of the sum.
inline int Half(int64_t sum) { return static_cast<int>(sum / 2); }

// Both ends are stored in twips as given, without ordering them. topY holds the raw y0 only until
// Transform replaces it with the upper end in pixels.
FlashEdge MakeEdge(int x0, int y0, int x1, int y1, unsigned long lineStyle, unsigned long fillStyle0,
                   unsigned long fillStyle1) {
  FlashEdge e;
  e.x1 = x0;
  e.y1 = y0;
  e.x2 = x1;
  e.y2 = y1;
  e.lineStyle = static_cast<int>(lineStyle);
  e.fillStyle0 = static_cast<int>(fillStyle0);
  e.fillStyle1 = static_cast<int>(fillStyle1);
  e.topY = LuFixed(y0);
  return e;
}

// Exact comparison, so a matrix holding a NaN never matches and is processed again on each
// Transform.
bool SameTransformation(LuFloatTransformation const& a, LuFloatTransformation const& b) {
  return a.tx == b.tx && a.ty == b.ty && a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d;
}

}  // namespace

// ---------------------------------------------------------------- records

FlashEdge::FlashEdge()
    : x1(0),
      y1(0),
      x2(0),
      y2(0),
      lineStyle(0),
      fillStyle0(0),
      fillStyle1(0),
      orientedFillStyle0(0),
      orientedFillStyle1(0) {}

// Sets x where the edge meets row y, and leftX and rightX where it meets the lines half a row
// above and below. For fx1 = 10, fy1 = 2 and slope 2, row 5 gives x = 16, leftX = 15 and rightX =
// 17. The clamps keep the outer two within one pixel of the end points, since half a row can reach
// past an end of a flat edge.
void FlashEdge::SetCurrentX(int y) {
  LuFixed fy(y);
  x = fx1 + slope * (fy - fy1);
  LuFixed half = LuFixed::FromRaw(kHalf);
  LuFixed one(1);
  if (slope.v > 0) {
    leftX = fx1 + slope * (fy - half - fy1);
    rightX = fx1 + slope * (fy + half - fy1);
    if (leftX < fx1 - one) leftX = fx1 - one;
    if (rightX > fx2 + one) rightX = fx2 + one;
  } else {
    // Here x falls or stays as y grows, so the left value comes from the lower line, and fx2 is
    // the left end of the edge.
    leftX = fx1 + slope * (fy + half - fy1);
    rightX = fx1 + slope * (fy - half - fy1);
    if (leftX < fx2 - one) leftX = fx2 - one;
    if (rightX > fx1 + one) rightX = fx1 + one;
  }
}

// Orders by top, then by x there, then by slope, so that edges leaving one point are in
// left-to-right order below it. The filler depends on the first key: it takes edges with a single
// index that only moves forward.
bool FlashEdge::operator<(FlashEdge const& other) const {
  if (fy1 != other.fy1) return fy1 < other.fy1;
  if (fx1 != other.fx1) return fx1 < other.fx1;
  return slope < other.slope;
}

FlashLineStyle::FlashLineStyle() : width(0), width2(0) {}

FlashFillStyle::FlashFillStyle() : type(0), spreadMode(0), bitmapId(0), gradientCount(0), bitmapFlag(0), extra(0) {
  for (int i = 0; i < 10; ++i) gradientRatios[i] = 0;
}

// ---------------------------------------------------------------- shape

FlashSubShape::FlashSubShape() : transformed(false), changed(true) {}

// Sets up the tables only; edges are added afterwards. The AddEdge functions use fill style 1,
// which is the entry made here, and line style 0, so the line style added here draws no outline
// for them.
FlashSubShape::FlashSubShape(LuRect const& shapeBounds, LuColor const& colour)
    : bounds(shapeBounds), transformed(false), changed(true) {
  FlashFillStyle fill;
  fill.color = colour;
  fill.color2 = colour;
  fillStyles.push_back(fill);
  FlashLineStyle line;
  line.width = 1;
  line.width2 = 1;
  line.color = colour;
  line.color2 = colour;
  lineStyles.push_back(line);
}

FlashSubShape::FlashSubShape(FlashSubShape const& other)
    : bounds(other.bounds),
      transformedBounds(other.transformedBounds),
      fillStyles(other.fillStyles),
      lineStyles(other.lineStyles),
      edges(other.edges),
      transformation(other.transformation),
      transformed(other.transformed),
      changed(other.changed) {}

FlashSubShape::~FlashSubShape() {}

// The derived edge data and both flags are copied too, so a copy of a transformed shape can be
// drawn without another Transform.
FlashSubShape& FlashSubShape::operator=(FlashSubShape const& other) {
  if (this == &other) return *this;
  bounds = other.bounds;
  transformedBounds = other.transformedBounds;
  fillStyles.Copy(other.fillStyles);
  lineStyles.Copy(other.lineStyles);
  edges.Copy(other.edges);
  transformation = other.transformation;
  transformed = other.transformed;
  changed = other.changed;
  return *this;
}

void FlashSubShape::AddEdge(int x1, int y1, int x2, int y2) {
  edges.push_back(MakeEdge(x1, y1, x2, y2, 0, 0, 1));
  changed = true;
}

// Depth 2 allows at most four straight pieces.
void FlashSubShape::AddEdge(int x1, int y1, int cx, int cy, int x2, int y2) {
  SubDivideBezierCurve(edges, x1, y1, cx, cy, x2, y2, 0, 0, 1, 2);
  changed = true;
}

// Depth 3 gives eight straight pieces for every curve, as the cubic subdivision has no test for
// short ones.
void FlashSubShape::AddEdge(int x1, int y1, int c1x, int c1y, int c2x, int c2y, int x2, int y2) {
  SubDivideCubicBezierCurve(edges, x1, y1, c1x, c1y, c2x, c2y, x2, y2, 0, 0, 1, 3);
  changed = true;
}

// Does the work only when the matrix differs from the last one or edges were added since. Results
// are always computed from the twip coordinates, which stay unchanged, so repeated calls do not
// accumulate rounding errors.
void FlashSubShape::Transform(LuFloatTransformation const& t) {
  if (!SameTransformation(t, transformation)) {
    transformed = false;
    transformation = t;
  }
  if (!transformed || changed) {
    const LuFloatTransformation& m = transformation;
    double det = m.Determinant();
    transformedBounds = bounds;
    if (m.IsFinite())
      m.Apply(transformedBounds);
    else
      transformedBounds = LuRect();
    // Single precision as the pixel format prescribes; the translation
    // first passes through 32.32.
    float a = static_cast<float>(m.a), b = static_cast<float>(m.b);
    float c = static_cast<float>(m.c), d = static_cast<float>(m.d);
    float tx = static_cast<float>(static_cast<double>(LuFixed::FromDouble(m.tx).v) / 4294967296.0);
    float ty = static_cast<float>(static_cast<double>(LuFixed::FromDouble(m.ty).v) / 4294967296.0);
    for (unsigned i = 0; i < edges.size; ++i) {
      FlashEdge& e = edges.data[i];
      float px1 = static_cast<float>(e.x1), py1 = static_cast<float>(e.y1);
      float px2 = static_cast<float>(e.x2), py2 = static_cast<float>(e.y2);
      // Divides twips by 20 to get pixels and shifts by a quarter pixel: under the identity, 105
      // twips become 5.25 - 0.25 = 5.0.
      LuFixed fx1 = LuFixed::FromRaw(raster::FloatToRaw((a * px1 + b * py1 + tx) / 20.0f - 0.25f));
      LuFixed fy1 = LuFixed::FromRaw(raster::FloatToRaw((c * px1 + d * py1 + ty) / 20.0f - 0.25f));
      LuFixed fx2 = LuFixed::FromRaw(raster::FloatToRaw((a * px2 + b * py2 + tx) / 20.0f - 0.25f));
      LuFixed fy2 = LuFixed::FromRaw(raster::FloatToRaw((c * px2 + d * py2 + ty) / 20.0f - 0.25f));
      e.orientedFillStyle0 = e.fillStyle0;
      e.orientedFillStyle1 = e.fillStyle1;
      // The edge is about to be turned to run downwards, which exchanges its two sides if it ran
      // upwards; a mirroring matrix exchanges them once more. So an upward edge swaps its fills
      // when the determinant is positive, a downward one when it is not, and a horizontal one
      // never does.
      if ((fy1 > fy2 && det > 0) || (fy1 < fy2 && det <= 0)) {
        e.orientedFillStyle0 = e.fillStyle1;
        e.orientedFillStyle1 = e.fillStyle0;
      }
      if (fy1 > fy2) {
        std::swap(fx1, fx2);
        std::swap(fy1, fy2);
      }
      e.fx1 = fx1;
      e.fy1 = fy1;
      e.fx2 = fx2;
      e.fy2 = fy2;
      e.topY = fy1;
      // A horizontal edge would divide by zero and gets an extreme slope instead. The filler never
      // activates such an edge, because its bottom is reached as soon as its top is.
      if (fy1 == fy2)
        e.slope = fx2 <= fx1 ? LuFixed(-32767) : LuFixed(32767);
      else
        e.slope = (fx2 - fx1) / (fy2 - fy1);
    }
    // The filler needs the edges in order. The scan looks for one neighbouring pair out of order,
    // so a list that is still sorted skips the sort.
    for (unsigned i = 1; i < edges.size; ++i) {
      if (edges.data[i] < edges.data[i - 1]) {
        Lusort(edges.begin(), edges.end());
        break;
      }
    }
    transformed = true;
  }
  changed = false;
}

// Works on the untransformed twip coordinates, converted to whole pixels by truncation. Right and
// bottom lie one past the last pixel, so edges from x = 0 to 400 twips give left 0, right 21 and
// width 21.
LuRect FlashSubShape::GetHull() const {
  if (edges.size == 0) return LuRect();
  int left = edges.data[0].x1 / 20, top = edges.data[0].y1 / 20;
  int right = left + 1, bottom = top + 1;
  for (unsigned i = 0; i < edges.size; ++i) {
    const FlashEdge& e = edges.data[i];
    const int xs[2] = {e.x1 / 20, e.x2 / 20};
    const int ys[2] = {e.y1 / 20, e.y2 / 20};
    for (int k = 0; k < 2; ++k) {
      if (xs[k] < left) left = xs[k];
      if (ys[k] < top) top = ys[k];
      if (xs[k] + 1 > right) right = xs[k] + 1;
      if (ys[k] + 1 > bottom) bottom = ys[k] + 1;
    }
  }
  return LuRect(left, top, static_cast<uint32_t>(int64_t(right) - left), static_cast<uint32_t>(int64_t(bottom) - top));
}

// ---------------------------------------------------------------- subdivision

void SubDivideBezierCurve(Luvector<FlashEdge>& edges, int x0, int y0, int cx, int cy, int x1, int y1,
                          unsigned long lineStyle, unsigned long fillStyle0, unsigned long fillStyle1, int depth) {
  // Squared leg lengths in 64 bits: legs of more than 46340 twips would
  // overflow 32-bit squares.
  int64_t ax = int64_t(cx) - x0, ay = int64_t(cy) - y0;
  int64_t bx = int64_t(x1) - cx, by = int64_t(y1) - cy;
  double legs = double(ax) * ax + double(ay) * ay + double(bx) * bx + double(by) * by;
  // Splits while the squared lengths of both legs, in twips, add up to more than 399. Two legs of
  // 10 twips give 200 and become one edge; a single leg of 20 gives 400 and is split if depth
  // remains.
  if (depth >= 1 && legs > 399) {
    int m0x = Half(int64_t(x0) + cx), m0y = Half(int64_t(y0) + cy);
    int m1x = Half(int64_t(cx) + x1), m1y = Half(int64_t(cy) + y1);
    // The midpoint of the two midpoints lies on the curve. Both halves use this same rounded
    // point, so the chain of edges has no gap.
    int mx = Half(int64_t(m0x) + m1x), my = Half(int64_t(m0y) + m1y);
    SubDivideBezierCurve(edges, x0, y0, m0x, m0y, mx, my, lineStyle, fillStyle0, fillStyle1, depth - 1);
    SubDivideBezierCurve(edges, mx, my, m1x, m1y, x1, y1, lineStyle, fillStyle0, fillStyle1, depth - 1);
    return;
  }
  edges.push_back(MakeEdge(x0, y0, x1, y1, lineStyle, fillStyle0, fillStyle1));
}

void SubDivideCubicBezierCurve(Luvector<FlashEdge>& edges, int x0, int y0, int c1x, int c1y, int c2x, int c2y, int x1,
                               int y1, unsigned long lineStyle, unsigned long fillStyle0, unsigned long fillStyle1,
                               int depth) {
  // Depth alone ends the recursion, giving 2^depth edges.
  if (depth > 0) {
    int q1x = static_cast<int>((int64_t(x0) + c1x) / 2);
    int q1y = static_cast<int>((int64_t(y0) + c1y) / 2);
    // The second-level points are computed from the original control points, so only one rounding
    // enters each. For x values 0, 40, 80, 120 the results are q1x = 20, q2x = 40, r1x = 80, r2x =
    // 100 and mx = 60.
    int q2x = static_cast<int>((int64_t(x0) + 2 * int64_t(c1x) + c2x) / 4);
    int q2y = static_cast<int>((int64_t(y0) + 2 * int64_t(c1y) + c2y) / 4);
    int r1x = static_cast<int>((int64_t(c1x) + 2 * int64_t(c2x) + x1) / 4);
    int r1y = static_cast<int>((int64_t(c1y) + 2 * int64_t(c2y) + y1) / 4);
    int r2x = static_cast<int>((int64_t(c2x) + x1) / 2);
    int r2y = static_cast<int>((int64_t(c2y) + y1) / 2);
    int mx = static_cast<int>((int64_t(q2x) + r1x) / 2);
    int my = static_cast<int>((int64_t(q2y) + r1y) / 2);
    SubDivideCubicBezierCurve(edges, x0, y0, q1x, q1y, q2x, q2y, mx, my, lineStyle, fillStyle0, fillStyle1, depth - 1);
    SubDivideCubicBezierCurve(edges, mx, my, r1x, r1y, r2x, r2y, x1, y1, lineStyle, fillStyle0, fillStyle1, depth - 1);
    return;
  }
  edges.push_back(MakeEdge(x0, y0, x1, y1, lineStyle, fillStyle0, fillStyle1));
}

// ---------------------------------------------------------------- filling

namespace {

// Writes of the filler: one colour at varying alpha. Runs at full alpha on
// 32-bit surfaces are stored directly (the blend at alpha 255 stores the
// converted colour with alpha 255, which is the mapped value); everything
// else goes through the blended write.
struct ShapeWriter {
  SDL_Surface* dst;
  unsigned char r, g, b, a;
  bool direct;
  Uint32 opaque;

  void Pixel(int64_t x, int64_t y, unsigned alpha) {
    if (alpha == 0) return;
    putpixelalpha(dst, static_cast<int>(x), static_cast<int>(y), r, g, b, static_cast<unsigned char>(alpha));
  }
  // Covers xa up to but not including xb. The direct path has no bounds check of its own, so row
  // and columns must already be clipped to the writable box.
  void Run(int64_t y, int64_t xa, int64_t xb) {
    if (direct) {
      Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch);
      for (int64_t x = xa; x < xb; ++x) row[x] = opaque;
      return;
    }
    for (int64_t x = xa; x < xb; ++x) Pixel(x, y, a);
  }
};

// Gives the sign of the winding step. Since the filler tests only the lowest bit of the counter,
// +1 and -1 both simply toggle between inside and outside.
inline bool Steps(const FlashEdge& e) { return e.orientedFillStyle0 != 0; }

}  // namespace

// Reads the pixel edges left by the last Transform and does not modify the shape. The whole shape
// is filled with the colour of the first fill style, whatever style numbers its edges carry.
void DrawFlashSubShape(SDL_Surface* dst, FlashSubShape* shape) {
  raster::Box box;
  if (!shape || shape->edges.size == 0 || !raster::WritableBox(dst, &box)) return;
  const LuFloatTransformation& m = shape->transformation;
  if (!m.IsInvertible()) return;  // collapsed onto a line or a point

  const Luvector<FlashEdge>& edges = shape->edges;
  int64_t minX = edges.data[0].fx1.Floor(), maxX = minX;
  int64_t minY = edges.data[0].fy1.Floor(), maxY = minY;
  for (unsigned i = 0; i < edges.size; ++i) {
    const FlashEdge& e = edges.data[i];
    minX = Min64(minX, Min64(e.fx1.Floor(), e.fx2.Floor()));
    maxX = Max64(maxX, Max64(e.fx1.Floor(), e.fx2.Floor()));
    minY = Min64(minY, Min64(e.fy1.Floor(), e.fy2.Floor()));
    maxY = Max64(maxY, Max64(e.fy1.Floor(), e.fy2.Floor()));
  }
  // The upper limits are exclusive; the + 2 leaves one spare column and row beyond the pixel
  // holding the furthest end point.
  int64_t ax0 = Max64(minX, box.x0), ax1 = Min64(maxX + 2, box.x1);
  int64_t ay0 = Max64(minY, box.y0), ay1 = Min64(maxY + 2, box.y1);
  if (ax0 >= ax1 || ay0 >= ay1) return;

  ShapeWriter out;
  out.dst = dst;
  if (shape->fillStyles.size > 0) {
    const LuColor& c = shape->fillStyles.data[0].color;
    out.r = c.r;
    out.g = c.g;
    out.b = c.b;
    out.a = c.a;
  } else {
    // A shape without fill styles is painted in opaque red.
    out.r = 255;
    out.g = 0;
    out.b = 0;
    out.a = 255;
  }
  out.direct = out.a == 255 && dst->format->BytesPerPixel == 4;
  out.opaque = SDL_MapRGBA(dst->format, out.r, out.g, out.b, 255);
  const unsigned alpha = out.a;

  // A ring whose head node marks the end, so it is empty when active.next is the head itself. It
  // holds copies of the edges, which lets x advance without touching the shape.
  Lulist<FlashEdge> active;
  unsigned next = 0;
  for (int64_t row = ay0; row < ay1; ++row) {
    int y = static_cast<int>(row);
    LuFixed fy(y);
    for (Lulist<FlashEdge>* e = active.next; e != &active;) {
      FlashEdge& v = e->value;
      // An edge covers rows from its top up to but not including its bottom. Where one edge ends
      // at y = 5 and the next begins there, row 5 sees only the second, so the shared corner is
      // counted once.
      if (v.fy2 <= fy) {
        e = active.erase(e);
        continue;
      }
      // One row down moves the crossing by exactly one slope, so the line equation is evaluated
      // only on activation.
      v.x += v.slope;
      v.leftX += v.slope;
      v.rightX += v.slope;
      e = e->next;
    }
    while (next < edges.size && edges.data[next].fy1 <= fy) {
      const FlashEdge& src = edges.data[next++];
      // Such an edge ends before the first visible row or lies between two rows. One that starts
      // above the clip but reaches into it stays, and SetCurrentX finds its x for the current row
      // directly.
      if (src.fy2 <= fy) continue;
      FlashEdge edge = src;
      edge.SetCurrentX(y);
      Lulist<FlashEdge>* before = active.next;
      // Inserts by x, then by slope, so the row below can be walked from left to right.
      while (before != &active) {
        const FlashEdge& b = before->value;
        if (b.x > edge.x || (b.x == edge.x && b.slope > edge.slope)) break;
        before = before->next;
      }
      active.insert(before, edge);
    }
    if (active.next == &active) continue;

    // Even-odd coverage along the row; a crossing pixel gets the part left
    // of the edge and the part right of the last edge through it, each
    // blended on its own.
    int counter = 0;
    int64_t X = ax0;
    Lulist<FlashEdge>* e = active.next;
    while (X < ax1 && e != &active) {
      int64_t ix = e->value.x.Floor();
      // No edge crosses before ix, so the pixels up to there are wholly inside or wholly outside.
      if (X < ix) {
        int64_t until = Min64(ix, ax1);
        if (counter & 1) out.Run(row, X, until);
        X = until;
        continue;
      }
      // The crossing lies left of the current pixel, for instance left of the clip, so it changes
      // the parity without drawing anything.
      if (X > ix) {
        counter += Steps(e->value) ? 1 : -1;
        e = e->next;
        continue;
      }
      // The fraction of x is the share of the pixel left of the edge. At x = 7.25 with alpha 255,
      // leaving the shape gives pixel 7 alpha 63, from 0.25 * 255; entering it gives 191, from
      // 0.75 * 255.
      uint64_t f = static_cast<uint64_t>(e->value.x.v) & 0xFFFFFFFFu;
      if (counter & 1) out.Pixel(X, row, static_cast<unsigned>((f * alpha) >> 32));
      counter += Steps(e->value) ? 1 : -1;
      e = e->next;
      // Further edges in the same pixel only toggle the parity, and f ends as the fraction of the
      // last one, where the right part begins.
      while (e != &active && e->value.x.Floor() <= X) {
        f = static_cast<uint64_t>(e->value.x.v) & 0xFFFFFFFFu;
        counter += Steps(e->value) ? 1 : -1;
        e = e->next;
      }
      if (counter & 1) out.Pixel(X, row, static_cast<unsigned>(((kOne - f) * alpha) >> 32));
      ++X;
    }
  }
  active.clear();

  // Outlines, after the fill; styles outside the table draw none.
  for (unsigned i = 0; i < edges.size; ++i) {
    const FlashEdge& e = edges.data[i];
    // Line styles are numbered from 1, so 0 means no outline and style n is entry n - 1.
    if (e.lineStyle <= 0 || static_cast<unsigned>(e.lineStyle) > shape->lineStyles.size) continue;
    DrawLine(dst, e.fx1.Floor(), e.fy1.Floor(), e.fx2.Floor(), e.fy2.Floor(),
             shape->lineStyles.data[e.lineStyle - 1].color);
  }
}

// ---------------------------------------------------------------- wide line

void DrawWideAntiAliasedLine(SDL_Surface* dst, int x0, int y0, int x1, int y1, short width, LuColor const& colour) {
  if (!dst) return;
  double ddx = double(x1) - x0, ddy = double(y1) - y0;
  float length = static_cast<float>(std::sqrt(ddx * ddx + ddy * ddy));
  if (length == 0) return;
  // The vector (ux, uy) points along the line with length width, and the outline is offset by it
  // to both sides, so the band is twice width across. For (0, 0) to (100, 0) with width 3 the
  // sides lie at y = -3 and y = 3, and the ends reach x = -3 and x = 103.
  float ux = static_cast<float>(ddx) * width / length;
  float uy = static_cast<float>(ddy) * width / length;

  FlashSubShape shape;
  FlashFillStyle fill;
  fill.type = 0;
  fill.color = colour;
  fill.color2 = colour;
  shape.fillStyles.push_back(fill);
  FlashLineStyle line;
  line.width = 1;
  line.width2 = 1;
  shape.lineStyles.push_back(line);

  // Pixel coordinates to twips, truncated toward zero (saturating far
  // outside the 32-bit range).
  auto tw = [](float v) -> int {
    float t = v * 20.0f;
    if (!(t == t)) return 0;
    // 2147483520 is the largest float below 2^31, so anything smaller converts to int without
    // overflow.
    if (t >= 2147483520.0f) return 2147483520;
    if (t <= -2147483520.0f) return -2147483520;
    return static_cast<int>(t);
  };
  float fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0);
  float fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
  Luvector<FlashEdge>& edges = shape.edges;
  // The outline runs once around: one long side, two quarter curves about the end point, the other
  // side back, and two quarter curves about the start. Neighbouring pieces compute their shared
  // corner from the same expression, so the converted points match and the outline closes.
  edges.push_back(MakeEdge(tw(fx0 + uy), tw(fy0 - ux), tw(fx1 + uy), tw(fy1 - ux), 0, 0, 1));
  SubDivideBezierCurve(edges, tw(fx1 + uy), tw(fy1 - ux), tw(fx1 + uy + ux), tw(fy1 - ux + uy), tw(fx1 + ux),
                       tw(fy1 + uy), 0, 0, 1, 3);
  SubDivideBezierCurve(edges, tw(fx1 + ux), tw(fy1 + uy), tw(fx1 + ux - uy), tw(fy1 + uy + ux), tw(fx1 - uy),
                       tw(fy1 + ux), 0, 0, 1, 3);
  edges.push_back(MakeEdge(tw(fx1 - uy), tw(fy1 + ux), tw(fx0 - uy), tw(fy0 + ux), 0, 0, 1));
  SubDivideBezierCurve(edges, tw(fx0 - uy), tw(fy0 + ux), tw(fx0 - uy - ux), tw(fy0 + ux - uy), tw(fx0 - ux),
                       tw(fy0 - uy), 0, 0, 1, 3);
  SubDivideBezierCurve(edges, tw(fx0 - ux), tw(fy0 - uy), tw(fx0 - ux + uy), tw(fy0 - uy - ux), tw(fx0 + uy),
                       tw(fy0 - ux), 0, 0, 1, 3);
  shape.changed = true;
  // Even the identity is needed here, as this step converts twips to pixels, orients the edges and
  // sorts them for the filler.
  shape.Transform(LuFloatTransformation());
  DrawFlashSubShape(dst, &shape);
}
