/*
 * Moves nodes, or reports movement to a child, while a mouse button is held. In the draggables a
 * press captures the view, each move asks the virtual DragOffset for the new offset, and a release
 * ends the drag through EndDrag. Presses carry no coordinates, so both kinds of dragger rely on
 * the position kept from the last move before the press. The animated one also changes its offset
 * from a timer task, and the window dragger stays put and only shifts the coordinates it passes
 * on.
 */
#include "widgets/draggable_nodes.h"

#include <cstdint>

#include "foundation/eased_motion.h"
#include "graphics/image_drawing.h"
#include "nodes/node_view.h"

// ---------------------------------------------------------------- draggable

LuDraggableNode::LuDraggableNode(int x, int y, LuNode* child, SDL_Cursor* cursor)
    : LuOffsetNode(x, y, child), mCursor(cursor) {}

LuDraggableNode::~LuDraggableNode() {
  // The capture may be dropped without a release (the panel went away):
  // a drag must not leave filtering off for the rest of the run.
  if (mDragging) EndDrag();
}

void LuDraggableNode::EndDrag() {
  // Flag and hold are settled before the outlet sends, so an observer asking IsDragging gets
  // false. The capture is not touched here; HandleMouseUp releases it first.
  mDragging = false;
  mFilteringHold.Release();
  bool dragging = false;
  mDraggingOutlet.Notify(&dragging, this);
}

bool LuDraggableNode::HandleMouseEnter() {
  // Replaces only the default cursor, so one already set by another node stays.
  if (mCursor && SDL_GetCursor() == LuNode::sDefaultCursor) SDL_SetCursor(mCursor);
  return false;
}

bool LuDraggableNode::HandleMouseLeave() {
  if (LuNode::sDefaultCursor && SDL_GetCursor() != LuNode::sDefaultCursor) SDL_SetCursor(LuNode::sDefaultCursor);
  return false;
}

bool LuDraggableNode::HandleMouseDown(LuNodeView& view, unsigned char button) {
  LuNodePtr self = this;
  bool taken = LuNode::HandleMouseDown(view, button);
  if (button > SDL_BUTTON_RIGHT) return taken;
  // A right press taken by the child stays with the child. A left or middle press starts a drag
  // even when the child took it, unless some node holds the capture.
  if (button == SDL_BUTTON_RIGHT && taken) return taken;
  if (mDragging || view.GetCapturedNode()) return taken;
  view.SetCapturedNode(this);
  mDragging = true;
  mFilteringHold.Hold();
  bool dragging = true;
  mDraggingOutlet.Notify(&dragging, this);
  return true;
}

bool LuDraggableNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  if (mDragging) {
    LuPoint p = DragOffset(x, y);
    SetOffset(p.x, p.y);
    return true;
  }
  // Refreshed by each move outside a drag. With the offset at 30 and the pointer at 42 the grab is
  // 12, so dragging to 50 gives offset 38.
  mGrabX = x - mX;
  mGrabY = y - mY;
  return LuOffsetNode::HandleMouseMove(view, x, y);
}

bool LuDraggableNode::HandleMouseUp(LuNodeView& view, unsigned char button) {
  LuNodePtr self = this;
  LuNode::HandleMouseUp(view, button);
  if (!mDragging) return false;
  view.ReleaseCapture(this);
  EndDrag();
  return true;
}

// ---------------------------------------------------------------- constrained

LuConstrainedDraggableNode::LuConstrainedDraggableNode(const LuRect& constraint, int x, int y, LuNode* child,
                                                       SDL_Cursor* cursor)
    : LuDraggableNode(x, y, child, cursor), mConstraint(constraint) {}

LuConstrainedDraggableNode::~LuConstrainedDraggableNode() {}

