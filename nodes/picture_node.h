#ifndef LUMORA_NODES_PICTURE_NODE_H
#define LUMORA_NODES_PICTURE_NODE_H

// Pictures: part of a shared surface shown in a rectangle (LuPictureNode),
// and the same loaded from a JPEG asset (LuJpegPictureNode).
//
// The node draws its source rectangle of the surface into its destination
// rectangle, which is also its bounds. The hit test looks at the picture's
// alpha channel: only pixels with alpha above 100 are hit, so transparent
// parts let the mouse through to what lies below.

#include <SDL/SDL.h>

#include "foundation/event_outlet.h"
#include "foundation/lustring.h"
#include "graphics/geometry.h"
#include "graphics/surface.h"
#include "nodes/node.h"

class LuPictureNode : public LuNode {
 public:
  // Shows the whole surface at (0, 0). The node takes its own reference on
  // the surface (null allowed: an empty picture).
  explicit LuPictureNode(SDL_Surface* s = nullptr);
  // Shows the part of the picture, placed at (x, y), that falls inside
  // `window`, positioned relative to the window's corner; the part outside
  // the picture's edges is cut.
  LuPictureNode(SDL_Surface* s, const LuRect& window, int x, int y);

  // Holds the new surface and shows all of it at (0, 0); invalidates the old
  // and the new area (always, also for the surface already held).
  void SetPicture(SDL_Surface* s);
  SDL_Surface* GetPicture() const { return mSurface.Get(); }

  LuRect GetBounds() override { return mDestination; }
  void Draw(LuCanvas& canvas) override;
  // On the path when inside the destination and the picture's pixel there
  // has alpha above 100 (or the pixels cannot be read).
  bool SetMousePath(int x, int y) override;

  // Connecting an SDL_Surface* outlet here calls SetPicture.
  LuEventObserver mPictureObserver;
  LuSurfacePtr mSurface;
  LuRect mSource;       // the part of the surface shown
  LuRect mDestination;  // where it is shown; the bounds

 protected:
  void PictureCallback(SDL_Surface* const& s, void* sender);
  static constexpr LuEventCallback PictureStaticCallback = LuMemberCallback<&LuPictureNode::PictureCallback>;
};

// A picture decoded from the named JPEG asset of the global asset manager;
// empty when the asset is missing or cannot be decoded.
class LuJpegPictureNode : public LuPictureNode {
 public:
  explicit LuJpegPictureNode(const Lustring& name);

  Lustring mName;
};

#endif
