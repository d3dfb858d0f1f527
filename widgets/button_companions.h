#ifndef LUMORA_WIDGETS_BUTTON_COMPANIONS_H
#define LUMORA_WIDGETS_BUTTON_COMPANIONS_H

// Companions of the buttons: the radio-button manager (check buttons kept
// mutually exclusive), the multi-state button (N rows of five state nodes,
// one row shown) and the hot spot (an invisible clickable rectangle).
// Main thread only.

#include <SDL/SDL.h>

#include "foundation/containers.h"
#include "foundation/event_outlet.h"
#include "foundation/lustring.h"
#include "nodes/pointless_node.h"
#include "nodes/rectangle_node.h"
#include "widgets/button_nodes.h"

// Keeps at most one of its check buttons checked and reports the slot of
// the checked one on mIndexOutlet (-1 when none is). A button's index is
// its slot: slots are never compacted, and a removed button's slot goes to
// the next added one. A node only so that it can live in a tree and be
// held by counted pointers; it draws nothing. It holds counted references
// to its buttons; the buttons do not hold it.
class LuRadioButtonManager : public LuPointlessNode {
 public:
  explicit LuRadioButtonManager(bool oneMustStayChecked);
  ~LuRadioButtonManager() override;

  // A null button is ignored. With `check` the button is checked (the
  // others are unchecked and its slot reported); an already checked button
  // added without `check` becomes the index silently.
  void AddChild(LuCheckButtonNode* button, bool check);
  // Empties the button's slot; its later notifications are ignored. When
  // it was the checked one of a one-must-stay-checked group, the lowest
  // occupied slot is checked instead.
  void RemoveChild(LuCheckButtonNode* button);
  // Empties every slot without checking or reporting anything.
  void RemoveAllChildren();
  // Checks the button in slot `index`; any other index unchecks the
  // current one (which a one-must-stay-checked group checks again).
  void SetIndex(int index);
  int GetIndex() const { return mIndex; }
  int Capacity() const { return static_cast<int>(mButtons.capacity); }
  LuCheckButtonNode* ButtonAt(int slot) const {
    return slot >= 0 && slot < Capacity() ? mButtons.data[slot].get() : nullptr;
  }

  LuEventObserver mCheckObserver;  // bool, from each member's mCheckedOutlet
  LuEventOutlet mIndexOutlet;      // int: the newly checked slot, or -1

  void CheckCallback(const bool& checked, void* sender);
  static constexpr LuEventCallback CheckStaticCallback = LuMemberCallback<&LuRadioButtonManager::CheckCallback>;

 protected:
  int SlotOf(void* sender) const;

  bool mOneMustStayChecked;
  // Every one of the capacity slots is in use as a slot; null is empty.
  Luvector<LuTypedNode<LuCheckButtonNode>> mButtons;
  int mCount = 0;
  bool mBusy = false;
  int mIndex = -1;
};

// A push button with `count` rows of five state nodes; row mNState is
// shown. Every row starts with the same five nodes, each missing one
// falling back directly to the normal node.
class LuNStateButtonNode : public LuButtonNode {
 public:
  // count is at least 1 and the initial row is clamped into 0..count-1.
  LuNStateButtonNode(int count, int initialRow, LuNode* normal, LuNode* pressed, LuNode* hover, LuNode* disabled,
                     LuNode* pressedOutside);
  ~LuNStateButtonNode() override;

  // Shows another row and sends it on mNStateOutlet; rows outside
  // 0..count-1 are ignored.
  void SetNState(int row);
  int GetNState() const { return mNState; }
  int GetNStateCount() const { return mNStateCount; }
  // Replaces one node of the table (ignored outside it) and parents it;
  // redraws when it is the node shown.
  void SetChild(int row, int state, LuNode* node);
  using LuButtonNode::SetChild;

  LuEventObserver mNStateObserver;  // int: SetNState(value)
  LuEventOutlet mNStateOutlet;      // int: the new row

 protected:
  void NStateCallback(const int& row, void* sender);
  static constexpr LuEventCallback NStateStaticCallback = LuMemberCallback<&LuNStateButtonNode::NStateCallback>;

  LuNode* ShownNode() override { return mNStateNodes[mNState * kStateCount + mState].get(); }
  void Disown(LuNode* node) override;

  Luvector<LuNodePtr> mNStateNodes;  // row-major, count x 5
  int mNStateCount;
  int mNState;
};

// An invisible rectangle that reports a press: its text first (when it has
// one), then clicked(true) for a negative value or the value otherwise.
class LuHotSpotNode : public LuRectangleNode {
 public:
  explicit LuHotSpotNode(const LuRect& rect);
  LuHotSpotNode(LuEventObserver& observer, const LuRect& rect);
  LuHotSpotNode(LuEventObserver& observer, int value, const LuRect& rect);
  LuHotSpotNode(LuEventObserver& observer, const Lustring& value, const LuRect& rect);
  ~LuHotSpotNode() override;

  bool HandleMouseEnter() override;
  bool HandleMouseLeave() override;
  bool HandleMouseDown(LuNodeView& view, unsigned char button) override;

  // The cursor shown on entering; null leaves the cursor alone.
  void SetCursor(SDL_Cursor* cursor) { mCursor = cursor; }

  LuEventOutlet mClickedOutlet;  // bool
  LuEventOutlet mValueOutlet;    // int
  LuEventOutlet mStringOutlet;   // const char*

 protected:
  int mValue = -1;
  Lustring mStringValue;
  SDL_Cursor* mCursor;
};

#endif
