// The asset manager: a facade over one asset source that opens entries as
// streams, decodes pictures and text from them and writes archives.
//
// Pictures and the keep flag: with keep true the caller gets one SDL
// reference and frees the surface with SDL_FreeSurface; with keep false the
// surface comes back with its SDL reference count at 0, for the first
// LuSurfacePtr that takes it to own alone.
//
// Streams passed to GetSurface and GetText are always closed.
#ifndef LUMORA_GRAPHICS_ASSET_MANAGER_H
#define LUMORA_GRAPHICS_ASSET_MANAGER_H

#include <SDL/SDL.h>

#include "foundation/lustring.h"
#include "graphics/asset_archive.h"
#include "graphics/geometry.h"

// How WriteToFile stores entries.
struct LuArchiveWriteOptions {
  // Deflate every entry but "dictionary" (against the source's "dictionary"
  // entry when it holds 1 to kMaxAssetDictionary bytes).
  bool compress = false;
};

class LuAssetManager {
 public:
  // Takes ownership of the source (null allowed).
  explicit LuAssetManager(LuAssetImp* source = nullptr);
  ~LuAssetManager();

  // The process-wide manager; its source is deleted at exit.
  static LuAssetManager& GlobalAssetManager();

  // Deletes the current source and installs the new one.
  void SetAssetImp(LuAssetImp* source);
  LuAssetImp* GetAssetImp() const { return mSource; }

  SDL_RWops* GetAsset(const char* name);
  SDL_RWops* GetAsset(int index, char* name);
  int GetType(int index);  // kAssetNone without a source

  // Decodes a picture chosen by its first four bytes: Photoshop, JPEG, PNG,
  // BMP, PPM (P6), TGA for anything else; Paint Shop Pro, GIF, Softimage
  // PIC and JPEG 2000 are refused. Null on failure.
  SDL_Surface* GetSurface(SDL_RWops* stream, bool keep);
  SDL_Surface* GetSurface(const char* name, bool keep);
  SDL_Surface* GetSurface(int index, bool keep);

  // The whole stream as text, each 4096-byte chunk up to its first NUL.
  Lustring GetText(SDL_RWops* stream);
  Lustring GetText(const char* name);
  Lustring GetText(int index);

  // A new surface of rect's size holding that rectangle of the picture;
  // null for a null picture. A source surface at count 0 is freed here.
  SDL_Surface* CutSurface(SDL_Surface* source, const LuRect& rect, bool keep);
  SDL_Surface* CutSurface(SDL_RWops* stream, const LuRect& rect, bool keep);

  // Writes every entry of the source as a current-form archive and closes
  // out. Returns the close result, or -1 when any step failed.
  int WriteToFile(SDL_RWops* out);
  int WriteToFile(SDL_RWops* out, const LuArchiveWriteOptions& options);

 private:
  LuAssetManager(const LuAssetManager&) = delete;
  LuAssetManager& operator=(const LuAssetManager&) = delete;
  LuAssetImp* mSource;
};

#endif
