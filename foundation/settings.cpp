#include "foundation/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/file_writing.h"
#include "foundation/text_numbers.h"

// ---------------------------------------------------------------- LuSettings

LuSettings& LuSettings::GlobalSettings() {
  static LuSettings global;
  return global;
}

void LuSettings::SetSettings(LuSettingsImp* store) {
  if (store == mStore) return;
  delete mStore;
  mStore = store;
}

bool LuSettings::ReadKey(const char* key, Lustring& value, const char* defaultValue) {
  return mStore && mStore->ReadKey(key, value, defaultValue);
}

bool LuSettings::ReadKey(const char* key, long& value, long defaultValue) {
  return mStore && mStore->ReadKey(key, value, defaultValue);
}

bool LuSettings::ReadKey(const char* key, void* data, int size) { return mStore && mStore->ReadKey(key, data, size); }

bool LuSettings::WriteKey(const char* key, const char* value) { return mStore && mStore->WriteKey(key, value); }

bool LuSettings::WriteKey(const char* key, long value) { return mStore && mStore->WriteKey(key, value); }

bool LuSettings::WriteKey(const char* key, void* data, int size) { return mStore && mStore->WriteKey(key, data, size); }

bool LuSettings::RemoveKey(const char* key) { return mStore && mStore->RemoveKey(key); }

bool LuSettings::Flush() { return mStore && mStore->Flush(); }

namespace {

const char kHexDigits[] = "0123456789abcdef";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

void AppendHex(Lustring& s, uint8_t v) {
  s += kHexDigits[v >> 4];
  s += kHexDigits[v & 15];
}

}  // namespace

bool LuSettings::WriteColorKey(const char* key, uint8_t r, uint8_t g, uint8_t b) {
  if (!mStore) return false;
  Lustring text;
  AppendHex(text, r);
  AppendHex(text, g);
  AppendHex(text, b);
  return mStore->WriteKey(key, text.c_str());
}

void LuSettings::ReadColorKey(const char* key, uint8_t defaultR, uint8_t defaultG, uint8_t defaultB, uint8_t& r,
                              uint8_t& g, uint8_t& b) {
  Lustring defaultText;
  AppendHex(defaultText, defaultR);
  AppendHex(defaultText, defaultG);
  AppendHex(defaultText, defaultB);
  Lustring text = defaultText;
  ReadKey(key, text, defaultText.c_str());
  char digits[6];
  for (unsigned i = 0; i < 6; ++i) digits[i] = i < text.length() ? text[i] : '0';
  r = static_cast<uint8_t>(HexValue(digits[0]) * 16 + HexValue(digits[1]));
  g = static_cast<uint8_t>(HexValue(digits[2]) * 16 + HexValue(digits[3]));
  b = static_cast<uint8_t>(HexValue(digits[4]) * 16 + HexValue(digits[5]));
}

// ------------------------------------------------------- LuSimpleSettingsImp

LuSimpleSettingsImp::LuSimpleSettingsImp(const Lustring& path) : mPath(path), mDirty(false) {
  SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
  if (!stream) return;
  std::string data;
  char chunk[4096];
  int n;
  while ((n = SDL_RWread(stream, chunk, 1, sizeof chunk)) > 0) data.append(chunk, static_cast<size_t>(n));
  SDL_RWclose(stream);
  Parse(data.data(), static_cast<unsigned>(data.size()), mEntries);
}

LuSimpleSettingsImp::~LuSimpleSettingsImp() { Flush(); }

void LuSimpleSettingsImp::Parse(const char* data, unsigned length, Lulookup<Lustring, Lustring>& entries) {
  // Bytes are gathered per line: up to the first TAB into the key, after it
  // into the value. CR or LF ends a line; a line without a TAB (the empty
  // line between CR and LF among them) is dropped, and so is an unterminated
  // last line.
  std::string key, value;
  bool inValue = false;
  for (unsigned i = 0; i < length; ++i) {
    char c = data[i];
    if (c == '\r' || c == '\n') {
      if (inValue) entries[Lustring(key.c_str())] = Lustring(value.c_str());
      key.clear();
      value.clear();
      inValue = false;
    } else if (c == '\t' && !inValue) {
      inValue = true;
    } else if (inValue) {
      value += c;
    } else {
      key += c;
    }
  }
}

