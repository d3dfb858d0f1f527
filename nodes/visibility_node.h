#ifndef LUMORA_NODES_VISIBILITY_NODE_H
#define LUMORA_NODES_VISIBILITY_NODE_H

// Shows or hides its child. While hidden the child is not drawn, has no
// area, takes no mouse, finds no view, and its invalidations go nowhere.
// Boolean outlets drive it through the show and hide observers.

#include "foundation/event_outlet.h"
#include "nodes/wrapper_node.h"

class LuVisibilityNode : public LuWrapperNode {
 public:
  LuVisibilityNode(LuNode* child, bool visible);
  // Connects `outlet` to the show observer: true shows, false hides.
  LuVisibilityNode(LuEventOutlet& outlet, LuNode* child, bool visible);
  // Connects `outlet` to the hide observer: true hides. The leading flag
  // only selects this form.
  LuVisibilityNode(bool hideForm, LuEventOutlet& outlet, LuNode* child, bool visible);

  void Draw(LuCanvas& canvas) override;
  // The child's bounds while visible, (0, 0, 0, 0) while hidden.
  LuRect GetBounds() override;
  bool SetMousePath(int x, int y) override;
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;
  LuNodeView* GetNodeView(LuNode* child) override;

  // On a change: stores the flag, invalidates the child's area once (pass
  // 0) and notifies mVisibleOutlet.
  void Show(bool visible);
  void Hide(bool hidden) { Show(!hidden); }
  void Toggle() { Show(!mVisible); }
  bool IsVisible() const { return mVisible; }

  LuEventObserver mShowObserver;  // bool: Show(value)
  LuEventObserver mHideObserver;  // bool: Show(!value)
  // Notified with the new flag (bool) on every change.
  LuEventOutlet mVisibleOutlet;

 protected:
  void ShowCallback(const bool& value, void* sender);
  static constexpr LuEventCallback ShowStaticCallback = LuMemberCallback<&LuVisibilityNode::ShowCallback>;
  void HideCallback(const bool& value, void* sender);
  static constexpr LuEventCallback HideStaticCallback = LuMemberCallback<&LuVisibilityNode::HideCallback>;

  bool mVisible;
};

#endif
