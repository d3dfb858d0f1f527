/*
 * Turns the movement of a thumb along a track into a fraction from 0 to 1 and back, and builds
 * scroll bars on top of that. Within a slider, the draggable carrier holds the position: its
 * offset outlets lead to the X or Y callback, which sends a fraction, while a fraction from
 * outside moves the carrier with mSettingFraction set so that nothing is echoed. Presses the
 * children do not take either jump the thumb or ask for a page. The scroll bar lays out arrows and
 * slider in a line, relays fractions both ways and adds a numeric command to each click it passes
 * on.
 */
#include "widgets/slider_nodes.h"

#include <cmath>
#include <cstdint>

#include "nodes/node_view.h"
#include "nodes/offset_nodes.h"

namespace {

float Clamp01(float f) { return f < 0 ? 0.0f : (f > 1 ? 1.0f : f); }

// Travel of a thumb of length m along a track of length t, at least `least`.
int64_t Travel(uint32_t t, uint32_t m, int64_t least) {
  // Widened before subtracting, since the unsigned difference would wrap for a thumb longer than
  // its track. Callers that multiply by the travel pass 0 as `least`; callers that divide by it
  // pass 1, which rules out a zero divisor.
  int64_t d = static_cast<int64_t>(t) - m;
  return d < least ? least : d;
}

}  // namespace

// ---------------------------------------------------------------- slider

int LuSliderNode::OrientationOf(LuNode* track, LuNode* thumb) {
  if (!track || !thumb) return kVertical;
  LuRect t = track->GetBounds();
  LuRect m = thumb->GetBounds();
  int64_t across = static_cast<int64_t>(t.w) - m.w;
  int64_t down = static_cast<int64_t>(t.h) - m.h;
  // A 200x20 track with a 40x20 thumb leaves 160 across and 0 down, so it is horizontal.
  return across > down ? kHorizontal : kVertical;
}

LuSliderNode::LuSliderNode(LuNode* track, LuNode* thumb, bool jump)
    : LuSliderNode(track, thumb, jump, OrientationOf(track, thumb)) {}

LuSliderNode::LuSliderNode(LuNode* track, LuNode* thumb, bool jump, int orientation)
    : mXChangedObserver(XChangedStaticCallback, this),
      mYChangedObserver(YChangedStaticCallback, this),
      mFractionObserver(FractionStaticCallback, this),
      mDraggingObserver(DraggingStaticCallback, this),
      mEnableObserver(EnableStaticCallback, this),
      mTrack(track),
      mThumb(thumb),
      mJump(jump) {
  Init(track, thumb, orientation);
}

void LuSliderNode::Init(LuNode* track, LuNode* thumb, int orientation) {
  // With either part missing, no children or connections are made, mVertical keeps its default of
  // true and mDraggable stays null, which is what HasParts and the other null checks test for.
  if (!track || !thumb) return;
  mVertical = orientation != kHorizontal;
  LuRect t = track->GetBounds();
  LuRect m = thumb->GetBounds();
  // The range of the carrier's offset: the thumb slides along the track
  // and sits centred across it (centred along it too when it is longer).
  auto along = [](int32_t tPos, uint32_t tLen, uint32_t mLen, int32_t& kPos, uint32_t& kLen) {
    if (tLen < mLen) {
      // A track of 20 at position 10 with a thumb of 31 gives 10 - 11 / 2 = 5 and a range of 0, so
      // the thumb overhangs both ends about equally.
      kPos = static_cast<int32_t>(tPos - static_cast<int64_t>(mLen - tLen) / 2);
      kLen = 0;
    } else {
      kPos = tPos;
      kLen = tLen - mLen;
    }
  };
  auto across = [](int32_t tPos, uint32_t tLen, uint32_t mLen, int32_t& kPos, uint32_t& kLen) {
    // The signed division lets a thumb wider than the track get a negative margin, where unsigned
    // arithmetic would wrap to a huge offset.
    kPos = static_cast<int32_t>(tPos + (static_cast<int64_t>(tLen) - mLen) / 2);
    kLen = 0;
  };
  LuRect k;
  if (mVertical) {
    across(t.x, t.w, m.w, k.x, k.w);
    along(t.y, t.h, m.h, k.y, k.h);
  } else {
    along(t.x, t.w, m.w, k.x, k.w);
    across(t.y, t.h, m.h, k.y, k.h);
  }
  AddChild(track);
  mThumbVisibility = new LuVisibilityNode(thumb, true);
  mDraggable = new LuConstrainedDraggableNode(k, k.x, k.y, mThumbVisibility, LuNode::sHandCursor);
  AddChild(mDraggable);
  // Connected only after the carrier has been built at its starting offset, so that placement
  // sends no fraction.
  ConnectionManager::_Connect(mDraggable->mDraggingOutlet, mDraggingObserver);
  ConnectionManager::_Connect(mDraggable->mXOutlet, mXChangedObserver);
  ConnectionManager::_Connect(mDraggable->mYOutlet, mYChangedObserver);
}