Lustring LuSimpleSettingsImp::Format(const Lulookup<Lustring, Lustring>& entries) {
  Lustring text;
  for (unsigned i = 0; i < entries.size; ++i) {
    text += entries.data[i].first;
    text += '\t';
    text += entries.data[i].second;
    text += '\n';
  }
  return text;
}

bool LuSimpleSettingsImp::ReadKey(const char* key, Lustring& value, const char* defaultValue) {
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

bool LuSimpleSettingsImp::WriteKey(const char* key, const char* value) {
  if (!key || strpbrk(key, "\t\r\n")) return false;
  if (value && strpbrk(value, "\r\n")) return false;
  mEntries[Lustring(key)] = value ? value : "";
  mDirty = true;
  return true;
}

bool LuSimpleSettingsImp::ReadKey(const char* key, long& value, long defaultValue) {
  if (key) {
    const Lupair<Lustring, Lustring>* p = mEntries.c_find(Lustring(key));
    if (p != mEntries.data + mEntries.size) {
      value = LuTextToInt(p->second.c_str());
      return true;
    }
  }
  value = defaultValue;
  return false;
}

bool LuSimpleSettingsImp::WriteKey(const char* key, long value) {
  char text[32];
  snprintf(text, sizeof text, "%ld", value);
  return WriteKey(key, text);
}

bool LuSimpleSettingsImp::RemoveKey(const char* key) {
  if (!key) return false;
  Lupair<Lustring, Lustring>* p = mEntries.c_find(Lustring(key));
  if (p == mEntries.data + mEntries.size) return false;
  mEntries.erase(static_cast<unsigned>(p - mEntries.data), 1u);
  mDirty = true;
  return true;
}

bool LuSimpleSettingsImp::Flush() {
  if (!mDirty) return true;
  // A new file beside the old one, renamed over it: a crash or a full disk
  // never leaves a half-written settings file.
  Lustring text = Format(mEntries);
  int error = 0;
  if (!LuFileWriting::WriteFile(mPath.c_str(), text.c_str(), text.length(), LuFileWriting::Mode::kReplace, &error)) {
    LuFileWriting::NoteFailedSave(mPath.c_str(), error);
    return false;
  }
  mDirty = false;
  return true;
}

// ------------------------------------------------------------- LuIniSettings

LuIniSettings::~LuIniSettings() {
  if (mStream) SDL_RWclose(mStream);
}

bool LuIniSettings::ReadKey(const char* key, Lustring& value, const char* defaultValue) {
  if (key && mStream && SDL_RWseek(mStream, 0, RW_SEEK_SET) == 0) {
    // The whole stream as text; each chunk counts up to its first NUL.
    std::string text;
    char chunk[512];
    int n;
    while ((n = SDL_RWread(mStream, chunk, 1, 511)) > 0) {
      chunk[n] = 0;
      text.append(chunk, strlen(chunk));
    }
    std::string pattern = std::string(key) + "=";
    for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 1)) {
      // The key counts only at the start of a line.
      if (at > 0 && static_cast<unsigned char>(text[at - 1]) >= 32) continue;
      size_t start = at + pattern.size();
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      if (end > start && text[end - 1] == '\r') --end;
      value = text.substr(start, end - start).c_str();
      return true;
    }
  }
  if (defaultValue) value = defaultValue;
  return false;
}

bool LuIniSettings::ReadKey(const char* key, long& value, long defaultValue) {
  Lustring text;
  if (ReadKey(key, text, nullptr)) {
    value = text.ToLong(0);
    return true;
  }
  value = defaultValue;
  return false;
}
