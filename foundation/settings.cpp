#include "foundation/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/background_writer.h"
#include "foundation/file_writing.h"
#include "foundation/read_functions.h"
#include "foundation/text_numbers.h"
#include "foundation/unreadable_files.h"

// ---------------------------------------------------------------- LuSettings

LuSettings& LuSettings::GlobalSettings() {
  // The writer is made first so that it outlives the global settings, whose
  // store writes its file when it goes at exit.
  LuBackgroundWriter::Shared();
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

void LuSettings::WriteChangesAtOnce(bool on) {
  if (mStore) mStore->WriteChangesAtOnce(on);
}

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

namespace {

// Settings files set aside: ".bad", then ".bad.1" up to ".bad.9".
const int kKeptSettingsFiles = 10;

}  // namespace

LuSimpleSettingsImp::LuSimpleSettingsImp(const Lustring& path) : mPath(path), mDirty(false) {
  // Only a regular file is read, and only up to the bound.
  SDL_RWops* file = OpenRegularFile(path.c_str());
  if (!file) return;
  Lustring data;
  if (ReadBounded(file, kMaxSettingsBytes, data)) {
    Parse(data.c_str(), data.length(), mEntries);
    mStored = Format(mEntries);
    return;
  }
  // A longer file (or one that fails to read) gives no entries. It is moved
  // out of the way before the next write could replace it, and the player
  // is told that the settings start afresh.
  LuPlayerMessage told;
  told.Say("dialoog177", "Your settings file could not be read:").Name(path.c_str());
  if (data.length() >= kMaxSettingsBytes)
    told.Say("dialoog178", "It is larger than %1, the most a settings file may hold.", PlayerSize(kMaxSettingsBytes));
  else
    told.Say("dialoog179", "The system could not read it.");
  told.Append(LuUnreadableFiles::SetAside(LuFileWriting::MoveAside(path.c_str(), ".bad", kKeptSettingsFiles)))
      .Say("dialoog180", "The game starts with its default settings.");
  LuUnreadableFiles::Add(path.c_str(), told);
}

// Handed over, not waited for: the quit waits for every file at once.
LuSimpleSettingsImp::~LuSimpleSettingsImp() {
  if (mDirty) HandOver();
}

void LuSimpleSettingsImp::Parse(const char* data, unsigned length, Lulookup<Lustring, Lustring>& entries) {
  // Bytes are gathered per line: up to the first TAB into the key, after it
  // into the value. CR or LF ends a line; a line without a TAB (the empty
  // line between CR and LF among them) is dropped, and so is an unterminated
  // last line. A key or value holds the bytes before its first NUL.
  //
  // An existing key keeps its place and takes the new value; new keys go to
  // the front, the newest first. Keys are found through a hash index and the
  // new ones placed in one pass at the end, so the time is linear in the
  // file's size (a look-up and an insert at the front per line would be
  // quadratic in the number of keys).
  std::unordered_map<std::string, unsigned> known;  // key -> index in entries
  known.reserve(entries.size);
  for (unsigned i = 0; i < entries.size; ++i) known.emplace(entries.data[i].first.c_str(), i);
  std::unordered_map<std::string, unsigned> fresh;         // key -> index in added
  std::vector<std::pair<std::string, std::string>> added;  // in file order
  std::string key, value;
  bool inValue = false;
  for (unsigned i = 0; i < length; ++i) {
    char c = data[i];
    if (c == '\r' || c == '\n') {
      if (inValue) {
        std::string k(key.c_str());
        std::string v(value.c_str());
        auto old = known.find(k);
        if (old != known.end()) {
          entries.data[old->second].second = Lustring(v.c_str());
        } else {
          auto at = fresh.emplace(k, static_cast<unsigned>(added.size()));
          if (at.second)
            added.emplace_back(std::move(k), std::move(v));
          else
            added[at.first->second].second = std::move(v);
        }
      }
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
  if (added.empty()) return;
  Lulookup<Lustring, Lustring> merged;
  merged.Reserve(static_cast<unsigned>(added.size()) + entries.size);
  for (size_t k = added.size(); k-- > 0;)
    merged.push_back(Lupair<Lustring, Lustring>(Lustring(added[k].first.c_str()), Lustring(added[k].second.c_str())));
  for (unsigned i = 0; i < entries.size; ++i) merged.push_back(entries.data[i]);
  entries = merged;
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

bool LuSimpleSettingsImp::Find(const Lulookup<Lustring, Lustring>& entries, const char* key, Lustring& value,
                               const char* defaultValue) {
  if (key) {
    const Lupair<Lustring, Lustring>* p = entries.c_find(Lustring(key));
    if (p != entries.data + entries.size) {
      value = p->second;
      return true;
    }
  }
  value = defaultValue ? defaultValue : "";
  return false;
}

bool LuSimpleSettingsImp::Find(const Lulookup<Lustring, Lustring>& entries, const char* key, long& value,
                               long defaultValue) {
  Lustring text;
  if (!Find(entries, key, text, nullptr)) {
    value = defaultValue;
    return false;
  }
  value = LuTextToInt(text.c_str());
  return true;
}

bool LuSimpleSettingsImp::Takes(const char* key, const char* value) {
  return key && !strpbrk(key, "\t\r\n") && !(value && strpbrk(value, "\r\n"));
}

bool LuSimpleSettingsImp::Erase(Lulookup<Lustring, Lustring>& entries, const char* key) {
  if (!key) return false;
  Lupair<Lustring, Lustring>* p = entries.c_find(Lustring(key));
  if (p == entries.data + entries.size) return false;
  entries.erase(static_cast<unsigned>(p - entries.data), 1u);
  return true;
}

bool LuSimpleSettingsImp::ReadKey(const char* key, Lustring& value, const char* defaultValue) {
  return Find(mEntries, key, value, defaultValue);
}

bool LuSimpleSettingsImp::WriteKey(const char* key, const char* value) {
  if (!Takes(key, value)) return false;
  const Lustring text(value ? value : "");
  const Lupair<Lustring, Lustring>* old = mEntries.c_find(Lustring(key));
  const bool changed = old == mEntries.data + mEntries.size || !(old->second == text);
  mEntries[Lustring(key)] = text;
  mDirty = true;
  if (changed) WriteInBackground();
  return true;
}

bool LuSimpleSettingsImp::ReadKey(const char* key, long& value, long defaultValue) {
  return Find(mEntries, key, value, defaultValue);
}

bool LuSimpleSettingsImp::WriteKey(const char* key, long value) {
  char text[32];
  snprintf(text, sizeof text, "%ld", value);
  return WriteKey(key, text);
}

bool LuSimpleSettingsImp::RemoveKey(const char* key) {
  if (!Erase(mEntries, key)) return false;
  mDirty = true;
  WriteInBackground();
  return true;
}

void LuSimpleSettingsImp::WriteChangesAtOnce(bool on) {
  mAtOnce = on;
  if (on && mDirty) WriteInBackground();
}

void LuSimpleSettingsImp::WriteInBackground() {
  // Written at once, so a crash keeps the change; off the main thread, so
  // a menu choice is never held by the disk.
  if (mAtOnce) HandOver();
}

void LuSimpleSettingsImp::HandOver() {
  // The text the file holds already, or will hold, is not written again,
  // unless its last write failed.
  LuBackgroundWriter& writer = LuBackgroundWriter::Shared();
  Lustring text = Format(mEntries);
  if (text == mStored && writer.LastOutcome(mPath.c_str()).result != LuBackgroundWriter::Result::kFailed) return;
  mStored = text;
  writer.Write(mPath.c_str(), std::string(text.c_str(), text.length()));
}

bool LuSimpleSettingsImp::Flush() {
  if (!mDirty) return true;
  // A new file beside the old one, renamed over it: a crash or a full disk
  // never leaves a half-written settings file. The writer notes a failure
  // for the player; the wait is bounded, and a write still under way when
  // it ends leaves the changes pending.
  HandOver();
  LuBackgroundWriter::Outcome outcome =
      LuBackgroundWriter::Shared().WaitFor(mPath.c_str(), LuBackgroundWriter::kWaitMs);
  // Nothing to write, or written now.
  if (outcome.result != LuBackgroundWriter::Result::kOk && outcome.result != LuBackgroundWriter::Result::kNone)
    return false;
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
