#include "puzzle/piece_texture.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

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
// clamped neighbours (as colour samples below 32 bits, as the general read
// gives them), weighed by the position's fractions.
unsigned int EdgePixel(SDL_Surface* map, LuFixed fa, LuFixed fb) {
  const int ix = fa.Floor(), iy = fb.Floor();
  int x0 = WrapLongitude(ix), x1 = WrapLongitude(ix + 1);
  int y0 = ClampLatitude(iy), y1 = ClampLatitude(iy + 1);
  Uint32 block[4] = {getpixel(map, x0, y0), getpixel(map, x1, y0), getpixel(map, x0, y1), getpixel(map, x1, y1)};
  SDL_PixelFormat* f = map->format;
  if (f->BytesPerPixel != 4)
    for (Uint32& p : block) p = ColorSample(f, p);
  return blend::Bilinear4(block[0], block[1], block[2], block[3], blend::Fraction8(fa.v), blend::Fraction8(fb.v));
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

// Whether a cell of rect at latitude lat (count texels) reads the source
// positions kept from a projection of bounds at latitude y (kept texels).
bool SameSource(const LuRect& rect, int lat, size_t count, const LuRect& bounds, int y, size_t kept) {
  return rect.x == bounds.x && rect.y == bounds.y && rect.w == bounds.w && rect.h == bounds.h && lat == y &&
         kept == count;
}

// The set-up of one full projection: the inverse of the cell's placing and
// the cosines and sines of its columns and rows.
class ProjectionGeometry {
 public:
  ProjectionGeometry() {}
  ProjectionGeometry(const LuRect& rect, int lon, int lat, int n)
      : mM(LuRingLayout::Transformation(lon, lat).Inverse()), mW(static_cast<int>(rect.w)) {
    // The patch divides one coordinate by the cosine of its angle; the
    // texture follows the same mapping so that every texel shows the
    // direction its patch places it at (caps included).
    const float k = n > 4 ? kPi / static_cast<float>(n) : kPi / static_cast<float>(3 * (n > 0 ? n : 4));
    mCk = std::cos(k);
    const int h = static_cast<int>(rect.h);
    mCys.resize(h);
    mSys.resize(h);
    for (int j = 0; j < h; ++j) {
      float t = static_cast<float>(rect.y + j) * kSphereUnit + kPi / 2;
      mCys[j] = std::cos(t);
      mSys[j] = std::sin(t);
    }
    mCxs.resize(mW);
    mSxs.resize(mW);
    for (int i = 0; i < mW; ++i) {
      const float xa = static_cast<float>(rect.x + i) * kSphereUnit;
      mCxs[i] = std::cos(xa);
      mSxs[i] = std::sin(xa);
    }
  }

  // Rows [row0, row1): each texel's source position into srcX and srcY
  // (the whole picture's arrays) and its texel from map, or from the cube
  // faces without one.
  void Rows(int row0, int row1, SDL_Surface* target, SDL_Surface* map, SDL_Surface* const* faces, float* srcX,
            float* srcY) const {
    const MapSampler sample(map);
    for (int j = row0; j < row1; ++j) {
      Uint32* row = reinterpret_cast<Uint32*>(PPointer(target, j, 0));
      for (int i = 0; i < mW; ++i) {
        const float cx = mCxs[i], sx = mSxs[i];
        Lu3DPoint p(cx * mSys[j], sx * mSys[j], (cx / mCk) * mCys[j]);
        Lu3DPoint q = mM * p;
        // q is not a unit vector near the poles; the arc cosine takes the
        // pole there instead of NaN.
        float qz = q.z > 1 ? 1.0f : (q.z < -1 ? -1.0f : q.z);
        float b = std::acos(qz) / kSphereUnit;
        float a =
            static_cast<float>(std::atan2(static_cast<double>(q.y), static_cast<double>(q.x)) / kSphereUnit + 2048);
        if (!(a < 4096)) a = 0;
        row[i] = map ? sample(a, b) : CubePixel(faces, q);
        size_t idx = static_cast<size_t>(j) * mW + i;
        srcX[idx] = a;
        srcY[idx] = b;
      }
    }
  }

 private:
  Lu3DTransformation mM;
  float mCk = 1;
  int mW = 0;
  std::vector<float> mCxs, mSxs, mCys, mSys;
};

// Rows [row0, row1) of a cell that reuses kept source positions: turning
// about the polar axis shifts every source longitude alike.
void ShiftedRows(int row0, int row1, SDL_Surface* target, SDL_Surface* map, const float* srcX, const float* srcY,
                 float shift) {
  const MapSampler sample(map);
  const int w = target->w;
  // Row by row: neighbouring texels read neighbouring map pixels.
  for (int j = row0; j < row1; ++j) {
    Uint32* row = reinterpret_cast<Uint32*>(PPointer(target, j, 0));
    const size_t k0 = static_cast<size_t>(j) * w;
    for (int i = 0; i < w; ++i) {
      float a = srcX[k0 + i] + shift;
      if (a >= 4096) a -= 4096;
      if (a < 0) a += 4096;
      row[i] = sample(a, srcY[k0 + i]);
    }
  }
}

// Rows per job of a batch: small enough that one large cell spreads over
// every worker, large enough that taking a job costs nothing beside it.
const int kBandRows = 24;

int Bands(int h) { return h > 0 ? (h + kBandRows - 1) / kBandRows : 0; }

// Textures a batch makes ahead of the one taken last: the next two (bands
// spread even one large cell over the workers), and beyond that as many as
// fit in this many bytes, so that the workers keep busy while the caller
// presents a frame but a build's textures are not all held at once.
const size_t kAheadBytes = 32u << 20;

}  // namespace

