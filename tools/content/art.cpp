/*
 * Draws shapes in three stages: a Path collects closed contours, Rasterise or Stroke turns
 * contours into a Mask of coverage, and Fill lays a Paint through that mask onto a surface. Masks
 * can be cut, joined or blurred in between. GetPixel and SetPixel hold the packed pixel layout
 * that Fill relies on, and NewSurface supplies surfaces that match it. Failures go to Fail, which
 * ends the process, so the writers hand back no error codes.
 */
#include "art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/pi_constants.h"
#include "graphics/image_drawing.h"
#include "graphics/jpeg_codec.h"
#include "graphics/png_codec.h"
#include "graphics/transformation.h"
#include "graphics/vector_shape.h"

namespace art {

namespace {

unsigned char Byte(float v) {
  // Written as a negation so that NaN, which fails the comparison, gives 0 instead of reaching
  // lround.
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<unsigned char>(std::lround(v));
}

}  // namespace

// Clamping t is what keeps gradients constant beyond their ends. Each channel moves by itself,
// with colours not weighted by alpha: from 40 to 200 at t = 0.25 gives 80.
Rgba Mix(const Rgba& from, const Rgba& to, float t) {
  if (t < 0.0f) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  return Rgba{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
              from.a + (to.a - from.a) * t};
}

// ---------------------------------------------------------------- paths

Path& Path::Polygon(const std::vector<Point>& points) {
  // Fewer than three points enclose nothing and are dropped silently; chained calls still go on.
  if (points.size() >= 3) contours.push_back(points);
  return *this;
}

Path& Path::Rect(double x, double y, double w, double h) {
  return Polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

Path& Path::RoundRect(double x, double y, double w, double h, double r) {
  // A radius over half the shorter side would make the corner arcs overlap. For a 20 x 10 box, r =
  // 8 becomes 5 and the short sides turn into half circles.
  r = std::min(r, std::min(w, h) / 2);
  if (r <= 0) return Rect(x, y, w, h);
  std::vector<Point> points;
  const int kSteps = 12;
  // Corner centres clockwise from the top left, each sweeping a quarter.
  const Point centres[4] = {{x + r, y + r}, {x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}};
  for (int corner = 0; corner < 4; ++corner) {
    for (int i = 0; i <= kSteps; ++i) {
      // With y pointing down, growing angles run clockwise. Corner 0 starts at pi, the leftmost
      // point of its arc, and ends at 3 pi / 2, the topmost. The straight sides arise as edges
      // from one corner's last point to the next corner's first.
      double angle = kPiDouble + corner * kPiDouble / 2 + i * (kPiDouble / 2) / kSteps;
      points.push_back({centres[corner].x + r * std::cos(angle), centres[corner].y + r * std::sin(angle)});
    }
  }
  return Polygon(points);
}

Path& Path::Ellipse(double cx, double cy, double rx, double ry) {
  std::vector<Point> points;
  const int kSteps = 64;
  // Stops short of the full turn, since Rasterise joins the last point to the first.
  for (int i = 0; i < kSteps; ++i) {
    double angle = 2 * kPiDouble * i / kSteps;
    points.push_back({cx + rx * std::cos(angle), cy + ry * std::sin(angle)});
  }
  return Polygon(points);
}

Path Path::Moved(double dx, double dy) const {
  Path moved = *this;
  for (auto& contour : moved.contours)
    for (auto& p : contour) {
      p.x += dx;
      p.y += dy;
    }
  return moved;
}

// ---------------------------------------------------------------- masks

Mask Mask::Minus(const Mask& other) const {
  // The result keeps this mask's size. At gives 0 outside a mask, so a smaller other takes nothing
  // away beyond its own edge.
  Mask out = *this;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.c[y * w + x] = std::max(0.0f, At(x, y) - other.At(x, y));
  return out;
}

Mask Mask::Union(const Mask& other) const {
  // Sized by this mask, so coverage of other beyond w x h is lost.
  Mask out = *this;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.c[y * w + x] = std::max(At(x, y), other.At(x, y));
  return out;
}

// Each pass averages along rows from a into b, then along columns from b back into a, which equals
// a square window at the cost of two short sums. Three passes spread coverage up to 3 * radius
// pixels, so a shape needs that much margin.
Mask Mask::Blurred(int radius) const {
  Mask a = *this, b(w, h);
  // The full window length is used at the borders too, where At supplies zeros, so coverage fades
  // there. With radius 1, a lone 1.0 first becomes three values of 1/3 along its row.
  const float n = static_cast<float>(2 * radius + 1);
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float sum = 0;
        for (int k = -radius; k <= radius; ++k) sum += a.At(x + k, y);
        b.c[y * w + x] = sum / n;
      }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float sum = 0;
        for (int k = -radius; k <= radius; ++k) sum += b.At(x, y + k);
        a.c[y * w + x] = sum / n;
      }
  }
  return a;
}

