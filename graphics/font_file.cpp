// Reading and writing bitmap font files (versions 3 and 4).
//
// A font file is outside input: every count, size and length is bounded by
// the data actually present (nothing is allocated ahead of the bytes that
// fill it), reading stops at the end of the stream, and a file that cannot
// be read completely leaves an empty font. Version 3 differs from version 4
// in its header, in a glyph count per range and in its glyph records:
//
//   header: version 3, 3 bytes, length L1 + L1 bytes, length L2 + L2 bytes,
//     2 bytes, a float, 4 bytes, 1 byte, 5 x 4 bytes, 1 byte, ascent,
//     descent, gap, 2 x 4 bytes, range count R (one variant);
//   range: first (2), last (2), 4 bytes, glyph count N (4), N glyph records;
//   glyph: code (2), advance (4), height h (4), width w (4), compressed flag
//     (1), data length L (4), L bytes: w x h coverage bytes, or run-length
//     pairs (count, value): count > 0 repeats value; (0, 0) ends the row,
//     (0, 1) ends the bitmap, (0, 2) dx dy moves on, (0, n >= 3) n literal
//     bytes follow.
#include <cstring>
#include <vector>

#include "graphics/font.h"

namespace {

// Glyphs beyond these are refused as absurd (a glyph of a 4000-pixel font).
const int32_t kMaxGlyphSide = 4096;
const int64_t kMaxGlyphBytes = 1 << 24;
// Metrics beyond these cannot come from a real font and would overflow the
// pen arithmetic.
const int32_t kMaxMetric = 16384;
const int32_t kMaxAdvance26 = 32767;  // 512 pixels in 26.6

class FontReader {
 public:
  explicit FontReader(SDL_RWops* rw) : mRw(rw), mOk(true), mEnd(-1) {
    long here = SDL_RWtell(rw);
    if (here >= 0) {
      long end = SDL_RWseek(rw, 0, RW_SEEK_END);
      if (end >= here && SDL_RWseek(rw, here, RW_SEEK_SET) == here) mEnd = end;
    }
  }

  bool ok() const { return mOk; }

  // Bytes known to be left; -1 when the stream cannot tell.
  long long Remaining() {
    if (mEnd < 0) return -1;
    long here = SDL_RWtell(mRw);
    return here < 0 || here > mEnd ? 0 : mEnd - here;
  }

  bool Bytes(void* to, size_t n) {
    if (!mOk) return false;
    unsigned char* p = static_cast<unsigned char*>(to);
    while (n > 0) {
      int got = SDL_RWread(mRw, p, 1, static_cast<int>(n > (1u << 20) ? (1u << 20) : n));
      if (got <= 0) return Fail("Error truncated font file");
      p += got;
      n -= static_cast<size_t>(got);
    }
    return true;
  }

  uint32_t U32() {
    unsigned char b[4] = {0, 0, 0, 0};
    Bytes(b, 4);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
  }
  int32_t S32() { return static_cast<int32_t>(U32()); }
  uint16_t U16() {
    unsigned char b[2] = {0, 0};
    Bytes(b, 2);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
  }
  uint8_t U8() {
    unsigned char b = 0;
    Bytes(&b, 1);
    return b;
  }

  // Reads and drops n bytes (works on streams that cannot seek, and finds
  // the end of the stream).
  bool Skip(uint64_t n) {
    long long left = Remaining();
    if (left >= 0 && n > static_cast<uint64_t>(left)) return Fail("Error truncated font file");
    unsigned char scratch[4096];
    while (n > 0 && mOk) {
      size_t step = n > sizeof scratch ? sizeof scratch : static_cast<size_t>(n);
      Bytes(scratch, step);
      n -= step;
    }
    return mOk;
  }

  // Reads n bytes into a buffer that grows only as the data arrives.
  bool Block(uint64_t n, std::vector<unsigned char>& out) {
    long long left = Remaining();
    if (left >= 0 && n > static_cast<uint64_t>(left)) return Fail("Error truncated font file");
    out.clear();
    while (n > 0 && mOk) {
      size_t step = n > 65536 ? 65536 : static_cast<size_t>(n);
      size_t at = out.size();
      out.resize(at + step);
      Bytes(out.data() + at, step);
      n -= step;
    }
    return mOk;
  }

