/*
 * Turns the view's mouse calls into state changes and outlet notifications. A press moves the
 * button to kPressed and takes the capture, moves swap kPressed and kPressedOutside, and a release
 * goes through EndPress, which decides whether it counts as a click. ChangeState makes these moves
 * and redraws around them. Drawing, bounds, hit test and view chain all ask ShownNode, so the
 * check button swaps its whole look by overriding that one method. The repeating button adds a
 * timer task that sends extra clicks while mState stays kPressed.
 */
#include "widgets/button_nodes.h"

#include <SDL/SDL.h>

#include "nodes/node_cursor.h"
#include "nodes/node_view.h"

namespace {

uint8_t SdlMouseButtons() { return SDL_GetMouseState(nullptr, nullptr); }

// Shared by all repeating buttons, so replacing the source affects every one of them at once.
LuRepeatingButtonNode::MouseButtonSource gMouseButtons = &SdlMouseButtons;

// The first repeat waits this long after the press, later ones kRepeatMs.
const unsigned kFirstRepeatMs = 500;
// Also the second part of the first wait: PerformTask arms at 500 ms and sends 100 ms later, so
// the first repeat comes at about 600 ms.
const unsigned kRepeatMs = 100;

}  // namespace

// ---------------------------------------------------------------- push button

LuButtonNode::LuButtonNode(LuNode* normal, LuNode* pressed, LuNode* hover, LuNode* disabled, LuNode* pressedOutside)
    : mEnableObserver(EnableStaticCallback, this), mDisableObserver(DisableStaticCallback, this) {
  InitStates(normal, pressed, hover, disabled, pressedOutside);
}

LuButtonNode::LuButtonNode(LuEventObserver& observer, LuNode* normal, LuNode* pressed, LuNode* hover, LuNode* disabled,
                           LuNode* pressedOutside)
    : LuButtonNode(normal, pressed, hover, disabled, pressedOutside) {
  ConnectionManager::_Connect(mClickedOutlet, observer);
}

LuButtonNode::LuButtonNode(LuEventObserver& observer, int value, LuNode* normal, LuNode* pressed, LuNode* hover,
                           LuNode* disabled, LuNode* pressedOutside)
    : LuButtonNode(normal, pressed, hover, disabled, pressedOutside) {
  mValue = value;
  ConnectionManager::_Connect(mValueOutlet, observer);
}

LuButtonNode::LuButtonNode(LuEventObserver& observer, const Lustring& value, LuNode* normal, LuNode* pressed,
                           LuNode* hover, LuNode* disabled, LuNode* pressedOutside)
    : LuButtonNode(normal, pressed, hover, disabled, pressedOutside) {
  mStringValue = value;
  ConnectionManager::_Connect(mStringOutlet, observer);
}

// With only normal N and pressed P given, the slots become N, P, P, N, N. One node may thus fill
// several slots, which Disown and LetGoStates have to allow for.
void LuButtonNode::InitStates(LuNode* normal, LuNode* pressed, LuNode* hover, LuNode* disabled,
                              LuNode* pressedOutside) {
  LuNode* resolved[kStateCount] = {
      normal,
      pressed ? pressed : normal,
      hover ? hover : (pressed ? pressed : normal),
      disabled ? disabled : normal,
      pressedOutside ? pressedOutside : normal,
  };
  TakeStates(mStates, resolved);
}

LuButtonNode::~LuButtonNode() {
  // Must come before the slots are emptied, because the redraw needs the bounds of the shown node.
  // After a check button's destructor the state is already kDisabled and this call returns at
  // once.
  ChangeState(kDisabled);
  LetGoStates(mStates);
}

void LuButtonNode::Adopt(LuNode* node) {
  if (node) node->SetParent(this);
}

void LuButtonNode::TakeStates(LuNodePtr (&states)[kStateCount], LuNode* const (&resolved)[kStateCount]) {
  for (int i = 0; i < kStateCount; ++i) {
    states[i] = resolved[i];
    Adopt(resolved[i]);
  }
}

void LuButtonNode::LetGoStates(LuNodePtr (&states)[kStateCount]) {
  for (int i = 0; i < kStateCount; ++i) {
    // The parent link is cut while the slot still holds its reference, which may be the last one.
    // A node in several slots gets this call once per slot, kept alive by the slots not yet
    // cleared.
    if (states[i]) states[i]->RemoveParent(this);
    states[i] = nullptr;
  }
}

void LuButtonNode::Disown(LuNode* node) {
  if (!node) return;
  // Expects the caller to have overwritten the slot already. If N fills all five slots and one is
  // replaced, four still hold N and it must stay linked.
  for (int i = 0; i < kStateCount; ++i)
    if (mStates[i].get() == node) return;
  node->RemoveParent(this);
}

