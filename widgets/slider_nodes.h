#ifndef LUMORA_WIDGETS_SLIDER_NODES_H
#define LUMORA_WIDGETS_SLIDER_NODES_H

// Sliders and scroll bars.
//
// A slider is a track with a draggable thumb that reports and accepts its
// position as a fraction from 0 to 1. A click on the track pages (sends
// page back or forward) or, for a jump slider, moves the thumb there. The
// thumb travels over the track's length less its own; a thumb longer than
// its track sits centred on it and does not move.
//
// A scroll bar stacks an up (left) arrow, optionally the down (right) arrow
// next to it, a paging slider, and otherwise the down arrow at the far end,
// and turns their events into the scroll commands of LuScrollNode; the
// scroll node's Connect operations wire it both ways.
//
// Orientation: 0 vertical, 2 horizontal. Without one given, the sizes
// decide: horizontal when the thumb has more free travel along the track's
// width than along its height (T.w - M.w > T.h - M.h, signed; ties are
// vertical). A bar gives the slider it makes its own
// orientation, so the two never disagree; skins, which know what they
// build, pass it.
//
// Main thread only. Both own their parts as counted children.

#include "foundation/event_outlet.h"
#include "nodes/group_node.h"
#include "nodes/visibility_node.h"
#include "widgets/button_nodes.h"
#include "widgets/draggable_nodes.h"

class LuSliderNode : public LuGroupNode {
 public:
  enum { kVertical = 0, kHorizontal = 2 };

  LuSliderNode(LuNode* track, LuNode* thumb, bool jump);
  LuSliderNode(LuNode* track, LuNode* thumb, bool jump, int orientation);
  ~LuSliderNode() override;

  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool HandleMouseUp(LuNodeView& view, unsigned char button) override;
  bool HandleMouseDown(LuNodeView& view, unsigned char button) override;

  // Moves the thumb to the fraction (clamped to [0, 1]); the move reports
  // the new fraction on mFractionOutlet.
  void SetFraction(float f);
  float GetFraction();
  bool IsVertical() const { return mVertical; }
  // The thumb's carrier (null without track or thumb).
  LuConstrainedDraggableNode* Draggable() const { return mDraggable.get(); }

  LuEventObserver mXChangedObserver;  // int, from the thumb's carrier
  LuEventObserver mYChangedObserver;  // int, from the thumb's carrier
  LuEventObserver mFractionObserver;  // float: a position from outside
  LuEventObserver mDraggingObserver;  // bool: passed on to mDraggingOutlet
  LuEventObserver mEnableObserver;    // bool: shows or hides the thumb

  LuEventOutlet mFractionOutlet;     // float in [0, 1]
  LuEventOutlet mDraggingOutlet;     // bool
  LuEventOutlet mPageBackOutlet;     // bool true
  LuEventOutlet mPageForwardOutlet;  // bool true

  void XChangedCallback(const int& x, void* sender);
  static constexpr LuEventCallback XChangedStaticCallback = LuMemberCallback<&LuSliderNode::XChangedCallback>;
  void YChangedCallback(const int& y, void* sender);
  static constexpr LuEventCallback YChangedStaticCallback = LuMemberCallback<&LuSliderNode::YChangedCallback>;
  // Ignored while the thumb is dragged; nothing is sent back.
  void FractionCallback(const float& f, void* sender);
  static constexpr LuEventCallback FractionStaticCallback = LuMemberCallback<&LuSliderNode::FractionCallback>;
  void DraggingCallback(const bool& dragging, void* sender);
  static constexpr LuEventCallback DraggingStaticCallback = LuMemberCallback<&LuSliderNode::DraggingCallback>;
  void EnableCallback(const bool& enabled, void* sender);
  static constexpr LuEventCallback EnableStaticCallback = LuMemberCallback<&LuSliderNode::EnableCallback>;

  // The sizes' orientation rule (kVertical or kHorizontal).
  static int OrientationOf(LuNode* track, LuNode* thumb);

