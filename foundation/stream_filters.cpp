/*
 * Builds SDL streams that wrap another SDL stream: a window onto part of it, a read cache, a copy
 * held in memory, and a stream with a mutex and a holder count. The functions at the end install a
 * set of seek, read, write and close callbacks on a new SDL_RWops and hang a state struct on its
 * hidden.unknown.data1, which the callbacks fetch back through StateOf. A wrapper takes over its
 * source, so callers must not close the source themselves: the preloaded copy closes it once the
 * bytes are read, the others when they are closed. The callbacks return early when there is no
 * state.
 */
#include "foundation/stream_filters.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mutex.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "foundation/filter_stream.h"

// Both totals cover the preloaded streams now open: SDL_RWPreload adds to them and PreloadClose
// subtracts the same amounts.
int sRWopsPreloaded = 0;
int sBytesPreloaded = 0;

namespace {

const char kSeekError[] = "Error seeking in datastream";
const char kReadError[] = "Error reading from datastream";
const char kWriteError[] = "Error writing to datastream";
// Bytes asked of the source by one Refill, and the size of the cache SDL_RWBuffer allocates.
const int kCacheSize = 4096;

// Lets a callback set the SDL error and return its failure value in one statement. Seeks fail with
// -1; reads and writes fail with 0 objects, which is also what they return at the end of the data,
// so only the error text tells the two apart.
int SeekFailed() {
  SDL_SetError(kSeekError);
  return -1;
}
int ReadFailed() {
  SDL_SetError(kReadError);
  return 0;
}
int WriteFailed() {
  SDL_SetError(kWriteError);
  return 0;
}

// The cast is unchecked: T must be the struct belonging to the callbacks installed on this stream.
// Null comes back for a null stream and for one without state.
template <typename T>
T* StateOf(SDL_RWops* rw) {
  return rw ? static_cast<T*>(rw->hidden.unknown.data1) : nullptr;
}

// Total bytes of n objects of s bytes, or -1 when the request is empty or
// does not fit an int.
long long RequestBytes(int s, int n) {
  if (s < 1 || n < 1) return -1;
  long long want = static_cast<long long>(s) * n;
  return want > INT_MAX ? -1 : want;
}

// ---------------------------------------------------------------- view

struct ViewState {
  // Closed together with the view by ViewClose.
  SDL_RWops* source;
  // Stays within 0 .. size, which ViewFit relies on when it works out the room left.
  Sint32 position;  // relative to start
  Sint32 start;     // absolute in source
  Sint32 size;
};

// Sets the view's position from the source's absolute one, clamped to the
// window.
void ViewFollowSource(ViewState* st, int sourcePosition) {
  long long p = static_cast<long long>(sourcePosition) - st->start;
  if (p < 0) p = 0;
  if (p > st->size) p = st->size;
  st->position = static_cast<Sint32>(p);
}

// Works in absolute source positions, clamps the target to the window and returns a position
// relative to its start. With start 100 and size 50, seeking to 60 from the beginning gives 160,
// clamped to 150, so the result is 50.
int ViewSeek(SDL_RWops* rw, int offset, int whence) {
  ViewState* st = StateOf<ViewState>(rw);
  if (!st || !st->source) return SeekFailed();
  long long base;
  switch (whence) {
    case 0:
      base = st->start;
      break;
    case 1:
      base = static_cast<long long>(st->start) + st->position;
      break;
    case 2:
      base = static_cast<long long>(st->start) + st->size;
      break;
    default:
      return SeekFailed();
  }
  // Summed in 64 bits, so a large offset cannot overflow before the clamp.
  long long target = base + offset;
  long long lo = st->start, hi = static_cast<long long>(st->start) + st->size;
  if (target < lo) target = lo;
  if (target > hi) target = hi;
  // Nothing to move. The source may stand elsewhere, but ViewRead and ViewWrite seek it themselves
  // before each transfer.
  if (target == static_cast<long long>(st->start) + st->position) return st->position;
  int result = SDL_RWseek(st->source, static_cast<int>(target), 0);
  if (result < 0) {
    // Keep the position in step with the source, but never outside the
    // window, so later reads stay inside it.
    int current = SDL_RWseek(st->source, 0, 1);
    if (current >= 0) ViewFollowSource(st, current);
    return -1;
  }
  // Uses the position the source reports, not the target, since a source may stop short. If it
  // lands on 120 with start 100, the view stands at 20.
  ViewFollowSource(st, result);
  return st->position;
}

// Objects of size s that fit before the window end, at most n.
int ViewFit(const ViewState* st, int s, int n) {
  if (s < 1 || n < 1) return 0;
  // Whole objects only: with size 50, position 30 and s 8, 20 / 8 leaves room for 2, and the last
  // 4 bytes can only be reached with a smaller s.
  int room = (st->size - st->position) / s;
  return n < room ? n : room;
}

int ViewRead(SDL_RWops* rw, void* ptr, int s, int n) {
  ViewState* st = StateOf<ViewState>(rw);
  if (!st || !st->source) return ReadFailed();
  n = ViewFit(st, s, n);
  if (n < 1) return 0;
  // The source's own position is not relied on, as a failed seek or another user of the source may
  // have moved it.
  if (SDL_RWseek(st->source, st->start + st->position, 0) < 0) return ReadFailed();
  int got = SDL_RWread(st->source, ptr, s, n);
  if (got <= 0) return 0;
  // Advances by the objects really read, so a short read leaves the position just after them.
  st->position += s * got;
  return got;
}

int ViewWrite(SDL_RWops* rw, const void* ptr, int s, int n) {
  ViewState* st = StateOf<ViewState>(rw);
  if (!st || !st->source) return WriteFailed();
  n = ViewFit(st, s, n);
  if (n < 1) return 0;
  if (SDL_RWseek(st->source, st->start + st->position, 0) < 0) return WriteFailed();
  int put = SDL_RWwrite(st->source, ptr, s, n);
  if (put <= 0) return 0;
  st->position += s * put;
  return put;
}

// Returns the source's own close result, or 0 when there was no source to close.
int ViewClose(SDL_RWops* rw) {
  ViewState* st = StateOf<ViewState>(rw);
  int result = 0;
  if (st) {
    if (st->source) result = SDL_RWclose(st->source);
    free(st);
  }
  SDL_FreeRW(rw);
  return result;
}

// ---------------------------------------------------------------- buffer

struct BufferState {
  SDL_RWops* source;
  // Where the next read starts. It is independent of where the source stands, which is usually the
  // end of the last refill.
  Sint32 position;  // absolute in source
  Uint8* cache;
  // The cache holds the source bytes from cacheStart up to, but not including, cacheStart +
  // cacheLength; a length of 0 means it is empty.
  Sint32 cacheStart;
  Sint32 cacheLength;
};

// Replaces the cache with up to kCacheSize bytes starting at p. The start is set even on failure,
// so the caller then finds 0 bytes available at p and stops.
void Refill(BufferState* st, Sint32 p) {
  st->cacheStart = p;
  st->cacheLength = 0;
  // A failed seek leaves the cache empty: its bytes would come from
  // somewhere else than p.
  if (p < 0 || SDL_RWseek(st->source, p, 0) < 0) return;
  int got = SDL_RWread(st->source, st->cache, 1, kCacheSize);
  st->cacheLength = got > 0 ? got : 0;
}

// Absolute and relative seeks only record the position; the source is not touched until a read
// needs a refill. They are therefore not checked against the stream's length, and a position past
// the end shows up as a read of 0 objects.
int BufferSeek(SDL_RWops* rw, int offset, int whence) {
  BufferState* st = StateOf<BufferState>(rw);
  if (!st || !st->source) return SeekFailed();
  switch (whence) {
    case 0:
      st->position = offset;
      return st->position;
    case 1: {
      long long p = static_cast<long long>(st->position) + offset;
      if (p < INT_MIN || p > INT_MAX) return SeekFailed();
      st->position = static_cast<Sint32>(p);
      return st->position;
    }
    // Only the source knows where its end is, so this case has to seek it at once.
    case 2: {
      st->cacheLength = 0;
      int result = SDL_RWseek(st->source, offset, 2);
      if (result < 0) return -1;
      st->position = result;
      return st->position;
    }
    default:
      return SeekFailed();
  }
}

// Copies from the cache and refills it until the request is met or the source gives no more. With
// cacheStart 4096, a full cache and position 8000, a request for 500 bytes takes 192, refills at
// 8192 and takes the other 308.
int BufferRead(SDL_RWops* rw, void* ptr, int s, int n) {
  BufferState* st = StateOf<BufferState>(rw);
  if (!st || !st->source || !st->cache) return ReadFailed();
  long long want = RequestBytes(s, n);
  if (want < 1 || st->position < 0) return 0;
  Uint8* out = static_cast<Uint8*>(ptr);
  long long copied = 0;
  // A position before the cache needs its own refill, because the loop would take it for cached
  // data: position 100 with cacheStart 4096 and 4096 bytes cached gives 8092 available and a copy
  // from offset -3996.
  if (st->position < st->cacheStart) Refill(st, st->position);
  while (copied < want) {
    long long available = static_cast<long long>(st->cacheStart) + st->cacheLength - st->position;
    if (available > 0) {
      long long take = want - copied < available ? want - copied : available;
      memcpy(out + copied, st->cache + (st->position - st->cacheStart), static_cast<size_t>(take));
      copied += take;
      st->position += static_cast<Sint32>(take);
    } else {
      Refill(st, st->position);
      // An empty cache straight after a refill means the end of the data or a failure; without
      // this exit the loop would never finish.
      if (st->cacheLength < 1) break;
    }
  }
  // Counts complete objects, while the position has moved by all bytes copied: 10 bytes left and s
  // 4 return 2.
  return static_cast<int>(copied / s);
}

int BufferWrite(SDL_RWops*, const void*, int, int) {
  SDL_SetError("Error buffered streams are only for reading");
  return 0;
}

int BufferClose(SDL_RWops* rw) {
  BufferState* st = StateOf<BufferState>(rw);
  int result = 0;
  if (st) {
    free(st->cache);
    if (st->source) result = SDL_RWclose(st->source);
    free(st);
  }
  SDL_FreeRW(rw);
  return result;
}

// ---------------------------------------------------------------- preload

struct PreloadState {
  Sint32 position;
  Uint8* data;
  // Bytes really read from the source, which may be fewer than the allocation holds.
  Sint32 size;
};

// Pure arithmetic on the position. Targets outside 0 .. size are clamped rather than refused, so
// PreloadRead never sees a position outside the data.
int PreloadSeek(SDL_RWops* rw, int offset, int whence) {
  PreloadState* st = StateOf<PreloadState>(rw);
  if (!st) return SeekFailed();
  long long target;
  switch (whence) {
    case 0:
      target = offset;
      break;
    case 1:
      target = static_cast<long long>(st->position) + offset;
      break;
    case 2:
      target = static_cast<long long>(st->size) + offset;
      break;
    default:
      return SeekFailed();
  }
  if (target < 0) target = 0;
  if (target > st->size) target = st->size;
  st->position = static_cast<Sint32>(target);
  return st->position;
}

int PreloadRead(SDL_RWops* rw, void* ptr, int s, int n) {
  PreloadState* st = StateOf<PreloadState>(rw);
  if (!st) return ReadFailed();
  if (s < 1 || n < 1) return 0;
  // Limits the request to whole objects that remain, which keeps the copy inside data and the byte
  // count within an int.
  int room = (st->size - st->position) / s;
  if (n > room) n = room;
  if (n < 1) return 0;
  memcpy(ptr, st->data + st->position, static_cast<size_t>(s) * n);
  st->position += s * n;
  return n;
}

int PreloadWrite(SDL_RWops*, const void*, int, int) {
  SDL_SetError("Error preloaded streams are only for reading");
  return 0;
}

int PreloadClose(SDL_RWops* rw) {
  PreloadState* st = StateOf<PreloadState>(rw);
  if (st) {
    sRWopsPreloaded -= 1;
    sBytesPreloaded -= st->size;
    free(st->data);
    free(st);
  }
  SDL_FreeRW(rw);
  // There is no source result to pass on, as SDL_RWPreload closed the source already.
  return 0;
}

// ---------------------------------------------------------------- share

struct ShareState {
  SDL_RWops* source;
  Sint32 position;
  // Changed only under the mutex, by SDL_RWShareAddHolder and ShareClose.
  Sint32 holders;
  SDL_mutex* mutex;
};

// Holds the share's mutex for a scope, so that the early returns in the callbacks release it too.
class ShareLock {
 public:
  explicit ShareLock(ShareState* st) : mMutex(st->mutex) { SDL_mutexP(mMutex); }
  ~ShareLock() { SDL_mutexV(mMutex); }
  ShareLock(const ShareLock&) = delete;
  ShareLock& operator=(const ShareLock&) = delete;

