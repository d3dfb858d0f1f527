#ifndef LUMORA_NODES_LAYER_NODES_H
#define LUMORA_NODES_LAYER_NODES_H

// Layered drawing: a layer node draws its subtree in passes (layers 0, 1,
// ... up to the highest layer a node asked for while it was drawn), so that
// nodes deep in the subtree can draw above everything else in it.
//
// Pass 0 is ordinary drawing. In the further passes the subtree is walked
// again with every transformation, clip and opacity in place, but into a
// canvas that draws nothing: only layer-aware nodes (the two-layer group)
// put pixels on the real target then. So a top-layer child covers its later
// siblings and is not covered again by them.

#include "foundation/slot_array.h"
#include "nodes/group_node.h"
#include "nodes/wrapper_node.h"

class LuLayerNode : public LuWrapperNode {
 public:
  explicit LuLayerNode(LuNode* child);
  ~LuLayerNode() override;

  // Draws the child in layer 0, then once more per further layer asked for.
  // The canvas's layer fields are restored afterwards, so layer nodes nest;
  // inside an enclosing layer node's further pass it draws nothing (its
  // layers were all drawn in that node's pass 0).
  void Draw(LuCanvas& canvas) override;
};

// A group with a second list of children, the top layer, drawn only in
// layer 1 of an enclosing layer node. Without one only the ordinary children
// are drawn. The ordinary children take the mouse first.
class LuTwoLayerGroupNode : public LuGroupNode {
 public:
  LuTwoLayerGroupNode();
  ~LuTwoLayerGroupNode() override;

  // Asks for layer 1; draws the ordinary children in layer 0 and the
  // top-layer children (those the canvas does not clip away) in layer 1.
  void Draw(LuCanvas& canvas) override;
  // The ordinary children's bounds united with the top-layer children's.
  LuRect GetBounds() override;
  LuNode* ChildUnderMouse() override;
  LuNode* ChildWasUnderMouse() override;
  bool SetMousePath(int x, int y) override;

  // Appends a top-layer child (null is ignored); the gaps of earlier
  // removals are closed first. The array doubles when full.
  void AddTopChild(LuNode* node);
  // The slot stays empty until the next AddTopChild.
  void RemoveTopChild(LuNode* node);
  void RemoveAllTopChildren();
  // Moves a top-layer child to the last slot (drawn last).
  void MakeTopTopMost(LuNode* node);

  int TopChildCount() const { return mTopCount; }
  int TopSlotCount() const { return mTopChildren.Capacity(); }
  LuNode* TopChildAt(int slot) const {
    return slot >= 0 && slot < mTopChildren.Capacity() ? mTopChildren[slot].get() : nullptr;
  }

 private:
  int TopSlotOf(LuNode* node) const;
  void DrawTopChildren(LuCanvas& canvas);

  LuSlotArray<LuNodePtr> mTopChildren;
  int mTopCount = 0;
};

#endif
