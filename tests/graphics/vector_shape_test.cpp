/*
 * Tests the flattening of curves into edges, the transformation of those edges to fixed-point
 * pixel positions, and the anti-aliased filling and outlining of the result. A shape is used in a
 * fixed order: edges are added in twips, styles are set, Transform computes and sorts the edges,
 * and then the shape is drawn. Transform reorders the edges, so an index found before it may name
 * another edge afterwards. Drawing goes to a surface with guards around its pixels, and the
 * expected colours follow from the covered part of each pixel.
 */
#include "graphics/vector_shape.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

#include "guarded_surface.h"

namespace {

// Pixels are packed with red in the top byte and alpha in the lowest.
const uint32_t kBlack = 0x000000FFu;
const uint32_t kWhite = 0xFFFFFFFFu;
// The raw value of 1.0 in LuFixed, which has 32 fraction bits.
const int64_t kOne = int64_t(1) << 32;

uint32_t Grey(unsigned v) { return v << 24 | v << 16 | v << 8 | 0xFFu; }

// Twips of a pixel position after the quarter-pixel shift of Transform:
// (t / 20 - 0.25) = p.
int Tw(double p) { return static_cast<int>(std::lround((p + 0.25) * 20)); }

// Closed rectangle outline between pixel positions (after the shift).
void AddRect(FlashSubShape& s, double x0, double y0, double x1, double y1) {
  // The edges are added in the order top, right, bottom, left. Callers rely on this to pick an
  // edge by index, which works until Transform sorts them.
  s.AddEdge(Tw(x0), Tw(y0), Tw(x1), Tw(y0));
  s.AddEdge(Tw(x1), Tw(y0), Tw(x1), Tw(y1));
  s.AddEdge(Tw(x1), Tw(y1), Tw(x0), Tw(y1));
  s.AddEdge(Tw(x0), Tw(y1), Tw(x0), Tw(y0));
}

// White over a black surface turns coverage into a grey level that can be read straight from the
// pixel.
FlashSubShape WhiteShape() { return FlashSubShape(LuRect(), LuColor(255, 255, 255)); }

void SetClip(SDL_Surface* s, int x, int y, int w, int h) {
  // Writes the rectangle directly because SDL_SetClipRect would cut it to the surface, and the
  // drawing code would never meet an oversized or negative clip.
  s->clip_rect.x = static_cast<Sint16>(x);
  s->clip_rect.y = static_cast<Sint16>(y);
  s->clip_rect.w = static_cast<Uint16>(w);
  s->clip_rect.h = static_cast<Uint16>(h);
}

}  // namespace

TEST(BezierSubdivision, QuadraticSplitsOnlyLongControlLegs) {
  Luvector<FlashEdge> edges;
  // The last argument is the remaining depth. At 0 the curve becomes one straight edge, however
  // long its legs are.
  SubDivideBezierCurve(edges, 0, 0, 500, 0, 500, 500, 2, 3, 4, 0);
  ASSERT_EQ(edges.size, 1u);
  EXPECT_EQ(edges[0].x1, 0);
  EXPECT_EQ(edges[0].x2, 500);
  EXPECT_EQ(edges[0].y2, 500);
  EXPECT_EQ(edges[0].lineStyle, 2);
  EXPECT_EQ(edges[0].fillStyle0, 3);
  EXPECT_EQ(edges[0].fillStyle1, 4);

  Luvector<FlashEdge> shortLegs;  // 100 + 100 square twips
  SubDivideBezierCurve(shortLegs, 0, 0, 10, 0, 10, 10, 0, 0, 1, 3);
  EXPECT_EQ(shortLegs.size, 1u);

  Luvector<FlashEdge> longLegs;  // 400 + 400: split once, each half is short
  // The split goes through the midpoints (10, 0) and (20, 10) to (15, 5). Each half then has
  // squared legs of 100 and 50, less than the 200 that stayed whole above.
  SubDivideBezierCurve(longLegs, 0, 0, 20, 0, 20, 20, 0, 0, 1, 3);
  ASSERT_EQ(longLegs.size, 2u);
  EXPECT_EQ(longLegs[0].x2, 15);
  EXPECT_EQ(longLegs[0].y2, 5);
  EXPECT_EQ(longLegs[1].x1, 15);
  EXPECT_EQ(longLegs[1].y1, 5);
  // topY is set as soon as the edge is made, still in twips; after Transform it equals fy1.
  EXPECT_EQ(longLegs[1].topY.v, 5 * kOne);
  EXPECT_EQ(longLegs[1].x2, 20);
  EXPECT_EQ(longLegs[1].y2, 20);

  Luvector<FlashEdge> deep;
  // After three halvings the legs are still hundreds of twips long, so here the depth ends the
  // splitting, at 2 * 2 * 2 edges.
  SubDivideBezierCurve(deep, 0, 0, 4000, 0, 4000, 4000, 0, 0, 1, 3);
  EXPECT_EQ(deep.size, 8u);
}

