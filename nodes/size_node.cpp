/*
 * Draws and edits a rectangle through a 3 by 3 grid of handles placed by Anchor, which drawing and
 * hit testing share. Hover moves store the mouse position; a press, which carries no coordinates,
 * uses that position to pick the handle, the drag direction and the grab offset. Further moves
 * then go through Resize and notify the outlets until the button is released. Coordinates are
 * computed in 64 bits and clamped when stored.
 */
#include "nodes/size_node.h"

#include <cstdint>

#include "graphics/canvas.h"
#include "nodes/node_cursor.h"
#include "nodes/node_view.h"

namespace {

// Per handle (row * 3 + column): the drag direction. Directions: 0 move,
// 1 top, 2 bottom, 3 left, 4 right, 5 top-left, 6 top-right, 7 bottom-left,
// 8 bottom-right.
const int kDirection[9] = {5, 1, 6, 3, 0, 4, 7, 2, 8};

// Opposite handles share a cursor because they resize along the same axis: 0 (top-left) and 8
// (bottom-right), for example. A miss, -1, falls to the default cursor.
SDL_Cursor* HandleCursor(int handle) {
  switch (handle) {
    case 0:
    case 8:
      return LuNode::sSize2Cursor;
    case 2:
    case 6:
      return LuNode::sSize1Cursor;
    case 1:
    case 7:
      return LuNode::sSize4Cursor;
    case 3:
    case 5:
      return LuNode::sSize3Cursor;
    case 4:
      return LuNode::sMoveCursor;
    default:
      return LuNode::sDefaultCursor;
  }
}

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); }

}  // namespace

LuSizeNode::LuSizeNode(LuRect r) : mColor(0, 0, 0, 255), mRect(r) {}

LuSizeNode::~LuSizeNode() {}

// Index 0 is the near edge, 1 the middle, 2 the far edge: an origin of 10 and a size of 5 give 10,
// 12 and 15.
int LuSizeNode::Anchor(int index, bool vertical) const {
  const int64_t origin = vertical ? mRect.y : mRect.x;
  const int64_t size = vertical ? mRect.h : mRect.w;
  return Clamp32(origin + (index == 0 ? 0 : index == 1 ? size / 2 : size));
}

int LuSizeNode::HandleAt(int px, int py) const {
  const int m = mHandleSize;
  int column = -1, row = -1;
  for (int i = 0; i < 3 && column < 0; ++i) {
    const int a = Anchor(i, false);
    // The range is half-open, so a handle covers 2m pixels, just as Draw paints it: anchor 10 with
    // size 3 takes 7 to 12. On a small rectangle, where handles overlap, the lower index wins.
    if (a - m <= px && px < a + m) column = i;
  }
  for (int i = 0; i < 3 && row < 0; ++i) {
    const int a = Anchor(i, true);
    if (a - m <= py && py < a + m) row = i;
  }
  return column < 0 || row < 0 ? -1 : row * 3 + column;
}

void LuSizeNode::Draw(LuCanvas& canvas) {
  const int x0 = mRect.x, y0 = mRect.y;
  // The far lines lie on the last pixel inside the rectangle: x 10 and width 20 give 29, while the
  // far handles are centred on 30.
  const int x1 = Clamp32(static_cast<int64_t>(x0) + mRect.w - 1);
  const int y1 = Clamp32(static_cast<int64_t>(y0) + mRect.h - 1);
  canvas.DrawLine(x0, y0, x1, y0, mColor);
  canvas.DrawLine(x0, y1, x1, y1, mColor);
  canvas.DrawLine(x0, y0, x0, y1, mColor);
  canvas.DrawLine(x1, y0, x1, y1, mColor);
  const int m = mHandleSize;
  const uint32_t side = 2u * static_cast<uint32_t>(m);
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row)
      canvas.DrawRect(LuRect(Anchor(column, false) - m, Anchor(row, true) - m, side, side), mColor);
}

LuRect LuSizeNode::GetBounds() {
  const uint32_t m = static_cast<uint32_t>(mHandleSize);
  return LuRect(mRect.x - mHandleSize, mRect.y - mHandleSize, mRect.w + 2 * m, mRect.h + 2 * m);
}

bool LuSizeNode::SetMousePath(int x, int y) {
  isMousePath = HandleAt(x, y) >= 0;
  return isMousePath;
}