void LuButtonNode::SetChild(int state, LuNode* node) {
  // Held first: a node refused here is freed instead of left unowned.
  LuNodePtr incoming = node;
  if (state < 0 || state >= kStateCount) return;
  // Keeps the replaced node alive until Disown has unlinked it. A null node leaves the slot empty,
  // since fall-backs are not resolved again here.
  LuNodePtr old = mStates[state];
  mStates[state] = node;
  Adopt(node);
  if (old.get() != node) Disown(old.get());
}

void LuButtonNode::ChangeState(int state) {
  if (state < 0 || state >= kStateCount || state == mState) return;
  // GetBounds depends on mState, so it has to be asked on both sides of the assignment; state
  // nodes may differ in size.
  Invalidate(GetBounds(), 0);
  mState = state;
  Invalidate(GetBounds(), 0);
  if (state == kPressed || state == kHover || state == kPressedOutside) {
    LuSetNodeCursor(LuNode::sHandCursor);
  } else if (LuNode::sHandCursor && SDL_GetCursor() == LuNode::sHandCursor) {
    LuSetNodeCursor(LuNode::sDefaultCursor);
  }
}

void LuButtonNode::Enable(bool on) {
  if (on) {
    // Enabling acts only on a disabled button, so a hover or a press in progress is not disturbed.
    if (mState == kDisabled) ChangeState(kNormal);
  } else {
    ChangeState(kDisabled);
  }
}

void LuButtonNode::EnableCallback(const bool& value, void*) { Enable(value); }

void LuButtonNode::DisableCallback(const bool& value, void*) { Enable(!value); }

void LuButtonNode::Draw(LuCanvas& canvas) {
  // The counted reference keeps the node alive until its Draw returns, even if its slot is
  // replaced meanwhile.
  LuNodePtr shown = ShownNode();
  if (shown) shown->Draw(canvas);
}

LuRect LuButtonNode::GetBounds() {
  LuNode* shown = ShownNode();
  return shown ? shown->GetBounds() : LuRect();
}

bool LuButtonNode::SetMousePath(int x, int y) {
  LuNode* shown = ShownNode();
  // The button is hit only where the shown node is, so its sensitive area can change with the
  // state.
  isMousePath = shown ? shown->SetMousePath(x, y) : false;
  return isMousePath;
}

LuNode* LuButtonNode::ChildUnderMouse() {
  LuNode* shown = ShownNode();
  return shown && shown->isMousePath ? shown : nullptr;
}

LuNode* LuButtonNode::ChildWasUnderMouse() {
  LuNode* shown = ShownNode();
  return shown && shown->wasMousePath ? shown : nullptr;
}

void LuButtonNode::InvalidateChild(const LuRect& rect, LuNode* child, int pass) {
  if (child && child == ShownNode()) Invalidate(rect, pass);
}

LuNodeView* LuButtonNode::GetNodeView(LuNode* child) {
  // Asks upwards with the button as the child, so each level can check that it is the one showing.
  // A hidden state node gets null.
  if (child && child == ShownNode() && mParent) return mParent->GetNodeView(this);
  return nullptr;
}

bool LuButtonNode::HandleMouseEnter() {
  if (mState == kNormal) {
    LuNodePtr self = this;
    ChangeState(kHover);
    bool hover = true;
    mHoverOutlet.Notify(&hover, this);
  } else if (mState == kPressedOutside) {
    ChangeState(kPressed);
  }
  return true;
}

bool LuButtonNode::HandleMouseLeave() {
  switch (mState) {
    case kPressed:
      ChangeState(kPressedOutside);
      break;
    case kHover: {
      LuNodePtr self = this;
      ChangeState(kNormal);
      bool hover = false;
      mHoverOutlet.Notify(&hover, this);
      break;
    }
    case kDisabled:
      LuSetNodeCursor(LuNode::sDefaultCursor);
      break;
    default:
      break;
  }
  return true;
}

bool LuButtonNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  LuNodePtr self = this;
  // The node default passes the move to the state node under the mouse and
  // keeps a capturing button entered.
  LuNode::HandleMouseMove(view, x, y);
  // Measures the node shown at this moment: pressed and pressed-outside nodes of different sizes
  // switch at different edges.
  bool inside = GetBounds().Contains(x, y);
  if (mState == kPressed && !inside) {
    ChangeState(kPressedOutside);
  } else if (mState == kPressedOutside && inside) {
    ChangeState(kPressed);
  }
  return true;
}