  bool Fail(const char* why) {
    if (mOk) SDL_SetError("%s", why);
    mOk = false;
    return false;
  }

 private:
  SDL_RWops* mRw;
  bool mOk;
  long mEnd;
};

// Decodes version-3 run-length data into w x h bytes; never writes outside
// them and never reads beyond the data.
void DecodeRunLength(const std::vector<unsigned char>& data, unsigned char* out, int w, int h) {
  const size_t total = static_cast<size_t>(w) * static_cast<size_t>(h);
  const size_t L = data.size();
  size_t p = 0, i = 0;
  long col = 0;
  while (i + 1 < L && p < total) {
    unsigned char count = data[i], value = data[i + 1];
    i += 2;
    if (count > 0) {
      for (unsigned k = 0; k < count && p < total; ++k) out[p++] = value;
      col += count;
    } else if (value == 0) {
      if (col < w) p += static_cast<size_t>(w - col);
      col = 0;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (i + 1 >= L) break;
      unsigned char dx = data[i], dy = data[i + 1];
      i += 2;
      col += dx;
      p += static_cast<size_t>(dy) * static_cast<size_t>(w) + dx;
    } else {
      for (unsigned k = 0; k < value && i < L; ++k, ++i) {
        if (p < total) out[p] = data[i];
        ++p;
      }
      col += value;
    }
  }
}

bool Put(SDL_RWops* rw, const void* data, size_t n) {
  return n == 0 || SDL_RWwrite(rw, data, 1, static_cast<int>(n)) == static_cast<int>(n);
}
bool Put32(SDL_RWops* rw, uint32_t v) {
  unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  return Put(rw, b, 4);
}
bool Put16(SDL_RWops* rw, uint16_t v) {
  unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  return Put(rw, b, 2);
}
bool PutZeros(SDL_RWops* rw, size_t n) {
  static const unsigned char zeros[32] = {0};
  return Put(rw, zeros, n);
}

// Run-length data of a coverage bitmap: runs of equal bytes per row,
// trailing zeros of a row left to the end-of-row pair.
std::vector<unsigned char> EncodeRunLength(SDL_Surface* b) {
  std::vector<unsigned char> out;
  for (int r = 0; r < b->h; ++r) {
    const unsigned char* row = static_cast<unsigned char*>(b->pixels) + static_cast<ptrdiff_t>(r) * b->pitch;
    int end = b->w;
    while (end > 0 && row[end - 1] == 0) --end;
    for (int c = 0; c < end;) {
      int n = 1;
      while (c + n < end && n < 255 && row[c + n] == row[c]) ++n;
      out.push_back(static_cast<unsigned char>(n));
      out.push_back(row[c]);
      c += n;
    }
    out.push_back(0);
    out.push_back(0);
  }
  out.push_back(0);
  out.push_back(1);
  return out;
}

// Reads the glyph record after its code; false when the stream ends early
// or the record cannot be a glyph.
bool ReadGlyph(FontReader& in, LuFontGlyph& g, unsigned int version) {
  int32_t w, h;
  std::vector<unsigned char> data;
  bool compressed = false;
  g.advance = static_cast<int16_t>(in.U32() & 0xFFFF);
  if (version == 4) {
    g.advance26 = in.S32();
    g.leftBearing = in.S32();
    g.top = in.S32();
    h = in.S32();
    w = in.S32();
  } else {
    g.advance26 = g.advance * 64;
    g.leftBearing = 0;
    g.top = 0;
    h = in.S32();
    w = in.S32();
    compressed = in.U8() != 0;
  }
  if (!in.ok()) return false;
  if (g.advance26 < -kMaxAdvance26 - 1 || g.advance26 > kMaxAdvance26 || g.leftBearing < -kMaxMetric ||
      g.leftBearing > kMaxMetric || g.top < -kMaxMetric || g.top > kMaxMetric || w < 0 || h < 0 || w > kMaxGlyphSide ||
      h > kMaxGlyphSide || static_cast<int64_t>(w) * h > kMaxGlyphBytes)
    return in.Fail("Error invalid glyph record");
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h);

