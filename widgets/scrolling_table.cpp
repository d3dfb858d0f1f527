/*
 * Builds the frozen-header panes over a single item, then wires them so that they move together. A
 * pane that scrolls reports its fraction to this node, which sends it to the panes on that axis
 * and then to the outside outlets. Sliders and bars send their fractions straight to the panes but
 * hear the position from this node. Line and page commands go to the body alone, and the headers
 * catch up through the fraction it reports. Without an item there is no body, so the wiring
 * methods test for it before they use it.
 */
#include "widgets/scrolling_table.h"

#include <algorithm>
#include <cstdint>

#include "nodes/clipping_node.h"
#include "nodes/offset_nodes.h"
#include "widgets/button_nodes.h"
#include "widgets/slider_nodes.h"

namespace {

void Join(LuEventOutlet& outlet, LuEventObserver& observer) { ConnectionManager::_Connect(outlet, observer); }

// Clamps a 64-bit length to [0, INT32_MAX] before it becomes unsigned. A rectangle 100 wide with
// 120 of header columns gives -20, which becomes 0 here; a plain cast would wrap it to a huge
// width.
uint32_t Size(int64_t v) { return static_cast<uint32_t>(std::min<int64_t>(std::max<int64_t>(v, 0), INT32_MAX)); }

// Clip rectangles unbounded along one axis.
const int kFarAway = -1073741823;
// Measured from kFarAway, this length ends at -1073741823 + 2147483647 = 1073741824, so the far
// edge still fits an int.
const uint32_t kEverything = 2147483647u;

}  // namespace

// ---------------------------------------------------------------------------
// Construction

LuScrollingTableNode::LuScrollingTableNode(const LuRect& rect, LuSimpleTableItem* item)
    : LuScrollObservers(this),
      mXFractionChangedObserver(XFractionChangedStaticCallback, this),
      mYFractionChangedObserver(YFractionChangedStaticCallback, this),
      mRect(rect) {
  if (!item) return;
  const int x = rect.x, y = rect.y;
  // Signed 64-bit copies, so that w - W and h - H can go below zero and reach Size as negative
  // numbers.
  const int64_t w = rect.w, h = rect.h;
  int64_t headerWidth = 0;
  // Stops at the column count as well: a left header of 3 on an item with 2 columns adds up
  // columns 0 and 1 only.
  for (int c = 0; c < item->GetLeftHeader() && c < item->GetColumnCount(); ++c) headerWidth += item->GetColumnWidth(c);
  const int W = static_cast<int>(std::min<int64_t>(std::max<int64_t>(headerWidth, 0), INT32_MAX));
  const int rowHeight = item->GetRowHeight();
  // The product is formed in 64 bits and capped afterwards, so many tall header rows cannot
  // overflow an int. Two rows of 18 give H = 36.
  const int H = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(item->GetTopHeader()) * rowHeight, INT32_MAX));

  // The corner exists only when there are both header rows and header columns. It is a plain
  // clipping node, so no fraction reaches it.
  if (H > 0 && W > 0) {
    mCornerTable = new LuSimpleTableNode(item, false);
    AddChild(new LuClippingNode(LuRect(x, y, Size(W), Size(H)), Placed(mCornerTable)));
  }
  if (H > 0) {
    mTopHeaderTable = new LuSimpleTableNode(item, false);
    // The clip lies inside the scroll node and cuts the whole table down to its header rows. It is
    // unbounded in x because it slides with the table, and a finite width would cut off columns
    // scrolled in from the right.
    LuClippingNode* clip = new LuClippingNode(LuRect(kFarAway, y, kEverything, Size(H)), Placed(mTopHeaderTable));
    mTopHeaderScroll = new LuScrollNode(LuRect(x + W, y, Size(w - W), Size(H)), clip, nullptr, 10);
    mTopHeaderScroll->SetDragScroll(true, false);
    AddChild(mTopHeaderScroll);
  }
  if (W > 0) {
    mLeftHeaderTable = new LuSimpleTableNode(item, false);
    // The same with the axes swapped: cut to the header columns, unbounded in y. The line step is
    // one row, as in the body.
    LuClippingNode* clip = new LuClippingNode(LuRect(x, kFarAway, Size(W), kEverything), Placed(mLeftHeaderTable));
    mLeftHeaderScroll = new LuScrollNode(LuRect(x, y + H, Size(W), Size(h - H)), clip, nullptr, rowHeight);
    mLeftHeaderScroll->SetDragScroll(false, true);
    AddChild(mLeftHeaderScroll);
  }
  mBodyTable = new LuSimpleTableNode(item, false);
  // The table starts at the rectangle's corner but this view starts W and H further in, so at
  // offset 0 the header cells lie just outside it. The body shares its left and right edges with
  // the top header, and its top and bottom edges with the left header, so equal fractions mean
  // equal offsets: a table 500 wide in a rectangle 200 wide reaches 300 too far, and fraction 0.5
  // moves both panes by -150.
  mBodyScroll =
      new LuScrollNode(LuRect(x + W, y + H, Size(w - W), Size(h - H)), Placed(mBodyTable), nullptr, rowHeight);
  AddChild(mBodyScroll);

  LuScrollNode* body = mBodyScroll;
  // These joins form a loop: body to this node and back to the body. It ends there because a
  // scroll node applies a fraction it receives without sending one back.
  Join(mPaneXFractionOutlet, body->mXFractionObserver);
  Join(mPaneYFractionOutlet, body->mYFractionObserver);
  Join(body->mXFractionOutlet, mXFractionObserver);
  Join(body->mYFractionOutlet, mYFractionObserver);
  Join(mScrollUpOutlet, body->mScrollUpObserver);
  Join(mScrollDownOutlet, body->mScrollDownObserver);
  Join(mScrollLeftOutlet, body->mScrollLeftObserver);
  Join(mScrollRightOutlet, body->mScrollRightObserver);
  Join(mScrollPageUpOutlet, body->mScrollPageUpObserver);
  Join(mScrollPageDownOutlet, body->mScrollPageDownObserver);
  Join(mScrollPageLeftOutlet, body->mScrollPageLeftObserver);
  Join(mScrollPageRightOutlet, body->mScrollPageRightObserver);
  // Each header joins one axis only, in both directions, so scrolling inside a header moves the
  // body too.
  if (LuScrollNode* top = mTopHeaderScroll) {
    Join(mPaneXFractionOutlet, top->mXFractionObserver);
    Join(top->mXFractionOutlet, mXFractionObserver);
  }
  if (LuScrollNode* left = mLeftHeaderScroll) {
    Join(mPaneYFractionOutlet, left->mYFractionObserver);
    Join(left->mYFractionOutlet, mYFractionObserver);
  }
  // Scroll commands reach the body alone: the header panes follow its
  // fraction, and a command given to them as well would be applied twice.
}

