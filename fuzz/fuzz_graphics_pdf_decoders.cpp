// Feeds arbitrary bytes to the hexadecimal, ASCII85, LZW and Flate decoders,
// and checks that each encoder's output of the same bytes decodes back to
// them.
#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "graphics/pdf_encoders.h"

namespace {

// Requests go up to piece bytes at a time into a 512-byte buffer, so piece must stay at or below
// 512; the entry point passes 1 to 37. A null failed skips the failure report.
template <typename Filter>
std::string DecodeAll(const void* data, size_t size, unsigned piece, bool* failed) {
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  std::string out;
  {
    Filter f(rw, true);
    char buf[512];
    unsigned n;
    while ((n = f.Read(buf, piece)) > 0) {
      out.append(buf, n);
      // The test follows the append, so output ends at most one piece past 64 MiB even when a
      // short input expands enormously.
      if (out.size() > (64u << 20)) break;
    }
    if (failed) *failed = f.Failed();
  }
  return out;
}

int StreamWrite(SDL_RWops* rw, const void* ptr, int size, int n) {
  static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(ptr), size * n);
  return n;
}

int StreamClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

template <typename Filter>
std::string EncodeAll(const uint8_t* data, size_t size, size_t piece) {
  std::string out;
  SDL_RWops* rw = SDL_AllocRW();
  rw->write = StreamWrite;
  rw->close = StreamClose;
  // The write callback finds the string through this pointer, so out is declared outside the scope
  // in which the filter lives and dies.
  rw->hidden.unknown.data1 = &out;
  {
    Filter f(rw, true);
    for (size_t i = 0; i < size; i += piece)
      if (f.Write(data + i, static_cast<unsigned>(size - i < piece ? size - i : piece)) == 0) abort();
    if (!f.Finish()) abort();
  }
  return out;
}

template <typename Filter>
void Check(const uint8_t* data, size_t size, unsigned piece) {
  // Arbitrary bytes may well be malformed, so neither the text nor the failure state is looked at
  // here; only the round trip below must succeed.
  DecodeAll<Filter>(data, size, piece, nullptr);
  std::string encoded = EncodeAll<Filter>(data, size, piece * 13);
  bool failed = false;
  std::string back = DecodeAll<Filter>(encoded.data(), encoded.size(), piece, &failed);
  if (failed || back != std::string(reinterpret_cast<const char*>(data), size)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 18)) return 0;
  // The last byte sets the read size, so 40 gives 1 + 3 = 4.
  unsigned piece = size > 0 ? 1 + data[size - 1] % 37 : 1;
  Check<FilterASCIIHexDecode>(data, size, piece);
  Check<FilterASCII85Decode>(data, size, piece);
  Check<FilterLZWDecode>(data, size, piece);
  Check<FilterFlateDecode>(data, size, piece);
  return 0;
}
