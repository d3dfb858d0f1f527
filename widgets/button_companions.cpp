/*
 * Check notifications drive the radio group: adding, removing and selecting only call Check on a
 * button, and CheckCallback then unchecks the others and reports the slot. The multi-state button
 * looks up its node in a row-by-state table, and Disown lets go of a node once no cell refers to
 * it. The hot spot turns a press into outlet notifications. Code that notifies first takes a
 * counted reference to its node, because an observer may release it.
 */
#include "widgets/button_companions.h"

#include "nodes/node_view.h"

// ---------------------------------------------------------------- radio-button manager

LuRadioButtonManager::LuRadioButtonManager(bool oneMustStayChecked)
    : mCheckObserver(CheckStaticCallback, this), mOneMustStayChecked(oneMustStayChecked) {}

LuRadioButtonManager::~LuRadioButtonManager() {}

// Addresses are compared as plain void pointers, so a sender matches only if it is the
// LuCheckButtonNode address itself. Null gives -1, so an empty slot never matches.
int LuRadioButtonManager::SlotOf(void* sender) const {
  if (!sender) return -1;
  for (int i = 0; i < Capacity(); ++i) {
    LuCheckButtonNode* b = mButtons.data[i].get();
    if (b && static_cast<void*>(b) == sender) return i;
  }
  return -1;
}

void LuRadioButtonManager::AddChild(LuCheckButtonNode* button, bool check) {
  if (!button) return;
  // Capacity grows 0, 1, 2, 4 and so on. Size is set along with it because every slot up to
  // capacity is scanned, filled or not.
  if (mCount >= Capacity()) {
    unsigned grown = mButtons.capacity ? mButtons.capacity * 2 : 1;
    mButtons.Reserve(grown);
    mButtons.size = grown;
  }
  // The count is now below the capacity, so this search for an empty slot ends inside the array.
  int slot = 0;
  while (mButtons.data[slot]) ++slot;
  mButtons.data[slot] = button;
  ++mCount;
  // Connecting comes before Check so that the notification from Check reaches CheckCallback, which
  // unchecks the other members.
  ConnectionManager::_Connect(button->mCheckedOutlet, mCheckObserver);
  if (check) {
    button->Check(true);
    mIndex = slot;
  } else if (button->IsChecked()) {
    mIndex = slot;
  }
}

void LuRadioButtonManager::RemoveChild(LuCheckButtonNode* button) {
  if (!button) return;
  // Clearing the slot may drop the last other reference, and the button is still queried below.
  LuTypedNode<LuCheckButtonNode> held = button;
  // The scan does not stop at the first match: a button added twice loses both slots and the count
  // drops by two.
  for (int i = 0; i < Capacity(); ++i) {
    if (mButtons.data[i].get() == button) {
      mButtons.data[i] = static_cast<LuCheckButtonNode*>(nullptr);
      --mCount;
    }
  }
  // Only losing the checked button leaves a one-must-stay-checked group
  // without one; any other removal keeps the present choice.
  if (!mOneMustStayChecked || !button->IsChecked()) return;
  for (int i = 0; i < Capacity(); ++i) {
    if (mButtons.data[i]) {
      LuTypedNode<LuCheckButtonNode> first = mButtons.data[i];
      first->Check(true);
      return;
    }
  }
}

void LuRadioButtonManager::RemoveAllChildren() {
  for (int i = 0; i < Capacity(); ++i) mButtons.data[i] = static_cast<LuCheckButtonNode*>(nullptr);
  mCount = 0;
}

void LuRadioButtonManager::SetIndex(int index) {
  if (index >= 0 && index < Capacity() && mButtons.data[index]) {
    LuTypedNode<LuCheckButtonNode> b = mButtons.data[index];
    b->Check(true);
  } else if (mIndex >= 0 && mIndex < Capacity() && mButtons.data[mIndex]) {
    LuTypedNode<LuCheckButtonNode> b = mButtons.data[mIndex];
    b->Check(false);
  }
}

void LuRadioButtonManager::CheckCallback(const bool& checked, void* sender) {
  // The notifications of the manager's own Check calls come back here.
  if (mBusy) return;
  // A button removed from the group is still connected: it no longer counts.
  if (SlotOf(sender) < 0) return;
  LuNodePtr self = this;
  // Set until the end of the call, so the Check calls below cannot start a nested pass.
  mBusy = true;
  LuTypedNode<LuCheckButtonNode> from = static_cast<LuCheckButtonNode*>(mButtons.data[SlotOf(sender)].get());
  bool goOn = true;
  if (!checked) {
    if (!mOneMustStayChecked) {
      mIndex = -1;
      int none = -1;
      mIndexOutlet.Notify(&none, this);
      goOn = false;
    } else {
      // The button is checked again and the pass goes on, so its slot is reported once more.
      from->Check(true);
    }
  }
  if (goOn) {
    // Slots are read anew at each step: an observer may change the group.
    for (int i = 0; i < Capacity(); ++i) {
      // Slots are handled in ascending order. If slot 1 becomes checked while slot 2 was, slot 0
      // is unchecked, 1 is reported, and only then is slot 2 unchecked.
      LuTypedNode<LuCheckButtonNode> b = mButtons.data[i];
      if (!b) continue;
      if (b.get() == from.get()) {
        mIndex = i;
        int index = i;
        mIndexOutlet.Notify(&index, this);
      } else {
        b->Check(false);
      }
    }
  }
  mBusy = false;
}

