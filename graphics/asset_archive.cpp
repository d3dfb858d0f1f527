/*
 * Turns an archive stream into a directory of named byte ranges and opens a requested range as an
 * inflating read stream. The reader's constructor picks the directory form from the first four
 * bytes and fills the entries, or leaves the directory empty when a check against the file length
 * fails. The asset source then loads the "dictionary" entry through its own lookup while its
 * dictionary pointer is still null, so that entry is inflated without one. Later streams share the
 * archive and count themselves as holders of the dictionary, which is freed with its last holder.
 */
#include "graphics/asset_archive.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/stream_filters.h"

namespace {

constexpr Uint32 kMagic = 0x20414D4C;  // "LMA " read little-endian
// The fixed part of a current-form entry after its length field with empty
// name and text: n, NUL, m, NUL and six u32.
constexpr long long kEntryFixed = 4 + 1 + 4 + 1 + 24;
// Number, tag, name, offset and size: 2 + 4 + 8 + 4 + 4 bytes.
constexpr long long kOldEntrySize = 22;

// A short read counts as failure, and a zero length succeeds without touching the stream.
bool ReadBytes(SDL_RWops* rw, void* p, long long n) {
  if (n == 0) return true;
  return SDL_RWread(rw, p, 1, static_cast<int>(n)) == n;
}

bool ReadU32(SDL_RWops* rw, Uint32& v) {
  unsigned char b[4];
  if (!ReadBytes(rw, b, 4)) return false;
  v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<Uint32>(b[3]) << 24);
  return true;
}

// The range is tested before the cast to int, since a position such as 0x100000000 would otherwise
// be cut to 0 and seek to the wrong place.
bool SeekTo(SDL_RWops* rw, long long position) {
  return position >= 0 && position <= 0x7FFFFFFF && SDL_RWseek(rw, static_cast<int>(position), RW_SEEK_SET) == position;
}

// The sum is made in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32 bits and
// seem to fit.
bool FitsFile(Uint32 offset, Uint32 size, long long fileSize) {
  return static_cast<long long>(offset) + size <= fileSize;
}

}  // namespace

// The preset dictionary, counted so entry streams keep it after their
// source is gone.
struct LuAssetDictionary {
  // Starts at 1 for the source and rises by one for each open stream wrapped in a DictionaryHold.
  std::atomic<int> holders;
  unsigned length;
  unsigned char* bytes;
};

namespace {

void ReleaseDictionary(LuAssetDictionary* d) {
  if (d && --d->holders == 0) {
    delete[] d->bytes;
    delete d;
  }
}

// The outer stream of an entry read with a dictionary: forwards to the
// entry's read buffer and lets go of the dictionary when closed.
struct DictionaryHold {
  SDL_RWops* inner;
  LuAssetDictionary* dictionary;
};

DictionaryHold* HoldOf(SDL_RWops* rw) { return static_cast<DictionaryHold*>(rw->hidden.unknown.data1); }

int HoldSeek(SDL_RWops* rw, int offset, int whence) { return SDL_RWseek(HoldOf(rw)->inner, offset, whence); }
int HoldRead(SDL_RWops* rw, void* p, int size, int n) { return SDL_RWread(HoldOf(rw)->inner, p, size, n); }
int HoldWrite(SDL_RWops*, const void*, int, int) {
  SDL_SetError("Asset streams are read-only");
  return 0;
}
// The inner stream is closed before the count drops, so the dictionary bytes it was given still
// exist during its close.
int HoldClose(SDL_RWops* rw) {
  DictionaryHold* h = HoldOf(rw);
  int r = SDL_RWclose(h->inner);
  ReleaseDictionary(h->dictionary);
  delete h;
  SDL_FreeRW(rw);
  return r;
}

}  // namespace

