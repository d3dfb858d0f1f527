// Settings file bytes and ini streams from outside must parse without
// faults, and every parsed store must survive a format-and-parse round trip.
// The bytes are also read as the game reads them, from a real settings
// file, which must give the same entries as the bytes in memory.
#include <SDL/SDL_rwops.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/settings.h"

namespace {

// A settings file of the fuzzer's own, in a fresh folder made once and
// removed at exit.
struct SettingsFolder {
  std::string folder, path;
  SettingsFolder() {
    char name[] = "/tmp/rondix-fuzz-settings-XXXXXX";
    if (mkdtemp(name)) {
      folder = name;
      path = folder + "/rondix.dat";
    }
  }
  ~SettingsFolder() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
};

const std::string& SettingsPath() {
  static SettingsFolder settings;
  return settings.path;
}

bool SameEntries(const Lulookup<Lustring, Lustring>& a, const Lulookup<Lustring, Lustring>& b) {
  if (a.size != b.size) return false;
  for (unsigned i = 0; i < a.size; ++i)
    if (a.data[i].first != b.data[i].first || a.data[i].second != b.data[i].second) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  Lulookup<Lustring, Lustring> entries;
  LuSimpleSettingsImp::Parse(bytes, static_cast<unsigned>(size), entries);
  Lustring text = LuSimpleSettingsImp::Format(entries);
  Lulookup<Lustring, Lustring> again;
  LuSimpleSettingsImp::Parse(text.c_str(), text.length(), again);
  if (again.size != entries.size) abort();

  const std::string& path = SettingsPath();
  if (path.empty()) abort();
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) abort();
  if (size && fwrite(data, 1, size, f) != size) abort();
  if (fclose(f) != 0) abort();
  {
    LuSimpleSettingsImp store{Lustring(path.c_str())};
    // A file past the bound is damaged and gives no entries.
    if (size > kMaxSettingsBytes ? store.GetEntries().size != 0 : !SameEntries(store.GetEntries(), entries)) abort();
    if (store.IsDirty()) abort();
  }

  std::string copy(bytes, size);
  SDL_RWops* rw = SDL_RWFromConstMem(copy.data(), static_cast<int>(copy.size()));
  if (!rw) return 0;
  LuIniSettings ini(*rw);
  Lustring value;
  long number = 0;
  std::string key = size > 0 ? std::string(bytes, size < 8 ? size : 8) : std::string("k");
  ini.ReadKey(key.c_str(), value, "");
  ini.ReadKey("language", number, 0L);
  return 0;
}
