#ifndef LUMORA_WIDGETS_NODE_LISTS_H
#define LUMORA_WIDGETS_NODE_LISTS_H

// Containers that lay their children out one after another.
//
// LuNodeList2Node stacks children top to bottom and caches its bounds;
// LuNodeList3Node is its left-to-right twin with a gap between children.
// The running position starts at snap(0); a child whose bounds are B is
// shown moved by the position along the axis, and the position then becomes
// snap(position + B.y + B.h) (list 3: snap(x + B.x + B.w + spacing)), so a
// child's own y or x acts as a gap before it. With a grid g > 0 and offset
// o, snap(v) is the next o + g * k at or after v; without one, v.
// Removal leaves a hole that the next AddChild closes.
//
// LuNodeListNode is an older design: each added node sits in an offset node
// of a group, placed after the group's present extent, and a press reports
// the slot of the child that was under the mouse (without consuming it).
//
// Main thread only. The lists hold counted references to their children.

#include "foundation/event_outlet.h"
#include "foundation/slot_array.h"
#include "nodes/group_node.h"
#include "nodes/node.h"

// The machinery of both stacking lists: one axis, optional cache.
class LuStackedListNode : public LuParentNode {
 public:
  ~LuStackedListNode() override;

  void Draw(LuCanvas& canvas) override;
  LuRect GetBounds() override;
  LuNode* ChildUnderMouse() override;
  LuNode* ChildWasUnderMouse() override;
  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool SetMousePath(int x, int y) override;
  // Redraws from the changed part to the list's end (the part's own extent
  // added, so that a shrinking child's old area is covered).
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;

  // A null child is ignored.
  void AddChild(LuNode* child);
  void RemoveChild(LuNode* child);
  void RemoveAllChildren();
  int ChildCount() const { return mCount; }

 protected:
  LuStackedListNode(bool horizontal, int grid, int offset, int spacing, bool cached);

  int Snap(int64_t v) const;
  // The running position at which the child is shown; 0 for a stranger.
  int ChildOffset(LuNode* child);
  // Position after a child of bounds b shown at `position`.
  int Next(int position, const LuRect& b) const;
  LuRect Moved(const LuRect& r, int position) const;
  LuRect ComputeBounds();

  LuSlotArray<LuNodePtr> mChildren;  // the slot array; null is a hole
  int mCount = 0;
  int mGrid;
  int mGridOffset;
  int mSpacing;
  bool mHorizontal;
  bool mCached;
  LuRect mBounds;
  bool mBoundsDirty = true;
};

class LuNodeList2Node : public LuStackedListNode {
 public:
  LuNodeList2Node(int grid, int offset) : LuStackedListNode(false, grid, offset, 0, true) {}
  int GetChildYOffset(LuNode* child) { return ChildOffset(child); }
};

class LuNodeList3Node : public LuStackedListNode {
 public:
  LuNodeList3Node(int grid, int offset, int spacing) : LuStackedListNode(true, grid, offset, spacing, false) {}
  int GetChildXOffset(LuNode* child) { return ChildOffset(child); }
};

class LuNodeListNode : public LuGroupNode {
 public:
  explicit LuNodeListNode(bool horizontal);
  ~LuNodeListNode() override;

  // Passes the press to the child under the mouse, sends its slot on
  // mIndexOutlet and answers false, so the press also reaches what lies
  // below.
  bool HandleMouseDown(LuNodeView& view, unsigned char button) override;

  // A null node is ignored; the node goes after the list's present extent.
  void AddChild(LuNode* node);
  // Removes the offset node holding the node, then Rearrange().
  void RemoveChild(LuNode* node);
  // Places the children one after another from (0, 0).
  void Rearrange();

  LuEventOutlet mIndexOutlet;  // int: the slot of the pressed child

 protected:
  bool mHorizontal;
};

#endif