Mask Rasterise(const Path& path, int w, int h) {
  const int kRows = 4;
  // Starts out opaque black because the mask is read from the red channel: whatever the white
  // shape leaves untouched must read as 0.
  LuSurfacePtr canvas = NewSurface(w, h * kRows);
  ::DrawRect(canvas, LuRect(0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(h * kRows)), 0x000000FFu, 0);
  FlashSubShape shape(LuRect(0, 0, static_cast<uint32_t>(w * 20), static_cast<uint32_t>(h * 20)),
                      LuColor(255, 255, 255));
  // Twips: the shape's unit is 1/20 pixel.
  auto twips = [](double v) { return static_cast<int>(std::lround(v * 20)); };
  for (const auto& contour : path.contours)
    for (size_t i = 0; i < contour.size(); ++i) {
      const Path::Point& a = contour[i];
      const Path::Point& b = contour[(i + 1) % contour.size()];
      shape.AddEdge(twips(a.x), twips(a.y), twips(b.x), twips(b.y));
    }
  // The filler places twips at (t(p) / 20 - 1/4) pixels; a translation of
  // 5 twips cancels the quarter so that path coordinates land exactly.
  shape.Transform(LuFloatTransformation(5, 5, 1, 0, 0, kRows));
  DrawFlashSubShape(canvas, &shape);
  Mask fine = MaskFromSurface(canvas);
  Mask mask(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float sum = 0;
      // Two of the four fine rows at 1 and two at 0 give a coverage of 0.5.
      for (int k = 0; k < kRows; ++k) sum += fine.At(x, y * kRows + k);
      mask.c[y * w + x] = sum / kRows;
    }
  return mask;
}

// Each segment and joint is rasterised over the whole w x h area, so the cost grows with both the
// number of points and the area. Fewer than two points give an empty mask.
Mask Stroke(const std::vector<Path::Point>& points, double width, int w, int h) {
  Mask mask(w, h);
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const Path::Point& a = points[i];
    const Path::Point& b = points[i + 1];
    double dx = b.x - a.x, dy = b.y - a.y;
    double length = std::sqrt(dx * dx + dy * dy);
    // Repeated points have no direction, and the next line would divide by zero.
    if (length == 0) continue;
    // Half the width at a right angle to the segment: dx = 10, dy = 0 and width 4 give the offset
    // (0, 2), so the band reaches 2 pixels to either side.
    double nx = -dy / length * width / 2, ny = dx / length * width / 2;
    Path band;
    band.Polygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
    mask = mask.Union(Rasterise(band, w, h));
    Path joint;
    joint.Ellipse(b.x, b.y, width / 2, width / 2);
    // A joint is added only while a further point follows, so a line of distinct points keeps flat
    // ends.
    if (i + 2 < points.size()) mask = mask.Union(Rasterise(joint, w, h));
  }
  return mask;
}

Mask MaskFromSurface(SDL_Surface* grey) {
  Mask mask(grey->w, grey->h);
  for (int y = 0; y < grey->h; ++y)
    for (int x = 0; x < grey->w; ++x) {
      Uint8 r, g, b;
      Uint32 raw = *reinterpret_cast<Uint32*>(PPointer(grey, y, x));
      SDL_GetRGB(raw, grey->format, &r, &g, &b);
      mask.c[y * grey->w + x] = r / 255.0f;
    }
  return mask;
}

// ---------------------------------------------------------------- paint

Paint Solid(const Rgba& colour) {
  return [colour](int, int) { return colour; };
}

Paint VerticalGradient(const Rgba& top, float y0, const Rgba& bottom, float y1) {
  // The colours and rows are captured by copy, so the paint may outlive the arguments. Equal rows,
  // which would divide by zero, give the top colour everywhere. From y0 = 10 to y1 = 30, row 15
  // mixes at t = 0.25.
  return [=](int, int y) { return Mix(top, bottom, y1 == y0 ? 0.0f : (y - y0) / (y1 - y0)); };
}

Paint HorizontalGradient(const Rgba& left, float x0, const Rgba& right, float x1) {
  return [=](int x, int) { return Mix(left, right, x1 == x0 ? 0.0f : (x - x0) / (x1 - x0)); };
}

