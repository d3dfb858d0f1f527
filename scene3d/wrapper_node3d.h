// 3D containers with one child: the wrapper and its variants that move,
// scale, transform, hide or label the child.
#ifndef LUMORA_SCENE3D_WRAPPER_NODE3D_H
#define LUMORA_SCENE3D_WRAPPER_NODE3D_H

#include "foundation/event_outlet.h"
#include "scene3d/node3d.h"

// One counted child (may be null). A wrapper is on the mouse path exactly
// when its child is.
class Lu3DWrapperNode : public Lu3DNode {
 public:
  explicit Lu3DWrapperNode(Lu3DNode* child = nullptr);
  ~Lu3DWrapperNode() override;

  using Lu3DNode::SetMousePath;
  // Name push, the child, name pop.
  void Draw(Lu3DCanvas& canvas) override;
  bool IsSolid(Lu3DPoint p) override;
  Lu3DNode* ChildUnderMouse() override;
  Lu3DNode* ChildWasUnderMouse() override;
  bool SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2) override;
  // Passes names + 1 on when names[0] is this node and names[1] the child.
  bool SetMousePath(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) override;
  bool IsHit(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) override;

  Lu3DNode* GetChild() const { return mChild.get(); }

  Lu3DNodePtr mChild;
};

// Behaves exactly like the wrapper; marks a node held from several places.
class Lu3DSharedNode : public Lu3DWrapperNode {
 public:
  explicit Lu3DSharedNode(Lu3DNode* child) : Lu3DWrapperNode(child) {}
};

// A wrapper whose child lives in a frame of its own: the child is drawn
// under ChildTransformation() and every ray and point is mapped into the
// child's frame with ToChild.
class Lu3DFrameNode : public Lu3DWrapperNode {
 public:
  explicit Lu3DFrameNode(Lu3DNode* child) : Lu3DWrapperNode(child) {}

  using Lu3DWrapperNode::HandleMouseMove;
  void Draw(Lu3DCanvas& canvas) override;
  bool IsSolid(Lu3DPoint p) override;
  bool HandleMouseMove(Lu3DNodeView& view, const Lu3DPoint& p1, const Lu3DPoint& p2) override;
  bool SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2) override;
  bool SetMousePath(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) override;
  bool IsHit(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) override;

  // Places the child's frame in this node's parent frame.
  virtual Lu3DTransformation ChildTransformation() const = 0;
  // A point of the parent frame in the child's frame.
  virtual Lu3DPoint ToChild(const Lu3DPoint& p) const = 0;
};

// Moves the child by (x, y, z).
class Lu3DOffsetNode : public Lu3DFrameNode {
 public:
  Lu3DOffsetNode(float ox, float oy, float oz, Lu3DNode* child) : Lu3DFrameNode(child), x(ox), y(oy), z(oz) {}

  Lu3DTransformation ChildTransformation() const override;
  Lu3DPoint ToChild(const Lu3DPoint& p) const override;

  float x, y, z;
};

// Scales the child by (sx, sy, sz); the factors must not be 0.
class Lu3DScaleNode : public Lu3DFrameNode {
 public:
  Lu3DScaleNode(float fx, float fy, float fz, Lu3DNode* child) : Lu3DFrameNode(child), sx(fx), sy(fy), sz(fz) {}

  Lu3DTransformation ChildTransformation() const override;
  Lu3DPoint ToChild(const Lu3DPoint& p) const override;

  float sx, sy, sz;
};

// Places the child with a transformation (rays are mapped with its inverse).
class Lu3DTransformNode : public Lu3DFrameNode {
 public:
  Lu3DTransformNode(const Lu3DTransformation& t, Lu3DNode* child) : Lu3DFrameNode(child), mTransformation(t) {}

  void SetTransformation(const Lu3DTransformation& t) { mTransformation = t; }
  Lu3DTransformation GetTransformation() const { return mTransformation; }

  Lu3DTransformation ChildTransformation() const override { return mTransformation; }
  Lu3DPoint ToChild(const Lu3DPoint& p) const override;

 protected:
  Lu3DTransformation mTransformation;
};

// Hides the child from drawing and from the mouse while visible is false.
class Lu3DVisibilityNode : public Lu3DWrapperNode {
 public:
  Lu3DVisibilityNode(Lu3DNode* child, bool isVisible) : Lu3DWrapperNode(child), visible(isVisible) {}

  using Lu3DWrapperNode::SetMousePath;
  void Draw(Lu3DCanvas& canvas) override;
  bool SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2) override;

  // Written directly by the owner. While hittable is false the child is
  // still drawn (when visible) but catches no mouse ray: a panel on its way
  // out must not take the presses meant for what lies behind it.
  bool visible;
  bool hittable = true;
};

// Reports presses of one button: mClickedOutlet gets true and then
// mIdOutlet the id (int), with the hot spot as sender; the press still goes
// on to the child.
class Lu3DHotSpotNode : public Lu3DWrapperNode {
 public:
  // Connects the id outlet to observer.
  Lu3DHotSpotNode(LuEventObserver& observer, int id, Lu3DNode* child, int button);

  bool HandleMouseDown(Lu3DNodeView& view, unsigned char button) override;

  LuEventOutlet mClickedOutlet;
  LuEventOutlet mIdOutlet;
  int mId;
  int mButton;
};

#endif
