// Asset archives (".lmz" and puzzle files): a directory of named, typed
// entries followed by their bytes, and the asset sources that open entries as
// streams.
//
// Current form: "LMA ", u16 0, u16 1, u32 count, then per entry
//   u32 L (bytes after this field), u32 n, name + NUL, u32 m, text + NUL,
//   u32 type word (bit 15 the flag), u32 0, u32 0, u32 size, u32 size,
//   u32 absolute data offset.
// Old form: u32 version (3, 4 or 5) | count << 16, u32, then 22-byte entries
//   (u16 number, 4-byte tag, 8-byte name, u32 offset, u32 size).
//
// Archives come from anywhere, so the directory is checked against the file:
// an entry count, name, entry length or data range that does not fit the
// file makes the whole directory empty (the archive is then unrecognised).
#ifndef LUMORA_GRAPHICS_ASSET_ARCHIVE_H
#define LUMORA_GRAPHICS_ASSET_ARCHIVE_H

#include <SDL/SDL_rwops.h>

#include "foundation/containers.h"
#include "foundation/lustring.h"

class LuXMLHandler;
struct iksparser_struct;

// Type numbers of entries (assigned from the first bytes of the data).
enum {
  kAssetOther = 0,
  kAssetBMP = 1,
  kAssetJPEG = 2,
  kAssetPNG = 3,
  kAssetPhotoshop = 4,
  kAssetPaintShopPro = 5,
  kAssetData = 6,
  kAssetRIW = 7,
  kAssetRIFF = 8,
  kAssetText = 9,
  kAssetHTML = 10,
  kAssetXML = 11,
  kAssetMPEG = 12,
  kAssetFont = 13,
  kAssetGIF = 19,
  kAssetJP2File = 20,
  kAssetJP2Stream = 21,
  kAssetRIX = 22,
  kAssetRAX = 23,
  kAssetPPM = 24,
  kAssetSoftimagePIC = 25,
  kAssetNone = 26  // index outside the directory, or no source
};

// The largest preset dictionary accepted (zlib's window size); a longer
// "dictionary" entry leaves the source without a dictionary.
constexpr unsigned kMaxAssetDictionary = 32768;

// The type a writer assigns to data beginning with these bytes (up to four;
// missing bytes count as 0).
unsigned AssetTypeOfData(const unsigned char* first, int count);

// One directory entry.
class LuAsset {
 public:
  Lustring name;
  unsigned int size;    // stored byte count
  unsigned int offset;  // absolute position of the data
  unsigned int type;
  bool flag;  // bit 15 of the type word

  // The empty entry; both arguments are ignored.
  LuAsset(LuXMLHandler* handler = nullptr, iksparser_struct* parser = nullptr);
  // Name and flag; the text and the number are ignored.
  LuAsset(const Lustring& name, const Lustring& text, unsigned int number, bool flag);
  virtual ~LuAsset() {}
  virtual void EndElementHandler(const Lustring&) {}
  void Initialize() {}
};

// An abstract source of named entries.
class LuAssetImp {
 public:
  virtual ~LuAssetImp() {}
  // A new stream over the entry, or null; the caller closes it.
  virtual SDL_RWops* GetAsset(const char* name) = 0;
  // The same by index; a non-null name receives the entry's name in a
  // 256-byte buffer (cut to 255 characters).
  virtual SDL_RWops* GetAsset(int index, char* name) = 0;
  virtual int GetType(int index) = 0;
};

// Reads the directory of an archive stream.
class LuAssetReader {
 public:
  Luvector<LuAsset> directory;
  // A shared stream over the archive; the reader holds one reference.
  SDL_RWops* archive;

  // Takes ownership of the stream (null allowed).
  explicit LuAssetReader(SDL_RWops* stream);
  virtual ~LuAssetReader();
  void AddAsset(Lustring&) {}
  void SaveScript(SDL_RWops*, bool) {}

 private:
  LuAssetReader(const LuAssetReader&) = delete;
  LuAssetReader& operator=(const LuAssetReader&) = delete;
  bool ReadCurrentForm(long long fileSize);
  bool ReadOldForm(unsigned version, long long fileSize);
};

struct LuAssetDictionary;

// The asset source over one archive stream. Entry streams are inflated with
// the archive's preset dictionary (the entry "dictionary") and stay valid
// after the source is gone.
class LuFileAssetImp : public LuAssetReader, public LuAssetImp {
 public:
  explicit LuFileAssetImp(SDL_RWops* archive);
  ~LuFileAssetImp() override;

  SDL_RWops* GetAsset(const char* name) override;
  SDL_RWops* GetAsset(int index, char* name) override;
  int GetType(int index) override;

  const unsigned char* DictionaryBytes() const;
  unsigned DictionaryLength() const;

 private:
  SDL_RWops* OpenEntry(const LuAsset& entry);
  // Shared with every open entry stream, which may outlive the source.
  LuAssetDictionary* dictionary;
};

// Writes value in decimal whatever the radix; returns buffer.
char* _ltoa(long value, char* buffer, unsigned int radix);

#endif
