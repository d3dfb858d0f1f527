#include "nodes/draw_node.h"

#include <algorithm>
#include <cstdint>

#include "graphics/canvas.h"
#include "nodes/node_view.h"

// ---------------------------------------------------------------------------
// LuDrawNode

LuDrawNode::LuDrawNode(const LuRect& bounds, const LuColor& colour, int width)
    : mColor(colour), mWidth(width), mBounds(bounds) {}

void LuDrawNode::Append(int x, int y, int kind) {
  Entry e;
  e.x = x;
  e.y = y;
  e.kind = kind;
  e.colour = mColor;
  e.width = mWidth;
  mEntries.push_back(e);
  Invalidate(mBounds, 0);
}

void LuDrawNode::MoveTo(int x, int y) { Append(x, y, kMoveTo); }
void LuDrawNode::LineTo(int x, int y) { Append(x, y, kLineTo); }

void LuDrawNode::Draw(LuCanvas& canvas) {
  if (canvas.IsClipped(mBounds)) return;
  canvas.PushClipRect(mBounds);
  LuPoint previous(0, 0);
  for (unsigned i = 0; i < mEntries.size; ++i) {
    const Entry& e = mEntries[i];
    LuPoint p(e.x, e.y);
    if (e.kind == kLineTo) canvas.DrawWideAntiAliasedLine(previous, p, static_cast<short>(e.width), e.colour);
    previous = p;
  }
  canvas.PopClipRect();
}

bool LuDrawNode::SetMousePath(int x, int y) {
  // A segment counts for the rows from its upper end up to, but not
  // including, its lower end. With both ends counted, a vertex at the
  // point's height would be crossed twice (once per segment meeting there)
  // and a whole row through such a vertex would test outside.
  bool inside = false;
  for (unsigned i = 1; i < mEntries.size; ++i) {
    const Entry& b = mEntries[i];
    if (b.kind != kLineTo) continue;
    const Entry& a = mEntries[i - 1];
    const int64_t x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    if (y1 == y2) continue;
    if (y < std::min(y1, y2) || y >= std::max(y1, y2)) continue;
    const int64_t left = (y2 - y1) * x1 + (x2 - x1) * (y - y1);
    const int64_t right = (y2 - y1) * x;
    const bool crosses = y2 > y1 ? left <= right : left >= right;
    if (crosses) inside = !inside;
  }
  isMousePath = inside;
  return inside;
}

// ---------------------------------------------------------------------------
// LuDrawingNode

LuDrawingNode::LuDrawingNode(const LuRect& bounds, const LuColor& colour, int width)
    : LuDrawNode(bounds, colour, width) {}

bool LuDrawingNode::HandleMouseMove(LuNodeView&, int x, int y) {
  mLastX = x;
  mLastY = y;
  if (!mDrawing) return false;
  LineTo(x, y);
  return true;
}

bool LuDrawingNode::HandleMouseDown(LuNodeView& view, unsigned char) {
  view.SetCapturedNode(this);
  mDrawing = true;
  MoveTo(mLastX, mLastY);
  return true;
}

bool LuDrawingNode::HandleMouseUp(LuNodeView& view, unsigned char) {
  view.ReleaseCapture(this);
  mDrawing = false;
  return false;
}
