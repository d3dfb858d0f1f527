/*
 * Loads a BMP picture, or one rectangle of it, into a new software surface while reading just the
 * file bytes its columns and rows need. The header is read in file order and checked, the
 * rectangle is clipped, and the surface is made with a palette or colour masks. Each row is then
 * found by seeking, so src must be seekable. Pictures of 1, 4 and 8 bits all become 8-bit palette
 * surfaces; deeper ones keep their depth, with 15 treated as 16.
 */
#include "graphics/bmp_part_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/image_surface.h"
#include "graphics/stream_reads.h"

using streamreads::ReadBytes;
using streamreads::ReadU16LE;
using streamreads::ReadU32LE;
using streamreads::SeekTo;

namespace {

struct BmpHeader {
  uint32_t dataOffset = 0;
  uint32_t headerSize = 0;
  long long width = 0;
  long long height = 0;  // negative: rows stored top-down
  uint32_t bits = 0;
  uint32_t compression = 0;
  uint32_t coloursUsed = 0;
  uint32_t masks[3] = {0, 0, 0};
};

// Expects the stream just behind the two magic bytes. The reads are chained in file order, so each
// skipped field still has to be read to reach the next one.
bool ReadHeader(SDL_RWops* src, BmpHeader& h) {
  uint32_t skip, planes;
  if (!ReadU32LE(src, skip) || !ReadU32LE(src, skip) || !ReadU32LE(src, h.dataOffset) || !ReadU32LE(src, h.headerSize))
    return false;
  if (h.headerSize == 12) {
    // The 12-byte header has unsigned 16-bit sizes, so such a picture is never top-down.
    uint32_t w, hh;
    if (!ReadU16LE(src, w) || !ReadU16LE(src, hh) || !ReadU16LE(src, planes) || !ReadU16LE(src, h.bits)) return false;
    h.width = w;
    h.height = hh;
    return true;
  }
  if (h.headerSize < 40) return false;
  uint32_t w, hh;
  if (!ReadU32LE(src, w) || !ReadU32LE(src, hh) || !ReadU16LE(src, planes) || !ReadU16LE(src, h.bits) ||
      !ReadU32LE(src, h.compression) || !ReadU32LE(src, skip) || !ReadU32LE(src, skip) || !ReadU32LE(src, skip) ||
      !ReadU32LE(src, h.coloursUsed) || !ReadU32LE(src, skip))
    return false;
  h.width = static_cast<int32_t>(w);
  h.height = static_cast<int32_t>(hh);
  // Bit-field masks: inside the larger headers, else right after the
  // 40-byte one (for bit fields, or when the pixel data leaves room).
  const bool maskBits = h.bits == 15 || h.bits == 16 || h.bits == 32;
  // 14 + 40 = 54 is where pixels start when nothing lies between; another offset is taken to mean
  // that masks follow. The stream stands at that byte now in either layout.
  const bool gap = h.compression == 0 && h.headerSize == 40 && h.dataOffset != 14 + h.headerSize;
  if (maskBits && (h.compression == 3 || gap)) {
    for (uint32_t& m : h.masks)
      if (!ReadU32LE(src, m)) return false;
  }
  return true;
}

// The bytes one file row takes, filled up to a multiple of 4.
long long RowStride(long long width, uint32_t bits) { return ((width * bits + 31) / 32) * 4; }

SDL_Surface* Fail(const char* text) {
  if (text) SDL_SetError("%s", text);
  return nullptr;
}

}  // namespace

