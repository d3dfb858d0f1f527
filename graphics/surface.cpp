/*
 * Makes surfaces and gives up references to them, keeping the byte total and the hook informed at
 * both ends. Both CreateSurface overloads go through Make, which counts the bytes in; Release
 * counts them out when the last reference goes. The hook is a plain shared variable, so installing
 * one affects the surfaces of every pointer.
 */
#include "graphics/surface.h"

std::atomic<int32_t> LuSurfacePtr::sBytesUsed(0);

namespace {

LuSurfaceHook sHook = nullptr;

void Tell(SDL_Surface* s, LuSurfaceEvent event) {
  if (sHook) sHook(s, event);
}

// Atomic arithmetic on the signed total wraps; it is a diagnostic figure.
int32_t Bytes(int w, int h, int bytesPerPixel) {
  return static_cast<int32_t>(static_cast<uint32_t>(w) * static_cast<uint32_t>(h) *
                              static_cast<uint32_t>(bytesPerPixel));
}

SDL_Surface* Make(int w, int h, int depth, Uint32 rm, Uint32 gm, Uint32 bm, Uint32 am, bool glyphData) {
  if (w < 0 || h < 0) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, depth, rm, gm, bm, am);
  if (!s) return nullptr;
  // Release computes bytes from BitsPerPixel / 8, which would be 0 for depth 7; with 8 it takes
  // out the same one byte per pixel that is added below.
  if (glyphData) s->format->BitsPerPixel = 8;
  // A surface at the address of an earlier one must not inherit its record.
  Tell(s, LuSurfaceEvent::kMade);
  LuSurfacePtr::sBytesUsed.fetch_add(Bytes(w, h, (depth + 7) / 8));
  return s;
}

}  // namespace

LuSurfaceHook LuSetSurfaceHook(LuSurfaceHook hook) {
  LuSurfaceHook previous = sHook;
  sHook = hook;
  return previous;
}

SDL_Surface* CreateSurface(int w, int h, int format) {
  switch (format) {
    case kSurfaceARGB:
      return Make(w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, false);
    case kSurfaceRGB24:
      return Make(w, h, 24, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, false);
    case kSurfaceRGB32:
      return Make(w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, false);
    case kSurface8Bit:
      return Make(w, h, 8, 0x60, 0x1C, 0x03, 0, false);
    case kSurfaceGlyphData:
      return Make(w, h, 7, 0x60, 0x1C, 0x03, 0, true);
    default:
      return Make(w, h, 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF, false);
  }
}

SDL_Surface* CreateSurface(int w, int h, SDL_PixelFormat* format) {
  if (!format) return nullptr;
  return Make(w, h, format->BitsPerPixel, format->Rmask, format->Gmask, format->Bmask, format->Amask, false);
}

LuSurfacePtr& LuSurfacePtr::operator=(LuSurfacePtr&& other) noexcept {
  if (this != &other) {
    // If both pointers hold the same surface at count 2, Release lowers it to 1 and the surface
    // taken here stays valid.
    SDL_Surface* taken = other.mSurface;
    other.mSurface = nullptr;
    Release();
    mSurface = taken;
  }
  return *this;
}

LuSurfacePtr& LuSurfacePtr::operator=(SDL_Surface* s) {
  AddRef(s);
  Release();
  mSurface = s;
  return *this;
}

void LuSurfacePtr::Release() {
  SDL_Surface* s = mSurface;
  if (!s) return;
  mSurface = nullptr;
  // Tested before SDL_FreeSurface, which lowers the count and frees at zero: the size and the hook
  // both need the surface while it still exists.
  if (s->refcount == 1) {
    sBytesUsed.fetch_sub(Bytes(s->w, s->h, s->format->BitsPerPixel / 8));
    Tell(s, LuSurfaceEvent::kFreeing);
  }
  SDL_FreeSurface(s);
}
