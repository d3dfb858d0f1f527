/*
 * Draws a table item cell by cell and turns pointer and key events into calls on that item. A
 * button press carries no coordinates, so it acts on the position the last HandleMouseMove stored.
 * A press starts at most one gesture, a column resize, a column drag or a row drag, and captures
 * the pointer for it; moves then feed that gesture until the release ends it. The item reports
 * changes through two outlets, which come back here as invalidated areas. Column and row indexes
 * are display positions throughout, so a gesture's index must follow each swap it causes.
 */
#include "widgets/table_node.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "graphics/canvas.h"
#include "graphics/sdl_canvas.h"
#include "graphics/surface.h"
#include "nodes/node_cursor.h"
#include "nodes/node_view.h"

namespace {

// Clamps to 0..INT_MAX before the unsigned conversion: a width of -5 gives 0, where a plain cast
// would give a huge size.
uint32_t Size(int64_t v) { return static_cast<uint32_t>(std::min<int64_t>(std::max<int64_t>(v, 0), INT_MAX)); }

}  // namespace

LuSimpleTableNode::LuSimpleTableNode(LuSimpleTableItem* item, bool movableColumns)
    : LuKeyboardHandler(nullptr),
      mRefreshObserver(RefreshStaticCallback, this),
      mRefreshRowObserver(RefreshRowStaticCallback, this),
      mItem(item),
      mMovableColumns(movableColumns) {
  ConnectItem();
}

LuSimpleTableNode::~LuSimpleTableNode() = default;

void LuSimpleTableNode::ConnectItem() {
  if (!mItem) return;
  ConnectionManager::_Connect(mItem->mRefreshOutlet, mRefreshObserver);
  ConnectionManager::_Connect(mItem->mRefreshRowOutlet, mRefreshRowObserver);
}

void LuSimpleTableNode::RefreshCallback(const bool&, void*) {
  // While mFrozen is set the node itself is changing the item and invalidates a smaller area
  // afterwards, so the full redraw is skipped.
  if (!mFrozen) Invalidate(GetBounds(), 0);
}

void LuSimpleTableNode::RefreshRowCallback(const int& row, void*) {
  if (mFrozen || !mItem) return;
  const LuRect b = GetBounds();
  const int h = mItem->GetRowHeight();
  // The row's top is computed in 64 bits and capped, so a large row number does not overflow the
  // product.
  Invalidate(LuRect(b.x, static_cast<int>(std::min<int64_t>(static_cast<int64_t>(row) * h, INT_MAX)), b.w, Size(h)), 0);
}

void LuSimpleTableNode::SetItem(LuSimpleTableItem* item) {
  // The area is invalidated both before and after the switch because the two items can differ in
  // size: the first call covers what the old table occupied, the last what the new one needs.
  Invalidate(GetBounds(), 0);
  // The old item keeps living (it is not ours) but no longer redraws us.
  ConnectionManager::Disconnect(mRefreshObserver);
  ConnectionManager::Disconnect(mRefreshRowObserver);
  mItem = item;
  // These indexes refer to the old item's rows and columns and would be meaningless, or out of
  // range, for the new one.
  mHoverRow = mResizeColumn = mDragColumn = mDragRow = -1;
  ConnectItem();
  Invalidate(GetBounds(), 0);
}

LuRect LuSimpleTableNode::GetBounds() {
  if (!mItem) return LuRect();
  int64_t w = 0;
  for (int c = 0; c < mItem->GetColumnCount(); ++c) w += mItem->GetColumnWidth(c);
  return LuRect(0, 0, Size(w), Size(static_cast<int64_t>(mItem->GetRowHeight()) * mItem->GetRowCount()));
}

// Sums the widths before the column, so column 0 gives 0 and the column count would give the
// table's right edge. The item must not be null.
int LuSimpleTableNode::ColumnX(int column) {
  int64_t x = 0;
  for (int c = 0; c < column; ++c) x += mItem->GetColumnWidth(c);
  return static_cast<int>(std::min<int64_t>(std::max<int64_t>(x, INT_MIN), INT_MAX));
}

// ---------------------------------------------------------------------------
// Drawing

