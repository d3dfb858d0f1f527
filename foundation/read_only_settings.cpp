/*
 * Loads the settings file into mEntries in the constructor and serves later reads, writes and
 * removals from that map alone. Parsing, lookup and the check on keys and values are borrowed from
 * LuSimpleSettingsImp, so both stores follow the same rules.
 */
#include "foundation/read_only_settings.h"

#include <cstdio>

#include "foundation/read_functions.h"

LuReadOnlySettingsImp::LuReadOnlySettingsImp(const Lustring& path) {
  SDL_RWops* file = OpenRegularFile(path.c_str());
  if (!file) return;
  Lustring data;
  // A file over the bound makes ReadBounded fail, so its cut-off text is not parsed into partial
  // entries.
  if (ReadBounded(file, kMaxSettingsBytes, data)) LuSimpleSettingsImp::Parse(data.c_str(), data.length(), mEntries);
}

bool LuReadOnlySettingsImp::ReadKey(const char* key, Lustring& value, const char* defaultValue) {
  return LuSimpleSettingsImp::Find(mEntries, key, value, defaultValue);
}

bool LuReadOnlySettingsImp::ReadKey(const char* key, long& value, long defaultValue) {
  return LuSimpleSettingsImp::Find(mEntries, key, value, defaultValue);
}

// The same keys and values as the settings file takes.
bool LuReadOnlySettingsImp::WriteKey(const char* key, const char* value) {
  if (!LuSimpleSettingsImp::Takes(key, value)) return false;
  mEntries[Lustring(key)] = value ? value : "";
  return true;
}

bool LuReadOnlySettingsImp::WriteKey(const char* key, long value) {
  char text[32];
  snprintf(text, sizeof text, "%ld", value);
  // Going through the text overload applies the same check to numbers.
  return WriteKey(key, text);
}

bool LuReadOnlySettingsImp::RemoveKey(const char* key) { return LuSimpleSettingsImp::Erase(mEntries, key); }