bool LuButtonNode::OfferToStateNode(LuNodeView& view, unsigned char button, bool down) {
  // The qualified calls run the node default; a plain virtual call would come straight back to the
  // button's own handler.
  return down ? LuNode::HandleMouseDown(view, button) : LuNode::HandleMouseUp(view, button);
}

bool LuButtonNode::HandleMouseDown(LuNodeView& view, unsigned char button) {
  // SDL numbers left, middle and right 1 to 3; the wheel arrives as 4 and 5 and must not press the
  // button.
  if (button > SDL_BUTTON_RIGHT) return false;
  LuNodePtr self = this;
  if (OfferToStateNode(view, button, true)) return true;
  // A disabled button, or one already pressed, still takes the event but changes nothing.
  if (mState == kNormal || mState == kHover) {
    ChangeState(kPressed);
    // Every accepted press captures, so the release reaches the button
    // wherever it happens (a press can come without an enter, after a
    // click or an Enable under a resting pointer).
    if (!view.GetCapturedNode()) view.SetCapturedNode(this);
  }
  return true;
}

bool LuButtonNode::HandleMouseUp(LuNodeView& view, unsigned char button) {
  if (button > SDL_BUTTON_RIGHT) return false;
  LuNodePtr self = this;
  // EndPress has settled state and capture by now, so observers see a button that is no longer
  // pressed.
  if (EndPress(view, button)) NotifyClick();
  return true;
}

bool LuButtonNode::EndPress(LuNodeView& view, unsigned char button) {
  if (OfferToStateNode(view, button, false)) return false;
  switch (mState) {
    case kPressed:
      // With the capture still here the pointer is taken to be over the button, hence hover.
      // Without it the button returns to normal.
      if (view.GetCapturedNode() == this) {
        ChangeState(kHover);
        view.ReleaseCapture(this);
      } else {
        ChangeState(kNormal);
      }
      return true;
    // Reached when the button was disabled in mid-press: the capture is given back, but no click
    // is sent.
    case kDisabled:
      view.ReleaseCapture(this);
      return false;
    case kPressedOutside:
      ChangeState(kNormal);
      view.ReleaseCapture(this);
      return false;
    default:
      return false;
  }
}

void LuButtonNode::NotifyClick() {
  LuNodePtr self = this;
  bool clicked = true;
  mClickedOutlet.Notify(&clicked, this);
  // Read after the clicked outlet has sent, so an observer calling SetValue(5) there makes this
  // same click send 5.
  int value = mValue;
  mValueOutlet.Notify(&value, this);
  // A copy: an observer may change or destroy the button's text.
  Lustring text = mStringValue;
  // Backed only by the local copy, so observers must copy the characters if they need them after
  // the call.
  const char* chars = text.c_str();
  mStringOutlet.Notify(&chars, this);
}

// ---------------------------------------------------------------- repeating button

void LuRepeatingButtonNode::SetMouseButtonSource(MouseButtonSource source) {
  gMouseButtons = source ? source : &SdlMouseButtons;
}

LuRepeatingButtonNode::LuRepeatingButtonNode(LuNode* normal, LuNode* pressed, LuNode* hover, LuNode* disabled,
                                             LuNode* pressedOutside)
    : LuButtonNode(normal, pressed, hover, disabled, pressedOutside), LuTask(false) {
  LuTask::Enable(false, 0);
}

LuRepeatingButtonNode::~LuRepeatingButtonNode() {}

bool LuRepeatingButtonNode::HandleMouseDown(LuNodeView& view, unsigned char button) {
  // Starts the clock even for a press the base refuses; PerformTask sends nothing unless the state
  // is kPressed. The qualifier is needed because Enable here means enabling the button.
  LuTask::Enable(true, 0);
  return LuButtonNode::HandleMouseDown(view, button);
}

bool LuRepeatingButtonNode::HandleMouseUp(LuNodeView& view, unsigned char button) {
  // The timer is stopped first because the base call notifies observers, who may release the
  // button; no member may be touched after it. A hold of 850 ms gives repeats at about 600, 700
  // and 800, then the release's own click.
  LuTask::Enable(false, 0);
  mRepeating = false;
  return LuButtonNode::HandleMouseUp(view, button);
}

