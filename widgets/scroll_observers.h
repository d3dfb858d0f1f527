#ifndef LUMORA_WIDGETS_SCROLL_OBSERVERS_H
#define LUMORA_WIDGETS_SCROLL_OBSERVERS_H

// The eleven observers through which sliders, scroll bars and buttons drive
// a scrolling node: the two fractions (float), the eight line and page
// commands (bool, value ignored) and a scroll command (int). A node that
// scrolls derives from LuScrollObservers<itself> and gives the callbacks
// they call under the names both scrolling nodes use: XFractionStaticCallback,
// YFractionStaticCallback, ScrollStaticCallback and ScrollUpStaticCallback
// to ScrollPageRightStaticCallback. Main thread only, like the nodes.

#include "foundation/event_outlet.h"

template <class Owner>
class LuScrollObservers {
 public:
  LuEventObserver mXFractionObserver;
  LuEventObserver mYFractionObserver;
  LuEventObserver mScrollUpObserver;
  LuEventObserver mScrollDownObserver;
  LuEventObserver mScrollLeftObserver;
  LuEventObserver mScrollRightObserver;
  LuEventObserver mScrollPageUpObserver;
  LuEventObserver mScrollPageDownObserver;
  LuEventObserver mScrollPageLeftObserver;
  LuEventObserver mScrollPageRightObserver;
  LuEventObserver mScrollObserver;

 protected:
  // owner is the node being made (its callbacks run only once it is whole).
  explicit LuScrollObservers(Owner* owner)
      : mXFractionObserver(Owner::XFractionStaticCallback, owner),
        mYFractionObserver(Owner::YFractionStaticCallback, owner),
        mScrollUpObserver(Owner::ScrollUpStaticCallback, owner),
        mScrollDownObserver(Owner::ScrollDownStaticCallback, owner),
        mScrollLeftObserver(Owner::ScrollLeftStaticCallback, owner),
        mScrollRightObserver(Owner::ScrollRightStaticCallback, owner),
        mScrollPageUpObserver(Owner::ScrollPageUpStaticCallback, owner),
        mScrollPageDownObserver(Owner::ScrollPageDownStaticCallback, owner),
        mScrollPageLeftObserver(Owner::ScrollPageLeftStaticCallback, owner),
        mScrollPageRightObserver(Owner::ScrollPageRightStaticCallback, owner),
        mScrollObserver(Owner::ScrollStaticCallback, owner) {}
  ~LuScrollObservers() = default;
  LuScrollObservers(const LuScrollObservers&) = delete;
  LuScrollObservers& operator=(const LuScrollObservers&) = delete;
};

#endif
