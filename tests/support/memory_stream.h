// An SDL_RWops over a std::vector for stream tests: counts its calls, can be
// told to fail seeks, reads or writes, and records whether it was closed.
#ifndef RONDIX_TESTS_SUPPORT_MEMORY_STREAM_H
#define RONDIX_TESTS_SUPPORT_MEMORY_STREAM_H

#include <SDL/SDL.h>

#include <cstring>
#include <string>
#include <vector>

struct MemoryStreamData {
  std::vector<Uint8> bytes;
  long position = 0;
  int seeks = 0;
  int reads = 0;
  int writes = 0;
  bool closed = false;
  bool failSeeks = false;
  bool failReads = false;
  long writeLimit = -1;    // writes beyond this many bytes in total fail
  long reportedSize = -1;  // when set, the size a seek from the end sees
  long written = 0;

  MemoryStreamData() = default;
  explicit MemoryStreamData(const std::string& s) : bytes(s.begin(), s.end()) {}
  explicit MemoryStreamData(std::vector<Uint8> b) : bytes(std::move(b)) {}
  std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
};

inline MemoryStreamData* MemoryData(SDL_RWops* rw) { return static_cast<MemoryStreamData*>(rw->hidden.unknown.data1); }

inline int MemorySeek(SDL_RWops* rw, int offset, int whence) {
  MemoryStreamData* d = MemoryData(rw);
  d->seeks++;
  if (d->failSeeks) return -1;
  long size = d->reportedSize >= 0 ? d->reportedSize : static_cast<long>(d->bytes.size());
  long target = whence == 0 ? offset : whence == 1 ? d->position + offset : size + offset;
  if (target < 0) return -1;
  d->position = target;
  return static_cast<int>(target);
}

inline int MemoryRead(SDL_RWops* rw, void* ptr, int size, int n) {
  MemoryStreamData* d = MemoryData(rw);
  d->reads++;
  if (d->failReads) return -1;
  if (size < 1 || n < 1) return 0;
  long available = static_cast<long>(d->bytes.size()) - d->position;
  if (available <= 0) return 0;
  long count = available / size < n ? available / size : n;
  if (count > 0) memcpy(ptr, d->bytes.data() + d->position, static_cast<size_t>(count * size));
  d->position += count * size;
  return static_cast<int>(count);
}

inline int MemoryWrite(SDL_RWops* rw, const void* ptr, int size, int n) {
  MemoryStreamData* d = MemoryData(rw);
  d->writes++;
  long want = static_cast<long>(size) * n;
  if (d->writeLimit >= 0 && d->written + want > d->writeLimit) return -1;
  if (d->position + want > static_cast<long>(d->bytes.size())) d->bytes.resize(d->position + want);
  memcpy(d->bytes.data() + d->position, ptr, static_cast<size_t>(want));
  d->position += want;
  d->written += want;
  return n;
}

inline int MemoryClose(SDL_RWops* rw) {
  MemoryData(rw)->closed = true;
  SDL_FreeRW(rw);
  return 0;
}

// The stream does not own data; data must outlive it.
inline SDL_RWops* MemoryStream(MemoryStreamData& data) {
  SDL_RWops* rw = SDL_AllocRW();
  rw->seek = MemorySeek;
  rw->read = MemoryRead;
  rw->write = MemoryWrite;
  rw->close = MemoryClose;
  rw->hidden.unknown.data1 = &data;
  data.closed = false;
  return rw;
}

#endif