unsigned int MapPixel(SDL_Surface* map, float a, float b) { return MapSampler(map)(a, b); }

LuSurfacePtr LuPieceTextureProjector::Surface(const LuRect& rect, int lon, int lat, SDL_Surface* map, int n,
                                              SDL_Surface* const* cubeFaces) {
  if (!map && (!cubeFaces || !cubeFaces[0])) return LuSurfacePtr();
  const int w = static_cast<int>(rect.w), h = static_cast<int>(rect.h);
  LuSurfacePtr result(CreateSurface(w, h, kSurfaceRGBA));
  if (!result || !result->pixels) return LuSurfacePtr();
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);

  if (map && SameSource(rect, lat, count, mBounds, mY, mSrcX.size())) {
    ShiftedRows(0, h, result, map, mSrcX.data(), mSrcY.data(), static_cast<float>(lon - mX));
    return result;
  }

  ++mFullProjections;
  if (mSrcX.size() != count) {
    mSrcX.assign(count, 0.0f);
    mSrcY.assign(count, 0.0f);
  }
  ProjectionGeometry(rect, lon, lat, n).Rows(0, h, result, map, cubeFaces, mSrcX.data(), mSrcY.data());
  mBounds = rect;
  mX = lon;
  mY = lat;
  return result;
}

// ------------------------------------------------------------------ batch

size_t LuPieceTextureBatch::TextureBytes(const Cell& cell) {
  const int w = static_cast<int>(cell.rect.w), h = static_cast<int>(cell.rect.h);
  return w > 0 && h > 0 ? static_cast<size_t>(w) * static_cast<size_t>(h) * 4 : 0;
}

struct LuPieceTextureBatch::Projection {
  LuRect rect;
  int lon = 0;
  int lat = 0;
  ProjectionGeometry geometry;
  std::vector<float> srcX, srcY;
  std::vector<char> bandDone;
  // Jobs planned over these positions and not yet finished; once another
  // projection is kept instead and none is left, the positions are freed.
  size_t pending = 0;
  bool superseded = false;
};

