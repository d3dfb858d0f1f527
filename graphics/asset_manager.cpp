/*
 * Forwards lookups to one owned asset source, turns its streams into surfaces or text, and writes
 * its entries out as an archive. The name and index forms of GetSurface and GetText fetch a stream
 * and pass it to the stream form, which does the work and closes it. WriteToFile walks the source
 * twice by index, first for names and then for data, so the source must give the same entries in
 * the same order both times. It leaves room for the directory, writes the data behind it, then
 * seeks back to fill the directory in.
 */
#include "graphics/asset_manager.h"

#include <zlib.h>

#include <climits>
#include <cstring>
#include <vector>

#include "foundation/stream_filters.h"
#include "graphics/image_drawing.h"
#include "graphics/image_surface.h"
#include "graphics/jpeg_codec.h"
#include "graphics/png_codec.h"
#include "graphics/psd_reader.h"
#include "graphics/raw_readers.h"
#include "graphics/surface.h"
#include "graphics/tga_codec.h"

namespace {

constexpr int kChunk = 4096;

// Starts without a source, so its lookups return null until SetAssetImp installs one.
LuAssetManager sGlobalAssetManager;

// The top byte is cast before the shift because a value of 0x80 or more would not fit in a signed
// int.
Uint32 Le32(const unsigned char* b) { return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<Uint32>(b[3]) << 24); }

// The four zlib header values the decompressing stream inflates.
bool LooksLikeZlib(const unsigned char* b, int count) {
  if (count < 2) return false;
  unsigned h = (b[0] << 8) | b[1];
  return h == 0x78DA || h == 0x789C || h == 0x78BB || h == 0x4889;
}

// SDL 1.2's BMP loader trusts the header: sizes beyond what a surface can
// hold and palettes longer than the bit depth allows overrun its buffers.
bool BMPHeaderAcceptable(SDL_RWops* rw) {
  // Zero filled, so a short file leaves known values in the fields it does not reach.
  unsigned char h[50] = {0};
  int got = SDL_RWread(rw, h, 1, sizeof h);
  // The loader that follows must see the file from its first byte again.
  SDL_RWseek(rw, 0, RW_SEEK_SET);
  // 26 bytes reach the end of the size fields in the 12-byte header form; the longer form needs
  // all 50, up to the colour count at offset 46.
  if (got < 26) return false;
  Uint32 headerSize = Le32(h + 14);
  long long w, height;
  if (headerSize == 12) {
    w = h[18] | (h[19] << 8);
    height = h[20] | (h[21] << 8);
  } else {
    if (got < 50) return false;
    w = static_cast<Sint32>(Le32(h + 18));
    height = static_cast<Sint32>(Le32(h + 22));
    if (height < 0) height = -height;
    unsigned bits = h[28] | (h[29] << 8);
    Uint32 coloursUsed = Le32(h + 46);
    // A 4-bit picture may claim at most 16 colours and an 8-bit one 256. Testing bits first also
    // keeps the shift within range.
    if (bits <= 8 && coloursUsed > (1u << bits)) return false;
  }
  return ImageSizeAllowed(w, height);
}

SDL_Surface* LoadBMP(SDL_RWops* buffer) {
  if (!BMPHeaderAcceptable(buffer)) {
    SDL_RWclose(buffer);
    SDL_SetError("Unsupported BMP header");
    return nullptr;
  }
  // The 1 makes SDL close the buffer, so on each path LoadBMP has used it up and GetSurface must
  // not close it again.
  SDL_Surface* loaded = SDL_LoadBMP_RW(buffer, 1);
  if (!loaded) return nullptr;
  // A new surface: no texture record yet.
  SDL_Surface* converted = ConvertToStandardImage(loaded);
  SDL_FreeSurface(loaded);
  return converted;
}

}  // namespace

LuAssetManager::LuAssetManager(LuAssetImp* source) : mSource(source) {}

LuAssetManager::~LuAssetManager() {
  delete mSource;
  mSource = nullptr;
}

LuAssetManager& LuAssetManager::GlobalAssetManager() { return sGlobalAssetManager; }

void LuAssetManager::SetAssetImp(LuAssetImp* source) {
  // The old source goes first, so the new one must be a different object.
  delete mSource;
  mSource = source;
}

