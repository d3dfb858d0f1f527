// The two-way wiring of sliders, arrow buttons and scroll bars to a scroll
// node. Dragging a thumb reaches the scroll node as a fraction, which it
// applies without sending one back; scrolling the node sends its fraction
// to the slider, which moves the thumb without sending one back.

#include "widgets/button_nodes.h"
#include "widgets/scroll_node.h"
#include "widgets/slider_nodes.h"

namespace {
void Join(LuEventOutlet& outlet, LuEventObserver& observer) { ConnectionManager::_Connect(outlet, observer); }
}  // namespace

void LuScrollNode::SendNeed(bool vertical) {
  LuNodePtr self = this;
  bool need = vertical ? GetVerticalScrollDistance() > 0 : GetHorizontalScrollDistance() > 0;
  if (vertical) {
    mNeedsVerticalOutlet.Notify(&need, this);
  } else {
    mNeedsHorizontalOutlet.Notify(&need, this);
  }
}

namespace {

// Steps shared by both slider forms; `extra` also hears the vertical need.
void JoinSlider(LuScrollNode& s, LuSliderNode* slider, LuButtonNode* up, LuButtonNode* down, LuEventObserver* extra) {
  Join(slider->mFractionOutlet, s.mYFractionObserver);
  Join(slider->mPageBackOutlet, s.mScrollPageUpObserver);
  Join(slider->mPageForwardOutlet, s.mScrollPageDownObserver);
  Join(s.mNeedsVerticalOutlet, slider->mEnableObserver);
  if (extra) Join(s.mNeedsVerticalOutlet, *extra);
  Join(s.mYFractionOutlet, slider->mFractionObserver);
  if (up) {
    Join(up->mClickedOutlet, s.mScrollUpObserver);
    Join(s.mCanScrollUpOutlet, up->mEnableObserver);
  }
  if (down) {
    Join(down->mClickedOutlet, s.mScrollDownObserver);
    Join(s.mCanScrollDownOutlet, down->mEnableObserver);
  }
}

}  // namespace

void LuScrollNode::Connect(LuSliderNode* slider, LuButtonNode* up, LuButtonNode* down) {
  if (slider) JoinSlider(*this, slider, up, down, nullptr);
}

void LuScrollNode::ConditionalConnect(LuEventObserver& observer, LuSliderNode* slider, LuButtonNode* up,
                                      LuButtonNode* down) {
  if (!slider) return;
  JoinSlider(*this, slider, up, down, &observer);
  SendNeed(true);
}

void LuScrollNode::Connect(LuScrollBarNode* bar) {
  if (!bar) return;
  if (bar->IsVertical()) {
    Join(bar->mFractionOutlet, mYFractionObserver);
    Join(mYFractionOutlet, bar->mFractionObserver);
  } else {
    Join(bar->mFractionOutlet, mXFractionObserver);
    Join(mXFractionOutlet, bar->mFractionObserver);
  }
  Join(bar->mScrollOutlet, mScrollObserver);
}

void LuScrollNode::ConditionalConnect(LuEventObserver& observer, LuScrollBarNode* bar) {
  if (!bar) return;
  bool vertical = bar->IsVertical();
  LuEventOutlet& needs = vertical ? mNeedsVerticalOutlet : mNeedsHorizontalOutlet;
  Join(bar->mFractionOutlet, vertical ? mYFractionObserver : mXFractionObserver);
  Join(needs, bar->mEnableObserver);
  Join(needs, observer);
  Join(vertical ? mYFractionOutlet : mXFractionOutlet, bar->mFractionObserver);
  Join(bar->mScrollOutlet, mScrollObserver);
  SendNeed(vertical);
}