 private:
  SDL_mutex* mMutex;
};

// The position changes only when the source's seek succeeds. Seeks that would not move it return
// without calling the source.
int ShareSeek(SDL_RWops* rw, int offset, int whence) {
  ShareState* st = StateOf<ShareState>(rw);
  if (!st || !st->source) return SeekFailed();
  ShareLock lock(st);
  int result;
  switch (whence) {
    case 0:
      if (offset == st->position) return st->position;
      result = SDL_RWseek(st->source, offset, 0);
      break;
    case 1:
      if (offset == 0) return st->position;
      result = SDL_RWseek(st->source, offset, 1);
      break;
    case 2:
      result = SDL_RWseek(st->source, offset, 2);
      break;
    default:
      return st->position;
  }
  if (result < 0) return -1;
  st->position = result;
  return st->position;
}

int ShareRead(SDL_RWops* rw, void* ptr, int s, int n) {
  ShareState* st = StateOf<ShareState>(rw);
  if (!st || !st->source) return ReadFailed();
  if (s < 1 || n < 1) return 0;
  ShareLock lock(st);
  // Seek and read happen under one lock, so another holder cannot move the source between them.
  // All holders share the one position, so each read continues where the last one ended, whoever
  // made it.
  if (SDL_RWseek(st->source, st->position, 0) < 0) return ReadFailed();
  int got = SDL_RWread(st->source, ptr, s, n);
  if (got <= 0) return 0;
  st->position += s * got;
  return got;
}

int ShareWrite(SDL_RWops* rw, const void* ptr, int s, int n) {
  ShareState* st = StateOf<ShareState>(rw);
  if (!st || !st->source) return WriteFailed();
  if (s < 1 || n < 1) return 0;
  ShareLock lock(st);
  int put = SDL_RWwrite(st->source, ptr, s, n);
  if (put <= 0) return 0;
  st->position += s * put;
  return put;
}

// Each holder calls this once. With 2 holders the first call leaves 1 and returns 0 with the
// stream still usable; the second frees everything and returns the source's close result.
int ShareClose(SDL_RWops* rw) {
  ShareState* st = StateOf<ShareState>(rw);
  if (!st) {
    SDL_FreeRW(rw);
    return 0;
  }
  // Locked by hand, not with ShareLock, whose destructor would unlock the mutex after it has been
  // destroyed below.
  SDL_mutexP(st->mutex);
  st->holders -= 1;
  if (st->holders >= 1) {
    SDL_mutexV(st->mutex);
    return 0;
  }
  SDL_mutexV(st->mutex);
  SDL_DestroyMutex(st->mutex);
  int result = st->source ? SDL_RWclose(st->source) : 0;
  free(st);
  SDL_FreeRW(rw);
  return result;
}

}  // namespace

