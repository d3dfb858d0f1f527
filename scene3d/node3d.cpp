#include "scene3d/node3d.h"

namespace {

unsigned int gNextNodeName = 0;

// The next serial number; 0 stays "no node".
unsigned int NextName() {
  if (++gNextNodeName == 0) ++gNextNodeName;
  return gNextNodeName;
}

}  // namespace

Lu3DNode::Lu3DNode() : Lu3DNamed(NextName()) {}

Lu3DNode::~Lu3DNode() {}

void Lu3DNode::Release() {
  if (mRefCount.Drop() < 1) delete this;
}

Lu3DNode* Lu3DNode::ChildUnderMouse() { return nullptr; }

Lu3DNode* Lu3DNode::ChildWasUnderMouse() { return nullptr; }

bool Lu3DNode::HandleMouseMove(Lu3DNodeView& view, const Lu3DPoint& p1, const Lu3DPoint& p2) {
  Lu3DNodePtr child(ChildWasUnderMouse());
  if (!child) return false;
  return child->HandleMouseMove(view, p1, p2);
}

bool Lu3DNode::HandleMouseEnter() { return false; }

bool Lu3DNode::HandleMouseLeave() { return false; }

bool Lu3DNode::HandleMouseUp(Lu3DNodeView& view, unsigned char button) {
  Lu3DNodePtr child(ChildWasUnderMouse());
  if (!child) return false;
  return child->HandleMouseUp(view, button);
}

bool Lu3DNode::HandleMouseDown(Lu3DNodeView& view, unsigned char button) {
  Lu3DNodePtr child(ChildWasUnderMouse());
  if (!child) return false;
  return child->HandleMouseDown(view, button);
}

bool Lu3DNode::SetMousePath(unsigned int* names, int n, const Lu3DPoint&, const Lu3DPoint&) {
  isMousePath = n > 0 && names[0] == GetName();
  return isMousePath;
}

bool Lu3DNode::IsHit(unsigned int* names, int n, const Lu3DPoint&, const Lu3DPoint&) {
  return n >= 1 && names[0] == GetName();
}

bool Lu3DNode::SetMousePath(const Lu3DPoint&, const Lu3DPoint&) { return false; }

void Lu3DNode::SetWasMousePath(bool b) {
  bool was = wasMousePath;
  bool is = isMousePath;
  if (was && !is) {
    // Leaves the path: the branch below leaves first, all of it. A flag the
    // child kept from a hit test that was never committed (a drag out of
    // reach) must not keep it on a path its parent has left.
    Lu3DNodePtr child(ChildWasUnderMouse());
    if (child) {
      child->isMousePath = false;
      child->SetWasMousePath(b);
    }
    HandleMouseLeave();
    wasMousePath = false;
  } else if (was && is) {
    // Stays: the old branch is committed (and left) before the new one.
    Lu3DNodePtr now(ChildUnderMouse());
    Lu3DNodePtr before(ChildWasUnderMouse());
    if (before && before.get() != now.get()) before->isMousePath = false;
    if (before) before->SetWasMousePath(b);
    if (now && now.get() != before.get()) now->SetWasMousePath(b);
    isMousePath = false;
  } else if (!was && is) {
    // Joins: the branch below enters first.
    Lu3DNodePtr child(ChildUnderMouse());
    if (child) child->SetWasMousePath(b);
    HandleMouseEnter();
    wasMousePath = true;
    isMousePath = false;
  }
}
