#include "panoramas.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "art.h"
#include "foundation/pi_constants.h"

using art::Colour;
using art::Rgba;

namespace {

// Gradient noise in three dimensions over a fixed permutation.
class GradientNoise {
 public:
  explicit GradientNoise(uint32_t seed) {
    for (int i = 0; i < 256; ++i) mPerm[i] = static_cast<uint8_t>(i);
    uint32_t s = seed;
    for (int i = 255; i > 0; --i) {
      s = s * 1664525u + 1013904223u;
      int j = static_cast<int>((s >> 8) % static_cast<uint32_t>(i + 1));
      uint8_t t = mPerm[i];
      mPerm[i] = mPerm[j];
      mPerm[j] = t;
    }
    for (int i = 0; i < 256; ++i) mPerm[256 + i] = mPerm[i];
  }

  // About -1 .. 1.
  double At(double x, double y, double z) const {
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int X = static_cast<int>(fx) & 255, Y = static_cast<int>(fy) & 255, Z = static_cast<int>(fz) & 255;
    x -= fx;
    y -= fy;
    z -= fz;
    const double u = Fade(x), v = Fade(y), w = Fade(z);
    const int A = mPerm[X] + Y, AA = mPerm[A] + Z, AB = mPerm[A + 1] + Z;
    const int B = mPerm[X + 1] + Y, BA = mPerm[B] + Z, BB = mPerm[B + 1] + Z;
    return Lerp(w,
                Lerp(v, Lerp(u, Grad(mPerm[AA], x, y, z), Grad(mPerm[BA], x - 1, y, z)),
                     Lerp(u, Grad(mPerm[AB], x, y - 1, z), Grad(mPerm[BB], x - 1, y - 1, z))),
                Lerp(v, Lerp(u, Grad(mPerm[AA + 1], x, y, z - 1), Grad(mPerm[BA + 1], x - 1, y, z - 1)),
                     Lerp(u, Grad(mPerm[AB + 1], x, y - 1, z - 1), Grad(mPerm[BB + 1], x - 1, y - 1, z - 1))));
  }

  // Fractal sum of `octaves` layers, each twice as fine and half as strong.
  double Fractal(double x, double y, double z, int octaves) const {
    double sum = 0, amplitude = 0.5, scale = 1;
    for (int i = 0; i < octaves; ++i) {
      sum += amplitude * At(x * scale, y * scale, z * scale);
      amplitude *= 0.5;
      scale *= 2.03;
    }
    return sum;
  }

 private:
  static double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
  static double Lerp(double t, double a, double b) { return a + t * (b - a); }
  static double Grad(int hash, double x, double y, double z) {
    const int h = hash & 15;
    const double u = h < 8 ? x : y, v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
  }
  uint8_t mPerm[512];
};

struct Direction {
  double x, y, z;    // unit vector; z toward the north pole
  double latitude;   // radians, +pi/2 at the north pole
  double longitude;  // radians, -pi at column 0
};

// Fills a map by calling colour() with the direction of each pixel centre.
// Bands of rows are computed on several threads; every pixel depends only
// on its own direction, so the result is the same however they are split.
LuSurfacePtr Map(int w, int h, const std::function<Rgba(const Direction&)>& colour) {
  LuSurfacePtr map = art::NewSurface(w, h);
  SDL_Surface* pixels = map;
  auto band = [&](int first, int last) {
    for (int row = first; row < last; ++row) {
      const double lat = kPiDouble / 2 - (row + 0.5) * kPiDouble / h;
      for (int column = 0; column < w; ++column) {
        const double lon = (column + 0.5) * 2 * kPiDouble / w - kPiDouble;
        Direction d{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat), lat, lon};
        Rgba c = colour(d);
        c.a = 1;
        art::SetPixel(pixels, column, row, c);
      }
    }
  };
  const int kThreads = 8;
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) threads.emplace_back(band, h * i / kThreads, h * (i + 1) / kThreads);
  for (std::thread& t : threads) t.join();
  return map;
}

// Piecewise linear colour ramp over sorted stops.
struct Stop {
  double at;
  Rgba colour;
};
template <size_t N>
Rgba Ramp(const Stop (&stops)[N], double v) {
  if (v <= stops[0].at) return stops[0].colour;
  for (size_t i = 1; i < N; ++i)
    if (v <= stops[i].at)
      return art::Mix(stops[i - 1].colour, stops[i].colour,
                      static_cast<float>((v - stops[i - 1].at) / (stops[i].at - stops[i - 1].at)));
  return stops[N - 1].colour;
}

}  // namespace