// Allocates a stream with the given callbacks and no state yet. If the allocation fails the source
// is closed here, so the caller has nothing left to release after a null result.
SDL_RWops* LuNewFilterStream(SDL_RWops* source, int (*seek)(SDL_RWops*, int, int),
                             int (*read)(SDL_RWops*, void*, int, int), int (*write)(SDL_RWops*, const void*, int, int),
                             int (*close)(SDL_RWops*)) {
  if (!source) return nullptr;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    SDL_RWclose(source);
    return nullptr;
  }
  rw->seek = seek;
  rw->read = read;
  rw->write = write;
  rw->close = close;
  rw->hidden.unknown.data1 = nullptr;
  return rw;
}

// Gives access to size bytes of the source from start on. A negative size makes an empty window,
// and start 2147483000 limits the size to 647.
SDL_RWops* SDL_RWView(SDL_RWops* source, int start, int size) {
  SDL_RWops* rw = LuNewFilterStream(source, ViewSeek, ViewRead, ViewWrite, ViewClose);
  if (!rw) return nullptr;
  ViewState* st = LuAttachFilterState<ViewState>(rw, source);
  if (!st) return rw;
  st->start = start;
  st->size = size < 0 ? 0 : size;
  // The window ends at the largest stream position at the latest, so that
  // start + position always fits an int.
  if (start > 0 && st->size > INT_MAX - start) st->size = INT_MAX - start;
  return rw;
}

