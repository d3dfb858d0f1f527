// A 3D container with an ordered list of children. The scene is drawn
// without depth test, so the order decides what covers what: children are
// drawn first to last and offered the mouse ray last to first, so the child
// drawn on top is hit first. A node being dragged (the captured node of
// g3DView) is offered the ray before all others.
#ifndef LUMORA_SCENE3D_GROUP_NODE3D_H
#define LUMORA_SCENE3D_GROUP_NODE3D_H

#include "foundation/containers.h"
#include "scene3d/node3d.h"

class Lu3DGroupNode : public Lu3DNode {
 public:
  Lu3DGroupNode();
  ~Lu3DGroupNode() override;

  using Lu3DNode::SetMousePath;
  void Draw(Lu3DCanvas& canvas) override;
  // True when any child's IsSolid is.
  bool IsSolid(Lu3DPoint p) override;
  // The first child, in list order, whose isMousePath (wasMousePath) is set.
  Lu3DNode* ChildUnderMouse() override;
  Lu3DNode* ChildWasUnderMouse() override;
  bool SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2) override;
  bool SetMousePath(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) override;
  bool IsHit(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) override;

  // Appends a counted pointer (null too; drawing and hit tests skip it).
  void AddChild(Lu3DNode* node);
  // Removes the node's first entry, keeping the order of the rest.
  void RemoveChild(Lu3DNode* node);
  // Moves the node to the end (drawn last, hit first), keeping the order of
  // the others.
  void MakeTopMost(Lu3DNode* node);

  // In drawing order.
  Luvector<Lu3DNodePtr> mChildren;

 private:
  // The captured node of g3DView when it is one of the children.
  Lu3DNode* CapturedChild();
};

#endif
