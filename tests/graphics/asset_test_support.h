// Helpers of the asset archive tests: an in-memory asset source, archive
// bytes built by hand and streams read whole.
#ifndef RONDIX_TESTS_GRAPHICS_ASSET_TEST_SUPPORT_H
#define RONDIX_TESTS_GRAPHICS_ASSET_TEST_SUPPORT_H

#include <SDL/SDL.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "codec_test_support.h"
#include "graphics/asset_archive.h"

namespace asset_test {

inline void Le32(Bytes& b, Uint32 v) {
  Le16(b, v & 0xFFFF);
  Le16(b, v >> 16);
}

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Reads a stream to its end and closes it.
inline Bytes ReadAll(SDL_RWops* rw) {
  Bytes out;
  if (!rw) return out;
  Uint8 chunk[1000];
  int got;
  while ((got = SDL_RWread(rw, chunk, 1, sizeof chunk)) > 0) out.insert(out.end(), chunk, chunk + got);
  SDL_RWclose(rw);
  return out;
}

// Entries held in memory; entries listed in failFrom and above fail to open
// once `opens` streams have been handed out.
class MemoryAssetImp : public LuAssetImp {
 public:
  std::vector<std::pair<std::string, Bytes>> entries;
  int opens = 0;
  int failAfterOpens = -1;

  void Add(const std::string& name, const Bytes& data) { entries.push_back({name, data}); }

  SDL_RWops* GetAsset(const char* name) override {
    for (auto& e : entries)
      if (name && e.first == name) return Open(e.second);
    return nullptr;
  }
  SDL_RWops* GetAsset(int index, char* name) override {
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) return nullptr;
    if (failAfterOpens >= 0 && opens >= failAfterOpens) return nullptr;
    if (name) {
      std::strncpy(name, entries[index].first.c_str(), 256);
      name[255] = 0;
    }
    return Open(entries[index].second);
  }
  int GetType(int) override { return kAssetData; }

 private:
  SDL_RWops* Open(const Bytes& b) {
    ++opens;
    return SDL_RWFromConstMem(b.empty() ? reinterpret_cast<const Uint8*>("") : b.data(), static_cast<int>(b.size()));
  }
};

// A source over archive bytes that must outlive it.
inline LuFileAssetImp* OpenArchiveBytes(const Bytes& b) {
  return new LuFileAssetImp(SDL_RWFromConstMem(b.data(), static_cast<int>(b.size())));
}

// One current-form directory entry as the writer lays it out.
struct RawEntry {
  std::string name;
  Uint32 typeWord;
  Uint32 size;
  Uint32 offset;
};

inline void AppendEntry(Bytes& b, const RawEntry& e) {
  Uint32 n = static_cast<Uint32>(e.name.size());
  Le32(b, 2 * n + 34);
  Le32(b, n);
  Append(b, e.name);
  b.push_back(0);
  Le32(b, n);
  Append(b, e.name);
  b.push_back(0);
  Le32(b, e.typeWord);
  Le32(b, 0);
  Le32(b, 0);
  Le32(b, e.size);
  Le32(b, e.size);
  Le32(b, e.offset);
}

inline Bytes ArchiveHeader(Uint32 count) {
  Bytes b = Text("LMA ");
  Le16(b, 0);
  Le16(b, 1);
  Le32(b, count);
  return b;
}

}  // namespace asset_test

#endif
