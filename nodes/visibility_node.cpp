/*
 * Shows or hides a wrapped child behind one flag, which Show alone changes after construction.
 * While the flag is false, drawing, bounds, mouse path, child invalidations and view lookup all
 * stop here.
 */
#include "nodes/visibility_node.h"

LuVisibilityNode::LuVisibilityNode(LuNode* child, bool visible)
    : LuWrapperNode(child),
      mShowObserver(ShowStaticCallback, this),
      mHideObserver(HideStaticCallback, this),
      mVisible(visible) {}

LuVisibilityNode::LuVisibilityNode(LuEventOutlet& outlet, LuNode* child, bool visible)
    : LuVisibilityNode(child, visible) {
  ConnectionManager::_Connect(outlet, mShowObserver);
}

// The unnamed bool only selects this overload, which connects the outlet to the hide observer.
LuVisibilityNode::LuVisibilityNode(bool, LuEventOutlet& outlet, LuNode* child, bool visible)
    : LuVisibilityNode(child, visible) {
  ConnectionManager::_Connect(outlet, mHideObserver);
}

void LuVisibilityNode::ShowCallback(const bool& value, void*) { Show(value); }

void LuVisibilityNode::HideCallback(const bool& value, void*) { Show(!value); }

void LuVisibilityNode::Show(bool visible) {
  if (visible == mVisible) return;
  mVisible = visible;
  // Asks the wrapper for the bounds because this class's own GetBounds is already empty when
  // hiding, and the child's area would not be redrawn.
  Invalidate(LuWrapperNode::GetBounds(), 0);
  bool value = mVisible;
  mVisibleOutlet.Notify(&value, this);
}

void LuVisibilityNode::Draw(LuCanvas& canvas) {
  if (mVisible) LuWrapperNode::Draw(canvas);
}

LuRect LuVisibilityNode::GetBounds() { return mVisible ? LuWrapperNode::GetBounds() : LuRect(); }

bool LuVisibilityNode::SetMousePath(int x, int y) {
  if (!mVisible) {
    // The wrapper is not asked while hidden, so the flag is cleared here.
    isMousePath = false;
    return false;
  }
  return LuWrapperNode::SetMousePath(x, y);
}

void LuVisibilityNode::InvalidateChild(const LuRect& rect, LuNode*, int pass) {
  if (mVisible) Invalidate(rect, pass);
}

LuNodeView* LuVisibilityNode::GetNodeView(LuNode* child) {
  return mVisible ? LuParentNode::GetNodeView(child) : nullptr;
}