TEST(BezierSubdivision, CubicGivesTwoToTheDepthChainedEdges) {
  Luvector<FlashEdge> edges;
  SubDivideCubicBezierCurve(edges, 0, 0, 300, -200, 700, 900, 1000, 40, 1, 0, 1, 3);
  ASSERT_EQ(edges.size, 8u);
  EXPECT_EQ(edges[0].x1, 0);
  EXPECT_EQ(edges[0].y1, 0);
  for (unsigned i = 1; i < 8; ++i) {
    // Each edge must start exactly where the one before it ended, or the outline would have a gap.
    EXPECT_EQ(edges[i].x1, edges[i - 1].x2);
    EXPECT_EQ(edges[i].y1, edges[i - 1].y2);
  }
  EXPECT_EQ(edges[7].x2, 1000);
  EXPECT_EQ(edges[7].y2, 40);
  FlashSubShape s;
  // The overload with eight coordinates also gives 8 edges, even for a curve only 30 twips across.
  s.AddEdge(0, 0, 10, 10, 20, 0, 30, 30);
  EXPECT_EQ(s.edges.size, 8u);
}

TEST(VectorShape, UnitSquareCornersAndHull) {
  FlashSubShape s;
  s.AddEdge(0, 0, 20, 0);
  s.AddEdge(20, 0, 20, 20);
  s.AddEdge(20, 20, 0, 20);
  s.AddEdge(0, 20, 0, 0);
  s.Transform(LuFloatTransformation());
  for (unsigned i = 0; i < s.edges.size; ++i) {
    const FlashEdge& e = s.edges[i];
    // 20 twips are one pixel, so 0 becomes 0 - 0.25 and 20 becomes 1 - 0.25.
    for (int64_t v : {e.fx1.v, e.fy1.v, e.fx2.v, e.fy2.v}) EXPECT_TRUE(v == -kOne / 4 || v == 3 * kOne / 4) << v;
    EXPECT_LE(e.fy1.v, e.fy2.v);
    EXPECT_EQ(e.topY, e.fy1);
  }
  EXPECT_EQ(s.GetHull(), LuRect(0, 0, 2, 2));
  EXPECT_EQ(FlashSubShape().GetHull(), LuRect());
}

TEST(VectorShape, ConstructorMakesOneFillAndOneLineStyle) {
  FlashSubShape s(LuRect(1, 2, 30, 40), LuColor(9, 8, 7, 6));
  ASSERT_EQ(s.fillStyles.size, 1u);
  ASSERT_EQ(s.lineStyles.size, 1u);
  EXPECT_EQ(s.fillStyles[0].type, 0);
  EXPECT_EQ(s.fillStyles[0].color, LuColor(9, 8, 7, 6));
  EXPECT_EQ(s.fillStyles[0].color2, LuColor(9, 8, 7, 6));
  EXPECT_EQ(s.fillStyles[0].color3, LuColor());
  EXPECT_EQ(s.lineStyles[0].width, 1);
  EXPECT_EQ(s.lineStyles[0].width2, 1);
  EXPECT_EQ(s.lineStyles[0].color2, LuColor(9, 8, 7, 6));
  EXPECT_EQ(s.bounds, LuRect(1, 2, 30, 40));
  EXPECT_TRUE(s.changed);
  EXPECT_FALSE(s.transformed);
  // The bounds are mapped as a plain rectangle, without the division by 20 or the quarter-pixel
  // shift that the edges get.
  s.Transform(LuFloatTransformation(0, 0, 2, 0, 0, 2));
  EXPECT_EQ(s.transformedBounds, LuRect(2, 4, 60, 80));
}

