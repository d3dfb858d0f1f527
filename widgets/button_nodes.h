#ifndef LUMORA_WIDGETS_BUTTON_NODES_H
#define LUMORA_WIDGETS_BUTTON_NODES_H

// Buttons: nodes that show one of five state nodes and turn presses and
// releases into events on their outlets. The button draws nothing of its
// own; the state nodes come from the caller (usually the skin).
//
// States: 0 normal, 1 pressed, 2 hover, 3 disabled, 4 pressed-outside. A
// state without a node of its own shows a fall-back, resolved once when the
// button is made: pressed, disabled and pressed-outside show the normal
// node; hover shows the pressed node, else the normal node.
//
// Every outlet is notified with the button as sender, while the button holds
// a counted reference to itself (an observer may release it).
// Main thread only. The button holds a counted reference to each state node
// and is its parent.

#include <cstdint>

#include "foundation/event_outlet.h"
#include "foundation/lustring.h"
#include "foundation/task.h"
#include "nodes/node.h"

class LuButtonNode : public LuParentNode {
 public:
  enum { kNormal = 0, kPressed = 1, kHover = 2, kDisabled = 3, kPressedOutside = 4, kStateCount = 5 };

  LuButtonNode(LuNode* normal, LuNode* pressed, LuNode* hover, LuNode* disabled, LuNode* pressedOutside);
  // Also connects mClickedOutlet to `observer`.
  LuButtonNode(LuEventObserver& observer, LuNode* normal, LuNode* pressed, LuNode* hover, LuNode* disabled,
               LuNode* pressedOutside);
  // Sends `value` on mValueOutlet (connected to `observer`) at each click.
  LuButtonNode(LuEventObserver& observer, int value, LuNode* normal, LuNode* pressed, LuNode* hover, LuNode* disabled,
               LuNode* pressedOutside);
  // Sends the characters of `value` on mStringOutlet (connected to
  // `observer`) at each click.
  LuButtonNode(LuEventObserver& observer, const Lustring& value, LuNode* normal, LuNode* pressed, LuNode* hover,
               LuNode* disabled, LuNode* pressedOutside);
  // Shows the disabled node (restoring a showing hand cursor), then lets go
  // of the state nodes.
  ~LuButtonNode() override;

  void Draw(LuCanvas& canvas) override;
  // The shown state node's bounds; (0, 0, 0, 0) without one.
  LuRect GetBounds() override;
  LuNode* ChildUnderMouse() override;
  LuNode* ChildWasUnderMouse() override;
  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool HandleMouseEnter() override;
  bool HandleMouseLeave() override;
  bool HandleMouseUp(LuNodeView& view, unsigned char button) override;
  bool HandleMouseDown(LuNodeView& view, unsigned char button) override;
  bool SetMousePath(int x, int y) override;
  // Only the shown state node's redraw requests are passed on.
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;
  LuNodeView* GetNodeView(LuNode* child) override;

  // Replaces one state node (0..4; other numbers are ignored) and parents
  // the new node; the old one is unlinked when no other slot holds it.
  // Nothing is redrawn.
  void SetChild(int state, LuNode* node);
  // Redraws the old and the new state node's area and sets the cursor: the
  // hand for pressed, hover and pressed-outside; a showing hand becomes the
  // default cursor for normal and disabled. States outside 0..4 are ignored.
  void ChangeState(int state);
  int GetState() const { return mState; }
  // On: a disabled button becomes normal. Off: the button becomes disabled.
  void Enable(bool on);
  void SetValue(int value) { mValue = value; }
  void SetValue(const Lustring& value) { mStringValue = value; }
  int GetValue() const { return mValue; }
  const Lustring& GetStringValue() const { return mStringValue; }

  LuEventOutlet mClickedOutlet;      // bool true at each completed click
  LuEventOutlet mValueOutlet;        // int mValue at each completed click
  LuEventOutlet mStringOutlet;       // const char* of mStringValue at each click
  LuEventOutlet mHoverOutlet;        // bool: true on entering, false on leaving
  LuEventObserver mEnableObserver;   // bool: Enable(value)
  LuEventObserver mDisableObserver;  // bool: Enable(!value)

 protected:
  void EnableCallback(const bool& value, void* sender);
  static constexpr LuEventCallback EnableStaticCallback = LuMemberCallback<&LuButtonNode::EnableCallback>;
  void DisableCallback(const bool& value, void* sender);
  static constexpr LuEventCallback DisableStaticCallback = LuMemberCallback<&LuButtonNode::DisableCallback>;