LuSliderNode::~LuSliderNode() {}

// A NaN would pass through Clamp01 unchanged, as both of its comparisons are false, and converting
// it to int is undefined; hence the isfinite test first. Only the coordinate along the track is
// computed, the other keeps the carrier's current value. mSettingFraction is left alone here, so a
// direct call is reported while one through FractionCallback is not.
void LuSliderNode::SetFraction(float f) {
  if (!HasParts() || !std::isfinite(f)) return;
  f = Clamp01(f);
  LuRect t = mTrack->GetBounds();
  LuRect m = mThumb->GetBounds();
  int x = mDraggable->X();
  int y = mDraggable->Y();
  if (mVertical) {
    // The added 0.5 rounds to the nearest pixel. With a track at 10 of height 100 and a thumb of
    // 20, the travel is 80, and 0.25 gives 20 + 10 + 0.5, cut to 30.
    y = static_cast<int>(f * static_cast<float>(Travel(t.h, m.h, 0)) + static_cast<float>(t.y) + 0.5f);
  } else {
    x = static_cast<int>(f * static_cast<float>(Travel(t.w, m.w, 0)) + static_cast<float>(t.x) + 0.5f);
  }
  mDraggable->SetOffset(x, y);
}

float LuSliderNode::GetFraction() {
  if (!HasParts()) return 0;
  LuRect t = mTrack->GetBounds();
  LuRect m = mThumb->GetBounds();
  if (mVertical) {
    // Tested before the unsigned subtraction below, which would otherwise wrap or leave a zero
    // divisor.
    if (t.h <= m.h) return 0;
    return static_cast<float>(mDraggable->Y() - t.y) / static_cast<float>(t.h - m.h);
  }
  if (t.w <= m.w) return 0;
  return static_cast<float>(mDraggable->X() - t.x) / static_cast<float>(t.w - m.w);
}

void LuSliderNode::SendFraction(float f) {
  // The thumb's position can lie outside the track (a thumb longer than
  // its track, a carrier moved from outside): what goes out stays in [0, 1].
  float value = Clamp01(f);
  mFractionOutlet.Notify(&value, this);
}

// Acts only for a horizontal slider; YChangedCallback is its vertical twin. The flag stops it
// while FractionCallback moves the thumb, and also when a listener reacts to the fraction by
// moving the thumb again.
void LuSliderNode::XChangedCallback(const int& x, void*) {
  if (!mTrack || !mThumb || mVertical || mSettingFraction) return;
  LuRect t = mTrack->GetBounds();
  LuRect m = mThumb->GetBounds();
  float f = static_cast<float>(static_cast<int64_t>(x) - t.x) / static_cast<float>(Travel(t.w, m.w, 1));
  // Holds a reference during the notification, because a listener may drop the last other one and
  // the flag is still written afterwards.
  LuNodePtr self = this;
  mSettingFraction = true;
  SendFraction(f);
  mSettingFraction = false;
}

void LuSliderNode::YChangedCallback(const int& y, void*) {
  if (!mTrack || !mThumb || !mVertical || mSettingFraction) return;
  LuRect t = mTrack->GetBounds();
  LuRect m = mThumb->GetBounds();
  float f = static_cast<float>(static_cast<int64_t>(y) - t.y) / static_cast<float>(Travel(t.h, m.h, 1));
  LuNodePtr self = this;
  mSettingFraction = true;
  SendFraction(f);
  mSettingFraction = false;
}