SDL_RWops* LuAssetManager::GetAsset(const char* name) { return mSource ? mSource->GetAsset(name) : nullptr; }

SDL_RWops* LuAssetManager::GetAsset(int index, char* name) {
  return mSource ? mSource->GetAsset(index, name) : nullptr;
}

int LuAssetManager::GetType(int index) { return mSource ? mSource->GetType(index) : kAssetNone; }

// ---------------------------------------------------------------- pictures

SDL_Surface* LuAssetManager::GetSurface(SDL_RWops* stream, bool keep) {
  if (!stream) return nullptr;
  SDL_RWops* buffer = SDL_RWBuffer(stream);
  if (!buffer) return nullptr;
  // With fewer than four bytes to read, the remaining ones stay 0 in the comparisons below.
  unsigned char b[4] = {0, 0, 0, 0};
  SDL_RWseek(buffer, 0, RW_SEEK_SET);
  SDL_RWread(buffer, b, 1, 4);
  SDL_RWseek(buffer, 0, RW_SEEK_SET);

  SDL_Surface* s = nullptr;
  // Set for the two loaders that close the buffer themselves; for the others, and for refused
  // formats, it is closed at the end.
  bool closed = false;
  auto is = [&](const char* t) { return std::memcmp(b, t, 4) == 0; };
  if (is("8BPS")) {
    s = IMG_LoadPSD_RW(buffer, 1);
    closed = true;
  } else if (is("Pain") || is("GIF8")) {
    // refused
  } else if (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF && b[3] >= 0xD0 && b[3] <= 0xEF) {
    s = IMG_LoadJPG_RW(buffer);
  } else if (b[1] == 'P' && b[2] == 'N' && b[3] == 'G') {
    s = IMG_LoadPNG_RW(buffer);
  } else if ((b[0] == 0x53 && b[1] == 0x80 && b[2] == 0xF6 && b[3] == 0x34) ||
             (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0x0C) ||
             (b[0] == 0xFF && b[1] == 0x4F && b[2] == 0xFF && b[3] == 0x51)) {
    // refused
  } else if (b[0] == 'B' && b[1] == 'M') {
    s = LoadBMP(buffer);
    closed = true;
  } else if (b[0] == 'P' && b[1] == '6' && b[2] == '\n') {
    s = IMG_LoadPPM_RW(buffer);
  } else {
    // TGA has no leading signature to test for, so it has to be the last choice.
    s = IMG_LoadTGA_RW(buffer);
  }
  if (!closed) SDL_RWclose(buffer);
  // Lowers the count without freeing: SDL_FreeSurface would destroy the surface at this point,
  // before a LuSurfacePtr could take it.
  if (s && !keep) --s->refcount;
  return s;
}

SDL_Surface* LuAssetManager::GetSurface(const char* name, bool keep) { return GetSurface(GetAsset(name), keep); }

SDL_Surface* LuAssetManager::GetSurface(int index, bool keep) { return GetSurface(GetAsset(index, nullptr), keep); }

SDL_Surface* LuAssetManager::CutSurface(SDL_Surface* source, const LuRect& rect, bool keep) {
  if (!source) return nullptr;
  // Holding the source for the whole call frees a picture at count 0 on every return, even when no
  // cut could be made, while a source the caller holds a reference to survives.
  LuSurfacePtr hold;
  hold = source;
  SDL_Surface* cut = nullptr;
  // Larger sizes would turn negative in the casts to int.
  if (rect.w <= INT_MAX && rect.h <= INT_MAX)
    cut = CreateSurface(static_cast<int>(rect.w), static_cast<int>(rect.h), kSurfaceRGBA);
  if (cut) {
    DrawRect(cut, source, rect, LuRect(0, 0, rect.w, rect.h), 255, 0);
    if (!keep) --cut->refcount;
  }
  return cut;  // hold lets go of the source here
}

SDL_Surface* LuAssetManager::CutSurface(SDL_RWops* stream, const LuRect& rect, bool keep) {
  return CutSurface(GetSurface(stream, false), rect, keep);
}

// ---------------------------------------------------------------- text

