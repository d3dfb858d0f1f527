/*
 * Varies how a child appears, by opacity or by a choice between two children. The fader keeps its
 * progress in the inherited opacity: Show starts the task, PerformTask turns elapsed time into
 * opacity, and reaching the duration or hiding stops the task and releases the filtering hold. The
 * second opacity node has the child draw itself at an opacity. The highlight node routes drawing,
 * bounds, mouse tests and redraw requests through Current, so one change of state switches them
 * together.
 */
#include "nodes/fader_nodes.h"

#include "graphics/image_drawing.h"
#include "nodes/node_cursor.h"

// ---- LuFaderNode ----

LuFaderNode::LuFaderNode(unsigned int duration, LuNode* child, bool shown)
    : LuOpacityNode(shown ? 255 : 0, child, true),
      LuTask(false),
      mShowObserver(ShowStaticCallback, this),
      mHideObserver(HideStaticCallback, this),
      mShown(shown),
      mDuration(duration) {}

LuFaderNode::LuFaderNode(unsigned int duration, LuEventOutlet& outlet, LuNode* child, bool shown)
    : LuFaderNode(duration, child, shown) {
  ConnectionManager::_Connect(outlet, mShowObserver);
}

LuFaderNode::LuFaderNode(unsigned int duration, bool, LuEventOutlet& outlet, LuNode* child, bool shown)
    : LuFaderNode(duration, child, shown) {
  ConnectionManager::_Connect(outlet, mHideObserver);
}

void LuFaderNode::Show(bool show) {
  // A repeated request must not restart a fade that is already running.
  if (show == mShown) return;
  mShown = show;
  if (!show) {
    SetOpacity(0);
    LuTask::Enable(false, 0);
    mFilteringHold.Release();
    return;
  }
  // The fade starts as far in as the present opacity already is. Products
  // of a time and an opacity are taken in 64 bits, so long fades do not wrap.
  mFilteringHold.Hold();
  // This inverts the formula in PerformTask: opacity 102 with a duration of 500 gives 102 * 500 /
  // 255 = 200, and an elapsed time of 200 gives 102 again.
  const unsigned offset = static_cast<unsigned>(static_cast<uint64_t>(mOpacity) * mDuration / 255u);
  LuTask::Enable(true, static_cast<int>(offset));
}

void LuFaderNode::PerformTask(unsigned elapsed, unsigned) {
  // A duration of 0 ends here on the first run, which also keeps the division below from dividing
  // by zero.
  if (elapsed >= mDuration) {
    SetOpacity(mShown ? 255 : 0);
    LuTask::Enable(false, 0);
    mFilteringHold.Release();
    return;
  }
  // Here elapsed is below the duration, so the result stays at 254 or less; 250 of 1000 gives 63.
  // The full 255 comes from the branch above.
  unsigned char o = static_cast<unsigned char>(static_cast<uint64_t>(elapsed) * 255u / mDuration);
  if (!mShown) o = static_cast<unsigned char>(255 - o);
  SetOpacity(o);
}

void LuFaderNode::ShowCallback(const bool& value, void*) { Show(value); }

void LuFaderNode::HideCallback(const bool& value, void*) { Show(!value); }

// ---- LuOpacity2Node ----

LuOpacity2Node::LuOpacity2Node(unsigned char opacity, LuNode* child)
    : LuWrapperNode(child),
      mOpacityObserver(OpacityStaticCallback, this),
      mEnableObserver(EnableStaticCallback, this),
      mDisableObserver(DisableStaticCallback, this),
      mOpacity(opacity) {}

void LuOpacity2Node::SetOpacity(unsigned char value) {
  if (value == mOpacity) return;
  // Both requests are needed because the bounds are empty at opacity 0: from 0 to 128 the second
  // one carries the area, from 128 to 0 the first.
  Invalidate(GetBounds(), 0);
  mOpacity = value;
  Invalidate(GetBounds(), 0);
}

void LuOpacity2Node::Enable(bool on) {
  if (on == mEnabled) return;
  mEnabled = on;
  // One request is enough, since GetBounds does not depend on mEnabled.
  Invalidate(GetBounds(), 0);
}

void LuOpacity2Node::Draw(LuCanvas& canvas) {
  LuNodePtr child = mChild;
  if (!child) return;
  if (mEnabled)
    child->DrawWithOpacity(mOpacity, canvas);
  else
    child->Draw(canvas);
}