TEST(VectorShape, CopiesAreDeep) {
  FlashSubShape a = WhiteShape();
  AddRect(a, 1, 1, 4, 4);
  a.Transform(LuFloatTransformation());
  FlashSubShape b;
  b = a;
  FlashSubShape c(a);
  // b was assigned and c copy-constructed from a; writing to b shows whether the edge and style
  // arrays are shared. The flags are copied too, so c counts as already transformed.
  b.edges[0].x1 = 999;
  b.fillStyles[0].color = LuColor(1, 1, 1);
  EXPECT_NE(a.edges[0].x1, 999);
  EXPECT_EQ(a.fillStyles[0].color, LuColor(255, 255, 255));
  EXPECT_EQ(c.edges.size, 4u);
  EXPECT_TRUE(c.transformed);
  EXPECT_FALSE(c.changed);
}

TEST(VectorShape, TransformRecomputesOnlyWhenSomethingChanged) {
  FlashSubShape s = WhiteShape();
  AddRect(s, 1, 1, 4, 4);
  // The translation is in twips, so this moves the shape by 2 pixels and 1 pixel.
  LuFloatTransformation t(40, 20);
  s.Transform(t);
  EXPECT_TRUE(s.transformed);
  EXPECT_FALSE(s.changed);
  // Marks a field: a repeated Transform with the same t leaves it.
  s.edges[0].fx2 = LuFixed(77);
  // Writing to an edge directly does not raise changed, so the mark survives if the call really
  // skips its work.
  s.Transform(t);
  EXPECT_EQ(s.edges[0].fx2, LuFixed(77));
  // A new edge makes the next Transform recompute all of them.
  s.AddEdge(Tw(7), Tw(1), Tw(7), Tw(3));
  EXPECT_TRUE(s.changed);
  s.Transform(t);
  bool found = false;
  for (unsigned i = 0; i < s.edges.size; ++i) {
    EXPECT_NE(s.edges[i].fx2, LuFixed(77));
    // Sorting may have moved the new edge, but x1 keeps its untransformed value and identifies it.
    // Tw(7) is 145, and (145 + 40) / 20 - 0.25 = 9.
    if (s.edges[i].x1 == Tw(7)) {
      found = true;
      EXPECT_EQ(s.edges[i].fx1.v, 9 * kOne);  // 7 + 40 / 20
      EXPECT_EQ(s.edges[i].fy1.v, 2 * kOne);
      EXPECT_EQ(s.edges[i].fy2.v, 4 * kOne);
    }
  }
  EXPECT_TRUE(found);
  // Sorted by fy1, fx1, slope.
  for (unsigned i = 1; i < s.edges.size; ++i) EXPECT_FALSE(s.edges[i] < s.edges[i - 1]);
}

