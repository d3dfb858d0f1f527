#ifndef LUMORA_GRAPHICS_ZIP_ASSET_H
#define LUMORA_GRAPHICS_ZIP_ASSET_H

// An asset source over the members of a zip archive, read from its central
// directory once; stored and deflated members are served as streams.
//
// The end record is found behind an archive comment of up to 65,535 bytes.
// Zip64 archives are not read: an end record that points at a zip64 one
// (directory offset 0xFFFFFFFF) leaves the directory empty.
//
// Zip files come from anywhere, so the directory is checked: members whose
// names hold "..", start at the root, hold a backslash or a control
// character, or are longer than 255 bytes are left out; a member opens only
// when its data lies inside the file, inflates to exactly the size the
// directory gives (no more is ever produced) and matches its CRC-32.
// Sizes, method and CRC come from the central directory, so members written
// with a data descriptor read as well. Members are decoded whole when
// opened, up to kMaxZipMember bytes.

#include <SDL/SDL_rwops.h>

#include "foundation/containers.h"
#include "graphics/asset_archive.h"

constexpr unsigned kMaxZipMember = 64u << 20;

class LuZipAssetImp : public LuAssetImp {
 public:
  // Takes ownership of the stream (null allowed: an empty directory).
  explicit LuZipAssetImp(SDL_RWops* zip);
  ~LuZipAssetImp() override;

  // The first member whose name equals `name` in full (case-sensitive).
  SDL_RWops* GetAsset(const char* name) override;
  SDL_RWops* GetAsset(int index, char* name) override;
  // kAssetOther for members (the zip directory gives no type), kAssetNone
  // outside the directory.
  int GetType(int index) override;

  int Count() const { return static_cast<int>(directory.size); }

  // In central-directory order; size is the compressed size, offset the
  // local header's position.
  Luvector<LuAsset> directory;

 private:
  struct Member {
    uint32_t crc;
    uint32_t size;  // uncompressed
    uint32_t method;
  };
  LuZipAssetImp(const LuZipAssetImp&) = delete;
  LuZipAssetImp& operator=(const LuZipAssetImp&) = delete;
  struct EndRecord {
    long long position;  // of the record in the file
    uint32_t count;      // total records
    uint32_t centralOffset;
  };
  bool FindEndRecord(long long end, EndRecord& record);
  void ReadDirectory();
  SDL_RWops* Open(int index);

  Luvector<Member> mMembers;
  SDL_RWops* mZip = nullptr;  // shared stream; this source is one holder
  long long mFileSize = 0;
};

#endif
