/*
 * Draws a column of equal-height rows and turns pointer positions and clicks into row numbers,
 * with the rows' look and behaviour left to an item the list node owns. The generic tree item
 * keeps its nodes in index-linked arrays and maps visible rows to nodes by walking the expanded
 * part in depth-first order. A click goes from the list node to the item, which changes its state
 * and notifies its refresh outlet; the list node observes that outlet and invalidates its area.
 * The tree node's refresh also recounts the visible rows, since expanding or collapsing changes
 * how many there are.
 */
#include "widgets/list_nodes.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <climits>

#include "graphics/canvas.h"
#include "graphics/font.h"

namespace {}  // namespace

// ---------------------------------------------------------------- items

LuSimpleListItem::LuSimpleListItem(const LuRect& rect) : mRect(rect) {}

LuSimpleListItem::~LuSimpleListItem() = default;

void LuSimpleListItem::Click(int, bool, bool) {}

LuSimpleTreeItem::LuSimpleTreeItem(const LuRect& rect, int indent) : LuSimpleListItem(rect), mIndent(indent) {}

void LuSimpleTreeItem::Click(int row, bool, bool) { Collapse(row, !IsCollapsed(row)); }

// ---------------------------------------------------------------- generic tree

LuGenericTreeItem::LuGenericTreeItem(LuFont* font, const LuRect& rect, int indent, int capacity, const LuColor& text,
                                     const LuColor& background, const LuColor& frame, const LuColor& selectedText,
                                     const LuColor& selectedBackground)
    : LuSimpleTreeItem(rect, indent),
      mTextColor(text),
      mBackgroundColor(background),
      mFrameColor(frame),
      mSelectedTextColor(selectedText),
      mSelectedBackgroundColor(selectedBackground),
      mCapacity(std::max(capacity, 1)),
      mFont(font) {
  // In the three link arrays -1 means no node. Nodes start collapsed, so children stay hidden
  // until their parent is expanded.
  mParent.assign(mCapacity, -1);
  mFirstChild.assign(mCapacity, -1);
  mNextSibling.assign(mCapacity, -1);
  mCollapsed.assign(mCapacity, 1);
}

LuGenericTreeItem::~LuGenericTreeItem() = default;

// Returns the new node's index, or -1 when the capacity is used up or the parent is not valid.
// Indexes are handed out in rising order.
int LuGenericTreeItem::Add(int parent) {
  if (mNodeCount >= mCapacity || !Valid(parent)) return -1;
  const int n = mNodeCount++;
  mParent[n] = parent;
  mFirstChild[n] = -1;
  mNextSibling[n] = -1;
  mCollapsed[n] = 1;
  if (mFirstChild[parent] < 0) {
    mFirstChild[parent] = n;
  } else {
    // Appending at the end of the sibling chain keeps children in the order they were added.
    int last = mFirstChild[parent];
    while (mNextSibling[last] >= 0) last = mNextSibling[last];
    mNextSibling[last] = n;
  }
  return n;
}

// One step of the depth-first walk over visible nodes, or -1 at the end. If node 0 is expanded
// with children 1 and 2, and 1 is collapsed, the steps from 0 are 1, 2, -1; children of 1 are
// skipped.
int LuGenericTreeItem::Next(int index, int start) const {
  if (!mCollapsed[index] && mFirstChild[index] >= 0) return mFirstChild[index];
  // Climb until a node has a next sibling; reaching `start` ends its subtree.
  for (int n = index; n >= 0 && n != start; n = mParent[n]) {
    if (mNextSibling[n] >= 0) return mNextSibling[n];
  }
  return -1;
}

int LuGenericTreeItem::OffsetToIndex(int offset, int start) {
  if (!Valid(start) || offset < 0) return -1;
  int n = start;
  for (int i = 0; i < offset && n >= 0; ++i) n = Next(n, start);
  return n;
}

// Inverse of OffsetToIndex. A node the walk does not meet, for example one under a collapsed
// parent, gives the number of visible nodes instead.
int LuGenericTreeItem::IndexToOffset(int index, int start) {
  if (!Valid(start)) return 0;
  int k = 0;
  for (int n = start; n >= 0; n = Next(n, start), ++k) {
    if (n == index) return k;
  }
  return k;
}

// No node has the index mNodeCount yet, so the search runs to the end and returns the full count
// of visible rows.
int LuGenericTreeItem::GetVisibleRowCount() { return IndexToOffset(mNodeCount, 0); }

