#ifndef LUMORA_NODES_NODE_H
#define LUMORA_NODES_NODE_H

// The 2D node protocol.
//
// A node draws itself into a canvas, reports its area, asks its parent to
// redraw part of the screen and takes part in mouse handling. Nodes have no
// local coordinate system: bounds, invalidated rectangles and mouse positions
// are all in the parent's space.
//
// Redraw: a node that changes calls Invalidate(area, pass); the request climbs
// through InvalidateChild of each container until a view records it. A
// visible change invalidates the old bounds (pass 0), changes the state,
// invalidates the new bounds (pass 0), then notifies the outlets.
//
// Mouse path, per event: SetMousePath(x, y) marks the nodes under the mouse
// (isMousePath); SetWasMousePath() turns the marks into enter and leave calls
// (innermost first) and into wasMousePath; the handlers then travel down
// ChildWasUnderMouse(). A node may capture the mouse by storing itself as its
// view's captured node; the default HandleMouseMove then keeps the captured
// node entered and recomputes the path below it.

#include <SDL/SDL.h>

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/event_outlet.h"
#include "foundation/lustring.h"
#include "foundation/refcount.h"
#include "graphics/geometry.h"

class LuCanvas;
class LuNode;
class LuNodeParent;
class LuNodeView;

// What a child sees of its container. A child's parent pointer always points
// at this side of its container.
class LuNodeParent {
 public:
  virtual ~LuNodeParent() {}
  // `rect` is in the container's child space (which is the container's
  // parent space unless the container moves its children).
  virtual void InvalidateChild(const LuRect& rect, LuNode* child, int pass) = 0;
  // The view the child is shown in, or null while detached.
  virtual LuNodeView* GetNodeView(LuNode* child) = 0;
  // Marks the child and every container up to the view as on the mouse path;
  // the view then runs the enter and leave step.
  virtual void ForceMousePath(LuNode* child) = 0;
  virtual void ChildBoundsChanged() = 0;
};

class LuNode {
 public:
  LuNode();
  virtual ~LuNode();

  LuNode(const LuNode&) = delete;
  LuNode& operator=(const LuNode&) = delete;

  virtual void Draw(LuCanvas& canvas) = 0;
  // Draws the node into an offscreen surface and that into the canvas at
  // `opacity` (0 draws nothing).
  virtual void DrawWithOpacity(unsigned char opacity, LuCanvas& canvas);
  // Asks the parent to redraw `rect` (parent space) in update pass `pass`.
  virtual void Invalidate(const LuRect& rect, int pass);
  virtual LuRect GetBounds() = 0;
  // The base node cannot be moved: it notifies mBoundsOutlet with GetBounds().
  virtual void SetBounds(const LuRect& rect);
  virtual void SetParent(LuNodeParent* parent);
  // Clears the parent link only when it is `parent`.
  virtual void RemoveParent(LuNodeParent* parent);

  virtual LuNode* ChildUnderMouse();
  virtual LuNode* ChildWasUnderMouse();
  // Mouse handlers return whether the event was handled. The defaults pass
  // the event to ChildWasUnderMouse() (holding a reference during the call)
  // and return its answer, false without one.
  virtual bool HandleMouseMove(LuNodeView& view, int x, int y);
  virtual bool HandleMouseEnter();
  virtual bool HandleMouseLeave();
  virtual bool HandleMouseUp(LuNodeView& view, unsigned char button);
  virtual bool HandleMouseDown(LuNodeView& view, unsigned char button);
  virtual bool HandleMouseDrop(LuNodeView& view, Luvector<Lustring>& files);
  // Hit test: isMousePath := GetBounds() contains (x, y); returns it.
  virtual bool SetMousePath(int x, int y);
  // The enter and leave step for this node and the path below it.
  virtual void SetWasMousePath();

  // No native window handle exists on this platform: both return null.
  void* GetWindowRef();
  static void* GetGlobalWindowRef() { return nullptr; }

  LuNodeParent* GetParent() const { return mParent; }
  // Whether the node is shown in a view now: its parents lead up to a node
  // view (GetNodeView). A node taken out of its tree (a closed dialog kept
  // for its next showing), or under a hidden visibility node, is in none.
  bool InView();

  // Reference counting used by LuNodePtr: a node starts at 0 and is destroyed
  // when a release leaves fewer than one reference.
  void AddNodeReference() { mRefCount.Add(); }
  void ReleaseNodeReference();
  int32_t RefCount() const { return mRefCount.Get(); }