 protected:
  void Init(LuNode* track, LuNode* thumb, int orientation);
  bool HasParts() const { return mTrack && mThumb && mDraggable; }
  void SendFraction(float f);

  LuNodePtr mTrack;
  LuNodePtr mThumb;
  LuTypedNode<LuConstrainedDraggableNode> mDraggable;
  bool mVertical = true;
  LuTypedNode<LuVisibilityNode> mThumbVisibility;
  bool mSettingFraction = false;
  bool mJump;
  int mLastX = 0;
  int mLastY = 0;
};

class LuScrollBarNode : public LuGroupNode {
 public:
  LuScrollBarNode(LuNode* track, LuNode* thumb, LuButtonNode* up, LuButtonNode* down, bool arrowsTogether);
  LuScrollBarNode(LuNode* track, LuNode* thumb, LuButtonNode* up, LuButtonNode* down, bool arrowsTogether,
                  int orientation);
  ~LuScrollBarNode() override;

  void SetFraction(float f) { FractionCallback(f, nullptr); }
  bool IsVertical() const { return mVertical; }
  LuSliderNode* Slider() const { return mSlider.get(); }

  LuEventObserver mFractionObserver;         // float, from the scroll node
  LuEventObserver mEnableObserver;           // bool
  LuEventObserver mFractionChangedObserver;  // float, from the slider
  LuEventObserver mUpClickedObserver;        // bool
  LuEventObserver mDownClickedObserver;
  LuEventObserver mPageUpClickedObserver;
  LuEventObserver mPageDownClickedObserver;

  LuEventOutlet mSliderFractionOutlet;  // float, to the slider
  LuEventOutlet mSliderEnableOutlet;    // bool, to the slider
  LuEventOutlet mFractionOutlet;        // float, to the scroll node
  LuEventOutlet mUpClickedOutlet;       // bool
  LuEventOutlet mDownClickedOutlet;
  LuEventOutlet mPageUpClickedOutlet;
  LuEventOutlet mPageDownClickedOutlet;
  LuEventOutlet mScrollOutlet;  // int: a scroll command of LuScrollNode

  void FractionCallback(const float& f, void* sender);
  static constexpr LuEventCallback FractionStaticCallback = LuMemberCallback<&LuScrollBarNode::FractionCallback>;
  void EnableCallback(const bool& enabled, void* sender);
  static constexpr LuEventCallback EnableStaticCallback = LuMemberCallback<&LuScrollBarNode::EnableCallback>;
  void FractionChangedCallback(const float& f, void* sender);
  static constexpr LuEventCallback FractionChangedStaticCallback =
      LuMemberCallback<&LuScrollBarNode::FractionChangedCallback>;
  // Each passes the value on, then sends its command: line up / left, line
  // down / right, page up / left, page down / right.
  void UpClickedCallback(const bool& value, void* sender);
  static constexpr LuEventCallback UpClickedStaticCallback = LuMemberCallback<&LuScrollBarNode::UpClickedCallback>;
  void DownClickedCallback(const bool& value, void* sender);
  static constexpr LuEventCallback DownClickedStaticCallback = LuMemberCallback<&LuScrollBarNode::DownClickedCallback>;
  void PageUpClickedCallback(const bool& value, void* sender);
  static constexpr LuEventCallback PageUpClickedStaticCallback =
      LuMemberCallback<&LuScrollBarNode::PageUpClickedCallback>;
  void PageDownClickedCallback(const bool& value, void* sender);
  static constexpr LuEventCallback PageDownClickedStaticCallback =
      LuMemberCallback<&LuScrollBarNode::PageDownClickedCallback>;

 protected:
  void Init(LuNode* track, LuNode* thumb, LuButtonNode* up, LuButtonNode* down, bool arrowsTogether, int orientation);
  // Adds `part` in an offset node at the running position and advances it.
  void Place(LuNode* part, int& position);
  void SendCommand(int vertical, int horizontal);

  bool mVertical = true;
  LuTypedNode<LuSliderNode> mSlider;
};

#endif