void LuGenericTreeItem::Collapse(int row, bool collapsed) {
  const int n = OffsetToIndex(row, 0);
  if (!Valid(n)) return;
  mCollapsed[n] = collapsed ? 1 : 0;
  bool value = true;
  mRefreshOutlet.Notify(&value, this);
}

bool LuGenericTreeItem::IsCollapsed(int row) {
  const int n = OffsetToIndex(row, 0);
  return !Valid(n) || mCollapsed[n] != 0;
}

// Depth is the number of parent links above the node: with an mIndent of 10, a grandchild of the
// root gets 20.
int LuGenericTreeItem::GetIndent(int index) {
  int depth = 0;
  for (int n = Valid(index) ? mParent[index] : -1; n >= 0; n = mParent[n]) ++depth;
  return depth * mIndent;
}

void LuGenericTreeItem::Click(int row, bool shift, bool ctrl) {
  const int n = OffsetToIndex(row, 0);
  LuSimpleTreeItem::Click(row, shift, ctrl);
  // Clicking the selected node again deselects it. Collapse has already notified, but before this
  // change, so a second notification is needed to show it.
  mSelected = n == mSelected ? -1 : n;
  bool value = true;
  mRefreshOutlet.Notify(&value, this);
}

void LuGenericTreeItem::DrawItem(LuCanvas& canvas, int x, int y, int row, bool) {
  const int n = OffsetToIndex(row, 0);
  if (!Valid(n) || !mFont) return;
  const int d = GetIndent(n);
  const int w = static_cast<int>(mRect.w);
  const int h = static_cast<int>(mRect.h);
  // With w 200, h 20 and d 20 the box is 180 by 18; the two pixels left over separate it from the
  // next row.
  const LuRect r(x + d, y, static_cast<uint32_t>(std::max(w - d, 0)), static_cast<uint32_t>(std::max(h - 2, 0)));
  const bool selected = n == mSelected;
  canvas.DrawRect(r, selected ? mSelectedBackgroundColor : mBackgroundColor);
  if (r.w > 0 && r.h > 0) {
    const int right = r.x + static_cast<int>(r.w) - 1;
    const int bottom = r.y + static_cast<int>(r.h) - 1;
    canvas.DrawLine(r.x, r.y, r.x, bottom, mFrameColor);
    canvas.DrawLine(right, r.y, right, bottom, mFrameColor);
    canvas.DrawLine(r.x, r.y, right, r.y, mFrameColor);
    canvas.DrawLine(r.x, bottom, right, bottom, mFrameColor);
  }
  if (canvas.IsClipped(r)) return;
  canvas.PushClipRect(r);
  // The limit keeps the cast to short below from overflowing.
  const int maxWidth = std::min(std::max(w - d - 5, 0), SHRT_MAX);
  const int baseline = y + mFont->ascent + ((h - mFont->height) >> 1);
  canvas.DrawTextWithEllipses(static_cast<short>(maxWidth), mFont, x + d + 5, baseline,
                              selected ? mSelectedTextColor : mTextColor, GetNodeText(n), false, 0, kAllText, false);
  canvas.PopClipRect();
}

// ---------------------------------------------------------------- list node

LuSimpleListNode::LuSimpleListNode(LuSimpleListItem* item, int count)
    : mRefreshObserver(RefreshStaticCallback, this),
      mRefreshRowObserver(RefreshRowStaticCallback, this),
      mItem(item),
      mCount(count) {
  ConnectItem();
}

LuSimpleListNode::~LuSimpleListNode() { delete mItem; }

void LuSimpleListNode::ConnectItem() {
  if (!mItem) return;
  ConnectionManager::_Connect(mItem->mRefreshOutlet, mRefreshObserver);
  ConnectionManager::_Connect(mItem->mRefreshRowOutlet, mRefreshRowObserver);
}

void LuSimpleListNode::RefreshCallback(const bool&, void*) { Refresh(); }

void LuSimpleListNode::RefreshRowCallback(const int& row, void*) {
  if (mItem) Invalidate(RowRect(row), 0);
}

// Needs a non-null mItem, which callers check first. Row 3 of an item at y 10 with height 20
// starts at 70; the product is taken in 64 bits so that it cannot overflow.
LuRect LuSimpleListNode::RowRect(int row) const {
  const LuRect& r = mItem->mRect;
  return LuRect(r.x, static_cast<int>(static_cast<int64_t>(r.y) + static_cast<int64_t>(row) * r.h), r.w, r.h);
}

void LuSimpleListNode::Refresh() { Invalidate(GetBounds(), 0); }

