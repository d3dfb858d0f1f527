// Archive building and unpacking on disk: an asset source over the files of
// one folder, and the list and extract operations of the archive tool.
#ifndef LUMORA_GRAPHICS_ASSET_FOLDER_H
#define LUMORA_GRAPHICS_ASSET_FOLDER_H

#include <string>
#include <vector>

#include "graphics/asset_archive.h"

// The regular files of a folder (not its subfolders, not names beginning
// with a dot), in byte order of their names, as entries named by the file
// name. Files can also be added under a chosen name.
class LuFolderAssetImp : public LuAssetImp {
 public:
  // Reads the folder's listing; Ok() tells whether it could be read.
  explicit LuFolderAssetImp(const char* folder);
  LuFolderAssetImp() : mOk(true) {}

  bool Ok() const { return mOk; }
  // Adds (or, for a name already present, replaces) an entry read from path.
  void AddFile(const std::string& name, const std::string& path);

  SDL_RWops* GetAsset(const char* name) override;
  SDL_RWops* GetAsset(int index, char* name) override;
  int GetType(int index) override;

 private:
  struct File {
    std::string name;
    std::string path;
  };
  std::vector<File> mFiles;
  bool mOk;
};

// Whether an entry name may become a file name inside a folder: not empty,
// at most 255 bytes, no "/", "\" or "..", not ".", no control characters.
bool IsSafeEntryName(const char* name);

// Packs a folder into an archive file (with compress, entries are deflated,
// against the dictionary when one is given). Returns 0 on success; error
// gets a message otherwise.
int PackAssetFolder(const char* folder, const char* archivePath, bool compress, const char* dictionaryPath,
                    std::string* error);

// One line per entry: index, type, stored size, flag and name.
int ListAssetArchive(const char* archivePath, std::string* listing, std::string* error);

// Writes every entry into folder (made when missing) as a file named by the
// entry. Entries with unsafe names, or with a name already written, are
// skipped and counted in skipped; existing links are never followed.
int ExtractAssetArchive(const char* archivePath, const char* folder, int* skipped, std::string* error);

#endif
