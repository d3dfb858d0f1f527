/*
 * Resamples an equirectangular map in two ways: ScaleMap hands rectangles to the framework's
 * scaler, while RenderGlobe traces each output sample back to a map position and shades it. Both
 * use the pixel helpers of art, so the map has to be in the default 32-bit layout. ReadJpeg loads
 * a picture from disk.
 */
#include "globe.h"

#include <cmath>

#include "art.h"
#include "foundation/pi_constants.h"
#include "graphics/image_drawing.h"
#include "graphics/jpeg_codec.h"

LuSurfacePtr ScaleMap(SDL_Surface* map, int w, int h) {
  LuSurfacePtr out = art::NewSurface(w, h);
  // The direct route needs both sides to shrink; with either side equal or larger, the map takes
  // the bordered route below.
  if (w < map->w && h < map->h) {
    DrawScaledRect(out, map, LuRect(0, 0, map->w, map->h), LuFloatRect(0, 0, w, h), 255, 0);
    return out;
  }
  // The bilinear filter fades toward transparent black past the picture's
  // edges, so the map gets a border of wrapped columns and repeated rows.
  LuSurfacePtr padded = art::NewSurface(map->w + 2, map->h + 2);
  for (int y = 0; y < map->h + 2; ++y) {
    const int sy = y == 0 ? 0 : y > map->h ? map->h - 1 : y - 1;
    for (int x = 0; x < map->w + 2; ++x) {
      // For a map 4 columns wide, padded columns 0 to 5 take source columns 3, 0, 1, 2, 3, 0.
      const int sx = x == 0 ? map->w - 1 : x > map->w ? 0 : x - 1;
      art::Rgba c;
      art::GetPixel(map, sx, sy, &c);
      art::SetPixel(padded, x, y, c);
    }
  }
  // The source rectangle leaves out the border, which is there only for the filter to reach into.
  DrawScaledRect(out, padded, LuRect(1, 1, map->w, map->h), LuRect(0, 0, w, h), 255, 0);
  return out;
}

LuSurfacePtr RenderGlobe(SDL_Surface* map, int size, double longitude, double latitude) {
  LuSurfacePtr out = art::NewSurface(size, size);
  const double lon0 = longitude * kPiDouble / 180, lat0 = latitude * kPiDouble / 180;
  const double light[3] = {-0.45, 0.55, 0.70};  // x right, y up, z toward the viewer
  const int kSamples = 4;
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      double r = 0, g = 0, b = 0, coverage = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const double u = (px + (sx + 0.5) / kSamples) / size * 2 - 1;
          const double v = 1 - (py + (sy + 0.5) / kSamples) / size * 2;
          const double d = u * u + v * v;
          // Samples off the disc are not counted, and the square root below needs d under 1.
          if (d >= 1) continue;
          const double z = std::sqrt(1 - d);
          // Turn the view point's frame back to the globe's: tilt by the
          // latitude about x, then the longitude about the polar axis.
          const double y1 = v * std::cos(lat0) + z * std::sin(lat0);
          const double z1 = -v * std::sin(lat0) + z * std::cos(lat0);
          const double lat = std::asin(y1);
          const double lon = std::atan2(u, z1) + lon0;
          double column = (lon / (2 * kPiDouble) + 0.5) * map->w;
          // Adding lon0 can carry the column past either edge, and this wraps it: on a map 360
          // wide, longitude 200 gives column 380, which ends at 20. The clamps below catch what
          // falls on the far edge.
          column -= std::floor(column / map->w) * map->w;
          int mx = static_cast<int>(column), my = static_cast<int>((0.5 - lat / kPiDouble) * map->h);
          if (mx >= map->w) mx = map->w - 1;
          if (my >= map->h) my = map->h - 1;
          if (my < 0) my = 0;
          art::Rgba c;
          art::GetPixel(map, mx, my, &c);
          // The light vector is nearly of unit length, so the sum is close to the cosine of the
          // angle between surface and light. The side facing away keeps 0.45. The brightest area
          // goes above 1, and SetPixel clamps the resulting colour.
          double shade = 0.45 + 0.75 * std::fmax(0, u * light[0] + v * light[1] + z * light[2]);
          shade *= 0.8 + 0.2 * z;  // a little darker toward the rim
          r += c.r * shade;
          g += c.g * shade;
          b += c.b * shade;
          coverage += 1;
        }
      if (coverage == 0) continue;
      // Colour is averaged over the hits alone and the misses go into alpha: 4 hits of 16 give
      // alpha 0.25 without darkening the rim's colour.
      art::SetPixel(out, px, py,
                    art::Rgba{static_cast<float>(r / coverage), static_cast<float>(g / coverage),
                              static_cast<float>(b / coverage), static_cast<float>(coverage / (kSamples * kSamples))});
    }
  return out;
}

LuSurfacePtr ReadJpeg(const char* path) {
  SDL_RWops* in = SDL_RWFromFile(path, "rb");
  if (!in) art::Fail(std::string("cannot open ") + path);
  SDL_Surface* s = IMG_LoadJPG_RW(in);
  // Closed before the result is tested, so the stream is released whether or not decoding worked.
  SDL_RWclose(in);
  if (!s) art::Fail(std::string("cannot read ") + path + ": " + SDL_GetError());
  return LuSurfacePtr(s);
}
