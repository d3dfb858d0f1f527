/*
 * Walks a stream of big-endian record headers and little-endian contents, building one shape per
 * record. Read checks the stream header, then bounds each record, starts its shape with
 * RecordShape and lets ReadPolygon add the edges. The helpers share only the stream position, so
 * their calls must follow the order of the fields. When ReadPolygon fails, Read stops without
 * appending that record's shape.
 */
#include "graphics/shapefile_reader.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/stream_reads.h"

using streamreads::ReadBytes;
using streamreads::ReadU32LE;
using streamreads::SeekTo;

namespace {

const uint32_t kFileCode = 9994;
const uint32_t kPolygon = 5;
const uint32_t kLastRecord = 300;
const long long kHeaderSize = 100;

bool ReadU32BE(SDL_RWops* rw, uint32_t& v) {
  uint8_t b[4];
  if (!ReadBytes(rw, b, 4)) return false;
  v = (static_cast<uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
  return true;
}

// Gathering from the last byte down gives the same bits on any host; memcpy then reinterprets them
// without breaking the aliasing rules.
bool ReadDouble(SDL_RWops* rw, double& d) {
  uint8_t b[8];
  if (!ReadBytes(rw, b, 8)) return false;
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | b[i];
  std::memcpy(&d, &bits, sizeof d);
  return true;
}

long long Tell(SDL_RWops* rw) { return SDL_RWseek(rw, 0, RW_SEEK_CUR); }

// Truncates toward zero, saturating (NaN gives 0).
int Saturate(double v) {
  // NaN alone differs from itself. It and the limits are tested first because converting such
  // values to int is undefined.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int>(v);
}

FlashSubShape RecordShape(uint32_t number) {
  FlashSubShape shape;
  FlashFillStyle fill;
  fill.type = 0;
  // Record 300 gives n = 44 and so the fill colour (44, 211, 0).
  const unsigned char n = static_cast<unsigned char>(number % 256);
  fill.color = fill.color2 = LuColor(n, static_cast<unsigned char>(255 - n), 0, 255);
  fill.extra = 0;
  fill.gradientCount = 0;
  shape.fillStyles.push_back(fill);
  FlashLineStyle line;
  line.width = line.width2 = 1;
  line.color = line.color2 = LuColor(0, 0, 0, 255);
  shape.lineStyles.push_back(line);
  return shape;
}

// One polygon after its type word; false when it does not fit its record
// (the caller then stops).
bool ReadPolygon(SDL_RWops* rw, long long recordEnd, FlashSubShape& shape) {
  // The box itself is not used; reading it moves the stream past its 32 bytes to the counts.
  LuShapeFileReader::ReadBox(rw);
  uint32_t parts, points;
  if (!ReadU32LE(rw, parts) || !ReadU32LE(rw, points)) return false;
  if (parts == 0) return true;
  // Two parts and ten points, for example, need 4 * 2 + 16 * 10 = 168 bytes; the 64-bit sum cannot
  // overflow.
  const long long here = Tell(rw);
  // Every index and point must lie inside the record.
  if (here < 0 || 4LL * parts + 16LL * points > recordEnd - here) return false;
  std::vector<uint32_t> first(parts);
  for (uint32_t& index : first)
    if (!ReadU32LE(rw, index)) return false;
  for (uint32_t p = 0; p < parts; ++p) {
    // A part ends where the next begins, the last at the point count: first indices 0 and 5 with
    // 10 points give two parts of five points, four edges each.
    const uint32_t end = p + 1 < parts ? first[p + 1] : points;
    if (first[p] > end || end > points) return false;  // indices must ascend within the points
    int lastX = 0, lastY = 0;
    for (uint32_t i = first[p]; i < end; ++i) {
      double x, y;
      if (!ReadDouble(rw, x) || !ReadDouble(rw, y)) return false;
      // 45 degrees becomes 5120 twips. Latitude grows northward but y grows downward, hence the
      // negation.
      const int tx = LuShapeFileReader::ToTwips(x), ty = LuShapeFileReader::ToTwips(-y);
      if (i > first[p]) {
        FlashEdge e;
        e.x1 = lastX;
        e.y1 = lastY;
        e.x2 = tx;
        e.y2 = ty;
        e.lineStyle = 1;
        e.fillStyle0 = e.fillStyle1 = 0;
        e.topY = LuFixed(lastY);
        shape.edges.push_back(e);
      }
      lastX = tx;
      lastY = ty;
    }
  }
  shape.changed = true;
  return true;
}

}  // namespace

LuShapeFileReader::LuShapeFileReader(SDL_RWops* rw, Luvector<FlashSubShape>& shapes) { Read(rw, shapes); }

int LuShapeFileReader::ToTwips(double degrees) { return Saturate(degrees * 512 * 20 / 90); }

LuRect LuShapeFileReader::ReadBox(SDL_RWops* rw) {
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  if (!ReadDouble(rw, xmin) || !ReadDouble(rw, ymin) || !ReadDouble(rw, xmax) || !ReadDouble(rw, ymax)) return LuRect();
  const double w = xmax - xmin, h = ymax - ymin;
  return LuRect(Saturate(xmin), Saturate(ymin), w > 0 && w < 4294967295.0 ? static_cast<uint32_t>(w) : 0,
                h > 0 && h < 4294967295.0 ? static_cast<uint32_t>(h) : 0);
}

void LuShapeFileReader::Read(SDL_RWops* rw, Luvector<FlashSubShape>& shapes) {
  if (!rw) return;
  const long long start = Tell(rw);
  const long long size = start < 0 ? -1 : SDL_RWseek(rw, 0, RW_SEEK_END);
  if (size < 0 || !SeekTo(rw, start)) return;
  uint32_t code, word, length;
  if (!ReadU32BE(rw, code) || code != kFileCode) return;
  for (int i = 0; i < 5; ++i)
    if (!ReadU32BE(rw, word)) return;
  if (!ReadU32BE(rw, length)) return;
  if (!SeekTo(rw, start + kHeaderSize)) return;
  // The records end where the header says, but never past the stream.
  long long end = start + 2LL * length;
  if (end > size) end = size;

  for (;;) {
    const long long recordStart = Tell(rw);
    if (recordStart < 0 || recordStart + 8 > end) return;
    uint32_t number, contentWords;
    if (!ReadU32BE(rw, number) || !ReadU32BE(rw, contentWords)) return;
    // The length counts 16-bit words after the 8-byte record header, so 64 words make a record of
    // 136 bytes.
    const long long recordEnd = recordStart + 8 + 2LL * contentWords;
    if (recordEnd > end) return;
    FlashSubShape shape = RecordShape(number);
    while (Tell(rw) + 4 <= recordEnd) {
      uint32_t type;
      if (!ReadU32LE(rw, type)) return;
      // Other words are skipped one at a time, so a record without a polygon still yields a shape,
      // with no edges.
      if (type != kPolygon) continue;
      if (!ReadPolygon(rw, recordEnd, shape)) return;
      if (number > kLastRecord) return;
    }
    shapes.push_back(shape);
    // Realigns on the next header when a few bytes were left over. Each round advances at least 8
    // bytes, so the loop ends.
    if (!SeekTo(rw, recordEnd)) return;
  }
}