  if (version == 3) {
    uint32_t L = in.U32();
    if (!in.Block(L, data)) return false;
    if (!compressed && data.size() < bytes) return in.Fail("Error invalid glyph record");
  } else {
    long long left = in.Remaining();
    if (left >= 0 && static_cast<long long>(bytes) > left) return in.Fail("Error truncated font file");
  }
  g.bitmap.Release();
  if (bytes == 0) return true;  // a blank glyph has no bitmap

  SDL_Surface* s = CreateSurface(w, h, kSurfaceGlyphData);
  if (!s || !s->pixels) {
    if (s) SDL_FreeSurface(s);
    return in.Fail("Error out of memory for a glyph");
  }
  g.bitmap = LuSurfacePtr(s);
  std::vector<unsigned char> decoded;
  const unsigned char* rows = nullptr;
  if (version == 3) {
    if (compressed) {
      decoded.assign(bytes, 0);
      DecodeRunLength(data, decoded.data(), w, h);
      rows = decoded.data();
    } else {
      rows = data.data();
    }
  }
  for (int r = 0; r < h; ++r) {
    unsigned char* dst = static_cast<unsigned char*>(s->pixels) + static_cast<ptrdiff_t>(r) * s->pitch;
    if (rows) {
      std::memcpy(dst, rows + static_cast<size_t>(r) * w, static_cast<size_t>(w));
    } else if (!in.Bytes(dst, static_cast<size_t>(w))) {
      return false;
    }
  }
  return true;
}

