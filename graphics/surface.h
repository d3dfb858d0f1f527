// Surfaces: the factory for new SDL surfaces, the shared owning pointer
// that counts through the surface's own SDL reference count, the global
// byte counter, and the pixel-address helpers. A surface is a picture in
// memory and knows nothing of OpenGL: a layer that keeps a record beside
// surfaces (the texture cache) hears of their making and their end through
// the one hook below.
#ifndef LUMORA_GRAPHICS_SURFACE_H
#define LUMORA_GRAPHICS_SURFACE_H

#include <SDL/SDL.h>

#include <atomic>
#include <cstdint>

// Format codes of CreateSurface. Any code not listed makes the default
// 32-bit surface: red in the highest byte, alpha in the lowest, so the bytes
// lie in memory as alpha, blue, green, red on a little-endian processor.
enum {
  kSurfaceRGBA = 0,       // default
  kSurfaceARGB = 3,       // 32-bit, alpha in the high byte
  kSurfaceRGB24 = 5,      // 24-bit RGB
  kSurfaceRGB32 = 9,      // 32-bit without alpha
  kSurface8Bit = 11,      // 8-bit, 3-3-2 masks
  kSurfaceGlyphData = 12  // depth 7, reported as 8 bits per pixel
};

// What the surface hook hears: a surface was just made by CreateSurface
// (a record left at its address by an earlier surface is not its own), or
// its last LuSurfacePtr reference is being given up (it is freed next).
enum class LuSurfaceEvent { kMade, kFreeing };
using LuSurfaceHook = void (*)(SDL_Surface* surface, LuSurfaceEvent event);
// Installs the one hook (null for none, the start value) and returns the
// one it replaces; the texture cache installs its own when it makes its
// first record. Main thread only.
LuSurfaceHook LuSetSurfaceHook(LuSurfaceHook hook);

// A new software surface; the caller owns the creation reference (normally
// by adopting it into an LuSurfacePtr). Null when SDL cannot make it. Main
// thread only: the hook hears of it. (The image readers' surfaces carry no
// record and may be made anywhere.)
SDL_Surface* CreateSurface(int w, int h, int format);
// Same size rules with the bits per pixel and masks of format (the palette
// is not copied).
SDL_Surface* CreateSurface(int width, int height, SDL_PixelFormat* format);
// The same with the format by reference, as the game's code passes it.
inline SDL_Surface* CreateSurface(int width, int height, const SDL_PixelFormat& format) {
  return CreateSurface(width, height, const_cast<SDL_PixelFormat*>(&format));
}

// Address of byte `channel` of pixel (column, row); no lock, no bounds check.
inline unsigned char* PCPointer(SDL_Surface* s, int row, int column, int channel) {
  return static_cast<unsigned char*>(s->pixels) + static_cast<ptrdiff_t>(row) * s->pitch +
         static_cast<ptrdiff_t>(column) * s->format->BytesPerPixel + channel;
}
// Address of a 4-byte pixel; the surface must have 4 bytes per pixel.
inline unsigned char* PPointer(SDL_Surface* s, int row, int column) {
  return static_cast<unsigned char*>(s->pixels) + static_cast<ptrdiff_t>(row) * s->pitch +
         static_cast<ptrdiff_t>(column) * 4;
}

// Shares a surface through SDL's own reference count (SDL_Surface::refcount).
//
// - LuSurfacePtr(surface) adopts the creation reference of a surface that
//   came straight from CreateSurface or an image reader (count unchanged).
// - Copying, and assigning a raw surface (ptr = surface), add a reference;
//   an asset handed out with keep false stands at count 0 for this.
// - Release() and the destructor give up this pointer's reference. The
//   last one counts the bytes out, tells the hook (the texture cache then
//   deletes the surface's textures with its record), and frees the surface.
// Main thread only, like the texture records; sBytesUsed alone is atomic.
class LuSurfacePtr {
 public:
  // Bytes counted in by CreateSurface minus bytes counted out at last
  // releases; a diagnostic total only.
  static std::atomic<int32_t> sBytesUsed;

  LuSurfacePtr() : mSurface(nullptr) {}
  explicit LuSurfacePtr(SDL_Surface* adopted) : mSurface(adopted) {}
  LuSurfacePtr(const LuSurfacePtr& other) : mSurface(other.mSurface) { AddRef(mSurface); }
  LuSurfacePtr(LuSurfacePtr&& other) noexcept : mSurface(other.mSurface) { other.mSurface = nullptr; }
  ~LuSurfacePtr() { Release(); }

  LuSurfacePtr& operator=(const LuSurfacePtr& other) { return *this = other.mSurface; }
  LuSurfacePtr& operator=(LuSurfacePtr&& other) noexcept;
  // Takes a new reference on s (the new one is counted before the old one
  // is let go, so assigning a surface to the pointer that holds it is safe).
  LuSurfacePtr& operator=(SDL_Surface* s);

  // Gives up this pointer's reference and leaves it null.
  void Release();

  SDL_Surface* Get() const { return mSurface; }
  operator SDL_Surface*() const { return mSurface; }
  SDL_Surface* operator->() const { return mSurface; }
  explicit operator bool() const { return mSurface != nullptr; }

 private:
  static void AddRef(SDL_Surface* s) {
    if (s) ++s->refcount;
  }
  SDL_Surface* mSurface;
};

#endif