// ---------------------------------------------------------------- multi-state button

LuNStateButtonNode::LuNStateButtonNode(int count, int initialRow, LuNode* normal, LuNode* pressed, LuNode* hover,
                                       LuNode* disabled, LuNode* pressedOutside)
    : LuButtonNode(normal, pressed, hover, disabled, pressedOutside),
      mNStateObserver(NStateStaticCallback, this),
      mNStateCount(count < 1 ? 1 : count),
      mNState(initialRow < 0 ? 0 : (initialRow >= mNStateCount ? mNStateCount - 1 : initialRow)) {
  LuNode* row[kStateCount] = {
      normal,
      pressed ? pressed : normal,
      hover ? hover : normal,
      disabled ? disabled : normal,
      pressedOutside ? pressedOutside : normal,
  };
  unsigned cells = static_cast<unsigned>(mNStateCount * kStateCount);
  mNStateNodes.Reserve(cells);
  mNStateNodes.size = cells;
  for (int r = 0; r < mNStateCount; ++r) {
    for (int s = 0; s < kStateCount; ++s) {
      // Cells are row-major: with five states, row 2, state 3 is cell 13.
      mNStateNodes.data[r * kStateCount + s] = row[s];
      Adopt(row[s]);
    }
  }
}

LuNStateButtonNode::~LuNStateButtonNode() {
  ChangeState(kDisabled);
  for (unsigned i = 0; i < mNStateNodes.size; ++i) {
    if (mNStateNodes.data[i]) mNStateNodes.data[i]->RemoveParent(this);
    mNStateNodes.data[i] = nullptr;
  }
}

void LuNStateButtonNode::Disown(LuNode* node) {
  if (!node) return;
  // A node often fills several cells, since all rows start alike. Replacing it in row 0 must not
  // detach it while row 1 still shows it.
  for (unsigned i = 0; i < mNStateNodes.size; ++i)
    if (mNStateNodes.data[i].get() == node) return;
  LuButtonNode::Disown(node);
}

void LuNStateButtonNode::NStateCallback(const int& row, void*) { SetNState(row); }

void LuNStateButtonNode::SetNState(int row) {
  if (row < 0 || row >= mNStateCount || row == mNState) return;
  // Invalidated before and after the switch, so both areas are redrawn if the two rows' nodes
  // differ in size.
  Invalidate(GetBounds(), 0);
  mNState = row;
  Invalidate(GetBounds(), 0);
  LuNodePtr self = this;
  int value = mNState;
  mNStateOutlet.Notify(&value, this);
}

void LuNStateButtonNode::SetChild(int row, int state, LuNode* node) {
  // Counts the node for the whole call, even when the indices are rejected.
  LuNodePtr incoming = node;
  if (row < 0 || row >= mNStateCount || state < 0 || state >= kStateCount) return;
  LuNodePtr& slot = mNStateNodes.data[row * kStateCount + state];
  LuNodePtr old = slot;
  // The slot is overwritten before Disown runs, because Disown searches the table and would
  // otherwise still find the old node.
  slot = node;
  Adopt(node);
  if (old.get() != node) Disown(old.get());
  if (row == mNState && state == mState) Invalidate(GetBounds(), 0);
}

// ---------------------------------------------------------------- hot spot

LuHotSpotNode::LuHotSpotNode(const LuRect& rect) : LuRectangleNode(rect), mCursor(LuNode::sHandCursor) {}

LuHotSpotNode::LuHotSpotNode(LuEventObserver& observer, const LuRect& rect) : LuHotSpotNode(rect) {
  ConnectionManager::_Connect(mClickedOutlet, observer);
}

// The value must be 0 or more for this observer to be told: a negative one makes a press notify
// mClickedOutlet instead.
LuHotSpotNode::LuHotSpotNode(LuEventObserver& observer, int value, const LuRect& rect) : LuHotSpotNode(rect) {
  mValue = value;
  ConnectionManager::_Connect(mValueOutlet, observer);
}

LuHotSpotNode::LuHotSpotNode(LuEventObserver& observer, const Lustring& value, const LuRect& rect)
    : LuHotSpotNode(rect) {
  mStringValue = value;
  ConnectionManager::_Connect(mStringOutlet, observer);
}

LuHotSpotNode::~LuHotSpotNode() {}

bool LuHotSpotNode::HandleMouseEnter() {
  if (mCursor) SDL_SetCursor(mCursor);
  return false;
}

bool LuHotSpotNode::HandleMouseLeave() {
  if (LuNode::sDefaultCursor) SDL_SetCursor(LuNode::sDefaultCursor);
  return false;
}

bool LuHotSpotNode::HandleMouseDown(LuNodeView&, unsigned char) {
  LuNodePtr self = this;
  if (mStringValue.length() > 0) {
    // The local copy keeps the characters valid while observers run, even if one of them changes
    // the node.
    Lustring text = mStringValue;
    const char* chars = text.c_str();
    mStringOutlet.Notify(&chars, this);
  }
  if (mValue < 0) {
    bool clicked = true;
    mClickedOutlet.Notify(&clicked, this);
  } else {
    int value = mValue;
    mValueOutlet.Notify(&value, this);
  }
  return true;
}
