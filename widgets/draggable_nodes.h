#ifndef LUMORA_WIDGETS_DRAGGABLE_NODES_H
#define LUMORA_WIDGETS_DRAGGABLE_NODES_H

// Nodes that follow the mouse while a button is held. A drag lasts from
// the press that started it to the next release of any button; while it
// runs, the node holds the view's capture and scaled pictures are drawn
// unfiltered (the node holds a LuFilteringHold). A node destroyed during a
// drag ends it: its hold is let go and the dragging outlet sends false.
// Main thread only.

#include <SDL/SDL.h>

#include "foundation/event_outlet.h"
#include "foundation/task.h"
#include "graphics/image_drawing.h"
#include "nodes/offset_nodes.h"
#include "nodes/wrapper_node.h"

// An offset node whose offset follows the pointer during a drag, keeping
// the point where it was grabbed under the pointer.
class LuDraggableNode : public LuOffsetNode {
 public:
  // `cursor` is shown while the pointer is over the node (may be null).
  LuDraggableNode(int x, int y, LuNode* child, SDL_Cursor* cursor);
  ~LuDraggableNode() override;

  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool HandleMouseEnter() override;
  bool HandleMouseLeave() override;
  bool HandleMouseUp(LuNodeView& view, unsigned char button) override;
  bool HandleMouseDown(LuNodeView& view, unsigned char button) override;

  bool IsDragging() const { return mDragging; }

  // bool: true when a drag starts, false when it ends; the node as sender.
  LuEventOutlet mDraggingOutlet;

 protected:
  // The offset for the pointer at (x, y) during a drag.
  virtual LuPoint DragOffset(int x, int y) { return LuPoint(x - mGrabX, y - mGrabY); }
  void EndDrag();

  bool mDragging = false;
  int mGrabX = 0;
  int mGrabY = 0;
  SDL_Cursor* mCursor;
  // Held for the length of a drag.
  LuFilteringHold mFilteringHold;
};

// A draggable whose offset stays within x in [K.x, K.x + K.w] and y in
// [K.y, K.y + K.h] during a drag: the thumb carrier of the sliders.
class LuConstrainedDraggableNode : public LuDraggableNode {
 public:
  LuConstrainedDraggableNode(const LuRect& constraint, int x, int y, LuNode* child, SDL_Cursor* cursor);
  ~LuConstrainedDraggableNode() override;

  const LuRect& Constraint() const { return mConstraint; }

 protected:
  LuPoint DragOffset(int x, int y) override;

  LuRect mConstraint;
};

// A constrained draggable that can also glide to a target offset, easing
// out over a fixed duration (the glide is not kept inside the constraint).
// mAnimatingOutlet sends true when a glide starts and false when it ends.
class LuAnimatedDraggableNode : public LuConstrainedDraggableNode, public LuTask {
 public:
  LuAnimatedDraggableNode(unsigned durationMs, const LuRect& constraint, int x, int y, LuNode* child);
  ~LuAnimatedDraggableNode() override;

  void SetAnimatedOffset(int x, int y);
  void PerformTask(unsigned elapsed, unsigned calls) override;

  LuEventOutlet mAnimatingOutlet;

 protected:
  int mTargetX, mTargetY;
  int mStartX, mStartY;
  unsigned mDuration;
};

// Captures a press and hands its child the pointer's movement relative to
// the press point while the button is held.
class LuWindowDraggerNode : public LuWrapperNode {
 public:
  explicit LuWindowDraggerNode(LuNode* child);
  ~LuWindowDraggerNode() override;

  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool HandleMouseUp(LuNodeView& view, unsigned char button) override;
  bool HandleMouseDown(LuNodeView& view, unsigned char button) override;

 protected:
  bool mDragging = false;
  int mPressX = 0, mPressY = 0;
  int mLastX = 0, mLastY = 0;
};

#endif
