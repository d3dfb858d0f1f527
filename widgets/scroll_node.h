#ifndef LUMORA_WIDGETS_SCROLL_NODE_H
#define LUMORA_WIDGETS_SCROLL_NODE_H

// A viewport: shows one child through the clip rectangle R, moved by an x
// and a y offset that are never positive (the content slides up and to the
// left). It scrolls by lines, pages, the mouse wheel, PageUp and PageDown
// and by holding a button with the pointer outside it; it reports where it
// stands through its outlets and takes scroll commands through its
// observers, so that sliders, scroll bars and buttons can drive it. An
// optional tile node is repeated under the child and scrolls with it.
//
// The distances Dh and Dv are how far the child reaches past R's right and
// bottom edges (0 when it fits); the offsets stay in [-Dh, 0] x [-Dv, 0]
// under every scroll operation and fraction. The fractions are -offset /
// max(distance, 1).
//
// Scroll commands (mScrollObserver): 0 line up, 1 line down, 2 line left,
// 3 line right, 4 page up, 5 page down, 6 page left, 7 page right.
// Main thread only. The node holds counted references to its child and tile.

#include "foundation/event_outlet.h"
#include "foundation/keyboard_handler.h"
#include "nodes/clipping_node.h"
#include "widgets/scroll_observers.h"

class LuButtonNode;
class LuScrollBarNode;
class LuSliderNode;

class LuScrollNode : public LuClippingNode, public LuKeyboardHandler, public LuScrollObservers<LuScrollNode> {
 public:
  // Registers with the global keyboard handler manager.
  LuScrollNode(const LuRect& rect, LuNode* child, LuNode* tile, int lineStep);
  ~LuScrollNode() override;

  void Draw(LuCanvas& canvas) override;
  // R with a tile; otherwise the visible part of the child.
  LuRect GetBounds() override;
  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool HandleMouseLeave() override;
  bool HandleMouseUp(LuNodeView& view, unsigned char button) override;
  bool HandleMouseDown(LuNodeView& view, unsigned char button) override;
  bool SetMousePath(int x, int y) override;
  // Follows a child that changed size: offsets past the new end are pulled
  // back and the needs outlets sent.
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;

  // No clamping here: callers keep x in [-Dh, 0] and y in [-Dv, 0].
  virtual void SetOffset(int x, int y);
  virtual void SetXOffset(int x);
  virtual void SetYOffset(int y);