  // The captured node of a view, as the default HandleMouseMove needs it.
  // The node view installs this when it is made; while it is null no node is
  // ever captured.
  static LuNode* (*sViewCapturedNode)(LuNodeView& view);

  // Shared cursors, made when the first node is created while SDL video runs
  // and freed with the last node. Nodes, their counts and these statics are
  // main-thread only.
  static int sCursorRefCount;  // live nodes
  static SDL_Cursor* sDefaultCursor;
  static SDL_Cursor* sHandCursor;
  static SDL_Cursor* sCaretCursor;
  static SDL_Cursor* sHSplitterCursor;
  static SDL_Cursor* sVSplitterCursor;
  static SDL_Cursor* sSize1Cursor;
  static SDL_Cursor* sSize2Cursor;
  static SDL_Cursor* sSize3Cursor;
  static SDL_Cursor* sSize4Cursor;
  static SDL_Cursor* sMoveCursor;
  static SDL_Cursor* sCrossCursor;
  static SDL_Cursor* sBeamCursor;
  static SDL_Cursor* sWaitCursor;
  static SDL_Cursor* sNoCursor;
  static SDL_Cursor* sHelpCursor;
  static SDL_Cursor* sRotateLeftCursor;   // never made here; freed when set
  static SDL_Cursor* sRotateRightCursor;  // never made here; freed when set

  // Connecting a LuRect outlet here makes the node take that rectangle as its
  // bounds (SetBounds).
  LuEventObserver mBoundsObserver;
  // Notified with the node's current bounds (LuRect).
  LuEventOutlet mBoundsOutlet;
  // Under the mouse in the current pass.
  bool isMousePath = false;
  // On the path left by the last completed path update.
  bool wasMousePath = false;

 protected:
  void BoundsCallback(const LuRect& bounds, void* sender);
  static constexpr LuEventCallback BoundsStaticCallback = LuMemberCallback<&LuNode::BoundsCallback>;
  // What mBoundsObserver does with a notified rectangle: SetBounds.
  virtual void ObservedBounds(const LuRect& bounds);

  LuNodeParent* mParent = nullptr;

 private:
  static void CreateCursors();
  static void FreeCursors();

  LuReferenceCount mRefCount;
};

// How node pointers count: through the node's own pair.
struct LuNodeCountOps {
  static void Add(LuNode* node) { node->AddNodeReference(); }
  static void Drop(LuNode* node) { node->ReleaseNodeReference(); }
};

// Counted pointer to a node (the shared counted pointer, see
// foundation/refcount.h): `p = p->child` cannot destroy the child.
class LuNodePtr : public LuCountedPtr<LuNode, LuNodeCountOps> {
 public:
  LuNodePtr() {}
  LuNodePtr(LuNode* node) : LuCountedPtr(node) {}
  using LuCountedPtr::operator=;

  operator LuNode*() const { return get(); }
};

// A LuNodePtr made from a T*: it counts the LuNode part of T (which, for
// classes with several bases, need not lie at the start of the object) and
// gives access as T.
template <class T>
class LuTypedNode : public LuTypedCountedPtr<T, LuNodePtr> {
  using Typed = LuTypedCountedPtr<T, LuNodePtr>;

 public:
  using Typed::Typed;
  using Typed::operator=;
  LuTypedNode() {}
  LuTypedNode(const LuTypedNode& other) : Typed(other) {}
  LuTypedNode& operator=(const LuTypedNode& other) {
    Typed::operator=(other);
    return *this;
  }

  operator T*() const { return this->get(); }
};

// Common base of all containers: a node with the parent side. The default
// parent side passes requests up unchanged.
class LuParentNode : public LuNode, public LuNodeParent {
 public:
  LuParentNode();

  // Invalidate(rect, pass) on itself, the rectangle unchanged.
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;
  // The parent's GetNodeView(this), or null without a parent.
  LuNodeView* GetNodeView(LuNode* child) override;
  // The parent's ChildBoundsChanged(), then mBoundsOutlet with GetBounds().
  void ChildBoundsChanged() override;
  // When the child is attached: marks it on the path and climbs.
  void ForceMousePath(LuNode* child) override;

  // Any child's bounds outlet may be connected here (calls ChildBoundsChanged).
  LuEventObserver mChildBoundsObserver;

 protected:
  void ChildBoundsCallback(const LuRect& bounds, void* sender);
  static constexpr LuEventCallback ChildBoundsStaticCallback = LuMemberCallback<&LuParentNode::ChildBoundsCallback>;
};

#endif