LuPieceTextureBatch::LuPieceTextureBatch(LuPieceTextureProjector& projector, std::vector<Cell> cells, SDL_Surface* map,
                                         SDL_Surface* const* cubeFaces, int threads)
    : LuPieceTextureBatch(projector, std::move(cells), map, cubeFaces, threads, LuJobPool::Shared()) {}

LuPieceTextureBatch::LuPieceTextureBatch(LuPieceTextureProjector& projector, std::vector<Cell> cells, SDL_Surface* map,
                                         SDL_Surface* const* cubeFaces, int threads, LuJobPool& pool)
    : mProjector(projector),
      mCells(std::move(cells)),
      mMap(map),
      mAnySource(map || (cubeFaces && cubeFaces[0])),
      mOnWorkers(threads > 0),
      mAhead(2),
      mAheadLimit(mOnWorkers ? kAheadBytes : 0),
      mResults(mCells.size()),
      mTaken(mCells.size(), false),
      mBandsLeft(mCells.size(), 0),
      mTurns(pool, threads) {
  if (cubeFaces)
    for (int i = 0; i < 6; ++i) mFaces[i] = cubeFaces[i];
  // The projector's kept positions are where the first cells may start.
  std::unique_ptr<Projection> kept(new Projection);
  kept->rect = projector.mBounds;
  kept->lon = projector.mX;
  kept->lat = projector.mY;
  kept->srcX = std::move(projector.mSrcX);
  kept->srcY = std::move(projector.mSrcY);
  kept->bandDone.assign(static_cast<size_t>(Bands(static_cast<int>(kept->rect.h))), 1);
  mLast = kept.get();
  mProjections.push_back(std::move(kept));

  // Workers the pool cannot give leave their jobs to Take.
  Begin(0);
}

LuPieceTextureBatch::~LuPieceTextureBatch() {
  {
    std::unique_lock<std::mutex> lock(mMutex);
    // Every job begun is finished, so the kept positions are whole.
    for (;;) {
      Job job;
      if (NextJob(mCells.size(), job))
        Run(job, lock);
      else if (mRunning)
        WaitForJobs(lock);
      else
        break;
    }
  }
  // Turns not yet taken find nothing left to do.
  mTurns.Wait();
  mProjector.mBounds = mLast->rect;
  mProjector.mX = mLast->lon;
  mProjector.mY = mLast->lat;
  mProjector.mSrcX = std::move(mLast->srcX);
  mProjector.mSrcY = std::move(mLast->srcY);
}

int LuPieceTextureBatch::DefaultThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 1 ? static_cast<int>(std::min(cores - 1, 15u)) : 0;
}

