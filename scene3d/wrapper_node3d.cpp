/*
 * Hands drawing, solidity tests and mouse picking from a one-child node on to its child. Drawing
 * nests the child's names inside this node's, and the name-list overloads follow that nesting down
 * one level per node. The frame nodes map points with ToChild before calling the wrapper, so a
 * frame kind supplies just two mappings, which must be inverses of each other. SetMousePath leaves
 * its result in isMousePath, which decides what ChildUnderMouse returns.
 */
#include "scene3d/wrapper_node3d.h"

// ---------------------------------------------------------------------------
// Lu3DWrapperNode

Lu3DWrapperNode::Lu3DWrapperNode(Lu3DNode* child) : mChild(child) {}

Lu3DWrapperNode::~Lu3DWrapperNode() {}

void Lu3DWrapperNode::Draw(Lu3DCanvas& canvas) {
  canvas.PushName(this);
  if (mChild) mChild->Draw(canvas);
  canvas.PopName();
}

bool Lu3DWrapperNode::IsSolid(Lu3DPoint p) { return mChild ? mChild->IsSolid(p) : false; }

Lu3DNode* Lu3DWrapperNode::ChildUnderMouse() { return isMousePath ? mChild.get() : nullptr; }

Lu3DNode* Lu3DWrapperNode::ChildWasUnderMouse() { return wasMousePath ? mChild.get() : nullptr; }

bool Lu3DWrapperNode::SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2) {
  Lu3DNodePtr child(mChild);  // the hit test may replace the child
  isMousePath = child ? child->SetMousePath(p1, p2) : false;
  return isMousePath;
}

bool Lu3DWrapperNode::SetMousePath(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) {
  // The length test comes first so that names[1] is never read past the end. With this node named
  // 7 and its child 9, the list 7, 9, 4 reaches the child as 9, 4 with n = 2.
  if (n < 2 || names[0] != GetName() || !mChild || names[1] != mChild->GetName()) return false;
  Lu3DNodePtr child(mChild);
  isMousePath = child->SetMousePath(names + 1, n - 1, p1, p2);
  return isMousePath;
}

bool Lu3DWrapperNode::IsHit(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) {
  if (n < 2 || names[0] != GetName() || !mChild || names[1] != mChild->GetName()) return false;
  return mChild->IsHit(names + 1, n - 1, p1, p2);
}

// ---------------------------------------------------------------------------
// Lu3DFrameNode

void Lu3DFrameNode::Draw(Lu3DCanvas& canvas) {
  canvas.PushTransformation(ChildTransformation());
  Lu3DWrapperNode::Draw(canvas);
  canvas.PopTransformation();
}

bool Lu3DFrameNode::IsSolid(Lu3DPoint p) { return Lu3DWrapperNode::IsSolid(ToChild(p)); }

bool Lu3DFrameNode::HandleMouseMove(Lu3DNodeView& view, const Lu3DPoint& p1, const Lu3DPoint& p2) {
  // Moves go to the child that was on the path before, and the counted pointer keeps it alive
  // through the call.
  Lu3DNodePtr child(ChildWasUnderMouse());
  if (!child) return false;
  return child->HandleMouseMove(view, ToChild(p1), ToChild(p2));
}

bool Lu3DFrameNode::SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2) {
  return Lu3DWrapperNode::SetMousePath(ToChild(p1), ToChild(p2));
}

bool Lu3DFrameNode::SetMousePath(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) {
  return Lu3DWrapperNode::SetMousePath(names, n, ToChild(p1), ToChild(p2));
}

bool Lu3DFrameNode::IsHit(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) {
  return Lu3DWrapperNode::IsHit(names, n, ToChild(p1), ToChild(p2));
}

// ---------------------------------------------------------------------------
// Offset, scale and transform nodes

Lu3DTransformation Lu3DOffsetNode::ChildTransformation() const {
  // Relies on a default transformation being the identity, so only the translation is filled in.
  Lu3DTransformation t;
  t.tx = x;
  t.ty = y;
  t.tz = z;
  return t;
}

Lu3DPoint Lu3DOffsetNode::ToChild(const Lu3DPoint& p) const { return Lu3DPoint(p.x - x, p.y - y, p.z - z); }

Lu3DTransformation Lu3DScaleNode::ChildTransformation() const {
  Lu3DTransformation t;
  t.m00 = sx;
  t.m11 = sy;
  t.m22 = sz;
  return t;
}

// With sx = 2 a parent x of 6 becomes 3, which drawing scales back to 6.
Lu3DPoint Lu3DScaleNode::ToChild(const Lu3DPoint& p) const { return Lu3DPoint(p.x / sx, p.y / sy, p.z / sz); }

Lu3DPoint Lu3DTransformNode::ToChild(const Lu3DPoint& p) const { return mTransformation.Inverse() * p; }

// ---------------------------------------------------------------------------
// Lu3DVisibilityNode

void Lu3DVisibilityNode::Draw(Lu3DCanvas& canvas) {
  if (visible) Lu3DWrapperNode::Draw(canvas);
}

bool Lu3DVisibilityNode::SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2) {
  if (!visible || !hittable) {
    // Clearing the flag makes ChildUnderMouse return null, even if the child was on the path until
    // now.
    isMousePath = false;
    return false;
  }
  return Lu3DWrapperNode::SetMousePath(p1, p2);
}

// ---------------------------------------------------------------------------
// Lu3DHotSpotNode

Lu3DHotSpotNode::Lu3DHotSpotNode(LuEventObserver& observer, int id, Lu3DNode* child, int button)
    : Lu3DWrapperNode(child), mId(id), mButton(button) {
  ConnectionManager::_Connect(mIdOutlet, observer);
}

bool Lu3DHotSpotNode::HandleMouseDown(Lu3DNodeView& view, unsigned char button) {
  if (button == mButton) {
    bool clicked = true;
    // The outlets get the address of a local, valid only until Notify returns.
    mClickedOutlet.Notify(&clicked, this);
    int id = mId;
    mIdOutlet.Notify(&id, this);
  }
  // The result is the base class's alone, so a matching press does not by itself count as handled.
  return Lu3DWrapperNode::HandleMouseDown(view, button);
}
