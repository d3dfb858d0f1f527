/*
 * Serves the regular files of one folder as asset streams by index or name, and builds on that to
 * pack a folder, list an archive or unpack one. Packing hands a LuFolderAssetImp to a
 * LuAssetManager, which then owns it and pulls its entries by index. Listing and extraction get a
 * reader from OpenArchive and delete it themselves. Failures of these three return -1, with a
 * message if the caller passed error; an extraction that fails leaves the files it has already
 * written.
 */
#include "graphics/asset_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "foundation/stream_filters.h"
#include "graphics/asset_manager.h"

LuFolderAssetImp::LuFolderAssetImp(const char* folder) : mOk(false) {
  DIR* dir = folder ? opendir(folder) : nullptr;
  if (!dir) return;
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  while (dirent* d = readdir(dir)) {
    if (d->d_name[0] == '.') continue;
    std::string path = base + d->d_name;
    struct stat st;
    // stat follows links, so a link to a regular file is listed too, while subfolders, devices and
    // broken links are passed over.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    mFiles.push_back({d->d_name, path});
  }
  closedir(dir);
  // readdir promises no order; sorting gives the entries of an unchanged folder the same indexes
  // each time.
  std::sort(mFiles.begin(), mFiles.end(), [](const File& a, const File& b) { return a.name < b.name; });
  mOk = true;
}

void LuFolderAssetImp::AddFile(const std::string& name, const std::string& path) {
  // A replaced entry keeps its index and a new one goes to the end, outside the sorted order, so
  // indexes already in use stay valid. Names also stay unique.
  for (File& f : mFiles)
    if (f.name == name) {
      f.path = path;
      return;
    }
  mFiles.push_back({name, path});
}

SDL_RWops* LuFolderAssetImp::GetAsset(const char* name) {
  if (!name) return nullptr;
  for (const File& f : mFiles)
    if (f.name == name) return SDL_RWFromFile(f.path.c_str(), "rb");
  return nullptr;
}

SDL_RWops* LuFolderAssetImp::GetAsset(int index, char* name) {
  // Null past the end is what lets callers count up from 0 until nothing comes back.
  if (index < 0 || static_cast<size_t>(index) >= mFiles.size()) return nullptr;
  const File& f = mFiles[static_cast<size_t>(index)];
  if (name) {
    // The caller's buffer must hold 256 bytes; a longer name is cut to 255 bytes and the NUL.
    std::strncpy(name, f.name.c_str(), 256);
    name[255] = 0;
  }
  return SDL_RWFromFile(f.path.c_str(), "rb");
}

int LuFolderAssetImp::GetType(int index) {
  SDL_RWops* rw = GetAsset(index, nullptr);
  if (!rw) return kAssetNone;
  unsigned char b[4];
  int got = SDL_RWread(rw, b, 1, 4);
  SDL_RWclose(rw);
  return static_cast<int>(AssetTypeOfData(b, got < 0 ? 0 : got));
}