void GetPixel(SDL_Surface* s, int x, int y, Rgba* out) {
  // Red sits in the highest byte and alpha in the lowest: 0xFF800040 reads as red 255, green 128,
  // blue 0 and alpha 64 / 255. The position is not checked here and must lie on the surface.
  Uint32 v = *reinterpret_cast<Uint32*>(PPointer(s, y, x));
  *out = Rgba{static_cast<float>(v >> 24), static_cast<float>((v >> 16) & 0xFF), static_cast<float>((v >> 8) & 0xFF),
              (v & 0xFF) / 255.0f};
}

void SetPixel(SDL_Surface* s, int x, int y, const Rgba& c) {
  Uint32 v = static_cast<Uint32>(Byte(c.r)) << 24 | static_cast<Uint32>(Byte(c.g)) << 16 |
             static_cast<Uint32>(Byte(c.b)) << 8 | Byte(c.a * 255.0f);
  *reinterpret_cast<Uint32*>(PPointer(s, y, x)) = v;
}

void Fill(SDL_Surface* dst, int x0, int y0, const Mask& mask, const Paint& paint) {
  for (int y = 0; y < mask.h; ++y)
    for (int x = 0; x < mask.w; ++x) {
      const int dx = x0 + x, dy = y0 + y;
      // Clips the mask to the surface, which is why x0 and y0 may be negative. The paint still
      // gets mask coordinates, so a gradient moves along with its shape.
      if (dx < 0 || dy < 0 || dx >= dst->w || dy >= dst->h) continue;
      const float coverage = mask.c[y * mask.w + x];
      if (coverage <= 0.0f) continue;
      Rgba src = paint(x, y);
      const float sa = src.a * coverage;
      // Past this test sa is above 0, and so is a, which the divisions below need.
      if (sa <= 0.0f) continue;
      Rgba d;
      GetPixel(dst, dx, dy, &d);
      // Straight-alpha "over": the destination shows through 1 - sa.
      const float a = sa + d.a * (1.0f - sa);
      // Dividing by a returns to straight alpha. Red 200 at sa = 0.5 over opaque red 100 gives 150
      // with a = 1; over a fully transparent pixel it stays 200 with a = 0.5.
      Rgba out{(src.r * sa + d.r * d.a * (1.0f - sa)) / a, (src.g * sa + d.g * d.a * (1.0f - sa)) / a,
               (src.b * sa + d.b * d.a * (1.0f - sa)) / a, a};
      SetPixel(dst, dx, dy, out);
    }
}

void Fill(SDL_Surface* dst, int x0, int y0, const Mask& mask, const Rgba& colour) {
  Fill(dst, x0, y0, mask, Solid(colour));
}

// ---------------------------------------------------------------- files

LuSurfacePtr NewSurface(int w, int h) {
  SDL_Surface* s = CreateSurface(w, h, kSurfaceRGBA);
  if (!s) Fail("cannot make a surface");
  // Counts by pitch rather than width, so that padding at the row ends is cleared too.
  std::fill_n(static_cast<unsigned char*>(s->pixels), static_cast<size_t>(s->pitch) * s->h, 0);
  return LuSurfacePtr(s);
}

void Fail(const std::string& message) {
  std::fprintf(stderr, "content: %s\n", message.c_str());
  std::exit(1);
}

void WritePng(const std::string& path, SDL_Surface* surface) {
  SDL_RWops* out = SDL_RWFromFile(path.c_str(), "wb");
  if (!out) Fail("cannot create " + path);
  // SDL_Rect holds sizes in 16 bits, so neither side may exceed 65535 pixels.
  SDL_Rect all = {0, 0, static_cast<Uint16>(surface->w), static_cast<Uint16>(surface->h)};
  IMG_WritePNG_RW(out, surface, all);
  if (SDL_RWclose(out) != 0) Fail("cannot write " + path);
}

void WriteJpeg(const std::string& path, SDL_Surface* surface, int quality) {
  SDL_RWops* out = SDL_RWFromFile(path.c_str(), "wb");
  if (!out) Fail("cannot create " + path);
  SDL_Rect all = {0, 0, static_cast<Uint16>(surface->w), static_cast<Uint16>(surface->h)};
  // Failure is told from SDL's error text, so a message left by an earlier call would make a good
  // file count as failed.
  SDL_ClearError();
  IMG_WriteJPG_RW_Q(out, surface, all, quality);
  // Copied before closing, since the pointer refers to SDL's own buffer, which later calls can
  // overwrite.
  const std::string error = SDL_GetError();
  if (SDL_RWclose(out) != 0 || !error.empty()) Fail("cannot write " + path + " " + error);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) Fail("cannot create " + path);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that it runs even after a short write; buffered bytes may fail to reach
  // the disk only at this point.
  if (std::fclose(f) != 0 || !ok) Fail("cannot write " + path);
}

}  // namespace art
