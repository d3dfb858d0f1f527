#ifndef LUMORA_NODES_FILTER_NODES_H
#define LUMORA_NODES_FILTER_NODES_H

// The base of the off-screen effect nodes. A filter node renders its child
// into a work surface, runs a per-pixel effect (Filter) over the changed part
// into a destination surface and draws that in place of the child. An
// effect may spill `margin` pixels beyond the child, so the node's bounds are
// the child's grown by the margin.
//
// Surfaces, while enabled:
//   destination: the node bounds (child bounds grown by m), pixel (i, j)
//                showing node point (bounds.x + i, bounds.y + j);
//   work:        the child bounds grown by 2m (only when m > 0), so
//                destination pixel (i, j) sits over work pixel (i + m, j + m)
//                and an effect reads the square (i, j)..(i + 2m, j + 2m).
// With margin 0 the effect works in place on the destination surface.
//
// Only the dirty part is drawn and filtered again: invalidations gather into
// one rectangle, grown by 2m so that every destination pixel whose
// neighbourhood changed is recomputed. A child wider or taller than 2048
// pixels, or surfaces that cannot be made, leave the node disabled: it then
// draws the child directly.

#include <SDL/SDL.h>

#include "foundation/event_outlet.h"
#include "graphics/surface.h"
#include "nodes/wrapper_node.h"

class LuFilterNode : public LuWrapperNode {
 public:
  // The largest child width and height that is filtered.
  static const uint32_t kMaxSize = 2048;

  // Disabled, no surfaces. The enable argument is acted on by each
  // subclass constructor, once its own fields are set.
  LuFilterNode(LuNode* child, int margin, bool enable);
  ~LuFilterNode() override;

  // Disabled: the child. Enabled: the dirty part rendered and filtered
  // again, then the destination surface drawn at the node bounds.
  void Draw(LuCanvas& canvas) override;
  // Enabled: a child grown or moved beyond the measured bounds makes the
  // surfaces anew; otherwise the rectangle, grown by 2m, joins the dirty
  // rectangle and goes up grown. Disabled: it goes up unchanged.
  void Invalidate(const LuRect& rect, int pass) override;
  // The node bounds while enabled, the child's while disabled.
  LuRect GetBounds() override;

  // Computes the destination pixels of `rect` (destination coordinates)
  // from `source`: the work surface when the margin is above 0, else the
  // destination surface itself.
  virtual void Filter(const LuRect& rect, SDL_Surface* source, SDL_Surface* destination) = 0;

  // Turning on measures the child and makes the surfaces; turning off
  // releases them. A change invalidates the area concerned (pass 0).
  void Enable(bool on);
  bool IsEnabled() const { return mEnabled; }
  int Margin() const { return mMargin; }
  const LuRect& DirtyRect() const { return mDirty; }
  SDL_Surface* WorkSurface() const { return mWorkSurface.Get(); }
  SDL_Surface* DestinationSurface() const { return mDestination.Get(); }

  // Boolean outlets connected here enable (or, on the second, disable) the
  // node.
  LuEventObserver mEnableObserver;
  LuEventObserver mDisableObserver;

 protected:
  void EnableCallback(const bool& value, void* sender);
  static constexpr LuEventCallback EnableStaticCallback = LuMemberCallback<&LuFilterNode::EnableCallback>;
  void DisableCallback(const bool& value, void* sender);
  static constexpr LuEventCallback DisableStaticCallback = LuMemberCallback<&LuFilterNode::DisableCallback>;

  // rect clipped to the destination size of a source of margin m; false
  // when nothing is left.
  static bool ClipFilterRect(const LuRect& rect, SDL_Surface* source, int m, LuRect& out);

 private:
  LuRect mDirty;
  bool mEnabled = false;
  const int mMargin;
  LuRect mChildBounds;
  LuRect mBounds;
  LuRect mWork;
  LuSurfacePtr mWorkSurface;
  LuSurfacePtr mDestination;
};

#endif