TEST(VectorShape, OrientationDecidesTheOrientedFillStyles) {
  FlashSubShape s;
  // Both edges keep the default styles, 0 on one side and 1 on the other. Turning an edge to run
  // downward exchanges its sides, so its two styles must be exchanged with them.
  s.AddEdge(0, 0, 0, 100);    // runs downward
  s.AddEdge(40, 100, 40, 0);  // runs upward
  s.Transform(LuFloatTransformation());
  const FlashEdge* down = s.edges[0].x1 == 0 ? &s.edges[0] : &s.edges[1];
  const FlashEdge* up = s.edges[0].x1 == 0 ? &s.edges[1] : &s.edges[0];
  EXPECT_EQ(down->orientedFillStyle0, 0);
  EXPECT_EQ(down->orientedFillStyle1, 1);
  EXPECT_EQ(up->orientedFillStyle0, 1);
  EXPECT_EQ(up->orientedFillStyle1, 0);
  EXPECT_LT(up->fy1, up->fy2);  // turned to run downward
  // A mirror exchanges the styles of the edge that already ran downward.
  s.Transform(LuFloatTransformation(0, 0, -1, 0, 0, 1));
  // The pointers have to be looked up again: the mirror puts x = 40 at -2.25, left of x = 0 at
  // -0.25, and the sort swaps the two edges.
  down = s.edges[0].x1 == 0 ? &s.edges[0] : &s.edges[1];
  up = s.edges[0].x1 == 0 ? &s.edges[1] : &s.edges[0];
  EXPECT_EQ(down->orientedFillStyle0, 1);
  EXPECT_EQ(down->orientedFillStyle1, 0);
  // The upward edge is exchanged twice, once for being turned and once for the mirror, and so ends
  // with its own styles.
  EXPECT_EQ(up->orientedFillStyle0, 0);
}

TEST(VectorShape, HorizontalEdgesGetTheExtremeSlopeAndDrawNothing) {
  FlashSubShape s = WhiteShape();
  s.AddEdge(Tw(1), Tw(2), Tw(6), Tw(2));
  s.AddEdge(Tw(6), Tw(4), Tw(1), Tw(4));
  s.Transform(LuFloatTransformation());
  for (unsigned i = 0; i < 2; ++i) {
    const FlashEdge& e = s.edges[i];
    // With no height there is nothing to divide by, so the slope is a fixed extreme whose sign
    // follows the original direction in x.
    EXPECT_EQ(e.slope, e.x1 < e.x2 ? LuFixed(32767) : LuFixed(-32767));
  }
  GuardedSurface g(10, 10);
  DrawFlashSubShape(g.get(), &s);
  EXPECT_EQ(g.CountNot(kBlack), 0);
}

TEST(VectorShape, CurrentXAndRowExtent) {
  FlashEdge e;
  e.fx1 = LuFixed(2);
  e.fy1 = LuFixed(0);
  e.fx2 = LuFixed(6);
  e.fy2 = LuFixed(8);
  e.slope = LuFixed::FromRaw(kOne / 2);
  // x is 2 + 4 * 0.5 = 4. Half a row up and down moves it by 0.25, which gives leftX and rightX.
  e.SetCurrentX(4);
  EXPECT_EQ(e.x, LuFixed(4));
  EXPECT_EQ(e.leftX.v, 4 * kOne - kOne / 4);
  EXPECT_EQ(e.rightX.v, 4 * kOne + kOne / 4);
  e.SetCurrentX(0);
  EXPECT_EQ(e.leftX.v, 2 * kOne - kOne / 4);
  e.SetCurrentX(-4);  // far above the edge: raised to fx1 - 1
  EXPECT_EQ(e.leftX, LuFixed(1));
  // Only leftX is raised. rightX remains 0 + 0.25, so above the edge leftX can be greater than
  // rightX.
  EXPECT_EQ(e.rightX.v, kOne / 4);
}

// A left edge at x = 3.5: pixel 3 gets the part right of the edge, half
// the fill alpha; the pixels from 4 on full alpha.
TEST(ShapeFill, EdgeAlphaOfAVerticalEdge) {
  for (uint32_t background : {kBlack, 0x00000000u}) {
    GuardedSurface g(12, 7, background);
    FlashSubShape s = WhiteShape();
    AddRect(s, 3.5, 1, 10, 5);
    s.Transform(LuFloatTransformation());
    DrawFlashSubShape(g.get(), &s);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 12; ++x) {
        // The right and lower borders are exclusive: the fill ends before x = 10 and y = 5. On
        // black the half-covered pixel becomes 126; on an empty background it keeps the full
        // colour and stores 127 as its alpha.
        uint32_t want = background;
        if (y >= 1 && y <= 4 && x == 3)
          want = background == kBlack ? Grey((255 * 127) >> 8) : 0xFFFFFF7Fu;  // alpha 127
        else if (y >= 1 && y <= 4 && x >= 4 && x <= 9)
          want = kWhite;
        EXPECT_EQ(g.At(x, y), want) << x << "," << y;
      }
  }
}

