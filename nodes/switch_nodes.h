#ifndef LUMORA_NODES_SWITCH_NODES_H
#define LUMORA_NODES_SWITCH_NODES_H

// Switch nodes hold several children and show exactly one, the current
// child, chosen by index (-1: none). The others are not drawn, take no
// mouse, find no view, and their invalidations are dropped.
//
// LuSmoothSwitchNode cross-fades from the previous to the new child over a
// fixed time; LuCycleNode steps to the next child on a timer while it is in
// a view.

#include "foundation/event_outlet.h"
#include "foundation/slot_array.h"
#include "foundation/task.h"
#include "nodes/node.h"

class LuSwitchNode : public LuParentNode {
 public:
  LuSwitchNode();
  ~LuSwitchNode() override;

  // Draws the current child.
  void Draw(LuCanvas& canvas) override;
  // The current child's bounds; (0, 0, 0, 0) without one.
  LuRect GetBounds() override;
  // The current child when it is on the mouse path.
  LuNode* ChildUnderMouse() override;
  // The first child that was on the path, so that a child switched away
  // while under the mouse still gets its leave.
  LuNode* ChildWasUnderMouse() override;
  // Only the current child is asked; false when there is none.
  bool SetMousePath(int x, int y) override;
  // Passes up only the current child's invalidations.
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;
  // Only the current child finds the view.
  LuNodeView* GetNodeView(LuNode* child) override;

  // Shows child `index`. An index outside the slots or at an empty slot
  // shows nothing (-1), except that with onlyValid such a switch is refused.
  // On a change: invalidates the old and the new area (pass 0), then
  // notifies is-first, is-last and index.
  virtual void SwitchTo(int index, bool onlyValid);

  // Puts the node in the first empty slot (the array doubles when full);
  // the first child of an empty switch becomes the current one.
  void AddChild(LuNode* node);
  // Removing the current child shows nothing; the outlets are not notified.
  void RemoveChild(LuNode* node);
  void RemoveAllChildren();
  void SwitchToChild(LuNode* node);
  void Next() { SwitchTo(mCurrent + 1, true); }
  void Previous() { SwitchTo(mCurrent - 1, true); }
  int GetIndex() const { return mCurrent; }
  int ChildCount() const { return mCount; }
  int SlotCount() const { return mSlots.Capacity(); }
  LuNode* ChildAt(int slot) const { return slot >= 0 && slot < mSlots.Capacity() ? mSlots[slot].get() : nullptr; }

  LuEventObserver mSwitchToObserver;       // int: SwitchTo(value, false)
  LuEventObserver mSwitchToChildObserver;  // LuNode*: SwitchToChild(value)
  LuEventObserver mNextObserver;           // bool (ignored): Next()
  LuEventObserver mPreviousObserver;       // bool (ignored): Previous()
  LuEventObserver mCycleObserver;          // bool (ignored): next, wrapping to 0
  LuEventObserver mFlipFlopObserver;       // bool: child 1 for true, 0 for false
  // Notified after every change of the current index.
  LuEventOutlet mIsFirstOutlet;  // bool
  LuEventOutlet mIsLastOutlet;   // bool
  LuEventOutlet mIndexOutlet;    // int

 protected:
  void SwitchToCallback(const int& index, void* sender);
  static constexpr LuEventCallback SwitchToStaticCallback = LuMemberCallback<&LuSwitchNode::SwitchToCallback>;
  void SwitchToChildCallback(LuNode* const& node, void* sender);
  static constexpr LuEventCallback SwitchToChildStaticCallback = LuMemberCallback<&LuSwitchNode::SwitchToChildCallback>;
  void NextCallback(const bool& value, void* sender);
  static constexpr LuEventCallback NextStaticCallback = LuMemberCallback<&LuSwitchNode::NextCallback>;
  void PreviousCallback(const bool& value, void* sender);
  static constexpr LuEventCallback PreviousStaticCallback = LuMemberCallback<&LuSwitchNode::PreviousCallback>;
  void CycleCallback(const bool& value, void* sender);
  static constexpr LuEventCallback CycleStaticCallback = LuMemberCallback<&LuSwitchNode::CycleCallback>;
  void FlipFlopCallback(const bool& value, void* sender);
  static constexpr LuEventCallback FlipFlopStaticCallback = LuMemberCallback<&LuSwitchNode::FlipFlopCallback>;

  // The child at `index`, null outside the slots or for an empty slot.
  LuNode* ChildAtIndex(int index) const { return ChildAt(index); }

  LuSlotArray<LuNodePtr> mSlots;
  int mCount = 0;
  int mCurrent = -1;
};

// Cross-fades from the previous child to the new one: the fade level rises
// linearly from 0 to 255 over the duration (0 stands for 500 ms); the old
// child is drawn at 255 - level below the new one at level.
class LuSmoothSwitchNode : public LuSwitchNode, public LuTask {
 public:
  explicit LuSmoothSwitchNode(unsigned int duration);
  ~LuSmoothSwitchNode() override;

  void Draw(LuCanvas& canvas) override;
  // A change of index starts a new fade from level 0, with the child shown
  // until then as the one fading out. A refused switch changes nothing.
  void SwitchTo(int index, bool onlyValid) override;
  void PerformTask(unsigned int elapsed, unsigned int calls) override;

  unsigned char FadeLevel() const { return mLevel; }
  int PreviousIndex() const { return mPrevious; }

 protected:
  unsigned int mDuration;
  int mPrevious = -1;
  unsigned char mLevel = 0;
};

// Steps to the next child (wrapping) each time the period has passed, while
// it is in a view. Detached, it stops; the next Draw restarts it at child 0.
class LuCycleNode : public LuSwitchNode, public LuTask {
 public:
  explicit LuCycleNode(unsigned int period);
  ~LuCycleNode() override;

  void Draw(LuCanvas& canvas) override;
  void PerformTask(unsigned int elapsed, unsigned int calls) override;

 protected:
  unsigned int mPeriod;
};

#endif
