// Settings file bytes and ini streams from outside must parse without
// faults, and every parsed store must survive a format-and-parse round trip.
#include <SDL/SDL_rwops.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  Lulookup<Lustring, Lustring> entries;
  LuSimpleSettingsImp::Parse(bytes, static_cast<unsigned>(size), entries);
  Lustring text = LuSimpleSettingsImp::Format(entries);
  Lulookup<Lustring, Lustring> again;
  LuSimpleSettingsImp::Parse(text.c_str(), text.length(), again);
  if (again.size != entries.size) abort();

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