void LuSliderNode::FractionCallback(const float& f, void*) {
  if (!HasParts() || mDraggable->IsDragging()) return;
  // While this is set, the carrier's offset change returns early from the X or Y callback, which
  // breaks the loop between the slider and whatever sent the fraction.
  mSettingFraction = true;
  SetFraction(f);
  mSettingFraction = false;
}

void LuSliderNode::DraggingCallback(const bool& dragging, void*) {
  bool value = dragging;
  mDraggingOutlet.Notify(&value, this);
}

void LuSliderNode::EnableCallback(const bool& enabled, void*) {
  // Hides the thumb only; the carrier stays, so fractions still move it while it cannot be seen.
  if (mThumbVisibility) mThumbVisibility->Show(enabled);
}

bool LuSliderNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  bool taken = LuNode::HandleMouseMove(view, x, y);
  // Only moves that no child took are remembered, as HandleMouseDown gets no coordinates and has
  // to use these for presses on the bare track.
  if (!taken) {
    mLastX = x;
    mLastY = y;
  }
  return taken;
}

// Children get the press first. Whatever they leave is always consumed, by a jump when mJump is
// set and otherwise by a page request.
bool LuSliderNode::HandleMouseDown(LuNodeView& view, unsigned char button) {
  LuNodePtr self = this;
  if (LuNode::HandleMouseDown(view, button)) return true;
  if (mJump) {
    if (!HasParts()) return true;
    LuRect t = mTrack->GetBounds();
    LuRect m = mThumb->GetBounds();
    // Signed throughout: a click before the thumb's half length gives 0.
    int64_t range, p;
    if (mVertical) {
      range = Travel(t.h, m.h, 1);
      // Subtracting half the thumb centres it on the pointer. With a track at 10 of height 100 and
      // a thumb of 20, a press at 60 gives 60 - 10 - 10 = 40 of 80, a fraction of 0.5.
      p = static_cast<int64_t>(mLastY) - m.h / 2 - t.y;
    } else {
      range = Travel(t.w, m.w, 1);
      p = static_cast<int64_t>(mLastX) - m.w / 2 - t.x;
    }
    if (p < 0) p = 0;
    if (p > range) p = range;
    float f = static_cast<float>(p) / static_cast<float>(range);
    SetFraction(f);
    // Sent explicitly, so listeners hear of the jump without depending on the carrier to report a
    // move.
    SendFraction(f);
    return true;
  }
  bool back = false;
  if (mDraggable) {
    LuRect d = mDraggable->GetBounds();
    // A press before the thumb's near edge pages back; anything else pages forward, including when
    // there is no carrier.
    back = mVertical ? mLastY < d.y : mLastX < d.x;
  }
  bool value = true;
  if (back) {
    mPageBackOutlet.Notify(&value, this);
  } else {
    mPageForwardOutlet.Notify(&value, this);
  }
  return true;
}

bool LuSliderNode::HandleMouseUp(LuNodeView& view, unsigned char button) {
  LuNodePtr self = this;
  LuNode::HandleMouseUp(view, button);
  return true;
}

// ---------------------------------------------------------------- scroll bar

LuScrollBarNode::LuScrollBarNode(LuNode* track, LuNode* thumb, LuButtonNode* up, LuButtonNode* down,
                                 bool arrowsTogether)
    : LuScrollBarNode(track, thumb, up, down, arrowsTogether, LuSliderNode::OrientationOf(track, thumb)) {}

LuScrollBarNode::LuScrollBarNode(LuNode* track, LuNode* thumb, LuButtonNode* up, LuButtonNode* down,
                                 bool arrowsTogether, int orientation)
    : mFractionObserver(FractionStaticCallback, this),
      mEnableObserver(EnableStaticCallback, this),
      mFractionChangedObserver(FractionChangedStaticCallback, this),
      mUpClickedObserver(UpClickedStaticCallback, this),
      mDownClickedObserver(DownClickedStaticCallback, this),
      mPageUpClickedObserver(PageUpClickedStaticCallback, this),
      mPageDownClickedObserver(PageDownClickedStaticCallback, this) {
  Init(track, thumb, up, down, arrowsTogether, orientation);
}