LuRect LuSimpleListNode::GetBounds() {
  if (!mItem) return LuRect();
  const LuRect& r = mItem->mRect;
  const int64_t h = static_cast<int64_t>(r.h) * std::max(mCount, 0);
  return LuRect(r.x, r.y, r.w, static_cast<uint32_t>(std::min<int64_t>(h, INT_MAX)));
}

void LuSimpleListNode::Draw(LuCanvas& canvas) {
  if (!mItem) return;
  const LuRect& r = mItem->mRect;
  for (int i = 0; i < mCount; ++i) {
    const LuRect row = RowRect(i);
    if (canvas.IsClipped(row)) continue;
    canvas.PushClipRect(row);
    mItem->DrawItem(canvas, r.x, row.y, i, i == mMouseRow);
    canvas.PopClipRect();
  }
}

// Takes ownership of the item and deletes the previous one. Passing the current item only updates
// the count, as deleting it would leave the node with a dangling pointer.
void LuSimpleListNode::SetItem(LuSimpleListItem* item, int count) {
  if (item == mItem) {
    SetItemCount(count);
    return;
  }
  // The old area must be invalidated while the old item still exists, because GetBounds reads its
  // rectangle.
  Invalidate(GetBounds(), 0);
  delete mItem;
  mItem = item;
  mCount = count;
  mMouseRow = -1;
  ConnectItem();
  Invalidate(GetBounds(), 0);
}

void LuSimpleListNode::SetItemCount(int count) {
  if (count == mCount) return;
  // Invalidated with both the old and the new count, so rows that disappear are redrawn too.
  Invalidate(GetBounds(), 0);
  mCount = count;
  if (mMouseRow >= mCount) mMouseRow = -1;
  Invalidate(GetBounds(), 0);
}

// Rows outside the list become -1, meaning none. With keep set, the next pointer move to a new
// position leaves this row highlighted, and the one after that tracks the pointer again.
void LuSimpleListNode::SetMouseItem(int row, bool keep) {
  if (row == mMouseRow) return;
  if (row < 0 || row >= mCount) row = -1;
  if (mItem && mMouseRow >= 0) Invalidate(RowRect(mMouseRow), 0);
  if (mItem && row >= 0) Invalidate(RowRect(row), 0);
  mMouseRow = row;
  mKeepMouseRow = keep;
}

bool LuSimpleListNode::HandleMouseMove(LuNodeView&, int x, int y) {
  if (x == mMouseX && y == mMouseY) return true;
  mMouseX = x;
  mMouseY = y;
  if (!mKeepMouseRow && mItem && mItem->mRect.h > 0) {
    // Rows count from the item's first row; a pointer above it is on none.
    const int64_t dy = static_cast<int64_t>(y) - mItem->mRect.y;
    // Negative distances are tested first because division rounds toward zero: -5 / 20 would give
    // row 0. With the item at y 10 and height 20, a pointer at y 75 gives 65 / 20, row 3.
    SetMouseItem(dy < 0 ? -1 : static_cast<int>(std::min<int64_t>(dy / mItem->mRect.h, INT_MAX)), false);
  }
  mKeepMouseRow = false;
  return true;
}

bool LuSimpleListNode::HandleMouseLeave() {
  if (mItem && mMouseRow >= 0) Invalidate(RowRect(mMouseRow), 0);
  mMouseRow = -1;
  return false;
}

bool LuSimpleListNode::HandleMouseDown(LuNodeView&, unsigned char button) {
  // Wheel steps (and the Ctrl-clicks that arrive as them) click nothing.
  if (button < SDL_BUTTON_LEFT || button > SDL_BUTTON_RIGHT || !mItem || mMouseRow < 0) return false;
  LuNodePtr self = this;
  // Copied because the click can change the row count or the item, which may reset mMouseRow
  // before the outlet is told.
  const int row = mMouseRow;
  const SDLMod mod = SDL_GetModState();
  mItem->Click(row, (mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0);
  int value = row;
  mClickedOutlet.Notify(&value, this);
  return false;
}

// ---------------------------------------------------------------- tree node

LuSimpleTreeNode::LuSimpleTreeNode(LuSimpleTreeItem* item)
    : LuSimpleListNode(item, item ? item->GetVisibleRowCount() : 0) {}

void LuSimpleTreeNode::Refresh() {
  // SetItem accepts any list item, so the type is checked here; an item that is not a tree keeps
  // its count and is just redrawn.
  if (LuSimpleTreeItem* tree = dynamic_cast<LuSimpleTreeItem*>(mItem)) {
    const int visible = tree->GetVisibleRowCount();
    if (visible != mCount) {
      Invalidate(GetBounds(), 0);
      SetItemCount(visible);
    }
  }
  Invalidate(GetBounds(), 0);
}