bool IsSafeEntryName(const char* name) {
  if (!name || !*name) return false;
  size_t n = std::strlen(name);
  // The ".." test matches anywhere, so "a..b" is refused as well as "..".
  if (n > 255 || std::strcmp(name, ".") == 0 || std::strstr(name, "..")) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

namespace {

LuFileAssetImp* OpenArchive(const char* path, std::string* error) {
  SDL_RWops* file = path ? SDL_RWFromFile(path, "rb") : nullptr;
  if (!file) {
    if (error) *error = std::string("cannot open ") + (path ? path : "(null)");
    return nullptr;
  }
  // A whole archive stored as zlib data is inflated on the fly.
  return new LuFileAssetImp(SDL_RWCompress(file, false, nullptr, 0));
}

bool CopyToFile(SDL_RWops* in, int fd) {
  char chunk[4096];
  for (;;) {
    int got = SDL_RWread(in, chunk, 1, sizeof chunk);
    if (got <= 0) return true;
    // write may take fewer bytes than offered, so the rest is offered again from done; an
    // interrupted call is repeated.
    for (int done = 0; done < got;) {
      ssize_t w = write(fd, chunk + done, static_cast<size_t>(got - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += static_cast<int>(w);
    }
  }
}

}  // namespace

int PackAssetFolder(const char* folder, const char* archivePath, bool compress, const char* dictionaryPath,
                    std::string* error) {
  LuFolderAssetImp* source = new LuFolderAssetImp(folder);
  if (!source->Ok()) {
    delete source;
    if (error) *error = std::string("cannot read folder ") + (folder ? folder : "(null)");
    return -1;
  }
  if (dictionaryPath) {
    struct stat st;
    // WriteToFile silently goes without a dictionary that is empty or too long, so the size is
    // checked here, where it can be reported.
    if (stat(dictionaryPath, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        st.st_size > static_cast<off_t>(kMaxAssetDictionary)) {
      delete source;
      if (error) *error = std::string("dictionary must be a file of 1 to 32768 bytes: ") + dictionaryPath;
      return -1;
    }
    source->AddFile("dictionary", dictionaryPath);
  }
  // From here the manager deletes source on every return; the returns above had to do it
  // themselves.
  LuAssetManager manager(source);
  // Opening with "wb" empties an existing archive, so it waits until the folder and dictionary
  // have been checked.
  SDL_RWops* out = archivePath ? SDL_RWFromFile(archivePath, "wb") : nullptr;
  if (!out) {
    if (error) *error = std::string("cannot create ") + (archivePath ? archivePath : "(null)");
    return -1;
  }
  LuArchiveWriteOptions options;
  options.compress = compress;
  if (manager.WriteToFile(out, options) != 0) {
    if (error) *error = std::string("writing failed: ") + archivePath;
    return -1;
  }
  return 0;
}

int ListAssetArchive(const char* archivePath, std::string* listing, std::string* error) {
  LuFileAssetImp* archive = OpenArchive(archivePath, error);
  if (!archive) return -1;
  std::string text;
  for (unsigned i = 0; i < archive->directory.size; ++i) {
    const LuAsset& a = archive->directory[i];
    // Holds the numeric columns only, at most 35 characters; the name has no such bound and is
    // appended separately.
    char line[64];
    std::snprintf(line, sizeof line, "%u\t%u\t%u\t%d\t", i, a.type, a.size, a.flag ? 1 : 0);
    text += line;
    text += a.name.c_str();
    text += '\n';
  }
  delete archive;
  if (listing) *listing = text;
  return 0;
}

int ExtractAssetArchive(const char* archivePath, const char* folder, int* skipped, std::string* error) {
  if (skipped) *skipped = 0;
  if (!folder || (mkdir(folder, 0755) != 0 && errno != EEXIST)) {
    if (error) *error = std::string("cannot make folder ") + (folder ? folder : "(null)");
    return -1;
  }
  LuFileAssetImp* archive = OpenArchive(archivePath, error);
  if (!archive) return -1;
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  std::set<std::string> written;
  int result = 0;
  for (int i = 0; result == 0; ++i) {
    char name[256];
    SDL_RWops* in = archive->GetAsset(i, name);
    if (!in) break;
    // The name check runs first, so a refused name never enters written. Of entries sharing a
    // name, the first is kept.
    if (!IsSafeEntryName(name) || !written.insert(name).second) {
      SDL_RWclose(in);
      if (skipped) ++*skipped;
      continue;
    }
    std::string path = base + name;
    // An existing file is overwritten, but a link under that name makes open fail, which ends the
    // extraction with an error instead of counting as skipped.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
    bool ok = fd >= 0 && CopyToFile(in, fd);
    // close can report a write error that was delayed, so its result counts too.
    if (fd >= 0 && close(fd) != 0) ok = false;
    SDL_RWclose(in);
    if (!ok) {
      if (error) *error = "cannot write " + path;
      result = -1;
    }
  }
  delete archive;
  return result;
}