  // PageUp and PageDown scroll a page while the node is shown in a view
  // and its content is taller than it.
  bool HandleKeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode) override;
  bool HandleKeyUp(SDLKey key, SDLMod modifiers, unsigned short unicode) override;
  // Only while the node is shown in a view (and not disabled): a list of a
  // closed dialog takes neither the keyboard focus nor a key, so Tab passes
  // it by.
  bool AllowFocus() override;

  void ScrollUp();
  void ScrollDown();
  void ScrollLeft();
  void ScrollRight();
  void ScrollPageUp();
  void ScrollPageDown();
  void ScrollPageLeft();
  void ScrollPageRight();

  int GetHorizontalScrollDistance();
  int GetVerticalScrollDistance();
  float GetXFraction();
  float GetYFraction();
  int GetXOffset() const { return mXOffset; }
  int GetYOffset() const { return mYOffset; }

  // Scrolls the least distance that brings the part of the child into view:
  // a part below or right of the view starts at its near edge, a part above
  // or left of it ends at its far edge.
  void ScrollToChildRect(const LuRect& rect);
  void ScrollToChildOffset(const LuPoint& point);
  // Replaces the tile and redraws.
  void SetTile(LuNode* tile);
  // Whether holding the mouse outside scrolls along each axis (default on).
  void SetDragScroll(bool x, bool y) {
    mDragScrollX = x;
    mDragScrollY = y;
  }

  // Two-way wiring of a vertical slider with up and down buttons, or of a
  // scroll bar (vertical or horizontal). The conditional forms also connect
  // the needs outlet to `observer` and send the present need at once.
  // Nothing is checked for duplicates.
  void Connect(LuSliderNode* slider, LuButtonNode* up, LuButtonNode* down);
  void ConditionalConnect(LuEventObserver& observer, LuSliderNode* slider, LuButtonNode* up, LuButtonNode* down);
  void Connect(LuScrollBarNode* bar);
  void ConditionalConnect(LuEventObserver& observer, LuScrollBarNode* bar);

  // The fraction and command observers are LuScrollObservers'; the
  // commands scroll by ScrollUp and so on, the scroll command by its number.
  LuEventObserver mOffsetObserver;  // LuPoint: SetOffset

  LuEventOutlet mXFractionOutlet;    // float
  LuEventOutlet mYFractionOutlet;    // float
  LuEventOutlet mCanScrollUpOutlet;  // bool, and so on
  LuEventOutlet mCanScrollDownOutlet;
  LuEventOutlet mCanScrollLeftOutlet;
  LuEventOutlet mCanScrollRightOutlet;
  LuEventOutlet mNeedsVerticalOutlet;
  LuEventOutlet mNeedsHorizontalOutlet;

  LuEventObserver mShowOffsetObserver;  // LuPoint: ScrollToChildOffset
  LuEventObserver mShowRectObserver;    // LuRect: ScrollToChildRect

  static constexpr LuEventCallback ScrollUpStaticCallback = LuMemberCallback<&LuScrollNode::ScrollUp>;
  static constexpr LuEventCallback ScrollDownStaticCallback = LuMemberCallback<&LuScrollNode::ScrollDown>;
  static constexpr LuEventCallback ScrollLeftStaticCallback = LuMemberCallback<&LuScrollNode::ScrollLeft>;
  static constexpr LuEventCallback ScrollRightStaticCallback = LuMemberCallback<&LuScrollNode::ScrollRight>;
  static constexpr LuEventCallback ScrollPageUpStaticCallback = LuMemberCallback<&LuScrollNode::ScrollPageUp>;
  static constexpr LuEventCallback ScrollPageDownStaticCallback = LuMemberCallback<&LuScrollNode::ScrollPageDown>;
  static constexpr LuEventCallback ScrollPageLeftStaticCallback = LuMemberCallback<&LuScrollNode::ScrollPageLeft>;
  static constexpr LuEventCallback ScrollPageRightStaticCallback = LuMemberCallback<&LuScrollNode::ScrollPageRight>;

  // Non-finite fractions are ignored, others clamped to [0, 1]; ignored
  // too while the mouse is held in the node.
  void XFractionCallback(const float& f, void* sender);
  static constexpr LuEventCallback XFractionStaticCallback = LuMemberCallback<&LuScrollNode::XFractionCallback>;
  void YFractionCallback(const float& f, void* sender);
  static constexpr LuEventCallback YFractionStaticCallback = LuMemberCallback<&LuScrollNode::YFractionCallback>;
  void OffsetChangedCallback(const LuPoint& p, void* sender);
  static constexpr LuEventCallback OffsetChangedStaticCallback = LuMemberCallback<&LuScrollNode::OffsetChangedCallback>;
  void ScrollCallback(const int& command, void* sender);
  static constexpr LuEventCallback ScrollStaticCallback = LuMemberCallback<&LuScrollNode::ScrollCallback>;
  void ShowOffsetCallback(const LuPoint& p, void* sender);
  static constexpr LuEventCallback ShowOffsetStaticCallback = LuMemberCallback<&LuScrollNode::ShowOffsetCallback>;
  void ShowRectCallback(const LuRect& r, void* sender);
  static constexpr LuEventCallback ShowRectStaticCallback = LuMemberCallback<&LuScrollNode::ShowRectCallback>;

 protected:
  // The child's bounds; (0, 0, 0, 0) without a child.
  LuRect ChildBounds();
  void SendHorizontalCan(const LuRect& c, int x);
  void SendVerticalCan(const LuRect& c, int y);
  void SendXFraction(const LuRect& c, int x);
  void SendYFraction(const LuRect& c, int y);
  void DrawTiles(LuCanvas& canvas);
  // Sends whether the child reaches past the view along the bar's axis.
  void SendNeed(bool vertical);

  int mXOffset = 0;
  int mYOffset = 0;
  int mLineStep;
  bool mFromFraction = false;
  bool mMouseDown = false;
  bool mDragScrollX = true;
  bool mDragScrollY = true;
  LuNodePtr mTile;
  LuRect mChildBounds;
};

#endif