LuScrollingTableNode::~LuScrollingTableNode() = default;

LuNode* LuScrollingTableNode::Placed(LuSimpleTableNode* table) {
  // A table draws from (0, 0); a rectangle elsewhere gets it moved there,
  // so that every pane shows the cells it stands over.
  if (mRect.x == 0 && mRect.y == 0) return table;
  // For a rectangle at (40, 30), the table's cell at (0, 0) appears at (40, 30).
  return new LuOffsetNode(mRect.x, mRect.y, table);
}

// ---------------------------------------------------------------------------
// Observers

void LuScrollingTableNode::PassOn(LuEventOutlet& outlet, bool value) {
  // The counted reference keeps this node alive while receivers run, even if one of them drops the
  // last other reference. The other callbacks hold one for the same reason.
  LuNodePtr self = this;
  outlet.Notify(&value, this);
}

void LuScrollingTableNode::XFractionCallback(const float& f, void*) {
  LuNodePtr self = this;
  float value = f;
  mPaneXFractionOutlet.Notify(&value, this);
  // Receivers were given a pointer to the local, so it is set again from f before the second send.
  value = f;
  mXFractionOutlet.Notify(&value, this);
}

void LuScrollingTableNode::YFractionCallback(const float& f, void*) {
  LuNodePtr self = this;
  float value = f;
  mPaneYFractionOutlet.Notify(&value, this);
  value = f;
  mYFractionOutlet.Notify(&value, this);
}

// Unlike the eight bool commands, the number does not go to the body from here; a bar's scroll
// command reaches the body because JoinBar connects the two directly.
void LuScrollingTableNode::ScrollCallback(const int& command, void*) {
  LuNodePtr self = this;
  int value = command;
  mScrollOutlet.Notify(&value, this);
}

// Leaves the panes where they are, unlike XFractionCallback, which moves them first.
void LuScrollingTableNode::XFractionChangedCallback(const float& f, void*) {
  LuNodePtr self = this;
  float value = f;
  mXFractionOutlet.Notify(&value, this);
}

