#include "foundation/read_only_settings.h"

#include <cstdio>
#include <cstring>

#include "foundation/read_functions.h"
#include "foundation/text_numbers.h"

LuReadOnlySettingsImp::LuReadOnlySettingsImp(const Lustring& path) {
  SDL_RWops* file = OpenRegularFile(path.c_str());
  if (!file) return;
  Lustring data;
  if (ReadBounded(file, kMaxSettingsBytes, data)) LuSimpleSettingsImp::Parse(data.c_str(), data.length(), mEntries);
}

bool LuReadOnlySettingsImp::ReadKey(const char* key, Lustring& value, const char* defaultValue) {
  if (key) {
    const Lupair<Lustring, Lustring>* p = mEntries.c_find(Lustring(key));
    if (p != mEntries.data + mEntries.size) {
      value = p->second;
      return true;
    }
  }
  value = defaultValue ? defaultValue : "";
  return false;
}

bool LuReadOnlySettingsImp::ReadKey(const char* key, long& value, long defaultValue) {
  Lustring text;
  if (!ReadKey(key, text, nullptr)) {
    value = defaultValue;
    return false;
  }
  value = LuTextToInt(text.c_str());
  return true;
}

// The same keys and values as the settings file takes.
bool LuReadOnlySettingsImp::WriteKey(const char* key, const char* value) {
  if (!key || strpbrk(key, "\t\r\n")) return false;
  if (value && strpbrk(value, "\r\n")) return false;
  mEntries[Lustring(key)] = value ? value : "";
  return true;
}

bool LuReadOnlySettingsImp::WriteKey(const char* key, long value) {
  char text[32];
  snprintf(text, sizeof text, "%ld", value);
  return WriteKey(key, text);
}

bool LuReadOnlySettingsImp::RemoveKey(const char* key) {
  if (!key) return false;
  Lupair<Lustring, Lustring>* p = mEntries.c_find(Lustring(key));
  if (p == mEntries.data + mEntries.size) return false;
  mEntries.erase(static_cast<unsigned>(p - mEntries.data), 1u);
  return true;
}
