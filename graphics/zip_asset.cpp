#include "graphics/zip_asset.h"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "foundation/stream_filters.h"
#include "graphics/stream_reads.h"

using streamreads::ReadBytes;
using streamreads::ReadU16LE;
using streamreads::ReadU32LE;
using streamreads::SeekTo;

namespace {

constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr long long kEndRecordSize = 22;
constexpr long long kCentralFixed = 46;
// The end record may be followed by an archive comment of up to this many
// bytes.
constexpr long long kMaxComment = 65535;

// A member name that could climb out of, or sit outside, the folder it is
// extracted to, or that no caller could spell.
bool SafeName(const char* name, size_t length) {
  if (length == 0 || name[0] == '/') return false;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F || c == '\\') return false;
  }
  // ".." as a whole path element.
  for (size_t start = 0; start <= length;) {
    size_t end = start;
    while (end < length && name[end] != '/') ++end;
    if (end - start == 2 && name[start] == '.' && name[start + 1] == '.') return false;
    start = end + 1;
  }
  return true;
}

// An owned copy of the decoded bytes as a read-only stream.
SDL_RWops* MemoryStream(const std::vector<unsigned char>& bytes) {
  static const unsigned char kNothing = 0;
  SDL_RWops* view = SDL_RWFromConstMem(bytes.empty() ? &kNothing : bytes.data(), static_cast<int>(bytes.size()));
  return view ? SDL_RWPreload(view) : nullptr;
}

// Inflates `compressed` bytes of raw deflate data into exactly out.size()
// bytes. One byte of room more is given, so data that inflates to more than
// declared is caught without ever being produced beyond that byte.
bool Inflate(SDL_RWops* rw, long long compressed, std::vector<unsigned char>& out) {
  const size_t size = out.size();
  out.resize(size + 1);
  z_stream z;
  std::memset(&z, 0, sizeof z);
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  unsigned char in[4096];
  int status = Z_OK;
  while (status == Z_OK) {
    if (z.avail_in == 0) {
      if (compressed == 0) break;  // truncated: the stream did not end
      const size_t n = compressed < static_cast<long long>(sizeof in) ? static_cast<size_t>(compressed) : sizeof in;
      if (!ReadBytes(rw, in, n)) break;
      compressed -= static_cast<long long>(n);
      z.next_in = in;
      z.avail_in = static_cast<uInt>(n);
    }
    status = inflate(&z, Z_NO_FLUSH);
    if (z.total_out > size) status = Z_DATA_ERROR;
  }
  const bool complete = status == Z_STREAM_END && z.total_out == size;
  inflateEnd(&z);
  out.resize(size);
  return complete;
}

}  // namespace

LuZipAssetImp::LuZipAssetImp(SDL_RWops* zip) {
  if (!zip) return;
  mZip = SDL_RWShare(zip);
  if (!mZip) return;
  if (SDL_RWShareAddHolder(mZip) < 0) {
    SDL_RWclose(mZip);
    mZip = nullptr;
    return;
  }
  ReadDirectory();
}

LuZipAssetImp::~LuZipAssetImp() {
  if (mZip) SDL_RWclose(mZip);
}

// The end of central directory record: found by searching back from the
// end of the file over at most kMaxComment bytes of archive comment.
// Only the file's last kEndRecordSize + kMaxComment bytes are read, once. A
// candidate counts when its comment length reaches exactly to the end of
// the file and its directory lies before it, so a signature inside a
// comment is passed over; the one nearest the end wins.
bool LuZipAssetImp::FindEndRecord(long long end, EndRecord& record) {
  const long long tail = end < kEndRecordSize + kMaxComment ? end : kEndRecordSize + kMaxComment;
  std::vector<unsigned char> bytes(static_cast<size_t>(tail));
  if (!SeekTo(mZip, end - tail) || !ReadBytes(mZip, bytes.data(), bytes.size())) return false;
  auto u16 = [&](long long at) { return static_cast<uint32_t>(bytes[at] | (bytes[at + 1] << 8)); };
  auto u32 = [&](long long at) { return u16(at) | (u16(at + 2) << 16); };
  for (long long at = tail - kEndRecordSize; at >= 0; --at) {
    if (u32(at) != kEndSignature || at + kEndRecordSize + u16(at + 20) != tail) continue;
    const long long position = end - tail + at;
    if (u32(at + 16) > position) continue;
    record.position = position;
    record.count = u16(at + 10);
    record.centralOffset = u32(at + 16);
    return true;
  }
  return false;
}

