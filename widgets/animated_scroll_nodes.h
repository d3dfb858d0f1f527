#ifndef LUMORA_WIDGETS_ANIMATED_SCROLL_NODES_H
#define LUMORA_WIDGETS_ANIMATED_SCROLL_NODES_H

// Two variants of the scroll node (no tile, line step 10).
//
// LuAnimatedScrollNode glides to a target offset with the shared ease-out
// motion (foundation/eased_motion.h) over a fixed duration; every pass moves
// the offsets through SetOffset with all its notifications. The immediate
// setters and the scroll operations still move at once.
//
// LuSmartScrollNode keeps what the viewport shows in a cache surface of the
// viewport's size laid out as a wrap-around ring: the child's point (u, v)
// lives at cache pixel (u mod w, v mod h), mod being the remainder in
// [0, w). Scrolling draws the child only into the strip that comes into
// view (at most one cache per axis), a child's redraw request redraws only
// its area, and drawing the node is four copies of the cache. A viewport
// of zero width or height has no cache and shows nothing.
//
// Main thread only. The nodes hold their child like the scroll node; the
// cached node owns its cache surface and canvas.

#include <SDL/SDL.h>

#include "foundation/task.h"
#include "graphics/surface.h"
#include "widgets/scroll_node.h"

class LuSDLCanvas;

class LuAnimatedScrollNode : public LuScrollNode, public LuTask {
 public:
  // The task is registered disabled.
  LuAnimatedScrollNode(unsigned durationMs, const LuRect& rect, LuNode* child);
  ~LuAnimatedScrollNode() override;

  // Starts a motion from the current offsets to (x, y) unless that is the
  // target already. A new target during a motion restarts it from where the
  // offsets stand.
  void SetAnimatedOffset(int x, int y);
  // One coordinate of the target; the other keeps its last target (0
  // before any motion), so that axis moves there too.
  void SetAnimatedXOffset(int x);
  void SetAnimatedYOffset(int y);

  void PerformTask(unsigned elapsed, unsigned calls) override;

  int GetTargetX() const { return mTargetX; }
  int GetTargetY() const { return mTargetY; }

 protected:
  void Start();

  int mTargetX = 0;
  int mTargetY = 0;
  int mStartX = 0;
  int mStartY = 0;
  unsigned mDuration;
};

class LuSmartScrollNode : public LuScrollNode {
 public:
  // The cache in the 32-bit format with alpha in the high byte.
  LuSmartScrollNode(const LuRect& rect, LuNode* child);
  // The cache in the given pixel format.
  LuSmartScrollNode(const SDL_PixelFormat& format, const LuRect& rect, LuNode* child);
  ~LuSmartScrollNode() override;

  void Draw(LuCanvas& canvas) override;
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;
  void SetOffset(int x, int y) override;
  void SetXOffset(int x) override;
  void SetYOffset(int y) override;

  // Redraws the whole cache from the child.
  void ResetCache();
  SDL_Surface* GetCache() const { return mCache.Get(); }

 protected:
  void MakeCanvas();
  // ResetCache and SetOffset without the counted reference to the node
  // they take (the constructors run them while nobody counts the node).
  void FillCache();
  void MoveTo(int x, int y);
  // Draws the child's area `strip` (child coordinates) into the cache at
  // its ring position and at the three wrapped positions.
  void DrawStrip(const LuRect& strip);

  LuSurfacePtr mCache;
  LuSDLCanvas* mCacheCanvas = nullptr;
};

#endif
