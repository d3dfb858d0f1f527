/*
 * Shows a child through a fixed clip rectangle, shifted by a pair of offsets where negative values
 * move the content up or left, over an optional repeated tile. Line steps, pages, the wheel,
 * drags, page keys and observer callbacks all end in SetOffset, SetXOffset or SetYOffset, which
 * ask for a redraw and then report the new state on the outlets. When the child changes,
 * InvalidateChild pulls the offsets back into range and reports the overflow again. The
 * mFromFraction flag keeps a fraction that arrives from outside from being echoed, and mMouseDown
 * holds such fractions off during a drag.
 */
#include "widgets/scroll_node.h"

#include <cmath>
#include <cstdint>

#include "graphics/canvas.h"
#include "nodes/node_view.h"

namespace {

int ClampToInt(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int>(v);
}

// floor(a / b) for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The extent a fraction is measured against: the distance, at least 1.
float Extent(int64_t distance) { return static_cast<float>(distance < 1 ? 1 : distance); }

// A fraction from outside: NaN and infinities are refused, the rest kept
// inside [0, 1] so the offset stays inside the scroll range.
bool SaneFraction(float f, float& out) {
  if (!std::isfinite(f)) return false;
  out = f < 0 ? 0.0f : (f > 1 ? 1.0f : f);
  return true;
}

}  // namespace

LuScrollNode::LuScrollNode(const LuRect& rect, LuNode* child, LuNode* tile, int lineStep)
    : LuClippingNode(rect, child),
      LuKeyboardHandler(nullptr),
      LuScrollObservers(this),
      mOffsetObserver(OffsetChangedStaticCallback, this),
      mShowOffsetObserver(ShowOffsetStaticCallback, this),
      mShowRectObserver(ShowRectStaticCallback, this),
      mLineStep(lineStep),
      mTile(tile) {}

LuScrollNode::~LuScrollNode() {
  // The child is unlinked without SetChild, which would run this node's
  // InvalidateChild and notify its outlets while it is being destroyed.
  Invalidate(GetBounds(), 0);
  if (mChild) {
    mChild->RemoveParent(this);
    mChild = nullptr;
  }
  mTile = nullptr;
}

LuRect LuScrollNode::ChildBounds() { return mChild ? mChild->GetBounds() : LuRect(); }

int LuScrollNode::GetHorizontalScrollDistance() {
  // Only the far edges count: with the child's right at 500 and the clip's at 200 the distance is
  // 300, and offsets from -300 to 0 keep the child's end from coming inside the clip.
  int64_t d = static_cast<int64_t>(ChildBounds().Right()) - mClip.Right();
  return d > 0 ? ClampToInt(d) : 0;
}

int LuScrollNode::GetVerticalScrollDistance() {
  int64_t d = static_cast<int64_t>(ChildBounds().Bottom()) - mClip.Bottom();
  return d > 0 ? ClampToInt(d) : 0;
}

float LuScrollNode::GetXFraction() {
  LuRect c = ChildBounds();
  // An offset of -75 over an extent of 300 gives 0.25. The minimum of 1 in Extent avoids a
  // division by zero when the child ends exactly at the clip's edge.
  return static_cast<float>(-mXOffset) / Extent(static_cast<int64_t>(c.Right()) - mClip.Right());
}

float LuScrollNode::GetYFraction() {
  LuRect c = ChildBounds();
  return static_cast<float>(-mYOffset) / Extent(static_cast<int64_t>(c.Bottom()) - mClip.Bottom());
}

// ---------------------------------------------------------------- offsets and outlets

void LuScrollNode::SendHorizontalCan(const LuRect& c, int x) {
  bool left = x < 0;
  // At the far end this turns false: 500 - 300 = 200 is not beyond a clip edge at 200.
  bool right = static_cast<int64_t>(mClip.Right()) < static_cast<int64_t>(c.Right()) + x;
  mCanScrollLeftOutlet.Notify(&left, this);
  mCanScrollRightOutlet.Notify(&right, this);
}

void LuScrollNode::SendVerticalCan(const LuRect& c, int y) {
  bool up = y < 0;
  bool down = static_cast<int64_t>(mClip.Bottom()) < static_cast<int64_t>(c.Bottom()) + y;
  mCanScrollUpOutlet.Notify(&up, this);
  mCanScrollDownOutlet.Notify(&down, this);
}

void LuScrollNode::SendXFraction(const LuRect& c, int x) {
  float f = static_cast<float>(-x) / Extent(static_cast<int64_t>(c.Right()) - mClip.Right());
  mXFractionOutlet.Notify(&f, this);
}

