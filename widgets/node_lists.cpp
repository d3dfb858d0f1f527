/*
 * Lays child nodes out along one axis, in two ways. The stacked list stores no positions: drawing,
 * hit testing, bounds and invalidation each walk the slots from Snap(0) and advance with Next, so
 * these walks must agree on the order and on skipping holes. The offset-node list instead keeps a
 * position in a holder around each child and renews the positions in Rearrange. Where the stacked
 * list caches its bounds, a dirty flag raised by each change to the children decides when they are
 * measured again.
 */
#include "widgets/node_lists.h"

#include <cstdint>

#include "graphics/canvas.h"
#include "nodes/offset_nodes.h"

namespace {
int ClampToInt(int64_t v) { return static_cast<int>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v)); }
}  // namespace

// ---------------------------------------------------------------- stacked lists

LuStackedListNode::LuStackedListNode(bool horizontal, int grid, int offset, int spacing, bool cached)
    : mGrid(grid), mGridOffset(offset), mSpacing(spacing), mHorizontal(horizontal), mCached(cached) {}

LuStackedListNode::~LuStackedListNode() {
  // Each child forgets this parent before its reference is dropped, since a child that is also
  // held elsewhere outlives the list.
  for (int i = 0; i < mChildren.Capacity(); ++i) {
    if (mChildren[i]) mChildren[i]->RemoveParent(this);
    mChildren[i] = nullptr;
  }
}

int LuStackedListNode::Snap(int64_t v) const {
  if (mGrid <= 0) return ClampToInt(v);
  // Truncating division, as the grid is defined: the next grid line at or
  // after v (for v at or after the offset).
  int64_t g = mGrid;
  // With grid 10 and offset 3, v = 14 gives 3 + 10 * ((10 + 11 - 1) / 10) = 23, while v = 13,
  // already on a line, gives (10 + 10 - 1) / 10 = 1 and stays 13.
  return ClampToInt(mGridOffset + g * ((g + (v - mGridOffset) - 1) / g));
}

int LuStackedListNode::Next(int position, const LuRect& b) const {
  // The cast on the first operand makes the whole sum 64-bit. Without a grid, a vertical child
  // with y 5 and height 30 shown at 20 puts the next one at 55; mSpacing counts on the horizontal
  // axis only.
  int64_t v =
      mHorizontal ? static_cast<int64_t>(position) + b.x + b.w + mSpacing : static_cast<int64_t>(position) + b.y + b.h;
  return Snap(v);
}

LuRect LuStackedListNode::Moved(const LuRect& r, int position) const {
  LuRect m = r;
  if (mHorizontal) {
    m.x = ClampToInt(static_cast<int64_t>(m.x) + position);
  } else {
    m.y = ClampToInt(static_cast<int64_t>(m.y) + position);
  }
  return m;
}

int LuStackedListNode::ChildOffset(LuNode* child) {
  int position = Snap(0);
  for (int i = 0; i < mChildren.Capacity(); ++i) {
    LuNode* c = mChildren[i].get();
    if (!c) continue;
    if (c == child) return position;
    position = Next(position, c->GetBounds());
  }
  // Zero is also a valid position, so the result alone does not tell a stranger from a first
  // child.
  return 0;
}

LuRect LuStackedListNode::ComputeBounds() {
  LuRect bounds;
  int position = Snap(0);
  for (int i = 0; i < mChildren.Capacity(); ++i) {
    LuNode* c = mChildren[i].get();
    if (!c) continue;
    LuRect b = c->GetBounds();
    bounds += Moved(b, position);
    position = Next(position, b);
  }
  return bounds;
}

LuRect LuStackedListNode::GetBounds() {
  if (!mCached) return ComputeBounds();
  if (mBoundsDirty) {
    mBounds = ComputeBounds();
    mBoundsDirty = false;
  }
  return mBounds;
}

void LuStackedListNode::AddChild(LuNode* child) {
  if (!child) return;
  mBoundsDirty = true;
  mChildren.Grow(mCount);
  // The holes left by removals are closed, keeping the order.
  mChildren[mChildren.CloseGaps()] = child;
  child->SetParent(this);
  ++mCount;
  // The child is already stored and the flag raised, so this area includes the newcomer.
  Invalidate(GetBounds(), 0);
}

void LuStackedListNode::RemoveChild(LuNode* child) {
  if (!child) return;
  for (int i = 0; i < mChildren.Capacity(); ++i) {
    if (mChildren[i].get() != child) continue;
    // The area is measured while the child is still in its slot. This call can also refill the
    // cache and clear the flag, which is why the flag is raised only after the slot is empty.
    Invalidate(GetBounds(), 0);
    LuNodePtr held = mChildren[i];
    held->RemoveParent(this);
    mChildren[i] = nullptr;
    --mCount;
    mBoundsDirty = true;
    return;
  }
}

void LuStackedListNode::RemoveAllChildren() {
  Invalidate(GetBounds(), 0);
  for (int i = 0; i < mChildren.Capacity(); ++i) {
    LuNodePtr held = mChildren[i];
    if (!held) continue;
    held->RemoveParent(this);
    mChildren[i] = nullptr;
  }
  mCount = 0;
  mBoundsDirty = true;
}

void LuStackedListNode::Draw(LuCanvas& canvas) {
  int position = Snap(0);
  for (int i = 0; i < mChildren.Capacity(); ++i) {
    LuNodePtr c = mChildren[i];
    if (!c) continue;
    LuRect b = c->GetBounds();
    {
      LuCanvasTranslator shift(canvas, mHorizontal ? position : 0, mHorizontal ? 0 : position);
      if (!canvas.IsClipped(b)) c->Draw(canvas);
    }
    position = Next(position, b);
  }
}