  // The node shown now: drawn, measured, hit-tested and answered for in
  // the view chain. The check and multi-state buttons choose another.
  virtual LuNode* ShownNode() { return mStates[mState].get(); }
  // Sends clicked, value and string, in that order.
  void NotifyClick();
  // Offers a press or release to the shown state node first.
  bool OfferToStateNode(LuNodeView& view, unsigned char button, bool down);
  // A release's common part: offers it to the state node, else ends the
  // press (the capture let go); true when the press ends on the button.
  bool EndPress(LuNodeView& view, unsigned char button);
  // Parents `node` when it is not null.
  void Adopt(LuNode* node);
  // Fills a set of state slots from `resolved`, adopting each node; lets
  // go of a set: each node is told this button is no longer its parent.
  void TakeStates(LuNodePtr (&states)[kStateCount], LuNode* const (&resolved)[kStateCount]);
  void LetGoStates(LuNodePtr (&states)[kStateCount]);
  // Unlinks `node` unless a slot still holds it.
  virtual void Disown(LuNode* node);

  LuNodePtr mStates[kStateCount];
  int mState = kNormal;
  int mValue = 0;
  Lustring mStringValue;

 private:
  void InitStates(LuNode* normal, LuNode* pressed, LuNode* hover, LuNode* disabled, LuNode* pressedOutside);
};

// A push button that keeps sending clicked(true) while it is held: the
// first repeat about 600 ms after the press, then one about every 100 ms.
// The int and string outlets are sent only by the final release.
class LuRepeatingButtonNode : public LuButtonNode, public LuTask {
 public:
  LuRepeatingButtonNode(LuNode* normal, LuNode* pressed, LuNode* hover, LuNode* disabled, LuNode* pressedOutside);
  ~LuRepeatingButtonNode() override;

  using LuButtonNode::Enable;

  bool HandleMouseUp(LuNodeView& view, unsigned char button) override;
  bool HandleMouseDown(LuNodeView& view, unsigned char button) override;
  void PerformTask(unsigned elapsed, unsigned calls) override;

  // The mouse buttons held now, as SDL_GetMouseState reports them. A
  // pressed button whose release went elsewhere (outside a panel) stops
  // repeating once no button is held. Tests replace it; null restores it.
  typedef uint8_t (*MouseButtonSource)();
  static void SetMouseButtonSource(MouseButtonSource source);

 protected:
  bool mRepeating = false;
};

// A button with a checked flag and a second set of five state nodes shown
// while checked. A click toggles the flag. The checked nodes fall back to
// the checked-normal node (hover first to checked-pressed), which falls
// back to the unchecked normal node.
class LuCheckButtonNode : public LuButtonNode {
 public:
  // Unchecked and checked nodes alternate, state by state.
  LuCheckButtonNode(bool checked, LuNode* normal, LuNode* checkedNormal, LuNode* pressed, LuNode* checkedPressed,
                    LuNode* hover, LuNode* checkedHover, LuNode* disabled, LuNode* checkedDisabled,
                    LuNode* pressedOutside, LuNode* checkedPressedOutside);
  LuCheckButtonNode(LuNode* normal, LuNode* checkedNormal, LuNode* pressed, LuNode* checkedPressed, LuNode* hover,
                    LuNode* checkedHover, LuNode* disabled, LuNode* checkedDisabled, LuNode* pressedOutside,
                    LuNode* checkedPressedOutside);
  ~LuCheckButtonNode() override;

  // Drawing, bounds, hit test, redraw requests and the view chain follow
  // the checked node while checked (through ShownNode).
  bool HandleMouseUp(LuNodeView& view, unsigned char button) override;

  // Redraws on a change; then, unless disabled, sends clicked(true) when now
  // checked and checked(flag) in any case.
  void Check(bool checked);
  bool IsChecked() const { return mChecked; }

  LuEventObserver mCheckObserver;    // bool: Check(value)
  LuEventObserver mUnCheckObserver;  // bool: Check(!value)
  LuEventOutlet mCheckedOutlet;      // bool: the new flag

 protected:
  void CheckCallback(const bool& value, void* sender);
  static constexpr LuEventCallback CheckStaticCallback = LuMemberCallback<&LuCheckButtonNode::CheckCallback>;
  void UnCheckCallback(const bool& value, void* sender);
  static constexpr LuEventCallback UnCheckStaticCallback = LuMemberCallback<&LuCheckButtonNode::UnCheckCallback>;

  LuNode* ShownNode() override { return mChecked ? mCheckedStates[mState].get() : mStates[mState].get(); }
  void Disown(LuNode* node) override;

  LuNodePtr mCheckedStates[kStateCount];
  bool mChecked = false;
};

#endif