void LuScrollNode::SendYFraction(const LuRect& c, int y) {
  float f = static_cast<float>(-y) / Extent(static_cast<int64_t>(c.Bottom()) - mClip.Bottom());
  mYFractionOutlet.Notify(&f, this);
}

void LuScrollNode::SetOffset(int x, int y) {
  // Without a child the offsets stay as they are. With one, x and y are stored as given, without a
  // range check here.
  if (!mChild) return;
  LuRect c = ChildBounds();
  // A fraction change leaves mChildBounds alone, so a new child size is still noticed by the next
  // call from elsewhere.
  if (!mFromFraction && c != mChildBounds) {
    // A child of a new size is reported even when the offsets stay.
    mChildBounds = c;
  } else if (x == mXOffset && y == mYOffset) {
    return;
  }
  // GetBounds depends on the offsets, so this call covers the area the child leaves and the one
  // below covers the area it enters.
  Invalidate(GetBounds(), 0);
  mXOffset = x;
  mYOffset = y;
  Invalidate(GetBounds(), 0);
  // Keeps this node alive in case an observer drops the last other reference during the
  // notifications.
  LuNodePtr self = this;
  bool left = x < 0;
  bool right = static_cast<int64_t>(mClip.Right()) < static_cast<int64_t>(c.Right()) + x;
  bool needsH = right || left;
  bool up = y < 0;
  bool down = static_cast<int64_t>(mClip.Bottom()) < static_cast<int64_t>(c.Bottom()) + y;
  bool needsV = down || up;
  mCanScrollLeftOutlet.Notify(&left, this);
  mCanScrollRightOutlet.Notify(&right, this);
  mNeedsHorizontalOutlet.Notify(&needsH, this);
  mCanScrollUpOutlet.Notify(&up, this);
  mCanScrollDownOutlet.Notify(&down, this);
  mNeedsVerticalOutlet.Notify(&needsV, this);
  // Skipped for a fraction from outside, because the truncated offset would send back a slightly
  // different value: 0.5013 of 300 becomes 150, which is 0.5.
  if (!mFromFraction) {
    SendYFraction(c, y);
    SendXFraction(c, x);
  }
}

void LuScrollNode::SetXOffset(int x) {
  if (x == mXOffset) return;
  Invalidate(GetBounds(), 0);
  mXOffset = x;
  Invalidate(GetBounds(), 0);
  if (!mChild) return;
  LuNodePtr self = this;
  LuRect c = ChildBounds();
  SendHorizontalCan(c, x);
  if (!mFromFraction) SendXFraction(c, x);
}

void LuScrollNode::SetYOffset(int y) {
  if (y == mYOffset) return;
  Invalidate(GetBounds(), 0);
  mYOffset = y;
  Invalidate(GetBounds(), 0);
  if (!mChild) return;
  LuNodePtr self = this;
  LuRect c = ChildBounds();
  SendVerticalCan(c, y);
  if (!mFromFraction) SendYFraction(c, y);
}

// ---------------------------------------------------------------- steps

void LuScrollNode::ScrollUp() {
  if (!mChild) return;
  // Moving up raises the offset towards 0: from -5 with a step of 16 the sum is 11, which is cut
  // to 0.
  int64_t y = static_cast<int64_t>(mYOffset) + mLineStep;
  SetYOffset(ClampToInt(y < 0 ? y : 0));
}

void LuScrollNode::ScrollDown() {
  if (!mChild) return;
  int64_t y = static_cast<int64_t>(mYOffset) - mLineStep;
  // The lowest offset puts the child's bottom on the clip's bottom. With a distance of 300, a step
  // of 16 from -290 stops at -300.
  int64_t end = -static_cast<int64_t>(GetVerticalScrollDistance());
  SetYOffset(ClampToInt(y > end ? y : end));
}

void LuScrollNode::ScrollLeft() {
  if (!mChild) return;
  int64_t x = static_cast<int64_t>(mXOffset) + mLineStep;
  SetXOffset(ClampToInt(x < 0 ? x : 0));
}

void LuScrollNode::ScrollRight() {
  if (!mChild) return;
  int64_t x = static_cast<int64_t>(mXOffset) - mLineStep;
  int64_t end = -static_cast<int64_t>(GetHorizontalScrollDistance());
  SetXOffset(ClampToInt(x > end ? x : end));
}

