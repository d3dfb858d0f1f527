/*
 * Draws rectangles as a fill, a frame or both, with variants for a translucent fill and for a
 * moving dashed outline. The constructors funnel into Init, and the two flags set there decide
 * what is painted and whether the mouse can hit the node. The dashed variant is also a task:
 * PerformTask advances a phase and requests a redraw, and Draw lays the dashes out from that
 * phase.
 */
#include "nodes/rectangle_node.h"

#include <algorithm>

#include "graphics/canvas.h"

// ---------------------------------------------------------------------------
// LuRectangleNode

void LuRectangleNode::Init(const LuRect& rect, const LuColor& fill, const LuColor& frame, bool filled, bool framed,
                           int width) {
  mRect = rect;
  mFillColor = fill;
  mFrameColor = frame;
  mFilled = filled;
  mFramed = framed;
  mFrameWidth = width;
}

LuRectangleNode::LuRectangleNode() { Init(LuRect(), LuColor(), LuColor(), false, false, 1); }

LuRectangleNode::LuRectangleNode(const LuColor& fill) { Init(LuRect(), fill, LuColor(), true, false, 1); }

// The unnamed bool only selects this frame-only overload; its value is ignored, so false gives a
// frame as well.
LuRectangleNode::LuRectangleNode(bool, const LuColor& frame) { Init(LuRect(), LuColor(), frame, false, true, 1); }

LuRectangleNode::LuRectangleNode(const LuColor& fill, const LuColor& frame) {
  Init(LuRect(), fill, frame, true, true, 1);
}

LuRectangleNode::LuRectangleNode(const LuRect& rect) { Init(rect, LuColor(), LuColor(), false, false, 1); }

LuRectangleNode::LuRectangleNode(const LuRect& rect, const LuColor& fill) {
  Init(rect, fill, LuColor(), true, false, 1);
}

LuRectangleNode::LuRectangleNode(bool, const LuRect& rect, const LuColor& frame) {
  Init(rect, LuColor(), frame, false, true, 1);
}

LuRectangleNode::LuRectangleNode(const LuRect& rect, const LuColor& fill, const LuColor& frame) {
  Init(rect, fill, frame, true, true, 1);
}

LuRectangleNode::LuRectangleNode(bool, const LuRect& rect, const LuColor& frame, int width) {
  Init(rect, LuColor(), frame, false, true, width);
}

LuRectangleNode::LuRectangleNode(const Shape& shape) {
  Init(shape.rect, shape.fill, shape.frame, shape.filled, shape.framed, shape.width);
}

void LuRectangleNode::SetBounds(const LuRect& rect) {
  // Requests the old area before mRect changes and the new one after it, even when the two are
  // equal.
  Invalidate(mRect, 0);
  mRect = rect;
  Invalidate(mRect, 0);
}

void LuRectangleNode::ObservedBounds(const LuRect& bounds) {
  // An unchanged rectangle costs no redraw here, unlike a direct SetBounds call.
  if (bounds == mRect) return;
  SetBounds(bounds);
}

bool LuRectangleNode::SetMousePath(int x, int y) {
  // A frame without a fill is never hit, not even on its bars, so the mouse reaches what lies
  // behind it. A node with neither flag still takes the LuNode test.
  if (mFramed && !mFilled) {
    isMousePath = false;
    return false;
  }
  return LuNode::SetMousePath(x, y);
}

void LuRectangleNode::DrawFrame(LuCanvas& canvas) {
  const int x = mRect.x, y = mRect.y;
  const int w = static_cast<int>(mRect.w), h = static_cast<int>(mRect.h);
  const int fw = mFrameWidth;
  // A negative width would wrap to a huge unsigned size; draw no bar then.
  if (fw <= 0) return;
  const uint32_t uw = static_cast<uint32_t>(fw);
  // The bars lie inside the bounds, so invalidating mRect covers them. For (10, 20, 100, 50) and a
  // width of 2, the bottom bar starts at y = 68 and the right one at x = 108.
  canvas.DrawRect(LuRect(x, y, mRect.w, uw), mFrameColor);
  canvas.DrawRect(LuRect(x, y + h - fw, mRect.w, uw), mFrameColor);
  canvas.DrawRect(LuRect(x, y, uw, mRect.h), mFrameColor);
  canvas.DrawRect(LuRect(x + w - fw, y, uw, mRect.h), mFrameColor);
}