void LuSimpleTableNode::DrawTranslucentCell(LuCanvas& canvas, int x, int y, int row, int column, bool dragged) {
  const int w = mItem->GetColumnWidth(column);
  const int h = mItem->GetRowHeight();
  if (w <= 0 || h <= 0) return;
  const LuRect dest(x, y, Size(w), Size(h));
  if (canvas.IsClipped(dest)) return;
  LuSurfacePtr surface(CreateSurface(w, h, 0));
  if (!surface) return;
  {
    // The inner scope ends the cell canvas before the surface it draws on is changed and copied to
    // the screen.
    const LuRect whole(0, 0, Size(w), Size(h));
    LuSDLCanvas cell(surface, whole);
    cell.Clip(whole);
    mItem->DrawItem(cell, 0, 0, row, column, false, dragged);
  }
  SDL_SetAlpha(surface, SDL_SRCALPHA, 128);
  if (canvas.PushOpacity(128)) canvas.DrawRect(surface, LuRect(0, 0, Size(w), Size(h)), dest);
  canvas.PopOpacity();
}

void LuSimpleTableNode::Draw(LuCanvas& canvas) {
  if (!mItem) return;
  const int h = mItem->GetRowHeight();
  if (h <= 0) return;
  const LuRect b = GetBounds();
  const LuRect clip = canvas.GetClipRect();
  const int rows = mItem->GetRowCount();
  const int columns = mItem->GetColumnCount();
  // Only rows meeting the clip area are visited. With 20 pixel rows and a clip from y 30, 40 high,
  // first is 30 / 20 = 1 and last is 70 / 20 = 3. A row that merely touches the lower edge is
  // still counted here and left to the clip test in the loop.
  const int first = clip.y < 0 ? 0 : clip.y / h;
  const int64_t lastRow = (static_cast<int64_t>(clip.y) + clip.h) / h;
  const int last = static_cast<int>(std::min<int64_t>(lastRow, rows - 1));
  for (int r = first; r <= last; ++r) {
    const int y = r * h;
    if (canvas.IsClipped(LuRect(b.x, y, b.w, Size(h)))) continue;
    int64_t x = 0;
    for (int c = 0; c < columns; ++c) {
      const int w = mItem->GetColumnWidth(c);
      const LuRect cell(static_cast<int>(x), y, Size(w), Size(h));
      if (!canvas.IsClipped(cell)) {
        canvas.PushClipRect(cell);
        mItem->DrawItem(canvas, static_cast<int>(x), y, r, c, r == mHoverRow, false);
        canvas.PopClipRect();
      }
      x += w;
    }
    // Drawn after the row's own cells, so the moving column lies over them at the pointer's
    // position while its cells also stay in their regular place.
    if (mDragColumn >= 0) DrawTranslucentCell(canvas, mDragColumnX, y, r, mDragColumn, true);
  }
  if (mDragRow >= 0) {
    int64_t x = 0;
    for (int c = 0; c < columns; ++c) {
      DrawTranslucentCell(canvas, static_cast<int>(x), mDragRowY, mDragRow, c, false);
      x += mItem->GetColumnWidth(c);
    }
  }
}

// ---------------------------------------------------------------------------
// Pointer

int LuSimpleTableNode::SplitterAt(int x, int* stopColumn) {
  // Walks the columns with left as the distance of x from the current right border. For widths
  // 100, 50 and 80, x = 98 gives -2 and returns splitter 0; x = 101 gives 1, then -49, so the walk
  // stops at column 1 and returns -1. The last column has no splitter, as no neighbour could give
  // or take width. Beyond the table the stop column is the last one, and with no columns it is -1.
  const int columns = mItem->GetColumnCount();
  int64_t left = x;
  *stopColumn = columns - 1;
  for (int c = 0; c + 1 < columns; ++c) {
    left -= mItem->GetColumnWidth(c);
    // The 2 pixels left of a border and the border itself.
    if (left >= -2 && left <= 0 && c >= mItem->GetLeftHeader()) return c;
    if (left < 0) {
      *stopColumn = c;
      break;
    }
  }
  return -1;
}

void LuSimpleTableNode::ShowSplitterCursor(bool on) {
  // Moves arrive constantly, so the cursor is set only when the state changes.
  if (on == mSplitterCursor) return;
  mSplitterCursor = on;
  LuSetNodeCursor(on ? LuNode::sHSplitterCursor : LuNode::sDefaultCursor);
}