bool LuStackedListNode::SetMousePath(int x, int y) {
  isMousePath = false;
  int position = Snap(0);
  for (int i = 0; i < mChildren.Capacity(); ++i) {
    LuNode* c = mChildren[i].get();
    if (!c) continue;
    bool hit = mHorizontal ? c->SetMousePath(ClampToInt(static_cast<int64_t>(x) - position), y)
                           : c->SetMousePath(x, ClampToInt(static_cast<int64_t>(y) - position));
    if (hit) {
      isMousePath = true;
      // The first child hit wins; the later ones are not asked in this pass.
      break;
    }
    position = Next(position, c->GetBounds());
  }
  return isMousePath;
}

LuNode* LuStackedListNode::ChildUnderMouse() {
  for (int i = 0; i < mChildren.Capacity(); ++i) {
    LuNode* c = mChildren[i].get();
    if (c && c->isMousePath) return c;
  }
  return nullptr;
}

LuNode* LuStackedListNode::ChildWasUnderMouse() {
  for (int i = 0; i < mChildren.Capacity(); ++i) {
    LuNode* c = mChildren[i].get();
    if (c && c->wasMousePath) return c;
  }
  return nullptr;
}

bool LuStackedListNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  LuNodePtr child = ChildWasUnderMouse();
  if (!child) return false;
  int position = ChildOffset(child);
  if (mHorizontal) return child->HandleMouseMove(view, ClampToInt(static_cast<int64_t>(x) - position), y);
  return child->HandleMouseMove(view, x, ClampToInt(static_cast<int64_t>(y) - position));
}

void LuStackedListNode::InvalidateChild(const LuRect& rect, LuNode* child, int pass) {
  // Raised before GetBounds below, which then measures the list with the child's new size.
  mBoundsDirty = true;
  int position = Snap(0);
  bool found = false;
  for (int i = 0; i < mChildren.Capacity(); ++i) {
    LuNode* c = mChildren[i].get();
    if (!c) continue;
    if (c == child) {
      found = true;
      break;
    }
    position = Next(position, c->GetBounds());
  }
  if (!found) return;
  LuRect b = GetBounds();
  LuRect q = b;
  if (mHorizontal) {
    int64_t t = static_cast<int64_t>(position) + rect.x;
    q.w = b.w + rect.w;
    if (b.x < t) {
      int64_t end = static_cast<int64_t>(b.x) + q.w;
      q.x = ClampToInt(t);
      if (t < end) q.w = static_cast<uint32_t>(q.w - (t - b.x));
    }
  } else {
    // With the list at y 0 and 100 high, a changed part at y 5, 20 high, in a child shown at 40
    // gives t = 45 and end = 120, so the area starts at 45 and is 75 high.
    int64_t t = static_cast<int64_t>(position) + rect.y;
    q.h = b.h + rect.h;
    if (b.y < t) {
      int64_t end = static_cast<int64_t>(b.y) + q.h;
      q.y = ClampToInt(t);
      if (t < end) q.h = static_cast<uint32_t>(q.h - (t - b.y));
    }
  }
  Invalidate(q, pass);
}

// ---------------------------------------------------------------- offset-node list

LuNodeListNode::LuNodeListNode(bool horizontal) : mHorizontal(horizontal) {}

LuNodeListNode::~LuNodeListNode() {}

void LuNodeListNode::AddChild(LuNode* node) {
  if (!node) return;
  LuRect g = GetBounds();
  int x = mHorizontal ? static_cast<int>(g.w) : 0;
  int y = mHorizontal ? 0 : static_cast<int>(g.h);
  // The base method is named explicitly: the unqualified name would find this class's AddChild and
  // wrap the holder again without end.
  LuGroupNode::AddChild(new LuOffsetNode(x, y, node));
}

void LuNodeListNode::RemoveChild(LuNode* node) {
  if (!node) return;
  for (int i = 0; i < SlotCount(); ++i) {
    // The cast relies on the slots holding only the offset nodes that AddChild makes.
    LuOffsetNode* holder = static_cast<LuOffsetNode*>(ChildAt(i));
    if (holder && holder->GetChild() == node) {
      LuGroupNode::RemoveChild(holder);
      break;
    }
  }
  Rearrange();
}

void LuNodeListNode::Rearrange() {
  int x = 0;
  int y = 0;
  for (int i = 0; i < SlotCount(); ++i) {
    LuOffsetNode* holder = static_cast<LuOffsetNode*>(ChildAt(i));
    if (!holder) continue;
    holder->SetOffset(x, y);
    // Only the size is used, so unlike in the stacked lists a child's own x or y adds no gap.
    // Horizontal holders 30 and 20 wide land at 0 and 30, and a hole takes no room.
    LuRect b = holder->GetBounds();
    if (mHorizontal) {
      x += static_cast<int>(b.w);
    } else {
      y += static_cast<int>(b.h);
    }
  }
}

bool LuNodeListNode::HandleMouseDown(LuNodeView& view, unsigned char button) {
  LuNodePtr self = this;
  LuNodePtr child = ChildWasUnderMouse();
  if (!child) return false;
  // The child's answer is dropped. The slot is looked up afterwards, so a child that left the
  // group while handling the press is not reported.
  child->HandleMouseDown(view, button);
  for (int i = 0; i < SlotCount(); ++i) {
    if (ChildAt(i) == child.get()) {
      int index = i;
      mIndexOutlet.Notify(&index, this);
      break;
    }
  }
  return false;
}
