#include "puzzle/piece_texture.h"

#include <cmath>

#include "graphics/pixel_access.h"
#include "graphics/pixel_blend.h"
#include "puzzle/ring_layout.h"

namespace {

inline int WrapLongitude(int x) { return ((x % 4096) + 4096) % 4096; }
inline int ClampLatitude(int y) { return y < 0 ? 0 : (y > 2047 ? 2047 : y); }

// A cube face's filtered pixel for direction q (Part of the six-face
// projection: the face of the largest component, u' across, v' down).
unsigned int CubePixel(SDL_Surface* const* faces, const Lu3DPoint& q) {
  const float x = q.x, y = q.y, z = q.z;
  int face = -1;
  float u = 0, v = 0;
  if (x > 0 && x >= y && x >= -y && x >= z && x >= -z) {
    face = 0, u = y / x, v = -z / x;
  } else if (x < 0 && x <= y && x <= -y && x <= z && x <= -z) {
    face = 2, u = y / x, v = z / x;
  } else if (y > 0 && y >= x && y >= -x && y >= z && y >= -z) {
    face = 1, u = -x / y, v = -z / y;
  } else if (y < 0 && y <= x && y <= -x && y <= z && y <= -z) {
    face = 3, u = -x / y, v = z / y;
  } else if (z > 0 && z >= x && z >= -x && z >= y && z >= -y) {
    face = 4, u = y / z, v = x / z;
  } else if (z < 0 && z <= x && z <= -x && z <= y && z <= -y) {
    face = 5, u = -y / z, v = x / z;
  }
  if (face < 0 || !faces[face]) return 0;
  SDL_Surface* s = faces[face];
  return getpixel(s, LuFixed::FromDouble((u + 1) / 2 * static_cast<float>(s->w)),
                  LuFixed::FromDouble((v + 1) / 2 * static_cast<float>(s->h)));
}

// The float as 32.32 fixed point, truncated toward zero; the common case of
// a position on the map without the general conversion's checks.
inline LuFixed ToFixed(float v) {
  if (v >= 0 && v < 8192) return LuFixed::FromRaw(static_cast<int64_t>(static_cast<double>(v) * 4294967296.0));
  return LuFixed::FromDouble(v);
}

// At the seam and the poles: the same bilinear filter over the wrapped and
// clamped neighbours, gathered into a 2 x 2 picture.
unsigned int EdgePixel(SDL_Surface* map, LuFixed fa, LuFixed fb) {
  const int ix = fa.Floor(), iy = fb.Floor();
  int x0 = WrapLongitude(ix), x1 = WrapLongitude(ix + 1);
  int y0 = ClampLatitude(iy), y1 = ClampLatitude(iy + 1);
  Uint32 block[4] = {getpixel(map, x0, y0), getpixel(map, x1, y0), getpixel(map, x0, y1), getpixel(map, x1, y1)};
  SDL_PixelFormat* f = map->format;
  if (f->BytesPerPixel != 4)
    for (Uint32& p : block) p = ColorSample(f, p);
  SDL_Surface* quad =
      f->BytesPerPixel == 4
          ? SDL_CreateRGBSurfaceFrom(block, 2, 2, 32, 8, f->Rmask, f->Gmask, f->Bmask, f->Amask)
          : SDL_CreateRGBSurfaceFrom(block, 2, 2, 32, 8, 0xFF000000u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu);
  if (!quad) return block[0];
  unsigned int value = getpixel(quad, LuFixed::FromRaw(fa.v & 0xFFFFFFFFLL), LuFixed::FromRaw(fb.v & 0xFFFFFFFFLL));
  SDL_FreeSurface(quad);
  return value;
}

// Bilinear reads of one map, set up once for many texels. Inside a 32-bit
// map the four neighbours are read in place and blended by the arithmetic
// the general filtered read uses on the same raw values, so every texel
// equals that read's result while skipping its call and its checks; other
// depths take the general read, and the seam and the poles the edge filter.
class MapSampler {
 public:
  // A null map gives a sampler that must not be called.
  explicit MapSampler(SDL_Surface* map)
      : mMap(map),
        mPixels(map ? static_cast<const unsigned char*>(map->pixels) : nullptr),
        mPitch(map ? map->pitch : 0),
        mLastX(map ? map->w - 1 : 0),
        mLastY(map ? map->h - 1 : 0),
        mDirect(map && map->format->BytesPerPixel == 4 && map->pixels) {}

