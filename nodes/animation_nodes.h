#ifndef LUMORA_NODES_ANIMATION_NODES_H
#define LUMORA_NODES_ANIMATION_NODES_H

// Nodes that move their content over time with a task:
//   LuAnimationNode       shows a tall child page by page through a window,
//                         one window height every interval, starting again
//                         after the last page;
//   LuAnimatedOffsetNode  an offset node that glides to a new offset, in a
//                         fixed time with the shared ease-out rule or at a
//                         fixed speed (horizontal movement first).
// Main thread only, like every node.

#include "foundation/event_outlet.h"
#include "foundation/task.h"
#include "nodes/clipping_node.h"
#include "nodes/offset_nodes.h"

class LuAnimationNode : public LuClippingNode, public LuTask {
 public:
  // An interval of 0 counts as 1 ms a page.
  LuAnimationNode(const LuRect& window, LuNode* content, unsigned int interval);

  void PerformTask(unsigned elapsed, unsigned calls) override;

  LuOffsetNode* Inner() const { return mInner.get(); }

 private:
  LuTypedNode<LuOffsetNode> mInner;
  LuRect mContentBounds;
  unsigned int mInterval;
};

class LuAnimatedOffsetNode : public LuOffsetNode, public LuTask {
 public:
  // Timed glides of `duration` ms; rests at (x, y).
  LuAnimatedOffsetNode(unsigned int duration, int x, int y, LuNode* child);
  // Glides at `speed` / 1024 pixels a millisecond; the bool only selects
  // this form.
  LuAnimatedOffsetNode(bool speedMode, unsigned int speed, int x, int y, LuNode* child);

  // Starts a glide from the present offset to (x, y), unless the node is
  // already gliding to, or resting at, that target.
  void SetAnimatedOffset(int x, int y);
  bool IsAnimating() const { return IsEnabled(); }

  void PerformTask(unsigned elapsed, unsigned calls) override;

  // bool: true when a glide starts, false when it ends.
  LuEventOutlet mAnimatingOutlet;

 private:
  void EndGlide();

  int mTargetX, mTargetY;
  int mStartX, mStartY;
  unsigned int mParameter;
  bool mTimed;
};

#endif