void LuZipAssetImp::ReadDirectory() {
  const int end = SDL_RWseek(mZip, 0, RW_SEEK_END);
  if (end < kEndRecordSize) return;
  mFileSize = end;
  EndRecord record;
  if (!FindEndRecord(end, record)) return;
  // The count cannot exceed what fits between the directory and the end
  // record.
  uint32_t count = record.count;
  const uint32_t centralOffset = record.centralOffset;
  const long long room = record.position - centralOffset;
  if (count > room / kCentralFixed) count = static_cast<uint32_t>(room / kCentralFixed);
  if (!SeekTo(mZip, centralOffset)) return;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t sig;
    if (!ReadU32LE(mZip, sig)) return;
    if (sig != kCentralSignature) continue;
    unsigned char fixed[kCentralFixed - 4];
    if (!ReadBytes(mZip, fixed, sizeof fixed)) return;
    auto u16 = [&](int at) { return static_cast<uint32_t>(fixed[at] | (fixed[at + 1] << 8)); };
    auto u32 = [&](int at) {
      return static_cast<uint32_t>(fixed[at] | (fixed[at + 1] << 8) | (fixed[at + 2] << 16)) |
             (static_cast<uint32_t>(fixed[at + 3]) << 24);
    };
    const uint32_t method = u16(6), crc = u32(12), compressed = u32(16), size = u32(20);
    const uint32_t nameLength = u16(24), extraLength = u16(26), commentLength = u16(28);
    const uint32_t localOffset = u32(38);
    std::vector<char> name(nameLength + 1, 0);
    if (!ReadBytes(mZip, name.data(), nameLength)) return;
    if (!streamreads::SkipBytes(mZip, static_cast<long long>(extraLength) + commentLength)) return;
    const size_t length = strnlen(name.data(), nameLength);
    if (length > 255 || !SafeName(name.data(), length)) continue;
    LuAsset entry;
    entry.name = Lustring(name.data(), static_cast<int>(length));
    entry.size = compressed;
    entry.offset = localOffset;
    entry.type = kAssetOther;
    directory.push_back(entry);
    mMembers.push_back(Member{crc, size, method});
  }
}

SDL_RWops* LuZipAssetImp::Open(int index) {
  const LuAsset& entry = directory[index];
  const Member& member = mMembers[index];
  if (member.size > kMaxZipMember) return nullptr;
  uint32_t signature, nameLength, extraLength;
  if (!SeekTo(mZip, entry.offset) || !ReadU32LE(mZip, signature) || signature != kLocalSignature) return nullptr;
  if (!streamreads::SkipBytes(mZip, 22) || !ReadU16LE(mZip, nameLength) || !ReadU16LE(mZip, extraLength) ||
      !streamreads::SkipBytes(mZip, static_cast<long long>(nameLength) + extraLength))
    return nullptr;
  const long long start = SDL_RWtell(mZip);
  if (start < 0 || start + static_cast<long long>(entry.size) > mFileSize) return nullptr;

  std::vector<unsigned char> out(member.size);
  if (member.method == 0) {
    if (entry.size != member.size || !ReadBytes(mZip, out.data(), out.size())) return nullptr;
  } else if (member.method == 8) {
    if (!Inflate(mZip, entry.size, out)) return nullptr;
  } else {
    return nullptr;
  }
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), out.data(), static_cast<uInt>(out.size()));
  if (crc != member.crc) return nullptr;
  return MemoryStream(out);
}

SDL_RWops* LuZipAssetImp::GetAsset(const char* name) {
  if (!name || !mZip) return nullptr;
  const size_t length = std::strlen(name);
  for (unsigned i = 0; i < directory.size; ++i) {
    const Lustring& n = directory[i].name;
    if (static_cast<size_t>(n.length()) == length && std::memcmp(n.c_str(), name, length) == 0)
      return Open(static_cast<int>(i));
  }
  return nullptr;
}

SDL_RWops* LuZipAssetImp::GetAsset(int index, char* name) {
  if (!mZip || index < 0 || static_cast<unsigned>(index) >= directory.size) return nullptr;
  if (name) {
    std::strncpy(name, directory[index].name.c_str(), 255);
    name[255] = 0;
  }
  return Open(index);
}

int LuZipAssetImp::GetType(int index) {
  if (index < 0 || static_cast<unsigned>(index) >= directory.size) return kAssetNone;
  return static_cast<int>(directory[index].type);
}
