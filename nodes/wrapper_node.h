#ifndef LUMORA_NODES_WRAPPER_NODE_H
#define LUMORA_NODES_WRAPPER_NODE_H

// A container of exactly one child (which may be null): the base of most
// layout and effect nodes and of the view's root. It is on the mouse path
// exactly when its child is.

#include "nodes/node.h"

class LuWrapperNode : public LuParentNode {
 public:
  explicit LuWrapperNode(LuNode* child = nullptr);
  ~LuWrapperNode() override;

  // Draws the child without a clip test of its own.
  void Draw(LuCanvas& canvas) override;
  // The child's bounds, or (0, 0, 0, 0) without a child.
  LuRect GetBounds() override;
  LuNode* ChildUnderMouse() override;
  LuNode* ChildWasUnderMouse() override;
  bool SetMousePath(int x, int y) override;

  // Replaces the child: the old area is invalidated and the old child
  // unlinked, the new child linked and its area invalidated (pass 0); then
  // mHasChildOutlet is notified with whether a child is set.
  void SetChild(LuNode* node);
  LuNode* GetChild() const { return mChild.get(); }

  // Notified after every SetChild with whether a child is set (bool).
  LuEventOutlet mHasChildOutlet;
  LuNodePtr mChild;
};

#endif