LuRect LuOpacity2Node::GetBounds() { return mOpacity == 0 ? LuRect() : LuWrapperNode::GetBounds(); }

bool LuOpacity2Node::SetMousePath(int x, int y) {
  // The answer is also stored, because a parent such as LuHiliteNode reads isMousePath later in
  // ChildUnderMouse.
  isMousePath = mOpacity > 64 ? LuWrapperNode::SetMousePath(x, y) : false;
  return isMousePath;
}

void LuOpacity2Node::OpacityCallback(const unsigned char& value, void*) { SetOpacity(value); }

void LuOpacity2Node::EnableCallback(const bool& value, void*) { Enable(value); }

void LuOpacity2Node::DisableCallback(const bool& value, void*) { Enable(!value); }

// ---- LuHiliteNode ----

LuHiliteNode::LuHiliteNode(LuNode* normal, LuNode* highlighted) { InitStates(normal, highlighted); }

LuHiliteNode::~LuHiliteNode() {
  for (LuNodePtr& child : mStates) {
    // A child held elsewhere can outlive this node and must not keep a pointer to it.
    if (child) child->RemoveParent(this);
    child = nullptr;
  }
}

void LuHiliteNode::InitStates(LuNode* normal, LuNode* highlighted) {
  SetChild(0, normal);
  // One node may therefore fill both slots, which is why SetChild checks the other slot before it
  // unlinks a replaced child.
  SetChild(1, highlighted ? highlighted : normal);
}

void LuHiliteNode::SetChild(int index, LuNode* node) {
  // The cast turns a negative index into a large number, so one comparison rejects both -1 and 2.
  if (static_cast<unsigned>(index) > 1) return;
  LuNodePtr incoming = node;
  LuNodePtr old = mStates[index];
  mStates[index] = incoming;
  // A child kept elsewhere must not point back at this node once replaced,
  // unless it still fills the other state.
  if (old && old != incoming && old != mStates[1 - index]) old->RemoveParent(this);
  if (incoming) incoming->SetParent(this);
}

LuNode* LuHiliteNode::StateChild(int index) const {
  return static_cast<unsigned>(index) > 1 ? nullptr : mStates[index].get();
}

LuNode* LuHiliteNode::Current() const { return StateChild(mState); }

void LuHiliteNode::ChangeState(int state) {
  if (state != mState) {
    // GetBounds follows the current state, so the old child's area has to be requested before
    // mState changes and the new child's after it.
    Invalidate(GetBounds(), 0);
    mState = state;
    Invalidate(GetBounds(), 0);
  }
  if (state == 0)
    LuSetNodeCursor(LuNode::sDefaultCursor);
  else if (state == 1)
    LuSetNodeCursor(LuNode::sHandCursor);
}

bool LuHiliteNode::HandleMouseEnter() {
  // Only the normal state reacts, so a state such as 2 set through ChangeState survives the mouse
  // entering and leaving.
  if (mState == 0) ChangeState(1);
  return false;
}

bool LuHiliteNode::HandleMouseLeave() {
  if (mState == 1) ChangeState(0);
  return false;
}

void LuHiliteNode::Draw(LuCanvas& canvas) {
  LuNodePtr child = Current();
  if (child) child->Draw(canvas);
}

LuRect LuHiliteNode::GetBounds() {
  LuNode* child = Current();
  return child ? child->GetBounds() : LuRect();
}

LuNode* LuHiliteNode::ChildUnderMouse() {
  LuNode* child = Current();
  return child && child->isMousePath ? child : nullptr;
}

LuNode* LuHiliteNode::ChildWasUnderMouse() {
  LuNode* child = Current();
  return child && child->wasMousePath ? child : nullptr;
}

bool LuHiliteNode::SetMousePath(int x, int y) {
  LuNode* child = Current();
  isMousePath = child ? child->SetMousePath(x, y) : false;
  return isMousePath;
}

void LuHiliteNode::InvalidateChild(const LuRect& rect, LuNode* child, int pass) {
  if (child && child == Current()) Invalidate(rect, pass);
}

LuNodeView* LuHiliteNode::GetNodeView(LuNode* child) {
  // The view is found by asking up the parent chain; a hidden child or a node without a parent
  // gets null.
  if (child && child == Current() && mParent) return mParent->GetNodeView(this);
  return nullptr;
}
