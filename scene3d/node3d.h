// The 3D node protocol and the counted 3D node pointers.
//
// A 3D node draws itself through a Lu3DCanvas, answers hit tests along the
// mouse ray and takes part in the mouse path. The ray is given as two
// points in the frame of the node's parent: p1, the eye, and p2, a second
// point on the ray. Containers map both points into their child's frame.
//
// Mouse path, per mouse move: SetMousePath(p1, p2) sets isMousePath on the
// nodes under the mouse; SetWasMousePath(b) commits it, calling leave and
// enter handlers deepest node first, and leaves wasMousePath describing the
// committed path. Moves, presses and releases then travel down
// ChildWasUnderMouse().
#ifndef LUMORA_SCENE3D_NODE3D_H
#define LUMORA_SCENE3D_NODE3D_H

#include <cstdint>

#include "foundation/refcount.h"
#include "graphics/canvas3d.h"
#include "graphics/transformation3d.h"

class Lu3DNodeView;

class Lu3DNode : public Lu3DNamed {
 public:
  Lu3DNode();
  virtual ~Lu3DNode();

  Lu3DNode(const Lu3DNode&) = delete;
  Lu3DNode& operator=(const Lu3DNode&) = delete;

  virtual void Draw(Lu3DCanvas& canvas) = 0;
  // Whether p (parent frame) lies inside solid geometry.
  virtual bool IsSolid(Lu3DPoint p) = 0;
  // The child whose isMousePath (ChildUnderMouse) or wasMousePath
  // (ChildWasUnderMouse) is set; null for a leaf.
  virtual Lu3DNode* ChildUnderMouse();
  virtual Lu3DNode* ChildWasUnderMouse();
  // Handlers return whether the event was handled. The defaults pass the
  // event to ChildWasUnderMouse(), holding a reference during the call, and
  // return its answer (false without one).
  virtual bool HandleMouseMove(Lu3DNodeView& view, const Lu3DPoint& p1, const Lu3DPoint& p2);
  virtual bool HandleMouseEnter();
  virtual bool HandleMouseLeave();
  virtual bool HandleMouseUp(Lu3DNodeView& view, unsigned char button);
  virtual bool HandleMouseDown(Lu3DNodeView& view, unsigned char button);
  // Name-path hit test: names[0] names this node, names[1 .. n-1] the path
  // below it. The default sets isMousePath to whether names[0] is this node.
  virtual bool SetMousePath(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2);
  // The same test without side effects.
  virtual bool IsHit(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2);
  // Ray hit test; a leaf without geometry is never hit.
  virtual bool SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2);
  // Commits the path (see the file comment); b is handed down unchanged.
  virtual void SetWasMousePath(bool b);

  // GetName(), the node's name on a canvas's name stack, is a serial number
  // unique among the nodes made in this run.

  // Reference counting used by the counted pointers: a node starts at 0
  // and is destroyed when a release leaves fewer than one reference.
  void AddReference() { mRefCount.Add(); }
  void Release();
  int32_t RefCount() const { return mRefCount.Get(); }

  // Under the mouse in the current pass.
  bool isMousePath = false;
  // On the committed mouse path.
  bool wasMousePath = false;

 private:
  LuReferenceCount mRefCount;
};

// Counted pointer to a 3D node (the shared counted pointer, see
// foundation/refcount.h): `p = p->child` cannot destroy the child.
class Lu3DNodePtr : public LuCountedPtr<Lu3DNode> {
 public:
  Lu3DNodePtr() {}
  Lu3DNodePtr(Lu3DNode* node) : LuCountedPtr(node) {}
  using LuCountedPtr::operator=;

  operator Lu3DNode*() const { return get(); }
};

// A Lu3DNodePtr made from a T*: it counts the Lu3DNode part of T (which
// need not lie at the start of the object) and gives access as T.
template <class T>
class LuTyped3DNode : public LuTypedCountedPtr<T, Lu3DNodePtr> {
  using Typed = LuTypedCountedPtr<T, Lu3DNodePtr>;

 public:
  using Typed::Typed;
  using Typed::operator=;
  LuTyped3DNode() {}
  LuTyped3DNode(const LuTyped3DNode& other) : Typed(other) {}
  LuTyped3DNode& operator=(const LuTyped3DNode& other) {
    Typed::operator=(other);
    return *this;
  }

  operator T*() const { return this->get(); }
};

#endif
