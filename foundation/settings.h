// Named values kept between runs.
//
// LuSettings is a handle owning one store (LuSettingsImp) and forwarding
// typed reads and writes to it; without a store every call returns false and
// leaves the caller's variable as it was. Reads take the caller's default.
// LuSimpleSettingsImp keeps the settings file of the data folder: one line
// per entry, key TAB value LF, newest key first, rewritten whole when a key
// was written or removed. LuIniSettings reads key=value lines from a stream.
#ifndef LUMORA_FOUNDATION_SETTINGS_H
#define LUMORA_FOUNDATION_SETTINGS_H

#include <SDL/SDL_rwops.h>

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/lustring.h"

class LuSettingsImp {
 public:
  virtual ~LuSettingsImp() {}
  virtual bool ReadKey(const char* key, Lustring& value, const char* defaultValue) = 0;
  virtual bool WriteKey(const char* key, const char* value) = 0;
  virtual bool ReadKey(const char* key, long& value, long defaultValue) = 0;
  virtual bool WriteKey(const char* key, long value) = 0;
  virtual bool ReadKey(const char* key, void* data, int size) = 0;
  virtual bool WriteKey(const char* key, void* data, int size) = 0;
  virtual bool RemoveKey(const char* key) = 0;
  // Writes pending changes; true when nothing is left unwritten.
  virtual bool Flush() { return true; }
  // Whether changes are written as they are made or wait for Flush.
  virtual void WriteChangesAtOnce(bool) {}
};

class LuSettings {
 public:
  explicit LuSettings(LuSettingsImp* store = nullptr) : mStore(store) {}
  ~LuSettings() { delete mStore; }
  LuSettings(const LuSettings&) = delete;
  LuSettings& operator=(const LuSettings&) = delete;

  static LuSettings& GlobalSettings();

  // Deletes the installed store (which writes its file when changed) and
  // installs the new one; null uninstalls.
  void SetSettings(LuSettingsImp* store);
  LuSettingsImp* GetSettings() const { return mStore; }

  bool ReadKey(const char* key, Lustring& value, const char* defaultValue);
  bool ReadKey(const char* key, long& value, long defaultValue);
  bool ReadKey(const char* key, void* data, int size);
  bool WriteKey(const char* key, const char* value);
  bool WriteKey(const char* key, long value);
  bool WriteKey(const char* key, void* data, int size);
  bool RemoveKey(const char* key);
  bool Flush();
  void WriteChangesAtOnce(bool on);

  // Colours are stored as six lower-case hex digits rrggbb (no alpha). Read
  // back, a missing or non-hex digit counts as 0 and alpha is 255.
  bool WriteColorKey(const char* key, uint8_t r, uint8_t g, uint8_t b);
  void ReadColorKey(const char* key, uint8_t defaultR, uint8_t defaultG, uint8_t defaultB, uint8_t& r, uint8_t& g,
                    uint8_t& b);
  // The same for any colour type with r, g, b and a members.
  template <class Colour>
  bool WriteColorKey(const char* key, const Colour& colour) {
    return WriteColorKey(key, colour.r, colour.g, colour.b);
  }
  template <class Colour>
  Colour ReadColorKey(const char* key, const Colour& defaultColour) {
    Colour c = defaultColour;
    uint8_t r, g, b;
    ReadColorKey(key, defaultColour.r, defaultColour.g, defaultColour.b, r, g, b);
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = 255;
    return c;
  }

 private:
  LuSettingsImp* mStore;
};

// The settings file's bound: the game keeps a handful of short keys, so a
// file longer than this is not one it wrote.
const unsigned long kMaxSettingsBytes = 1 << 20;

class LuSimpleSettingsImp : public LuSettingsImp {
 public:
  // Reads the file at path; a missing file, one that is not a regular file
  // and one longer than kMaxSettingsBytes give no entries. A file too long
  // or failing to read is moved aside (path + ".bad", then ".bad.1" and on)
  // and noted for the player (foundation/unreadable_files.h).
  explicit LuSimpleSettingsImp(const Lustring& path);
  // Writes the file when changed, handing it to the background writer
  // without waiting (the writer is joined at exit).
  ~LuSimpleSettingsImp() override;

  bool ReadKey(const char* key, Lustring& value, const char* defaultValue) override;
  // Refuses (false, nothing stored) a key holding TAB, CR or LF and a value
  // holding CR or LF: the file has no escapes for them. A value that
  // changes (and a removed key) has the file written at once, off the
  // calling thread (foundation/background_writer.h).
  bool WriteKey(const char* key, const char* value) override;
  bool ReadKey(const char* key, long& value, long defaultValue) override;
  bool WriteKey(const char* key, long value) override;
  bool ReadKey(const char*, void*, int) override { return false; }
  bool WriteKey(const char*, void*, int) override { return false; }
  bool RemoveKey(const char* key) override;
  // Writes the file when changed: to a new file beside it, then renamed over
  // it, waiting for that write (at most LuBackgroundWriter::kWaitMs). On
  // failure the old file stays, the changes stay pending and the result is
  // false.
  bool Flush() override;
  // On (as made), each change is written at once; off, changes wait for
  // Flush, so a start that fails before the game runs writes nothing.
  // Turned on, the changes waiting are written.
  void WriteChangesAtOnce(bool on) override;

  bool IsDirty() const { return mDirty; }
  const Lulookup<Lustring, Lustring>& GetEntries() const { return mEntries; }

  // Parses settings file bytes into entries (as the constructor does), in
  // time linear in length.
  static void Parse(const char* data, unsigned length, Lulookup<Lustring, Lustring>& entries);
  // The file text of the entries, in their order.
  static Lustring Format(const Lulookup<Lustring, Lustring>& entries);
  // The entry table's lookups and checks, shared with the read-only store:
  // the value of key (a number read as text reads it), else the default
  // and false.
  static bool Find(const Lulookup<Lustring, Lustring>& entries, const char* key, Lustring& value,
                   const char* defaultValue);
  static bool Find(const Lulookup<Lustring, Lustring>& entries, const char* key, long& value, long defaultValue);
  // Whether the file can hold the entry (see WriteKey).
  static bool Takes(const char* key, const char* value);
  // Removes key's entry; false when there was none.
  static bool Erase(Lulookup<Lustring, Lustring>& entries, const char* key);

 private:
  // Hands the file's text to the background writer when changed at once.
  void WriteInBackground();
  // Hands the file's text to the background writer unless the file holds
  // it already, or will (and its last write did not fail).
  void HandOver();

  Lulookup<Lustring, Lustring> mEntries;
  Lustring mPath;
  // The text the file holds, as read or last handed over.
  Lustring mStored;
  bool mDirty;
  bool mAtOnce = true;
};

class LuIniSettings : public LuSettingsImp {
 public:
  // Takes ownership of the stream (closed by the destructor).
  explicit LuIniSettings(SDL_RWops& stream) : mStream(&stream) {}
  ~LuIniSettings() override;

  // Looks for a line key=value; a trailing CR is not part of the value and
  // the last line needs no line end.
  bool ReadKey(const char* key, Lustring& value, const char* defaultValue) override;
  bool ReadKey(const char* key, long& value, long defaultValue) override;
  bool WriteKey(const char*, const char*) override { return false; }
  bool WriteKey(const char*, long) override { return false; }
  bool ReadKey(const char*, void*, int) override { return false; }
  bool WriteKey(const char*, void*, int) override { return false; }
  bool RemoveKey(const char*) override { return false; }

 private:
  SDL_RWops* mStream;
};

#endif
