/*
 * Shows part of a reference-held surface and tests mouse hits against its alpha. The constructors
 * and SetPicture give mSource and mDestination equal sizes, so drawing does not scale and a hit
 * point needs just a shift to reach its pixel. The JPEG variant decodes once in its constructor
 * and then hands the result to SetPicture.
 */
#include "nodes/picture_node.h"

#include "graphics/asset_manager.h"
#include "graphics/canvas.h"
#include "graphics/jpeg_codec.h"
#include "graphics/pixel_access.h"

namespace {

LuRect WholeSurface(SDL_Surface* s) {
  return s ? LuRect(0, 0, static_cast<uint32_t>(s->w), static_cast<uint32_t>(s->h)) : LuRect();
}

}  // namespace

// ---------------------------------------------------------------------------
// LuPictureNode

LuPictureNode::LuPictureNode(SDL_Surface* s) : mPictureObserver(PictureStaticCallback, this) {
  mSurface = s;
  mSource = mDestination = WholeSurface(s);
}

LuPictureNode::LuPictureNode(SDL_Surface* s, const LuRect& window, int x, int y)
    : mPictureObserver(PictureStaticCallback, this) {
  mSurface = s;
  // Without a surface both rectangles stay empty.
  if (!s) return;
  // The window is expressed in picture coordinates, cut to the surface, then moved back. For the
  // window (10, 10, 50, 50) and a 40 x 40 picture at (30, 0), wanted is (-20, 10, 50, 50), mSource
  // (0, 10, 30, 30) and mDestination (20, 0, 30, 30).
  LuRect wanted(window.x - x, window.y - y, window.w, window.h);
  LuRect whole = WholeSurface(s);
  LuCanvas::IntersectRect(&wanted, &whole, &mSource);
  mDestination = LuRect(mSource.x + x - window.x, mSource.y + y - window.y, mSource.w, mSource.h);
}

void LuPictureNode::SetPicture(SDL_Surface* s) {
  if (s != mSurface.Get()) mSurface = s;
  // Must come before mDestination is overwritten, or the old picture's area would not be redrawn.
  Invalidate(mDestination, 0);
  mSource = mDestination = WholeSurface(s);
  Invalidate(mDestination, 0);
}

void LuPictureNode::PictureCallback(SDL_Surface* const& s, void*) { SetPicture(s); }

void LuPictureNode::Draw(LuCanvas& canvas) {
  if (mSurface) canvas.DrawRect(mSurface.Get(), mSource, mDestination);
}

bool LuPictureNode::SetMousePath(int x, int y) {
  isMousePath = false;
  if (!mDestination.Contains(x, y)) return false;
  const int px = x + mSource.x - mDestination.x;
  const int py = y + mSource.y - mDestination.y;
  SDL_Surface* s = mSurface.Get();
  // SDL requires the lock before pixels are read, and both paths out of it unlock. SDL_GetRGBA
  // reports alpha 255 for formats without an alpha channel, so such a picture is hit everywhere.
  if (s && SDL_LockSurface(s) == 0) {
    if (s->pixels) {
      unsigned int pixel = getpixel(s, px, py);
      SDL_UnlockSurface(s);
      Uint8 r, g, b, a;
      SDL_GetRGBA(pixel, s->format, &r, &g, &b, &a);
      isMousePath = a > 100;
      return isMousePath;
    }
    SDL_UnlockSurface(s);
  }
  isMousePath = true;
  return true;
}

// ---------------------------------------------------------------------------
// LuJpegPictureNode

LuJpegPictureNode::LuJpegPictureNode(const Lustring& name) : mName(name) {
  SDL_RWops* stream = LuAssetManager::GlobalAssetManager().GetAsset(mName.c_str());
  if (!stream) return;
  SDL_Surface* picture = IMG_LoadJPG_RW(stream);
  // A failed decode passes null here, which leaves an empty picture. IMG_LoadJPG_RW does not close
  // the stream, so that is done separately.
  SetPicture(picture);
  SDL_RWclose(stream);
  // The node's own reference is now the only one.
  if (picture) SDL_FreeSurface(picture);
}