// A vertical page keeps two lines of overlap; a horizontal page is the
// full width.
void LuScrollNode::ScrollPageUp() {
  if (!mChild) return;
  // A clip 200 high with a line step of 16 moves by 200 - 32 = 168.
  int64_t y = static_cast<int64_t>(mYOffset) + (static_cast<int64_t>(mClip.h) - 2 * mLineStep);
  SetYOffset(ClampToInt(y < 0 ? y : 0));
}

void LuScrollNode::ScrollPageDown() {
  if (!mChild) return;
  int64_t y = static_cast<int64_t>(mYOffset) - (static_cast<int64_t>(mClip.h) - 2 * mLineStep);
  int64_t end = -static_cast<int64_t>(GetVerticalScrollDistance());
  SetYOffset(ClampToInt(y > end ? y : end));
}

void LuScrollNode::ScrollPageLeft() {
  if (!mChild) return;
  int64_t x = static_cast<int64_t>(mXOffset) + mClip.w;
  SetXOffset(ClampToInt(x < 0 ? x : 0));
}

void LuScrollNode::ScrollPageRight() {
  if (!mChild) return;
  int64_t x = static_cast<int64_t>(mXOffset) - mClip.w;
  int64_t end = -static_cast<int64_t>(GetHorizontalScrollDistance());
  SetXOffset(ClampToInt(x > end ? x : end));
}

// A point needs some extent, since ScrollToChildRect ignores an axis of length 0: (50, 80) becomes
// the square from (49, 79) to (51, 81).
void LuScrollNode::ScrollToChildOffset(const LuPoint& p) { ScrollToChildRect(LuRect(p.x - 1, p.y - 1, 2, 2)); }

void LuScrollNode::ScrollToChildRect(const LuRect& rect) {
  if (!mChild) return;
  LuRect c = ChildBounds();
  LuRect r;
  LuCanvas::IntersectRect(&rect, &c, &r);
  int64_t rx = static_cast<int64_t>(r.x) + mXOffset;
  int64_t ry = static_cast<int64_t>(r.y) + mYOffset;
  // One axis: the change that brings [p, p + len) into [v, v + vlen), then
  // the target kept inside the scroll range.
  auto change = [](int64_t p, int64_t len, int64_t v, int64_t vlen, int64_t offset, int64_t childEnd) -> int64_t {
    if (len == 0) return 0;
    int64_t d;
    if (p < v) {
      // A part before the view has its end moved to the view's end. For a view from 0 to 100 and
      // offset -200, a part at child position 150, 20 long, has p = -50, so d = 130 and it ends up
      // at 80 to 100.
      d = (v + vlen) - (p + len);
    } else if (p + len <= v + vlen) {
      d = 0;
    } else {
      // A part beyond the view has its start moved to the view's start, as far as the range check
      // below allows.
      d = v - p;
    }
    int64_t t = offset + d;
    // This limit must come before the one at 0: a child ending at 60 in a view from 0 to 100 gives
    // a limit of 40, which the next line cuts back to 0.
    if (t < (v + vlen) - childEnd) t = (v + vlen) - childEnd;
    if (t > 0) t = 0;
    return t - offset;
  };
  int64_t dx = change(rx, r.w, mClip.x, mClip.w, mXOffset, c.Right());
  int64_t dy = change(ry, r.h, mClip.y, mClip.h, mYOffset, c.Bottom());
  if (dx != 0 || dy != 0) SetOffset(ClampToInt(mXOffset + dx), ClampToInt(mYOffset + dy));
}

void LuScrollNode::SetTile(LuNode* tile) {
  mTile = tile;
  Invalidate(GetBounds(), 0);
}

// ---------------------------------------------------------------- drawing and bounds

LuRect LuScrollNode::GetBounds() {
  if (mTile) return mClip;
  if (!mChild) return LuRect();
  LuRect c = mChild->GetBounds();
  c.x = ClampToInt(static_cast<int64_t>(c.x) + mXOffset);
  c.y = ClampToInt(static_cast<int64_t>(c.y) + mYOffset);
  LuRect out;
  if (!LuCanvas::IntersectRect(&c, &mClip, &out)) return LuRect();
  return out;
}

void LuScrollNode::Draw(LuCanvas& canvas) {
  if (canvas.IsClipped(mClip)) return;
  LuNodePtr child = mChild;
  // The clip is set before the translation because mClip does not scroll with the content; the
  // inner block ends the translation before the clip is popped.
  canvas.PushClipRect(mClip);
  {
    LuCanvasTranslator scroll(canvas, mXOffset, mYOffset);
    // Drawn inside the translation and before the child, so the tiles scroll along and lie beneath
    // it.
    if (mTile) DrawTiles(canvas);
    if (child) child->Draw(canvas);
  }
  canvas.PopClipRect();
}

