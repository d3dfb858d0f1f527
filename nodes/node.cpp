/*
 * Supplies the default behaviour of the node tree: lifetime, redraw requests, mouse path and
 * bounds notices. Invalidation, view lookup and bounds changes climb through mParent, while mouse
 * events go down through ChildWasUnderMouse. A mouse pass has two steps, since SetMousePath only
 * sets marks and SetWasMousePath uses them up to send the enter and leave calls. The shared
 * cursors live as long as the count of nodes stays above zero.
 */
#include "nodes/node.h"

// ---------------------------------------------------------------------------
// Statics

LuNode* (*LuNode::sViewCapturedNode)(LuNodeView& view) = nullptr;

int LuNode::sCursorRefCount = 0;
SDL_Cursor* LuNode::sDefaultCursor = nullptr;
SDL_Cursor* LuNode::sHandCursor = nullptr;
SDL_Cursor* LuNode::sCaretCursor = nullptr;
SDL_Cursor* LuNode::sHSplitterCursor = nullptr;
SDL_Cursor* LuNode::sVSplitterCursor = nullptr;
SDL_Cursor* LuNode::sSize1Cursor = nullptr;
SDL_Cursor* LuNode::sSize2Cursor = nullptr;
SDL_Cursor* LuNode::sSize3Cursor = nullptr;
SDL_Cursor* LuNode::sSize4Cursor = nullptr;
SDL_Cursor* LuNode::sMoveCursor = nullptr;
SDL_Cursor* LuNode::sCrossCursor = nullptr;
SDL_Cursor* LuNode::sBeamCursor = nullptr;
SDL_Cursor* LuNode::sWaitCursor = nullptr;
SDL_Cursor* LuNode::sNoCursor = nullptr;
SDL_Cursor* LuNode::sHelpCursor = nullptr;
SDL_Cursor* LuNode::sRotateLeftCursor = nullptr;
SDL_Cursor* LuNode::sRotateRightCursor = nullptr;

// ---------------------------------------------------------------------------
// LuNode

LuNode::LuNode() : mBoundsObserver(BoundsStaticCallback, this) {
  // Only a node that raises the count from 0 to 1 gets to test for video. If video is not running
  // then, later nodes do not try again until the count has been back to 0.
  if (++sCursorRefCount == 1 && SDL_GetVideoInfo() != nullptr) {
    sDefaultCursor = SDL_GetCursor();
    CreateCursors();
  }
}

LuNode::~LuNode() {
  if (--sCursorRefCount == 0) FreeCursors();
}

void LuNode::ReleaseNodeReference() {
  // The node may be gone after this, so callers must not touch it again without a reference of
  // their own.
  if (mRefCount.Drop() < 1) delete this;
}

void LuNode::Invalidate(const LuRect& rect, int pass) {
  // A node without a parent drops the request.
  if (mParent) mParent->InvalidateChild(rect, this, pass);
}

void LuNode::SetBounds(const LuRect&) {
  LuRect bounds = GetBounds();
  mBoundsOutlet.Notify(&bounds, this);
}

void LuNode::SetParent(LuNodeParent* parent) { mParent = parent; }

void LuNode::RemoveParent(LuNodeParent* parent) {
  // A node that already has a new container keeps it when the old one lets go later.
  if (mParent == parent) mParent = nullptr;
}

LuNode* LuNode::ChildUnderMouse() { return nullptr; }
LuNode* LuNode::ChildWasUnderMouse() { return nullptr; }
bool LuNode::HandleMouseEnter() { return false; }
bool LuNode::HandleMouseLeave() { return false; }

bool LuNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  // The captured node stays entered wherever the mouse is, while the path
  // below it follows the mouse.
  if (sViewCapturedNode && sViewCapturedNode(view) == this) {
    SetMousePath(x, y);
    // SetMousePath answers false when the mouse is outside, which would make the next call send a
    // leave; setting the mark again prevents that.
    isMousePath = true;
    SetWasMousePath();
  }
  // Looked up after the path update above, so the event goes to the child now under the mouse. The
  // counted pointer keeps that child alive if its handler removes it from the tree.
  LuNodePtr child = ChildWasUnderMouse();
  return child ? child->HandleMouseMove(view, x, y) : false;
}

