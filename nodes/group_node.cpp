/*
 * Holds child nodes by reference in ordered slots and passes drawing, bounds and mouse tests on to
 * them. A slot may be empty, so loops that use the children run over the capacity, not the count,
 * and test each slot. Adding or removing a child also updates its parent link, the count and the
 * redraw area. ChildUnderMouse reads marks left by SetMousePath, so that has to run first.
 */
#include "nodes/group_node.h"

#include <cstdlib>
#include <vector>

#include "foundation/slot_array.h"
#include "graphics/canvas.h"
#include "nodes/wrapper_node.h"

LuGroupNode::LuGroupNode()
    : mMakeTopMostObserver(MakeTopMostStaticCallback, this),
      mMakeBottomMostObserver(MakeBottomMostStaticCallback, this) {}

LuGroupNode::LuGroupNode(LuNode* a, LuNode* b) : LuGroupNode() {
  AddChild(a);
  AddChild(b);
}

LuGroupNode::LuGroupNode(LuNode* a, LuNode* b, LuNode* c) : LuGroupNode() {
  AddChild(a);
  AddChild(b);
  AddChild(c);
}

// Children may outlive the group through other references, so each is told to drop this parent.
// That comes before its slot is cleared, which may release the last reference.
LuGroupNode::~LuGroupNode() {
  for (int i = 0; i < mChildren.Capacity(); ++i) {
    if (mChildren[i]) {
      mChildren[i]->RemoveParent(this);
      mChildren[i] = nullptr;
    }
  }
  mChildren.Clear();
  mChildCount = 0;
}

void LuGroupNode::Draw(LuCanvas& canvas) {
  // Slots are read anew each step and each child is held while it draws.
  for (int i = 0; i < mChildren.Capacity(); ++i) {
    LuNodePtr child = mChildren[i];
    if (child && !canvas.IsClipped(child->GetBounds())) child->Draw(canvas);
  }
}

LuRect LuGroupNode::GetBounds() {
  if (mBoundsDirty) {
    LuRect bounds;
    for (int i = 0; i < mChildren.Capacity(); ++i) {
      if (mChildren[i]) bounds += mChildren[i]->GetBounds();
    }
    mBounds = bounds;
    mBoundsDirty = false;
  }
  return mBounds;
}

LuNode* LuGroupNode::ChildUnderMouse() {
  for (int i = 0; i < mChildren.Capacity(); ++i) {
    if (mChildren[i] && mChildren[i]->isMousePath) return mChildren[i].get();
  }
  return nullptr;
}

LuNode* LuGroupNode::ChildWasUnderMouse() {
  for (int i = 0; i < mChildren.Capacity(); ++i) {
    if (mChildren[i] && mChildren[i]->wasMousePath) return mChildren[i].get();
  }
  return nullptr;
}

bool LuGroupNode::SetMousePath(int x, int y) {
  isMousePath = false;
  // Old marks go first because the loop below stops at the first hit: a lower child it no longer
  // reaches would keep its mark, and ChildUnderMouse, searching from slot 0, would return that
  // one.
  for (int i = 0; i < mChildren.Capacity(); ++i) {
    if (mChildren[i]) mChildren[i]->isMousePath = false;
  }
  bool hit = false;
  for (int i = mChildren.Capacity() - 1; i >= 0 && !hit; --i) {
    if (i < mChildren.Capacity() && mChildren[i]) hit = mChildren[i]->SetMousePath(x, y);
  }
  isMousePath = hit;
  return hit;
}

void LuGroupNode::InvalidateChild(const LuRect& rect, LuNode*, int pass) {
  mBoundsDirty = true;
  Invalidate(rect, pass);
}

// Gives the first of duplicate entries and does not look inside wrappers. A null node would match
// an empty slot, so callers rule it out beforehand.
int LuGroupNode::SlotOf(LuNode* node) const {
  for (int i = 0; i < mChildren.Capacity(); ++i) {
    if (mChildren[i].get() == node) return i;
  }
  return -1;
}

void LuGroupNode::AddChild(LuNode* node) {
  if (!node) return;
  LuNodePtr held = node;
  mBoundsDirty = true;
  mChildren.Grow(mChildCount);
  // Close the gaps left by removals, keeping the order.
  int slot = mChildren.CloseGaps();
  mChildren[slot] = node;
  node->SetParent(this);
  InvalidateChild(node->GetBounds(), node, 0);
  ++mChildCount;
}

