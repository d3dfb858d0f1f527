// Piece textures: the square picture of one cell, projected from the
// puzzle's panorama map (an equirectangular picture, one pixel per sphere
// unit, row 0 at latitude 0) or from six cube faces, so that texel (i, j)
// shows the cell-frame point (rect.x + i, rect.y + j) as the cell's sphere
// patch will place it.
//
// The projector keeps the source positions of its last full projection:
// the cells of a ring share rectangle and latitude and differ only in
// longitude, so every cell of a ring after the first costs one filtered
// read per texel.
//
// A batch makes the textures of a whole build on the job pool's workers,
// bands of rows at a time, while the caller takes them in order; every
// texture and the projector's cache afterwards are byte for byte those of
// the same cells asked of the projector one after the other.
//
// Main thread only (the pool's workers aside); returned pictures are new
// counted references.
#ifndef LUMORA_PUZZLE_PIECE_TEXTURE_H
#define LUMORA_PUZZLE_PIECE_TEXTURE_H

#include <SDL/SDL.h>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/job_pool.h"
#include "graphics/geometry.h"
#include "graphics/surface.h"

// Bilinear read of the panorama map at sphere position (a, b): longitudes
// wrap around the ball (4095.5 blends with 0) and latitudes stop at the
// poles, so no seam blends with transparent black; texels that the map
// does not cover read 0.
unsigned int MapPixel(SDL_Surface* map, float a, float b);

class LuPieceTextureProjector {
 public:
  LuPieceTextureProjector() {}

  // The texture of the cell centred at (lon, lat) in a ring of n pieces:
  // from map when it is not null, else from the cube faces (six entries,
  // any may be null). Null when there is neither a map nor cube face 0.
  LuSurfacePtr Surface(const LuRect& rect, int lon, int lat, SDL_Surface* map, int n, SDL_Surface* const* cubeFaces);

  // Full projections made (cache misses), for tests and benchmarks.
  int FullProjections() const { return mFullProjections; }

 private:
  friend class LuPieceTextureBatch;

  LuRect mBounds;
  int mX = 0;
  int mY = 0;
  std::vector<float> mSrcX;
  std::vector<float> mSrcY;
  int mFullProjections = 0;
};

class LuPieceTextureBatch {
 public:
  // One cell as LuPieceTextureProjector::Surface takes it.
  struct Cell {
    LuRect rect;
    int lon = 0;
    int lat = 0;
    int n = 0;
  };

  // Starts making the textures of cells on up to `threads` workers of the
  // shared job pool (0: Take makes each on the calling thread). The
  // projector, map and cube faces (six entries, or null) are used until the
  // batch ends.
  LuPieceTextureBatch(LuPieceTextureProjector& projector, std::vector<Cell> cells, SDL_Surface* map,
                      SDL_Surface* const* cubeFaces, int threads);
  // The same on the workers of another pool.
  LuPieceTextureBatch(LuPieceTextureProjector& projector, std::vector<Cell> cells, SDL_Surface* map,
                      SDL_Surface* const* cubeFaces, int threads, LuJobPool& pool);
  // Finishes the work begun, waits for the pool's workers to let go of it
  // and leaves the projector as the cells begun would have left it.
  ~LuPieceTextureBatch();
  LuPieceTextureBatch(const LuPieceTextureBatch&) = delete;
  LuPieceTextureBatch& operator=(const LuPieceTextureBatch&) = delete;

  // The texture of cell i, as Surface would give it, waiting until it is
  // made; each cell once, in order (the workers stay two cells, and with
  // workers up to 32 MB of textures, ahead of the last one taken). Null for
  // i out of range.
  LuSurfacePtr Take(size_t i);

  // Worker threads for a build on this machine: one fewer than its cores.
  static int DefaultThreads();

 private:
  // The source positions of one full projection and how far they are made.
  struct Projection;
  // A band of rows of one cell's texture.
  struct Job {
    size_t cell = 0;
    Projection* source = nullptr;  // the cell's own projection, or the one it reuses
    bool full = false;             // makes the source's positions for these rows
    float shift = 0;               // longitude turn from the source (reusing only)
    SDL_Surface* target = nullptr;
    int row0 = 0, row1 = 0;
    size_t band = 0;
  };

  // Creates the textures (main thread) and plans the jobs of the cells
  // ahead of cell next, as the projector would meet them one after the
  // other.
  void Begin(size_t next);
  static size_t TextureBytes(const Cell& cell);
  // Takes the next job when it belongs to a cell up to last; lock held.
  bool NextJob(size_t last, Job& job);
  // Runs a job taken under the lock (released while it works).
  void Run(const Job& job, std::unique_lock<std::mutex>& lock);
  // A pool worker's turn: the next job, if one is left.
  void Work();
  // Waits for the end of a job; lock held.
  void WaitForJobs(std::unique_lock<std::mutex>& lock);

  LuPieceTextureProjector& mProjector;
  std::vector<Cell> mCells;
  SDL_Surface* mMap;
  SDL_Surface* mFaces[6] = {};
  bool mAnySource;
  bool mOnWorkers;         // pool workers help (else Take makes every texture)
  size_t mAhead;           // cells begun ahead of the next one at least
  size_t mAheadLimit;      // and as many more as fit in these bytes
  size_t mAheadBytes = 0;  // texture bytes begun and not taken

  std::mutex mMutex;
  std::condition_variable mDone;  // a job finished
  std::vector<std::unique_ptr<Projection>> mProjections;
  Projection* mLast = nullptr;  // the projection the projector keeps
  std::vector<Job> mJobs;
  size_t mNextJob = 0;
  size_t mRunning = 0;
  size_t mWaiting = 0;  // threads waiting for the end of a job
  size_t mBegun = 0;
  std::vector<LuSurfacePtr> mResults;
  std::vector<bool> mTaken;
  std::vector<int> mBandsLeft;  // by cell
  // One turn of Work for each job planned; last, so that it ends first.
  LuJobPool::Batch mTurns;
};

#endif