// Reads one range record; the range is null when the record is an invalid
// range (its glyph records, where the file has them, are read and dropped).
bool ReadRange(FontReader& in, unsigned int version, LuFontGlyphRange*& out) {
  out = nullptr;
  const unsigned int first = in.U16();
  const unsigned int last = in.U16();
  uint64_t count;
  if (version == 3) {
    in.Skip(4);
    count = in.U32();
  } else {
    count = last >= first ? last - first + 1 : 0;
  }
  if (!in.ok()) return false;
  const bool valid =
      first <= last && last <= first + LuBitmapFont::kMaxRangeSpan && count <= static_cast<uint64_t>(last - first) + 1;
  if (!valid) SDL_SetError("Error invalid glyph range");
  LuFontGlyphRange* range =
      valid ? new LuFontGlyphRange(static_cast<unsigned short>(first), static_cast<unsigned short>(last), false)
            : nullptr;
  for (uint64_t n = 0; n < count; ++n) {
    const unsigned short code = in.U16();
    LuFontGlyph* g = new LuFontGlyph();
    if (!ReadGlyph(in, *g, version)) {
      delete g;
      delete range;
      return false;
    }
    if (range)
      range->Set(code, g);
    else
      delete g;
  }
  out = range;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------

LuFontGlyphRange::LuFontGlyphRange(unsigned short firstCode, unsigned short lastCode, bool emptyGlyphs)
    : first(firstCode), last(lastCode), glyphs(nullptr) {
  if (first > last) return;
  const unsigned int n = static_cast<unsigned int>(last - first) + 1;
  glyphs = new LuFontGlyph*[n]();
  if (emptyGlyphs)
    for (unsigned int k = 0; k < n; ++k) glyphs[k] = new LuFontGlyph();
}

LuFontGlyphRange::~LuFontGlyphRange() {
  for (unsigned int k = 0; k < Count(); ++k) delete glyphs[k];
  delete[] glyphs;
}

void LuFontGlyphRange::Set(unsigned short code, LuFontGlyph* glyph) {
  if (!glyphs || code < first || code > last) {
    delete glyph;
    return;
  }
  delete glyphs[code - first];
  glyphs[code - first] = glyph;
}

bool LuFontGlyph::ReadData(SDL_RWops* rw, unsigned int version) {
  if (!rw || (version != 3 && version != 4)) return false;
  FontReader in(rw);
  return ReadGlyph(in, *this, version);
}

bool LuFontGlyph::Write(SDL_RWops* rw, unsigned short code, unsigned int version, bool compress) const {
  const int w = BitmapWidth(), h = BitmapHeight();
  bool ok = Put16(rw, code) && Put32(rw, static_cast<uint32_t>(advance));
  if (version == 4) {
    ok = ok && Put32(rw, static_cast<uint32_t>(advance26)) && Put32(rw, static_cast<uint32_t>(leftBearing)) &&
         Put32(rw, static_cast<uint32_t>(top)) && Put32(rw, static_cast<uint32_t>(h)) &&
         Put32(rw, static_cast<uint32_t>(w));
    // w bytes per row: the surface's row padding is not part of the glyph.
    for (int r = 0; ok && r < h; ++r)
      ok = Put(rw, static_cast<unsigned char*>(bitmap->pixels) + static_cast<ptrdiff_t>(r) * bitmap->pitch,
               static_cast<size_t>(w));
    return ok;
  }
  ok = ok && Put32(rw, static_cast<uint32_t>(h)) && Put32(rw, static_cast<uint32_t>(w));
  const bool packed = compress && w > 0 && h > 0;
  ok = ok && Put(rw, packed ? "\1" : "\0", 1);
  if (!ok) return false;
  if (packed) {
    std::vector<unsigned char> data = EncodeRunLength(bitmap);
    return Put32(rw, static_cast<uint32_t>(data.size())) && Put(rw, data.data(), data.size());
  }
  ok = Put32(rw, static_cast<uint32_t>(w) * static_cast<uint32_t>(h));
  for (int r = 0; ok && r < h; ++r)
    ok = Put(rw, static_cast<unsigned char*>(bitmap->pixels) + static_cast<ptrdiff_t>(r) * bitmap->pitch,
             static_cast<size_t>(w));
  return ok;
}

// ---------------------------------------------------------------------------

bool LuBitmapFont::Read(SDL_RWops* rw) {
  Clear();
  textBuffer.Release();
  border = 0;
  tracking = 0;
  ascent = descent = gap = height = 0;
  if (!rw) return false;
  FontReader in(rw);
  const uint32_t fileVersion = in.U32();
  if (!in.ok()) return false;
  if (fileVersion != 3 && fileVersion != 4) {
    SDL_SetError("Error unknown font file version %u", fileVersion);
    return false;
  }
  uint32_t variants = 1;
  int32_t fileAscent, fileDescent, fileGap;
  uint32_t fileRanges;
  if (fileVersion == 4) {
    fileAscent = in.S32();
    fileDescent = in.S32();
    fileGap = in.S32();
    fileRanges = in.U32();
    variants = in.U32() & 0xFFFF;
  } else {
    in.Skip(3);
    in.Skip(in.U32());
    in.Skip(in.U32());
    in.Skip(2);
    in.Skip(4);  // a float, not kept
    in.Skip(4 + 1 + 20 + 1);
    fileAscent = in.S32();
    fileDescent = in.S32();
    fileGap = in.S32();
    in.Skip(8);
    fileRanges = in.U32();
  }
  if (!in.ok()) return false;
  if (variants > kMaxVariants) {
    SDL_SetError("Error font file has %u variants", variants);
    return false;
  }
  if (fileAscent < -kMaxMetric || fileAscent > kMaxMetric || fileDescent < -kMaxMetric || fileDescent > kMaxMetric) {
    SDL_SetError("Error invalid font metrics");
    return false;
  }
  if (variants == 0) fileRanges = 0;

  // The range tables grow as records arrive, so a huge declared count costs
  // nothing before the end of the data shows it to be false.
  std::vector<LuFontGlyphRange*> tables[kMaxVariants];
  bool ok = true;
  for (uint32_t v = 0; ok && v < variants; ++v) {
    for (uint32_t i = 0; ok && i < fileRanges; ++i) {
      LuFontGlyphRange* range = nullptr;
      ok = ReadRange(in, fileVersion, range);
      if (!ok) break;
      if (!range) range = new LuFontGlyphRange();  // an invalid range stays empty
      tables[v].push_back(range);
    }
  }
  if (!ok) {
    for (auto& t : tables)
      for (LuFontGlyphRange* r : t) delete r;
    return false;
  }

  version = fileVersion;
  ascent = fileAscent;
  descent = fileDescent;
  gap = fileGap;
  height = ascent + descent;
  rangeCount = fileRanges;
  variantCount = static_cast<uint16_t>(variants);
  for (uint32_t v = 0; v < variants; ++v) {
    ranges[v] = new LuFontGlyphRange*[rangeCount ? rangeCount : 1]();
    for (uint32_t i = 0; i < rangeCount; ++i) ranges[v][i] = tables[v][i];
  }
  return true;
}

bool LuBitmapFont::Write(SDL_RWops* rw, bool closeStream, unsigned int fileVersion) const {
  if (!rw) return false;
  bool ok = true;
  if (fileVersion == 3) {
    ok = Put32(rw, 3) && PutZeros(rw, 3) && Put32(rw, 0) && Put32(rw, 0) && PutZeros(rw, 2 + 4 + 4 + 1 + 20 + 1) &&
         Put32(rw, static_cast<uint32_t>(ascent)) && Put32(rw, static_cast<uint32_t>(descent)) &&
         Put32(rw, static_cast<uint32_t>(gap)) && PutZeros(rw, 8) && Put32(rw, variantCount ? rangeCount : 0);
    for (uint32_t i = 0; ok && variantCount && i < rangeCount; ++i) {
      const LuFontGlyphRange* r = ranges[0][i];
      if (!r || !r->glyphs) {  // reads back as an empty range
        ok = Put16(rw, 1) && Put16(rw, 0) && PutZeros(rw, 4) && Put32(rw, 0);
        continue;
      }
      uint32_t present = 0;
      for (unsigned int k = 0; k < r->Count(); ++k) present += r->glyphs[k] ? 1 : 0;
      ok = Put16(rw, r->first) && Put16(rw, r->last) && PutZeros(rw, 4) && Put32(rw, present);
      for (unsigned int k = 0; ok && k < r->Count(); ++k)
        if (r->glyphs[k]) ok = r->glyphs[k]->Write(rw, static_cast<unsigned short>(r->first + k), 3, true);
    }
  } else {
    ok = Put32(rw, 4) && Put32(rw, static_cast<uint32_t>(ascent)) && Put32(rw, static_cast<uint32_t>(descent)) &&
         Put32(rw, static_cast<uint32_t>(gap)) && Put32(rw, rangeCount) && Put32(rw, variantCount);
    for (unsigned int v = 0; ok && v < variantCount; ++v) {
      for (uint32_t i = 0; ok && i < rangeCount; ++i) {
        const LuFontGlyphRange* r = ranges[v] ? ranges[v][i] : nullptr;
        if (!r || !r->glyphs) {  // reads back as an empty range
          ok = Put16(rw, 1) && Put16(rw, 0);
          continue;
        }
        ok = Put16(rw, r->first) && Put16(rw, r->last);
        // A version-4 range has one record per code. A missing glyph gets a
        // blank record under a code outside the range, which the reader
        // drops, so the entry stays missing.
        const unsigned short outside =
            r->first > 0 ? static_cast<unsigned short>(r->first - 1) : static_cast<unsigned short>(r->last + 1);
        static const LuFontGlyph blank;
        for (unsigned int k = 0; ok && k < r->Count(); ++k) {
          const LuFontGlyph* g = r->glyphs[k];
          ok = g ? g->Write(rw, static_cast<unsigned short>(r->first + k), 4, false)
                 : blank.Write(rw, outside, 4, false);
        }
      }
    }
  }
  if (!ok) SDL_SetError("Error writing font file");
  if (closeStream) SDL_RWclose(rw);
  return ok;
}