void LuScrollingTableNode::YFractionChangedCallback(const float& f, void*) {
  LuNodePtr self = this;
  float value = f;
  mYFractionOutlet.Notify(&value, this);
}

// ---------------------------------------------------------------------------
// Wiring of sliders, buttons and bars

void LuScrollingTableNode::SendNeed(bool vertical) {
  // Sends on the body's own outlet with the body as sender, so every control already joined there
  // hears the need again, not just the newest. The body is held because it is the one whose outlet
  // is running.
  LuScrollNode* body = mBodyScroll;
  if (!body) return;
  LuNodePtr hold = body;
  bool need = vertical ? body->GetVerticalScrollDistance() > 0 : body->GetHorizontalScrollDistance() > 0;
  (vertical ? body->mNeedsVerticalOutlet : body->mNeedsHorizontalOutlet).Notify(&need, body);
}

void LuScrollingTableNode::JoinSlider(LuSliderNode* slider, LuButtonNode* up, LuButtonNode* down,
                                      LuEventObserver* extra) {
  // Joined before the body test, so a slider on an empty table still listens to this node's
  // position but gets nothing else.
  Join(mYFractionOutlet, slider->mFractionObserver);
  LuScrollNode* body = mBodyScroll;
  if (!body) return;
  // The body drives the enabling; both vertical panes follow the controls.
  Join(body->mNeedsVerticalOutlet, slider->mEnableObserver);
  if (extra) Join(body->mNeedsVerticalOutlet, *extra);
  if (up) Join(body->mCanScrollUpOutlet, up->mEnableObserver);
  if (down) Join(body->mCanScrollDownOutlet, down->mEnableObserver);
  // Goes around YFractionCallback, which would send the value out through mYFractionOutlet and so
  // back to this same slider.
  Join(slider->mFractionOutlet, body->mYFractionObserver);
  if (mLeftHeaderScroll) Join(slider->mFractionOutlet, mLeftHeaderScroll->mYFractionObserver);
  // Commands go to the body only (the left header follows its fraction).
  Join(slider->mPageBackOutlet, body->mScrollPageUpObserver);
  Join(slider->mPageForwardOutlet, body->mScrollPageDownObserver);
  if (up) Join(up->mClickedOutlet, body->mScrollUpObserver);
  if (down) Join(down->mClickedOutlet, body->mScrollDownObserver);
  // Must come after the joins above, or the new slider and the extra observer would miss this
  // first value.
  SendNeed(true);
}

void LuScrollingTableNode::Connect(LuSliderNode* slider, LuButtonNode* up, LuButtonNode* down) {
  if (slider) JoinSlider(slider, up, down, nullptr);
}

void LuScrollingTableNode::ConditionalConnect(LuEventObserver& observer, LuSliderNode* slider, LuButtonNode* up,
                                              LuButtonNode* down) {
  if (slider) JoinSlider(slider, up, down, &observer);
}

void LuScrollingTableNode::JoinBar(LuScrollBarNode* bar, LuEventObserver* extra) {
  const bool vertical = bar->IsVertical();
  Join(vertical ? mYFractionOutlet : mXFractionOutlet, bar->mFractionObserver);
  LuScrollNode* body = mBodyScroll;
  if (!body) return;
  LuEventOutlet& needs = vertical ? body->mNeedsVerticalOutlet : body->mNeedsHorizontalOutlet;
  Join(needs, bar->mEnableObserver);
  if (extra) Join(needs, *extra);
  // Null when the item has no header on that side; the loop below then joins the body alone. A
  // vertical bar pairs the body with the left header through their y observers, a horizontal one
  // pairs it with the top header through x.
  LuScrollNode* header = vertical ? static_cast<LuScrollNode*>(mLeftHeaderScroll) : mTopHeaderScroll.get();
  for (LuScrollNode* pane : {body, header}) {
    if (pane) Join(bar->mFractionOutlet, vertical ? pane->mYFractionObserver : pane->mXFractionObserver);
  }
  // Commands go to the body only (the header follows its fraction).
  Join(bar->mScrollOutlet, body->mScrollObserver);
  SendNeed(vertical);
}

void LuScrollingTableNode::Connect(LuScrollBarNode* bar) {
  if (bar) JoinBar(bar, nullptr);
}

void LuScrollingTableNode::ConditionalConnect(LuEventObserver& observer, LuScrollBarNode* bar) {
  if (bar) JoinBar(bar, &observer);
}