void LuGroupNode::RemoveChild(LuNode* node) {
  if (!node) return;
  mBoundsDirty = true;
  int slot = -1;
  for (int i = 0; i < mChildren.Capacity() && slot < 0; ++i) {
    LuNode* held = mChildren[i].get();
    if (!held) continue;
    if (held == node) {
      slot = i;
    } else if (LuWrapperNode* wrapper = dynamic_cast<LuWrapperNode*>(held)) {
      // Looks one level deep: a node inside two nested wrappers is not found.
      if (wrapper->GetChild() == node) slot = i;
    }
  }
  if (slot < 0) return;
  // The slot's own node (the node or the wrapper holding it) is what lies in
  // this group's space and what names this group as its parent.
  LuNodePtr removed = mChildren[slot];
  InvalidateChild(removed->GetBounds(), removed, 0);
  removed->RemoveParent(this);
  mChildren[slot] = nullptr;
  --mChildCount;
}

void LuGroupNode::RemoveAllChildren() {
  mBoundsDirty = true;
  Invalidate(GetBounds(), 0);
  for (int i = 0; i < mChildren.Capacity(); ++i) {
    LuNodePtr child = mChildren[i];
    if (!child) continue;
    child->RemoveParent(this);
    mChildren[i] = nullptr;
    --mChildCount;
  }
  // The invalidation above recomputed the cache from the children just
  // removed; it is stale again.
  mBoundsDirty = true;
}

void LuGroupNode::MakeTopMost(LuNode* node) {
  if (!node) return;
  int slot = SlotOf(node);
  if (slot < 0 || slot == mChildren.Capacity() - 1) return;
  // The first shift overwrites this slot, perhaps the last reference to the node, so it is held
  // here. With A B C D, moving B gives A C D B.
  LuNodePtr held = mChildren[slot];
  for (int i = slot; i + 1 < mChildren.Capacity(); ++i) mChildren[i] = mChildren[i + 1];
  mChildren[mChildren.Capacity() - 1] = held;
  Invalidate(held->GetBounds(), 0);
}

void LuGroupNode::MakeBottomMost(LuNode* node) {
  if (!node) return;
  int slot = SlotOf(node);
  if (slot < 0) return;
  LuNodePtr held = mChildren[slot];
  for (int i = slot; i > 0; --i) mChildren[i] = mChildren[i - 1];
  mChildren[0] = held;
  Invalidate(held->GetBounds(), 0);
}

// Descending order: tops of 20, empty and 50 become 50, 20, empty.
int NodeYCompare(const void* a, const void* b) {
  LuNode* first = *static_cast<LuNode* const*>(a);
  LuNode* second = *static_cast<LuNode* const*>(b);
  int32_t ka = first ? first->GetBounds().y : -10000;
  int32_t kb = second ? second->GetBounds().y : -10000;
  if (ka < kb) return 1;
  if (ka > kb) return -1;
  return 0;
}

void LuGroupNode::SortBottomUp() {
  const int n = mChildren.Capacity();
  // An empty vector may have a null data pointer, which qsort must not be given.
  if (n == 0) return;
  // Sorted as plain pointers; a copy of the slots keeps every child alive
  // while they are written back in the new order.
  std::vector<LuNode*> order(n);
  std::vector<LuNodePtr> held(n);
  for (int i = 0; i < n; ++i) {
    order[i] = mChildren[i].get();
    held[i] = mChildren[i];
  }
  qsort(order.data(), n, sizeof(LuNode*), NodeYCompare);
  for (int i = 0; i < n; ++i) mChildren[i] = order[i];
}

// The cast is only right if the sender was passed as a LuNode*. A sender that is no child of this
// group is ignored by MakeTopMost.
void LuGroupNode::MakeTopMostCallback(void* sender) {
  if (sender) MakeTopMost(static_cast<LuNode*>(sender));
}

void LuGroupNode::MakeBottomMostCallback(void* sender) {
  if (sender) MakeBottomMost(static_cast<LuNode*>(sender));
}

// The old area is requested before the assignment loses it. Children are not moved.
void LuFixedBoundsGroupNode::SetBounds(const LuRect& rect) {
  Invalidate(mFixedBounds, 0);
  mFixedBounds = rect;
  Invalidate(mFixedBounds, 0);
}
