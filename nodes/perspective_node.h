#ifndef LUMORA_NODES_PERSPECTIVE_NODE_H
#define LUMORA_NODES_PERSPECTIVE_NODE_H

// Shows its child as if the child's plane were turned away from the viewer
// about a vertical axis (horizontal warp: the scale changes along x) or a
// horizontal axis (vertical warp: the scale changes along y). The child is
// rendered into a source surface, the changed part is warped pixel by pixel
// with filtered sampling into a destination surface, and that is drawn.
//
// Two forms: integers a and d (a child point x maps to a*x / (d - x)), or an
// angle and a distance d. Points and rectangles map between the child's
// frame and the node's by the same formulas, so bounds, invalidations and
// mouse points agree with the picture. The areas are measured whenever the
// node is enabled. Main thread only, like every node.

#include <SDL/SDL.h>

#include "graphics/surface.h"
#include "nodes/wrapper_node.h"

class LuPerspectiveNode : public LuWrapperNode {
 public:
  // Angle form (radians); enabled.
  LuPerspectiveNode(double angle, int d, LuNode* child, bool horizontal);
  // Integer form; enabled.
  LuPerspectiveNode(int a, int d, LuNode* child, bool horizontal);
  ~LuPerspectiveNode() override;

  // On: both areas become the child's bounds and the surfaces are made.
  // Off: the surfaces are released. Either way the bounds are invalidated.
  void Enable(bool on);
  bool IsEnabled() const { return mEnabled; }
  // Angle form: new parameters on the same surfaces.
  void SetParameters(double angle, int d);
  // Integer form: the node is measured again with new surfaces.
  void SetParameters(int a, int d);

  // Child frame to node frame, and back.
  LuPoint DestinationPoint(const LuPoint& p) const;
  LuPoint SourcePoint(const LuPoint& p) const;
  // The box of the four corners of r grown by one pixel, mapped.
  LuRect DestinationBounds(const LuRect& r) const;
  LuRect SourceBounds(const LuRect& r) const;

  void Draw(LuCanvas& canvas) override;
  void Invalidate(const LuRect& rect, int pass) override;
  LuRect GetBounds() override;
  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool SetMousePath(int x, int y) override;
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;

  // Warps the destination pixels of `rect` (destination coordinates) from
  // the source surface.
  virtual void Filter(const LuRect& rect, SDL_Surface* source, SDL_Surface* destination);

  const LuRect& DirtyRect() const { return mDirty; }
  SDL_Surface* DestinationSurface() const { return mDestination.Get(); }

 private:
  LuRect mDirty;
  LuRect mDestinationArea;
  LuRect mSourceArea;
  int mA = 0;
  int mD = 0;
  double mAngle = 0;
  bool mHorizontal;
  bool mAngleForm;
  bool mEnabled = false;
  LuSurfacePtr mSource;
  LuSurfacePtr mDestination;
};

#endif
