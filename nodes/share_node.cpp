/*
 * Repeats one node's upward calls to a list of parents. Repaint requests and bounds changes go to
 * each listed parent, while view lookup and mouse-path marking settle on one. Removing a parent
 * leaves a hole in the slot array, so the loops run over the whole capacity and skip null slots.
 */
#include "nodes/share_node.h"

#include "foundation/slot_array.h"

LuShareNode::LuShareNode(LuNode* child) : LuWrapperNode(child) {}

LuShareNode::~LuShareNode() {
  mParents.Clear();
  mParentCount = 0;
}

void LuShareNode::Invalidate(const LuRect& rect, int pass) {
  // Read anew each step: a parent may unlink itself on the way.
  for (int i = 0; i < mParents.Capacity(); ++i) {
    if (mParents[i]) mParents[i]->InvalidateChild(rect, this, pass);
  }
}

void LuShareNode::SetParent(LuNodeParent* parent) {
  if (!parent) return;
  // Grow comes first so that a full array gains the empty slot FirstEmpty then looks for.
  mParents.Grow(mParentCount);
  int slot = mParents.FirstEmpty();
  if (slot == mParents.Capacity()) return;
  mParents[slot] = parent;
  ++mParentCount;
}

void LuShareNode::RemoveParent(LuNodeParent* parent) {
  for (int i = 0; i < mParents.Capacity(); ++i) {
    if (mParents[i] && mParents[i] == parent) {
      mParents[i] = nullptr;
      --mParentCount;
      return;
    }
  }
}

LuNodeView* LuShareNode::GetNodeView(LuNode*) {
  for (int i = 0; i < mParents.Capacity(); ++i) {
    if (!mParents[i]) continue;
    if (LuNodeView* view = mParents[i]->GetNodeView(this)) return view;
  }
  return nullptr;
}

void LuShareNode::ChildBoundsChanged() {
  for (int i = 0; i < mParents.Capacity(); ++i) {
    if (mParents[i]) mParents[i]->ChildBoundsChanged();
  }
  LuRect bounds = GetBounds();
  mBoundsOutlet.Notify(&bounds, this);
}

void LuShareNode::ForceMousePath(LuNode* child) {
  if (!child || !GetNodeView(child)) return;
  child->isMousePath = true;
  // Searches from the last slot down, opposite to GetNodeView, and stops after one parent so that
  // a single path is marked.
  for (int i = mParents.Capacity() - 1; i >= 0; --i) {
    if (i < mParents.Capacity() && mParents[i] && mParents[i]->GetNodeView(this)) {
      mParents[i]->ForceMousePath(this);
      return;
    }
  }
}