LuPoint LuConstrainedDraggableNode::DragOffset(int x, int y) {
  // Works in 64 bits because both the difference and the far edge can overflow an int. With K.x
  // 10, K.w 100 and grab 12, pointer 150 gives 138, cut to 110, and pointer 5 gives -7, raised to
  // 10.
  auto clamp = [](int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); };
  int64_t kx = mConstraint.x;
  int64_t ky = mConstraint.y;
  int64_t px = clamp(static_cast<int64_t>(x) - mGrabX, kx, kx + mConstraint.w);
  int64_t py = clamp(static_cast<int64_t>(y) - mGrabY, ky, ky + mConstraint.h);
  // The constraint's far edge may lie past the int range.
  auto toInt = [](int64_t v) { return static_cast<int>(v > INT32_MAX ? INT32_MAX : v); };
  return LuPoint(toInt(px), toInt(py));
}

// ---------------------------------------------------------------- animated

LuAnimatedDraggableNode::LuAnimatedDraggableNode(unsigned durationMs, const LuRect& constraint, int x, int y,
                                                 LuNode* child)
    : LuConstrainedDraggableNode(constraint, x, y, child, LuNode::sHandCursor),
      LuTask(false),
      mTargetX(x),
      mTargetY(y),
      mStartX(x),
      mStartY(y),
      mDuration(durationMs) {}

LuAnimatedDraggableNode::~LuAnimatedDraggableNode() {}

void LuAnimatedDraggableNode::SetAnimatedOffset(int x, int y) {
  // Skips a target already being approached or already reached. If the node was dragged away after
  // arriving, the same target starts a new glide.
  if (x == mTargetX && y == mTargetY && (IsEnabled() || (mX == x && mY == y))) return;
  mTargetX = x;
  mTargetY = y;
  // Starting from the current offset lets a glide be redirected midway without a jump.
  mStartX = mX;
  mStartY = mY;
  Enable(true, 0);
  LuNodePtr self = this;
  bool animating = true;
  mAnimatingOutlet.Notify(&animating, this);
}

void LuAnimatedDraggableNode::PerformTask(unsigned elapsed, unsigned) {
  LuNodePtr self = this;
  // A duration of 0 ends on the first call, so the easing is never computed with it.
  if (elapsed >= mDuration) {
    SetOffset(mTargetX, mTargetY);
    // Disabled before notifying, so an observer can start the next glide from this event without
    // having it switched off again.
    Enable(false, 0);
    bool animating = false;
    mAnimatingOutlet.Notify(&animating, this);
    return;
  }
  SetOffset(LuEasedPosition(mStartX, mTargetX, elapsed, mDuration),
            LuEasedPosition(mStartY, mTargetY, elapsed, mDuration));
}

// ---------------------------------------------------------------- window dragger

LuWindowDraggerNode::LuWindowDraggerNode(LuNode* child) : LuWrapperNode(child) {}

LuWindowDraggerNode::~LuWindowDraggerNode() {}

bool LuWindowDraggerNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  mLastX = x;
  mLastY = y;
  // The child gets the whole distance from the press point, not the step since the last move:
  // pressed at 200, a move to 215 passes 15.
  if (mDragging) return LuNode::HandleMouseMove(view, x - mPressX, y - mPressY);
  return LuNode::HandleMouseMove(view, x, y);
}

bool LuWindowDraggerNode::HandleMouseDown(LuNodeView& view, unsigned char button) {
  LuNodePtr self = this;
  // A child that takes the press, such as a button, prevents the drag.
  if (LuNode::HandleMouseDown(view, button)) return true;
  if (view.GetCapturedNode()) return true;
  mDragging = true;
  mPressX = mLastX;
  mPressY = mLastY;
  view.SetCapturedNode(this);
  return true;
}

bool LuWindowDraggerNode::HandleMouseUp(LuNodeView& view, unsigned char button) {
  // The release that ends a drag is not passed to the child.
  if (mDragging) {
    mDragging = false;
    view.ReleaseCapture(this);
    return true;
  }
  return LuNode::HandleMouseUp(view, button);
}
