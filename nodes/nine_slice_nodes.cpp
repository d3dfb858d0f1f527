/*
 * Repeats a node over an area and builds resizable frames from nine such repeated pieces.
 * LuTiledNode works out which tile indices meet the visible part of its area and draws its one
 * child once for each, moved by whole child sizes; mouse points are folded back onto that child
 * the same way. LuStretchAndTileNode runs the same two axis functions on the picture and on the
 * requested bounds, giving the pieces to cut and the cells to fill. A later resize recomputes only
 * the cells.
 */
#include "nodes/nine_slice_nodes.h"

#include <cstdint>

#include "graphics/canvas.h"

namespace {

// Remainder in [0, m) also for negative values.
int PositiveMod(int v, uint32_t m) {
  // The division is done in 64 bits because mixing int with uint32_t would turn a negative v into
  // a huge unsigned value. With m = 10, v = -3 leaves -3 and becomes 7. m must not be 0; callers
  // check the child's size first.
  int64_t r = static_cast<int64_t>(v) % static_cast<int64_t>(m);
  if (r < 0) r += m;
  return static_cast<int>(r);
}

// First tile index along one axis whose span meets [v, v + len), for tiles
// of size `size` starting at `origin`.
int64_t FirstTile(int64_t v, int64_t origin, int64_t size) {
  // Plain division rounds towards zero, so positions before the origin need their own branch. With
  // origin 0 and size 10, v = 25 gives tile 2 and v = -5 gives tile -1, not 0.
  return v >= origin ? (v - origin) / size : -((origin - v) / size) - 1;
}

// Finds the tile holding the last pixel, v + len - 1. With v = 0, origin 0 and size 10, len = 20
// gives 19 / 10 = 1, so the tile that starts at 20 is left out.
int64_t LastTile(int64_t v, int64_t len, int64_t origin, int64_t size) {
  return v + len >= origin + 1 ? (v + len - origin - 1) / size : -((origin - v - len + 1) / size) - 1;
}

}  // namespace

// ---------------------------------------------------------------- tiled

LuTiledNode::LuTiledNode(const LuRect& area, LuNode* child) : LuWrapperNode(child), mArea(area) {}

LuRect LuTiledNode::GetBounds() { return mArea; }

void LuTiledNode::SetBounds(const LuRect& rect) {
  if (rect == mArea) return;
  Invalidate(mArea, 0);
  mArea = rect;
  Invalidate(mArea, 0);
}

void LuTiledNode::InvalidateChild(const LuRect&, LuNode*, int pass) { Invalidate(GetBounds(), pass); }

void LuTiledNode::Draw(LuCanvas& canvas) {
  LuNodePtr child = mChild;
  if (!child || canvas.IsClipped(mArea)) return;
  LuRect clip = canvas.GetClipRect();
  LuRect v;
  bool visible = LuCanvas::IntersectRect(&mArea, &clip, &v);
  LuRect c = child->GetBounds();
  canvas.PushClipRect(mArea);
  // A child of no width or height would make the tile functions divide by zero.
  if (visible && c.w != 0 && c.h != 0) {
    int64_t firstColumn = FirstTile(v.x, c.x, c.w);
    int64_t lastColumn = LastTile(v.x, v.w, c.x, c.w);
    int64_t firstRow = FirstTile(v.y, c.y, c.h);
    int64_t lastRow = LastTile(v.y, v.h, c.y, c.h);
    for (int64_t j = firstRow; j <= lastRow; ++j) {
      for (int64_t i = firstColumn; i <= lastColumn; ++i) {
        // Tile (0, 0) gets no shift, which is why the index functions measure from the child's own
        // x and y.
        LuCanvasTranslator translate(canvas, static_cast<int>(i * c.w), static_cast<int>(j * c.h));
        child->Draw(canvas);
      }
    }
  }
  canvas.PopClipRect();
}

bool LuTiledNode::SetMousePath(int x, int y) {
  // Cleared first, so a miss or a child of no size leaves no old mark behind.
  isMousePath = false;
  if (mChild && mArea.Contains(x, y)) {
    LuRect c = mChild->GetBounds();
    if (c.w != 0 && c.h != 0) isMousePath = mChild->SetMousePath(PositiveMod(x, c.w), PositiveMod(y, c.h));
  }
  return isMousePath;
}

bool LuTiledNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  LuNodePtr child = mChild;
  if (!child) return false;
  LuRect c = child->GetBounds();
  if (c.w == 0 || c.h == 0) return false;
  return child->HandleMouseMove(view, PositiveMod(x, c.w), PositiveMod(y, c.h));
}

// ---------------------------------------------------------------- layout

