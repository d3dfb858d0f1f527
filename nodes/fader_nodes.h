#ifndef LUMORA_NODES_FADER_NODES_H
#define LUMORA_NODES_FADER_NODES_H

// Three small nodes that change how one child is shown:
//   LuFaderNode     fades its child in over a set time when shown and hides
//                   it at once when hidden (an opacity filter run by a task);
//   LuOpacity2Node  draws its child at an opacity through DrawWithOpacity,
//                   without a filter surface of its own;
//   LuHiliteNode    shows one of two children, the second while the mouse is
//                   over it, with the hand cursor.
// Main thread only, like every node.

#include "foundation/event_outlet.h"
#include "foundation/task.h"
#include "graphics/image_drawing.h"
#include "nodes/effect_filters.h"
#include "nodes/node.h"
#include "nodes/wrapper_node.h"

class LuFaderNode : public LuOpacityNode, public LuTask {
 public:
  // Opacity 255 when shown, else 0; the task starts disabled.
  LuFaderNode(unsigned int duration, LuNode* child, bool shown);
  // The same, with `outlet` (bool) connected to the show observer.
  LuFaderNode(unsigned int duration, LuEventOutlet& outlet, LuNode* child, bool shown);
  // The same, with `outlet` connected to the hide observer; the marker only
  // selects this form.
  LuFaderNode(unsigned int duration, bool marker, LuEventOutlet& outlet, LuNode* child, bool shown);

  // Hiding drops the opacity to 0 at once; showing fades in from the
  // present opacity, so a fade cut short resumes where it stood.
  void Show(bool show);
  void Hide(bool hide) { Show(!hide); }
  bool IsShown() const { return mShown; }
  unsigned int Duration() const { return mDuration; }

  void PerformTask(unsigned elapsed, unsigned calls) override;

  // bool outlets: true shows (first), true hides (second).
  LuEventObserver mShowObserver;
  LuEventObserver mHideObserver;

 private:
  void ShowCallback(const bool& value, void* sender);
  static constexpr LuEventCallback ShowStaticCallback = LuMemberCallback<&LuFaderNode::ShowCallback>;
  void HideCallback(const bool& value, void* sender);
  static constexpr LuEventCallback HideStaticCallback = LuMemberCallback<&LuFaderNode::HideCallback>;

  bool mShown;
  unsigned int mDuration;
  // Held from the start of a fade to its end (or a hide, or destruction).
  LuFilteringHold mFilteringHold;
};

class LuOpacity2Node : public LuWrapperNode {
 public:
  LuOpacity2Node(unsigned char opacity, LuNode* child);

  // Invalidates the old and the new bounds (pass 0) when the value differs.
  void SetOpacity(unsigned char value);
  unsigned char Opacity() const { return mOpacity; }
  // Disabled, the child draws plainly; a change invalidates the bounds once.
  void Enable(bool on);
  bool IsEnabled() const { return mEnabled; }

  void Draw(LuCanvas& canvas) override;
  // Empty at opacity 0, else the child's.
  LuRect GetBounds() override;
  // The mouse reaches the child only above opacity 64.
  bool SetMousePath(int x, int y) override;

  LuEventObserver mOpacityObserver;  // unsigned char
  LuEventObserver mEnableObserver;   // bool: true enables
  LuEventObserver mDisableObserver;  // bool: true disables

 private:
  void OpacityCallback(const unsigned char& value, void* sender);
  static constexpr LuEventCallback OpacityStaticCallback = LuMemberCallback<&LuOpacity2Node::OpacityCallback>;
  void EnableCallback(const bool& value, void* sender);
  static constexpr LuEventCallback EnableStaticCallback = LuMemberCallback<&LuOpacity2Node::EnableCallback>;
  void DisableCallback(const bool& value, void* sender);
  static constexpr LuEventCallback DisableStaticCallback = LuMemberCallback<&LuOpacity2Node::DisableCallback>;

  unsigned char mOpacity;
  bool mEnabled = true;
};

class LuHiliteNode : public LuParentNode {
 public:
  // A null highlighted child shows the normal one in both states.
  LuHiliteNode(LuNode* normal, LuNode* highlighted);
  ~LuHiliteNode() override;

  void InitStates(LuNode* normal, LuNode* highlighted);
  // Replaces state child 0 or 1 (others are ignored); the replaced child is
  // unlinked from this node. Nothing is invalidated.
  void SetChild(int index, LuNode* node);
  // 0 normal (default cursor), 1 highlighted (hand cursor); any other state
  // shows nothing and leaves the cursor alone.
  void ChangeState(int state);
  int State() const { return mState; }
  LuNode* StateChild(int index) const;

  void Draw(LuCanvas& canvas) override;
  LuRect GetBounds() override;
  LuNode* ChildUnderMouse() override;
  LuNode* ChildWasUnderMouse() override;
  bool HandleMouseEnter() override;
  bool HandleMouseLeave() override;
  bool SetMousePath(int x, int y) override;
  // Requests of the hidden state's child are dropped.
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;
  LuNodeView* GetNodeView(LuNode* child) override;

 private:
  LuNode* Current() const;

  LuNodePtr mStates[2];
  int mState = 0;
};

#endif
