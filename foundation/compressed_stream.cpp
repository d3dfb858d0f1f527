// SDL_RWCompress: a stream that inflates zlib (or raw deflate) data on read,
// passes other data through, and deflates on write.
#include <SDL/SDL.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "foundation/filter_stream.h"
#include "foundation/stream_filters.h"

namespace {

const int kBufferSize = 4096;
const char kInflateEndError[] = "error closing inflation stream";
const char kDeflateEndError[] = "error closing deflation stream";

struct CompressState {
  SDL_RWops* source;
  Sint32 position;  // logical (uncompressed) position
  Sint32 holders;
  Uint8* input;    // compressed input (reading) or output (writing)
  Uint8* scratch;  // discarded output when skipping, zeros when filling a gap
  z_stream zs;
  bool reading;
  bool writing;
  Sint32 produced;
  Sint32 sourcePosition;  // relative to base
  bool compressed;
  bool raw;
  const void* dictionary;
  Uint32 dictionaryLength;
  // Where the data begins in the source: the source's position at the first
  // read or write. Source positions above are relative to it.
  Sint32 base;
  bool baseKnown;
  bool inflating;  // the inflater is initialised
  bool ended;      // the compressed data ended or the inflater failed
  bool failed;     // a write failed; the written data is incomplete
};

CompressState* StateOf(SDL_RWops* rw) { return rw ? static_cast<CompressState*>(rw->hidden.unknown.data1) : nullptr; }

bool AllocateBuffers(CompressState* st) {
  if (!st->input) st->input = static_cast<Uint8*>(malloc(kBufferSize));
  if (!st->scratch) st->scratch = static_cast<Uint8*>(malloc(kBufferSize));
  return st->input && st->scratch;
}

void FixBase(CompressState* st) {
  if (st->baseKnown) return;
  int at = SDL_RWseek(st->source, 0, 1);
  st->base = at > 0 ? at : 0;
  st->baseKnown = true;
}

bool SourceSeek(CompressState* st, Sint32 relative) {
  long long target = static_cast<long long>(st->base) + relative;
  if (target > INT_MAX) return false;
  return SDL_RWseek(st->source, static_cast<int>(target), 0) >= 0;
}

// ---------------------------------------------------------------- inflating

bool StartInflater(CompressState* st) {
  memset(&st->zs, 0, sizeof(st->zs));
  st->zs.next_in = st->input;
  st->zs.avail_in = 0;
  int r = st->raw ? inflateInit2(&st->zs, -15) : inflateInit(&st->zs);
  st->inflating = (r == Z_OK);
  st->ended = !st->inflating;
  st->produced = 0;
  return st->inflating;
}

void EndInflater(CompressState* st) {
  if (!st->inflating) return;
  if (inflateEnd(&st->zs) != Z_OK) SDL_SetError(kInflateEndError);
  st->inflating = false;
}

// Inflates up to len bytes into out; returns the bytes produced. Refills the
// input from the source as needed; marks the data ended at its end, at a
// missing dictionary and at any inflater error.
long long Inflate(CompressState* st, Uint8* out, long long len) {
  if (!st->inflating) return 0;
  long long done = 0;
  while (done < len && !st->ended) {
    long long chunk = len - done;
    if (chunk > UINT_MAX) chunk = UINT_MAX;
    st->zs.next_out = out + done;
    st->zs.avail_out = static_cast<uInt>(chunk);
    int r = inflate(&st->zs, Z_SYNC_FLUSH);
    done += chunk - st->zs.avail_out;
    if (r == Z_NEED_DICT) {
      if (st->dictionary && st->dictionaryLength != 0 &&
          inflateSetDictionary(&st->zs, static_cast<const Bytef*>(st->dictionary), st->dictionaryLength) == Z_OK)
        continue;
      st->ended = true;
    } else if (r == Z_BUF_ERROR && st->zs.avail_in == 0) {
      int got = SourceSeek(st, st->sourcePosition) ? SDL_RWread(st->source, st->input, 1, kBufferSize) : 0;
      if (got <= 0) {
        st->ended = true;
      } else {
        st->sourcePosition += got;
        st->zs.next_in = st->input;
        st->zs.avail_in = static_cast<uInt>(got);
      }
    } else if (r != Z_OK) {
      st->ended = true;
    }
  }
  return done;
}

// Inflates and discards until produced reaches target or the data ends.
void SkipTo(CompressState* st, Sint32 target) {
  while (st->produced < target && !st->ended) {
    long long want = target - st->produced;
    if (want > kBufferSize) want = kBufferSize;
    st->produced += static_cast<Sint32>(Inflate(st, st->scratch, want));
  }
}

// ---------------------------------------------------------------- deflating

bool WriteOutput(CompressState* st, long long have) {
  if (have <= 0) return true;
  if (!SourceSeek(st, st->sourcePosition) || SDL_RWwrite(st->source, st->input, 1, static_cast<int>(have)) != have) {
    st->failed = true;
    return false;
  }
  st->sourcePosition += static_cast<Sint32>(have);
  return true;
}

bool Deflate(CompressState* st, const Uint8* data, long long len) {
  st->zs.next_in = const_cast<Bytef*>(data);
  st->zs.avail_in = static_cast<uInt>(len);
  while (st->zs.avail_in > 0) {
    st->zs.next_out = st->input;
    st->zs.avail_out = kBufferSize;
    int r = deflate(&st->zs, Z_NO_FLUSH);
    if (!WriteOutput(st, kBufferSize - st->zs.avail_out)) return false;
    if (r != Z_OK) {
      st->failed = true;
      return false;
    }
  }
  return true;
}

// Finishes the deflate data and ends the deflater. Stops at the first error,
// so a failing source cannot keep it looping.
bool FinishDeflater(CompressState* st) {
  bool ok = !st->failed;
  while (ok) {
    st->zs.next_in = nullptr;
    st->zs.avail_in = 0;
    st->zs.next_out = st->input;
    st->zs.avail_out = kBufferSize;
    int r = deflate(&st->zs, Z_FINISH);
    if (!WriteOutput(st, kBufferSize - st->zs.avail_out))
      ok = false;
    else if (r == Z_STREAM_END)
      break;
    else if (r != Z_OK)
      ok = false;
  }
  if (deflateEnd(&st->zs) != Z_OK || !ok) {
    SDL_SetError(kDeflateEndError);
    ok = false;
  }
  st->writing = false;
  return ok;
}

bool StartDeflater(CompressState* st) {
  if (!AllocateBuffers(st)) return false;
  FixBase(st);
  memset(&st->zs, 0, sizeof(st->zs));
  int r = st->raw ? deflateInit2(&st->zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY)
                  : deflateInit(&st->zs, Z_DEFAULT_COMPRESSION);
  if (r != Z_OK) return false;
  if (st->dictionary && st->dictionaryLength != 0)
    deflateSetDictionary(&st->zs, static_cast<const Bytef*>(st->dictionary), st->dictionaryLength);
  st->sourcePosition = 0;
  st->produced = 0;
  st->failed = false;
  st->writing = true;
  return true;
}

// ---------------------------------------------------------------- reading

// Stops writing before a read. The written data is finished first, so that
// it is complete in the source rather than cut off.
void StopWriting(CompressState* st) {
  if (st->writing) FinishDeflater(st);
}

// Tests the first two bytes of the data and starts reading. Returns the
// number of header bytes read (0 to 2) into header.
int BeginReading(CompressState* st, Uint8 header[2]) {
  FixBase(st);
  int got = SourceSeek(st, 0) ? SDL_RWread(st->source, header, 1, 2) : 0;
  if (got < 0) got = 0;
  unsigned h = got == 2 ? (header[0] << 8) | header[1] : 0;
  bool zlib = got == 2 && (h == 0x78DA || h == 0x789C || h == 0x78BB || h == 0x4889);
  bool rawData = got == 2 && st->raw && h != 0x8950;
  st->reading = true;
  st->compressed = zlib || rawData;
  if (!st->compressed) return got;
  st->ended = false;
  if (!AllocateBuffers(st) || !StartInflater(st)) {
    st->ended = true;
    return got;
  }
  st->input[0] = header[0];
  st->input[1] = header[1];
  st->zs.next_in = st->input;
  st->zs.avail_in = 2;
  st->sourcePosition = 2;
  return got;
}

int PassThroughRead(CompressState* st, void* ptr, int s, int n) {
  if (!SourceSeek(st, st->position)) return 0;
  int got = SDL_RWread(st->source, ptr, s, n);
  if (got <= 0) return 0;
  st->position += s * got;
  return got;
}

int CompressRead(SDL_RWops* rw, void* ptr, int s, int n) {
  CompressState* st = StateOf(rw);
  if (!st || !st->source) {
    SDL_SetError("Error reading from datastream");
    return 0;
  }
  StopWriting(st);
  long long want = (s < 1 || n < 1) ? 0 : static_cast<long long>(s) * n;
  // Positions are 32-bit: a read never carries the position past INT_MAX.
  long long room = static_cast<long long>(INT_MAX) - std::max<Sint32>(st->position, 0);
  if (want > room) want = room - room % s;
  if (!st->reading) {
    Uint8 header[2];
    int got = BeginReading(st, header);
    // The header bytes already read go straight to the caller, but only the
    // bytes really read and only when the request starts at the beginning.
    if (!st->compressed && got == 2 && want >= 2 && st->position == 0) {
      Uint8* out = static_cast<Uint8*>(ptr);
      out[0] = header[0];
      out[1] = header[1];
      long long delivered = 2;
      if (want > 2) {
        int more = SDL_RWread(st->source, out + 2, 1, static_cast<int>(want - 2));
        if (more > 0) delivered += more;
      }
      st->position = static_cast<Sint32>(delivered);
      return static_cast<int>(delivered / s);
    }
  }
  if (want < 1) return 0;
  if (!st->compressed) return PassThroughRead(st, ptr, s, static_cast<int>(want / s));

  if (st->position < st->produced) {
    // A backward seek: inflate again from the beginning.
    EndInflater(st);
    if (!StartInflater(st)) return 0;
    st->sourcePosition = 0;
  }
  SkipTo(st, st->position);
  if (st->produced < st->position) return 0;
  long long got = Inflate(st, static_cast<Uint8*>(ptr), want);
  st->produced += static_cast<Sint32>(got);
  st->position += static_cast<Sint32>(got);
  return static_cast<int>(got / s);
}

int CompressSeek(SDL_RWops* rw, int offset, int whence) {
  CompressState* st = StateOf(rw);
  if (!st || !st->source) {
    SDL_SetError("Error seeking in datastream");
    return -1;
  }
  long long target;
  switch (whence) {
    case 0:
      target = offset;
      break;
    case 1:
      target = static_cast<long long>(st->position) + offset;
      break;
    case 2: {
      if (!st->reading) CompressRead(rw, nullptr, 1, 0);
      if (!st->compressed) {
        int result = SDL_RWseek(st->source, offset, 2);
        if (result < 0) return -1;
        st->position = result - st->base;
        return st->position;
      }
      SkipTo(st, INT_MAX);
      return st->produced;
    }
    default:
      return st->position;
  }
  // A position before the data's start means nothing here.
  if (target < 0 || target > INT_MAX) {
    SDL_SetError("Error seeking in datastream");
    return -1;
  }
  st->position = static_cast<Sint32>(target);
  return st->position;
}

// ---------------------------------------------------------------- writing

int CompressWrite(SDL_RWops* rw, const void* ptr, int s, int n) {
  CompressState* st = StateOf(rw);
  if (!st || !st->source) {
    SDL_SetError("Error writing to datastream");
    return 0;
  }
  if (s < 1 || n < 1) return 0;
  if (st->reading) {
    EndInflater(st);
    st->reading = false;
  }
  if (!st->writing && !StartDeflater(st)) {
    SDL_SetError("Error writing to datastream");
    return 0;
  }
  if (st->failed || st->position < st->produced) {
    SDL_SetError("Error writing to datastream");
    return 0;
  }
  long long want = static_cast<long long>(s) * n;
  if (want > INT_MAX) {
    SDL_SetError("Error writing to datastream");
    return 0;
  }
  while (st->position > st->produced) {
    Sint32 gap = st->position - st->produced;
    if (gap > kBufferSize) gap = kBufferSize;
    memset(st->scratch, 0, kBufferSize);
    if (!Deflate(st, st->scratch, gap)) {
      SDL_SetError("Error writing to datastream");
      return 0;
    }
    st->produced += gap;
  }
  if (!Deflate(st, static_cast<const Uint8*>(ptr), want)) {
    SDL_SetError("Error writing to datastream");
    return 0;
  }
  st->produced += static_cast<Sint32>(want);
  st->position += static_cast<Sint32>(want);
  return n;
}

int CompressClose(SDL_RWops* rw) {
  CompressState* st = StateOf(rw);
  if (!st) {
    SDL_FreeRW(rw);
    return 0;
  }
  st->holders -= 1;
  if (st->holders > 0) return 0;
  int result = 0;
  if (st->inflating) {
    if (inflateEnd(&st->zs) != Z_OK) {
      SDL_SetError(kInflateEndError);
      result = -1;
    }
    st->inflating = false;
  }
  if (st->writing && !FinishDeflater(st)) result = -1;
  if (st->source && SDL_RWclose(st->source) < 0) result = -1;
  free(st->input);
  free(st->scratch);
  free(st);
  SDL_FreeRW(rw);
  return result;
}

}  // namespace

SDL_RWops* SDL_RWCompress(SDL_RWops* source, bool raw, const void* dictionary, unsigned dictionaryLength) {
  SDL_RWops* rw = LuNewFilterStream(source, CompressSeek, CompressRead, CompressWrite, CompressClose);
  if (!rw) return nullptr;
  CompressState* st = LuAttachFilterState<CompressState>(rw, source);
  if (!st) return rw;
  st->compressed = true;
  st->raw = raw;
  st->dictionary = dictionary;
  st->dictionaryLength = dictionaryLength;
  return rw;
}
