/*
 * Passes drawing, solidity and mouse tests on to an ordered list of children. A mouse test first
 * clears isMousePath on the direct children, then stops at the first child that accepts;
 * ChildUnderMouse later reads the flags that the children set. Drawing and mouse tests walk a copy
 * of the list whose counted pointers keep the children alive meanwhile. The name forms use up one
 * name per level of the tree.
 */
#include "scene3d/group_node3d.h"

#include "scene3d/node_view3d.h"

Lu3DGroupNode::Lu3DGroupNode() {}

Lu3DGroupNode::~Lu3DGroupNode() {}

void Lu3DGroupNode::Draw(Lu3DCanvas& canvas) {
  canvas.PushName(this);
  // The list is copied: a child's drawing may change it.
  Luvector<Lu3DNodePtr> children(mChildren);
  for (Lu3DNodePtr& child : children)
    if (child) child->Draw(canvas);
  canvas.PopName();
}

bool Lu3DGroupNode::IsSolid(Lu3DPoint p) {
  for (Lu3DNodePtr& child : mChildren)
    if (child && child->IsSolid(p)) return true;
  return false;
}

Lu3DNode* Lu3DGroupNode::ChildUnderMouse() {
  for (Lu3DNodePtr& child : mChildren)
    if (child && child->isMousePath) return child.get();
  return nullptr;
}

Lu3DNode* Lu3DGroupNode::ChildWasUnderMouse() {
  for (Lu3DNodePtr& child : mChildren)
    if (child && child->wasMousePath) return child.get();
  return nullptr;
}

Lu3DNode* Lu3DGroupNode::CapturedChild() {
  // Only direct children are compared, so a node captured deeper in the tree gets no precedence at
  // this level.
  Lu3DNode* captured = Lu3DCapturedNode();
  if (!captured) return nullptr;
  for (Lu3DNodePtr& child : mChildren)
    if (child.get() == captured) return captured;
  return nullptr;
}

bool Lu3DGroupNode::SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2) {
  for (Lu3DNodePtr& child : mChildren)
    if (child) child->isMousePath = false;
  // Hit tests run on a copy of the list, so that a test that changes the
  // tree cannot pull a child away while it is being tested.
  Luvector<Lu3DNodePtr> children(mChildren);
  Lu3DNodePtr captured(CapturedChild());
  bool hit = captured && captured->SetMousePath(p1, p2);
  // The index is compared before it is decremented, so the unsigned value does not wrap inside the
  // body: size 3 visits 2, 1, 0 and size 0 visits nothing. A captured child that missed above is
  // asked again in its turn.
  for (unsigned i = children.size; !hit && i-- > 0;)
    if (children[i]) hit = children[i]->SetMousePath(p1, p2);
  isMousePath = hit;
  return hit;
}

bool Lu3DGroupNode::SetMousePath(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) {
  for (Lu3DNodePtr& child : mChildren)
    if (child) child->isMousePath = false;
  // This check comes after the clearing, so a group off the name path leaves no child marked from
  // an earlier test.
  if (n < 1 || names[0] != GetName()) return false;
  Luvector<Lu3DNodePtr> children(mChildren);
  Lu3DNodePtr captured(CapturedChild());
  bool hit = captured && captured->SetMousePath(names + 1, n - 1, p1, p2);
  for (unsigned i = 0; !hit && i < children.size; ++i)
    if (children[i]) hit = children[i]->SetMousePath(names + 1, n - 1, p1, p2);
  // Unlike in the ray form, a miss leaves the group's own flag as it was; a parent group has
  // cleared it before offering the names.
  if (hit) isMousePath = true;
  return hit;
}

bool Lu3DGroupNode::IsHit(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) {
  if (n < 2 || names[0] != GetName()) return false;
  // The first child with the second name decides alone, even if it answers false. It gets the list
  // without the group's name, so that its own name comes first.
  for (Lu3DNodePtr& child : mChildren)
    if (child && child->GetName() == names[1]) return child->IsHit(names + 1, n - 1, p1, p2);
  return false;
}

void Lu3DGroupNode::AddChild(Lu3DNode* node) { mChildren.push_back(Lu3DNodePtr(node)); }

void Lu3DGroupNode::RemoveChild(Lu3DNode* node) {
  if (!node) return;
  for (unsigned i = 0; i < mChildren.size; ++i) {
    if (mChildren[i].get() == node) {
      Lu3DNodePtr keep(node);  // dies after the list is consistent again
      mChildren.erase(i);
      return;
    }
  }
}

void Lu3DGroupNode::MakeTopMost(Lu3DNode* node) {
  if (!node || mChildren.size == 0 || mChildren[mChildren.size - 1].get() == node) return;
  for (unsigned i = 0; i < mChildren.size; ++i) {
    if (mChildren[i].get() == node) {
      // The list may hold the last reference, so this one keeps the node alive between erase and
      // push_back.
      Lu3DNodePtr keep(mChildren[i]);
      mChildren.erase(i);
      mChildren.push_back(keep);
      return;
    }
  }
}
