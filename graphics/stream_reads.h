#ifndef LUMORA_GRAPHICS_STREAM_READS_H
#define LUMORA_GRAPHICS_STREAM_READS_H

// Exact reads and bounded seeks for the readers of outside files: every
// call answers whether it got all it asked for, so a truncated file ends a
// reader instead of leaving stale bytes in its fields.

#include <SDL/SDL_rwops.h>

#include <climits>
#include <cstddef>
#include <cstdint>

namespace streamreads {

inline bool ReadBytes(SDL_RWops* rw, void* p, size_t n) {
  return n == 0 || (n <= INT_MAX && SDL_RWread(rw, p, 1, static_cast<int>(n)) == static_cast<int>(n));
}

inline bool ReadU16LE(SDL_RWops* rw, uint32_t& v) {
  uint8_t b[2];
  if (!ReadBytes(rw, b, 2)) return false;
  v = b[0] | (b[1] << 8);
  return true;
}

inline bool ReadU32LE(SDL_RWops* rw, uint32_t& v) {
  uint8_t b[4];
  if (!ReadBytes(rw, b, 4)) return false;
  v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return true;
}

// Absolute position; false beyond what SDL's int offsets hold or when the
// seek fails.
inline bool SeekTo(SDL_RWops* rw, long long position) {
  return position >= 0 && position <= INT_MAX && SDL_RWseek(rw, static_cast<int>(position), RW_SEEK_SET) == position;
}

inline bool SkipBytes(SDL_RWops* rw, long long n) {
  const int here = SDL_RWtell(rw);
  return here >= 0 && SeekTo(rw, here + n);
}

// The stream's size, leaving the position at the start; -1 when unknown.
inline long long StreamSize(SDL_RWops* rw) {
  const int start = SDL_RWtell(rw);
  const int end = SDL_RWseek(rw, 0, RW_SEEK_END);
  if (start < 0 || end < 0 || !SeekTo(rw, start)) return -1;
  return end;
}

}  // namespace streamreads

#endif