Lustring LuAssetManager::GetText(SDL_RWops* stream) {
  Lustring text;
  if (!stream) return text;
  // One byte more than is read, for the NUL that ends a full chunk.
  char chunk[kChunk + 1];
  for (;;) {
    int got = SDL_RWread(stream, chunk, 1, kChunk);
    if (got <= 0) break;
    chunk[got] = 0;
    text += chunk;
  }
  SDL_RWclose(stream);
  return text;
}

Lustring LuAssetManager::GetText(const char* name) { return GetText(GetAsset(name)); }

Lustring LuAssetManager::GetText(int index) { return GetText(GetAsset(index, nullptr)); }

// ---------------------------------------------------------------- writing

namespace {

struct WrittenEntry {
  Lustring name;
  Uint32 type;
  Uint32 size;
  Uint32 offset;
};

bool WriteAll(SDL_RWops* out, const void* p, long long n) {
  // Nothing to write counts as success without calling SDL; a short write counts as failure.
  return n == 0 || SDL_RWwrite(out, p, 1, static_cast<int>(n)) == n;
}

bool WriteU32(SDL_RWops* out, Uint32 v) {
  unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  return WriteAll(out, b, 4);
}

// Copies the rest of in after the bytes already read; the bytes written, or
// -1 on a write error.
long long CopyPlain(SDL_RWops* in, unsigned char* chunk, int have, SDL_RWops* out) {
  long long total = 0;
  while (have > 0) {
    if (!WriteAll(out, chunk, have)) return -1;
    total += have;
    have = SDL_RWread(in, chunk, 1, kChunk);
  }
  return total;
}

// Deflates the rest of in (zlib format at the default level, whose header
// is 0x789C, or 0x78BB with a dictionary: both are inflated on reading).
long long CopyDeflated(SDL_RWops* in, unsigned char* chunk, int have, SDL_RWops* out,
                       const std::vector<unsigned char>* dictionary) {
  z_stream zs;
  std::memset(&zs, 0, sizeof zs);
  if (deflateInit(&zs, Z_DEFAULT_COMPRESSION) != Z_OK) return -1;
  // An empty dictionary means none, giving a plain zlib stream.
  if (dictionary && !dictionary->empty() &&
      deflateSetDictionary(&zs, dictionary->data(), static_cast<uInt>(dictionary->size())) != Z_OK) {
    deflateEnd(&zs);
    return -1;
  }
  unsigned char packed[kChunk];
  long long total = 0;
  bool ok = true;
  for (;;) {
    // have is 0 at the end of the input, and from the start for an empty entry, which still yields
    // a complete zlib stream.
    int flush = have > 0 ? Z_NO_FLUSH : Z_FINISH;
    zs.next_in = chunk;
    zs.avail_in = static_cast<uInt>(have > 0 ? have : 0);
    int r;
    // A full output buffer may mean that deflate holds more, so it is called again until it leaves
    // room. Z_BUF_ERROR can turn up here when nothing was left, and is not treated as a failure.
    do {
      zs.next_out = packed;
      zs.avail_out = sizeof packed;
      r = deflate(&zs, flush);
      long long made = static_cast<long long>(sizeof packed) - zs.avail_out;
      if (r == Z_STREAM_ERROR || !WriteAll(out, packed, made)) {
        ok = false;
        break;
      }
      total += made;
    } while (zs.avail_out == 0);
    if (!ok || flush == Z_FINISH) {
      // Only Z_STREAM_END shows that the closing checksum has been written.
      ok = ok && r == Z_STREAM_END;
      break;
    }
    have = SDL_RWread(in, chunk, 1, kChunk);
  }
  deflateEnd(&zs);
  return ok ? total : -1;
}

bool SeekOut(SDL_RWops* out, long long position) {
  // SDL offsets are int here, so a position past INT_MAX is refused before the cast.
  return position <= INT_MAX && SDL_RWseek(out, static_cast<int>(position), RW_SEEK_SET) == position;
}

}  // namespace

int LuAssetManager::WriteToFile(SDL_RWops* out) { return WriteToFile(out, LuArchiveWriteOptions()); }