SDL_RWops* SDL_RWBuffer(SDL_RWops* source) {
  SDL_RWops* rw = LuNewFilterStream(source, BufferSeek, BufferRead, BufferWrite, BufferClose);
  if (!rw) return nullptr;
  Uint8* cache = static_cast<Uint8*>(malloc(kCacheSize));
  // The source is closed and the stream returned without state, so its seeks and reads fail and
  // closing it only frees the SDL_RWops.
  if (!cache) {
    SDL_RWclose(source);
    return rw;
  }
  BufferState* st = LuAttachFilterState<BufferState>(rw, source);
  if (!st) {
    free(cache);
    return rw;
  }
  st->cache = cache;
  return rw;
}

SDL_RWops* SDL_RWPreload(SDL_RWops* source) {
  if (!source) return nullptr;
  // The size comes from a seek that may fail; a short read shrinks the
  // stream to the bytes really read.
  int size = SDL_RWseek(source, 0, 2);
  if (size < 0 || SDL_RWseek(source, 0, 0) < 0) {
    SDL_RWclose(source);
    SDL_SetError(kSeekError);
    return nullptr;
  }
  // At least one byte is requested because malloc(0) may return null, which would look like
  // running out of memory for an empty source.
  Uint8* data = static_cast<Uint8*>(malloc(size > 0 ? static_cast<size_t>(size) : 1));
  if (!data) {
    SDL_RWclose(source);
    SDL_SetError("Out of memory");
    return nullptr;
  }
  int got = size > 0 ? SDL_RWread(source, data, 1, size) : 0;
  if (got < 0) got = 0;
  SDL_RWclose(source);
  SDL_RWops* rw = SDL_AllocRW();
  PreloadState* st = rw ? static_cast<PreloadState*>(malloc(sizeof(PreloadState))) : nullptr;
  if (!st) {
    free(data);
    if (rw) SDL_FreeRW(rw);
    return nullptr;
  }
  rw->seek = PreloadSeek;
  rw->read = PreloadRead;
  rw->write = PreloadWrite;
  rw->close = PreloadClose;
  st->position = 0;
  st->data = data;
  st->size = got;
  rw->hidden.unknown.data1 = st;
  sRWopsPreloaded += 1;
  // Counts the bytes read, the same value as st->size, so that PreloadClose takes off exactly what
  // was added.
  sBytesPreloaded += got;
  return rw;
}

