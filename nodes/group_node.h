#ifndef LUMORA_NODES_GROUP_NODE_H
#define LUMORA_NODES_GROUP_NODE_H

// A container of ordered children. The slot order is the drawing order:
// slot 0 is drawn first (bottom) and hit-tested last; the last slot is drawn
// last (top) and hit-tested first. Slots may be empty after removals; the
// next AddChild closes the gaps. The slot array doubles when full (1 slot
// when empty). The bounds are the union of the children's, cached.

#include "foundation/slot_array.h"
#include "nodes/node.h"

class LuGroupNode : public LuParentNode {
 public:
  LuGroupNode();
  LuGroupNode(LuNode* a, LuNode* b);
  LuGroupNode(LuNode* a, LuNode* b, LuNode* c);
  ~LuGroupNode() override;

  // Draws every child the canvas does not clip away, first to last.
  void Draw(LuCanvas& canvas) override;
  LuRect GetBounds() override;
  LuNode* ChildUnderMouse() override;
  LuNode* ChildWasUnderMouse() override;
  // Only the front-most child under the mouse is put on the path.
  bool SetMousePath(int x, int y) override;
  // Marks the cached bounds stale, then Invalidate(rect, pass).
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;

  // Appends after the present children (drawn on top); a null node is
  // ignored; a node added twice occupies two slots.
  void AddChild(LuNode* node);
  // Removes the node, or the wrapper node holding it; the slot stays empty
  // until the next AddChild, so the others keep their order.
  void RemoveChild(LuNode* node);
  void RemoveAllChildren();
  // Moves a child to the last slot (drawn last, hit first).
  void MakeTopMost(LuNode* node);
  // Moves a child to slot 0 (drawn first, hit last).
  void MakeBottomMost(LuNode* node);
  // Sorts by the top edge of the children's bounds, larger first; empty
  // slots end up last. Not stable.
  void SortBottomUp();

  int ChildCount() const { return mChildCount; }
  int SlotCount() const { return mChildren.Capacity(); }
  LuNode* ChildAt(int slot) const { return slot >= 0 && slot < mChildren.Capacity() ? mChildren[slot].get() : nullptr; }

  // Connected to a child's outlet, these bring the notifying node (the
  // sender) to the front or to the back.
  LuEventObserver mMakeTopMostObserver;
  LuEventObserver mMakeBottomMostObserver;

 protected:
  void MakeTopMostCallback(void* sender);
  static constexpr LuEventCallback MakeTopMostStaticCallback = LuMemberCallback<&LuGroupNode::MakeTopMostCallback>;
  void MakeBottomMostCallback(void* sender);
  static constexpr LuEventCallback MakeBottomMostStaticCallback =
      LuMemberCallback<&LuGroupNode::MakeBottomMostCallback>;

  int SlotOf(LuNode* node) const;

  LuSlotArray<LuNodePtr> mChildren;  // the slot array
  int mChildCount = 0;               // non-empty slots
  LuRect mBounds;
  bool mBoundsDirty = true;
};

// qsort comparison of two child slots (LuNode* entries) for SortBottomUp:
// the key is the top edge of the child's bounds, -10000 for an empty slot;
// the larger key comes first.
int NodeYCompare(const void* a, const void* b);

// A group that reports a fixed area whatever its children cover.
class LuFixedBoundsGroupNode : public LuGroupNode {
 public:
  explicit LuFixedBoundsGroupNode(const LuRect& bounds) : mFixedBounds(bounds) {}

  LuRect GetBounds() override { return mFixedBounds; }
  // Invalidates the old and the new rectangle (pass 0); notifies nothing.
  void SetBounds(const LuRect& rect) override;

 protected:
  LuRect mFixedBounds;
};

#endif
