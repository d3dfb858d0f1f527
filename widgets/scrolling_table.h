#ifndef LUMORA_WIDGETS_SCROLLING_TABLE_H
#define LUMORA_WIDGETS_SCROLLING_TABLE_H

// One table item shown in a rectangle with frozen headers: the header rows
// stay at the top while the body scrolls up and down under them, the header
// columns stay at the left while the body scrolls sideways, and the corner
// where both meet stays put.
//
// Up to four table nodes over the same item, each drawing the whole table
// placed at the rectangle's corner, are shown through a clipping node (the
// corner) or scroll nodes (the top header, the left header, the body). One
// x and one y fraction drive every pane that scrolls along that axis: each
// pane reports its fraction back to this node, which hands it to the others
// and to the outside (mXFractionOutlet, mYFractionOutlet). Sliders, arrow
// buttons and scroll bars connect through Connect; each form sends the
// body's present need of a scroll bar at once.
//
// The panes are fixed at construction from the item's header counts and
// widths. Main thread only; the node holds its panes as counted children
// and never owns the item, which must outlive it.

#include "foundation/event_outlet.h"
#include "nodes/group_node.h"
#include "widgets/scroll_node.h"
#include "widgets/scroll_observers.h"
#include "widgets/table_node.h"

class LuButtonNode;
class LuScrollBarNode;
class LuSliderNode;

class LuScrollingTableNode : public LuGroupNode, public LuScrollObservers<LuScrollingTableNode> {
 public:
  // With a null item the node stays an empty group.
  LuScrollingTableNode(const LuRect& rect, LuSimpleTableItem* item);
  ~LuScrollingTableNode() override;

  // A vertical slider with its up and down buttons: the body's position and
  // enabling, and the left header's position.
  void Connect(LuSliderNode* slider, LuButtonNode* up, LuButtonNode* down);
  // The same, and the body's vertical need also reaches `observer`.
  void ConditionalConnect(LuEventObserver& observer, LuSliderNode* slider, LuButtonNode* up, LuButtonNode* down);
  // A scroll bar along its own axis: a vertical one drives the body and the
  // left header, a horizontal one the body and the top header.
  void Connect(LuScrollBarNode* bar);
  // The same, and the body's need along the bar's axis also reaches
  // `observer`.
  void ConditionalConnect(LuEventObserver& observer, LuScrollBarNode* bar);

  // LuScrollObservers: the fractions come from the body pane; the commands
  // are passed on to the panes (bool, value ignored) and the scroll command
  // (int) to mScrollOutlet.

  LuEventOutlet mPaneXFractionOutlet;  // float: what the panes are to show
  LuEventOutlet mPaneYFractionOutlet;
  LuEventOutlet mScrollUpOutlet;  // bool: commands to the panes
  LuEventOutlet mScrollDownOutlet;
  LuEventOutlet mScrollLeftOutlet;
  LuEventOutlet mScrollRightOutlet;
  LuEventOutlet mScrollPageUpOutlet;
  LuEventOutlet mScrollPageDownOutlet;
  LuEventOutlet mScrollPageLeftOutlet;
  LuEventOutlet mScrollPageRightOutlet;
  LuEventOutlet mScrollOutlet;     // int (connected to nothing here)
  LuEventOutlet mXFractionOutlet;  // float: the table's position, to sliders and bars
  LuEventOutlet mYFractionOutlet;

  // Pass a fraction straight to the outside outlets.
  LuEventObserver mXFractionChangedObserver;
  LuEventObserver mYFractionChangedObserver;

  // The panes; null where the item has no such headers.
  LuTypedNode<LuScrollNode> mBodyScroll;
  LuTypedNode<LuScrollNode> mTopHeaderScroll;
  LuTypedNode<LuScrollNode> mLeftHeaderScroll;
  LuTypedNode<LuSimpleTableNode> mBodyTable;
  LuTypedNode<LuSimpleTableNode> mTopHeaderTable;
  LuTypedNode<LuSimpleTableNode> mCornerTable;
  LuTypedNode<LuSimpleTableNode> mLeftHeaderTable;

 protected:
  friend class LuScrollObservers<LuScrollingTableNode>;
  // The pane commands: each passes its bool on to the outlet of the same name.
  template <LuEventOutlet LuScrollingTableNode::*Outlet>
  void PassOnCallback(const bool& value, void*) {
    PassOn(this->*Outlet, value);
  }
  static constexpr LuEventCallback ScrollUpStaticCallback =
      LuMemberCallback<&LuScrollingTableNode::PassOnCallback<&LuScrollingTableNode::mScrollUpOutlet>>;
  static constexpr LuEventCallback ScrollDownStaticCallback =
      LuMemberCallback<&LuScrollingTableNode::PassOnCallback<&LuScrollingTableNode::mScrollDownOutlet>>;
  static constexpr LuEventCallback ScrollLeftStaticCallback =
      LuMemberCallback<&LuScrollingTableNode::PassOnCallback<&LuScrollingTableNode::mScrollLeftOutlet>>;
  static constexpr LuEventCallback ScrollRightStaticCallback =
      LuMemberCallback<&LuScrollingTableNode::PassOnCallback<&LuScrollingTableNode::mScrollRightOutlet>>;
  static constexpr LuEventCallback ScrollPageUpStaticCallback =
      LuMemberCallback<&LuScrollingTableNode::PassOnCallback<&LuScrollingTableNode::mScrollPageUpOutlet>>;
  static constexpr LuEventCallback ScrollPageDownStaticCallback =
      LuMemberCallback<&LuScrollingTableNode::PassOnCallback<&LuScrollingTableNode::mScrollPageDownOutlet>>;
  static constexpr LuEventCallback ScrollPageLeftStaticCallback =
      LuMemberCallback<&LuScrollingTableNode::PassOnCallback<&LuScrollingTableNode::mScrollPageLeftOutlet>>;
  static constexpr LuEventCallback ScrollPageRightStaticCallback =
      LuMemberCallback<&LuScrollingTableNode::PassOnCallback<&LuScrollingTableNode::mScrollPageRightOutlet>>;
  void XFractionCallback(const float& f, void* sender);
  static constexpr LuEventCallback XFractionStaticCallback = LuMemberCallback<&LuScrollingTableNode::XFractionCallback>;
  void YFractionCallback(const float& f, void* sender);
  static constexpr LuEventCallback YFractionStaticCallback = LuMemberCallback<&LuScrollingTableNode::YFractionCallback>;
  void ScrollCallback(const int& command, void* sender);
  static constexpr LuEventCallback ScrollStaticCallback = LuMemberCallback<&LuScrollingTableNode::ScrollCallback>;
  void XFractionChangedCallback(const float& f, void* sender);
  static constexpr LuEventCallback XFractionChangedStaticCallback =
      LuMemberCallback<&LuScrollingTableNode::XFractionChangedCallback>;
  void YFractionChangedCallback(const float& f, void* sender);
  static constexpr LuEventCallback YFractionChangedStaticCallback =
      LuMemberCallback<&LuScrollingTableNode::YFractionChangedCallback>;
  // Passes a bool command on to `outlet`.
  void PassOn(LuEventOutlet& outlet, bool value);

  // The table node placed at the rectangle's corner.
  LuNode* Placed(LuSimpleTableNode* table);
  void JoinSlider(LuSliderNode* slider, LuButtonNode* up, LuButtonNode* down, LuEventObserver* extra);
  void JoinBar(LuScrollBarNode* bar, LuEventObserver* extra);
  // Sends the body's need along one axis on its needs outlet.
  void SendNeed(bool vertical);

  LuRect mRect;
};

#endif
