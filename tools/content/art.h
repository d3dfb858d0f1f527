// Drawing helpers of the content generators: coverage masks filled by the
// framework's vector-shape rasteriser, "over" compositing of colours through
// such masks onto straight-alpha 32-bit surfaces, and file output.
// Single-threaded; every function is deterministic.
#ifndef RONDIX_TOOLS_CONTENT_ART_H
#define RONDIX_TOOLS_CONTENT_ART_H

#include <SDL/SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/surface.h"

namespace art {

// A colour with channels 0..255 and alpha 0..1.
struct Rgba {
  float r, g, b, a;
};
inline Rgba Colour(int r, int g, int b, float a = 1.0f) {
  return Rgba{static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), a};
}
Rgba Mix(const Rgba& from, const Rgba& to, float t);

// Closed polygon contours in pixel coordinates (pixel (i, j) covers
// [i, i + 1) x [j, j + 1)); overlapping contours fill by the even-odd rule,
// so a contour inside another cuts a hole.
class Path {
 public:
  struct Point {
    double x, y;
  };
  std::vector<std::vector<Point>> contours;

  Path& Polygon(const std::vector<Point>& points);
  Path& Rect(double x, double y, double w, double h);
  // Corners of radius r, each drawn with 12 straight edges.
  Path& RoundRect(double x, double y, double w, double h, double r);
  Path& Ellipse(double cx, double cy, double rx, double ry);
  // Every point moved by (dx, dy).
  Path Moved(double dx, double dy) const;
};

// Coverage 0..1 per pixel of a w x h area.
class Mask {
 public:
  int w = 0, h = 0;
  std::vector<float> c;

  Mask() = default;
  Mask(int width, int height) : w(width), h(height), c(static_cast<size_t>(width) * height, 0.0f) {}
  float At(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : c[y * w + x]; }
  // Coverage of this mask where other's is absent (this minus other).
  Mask Minus(const Mask& other) const;
  // The larger coverage of the two at every pixel.
  Mask Union(const Mask& other) const;
  // Box blur of the given radius, run three times (close to a Gaussian).
  Mask Blurred(int radius) const;
};

// Fills the path with the vector-shape filler, which smooths along x, at
// four times the vertical resolution, and averages the rows back down.
Mask Rasterise(const Path& path, int w, int h);

// A band of the given width along the polyline, with round joints; each
// segment is filled on its own, so overlaps do not cancel out.
Mask Stroke(const std::vector<Path::Point>& points, double width, int w, int h);

// A mask from the red channel of an opaque drawing (white on black).
Mask MaskFromSurface(SDL_Surface* grey);

// Paint: the colour at a pixel of the mask's own coordinates.
using Paint = std::function<Rgba(int x, int y)>;
Paint Solid(const Rgba& colour);
// From `top` at row y0 to `bottom` at row y1, constant outside them.
Paint VerticalGradient(const Rgba& top, float y0, const Rgba& bottom, float y1);
Paint HorizontalGradient(const Rgba& left, float x0, const Rgba& right, float x1);

// Composites paint through mask (at dst pixel (x0, y0)) over the surface,
// straight alpha (the surface must be in the default 32-bit layout).
void Fill(SDL_Surface* dst, int x0, int y0, const Mask& mask, const Paint& paint);
// The same for a single colour.
void Fill(SDL_Surface* dst, int x0, int y0, const Mask& mask, const Rgba& colour);

// A new transparent surface in the default 32-bit layout; exits on failure.
LuSurfacePtr NewSurface(int w, int h);
// The straight-alpha channels of a pixel of a default-layout surface.
void GetPixel(SDL_Surface* s, int x, int y, Rgba* out);
void SetPixel(SDL_Surface* s, int x, int y, const Rgba& colour);

// Writers; each exits with a message when the file cannot be written.
void WritePng(const std::string& path, SDL_Surface* surface);
void WriteJpeg(const std::string& path, SDL_Surface* surface, int quality);
void WriteFile(const std::string& path, const std::string& bytes);
[[noreturn]] void Fail(const std::string& message);

}  // namespace art

#endif