void LuSimpleTableNode::MoveColumn(int x) {
  // Swaps with a neighbour once the dragged edge has passed more than half of that neighbour's
  // width: with a left neighbour 100 wide, a column at x 100 swaps at 49 but not at 50. One call
  // swaps at most one step, so a fast drag catches up over later moves.
  const int c = mDragColumn;
  const LuRect b = GetBounds();
  const int oldX = mDragColumnX;
  mDragColumnX = x - mDragColumnGrab;
  const int w = mItem->GetColumnWidth(c);
  // One rectangle covers the old and new places of the moving column: from 100 to 90 at width 50
  // it starts at 90 and is 60 wide.
  Invalidate(
      LuRect(std::min(oldX, mDragColumnX), b.y, Size(static_cast<int64_t>(std::abs(mDragColumnX - oldX)) + w), b.h), 0);
  const int x0 = ColumnX(c);
  // Header columns are tested first: with none, column c - 1 may not exist.
  if (c - 1 >= mItem->GetLeftHeader() && x0 - mDragColumnX > mItem->GetColumnWidth(c - 1) / 2) {
    // Position and span are read before the swap, while the indexes still name the same columns.
    const int left = ColumnX(c - 1);
    const int span = mItem->GetColumnWidth(c - 1) + w;
    mItem->SwapColumns(c, c - 1);
    Invalidate(LuRect(left, b.y, Size(span), b.h), 0);
    mDragColumn = c - 1;
  } else if (c + 1 < mItem->GetColumnCount() && mDragColumnX - x0 > mItem->GetColumnWidth(c + 1) / 2) {
    const int span = mItem->GetColumnWidth(c + 1) + w;
    mItem->SwapColumns(c, c + 1);
    Invalidate(LuRect(x0, b.y, Size(span), b.h), 0);
    mDragColumn = c + 1;
  }
}

void LuSimpleTableNode::MoveRow(int y) {
  const int r = mDragRow;
  const int h = mItem->GetRowHeight();
  const LuRect b = GetBounds();
  const int oldY = mDragRowY;
  mDragRowY = y - mDragRowGrab;
  Invalidate(LuRect(b.x, std::min(oldY, mDragRowY), b.w, Size(static_cast<int64_t>(std::abs(mDragRowY - oldY)) + h)),
             0);
  // Follows the same rule as MoveColumn, with half a row height as the threshold; equal heights
  // make the swapped area simply two rows.
  const int y0 = r * h;
  if (r - 1 >= mItem->GetTopHeader() && y0 - mDragRowY > h / 2) {
    mItem->SwapRows(r, r - 1);
    Invalidate(LuRect(b.x, y0 - h, b.w, Size(2 * h)), 0);
    mDragRow = r - 1;
  } else if (r + 1 < mItem->GetRowCount() && mDragRowY - y0 > h / 2) {
    mItem->SwapRows(r, r + 1);
    Invalidate(LuRect(b.x, y0, b.w, Size(2 * h)), 0);
    mDragRow = r + 1;
  }
}

bool LuSimpleTableNode::HandleMouseMove(LuNodeView&, int x, int y) {
  mMouseX = x;
  mMouseY = y;
  if (!mItem) return false;
  const LuRect b = GetBounds();
  // Running gestures come before hover and splitter tests, so a resize continues even when the
  // pointer strays from the border.
  if (mResizeColumn >= 0) {
    const int c = mResizeColumn;
    const int x0 = ColumnX(c);
    const int w = mItem->GetColumnWidth(c);
    const int w2 = mItem->GetColumnWidth(c + 1);
    // The change is how far the pointer is past the right border, limited so that neither column
    // falls below its minimum. For widths 100 and 50 from x 0 with minimums of 20, a pointer at
    // 140 asks for 40 but gets 30, leaving 130 and 20.
    int64_t d = static_cast<int64_t>(x) - x0 - w;
    d = std::max<int64_t>(d, mItem->GetMinimalColumnWidth(c) - w);
    d = std::min<int64_t>(d, w2 - mItem->GetMinimalColumnWidth(c + 1));
    if (d != 0) {
      mFrozen = true;
      mItem->AddColumnWidth(c, static_cast<int>(d));
      mFrozen = false;
      const int64_t span = static_cast<int64_t>(mItem->GetColumnWidth(c)) + mItem->GetColumnWidth(c + 1);
      Invalidate(LuRect(b.x + x0, b.y, Size(span), b.h), 0);
    }
    return true;
  }
  if (mDragColumn >= 0) {
    MoveColumn(x);
    return true;
  }
  if (mDragRow >= 0) {
    MoveRow(y);
    return true;
  }
  int stop;
  const bool splitter = SplitterAt(x, &stop) >= 0;
  const int h = mItem->GetRowHeight();
  // Negative y is tested first because division rounds towards zero: -5 / 20 would otherwise pick
  // row 0.
  const int row = (h > 0 && y >= 0) ? y / h : -1;
  if (row != mHoverRow) {
    if (mHoverRow >= 0) Invalidate(LuRect(b.x, mHoverRow * h, b.w, Size(h)), 0);
    if (row >= 0) Invalidate(LuRect(b.x, row * h, b.w, Size(h)), 0);
    mHoverRow = row;
  }
  ShowSplitterCursor(splitter);
  return false;
}

