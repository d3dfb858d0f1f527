#ifndef LUMORA_NODES_CLIPPING_NODE_H
#define LUMORA_NODES_CLIPPING_NODE_H

// Shows only the part of its child inside a clip rectangle: drawing, bounds,
// invalidations and the mouse are all cut to it. The child is not moved; the
// clip rectangle is in the node's frame, which is also the child's.

#include "foundation/event_outlet.h"
#include "nodes/wrapper_node.h"

class LuClippingNode : public LuWrapperNode {
 public:
  LuClippingNode(const LuRect& clip, LuNode* child);

  // Draws nothing when the canvas clips the clip rectangle away.
  void Draw(LuCanvas& canvas) override;
  // The clip rectangle intersected with the child's bounds.
  LuRect GetBounds() override;
  // The same as SetClipRect.
  void SetBounds(const LuRect& rect) override;
  // A point outside the clip never reaches the child.
  bool SetMousePath(int x, int y) override;
  // Passes up the part inside the clip, nothing when that is empty.
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;

  // Each invalidates the bounds, stores, and invalidates the new bounds
  // (pass 0), also when the value is unchanged.
  void SetClipRect(const LuRect& r);
  void SetWidth(int w);
  void SetHeight(int h);
  const LuRect& ClipRect() const { return mClip; }

  // Connected to a LuRect outlet: the clip takes that rectangle's width and
  // height (its position stays); nothing happens when the size is equal.
  LuEventObserver mClipBoundsObserver;

 protected:
  void BoundsCallback(const LuRect& r, void* sender);
  static constexpr LuEventCallback BoundsStaticCallback = LuMemberCallback<&LuClippingNode::BoundsCallback>;

  LuRect mClip;
};

#endif