// Two edges inside one pixel with the shape on both sides: the pixel is
// blended twice, once for each part.
TEST(ShapeFill, CrossingPixelInsideOnBothSidesIsBlendedTwice) {
  GuardedSurface g(12, 6);
  FlashSubShape s = WhiteShape();
  AddRect(s, 1.75, 1, 5.25, 5);
  AddRect(s, 5.75, 1, 9.75, 5);
  s.Transform(LuFloatTransformation());
  DrawFlashSubShape(g.get(), &s);
  // Pixel 5 is covered from 5 to 5.25 and again from 5.75 to 6, a quarter each time, hence alpha
  // 63 twice. Adding the parts first and blending once would give 126 instead of 109.
  const unsigned first = (255 * 63) >> 8;                      // 62
  const unsigned twice = first + (((255 - first) * 63) >> 8);  // 109
  for (int y = 1; y <= 4; ++y) {
    EXPECT_EQ(g.At(0, y), kBlack);
    EXPECT_EQ(g.At(1, y), Grey(first));
    for (int x : {2, 3, 4, 6, 7, 8}) EXPECT_EQ(g.At(x, y), kWhite) << x;
    EXPECT_EQ(g.At(5, y), Grey(twice));
    EXPECT_EQ(g.At(9, y), Grey((255 * 191) >> 8));
    EXPECT_EQ(g.At(10, y), kBlack);
  }
  // Four rows of nine touched pixels, x from 1 to 9.
  EXPECT_EQ(g.CountNot(kBlack), 4 * 9);
}

TEST(ShapeFill, SameSquareWhateverTheEdgeDirections) {
  GuardedSurface ref(10, 10);
  {
    FlashSubShape s = WhiteShape();
    AddRect(s, 1.5, 2.25, 7.5, 6.25);
    s.Transform(LuFloatTransformation());
    DrawFlashSubShape(ref.get(), &s);
  }
  // Without this check two blank surfaces would compare equal and the test would prove nothing.
  EXPECT_GT(ref.CountNot(kBlack), 20);
  // Reverse every edge, and then only some.
  for (int mask : {15, 5, 2}) {
    FlashSubShape s = WhiteShape();
    const double p[4][2] = {{1.5, 2.25}, {7.5, 2.25}, {7.5, 6.25}, {1.5, 6.25}};
    for (int i = 0; i < 4; ++i) {
      const double* a = p[i];
      const double* b = p[(i + 1) % 4];
      if (mask & (1 << i))
        s.AddEdge(Tw(b[0]), Tw(b[1]), Tw(a[0]), Tw(a[1]));
      else
        s.AddEdge(Tw(a[0]), Tw(a[1]), Tw(b[0]), Tw(b[1]));
    }
    s.Transform(LuFloatTransformation());
    GuardedSurface g(10, 10);
    DrawFlashSubShape(g.get(), &s);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) ASSERT_EQ(g.At(x, y), ref.At(x, y)) << mask << ": " << x << "," << y;
  }
}

TEST(ShapeFill, WithoutFillStylesTheFillIsOpaqueRed) {
  GuardedSurface g(8, 8);
  FlashSubShape s;
  AddRect(s, 1, 1, 5, 5);
  s.Transform(LuFloatTransformation());
  DrawFlashSubShape(g.get(), &s);
  EXPECT_EQ(g.At(2, 2), 0xFF0000FFu);
  EXPECT_EQ(g.CountNot(kBlack), 16);
}

