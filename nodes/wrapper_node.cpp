/*
 * Forwards drawing, bounds and mouse tests to a single child that may be null, and keeps the
 * child's parent link in step with mChild. SetMousePath stores the answer that ChildUnderMouse
 * reads afterwards.
 */
#include "nodes/wrapper_node.h"

LuWrapperNode::LuWrapperNode(LuNode* child) : mChild(child) {
  if (mChild) mChild->SetParent(this);
}

LuWrapperNode::~LuWrapperNode() {
  if (mChild) {
    mChild->RemoveParent(this);
    mChild = nullptr;
  }
}

void LuWrapperNode::Draw(LuCanvas& canvas) {
  // This second reference keeps the child alive if its own drawing replaces it through SetChild.
  LuNodePtr child = mChild;
  if (child) child->Draw(canvas);
}

LuRect LuWrapperNode::GetBounds() { return mChild ? mChild->GetBounds() : LuRect(); }

LuNode* LuWrapperNode::ChildUnderMouse() { return isMousePath ? mChild.get() : nullptr; }

LuNode* LuWrapperNode::ChildWasUnderMouse() { return wasMousePath ? mChild.get() : nullptr; }

bool LuWrapperNode::SetMousePath(int x, int y) {
  isMousePath = mChild ? mChild->SetMousePath(x, y) : false;
  return isMousePath;
}

void LuWrapperNode::SetChild(LuNode* node) {
  // Held first, so that setting the present child (or a node only the old
  // child keeps alive) cannot destroy it on the way.
  LuNodePtr incoming = node;
  if (mChild) {
    LuNodePtr old = mChild;
    InvalidateChild(old->GetBounds(), old, 0);
    // Must be measured before mChild is cleared, since GetBounds here answers an empty rectangle
    // without a child.
    LuRect before = GetBounds();
    old->RemoveParent(this);
    mChild = nullptr;
    Invalidate(before, 0);
  }
  mChild = incoming;
  if (mChild) {
    mChild->SetParent(this);
    InvalidateChild(mChild->GetBounds(), mChild, 0);
  }
  bool hasChild = mChild.get() != nullptr;
  mHasChildOutlet.Notify(&hasChild, this);
}