LuScrollBarNode::~LuScrollBarNode() {}

// Reads the bounds before the part is wrapped, so they are in the part's own coordinates. The
// position advances by the part's far edge, which keeps any offset the part has within itself.
void LuScrollBarNode::Place(LuNode* part, int& position) {
  LuRect b = part->GetBounds();
  AddChild(mVertical ? new LuOffsetNode(0, position, part) : new LuOffsetNode(position, 0, part));
  position += mVertical ? b.Bottom() : b.Right();
}

void LuScrollBarNode::Init(LuNode* track, LuNode* thumb, LuButtonNode* up, LuButtonNode* down, bool arrowsTogether,
                           int orientation) {
  // Has to be set before the first Place, which picks its axis from it. The order of the Place
  // calls is the layout: up, down, slider with the arrows together, otherwise up, slider, down. A
  // null part takes no space.
  mVertical = orientation != LuSliderNode::kHorizontal;
  int position = 0;
  if (up) {
    ConnectionManager::_Connect(up->mClickedOutlet, mUpClickedObserver);
    Place(up, position);
  }
  if (arrowsTogether && down) {
    ConnectionManager::_Connect(down->mClickedOutlet, mDownClickedObserver);
    Place(down, position);
  }
  if (track && thumb) {
    mSlider = new LuSliderNode(track, thumb, false, mVertical ? LuSliderNode::kVertical : LuSliderNode::kHorizontal);
    ConnectionManager::_Connect(mSlider->mFractionOutlet, mFractionChangedObserver);
    ConnectionManager::_Connect(mSlider->mPageBackOutlet, mPageUpClickedObserver);
    ConnectionManager::_Connect(mSlider->mPageForwardOutlet, mPageDownClickedObserver);
    // The bar's fraction enters the slider through its observer, not SetFraction, so it is dropped
    // during a drag and not reported back.
    ConnectionManager::_Connect(mSliderFractionOutlet, mSlider->mFractionObserver);
    ConnectionManager::_Connect(mSliderEnableOutlet, mSlider->mEnableObserver);
    Place(mSlider, position);
  }
  if (!arrowsTogether && down) {
    ConnectionManager::_Connect(down->mClickedOutlet, mDownClickedObserver);
    Place(down, position);
  }
}

// Callers pass both numbers of a pair and the bar's orientation picks one: a page back sends 4 on
// a vertical bar and 6 on a horizontal one.
void LuScrollBarNode::SendCommand(int vertical, int horizontal) {
  int command = mVertical ? vertical : horizontal;
  mScrollOutlet.Notify(&command, this);
}

void LuScrollBarNode::FractionCallback(const float& f, void*) {
  float value = f;
  mSliderFractionOutlet.Notify(&value, this);
}

void LuScrollBarNode::EnableCallback(const bool& enabled, void*) {
  bool value = enabled;
  mSliderEnableOutlet.Notify(&value, this);
}

void LuScrollBarNode::FractionChangedCallback(const float& f, void*) {
  float value = f;
  mFractionOutlet.Notify(&value, this);
}

void LuScrollBarNode::UpClickedCallback(const bool& value, void*) {
  // Keeps the bar alive between the two notifications, since a listener of the first may release
  // it. The other three click callbacks do the same.
  LuNodePtr self = this;
  bool v = value;
  mUpClickedOutlet.Notify(&v, this);
  SendCommand(0, 2);
}

void LuScrollBarNode::DownClickedCallback(const bool& value, void*) {
  LuNodePtr self = this;
  bool v = value;
  mDownClickedOutlet.Notify(&v, this);
  SendCommand(1, 3);
}

void LuScrollBarNode::PageUpClickedCallback(const bool& value, void*) {
  LuNodePtr self = this;
  bool v = value;
  mPageUpClickedOutlet.Notify(&v, this);
  SendCommand(4, 6);
}

void LuScrollBarNode::PageDownClickedCallback(const bool& value, void*) {
  LuNodePtr self = this;
  bool v = value;
  mPageDownClickedOutlet.Notify(&v, this);
  SendCommand(5, 7);
}