void LuRepeatingButtonNode::PerformTask(unsigned elapsed, unsigned) {
  // The pointer has slid off or the button was disabled. The task keeps running, so repeating can
  // be armed again when the state returns to kPressed.
  if (mState != kPressed) {
    mRepeating = false;
    return;
  }
  if (gMouseButtons() == 0) {
    // The release never reached this button: no button is held any more.
    mRepeating = false;
    LuTask::Enable(false, 0);
    return;
  }
  if (!mRepeating) {
    if (elapsed >= kFirstRepeatMs) {
      mRepeating = true;
      // Restarts the elapsed time. Otherwise the next call would still see over 500 ms and send at
      // once instead of 100 ms later.
      LuTask::Enable(true, 0);
    }
    return;
  }
  if (elapsed < kRepeatMs) return;
  // Restarted before notifying, and only one click is sent per call: a call arriving after 250 ms
  // does not make up for the missed one.
  LuTask::Enable(true, 0);
  // An observer may release the button; the reference keeps it alive to
  // the end of the notification and nothing touches it afterwards.
  LuNodePtr self = this;
  bool clicked = true;
  mClickedOutlet.Notify(&clicked, this);
}

// ---------------------------------------------------------------- check button

LuCheckButtonNode::LuCheckButtonNode(bool checked, LuNode* normal, LuNode* checkedNormal, LuNode* pressed,
                                     LuNode* checkedPressed, LuNode* hover, LuNode* checkedHover, LuNode* disabled,
                                     LuNode* checkedDisabled, LuNode* pressedOutside, LuNode* checkedPressedOutside)
    : LuButtonNode(normal, pressed, hover, disabled, pressedOutside),
      mCheckObserver(CheckStaticCallback, this),
      mUnCheckObserver(UnCheckStaticCallback, this),
      mChecked(checked) {
  // The base constructor has already resolved mStates. With N, P and checked-normal C given, the
  // unchecked set is N, P, P, N, N and the checked set is five times C.
  LuNode* cNormal = checkedNormal ? checkedNormal : mStates[kNormal].get();
  LuNode* cPressed = checkedPressed ? checkedPressed : cNormal;
  LuNode* resolved[kStateCount] = {
      cNormal,
      cPressed,
      checkedHover ? checkedHover : cPressed,
      checkedDisabled ? checkedDisabled : cNormal,
      checkedPressedOutside ? checkedPressedOutside : cNormal,
  };
  TakeStates(mCheckedStates, resolved);
}

LuCheckButtonNode::LuCheckButtonNode(LuNode* normal, LuNode* checkedNormal, LuNode* pressed, LuNode* checkedPressed,
                                     LuNode* hover, LuNode* checkedHover, LuNode* disabled, LuNode* checkedDisabled,
                                     LuNode* pressedOutside, LuNode* checkedPressedOutside)
    : LuCheckButtonNode(false, normal, checkedNormal, pressed, checkedPressed, hover, checkedHover, disabled,
                        checkedDisabled, pressedOutside, checkedPressedOutside) {}

LuCheckButtonNode::~LuCheckButtonNode() {
  // Done here while ShownNode still picks from the checked set; in the base destructor that
  // override and its slots are gone.
  ChangeState(kDisabled);
  LetGoStates(mCheckedStates);
}

void LuCheckButtonNode::Disown(LuNode* node) {
  if (!node) return;
  // SetChild replaces only unchecked slots, and a fall-back may put the same node in the checked
  // set, where it still needs its parent.
  for (int i = 0; i < kStateCount; ++i)
    if (mCheckedStates[i].get() == node) return;
  LuButtonNode::Disown(node);
}

void LuCheckButtonNode::CheckCallback(const bool& value, void*) { Check(value); }

void LuCheckButtonNode::UnCheckCallback(const bool& value, void*) { Check(!value); }

void LuCheckButtonNode::Check(bool checked) {
  if (checked == mChecked) return;
  Invalidate(GetBounds(), 0);
  mChecked = checked;
  Invalidate(GetBounds(), 0);
  // A disabled button takes the new flag and redraws, but tells nobody.
  if (mState == kDisabled) return;
  LuNodePtr self = this;
  if (mChecked) {
    bool clicked = true;
    mClickedOutlet.Notify(&clicked, this);
  }
  // Read again because a clicked observer may call Check itself. If it unchecks the button, the
  // inner call sends false and this one sends false too, not a stale true.
  bool now = mChecked;
  mCheckedOutlet.Notify(&now, this);
}

bool LuCheckButtonNode::HandleMouseUp(LuNodeView& view, unsigned char button) {
  if (button > SDL_BUTTON_RIGHT) return false;
  LuNodePtr self = this;
  if (!EndPress(view, button)) return true;
  // Check sends clicked only when the flag turns on, so NotifyClick is not used. Checking sends
  // clicked, checked, value, string; unchecking sends checked, value, string.
  Check(!mChecked);
  int value = mValue;
  mValueOutlet.Notify(&value, this);
  Lustring text = mStringValue;
  const char* chars = text.c_str();
  mStringOutlet.Notify(&chars, this);
  return true;
}