bool LuSimpleTableNode::HandleMouseDown(LuNodeView& view, unsigned char button) {
  LuKeyboardHandler::SetFocus();
  // Wheel steps (and the Ctrl-clicks that arrive as them) neither select nor
  // sort.
  if (!mItem || button < SDL_BUTTON_LEFT || button > SDL_BUTTON_RIGHT) return false;
  // Holds a reference, since the item's reaction to the click may release this node while the
  // method still uses its members.
  LuNodePtr self = this;
  int stop;
  const int splitter = SplitterAt(mMouseX, &stop);
  ShowSplitterCursor(splitter >= 0);
  if (splitter >= 0) {
    mResizeColumn = splitter;
    view.SetCapturedNode(this);
    return true;
  }
  const int h = mItem->GetRowHeight();
  const int row = (h > 0 && mMouseY >= 0) ? mMouseY / h : -1;
  const SDLMod mod = SDL_GetModState();
  if (row >= 0 && stop >= 0) mItem->Click(row, stop, (mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0);
  // Columns take precedence over rows. When both can move, a row drag can start only from a header
  // column.
  if (mMovableColumns && stop >= 0 && stop >= mItem->GetLeftHeader()) {
    mDragColumn = stop;
    mDragColumnX = ColumnX(stop);
    mDragColumnGrab = mMouseX - mDragColumnX;
    view.SetCapturedNode(this);
    return true;
  }
  if (mMovableRows && row >= mItem->GetTopHeader() && row < mItem->GetRowCount()) {
    mDragRow = row;
    mDragRowY = row * h;
    mDragRowGrab = mMouseY - mDragRowY;
    view.SetCapturedNode(this);
    return true;
  }
  return false;
}

bool LuSimpleTableNode::HandleMouseUp(LuNodeView& view, unsigned char) {
  if (mResizeColumn >= 0) {
    view.ReleaseCapture(this);
    mResizeColumn = -1;
    ShowSplitterCursor(false);
  }
  if (mDragColumn >= 0 || mDragRow >= 0) {
    view.ReleaseCapture(this);
    mDragColumn = mDragRow = -1;
    // The translucent copy may lie anywhere over the table, so all of it is redrawn.
    Invalidate(GetBounds(), 0);
  }
  return false;
}

bool LuSimpleTableNode::HandleMouseLeave() {
  mResizeColumn = -1;
  ShowSplitterCursor(false);
  if (mItem && mHoverRow >= 0) {
    const LuRect b = GetBounds();
    const int h = mItem->GetRowHeight();
    Invalidate(LuRect(b.x, mHoverRow * h, b.w, Size(h)), 0);
  }
  mHoverRow = -1;
  return false;
}

// ---------------------------------------------------------------------------
// Keys

bool LuSimpleTableNode::HandleKeyDown(SDLKey key, SDLMod modifiers, unsigned short) {
  // Up and Down are answered with true even without an item; other keys are left to others.
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  if (key == SDLK_UP) {
    if (mItem) mItem->Up(shift);
    return true;
  }
  if (key == SDLK_DOWN) {
    if (mItem) mItem->Down(shift);
    return true;
  }
  return false;
}

bool LuSimpleTableNode::HandleKeyUp(SDLKey, SDLMod, unsigned short) { return true; }
