// Anti-aliased fill of a jigsaw-piece outline (a 220-pixel square with a
// curved tab on every side, about 310 pixels across) through FlashSubShape,
// beside the same outline filled by Cairo.
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <vector>

#include "graphics/surface.h"
#include "graphics/vector_shape.h"

namespace {

const int kSize = 320;
const double kSide = 220;
const double kOrigin = 45;

struct Quad {  // start, control, end, in pixels; control = start for a line
  double x0, y0, cx, cy, x1, y1;
  bool curve;
};

// One side in its own frame: along u from 0 to kSide, the tab reaching v =
// 45 outward.
const Quad kSidePath[] = {
    {0, 0, 0, 0, 80, 0, false},        {80, 0, 100, 0, 95, 15, true},   {95, 15, 85, 45, 110, 45, true},
    {110, 45, 135, 45, 125, 15, true}, {125, 15, 120, 0, 140, 0, true}, {140, 0, 140, 0, kSide, 0, false},
};

// The piece outline, clockwise on screen, as straight and quadratic parts.
std::vector<Quad> PieceOutline() {
  const double corners[4][2] = {{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}};
  std::vector<Quad> out;
  for (int s = 0; s < 4; ++s) {
    double px = corners[s][0] + kOrigin, py = corners[s][1] + kOrigin;
    double dx = (corners[(s + 1) % 4][0] - corners[s][0]) / kSide;
    double dy = (corners[(s + 1) % 4][1] - corners[s][1]) / kSide;
    double nx = dy, ny = -dx;  // outward
    auto map = [&](double u, double v, double* x, double* y) {
      *x = px + u * dx + v * nx;
      *y = py + u * dy + v * ny;
    };
    for (const Quad& q : kSidePath) {
      Quad m;
      map(q.x0, q.y0, &m.x0, &m.y0);
      map(q.cx, q.cy, &m.cx, &m.cy);
      map(q.x1, q.y1, &m.x1, &m.y1);
      m.curve = q.curve;
      out.push_back(m);
    }
  }
  return out;
}

int Twips(double v) { return static_cast<int>(v * 20); }

// As the puzzle builds its pieces: curves through SubDivideBezierCurve at
// depth 3 with line style 0 and fill styles 0 and 1.
FlashSubShape PieceShape() {
  FlashSubShape shape(LuRect(0, 0, Twips(kSize), Twips(kSize)), LuColor(200, 150, 90));
  for (const Quad& q : PieceOutline()) {
    if (q.curve)
      SubDivideBezierCurve(shape.edges, Twips(q.x0), Twips(q.y0), Twips(q.cx), Twips(q.cy), Twips(q.x1), Twips(q.y1), 0,
                           0, 1, 3);
    else
      shape.AddEdge(Twips(q.x0), Twips(q.y0), Twips(q.x1), Twips(q.y1));
  }
  shape.changed = true;
  return shape;
}

void BM_FlashSubShapeFill(benchmark::State& state) {
  LuSurfacePtr surface(CreateSurface(kSize, kSize, 0));
  FlashSubShape shape = PieceShape();
  shape.Transform(LuFloatTransformation());
  for (auto _ : state) {
    DrawFlashSubShape(surface.Get(), &shape);
    benchmark::DoNotOptimize(surface->pixels);
  }
  state.counters["edges"] = shape.edges.size;
}
BENCHMARK(BM_FlashSubShapeFill);

// With a new transformation every time, so each fill also transforms and
// sorts the edges.
void BM_FlashSubShapeTransformAndFill(benchmark::State& state) {
  LuSurfacePtr surface(CreateSurface(kSize, kSize, 0));
  FlashSubShape shape = PieceShape();
  int i = 0;
  for (auto _ : state) {
    shape.Transform(LuFloatTransformation((i++ & 1) * 7, 0));
    DrawFlashSubShape(surface.Get(), &shape);
    benchmark::DoNotOptimize(surface->pixels);
  }
}
BENCHMARK(BM_FlashSubShapeTransformAndFill);

void CairoPath(cairo_t* cr, bool flattened) {
  cairo_new_path(cr);
  std::vector<Quad> outline = PieceOutline();
  cairo_move_to(cr, outline[0].x0, outline[0].y0);
  if (flattened) {
    // The same straight edges as the shape.
    FlashSubShape shape = PieceShape();
    for (unsigned i = 0; i < shape.edges.size; ++i)
      cairo_line_to(cr, shape.edges[i].x2 / 20.0, shape.edges[i].y2 / 20.0);
  } else {
    for (const Quad& q : outline) {
      if (!q.curve) {
        cairo_line_to(cr, q.x1, q.y1);
        continue;
      }
      // The quadratic as the equivalent cubic.
      cairo_curve_to(cr, q.x0 + 2.0 / 3 * (q.cx - q.x0), q.y0 + 2.0 / 3 * (q.cy - q.y0), q.x1 + 2.0 / 3 * (q.cx - q.x1),
                     q.y1 + 2.0 / 3 * (q.cy - q.y1), q.x1, q.y1);
    }
  }
  cairo_close_path(cr);
}

void CairoFill(benchmark::State& state, bool flattened) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_t* cr = cairo_create(surface);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_source_rgb(cr, 200 / 255.0, 150 / 255.0, 90 / 255.0);
  CairoPath(cr, flattened);
  for (auto _ : state) {
    cairo_fill_preserve(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

void BM_CairoFillCurves(benchmark::State& state) { CairoFill(state, false); }
BENCHMARK(BM_CairoFillCurves);

void BM_CairoFillSameEdges(benchmark::State& state) { CairoFill(state, true); }
BENCHMARK(BM_CairoFillSameEdges);

}  // namespace