void LuRectangleNode::Draw(LuCanvas& canvas) {
  if (mFilled) canvas.DrawRect(mRect, mFillColor);
  if (mFramed) DrawFrame(canvas);
}

// ---------------------------------------------------------------------------
// LuTransparentRectangleNode

LuTransparentRectangleNode::LuTransparentRectangleNode(const LuRect& rect, const LuColor& fill, const LuColor& frame,
                                                       unsigned char opacity)
    : LuRectangleNode(rect, fill, frame), mFillOpacity(opacity) {}

void LuTransparentRectangleNode::Draw(LuCanvas& canvas) {
  if (mFilled) {
    // The pop runs whether or not PushOpacity returned true; a false result only skips the fill.
    // The frame is drawn after the pop and so does not take the fill's opacity.
    if (canvas.PushOpacity(mFillOpacity)) canvas.DrawRect(mRect, mFillColor);
    canvas.PopOpacity();
  }
  if (mFramed) DrawFrame(canvas);
}

// ---------------------------------------------------------------------------
// LuAnimatedRectangleNode

LuAnimatedRectangleNode::LuAnimatedRectangleNode(int dash, const LuRect& rect, const LuColor& frame)
    : LuRectangleNode(true, rect, frame), LuTask(true), mDashLength(std::max(dash, 1)), mPhase(0) {}

void LuAnimatedRectangleNode::Enable(bool on) {
  LuTask::Enable(on);
  // Draw paints nothing while disabled, so switching off needs a redraw too, to remove the dashes.
  Invalidate(mRect, 0);
}

void LuAnimatedRectangleNode::PerformTask(unsigned elapsed, unsigned) {
  if (elapsed <= 250) return;
  // One dash plus one gap is 2 * mDashLength long, so wrapping there repeats the pattern without a
  // jump; a dash of 4 uses the phases 0 to 7.
  mPhase = (mPhase + 1) % (2 * mDashLength);
  LuTask::Enable(true);
  Invalidate(mRect, 0);
}

void LuAnimatedRectangleNode::Draw(LuCanvas& canvas) {
  if (!IsEnabled()) return;
  // Computed in 64 bits: rectangles near the coordinate limits must not
  // overflow the running distance.
  const int64_t x = mRect.x, y = mRect.y, w = mRect.w, h = mRect.h;
  const int64_t L = mDashLength;
  if (w == 0 || h == 0) return;
  const LuColor& c = mFrameColor;
  auto line = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    canvas.DrawLine(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2), c);
  };
  // d is the distance along the outline, followed clockwise from the top left corner. Subtracting
  // each finished side carries the remainder round the corner. With w = 10, h = 8, a dash of 4 and
  // phase 0, the top has dashes at 0-3 and 8-9, d ends at 16, and the right side starts its dash
  // at 6.
  int64_t d = mPhase;
  for (; d < w; d += 2 * L) line(x + d, y, std::min(x + w - 1, x + d + L - 1), y);
  d -= w;
  for (; d < h; d += 2 * L) line(x + w - 1, y + d, x + w - 1, std::min(y + h - 1, y + d + L - 1));
  d -= h;
  // The bottom runs from right to left and the left side upwards, hence the subtraction of d and
  // the max that stops a dash at the corner.
  for (; d < w; d += 2 * L) line(x + w - d - 1, y + h - 1, std::max(x, x + w - d - L), y + h - 1);
  d -= w;
  for (; d < h; d += 2 * L) line(x, y + h - d - 1, x, std::max(y, y + h - d - L));
}