TEST(ShapeFill, TranslucentFillBlendsEveryPixel) {
  GuardedSurface g(8, 8, kWhite);
  FlashSubShape s(LuRect(), LuColor(0, 0, 0, 128));
  AddRect(s, 1, 1, 5, 5);
  s.Transform(LuFloatTransformation());
  DrawFlashSubShape(g.get(), &s);
  // Black at alpha 128 leaves 255 * 128 / 256 = 127.5, stored as 127. A pixel blended twice would
  // be about half as bright, so this also shows that each is painted once.
  EXPECT_EQ(g.At(2, 2), Grey(127));
  EXPECT_EQ(g.CountNot(kWhite), 16);
}

TEST(ShapeFill, OutlinesUseTheFirstColourOfTheirLineStyleAfterTheFill) {
  GuardedSurface g(10, 10);
  FlashSubShape s = WhiteShape();
  // The alpha of 10 has no effect: the outline is expected in full green. Changing color but not
  // color2 shows which of the two is used.
  s.lineStyles[0].color = LuColor(0, 255, 0, 10);
  AddRect(s, 1, 1, 6, 6);
  // Line styles count from 1 and 0 means no outline, so 1 selects lineStyles[0]. This has to be
  // set before Transform, while index 1 is still the right edge.
  s.edges[1].lineStyle = 1;  // the right edge, x = 6
  s.Transform(LuFloatTransformation());
  DrawFlashSubShape(g.get(), &s);
  // The outline includes its end row y = 6, although the fill stops at row 5.
  for (int y = 1; y <= 6; ++y) EXPECT_EQ(g.At(6, y), 0x00FF00FFu) << y;
  EXPECT_EQ(g.At(5, 3), kWhite);
  EXPECT_EQ(g.At(1, 3), kWhite);
}

TEST(ShapeFill, StyleIndicesOutsideTheTablesDrawNoOutline) {
  GuardedSurface ref(10, 10);
  FlashSubShape plain = WhiteShape();
  AddRect(plain, 1, 1, 6, 6);
  plain.Transform(LuFloatTransformation());
  DrawFlashSubShape(ref.get(), &plain);
  // The shape has one line style, so 2 is the first index past the end. The fill styles are bad as
  // well, yet the fill must not change.
  for (int bad : {2, 1000, -1, INT_MIN}) {
    GuardedSurface g(10, 10);
    FlashSubShape s = WhiteShape();
    AddRect(s, 1, 1, 6, 6);
    for (unsigned i = 0; i < s.edges.size; ++i) {
      s.edges[i].lineStyle = bad;
      s.edges[i].fillStyle0 = bad;
      s.edges[i].fillStyle1 = bad / 2;
    }
    s.Transform(LuFloatTransformation());
    DrawFlashSubShape(g.get(), &s);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) ASSERT_EQ(g.At(x, y), ref.At(x, y)) << bad;
  }
}

TEST(ShapeFill, SingularTransformationDrawsNothing) {
  // The matrices are all zeros, zeros with a translation, one with determinant 1 * 4 - 2 * 2 = 0,
  // and one with NaN. NaN is not equal to 0, so a plain test for a zero determinant would let it
  // through.
  for (const LuFloatTransformation& t :
       {LuFloatTransformation(0, 0, 0, 0, 0, 0), LuFloatTransformation(40, 40, 0, 0, 0, 0),
        LuFloatTransformation(0, 0, 1, 2, 2, 4), LuFloatTransformation(0, 0, NAN, 0, 0, 1)}) {
    GuardedSurface g(10, 10);
    FlashSubShape s = WhiteShape();
    AddRect(s, 1, 1, 6, 6);
    // Gives each edge an outline, so that a singular matrix is seen to stop the outlines as well
    // as the fill.
    for (unsigned i = 0; i < s.edges.size; ++i) s.edges[i].lineStyle = 1;
    s.Transform(t);
    DrawFlashSubShape(g.get(), &s);
    EXPECT_EQ(g.CountNot(kBlack), 0);
  }
}