void LuScrollNode::DrawTiles(LuCanvas& canvas) {
  LuNodePtr tile = mTile;
  LuRect t = tile->GetBounds();
  if (t.w == 0 || t.h == 0) return;
  LuRect k = canvas.GetClipRect();
  if (k.w == 0 || k.h == 0) return;
  // The tile columns and rows that meet the visible area.
  int64_t i0 = FloorDiv(static_cast<int64_t>(k.x) - t.x, t.w);
  // The -1 picks the last visible pixel. With tiles 32 wide from 0 and a clip from 10, 60 wide,
  // the columns are 0 to 69 / 32 = 2. A clip starting at -10 begins at column -1, where plain
  // division would give 0 and leave a gap.
  int64_t i1 = FloorDiv(static_cast<int64_t>(k.x) + k.w - t.x - 1, t.w);
  int64_t j0 = FloorDiv(static_cast<int64_t>(k.y) - t.y, t.h);
  int64_t j1 = FloorDiv(static_cast<int64_t>(k.y) + k.h - t.y - 1, t.h);
  for (int64_t j = j0; j <= j1; ++j) {
    for (int64_t i = i0; i <= i1; ++i) {
      LuCanvasTranslator place(canvas, ClampToInt(i * t.w), ClampToInt(j * t.h));
      tile->Draw(canvas);
    }
  }
}

void LuScrollNode::InvalidateChild(const LuRect& rect, LuNode*, int pass) {
  LuNodePtr self = this;
  int dh = GetHorizontalScrollDistance();
  int dv = GetVerticalScrollDistance();
  bool vOverflow = dv > 0;
  bool hOverflow = dh > 0;
  if (!vOverflow) SetYOffset(0);
  if (!hOverflow) SetXOffset(0);
  if (mChild && (mXOffset < -dh || mYOffset < -dv)) {
    // The content shrank: the offsets are pulled back to its new end.
    Invalidate(GetBounds(), 0);
    // If the child's bottom drops from 500 to 350 over a clip ending at 200, dv falls from 300 to
    // 150 and an offset of -300 becomes -150. The members are set directly, leaving the report to
    // SetOffset below.
    if (mXOffset < -dh) mXOffset = -dh;
    if (mYOffset < -dv) mYOffset = -dv;
    Invalidate(GetBounds(), 0);
  }
  // With the offsets unchanged this goes on only if the child's bounds differ from those last
  // recorded; the overflow flags below are sent either way.
  SetOffset(mXOffset, mYOffset);
  mNeedsVerticalOutlet.Notify(&vOverflow, this);
  mNeedsHorizontalOutlet.Notify(&hOverflow, this);
  LuRect moved = rect;
  moved.x = ClampToInt(static_cast<int64_t>(moved.x) + mXOffset);
  moved.y = ClampToInt(static_cast<int64_t>(moved.y) + mYOffset);
  LuRect out;
  if (LuCanvas::IntersectRect(&moved, &mClip, &out)) Invalidate(out, pass);
}

// ---------------------------------------------------------------- mouse and keys

bool LuScrollNode::SetMousePath(int x, int y) {
  // Subtracting the offset turns a view position into a child position: x 10 at offset -50 is 60
  // in the child.
  isMousePath = mClip.Contains(x, y) && mChild && mChild->SetMousePath(x - mXOffset, y - mYOffset);
  return isMousePath;
}

bool LuScrollNode::HandleMouseDown(LuNodeView& view, unsigned char button) {
  LuNodePtr self = this;
  if (button == SDL_BUTTON_WHEELUP || button == SDL_BUTTON_WHEELDOWN) {
    int lines = mClip.h > 25 ? 3 : 1;
    for (int i = 0; i < lines; ++i) {
      if (button == SDL_BUTTON_WHEELUP) {
        ScrollUp();
      } else {
        ScrollDown();
      }
    }
    return true;
  }
  LuNode::HandleMouseDown(view, button);
  mMouseDown = true;
  // A node that already holds the capture keeps it.
  if (!view.GetCapturedNode()) view.SetCapturedNode(this);
  return true;
}

bool LuScrollNode::HandleMouseUp(LuNodeView& view, unsigned char button) {
  // Wheel presses start no drag, so their release must not end one.
  if (button == SDL_BUTTON_WHEELUP || button == SDL_BUTTON_WHEELDOWN) return false;
  LuNodePtr self = this;
  bool taken = LuNode::HandleMouseUp(view, button);
  mMouseDown = false;
  view.ReleaseCapture(this);
  return taken;
}