// The first matching test wins. Padding with zeros lets short data match: the two bytes "BM" are
// enough for a bitmap, a single byte 4 reads as a font, and empty data falls through to
// kAssetData.
unsigned AssetTypeOfData(const unsigned char* first, int count) {
  unsigned char b[4] = {0, 0, 0, 0};
  for (int i = 0; i < count && i < 4; ++i) b[i] = first[i];
  auto is = [&](const char* s) { return std::memcmp(b, s, 4) == 0; };
  if (is("8BPS")) return kAssetPhotoshop;
  if (is("Pain")) return kAssetPaintShopPro;
  if (is("GIF8")) return kAssetGIF;
  if (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF && b[3] >= 0xD0 && b[3] <= 0xEF) return kAssetJPEG;
  if (b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return kAssetPNG;
  if (b[0] == 0x53 && b[1] == 0x80 && b[2] == 0xF6 && b[3] == 0x34) return kAssetSoftimagePIC;
  if (b[0] == 'B' && b[1] == 'M') return kAssetBMP;
  if (b[1] == 'I' && b[2] == 'F' && b[3] == 'F') return kAssetRIFF;
  if (is("<?xm")) return kAssetXML;
  if (is("<htm")) return kAssetHTML;
  if (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0x0C) return kAssetJP2File;
  if (b[0] == 0xFF && b[1] == 0x4F && b[2] == 0xFF && b[3] == 0x51) return kAssetJP2Stream;
  if (b[0] == 'P' && b[1] == '6' && b[2] == '\n') return kAssetPPM;
  if (b[0] == 4 && b[1] == 0 && b[2] == 0 && b[3] == 0) return kAssetFont;
  return kAssetData;
}

// ---------------------------------------------------------------- LuAsset

LuAsset::LuAsset(LuXMLHandler*, iksparser_struct*) : size(0), offset(0), type(0), flag(false) {}

LuAsset::LuAsset(const Lustring& n, const Lustring&, unsigned int, bool f)
    : name(n), size(0), offset(0), type(0), flag(f) {}

// ---------------------------------------------------------------- LuAssetReader

LuAssetReader::LuAssetReader(SDL_RWops* stream) : archive(nullptr) {
  if (!stream) return;
  archive = SDL_RWShare(stream);
  if (!archive) return;
  if (SDL_RWShareAddHolder(archive) < 0) return;  // unusable share: empty directory
  directory.clear();
  int end = SDL_RWseek(archive, 0, RW_SEEK_END);
  if (end < 0 || !SeekTo(archive, 0)) return;
  Uint32 first;
  if (!ReadU32(archive, first)) return;
  bool ok;
  // In the old form the low half is the version and the high half the count, so 0x00020003 means
  // version 3 with two entries. The magic's low half is 0x4D4C, so the two tests cannot both hold.
  // Any other value leaves the directory empty.
  if (first == kMagic)
    ok = ReadCurrentForm(end);
  else if ((first & 0xFFFF) >= 3 && (first & 0xFFFF) <= 5)
    ok = ReadOldForm(first, end);
  else
    ok = true;
  if (!ok) directory.clear();
}

LuAssetReader::~LuAssetReader() {
  if (archive) SDL_RWclose(archive);
}

bool LuAssetReader::ReadCurrentForm(long long fileSize) {
  Uint32 unused, count;
  if (!ReadU32(archive, unused) || !ReadU32(archive, count)) return false;
  // Every entry takes at least its length field and the fixed part.
  if (count > (fileSize - 12) / (4 + kEntryFixed)) return false;
  // The count is already limited by the file length, so a tiny file cannot ask for a huge
  // reservation: 100 bytes allow at most 88 / 38 = 2 entries.
  directory.Reserve(count);
  directory.size = count;
  long long position = 12;
  char* name = nullptr;
  bool ok = true;
  for (Uint32 i = 0; i < count && ok; ++i) {
    // Cleared on entry to each round and set again only at its end, so every break below counts as
    // failure.
    ok = false;
    Uint32 length, n, m, typeWord, size, offset;
    if (!SeekTo(archive, position) || !ReadU32(archive, length)) break;
    long long p = position + 4;
    if (p + length > fileSize) break;
    // The name length is checked against the entry before it sizes the allocation; kEntryFixed is
    // 64-bit, so the sum cannot wrap.
    if (!ReadU32(archive, n) || n + kEntryFixed > length) break;
    free(name);
    name = static_cast<char*>(malloc(static_cast<size_t>(n) + 1));
    if (!name || !ReadBytes(archive, name, static_cast<long long>(n) + 1)) break;
    if (!ReadU32(archive, m) || static_cast<long long>(n) + m + kEntryFixed > length) break;
    // Jumps over the text without reading it: with n = 3 and m = 2 the type word lies at p + 15.
    if (!SeekTo(archive, p + 4 + n + 1 + 4 + m + 1)) break;
    // The size is stored twice; the first copy goes to unused along with the two words before it,
    // and the second is kept.
    if (!ReadU32(archive, typeWord) || !ReadU32(archive, unused) || !ReadU32(archive, unused) ||
        !ReadU32(archive, unused) || !ReadU32(archive, size) || !ReadU32(archive, offset))
      break;
    if (!FitsFile(offset, size, fileSize)) break;
    LuAsset& a = directory.data[i];
    a.name = Lustring(name, n);
    // A type word of 0x8003 gives a set flag and type 3.
    a.flag = (typeWord & 0x8000) != 0;
    a.type = typeWord & ~0x8000u;
    a.size = size;
    a.offset = offset;
    // The stated length decides where the next entry begins, so surplus bytes are skipped. It is
    // at least kEntryFixed here, so the position always moves forward.
    position = p + length;
    ok = true;
  }
  free(name);
  return ok;
}

// version is the whole first word, with the count still in its high half. A false return may leave
// entries partly filled; the constructor then clears them.
bool LuAssetReader::ReadOldForm(unsigned version, long long fileSize) {
  Uint32 unused;
  if (!ReadU32(archive, unused)) return false;
  Uint32 count = version >> 16;
  if (8 + kOldEntrySize * count > fileSize) return false;
  directory.Reserve(count);
  directory.size = count;
  for (Uint32 i = 0; i < count; ++i) {
    unsigned char e[22];
    if (!SeekTo(archive, 8 + kOldEntrySize * i) || !ReadBytes(archive, e, sizeof e)) return false;
    unsigned number = e[0] | (e[1] << 8);
    Uint32 offset = e[14] | (e[15] << 8) | (e[16] << 16) | (static_cast<Uint32>(e[17]) << 24);
    Uint32 size = e[18] | (e[19] << 8) | (e[20] << 16) | (static_cast<Uint32>(e[21]) << 24);
    if (!FitsFile(offset, size, fileSize)) return false;
    // The spare zero byte ends each string even when the field fills its full width.
    char tag[5] = {0}, shortName[9] = {0};
    std::memcpy(tag, e + 2, 4);
    std::memcpy(shortName, e + 6, 8);
    char built[40];
    // Number 7, tag "TEXT" and name "intro" become "7 TEXT intro". The longest result is 5 + 1 + 4
    // + 1 + 8 = 19 characters, well within the buffer.
    std::snprintf(built, sizeof built, "%d %s %s", static_cast<int>(number), tag, shortName);
    static const struct {
      const char* tag;
      unsigned type;
    } kTags[] = {{"RIW ", kAssetRIW},  {"TEXT", kAssetText}, {"RIX ", kAssetRIX},  {"RAX ", kAssetRAX},
                 {"JPEG", kAssetJPEG}, {"WAVE", kAssetRIFF}, {"MPG ", kAssetMPEG}, {"8BPS", kAssetPhotoshop}};
    unsigned type = kAssetOther;
    for (const auto& t : kTags)
      if (std::memcmp(e + 2, t.tag, 4) == 0) type = t.type;
    LuAsset& a = directory.data[i];
    a.name = built;
    a.flag = false;
    a.type = type;
    a.size = size;
    a.offset = offset;
  }
  return true;
}

// ---------------------------------------------------------------- LuFileAssetImp

LuFileAssetImp::LuFileAssetImp(SDL_RWops* stream) : LuAssetReader(stream), dictionary(nullptr) {
  // Read at most one byte more than a dictionary may hold, so a longer (or
  // inflating without end) entry is recognised without reading it all.
  SDL_RWops* rw = GetAsset("dictionary");
  if (!rw) return;
  unsigned char* bytes = new unsigned char[kMaxAssetDictionary + 1];
  unsigned length = 0;
  for (;;) {
    int got = SDL_RWread(rw, bytes + length, 1, static_cast<int>(kMaxAssetDictionary + 1 - length));
    if (got <= 0) break;
    length += static_cast<unsigned>(got);
    if (length > kMaxAssetDictionary) break;
  }
  SDL_RWclose(rw);
  // An empty or oversized entry leaves dictionary null, and the source goes on without one.
  if (length == 0 || length > kMaxAssetDictionary) {
    delete[] bytes;
    return;
  }
  dictionary = new LuAssetDictionary;
  dictionary->holders = 1;
  dictionary->length = length;
  dictionary->bytes = bytes;
}

LuFileAssetImp::~LuFileAssetImp() { ReleaseDictionary(dictionary); }

const unsigned char* LuFileAssetImp::DictionaryBytes() const { return dictionary ? dictionary->bytes : nullptr; }

unsigned LuFileAssetImp::DictionaryLength() const { return dictionary ? dictionary->length : 0; }

SDL_RWops* LuFileAssetImp::OpenEntry(const LuAsset& entry) {
  if (!archive || SDL_RWShareAddHolder(archive) < 0) return nullptr;
  SDL_RWops* view = SDL_RWView(archive, static_cast<int>(entry.offset), static_cast<int>(entry.size));
  const void* bytes = dictionary ? dictionary->bytes : nullptr;
  unsigned length = dictionary ? dictionary->length : 0;
  SDL_RWops* chain = SDL_RWBuffer(SDL_RWCompress(view, false, bytes, length));
  // With no dictionary to keep alive, the buffered chain is handed out directly, without the
  // wrapper.
  if (!chain || !dictionary) return chain;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    // The holder count has not been raised yet, so closing the chain is the only undoing needed.
    SDL_RWclose(chain);
    return nullptr;
  }
  // Balanced by HoldClose, so the caller must close the stream for the dictionary to be freed.
  ++dictionary->holders;
  rw->seek = HoldSeek;
  rw->read = HoldRead;
  rw->write = HoldWrite;
  rw->close = HoldClose;
  rw->hidden.unknown.data1 = new DictionaryHold{chain, dictionary};
  return rw;
}