bool LuNode::HandleMouseUp(LuNodeView& view, unsigned char button) {
  LuNodePtr child = ChildWasUnderMouse();
  return child ? child->HandleMouseUp(view, button) : false;
}

bool LuNode::HandleMouseDown(LuNodeView& view, unsigned char button) {
  LuNodePtr child = ChildWasUnderMouse();
  return child ? child->HandleMouseDown(view, button) : false;
}

bool LuNode::HandleMouseDrop(LuNodeView& view, Luvector<Lustring>& files) {
  LuNodePtr child = ChildWasUnderMouse();
  return child ? child->HandleMouseDrop(view, files) : false;
}

bool LuNode::SetMousePath(int x, int y) {
  isMousePath = GetBounds().Contains(x, y);
  return isMousePath;
}

void LuNode::SetWasMousePath() {
  // The mark and the remembered state select the case: newly marked enters, no longer marked
  // leaves, marked both times updates the branch below, and neither does nothing. The mark is
  // cleared once used, so the next pass starts clean.
  if (isMousePath && !wasMousePath) {
    // The mouse came in: the innermost node is entered first.
    LuNodePtr child = ChildUnderMouse();
    if (child) child->SetWasMousePath();
    HandleMouseEnter();
    wasMousePath = true;
    isMousePath = false;
  } else if (!isMousePath && wasMousePath) {
    // The mouse went out: the innermost node is left first.
    LuNodePtr child = ChildWasUnderMouse();
    if (child) child->SetWasMousePath();
    HandleMouseLeave();
    wasMousePath = false;
  } else if (isMousePath) {
    // Still inside: the old branch is left before the new one is entered.
    LuNodePtr now = ChildUnderMouse();
    LuNodePtr before = ChildWasUnderMouse();
    if (before) before->SetWasMousePath();
    // The same child must not be called twice: the first call clears its isMousePath but leaves
    // wasMousePath set, so a second would be taken as a leave.
    if (now && now.get() != before.get()) now->SetWasMousePath();
    isMousePath = false;
  }
}

void* LuNode::GetWindowRef() { return nullptr; }

bool LuNode::InView() { return mParent && mParent->GetNodeView(this); }

void LuNode::BoundsCallback(const LuRect& bounds, void*) { ObservedBounds(bounds); }

// Virtual, so a subclass can react to an observed rectangle differently without changing its
// SetBounds.
void LuNode::ObservedBounds(const LuRect& bounds) { SetBounds(bounds); }

// ---------------------------------------------------------------------------
// LuParentNode

LuParentNode::LuParentNode() : mChildBoundsObserver(ChildBoundsStaticCallback, this) {}

void LuParentNode::InvalidateChild(const LuRect& rect, LuNode*, int pass) { Invalidate(rect, pass); }

// Each container asks on its own behalf, so one that answers null hides everything below it from
// the view.
LuNodeView* LuParentNode::GetNodeView(LuNode*) { return mParent ? mParent->GetNodeView(this) : nullptr; }

void LuParentNode::ForceMousePath(LuNode* child) {
  // The lookup climbs the whole chain before anything is marked, so a detached child leaves no
  // stray marks. Each level marks its child and passes itself on to be marked by the next.
  if (child && GetNodeView(child)) {
    child->isMousePath = true;
    if (mParent) mParent->ForceMousePath(this);
  }
}

void LuParentNode::ChildBoundsChanged() {
  // The parents are told first, so the outermost outlet fires first and GetBounds is read after
  // they have reacted.
  if (mParent) mParent->ChildBoundsChanged();
  LuRect bounds = GetBounds();
  mBoundsOutlet.Notify(&bounds, this);
}

void LuParentNode::ChildBoundsCallback(const LuRect&, void*) { ChildBoundsChanged(); }
