#ifndef LUMORA_NODES_SHARE_NODE_H
#define LUMORA_NODES_SHARE_NODE_H

// A wrapper with any number of parents: one subtree shown in several places
// of the tree, drawn once per parent. Every parent operation goes through the
// list of parents (not owned; the same parent may be listed twice); the
// single parent link of LuNode stays unused.

#include "foundation/slot_array.h"
#include "nodes/wrapper_node.h"

class LuShareNode : public LuWrapperNode {
 public:
  explicit LuShareNode(LuNode* child);
  ~LuShareNode() override;

  // Passes the request to every listed parent in slot order.
  void Invalidate(const LuRect& rect, int pass) override;
  // Adds the parent (null is ignored) in the first empty slot; the array
  // doubles when full (1 slot when empty).
  void SetParent(LuNodeParent* parent) override;
  // Empties the first slot holding the parent; nothing when none does.
  void RemoveParent(LuNodeParent* parent) override;

  // The first view any listed parent has for this node, in slot order.
  LuNodeView* GetNodeView(LuNode* child) override;
  // Every listed parent's ChildBoundsChanged(), then the bounds outlet.
  void ChildBoundsChanged() override;
  // Marks the child and climbs through the last listed parent that has a
  // view for this node.
  void ForceMousePath(LuNode* child) override;

  int ParentCount() const { return mParentCount; }
  int ParentSlotCount() const { return mParents.Capacity(); }
  LuNodeParent* ParentAt(int slot) const { return slot >= 0 && slot < mParents.Capacity() ? mParents[slot] : nullptr; }

 private:
  LuSlotArray<LuNodeParent*> mParents;
  int mParentCount = 0;
};

#endif