bool LuSizeNode::HandleMouseMove(LuNodeView&, int mx, int my) {
  if (!mDragging) {
    // Kept for HandleMouseDown, which is given no coordinates of its own.
    mLastX = mx;
    mLastY = my;
    LuSetNodeCursor(HandleCursor(HandleAt(mx, my)));
    return false;
  }
  // The area is invalidated before and after Resize, so both the old and the new outline are
  // repainted.
  Invalidate(GetBounds(), 0);
  Resize(mx, my);
  // An observer may drop the last other reference to this node.
  LuNodePtr self = this;
  LuRect rect = mRect;
  // Copied before the first notification, so that all three outlets report the same drag step.
  int x = mRect.x, y = mRect.y;
  mRectOutlet.Notify(&rect, this);
  mXOutlet.Notify(&x, this);
  mYOutlet.Notify(&y, this);
  Invalidate(GetBounds(), 0);
  mLastX = mx;
  mLastY = my;
  return true;
}

// Sizes are worked out in signed 64-bit arithmetic and stored only once
// they are known to be at least the minimum, so a handle dragged past the
// opposite edge can never give a negative (huge unsigned) size.
void LuSizeNode::Resize(int mx, int my) {
  // Taking off the grab offset gives the new place of the handle's anchor, so the edge doesn't
  // jump to the pointer when a drag starts.
  const int64_t nx = static_cast<int64_t>(mx) - mGrabX;
  const int64_t ny = static_cast<int64_t>(my) - mGrabY;
  const int64_t min = 2 * static_cast<int64_t>(mHandleSize);
  int64_t x0 = mRect.x, y0 = mRect.y, w = mRect.w, h = mRect.h;

  // The bottom edge b stays fixed. With y 10, height 20 and minimum 6, ny 15 gives y 15 and height
  // 15; ny 28 is too close to b = 30, so y stops at 24 with height 6.
  auto top = [&] {
    const int64_t b = y0 + h;
    if (b > ny + min) {
      h += y0 - ny;
      y0 = ny;
    } else {
      y0 = b - min;
      h = min;
    }
  };
  auto bottom = [&] { h = ny - y0 > min ? ny - y0 : min; };
  auto left = [&] {
    const int64_t r = x0 + w;
    if (r <= nx + min) {
      x0 = r - min;
      w = min;
    } else {
      w += x0 - nx;
      x0 = nx;
    }
  };
  auto right = [&] { w = nx - x0 > min ? nx - x0 : min; };

  switch (mDirection) {
    case 0:
      // A move keeps the size. With x 10 and width 20, a press at 21 stores a grab of 1, and
      // dragging to 31 gives 31 - (10 + 1) = 20.
      x0 = mx - (w / 2 + mGrabX);
      y0 = my - (h / 2 + mGrabY);
      break;
    case 1:
      top();
      break;
    case 2:
      bottom();
      break;
    case 3:
      left();
      break;
    case 4:
      right();
      break;
    case 5:
      left();
      top();
      break;
    case 6:
      right();
      top();
      break;
    case 7:
      left();
      bottom();
      break;
    case 8:
      right();
      bottom();
      break;
  }
  mRect = LuRect(Clamp32(x0), Clamp32(y0),
                 static_cast<uint32_t>(w < 0            ? 0
                                       : w > UINT32_MAX ? UINT32_MAX
                                                        : w),
                 static_cast<uint32_t>(h < 0            ? 0
                                       : h > UINT32_MAX ? UINT32_MAX
                                                        : h));
}

bool LuSizeNode::HandleMouseDown(LuNodeView& view, unsigned char) {
  const int handle = HandleAt(mLastX, mLastY);
  if (handle < 0) return false;
  const int row = handle / 3, column = handle % 3;
  mDragging = true;
  mDirection = kDirection[handle];
  LuSetNodeCursor(HandleCursor(handle));
  view.SetCapturedNode(this);
  // Distance from the handle's anchor to the press; column * w / 2 is 0, half the width or the
  // full width, matching Anchor.
  mGrabX = Clamp32(static_cast<int64_t>(mLastX) - mRect.x - static_cast<int64_t>(column) * mRect.w / 2);
  mGrabY = Clamp32(static_cast<int64_t>(mLastY) - mRect.y - static_cast<int64_t>(row) * mRect.h / 2);
  return true;
}

bool LuSizeNode::HandleMouseUp(LuNodeView& view, unsigned char) {
  view.ReleaseCapture(this);
  mDragging = false;
  LuSetNodeCursor(sDefaultCursor);
  return false;
}

bool LuSizeNode::HandleMouseLeave() {
  // Only the cursor is reset; a drag in progress goes on until HandleMouseUp.
  LuSetNodeCursor(sDefaultCursor);
  return false;
}