LuSurfacePtr OceanPlanet(int w, int h) {
  const GradientNoise land(7), detail(11);
  const Stop kSea[] = {{-0.6, Colour(12, 38, 82)}, {-0.15, Colour(22, 66, 122)}, {0.0, Colour(48, 118, 164)}};
  const Stop kLand[] = {{0.0, Colour(214, 202, 150)}, {0.02, Colour(96, 142, 70)},   {0.18, Colour(58, 110, 52)},
                        {0.30, Colour(126, 116, 84)}, {0.42, Colour(150, 142, 132)}, {0.52, Colour(240, 242, 246)}};
  return Map(w, h, [&](const Direction& d) {
    const double e = land.Fractal(d.x * 1.6 + 3.1, d.y * 1.6, d.z * 1.6, 6) * 1.3 - 0.06;
    const double fine = detail.Fractal(d.x * 9, d.y * 9, d.z * 9, 3);
    Rgba c = e < 0 ? Ramp(kSea, e) : Ramp(kLand, e + 0.04 * fine);
    // Ice caps, their edge ragged by the fine noise.
    const double polar = std::fabs(d.latitude) * 180 / kPiDouble + 10 * fine + (e > 0 ? 4 : 0);
    if (polar > 74) c = art::Mix(c, Colour(236, 242, 250), static_cast<float>((polar - 74) / 3));
    return c;
  });
}

LuSurfacePtr BandedGiant(int w, int h) {
  const GradientNoise swirl(23), grain(29);
  const Stop kBands[] = {{-1.0, Colour(236, 224, 196)}, {-0.5, Colour(212, 168, 118)}, {0.0, Colour(238, 230, 208)},
                         {0.35, Colour(182, 118, 78)},  {0.7, Colour(224, 196, 150)},  {1.0, Colour(246, 238, 220)}};
  // The storm: an oval around longitude 60, latitude -22 degrees.
  const double sLon = 60 * kPiDouble / 180, sLat = -22 * kPiDouble / 180;
  return Map(w, h, [&](const Direction& d) {
    const double turbulence = swirl.Fractal(d.x * 2.5, d.y * 2.5, d.z * 7, 5);
    double band = std::sin(d.latitude * 11 + turbulence * 2.2) * 0.8 + 0.2 * std::sin(d.latitude * 27);
    Rgba c = Ramp(kBands, band);
    double dLon = std::remainder(d.longitude - sLon, 2 * kPiDouble);
    const double ex = dLon * std::cos(sLat) / 0.30, ey = (d.latitude - sLat) / 0.13;
    const double r = std::sqrt(ex * ex + ey * ey);
    if (r < 1.4) {
      const double ring = std::sin(r * 9 + turbulence * 3) * 0.5 + 0.5;
      const Rgba storm = art::Mix(Colour(196, 96, 64), Colour(236, 170, 120), static_cast<float>(ring));
      c = art::Mix(c, storm, static_cast<float>(std::fmin(1, (1.4 - r) * 2)));
    }
    const double fine = grain.Fractal(d.x * 12, d.y * 12, d.z * 30, 2);
    c = art::Mix(c, Colour(120, 80, 60), static_cast<float>(0.08 + 0.08 * fine));
    // Polar haze.
    const double polar = std::fabs(d.latitude) / (kPiDouble / 2);
    return art::Mix(c, Colour(150, 150, 160), static_cast<float>(std::pow(polar, 6) * 0.8));
  });
}

LuSurfacePtr SkyOverSea(int w, int h) {
  const GradientNoise clouds(41), waves(43);
  // The sun, low in the east.
  const double sunLon = 80 * kPiDouble / 180, sunLat = 14 * kPiDouble / 180;
  const double sun[3] = {std::cos(sunLat) * std::cos(sunLon), std::cos(sunLat) * std::sin(sunLon), std::sin(sunLat)};
  return Map(w, h, [&](const Direction& d) {
    const double towardSun = d.x * sun[0] + d.y * sun[1] + d.z * sun[2];
    const double glow = std::pow(std::fmax(0, towardSun), 24);
    if (d.latitude >= 0) {
      const double up = d.latitude / (kPiDouble / 2);
      Rgba c = art::Mix(Colour(206, 222, 238), Colour(52, 102, 178), static_cast<float>(std::pow(up, 0.6)));
      c = art::Mix(c, Colour(255, 244, 214),
                   static_cast<float>(glow * 0.9 + 0.15 * std::pow(std::fmax(0, towardSun), 4)));
      // Clouds thin out toward the horizon, where they are seen edge on.
      const double n = clouds.Fractal(d.x * 3 + 5, d.y * 3, d.z * 6, 6);
      const double cover = std::fmin(1, std::fmax(0, (n - 0.02) * 4)) * std::fmin(1, up * 6);
      const Rgba cloud = art::Mix(Colour(255, 255, 255), Colour(168, 178, 196),
                                  static_cast<float>(std::fmin(1, std::fmax(0, 0.5 - n * 3))));
      return art::Mix(c, cloud, static_cast<float>(cover * 0.92));
    }
    const double down = -d.latitude / (kPiDouble / 2);
    Rgba c = art::Mix(Colour(118, 148, 172), Colour(14, 44, 70), static_cast<float>(std::pow(down, 0.5)));
    const double ripple = waves.Fractal(d.x * 24, d.y * 24, d.z * 90, 3);
    c = art::Mix(c, Colour(200, 214, 226), static_cast<float>(std::fmax(0, ripple) * 0.25 * (1 - down)));
    // The sun's path glitters on the water below it.
    const double mirrored = d.x * sun[0] + d.y * sun[1] - d.z * sun[2];
    c = art::Mix(c, Colour(255, 236, 200), static_cast<float>(std::pow(std::fmax(0, mirrored), 40) * (0.6 + ripple)));
    return c;
  });
}