SDL_RWops* SDL_RWShare(SDL_RWops* source) {
  SDL_RWops* rw = LuNewFilterStream(source, ShareSeek, ShareRead, ShareWrite, ShareClose);
  if (!rw) return nullptr;
  SDL_mutex* mutex = SDL_CreateMutex();
  // As in SDL_RWBuffer, the result is a stream without state; ShareClose then frees it at the
  // first call.
  if (!mutex) {
    SDL_RWclose(source);
    return rw;
  }
  ShareState* st = LuAttachFilterState<ShareState>(rw, source);
  if (!st) {
    SDL_DestroyMutex(mutex);
    return rw;
  }
  st->mutex = mutex;
  return rw;
}

// Returns the new count, or -1 when the stream is not a share. The close callback identifies a
// share: the state of another kind of stream would be misread as a ShareState.
int SDL_RWShareAddHolder(SDL_RWops* share) {
  if (!share || share->close != ShareClose) return -1;
  ShareState* st = StateOf<ShareState>(share);
  if (!st) return -1;
  ShareLock lock(st);
  return ++st->holders;
}

int SDL_RWShareHolders(SDL_RWops* share) {
  if (!share || share->close != ShareClose) return -1;
  ShareState* st = StateOf<ShareState>(share);
  if (!st) return -1;
  ShareLock lock(st);
  return st->holders;
}
