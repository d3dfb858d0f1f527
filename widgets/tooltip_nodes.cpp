/*
 * Times how long the pointer rests on a node and tells observers when to show or hide a tip. Both
 * tooltip nodes pass moves to the shared timer, whose task calls PerformTask; once the wait is
 * due, they notify their outlet, and leaving stops the wait and notifies the hiding value. The
 * view at the end receives such texts through its observer and draws them in its own layer.
 */
#include "widgets/tooltip_nodes.h"

#include "graphics/color.h"

// ---------------------------------------------------------------- timing

bool LuToolTipTimer::Moved(int x, int y) {
  // After Stop even the same coordinates count as new, so a pointer that leaves and returns to the
  // same spot starts a fresh wait.
  if (mHasPosition && x == mX && y == mY) return false;
  mHasPosition = true;
  mX = x;
  mY = y;
  Enable(true, 0);
  return true;
}

void LuToolTipTimer::Stop() {
  mHasPosition = false;
  Enable(false, 0);
}

bool LuToolTipTimer::Due(unsigned elapsed) {
  // With a delay of 500, a pass at 499 keeps waiting and one at 500 ends the wait. The position is
  // kept, so only a different one starts another.
  if (elapsed < mDelay) return false;
  Enable(false, 0);
  return true;
}

// ---------------------------------------------------------------- tooltip node

LuToolTipNode::LuToolTipNode(LuNode* tip, LuNode* content, bool raise, unsigned delay)
    : LuToolTipTimer(delay), mRaise(raise) {
  if (content) AddChild(content);
  if (tip) {
    LuVisibilityNode* visibility = new LuVisibilityNode(tip, true);
    AddChild(visibility);
    visibility->Show(false);
    ConnectionManager::_Connect(mShowOutlet, visibility->mShowObserver);
  }
}

LuToolTipNode::~LuToolTipNode() {}

bool LuToolTipNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  Moved(x, y);
  return LuGroupNode::HandleMouseMove(view, x, y);
}

bool LuToolTipNode::HandleMouseLeave() {
  LuNodePtr self = this;
  // Stopped before notifying, so a pending wait cannot show the tip after it was hidden.
  Stop();
  bool show = false;
  mShowOutlet.Notify(&show, this);
  return false;
}

void LuToolTipNode::PerformTask(unsigned elapsed, unsigned) {
  if (!Due(elapsed)) return;
  LuNodePtr self = this;
  // Only a group can bring a child to the front.
  if (mRaise) {
    // The parent is looked up at each showing; the cast gives null without a parent group, and
    // raising is then skipped.
    LuGroupNode* group = dynamic_cast<LuGroupNode*>(mParent);
    if (group) group->MakeTopMost(this);
  }
  bool show = true;
  mShowOutlet.Notify(&show, this);
}

// ---------------------------------------------------------------- text tooltip node

LuTextToolTipNode::LuTextToolTipNode(LuNode* child, const Lustring& text, unsigned delay)
    : LuWrapperNode(child), LuToolTipTimer(delay), mText(text) {}

LuTextToolTipNode::~LuTextToolTipNode() {}

bool LuTextToolTipNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  Moved(x, y);
  return LuWrapperNode::HandleMouseMove(view, x, y);
}

bool LuTextToolTipNode::HandleMouseLeave() {
  LuNodePtr self = this;
  Stop();
  const char* none = nullptr;
  mTextOutlet.Notify(&none, this);
  return false;
}

void LuTextToolTipNode::PerformTask(unsigned elapsed, unsigned) {
  if (!Due(elapsed)) return;
  LuNodePtr self = this;
  // The local copy keeps the characters valid even if an observer changes mText or releases the
  // node.
  Lustring text = mText;
  const char* chars = text.c_str();
  mTextOutlet.Notify(&chars, this);
}

// ---------------------------------------------------------------- tooltip view

LuToolTipNodeView::LuToolTipNodeView(SDL_Surface* screen, LuFont* font)
    : LuNodeView(screen), mShowObserver(ShowStaticCallback, this) {
  const LuColor black(0, 0, 0, 255);
  const LuColor paper(255, 255, 231, 255);
  mTipText = new LuTextNode(font, black, paper, black, "", LuTextNode::kAlignLeft);
  mTipVisibility = new LuVisibilityNode(new LuOffsetNode(10, -5, mTipText), false);
  mTipOffset = new LuOffsetNode(0, 0, mTipVisibility);
  mTipOffset->SetParent(this);
}

LuToolTipNodeView::~LuToolTipNodeView() {
  // The view made itself the parent by hand, so it must also detach itself before dropping its
  // references.
  mTipOffset->RemoveParent(this);
  mTipOffset = static_cast<LuOffsetNode*>(nullptr);
  mTipVisibility = static_cast<LuVisibilityNode*>(nullptr);
  mTipText = static_cast<LuTextNode*>(nullptr);
}

void LuToolTipNodeView::Draw(LuCanvas& canvas) {
  LuNodeView::Draw(canvas);
  LuNodePtr tip = mTipOffset;
  tip->Draw(canvas);
}

bool LuToolTipNodeView::HandleMouseMove(LuNodeView& view, int x, int y) {
  // Updated while the tip is hidden too, so it appears at the current pointer: (200, 100) puts the
  // box at (210, 95).
  mTipOffset->SetOffset(x, y);
  return LuNodeView::HandleMouseMove(view, x, y);
}

void LuToolTipNodeView::ShowCallback(const char* const& text, void*) {
  if (text) {
    // The text is set before showing, so the previous tip does not reappear. Hiding leaves the
    // text in place.
    mTipText->SetText(text);
    mTipVisibility->Show(true);
  } else {
    mTipVisibility->Show(false);
  }
}