bool LuScrollNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  LuNodePtr self = this;
  if (view.GetCapturedNode() == this) {
    // A capturing node stays entered while the path below it follows.
    SetMousePath(x, y);
    // SetMousePath clears the flag once the pointer is off the clip or the child, so it is set
    // again before SetWasMousePath.
    isMousePath = true;
    SetWasMousePath();
  }
  LuNodePtr child = mChild;
  // The child always hears the move, so a button pressed in it sees the
  // pointer leave the view and does not click on the release outside.
  bool taken = child ? child->HandleMouseMove(view, x - mXOffset, y - mYOffset) : false;
  LuRect b = GetBounds();
  if (b.Contains(x, y)) return taken;
  // A drag outside the bounds scrolls one line per move event, so a pointer held still does not
  // scroll here.
  if (mMouseDown) {
    if (mDragScrollX) {
      if (x < b.x) {
        ScrollLeft();
      } else if (x >= b.Right()) {
        ScrollRight();
      }
    }
    if (mDragScrollY) {
      if (y < b.y) {
        ScrollUp();
      } else if (y >= b.Bottom()) {
        ScrollDown();
      }
    }
  }
  return false;
}

bool LuScrollNode::HandleMouseLeave() {
  mMouseDown = false;
  return false;
}

bool LuScrollNode::HandleKeyDown(SDLKey key, SDLMod, unsigned short) {
  if (key != SDLK_PAGEUP && key != SDLK_PAGEDOWN) return false;
  if (GetVerticalScrollDistance() == 0) return false;
  // Under a broadcasting keyboard manager every scroll node hears the key:
  // only one that is shown in a view takes it.
  if (!InView()) return false;
  if (key == SDLK_PAGEUP) {
    ScrollPageUp();
  } else {
    ScrollPageDown();
  }
  return true;
}

bool LuScrollNode::HandleKeyUp(SDLKey, SDLMod, unsigned short) { return true; }

bool LuScrollNode::AllowFocus() { return InView() && LuKeyboardHandler::AllowFocus(); }

// ---------------------------------------------------------------- observers

void LuScrollNode::XFractionCallback(const float& value, void*) {
  float f;
  if (!SaneFraction(value, f)) return;
  mFromFraction = true;
  // A fraction of 0.25 over a distance of 300 gives an offset of -75. While the mouse is held, the
  // fraction is ignored so that it does not move the content during a drag.
  if (!mMouseDown && mChild) {
    float d = static_cast<float>(GetHorizontalScrollDistance()) * f;
    SetOffset(-static_cast<int>(std::trunc(d)), mYOffset);
  }
  mFromFraction = false;
}

void LuScrollNode::YFractionCallback(const float& value, void*) {
  float f;
  if (!SaneFraction(value, f)) return;
  // The flag must be reset on the way out; a return in between would keep later moves from sending
  // their fractions.
  mFromFraction = true;
  if (!mMouseDown && mChild) {
    float d = static_cast<float>(GetVerticalScrollDistance()) * f;
    SetOffset(mXOffset, -static_cast<int>(std::trunc(d)));
  }
  mFromFraction = false;
}

// The point is an offset, not a distance: content scrolled down by 40 has y = -40.
void LuScrollNode::OffsetChangedCallback(const LuPoint& p, void*) { SetOffset(p.x, p.y); }

void LuScrollNode::ScrollCallback(const int& command, void*) {
  // Commands 0 to 3 move a line and 4 to 7 a page, both in the order up, down, left, right. The
  // numbers are what senders pass, so they must keep their meaning; an unknown one does nothing.
  switch (command) {
    case 0:
      ScrollUp();
      break;
    case 1:
      ScrollDown();
      break;
    case 2:
      ScrollLeft();
      break;
    case 3:
      ScrollRight();
      break;
    case 4:
      ScrollPageUp();
      break;
    case 5:
      ScrollPageDown();
      break;
    case 6:
      ScrollPageLeft();
      break;
    case 7:
      ScrollPageRight();
      break;
    default:
      break;
  }
}

// Here the point is a position in the child to bring into view, unlike the raw offset that
// OffsetChangedCallback takes.
void LuScrollNode::ShowOffsetCallback(const LuPoint& p, void*) { ScrollToChildOffset(p); }

void LuScrollNode::ShowRectCallback(const LuRect& r, void*) { ScrollToChildRect(r); }