SDL_RWops* LuFileAssetImp::GetAsset(const char* name) {
  if (!name) return nullptr;
  size_t length = std::strlen(name);
  // Names must match exactly, including case; among duplicates the first in directory order is
  // opened.
  for (const LuAsset& a : directory)
    if (a.name.length() == length && std::memcmp(a.name.c_str(), name, length) == 0) return OpenEntry(a);
  return nullptr;
}

SDL_RWops* LuFileAssetImp::GetAsset(int index, char* name) {
  if (index < 0 || static_cast<unsigned>(index) >= directory.size) return nullptr;
  const LuAsset& a = directory[static_cast<unsigned>(index)];
  if (name) {
    // strncpy writes no terminator when the name has 256 characters or more, hence the forced
    // zero. The name is filled in even if opening then fails.
    std::strncpy(name, a.name.c_str(), 256);
    name[255] = 0;
  }
  return OpenEntry(a);
}

int LuFileAssetImp::GetType(int index) {
  if (index < 0 || static_cast<unsigned>(index) >= directory.size) return kAssetNone;
  return static_cast<int>(directory[static_cast<unsigned>(index)].type);
}

// The buffer must hold the sign, digits and terminator: up to 21 bytes where long has 64 bits.
char* _ltoa(long value, char* buffer, unsigned int) {
  std::sprintf(buffer, "%ld", value);
  return buffer;
}
