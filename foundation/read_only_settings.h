// The settings file read once and never written: the store of a game that
// shares its data folder with another running copy, which alone writes
// there, or whose folder's lock file is not a plain file, so that no copy
// can hold the folder (foundation/folder_lock.h).
//
// The file is read as LuSimpleSettingsImp reads it (a plain file up to
// kMaxSettingsBytes); a file it cannot use gives no entries and is left
// where it is. Changes are kept for the run only, so the game's switches
// still work. Main thread.
#ifndef LUMORA_FOUNDATION_READ_ONLY_SETTINGS_H
#define LUMORA_FOUNDATION_READ_ONLY_SETTINGS_H

#include "foundation/settings.h"

class LuReadOnlySettingsImp : public LuSettingsImp {
 public:
  explicit LuReadOnlySettingsImp(const Lustring& path);

  bool ReadKey(const char* key, Lustring& value, const char* defaultValue) override;
  bool WriteKey(const char* key, const char* value) override;
  bool ReadKey(const char* key, long& value, long defaultValue) override;
  bool WriteKey(const char* key, long value) override;
  bool ReadKey(const char*, void*, int) override { return false; }
  bool WriteKey(const char*, void*, int) override { return false; }
  bool RemoveKey(const char* key) override;
  // Nothing is ever written.
  bool Flush() override { return true; }

 private:
  Lulookup<Lustring, Lustring> mEntries;
};

#endif