LuNineSliceAxis LuNineSliceColumns(int32_t x, uint32_t w, unsigned left, unsigned right) {
  // With w = 100, left = 20 and right = 30 the sizes are 20, 50 and 30, at x, x + 20 and x + 70.
  // The last position is measured back from the right edge. Positions are added as unsigned, where
  // overflow wraps instead of being undefined.
  LuNineSliceAxis a;
  uint32_t half = w / 2;
  uint64_t sides = static_cast<uint64_t>(left) + right;  // no wrap for huge margins
  a.size[0] = left < half ? left : half;
  a.size[2] = right < half ? right : half;
  a.size[1] = w > sides ? static_cast<uint32_t>(w - sides) : 0;
  a.pos[0] = x;
  a.pos[1] = static_cast<int32_t>(static_cast<uint32_t>(x) + a.size[0]);
  a.pos[2] = static_cast<int32_t>(static_cast<uint32_t>(x) + w - a.size[2]);
  return a;
}

LuNineSliceAxis LuNineSliceRows(int32_t y, uint32_t h, unsigned top, unsigned bottom) {
  LuNineSliceAxis a;
  uint64_t H = h;
  if (H > static_cast<uint64_t>(top) + bottom) {
    a.size[0] = top;
    a.size[1] = static_cast<uint32_t>(H - top - bottom);
    a.size[2] = bottom;
  } else {
    a.size[1] = 0;
    // Both margins give up the same amount: h = 30 with top = 30 and bottom = 10 is 10 short, so
    // the parts become 25 and 5. The comparisons keep the unsigned subtractions from going below
    // zero.
    a.size[0] = bottom < H + top ? static_cast<uint32_t>((H + top - bottom) / 2) : 0;
    a.size[2] = top < H + bottom ? static_cast<uint32_t>((H + bottom - top) / 2) : 0;
  }
  a.pos[0] = y;
  a.pos[1] = static_cast<int32_t>(static_cast<uint32_t>(y) + a.size[0]);
  a.pos[2] = static_cast<int32_t>(static_cast<uint32_t>(y) + h - a.size[2]);
  return a;
}

// ---------------------------------------------------------------- nine-slice

LuStretchAndTileNode::LuStretchAndTileNode(const LuRect& bounds, unsigned left, unsigned top, unsigned right,
                                           unsigned bottom, LuNode* child, bool hideCentre)
    : mLeft(left), mTop(top), mRight(right), mBottom(bottom), mRequested(bounds), mHideCentre(hideCentre) {
  if (!child) return;
  LuNodePtr picture = child;  // kept alive while the parts take it
  LuRect p = child->GetBounds();
  LuNineSliceAxis cellColumns = LuNineSliceColumns(bounds.x, bounds.w, left, right);
  // For margins of 16, a 48 by 48 picture and bounds of 200 by 100, the top edge piece is 16 wide
  // and its cell 168, so it takes eleven tiles, the last one cut in half.
  LuNineSliceAxis cellRows = LuNineSliceRows(bounds.y, bounds.h, top, bottom);
  LuNineSliceAxis pieceColumns = LuNineSliceColumns(p.x, p.w, left, right);
  LuNineSliceAxis pieceRows = LuNineSliceRows(p.y, p.h, top, bottom);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // The skipped entries of mParts and mTiles stay null, which SetBounds relies on.
      if (hideCentre && r == 1 && c == 1) continue;
      LuRect piece(pieceColumns.pos[c], pieceRows.pos[r], pieceColumns.size[c], pieceRows.size[r]);
      LuClippingNode* clip = new LuClippingNode(piece, child);
      // Negated as unsigned so that even the lowest int32_t value is well defined; a piece at x =
      // 16 is shifted by -16.
      int toOriginX = static_cast<int>(0u - static_cast<uint32_t>(piece.x));
      int toOriginY = static_cast<int>(0u - static_cast<uint32_t>(piece.y));
      LuOffsetNode* origin = new LuOffsetNode(toOriginX, toOriginY, clip);
      // The area starts at (0, 0), like the shifted piece, so the pattern begins at the cell's top
      // left corner and stays fixed to it when the outer offset node moves the cell.
      mTiles[r][c] = new LuTiledNode(LuRect(0, 0, cellColumns.size[c], cellRows.size[r]), origin);
      mParts[r][c] = new LuOffsetNode(cellColumns.pos[c], cellRows.pos[r], mTiles[r][c]);
      AddChild(mParts[r][c]);
    }
  }
}

void LuStretchAndTileNode::SetBounds(const LuRect& rect) {
  if (rect == mRequested) return;
  mRequested = rect;
  LuNineSliceAxis columns = LuNineSliceColumns(rect.x, rect.w, mLeft, mRight);
  LuNineSliceAxis rows = LuNineSliceRows(rect.y, rect.h, mTop, mBottom);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // Null for a hidden centre, and for every cell when the node was built without a child.
      if (!mParts[r][c]) continue;
      mParts[r][c]->SetOffset(columns.pos[c], rows.pos[r]);
      mTiles[r][c]->SetBounds(LuRect(0, 0, columns.size[c], rows.size[r]));
    }
  }
}