void LuPieceTextureBatch::Begin(size_t next) {
  while (mBegun < mCells.size() &&
         (mBegun < next + mAhead || mAheadBytes + TextureBytes(mCells[mBegun]) <= mAheadLimit)) {
    const size_t i = mBegun;
    const Cell& cell = mCells[i];
    const int w = static_cast<int>(cell.rect.w), h = static_cast<int>(cell.rect.h);
    mAheadBytes += TextureBytes(cell);
    // As Surface: no picture without a source or when none can be made,
    // and then the kept positions stay as they were.
    LuSurfacePtr result;
    if (mAnySource) result = LuSurfacePtr(CreateSurface(w, h, kSurfaceRGBA));
    if (result && !result->pixels) result.Release();
    std::vector<Job> jobs;
    std::unique_ptr<Projection> made;
    if (result) {
      const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
      Job job = {i, mLast, false, 0.0f, result.Get(), 0, 0, 0};
      if (!mMap || !SameSource(cell.rect, cell.lat, count, mLast->rect, mLast->lat, mLast->srcX.size())) {
        made.reset(new Projection);
        made->rect = cell.rect;
        made->lon = cell.lon;
        made->lat = cell.lat;
        made->geometry = ProjectionGeometry(cell.rect, cell.lon, cell.lat, cell.n);
        made->srcX.assign(count, 0.0f);
        made->srcY.assign(count, 0.0f);
        made->bandDone.assign(static_cast<size_t>(Bands(h)), 0);
        job.source = made.get();
        job.full = true;
        ++mProjector.mFullProjections;
      } else {
        job.shift = static_cast<float>(cell.lon - mLast->lon);
      }
      for (int b = 0; b < Bands(h); ++b) {
        job.band = static_cast<size_t>(b);
        job.row0 = b * kBandRows;
        job.row1 = std::min(h, job.row0 + kBandRows);
        jobs.push_back(job);
      }
    }
    {
      std::lock_guard<std::mutex> lock(mMutex);
      if (made) {
        mLast->superseded = true;
        if (mLast->pending == 0) {
          std::vector<float>().swap(mLast->srcX);
          std::vector<float>().swap(mLast->srcY);
        }
        mLast = made.get();
        mProjections.push_back(std::move(made));
      }
      if (!jobs.empty()) jobs.front().source->pending += jobs.size();
      mResults[i] = std::move(result);
      mBandsLeft[i] = static_cast<int>(jobs.size());
      mJobs.insert(mJobs.end(), jobs.begin(), jobs.end());
      ++mBegun;
    }
    // A worker's turn for each new job: the pool wakes no more workers than
    // there are jobs.
    if (mOnWorkers)
      for (size_t k = 0; k < jobs.size(); ++k) mTurns.Add([this] { Work(); });
  }
}

bool LuPieceTextureBatch::NextJob(size_t last, Job& job) {
  if (mNextJob >= mJobs.size() || mJobs[mNextJob].cell > last) return false;
  job = mJobs[mNextJob++];
  ++mRunning;
  return true;
}

void LuPieceTextureBatch::Run(const Job& job, std::unique_lock<std::mutex>& lock) {
  Projection& p = *job.source;
  // A reusing job reads the rows its source's job of the same band makes;
  // that job was taken before this one, so it is under way or done.
  if (!job.full)
    while (!p.bandDone[job.band]) WaitForJobs(lock);
  lock.unlock();
  if (job.full)
    p.geometry.Rows(job.row0, job.row1, job.target, mMap, mFaces, p.srcX.data(), p.srcY.data());
  else
    ShiftedRows(job.row0, job.row1, job.target, mMap, p.srcX.data(), p.srcY.data(), job.shift);
  lock.lock();
  if (job.full) p.bandDone[job.band] = 1;
  --mBandsLeft[job.cell];
  --mRunning;
  if (--p.pending == 0 && p.superseded) {
    std::vector<float>().swap(p.srcX);
    std::vector<float>().swap(p.srcY);
  }
  if (mWaiting) mDone.notify_all();
}

void LuPieceTextureBatch::WaitForJobs(std::unique_lock<std::mutex>& lock) {
  ++mWaiting;
  mDone.wait(lock);
  --mWaiting;
}

void LuPieceTextureBatch::Work() {
  std::unique_lock<std::mutex> lock(mMutex);
  Job job;
  // The caller may have made it already.
  if (NextJob(mCells.size(), job)) Run(job, lock);
}

LuSurfacePtr LuPieceTextureBatch::Take(size_t i) {
  if (i >= mCells.size()) return LuSurfacePtr();
  Begin(i);
  std::unique_lock<std::mutex> lock(mMutex);
  // Waiting, the caller makes what is still to make of this cell and those
  // before it.
  while (mBandsLeft[i] > 0) {
    Job job;
    if (NextJob(i, job))
      Run(job, lock);
    else
      WaitForJobs(lock);
  }
  LuSurfacePtr result = std::move(mResults[i]);
  lock.unlock();
  if (!mTaken[i]) mAheadBytes -= TextureBytes(mCells[i]);
  mTaken[i] = true;
  Begin(i + 1);
  return result;
}