// The round-capped wide line reaches width pixels to each side of its
// centre line: a band of 2 * width rows.
TEST(ShapeFill, WideRoundCappedLineIsTwiceTheWidth) {
  GuardedSurface g(40, 40);
  DrawWideAntiAliasedLine(g.get(), 10, 20, 30, 20, 3, LuColor(255, 255, 255));
  for (int y = 0; y < 40; ++y) EXPECT_EQ(g.At(20, y), y >= 17 && y <= 22 ? kWhite : kBlack) << y;
  // The caps reach width pixels beyond the end points.
  EXPECT_NE(g.At(32, 20), kBlack);
  EXPECT_EQ(g.At(34, 20), kBlack);
  EXPECT_NE(g.At(7, 20), kBlack);
  EXPECT_EQ(g.At(5, 20), kBlack);
  GuardedSurface none(8, 8);
  // A line without length has no direction, and it draws nothing, not even its caps.
  DrawWideAntiAliasedLine(none.get(), 3, 3, 3, 3, 4, LuColor(255, 255, 255));
  DrawWideAntiAliasedLine(nullptr, 0, 0, 5, 5, 4, LuColor(255, 255, 255));
  EXPECT_EQ(none.CountNot(kBlack), 0);
}

// Clipping and degenerate shapes: nothing may crash or write around the
// surface, even with a clip rectangle larger than the surface.
TEST(ShapeFill, ClippedAndDegenerateShapesStayInsideTheSurface) {
  GuardedSurface g(16, 12);
  // The clips reach past all four sides, past the lower right, cover just a 3 by 3 corner, and are
  // empty.
  const int clips[][4] = {{-40, -40, 200, 200}, {10, 8, 100, 100}, {-5, -5, 8, 8}, {3, 3, 0, 0}};
  const int big = INT_MAX, small = INT_MIN;
  // The differences between these ends, such as INT_MAX - INT_MIN, do not fit in an int.
  const int edges[][4] = {{small, small, big, big}, {small, 50, big, 60}, {-400, -300, 900, 700},
                          {big, 0, small, 0},       {0, small, 0, big},   {150, 100, 150, 100},
                          {-2000, 100, 300, 240},   {310, -100, 320, 400}};
  const LuFloatTransformation ts[] = {
      LuFloatTransformation(), LuFloatTransformation(-1e6, 1e6), LuFloatTransformation(0, 0, 1e30, 0, 0, -1e30),
      LuFloatTransformation(100, 0, 0.5, 3, -2, 0.25), LuFloatTransformation(INFINITY, 0, 1, 0, 0, 1)};
  for (const auto& c : clips) {
    SetClip(g.get(), c[0], c[1], c[2], c[3]);
    for (const LuFloatTransformation& t : ts) {
      FlashSubShape s = WhiteShape();
      for (const auto& e : edges) {
        s.AddEdge(e[0], e[1], e[2], e[3]);
        // Returns from the end to the start as a curve through (100, 100), which closes the
        // outline.
        s.AddEdge(e[2], e[3], 100, 100, e[0], e[1]);
      }
      for (unsigned i = 0; i < s.edges.size; i += 2) s.edges[i].lineStyle = 1;
      s.Transform(t);
      DrawFlashSubShape(g.get(), &s);
      // Drawing again without fill styles takes the opaque red path over the same transformed
      // edges.
      s.fillStyles.clear();
      DrawFlashSubShape(g.get(), &s);
    }
    DrawWideAntiAliasedLine(g.get(), -30, -30, 50, 40, 20, LuColor(1, 2, 3, 200));
    DrawWideAntiAliasedLine(g.get(), small, 5, big, 6, 32767, LuColor(1, 2, 3));
    DrawWideAntiAliasedLine(g.get(), 2, 2, 9, 9, -5, LuColor(1, 2, 3));
  }
  FlashSubShape empty;
  empty.Transform(LuFloatTransformation());
  DrawFlashSubShape(g.get(), &empty);
  DrawFlashSubShape(g.get(), nullptr);
  DrawFlashSubShape(nullptr, &empty);
  // One check at the end is enough, because every case drew to this same surface. What the pixels
  // inside look like is left open.
  EXPECT_TRUE(g.GuardsIntact());
}