SDL_Surface* SDL_LoadBMPPart_RW(SDL_RWops* src, int freesrc, SDL_Rect* part) {
  if (!src) return nullptr;
  // Closes src on every return when freesrc is set; otherwise the stream stays open wherever
  // reading stopped.
  struct Closer {
    SDL_RWops* rw;
    int free;
    ~Closer() {
      if (free) SDL_RWclose(rw);
    }
  } closer{src, freesrc};

  // File offsets are counted from here, so a BMP may begin in the middle of a stream.
  const int start = SDL_RWtell(src);
  // Some returns below set no message, and an older one would be mistaken for theirs.
  SDL_ClearError();
  char magic[2];
  if (start < 0 || !ReadBytes(src, magic, 2)) return nullptr;
  if (magic[0] != 'B' || magic[1] != 'M') return Fail("File is not a Windows BMP file");
  BmpHeader h;
  if (!ReadHeader(src, h)) return Fail("Error reading from datastream");
  if (h.compression != 0 && h.compression != 3) return Fail("Compressed BMP files not supported");
  const uint32_t bits = h.bits == 15 ? 16 : h.bits;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return Fail("Unsupported BMP depth");
  const bool topDown = h.height < 0;
  // The negation is done in long long, where even the lowest 32-bit height has a positive
  // counterpart.
  const long long width = h.width, height = topDown ? -h.height : h.height;
  if (!ImageSizeAllowed(width, height)) return Fail("BMP picture too large");

  long long x = 0, y = 0, w = width, hh = height;
  if (part) {
    x = part->x;
    y = part->y;
    if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    // A part running over the edge is cut: x = 90 and w = 20 in a picture 100 wide gives 10
    // columns. A start outside the picture was refused above.
    w = std::min<long long>(part->w, width - x);
    hh = std::min<long long>(part->h, height - y);
  }

  Uint32 rm = 0, gm = 0, bm = 0;
  int depth = 8;
  if (bits == 16) {
    depth = 16;
    rm = 0x7C00;
    gm = 0x03E0;
    bm = 0x001F;
  } else if (bits == 24 || bits == 32) {
    depth = static_cast<int>(bits);
    rm = 0xFF0000;
    gm = 0x00FF00;
    bm = 0x0000FF;
  }
  // Masks that are all zero mean the file gave none, so the 5-5-5 or 8-8-8 defaults stay.
  if ((bits == 16 || bits == 32) && (h.masks[0] | h.masks[1] | h.masks[2])) {
    rm = h.masks[0];
    gm = h.masks[1];
    bm = h.masks[2];
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurface(SDL_SWSURFACE, static_cast<int>(w), static_cast<int>(hh), depth, rm, gm, bm, 0);
  if (!surface) return nullptr;

  if (depth == 8) {
    // The palette: colours-used entries (never more than the depth allows),
    // or all of them when the field is 0.
    const uint32_t most = 1u << bits;
    // At most 256, so the loop stays inside the palette of an 8-bit surface.
    const uint32_t count = h.coloursUsed == 0 || h.coloursUsed > most ? most : h.coloursUsed;
    const int entry = h.headerSize == 12 ? 3 : 4;
    // The palette follows the header, and also the 12 mask bytes when those lie behind a 40-byte
    // one.
    if (!SeekTo(src, static_cast<long long>(start) + 14 + h.headerSize +
                         (h.compression == 3 && h.headerSize == 40 ? 12 : 0))) {
      SDL_FreeSurface(surface);
      return nullptr;
    }
    SDL_Palette* palette = surface->format->palette;
    for (uint32_t i = 0; i < count; ++i) {
      Uint8 c[4];
      if (!ReadBytes(src, c, static_cast<size_t>(entry))) {
        SDL_FreeSurface(surface);
        return Fail("Error reading from datastream");
      }
      palette->colors[i].b = c[0];
      palette->colors[i].g = c[1];
      palette->colors[i].r = c[2];
      palette->colors[i].unused = 0;
    }
    // The full size is kept even if the file gave fewer colours, because 8-bit pixels are copied
    // unchecked and may hold any index.
    palette->ncolors = 256;
  }

  // Rows are padded: 5 pixels at 24 bits are 15 bytes, and (120 + 31) / 32 * 4 gives 16.
  const long long stride = RowStride(width, bits);
  const long long data = static_cast<long long>(start) + h.dataOffset;
  // The file bytes of the rectangle's columns in one row.
  const long long firstByte = x * bits / 8;
  // Rounded up where firstByte is rounded down, so partly used bytes are included. At 4 bits, x =
  // 3 and w = 4 cover bits 12 to 27, giving bytes 1 up to but not including 4.
  const long long lastByte = ((x + w) * bits + 7) / 8;
  std::vector<Uint8> row(static_cast<size_t>(lastByte - firstByte));
  for (long long j = 0; j < hh; ++j) {
    const long long pictureRow = y + j;
    // Bottom-up files store the last row first: in a picture 10 high, row 0 is file row 9.
    const long long fileRow = topDown ? pictureRow : height - 1 - pictureRow;
    if (!SeekTo(src, data + fileRow * stride + firstByte) || !ReadBytes(src, row.data(), row.size())) {
      SDL_FreeSurface(surface);
      return bits < 8 ? Fail("Error reading from BMP") : nullptr;
    }
    Uint8* out = static_cast<Uint8*>(surface->pixels) + j * surface->pitch;
    if (bits >= 8) {
      // From 8 bits up, pixels are whole bytes, so the buffer holds exactly w pixels in the
      // surface's own layout.
      std::copy(row.begin(), row.end(), out);
      continue;
    }
    // 1 and 4-bit pixels, the first in each byte in its top bits.
    for (long long i = 0; i < w; ++i) {
      // Counted from the start of the buffer. In the 4-bit example with x = 3, the first pixel is
      // at bit 12 - 8 = 4, so shift is 8 - 4 - 4 = 0 and the low half of the byte is taken.
      const long long bit = (x + i) * bits - firstByte * 8;
      const Uint8 byte = row[static_cast<size_t>(bit / 8)];
      const int shift = 8 - static_cast<int>(bits) - static_cast<int>(bit % 8);
      out[i] = static_cast<Uint8>((byte >> shift) & ((1u << bits) - 1));
    }
  }
  return surface;
}