  unsigned int operator()(float a, float b) const {
    const LuFixed fa = ToFixed(a), fb = ToFixed(b);
    const int ix = fa.Floor(), iy = fb.Floor();
    if (ix < 0 || iy < 0 || ix >= mLastX || iy >= mLastY) return EdgePixel(mMap, fa, fb);
    if (!mDirect) return getpixel(mMap, fa, fb);
    const unsigned char* p = mPixels + static_cast<ptrdiff_t>(iy) * mPitch + static_cast<ptrdiff_t>(ix) * 4;
    return blend::Bilinear4(blend::Load32(p), blend::Load32(p + 4), blend::Load32(p + mPitch),
                            blend::Load32(p + mPitch + 4), blend::Fraction8(fa.v), blend::Fraction8(fb.v));
  }

 private:
  SDL_Surface* mMap;
  const unsigned char* mPixels;
  ptrdiff_t mPitch;
  int mLastX, mLastY;
  bool mDirect;
};

}  // namespace

unsigned int MapPixel(SDL_Surface* map, float a, float b) { return MapSampler(map)(a, b); }

LuSurfacePtr LuPieceTextureProjector::Surface(const LuRect& rect, int lon, int lat, SDL_Surface* map, int n,
                                              SDL_Surface* const* cubeFaces) {
  if (!map && (!cubeFaces || !cubeFaces[0])) return LuSurfacePtr();
  const int w = static_cast<int>(rect.w), h = static_cast<int>(rect.h);
  LuSurfacePtr result(CreateSurface(w, h, kSurfaceRGBA));
  if (!result || !result->pixels) return LuSurfacePtr();
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);

  if (map && rect.x == mBounds.x && rect.y == mBounds.y && rect.w == mBounds.w && rect.h == mBounds.h && lat == mY &&
      mSrcX.size() == count) {
    // Turning about the polar axis shifts every source longitude alike.
    const float shift = static_cast<float>(lon - mX);
    const MapSampler sample(map);
    // Row by row: neighbouring texels read neighbouring map pixels.
    for (int j = 0; j < h; ++j) {
      Uint32* row = reinterpret_cast<Uint32*>(PPointer(result, j, 0));
      const size_t k0 = static_cast<size_t>(j) * w;
      for (int i = 0; i < w; ++i) {
        float a = mSrcX[k0 + i] + shift;
        if (a >= 4096) a -= 4096;
        if (a < 0) a += 4096;
        row[i] = sample(a, mSrcY[k0 + i]);
      }
    }
    return result;
  }

  ++mFullProjections;
  if (mSrcX.size() != count) {
    mSrcX.assign(count, 0.0f);
    mSrcY.assign(count, 0.0f);
  }
  const Lu3DTransformation M = LuRingLayout::Transformation(lon, lat).Inverse();
  // The patch divides one coordinate by the cosine of its angle; the
  // texture follows the same mapping so that every texel shows the
  // direction its patch places it at (caps included).
  const float k = n > 4 ? kPi / static_cast<float>(n) : kPi / static_cast<float>(3 * (n > 0 ? n : 4));
  const float ck = std::cos(k);
  std::vector<float> cys(h), sys(h);
  for (int j = 0; j < h; ++j) {
    float t = static_cast<float>(rect.y + j) * kSphereUnit + kPi / 2;
    cys[j] = std::cos(t);
    sys[j] = std::sin(t);
  }
  std::vector<float> cxs(w), sxs(w);
  for (int i = 0; i < w; ++i) {
    const float xa = static_cast<float>(rect.x + i) * kSphereUnit;
    cxs[i] = std::cos(xa);
    sxs[i] = std::sin(xa);
  }
  const MapSampler sample(map);
  for (int j = 0; j < h; ++j) {
    Uint32* row = reinterpret_cast<Uint32*>(PPointer(result, j, 0));
    for (int i = 0; i < w; ++i) {
      const float cx = cxs[i], sx = sxs[i];
      Lu3DPoint p(cx * sys[j], sx * sys[j], (cx / ck) * cys[j]);
      Lu3DPoint q = M * p;
      // q is not a unit vector near the poles; the arc cosine takes the
      // pole there instead of NaN.
      float qz = q.z > 1 ? 1.0f : (q.z < -1 ? -1.0f : q.z);
      float b = std::acos(qz) / kSphereUnit;
      float a = static_cast<float>(std::atan2(static_cast<double>(q.y), static_cast<double>(q.x)) / kSphereUnit + 2048);
      if (!(a < 4096)) a = 0;
      row[i] = map ? sample(a, b) : CubePixel(cubeFaces, q);
      size_t idx = static_cast<size_t>(j) * w + i;
      mSrcX[idx] = a;
      mSrcY[idx] = b;
    }
  }
  mBounds = rect;
  mX = lon;
  mY = lat;
  return result;
}