int LuAssetManager::WriteToFile(SDL_RWops* out, const LuArchiveWriteOptions& options) {
  if (!out) return -1;
  std::vector<WrittenEntry> entries;
  // Eight signature bytes and the 4-byte entry count.
  long long directorySize = 12;
  for (int i = 0; mSource; ++i) {
    char name[256];
    SDL_RWops* rw = GetAsset(i, name);
    if (!rw) break;
    SDL_RWclose(rw);
    entries.push_back({Lustring(name), 0, 0, 0});
    // Must match what the directory loop writes: nine 4-byte fields and the name twice, each with
    // its NUL. The name "a.png" takes 2 * 5 + 38 = 48 bytes.
    directorySize += 2LL * entries.back().name.length() + 38;
  }

  std::vector<unsigned char> dictionary;
  if (options.compress) {
    if (SDL_RWops* rw = GetAsset("dictionary")) {
      // One byte over the limit, so that a dictionary that is too long can be told from one that
      // just fits.
      dictionary.resize(kMaxAssetDictionary + 1);
      size_t length = 0;
      int got;
      while (length < dictionary.size() &&
             (got = SDL_RWread(rw, dictionary.data() + length, 1, static_cast<int>(dictionary.size() - length))) > 0)
        length += static_cast<size_t>(got);
      SDL_RWclose(rw);
      // A longer dictionary is ignored by the reader, so none is used here.
      dictionary.resize(length > kMaxAssetDictionary ? 0 : length);
    }
  }

  // The data first, so each entry's stored size is known when the directory
  // is written behind the header.
  long long offset = directorySize + 4;
  // The 4 bytes added are the zero that ends the directory. With "a.png" as the sole entry, the
  // directory fills 12 + 48 + 4 bytes and data starts at 64.
  bool ok = SeekOut(out, offset);
  for (size_t i = 0; ok && i < entries.size(); ++i) {
    WrittenEntry& e = entries[i];
    SDL_RWops* rw = GetAsset(static_cast<int>(i), nullptr);
    if (!rw) {
      ok = false;
      break;
    }
    unsigned char chunk[kChunk];
    int have = SDL_RWread(rw, chunk, 1, kChunk);
    if (have < 0) have = 0;
    // Taken from the plain bytes, before any deflating, so the directory records the type of the
    // content itself.
    e.type = AssetTypeOfData(chunk, have);
    bool isDictionary = e.name == "dictionary";
    // Plain data that begins like zlib data would be inflated on reading, so
    // it is always stored deflated.
    bool deflate = (options.compress && !isDictionary) || LooksLikeZlib(chunk, have);
    // The dictionary entry cannot depend on itself, so if it must be deflated it is done without
    // one. Without compress, dictionary is empty and has no effect.
    long long stored = deflate ? CopyDeflated(rw, chunk, have, out, isDictionary ? nullptr : &dictionary)
                               : CopyPlain(rw, chunk, have, out);
    SDL_RWclose(rw);
    // Offsets have to stay within what SeekOut can reach.
    if (stored < 0 || offset + stored > INT_MAX) {
      ok = false;
      break;
    }
    e.size = static_cast<Uint32>(stored);
    e.offset = static_cast<Uint32>(offset);
    offset += stored;
  }

  // The length is given because the signature contains NUL bytes.
  ok = ok && SeekOut(out, 0) && WriteAll(out, "LMA \0\0\1\0", 8) && WriteU32(out, static_cast<Uint32>(entries.size()));
  for (size_t i = 0; ok && i < entries.size(); ++i) {
    const WrittenEntry& e = entries[i];
    Uint32 n = e.name.length();
    // The leading field counts the bytes after itself: 38 + 2n less its own 4.
    ok = WriteU32(out, 2 * n + 34) && WriteU32(out, n) && WriteAll(out, e.name.c_str(), n + 1) && WriteU32(out, n) &&
         WriteAll(out, e.name.c_str(), n + 1) && WriteU32(out, e.type) && WriteU32(out, 0) && WriteU32(out, 0) &&
         WriteU32(out, e.size) && WriteU32(out, e.size) && WriteU32(out, e.offset);
  }
  // The zero word allowed for in the starting data offset; it brings the directory up to the first
  // data byte.
  ok = ok && WriteU32(out, 0);
  int closed = SDL_RWclose(out);
  return ok ? closed : -1;
}
