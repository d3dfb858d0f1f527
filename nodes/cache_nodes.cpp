/*
 * The bounds cache rests on one dirty flag, set by child reports and cleared by the next
 * GetBounds; the picture caches leave rendering and storage to the filter node.
 */
#include "nodes/cache_nodes.h"

// ---- LuBoundsCachingNode ----

LuBoundsCachingNode::LuBoundsCachingNode(LuNode* child) : LuWrapperNode(child) {}

LuRect LuBoundsCachingNode::GetBounds() {
  if (mDirty) {
    mCachedBounds = LuWrapperNode::GetBounds();
    mDirty = false;
  }
  return mCachedBounds;
}

void LuBoundsCachingNode::InvalidateChild(const LuRect& rect, LuNode*, int pass) {
  mDirty = true;
  Invalidate(rect, pass);
}

void LuBoundsCachingNode::ChildBoundsChanged() {
  // A stale cache cannot prove the bounds unchanged, so the change is then reported. The flag is
  // set before the parent is told, so a parent that asks back gets fresh bounds.
  if (!mDirty && LuWrapperNode::GetBounds() == mCachedBounds) return;
  mDirty = true;
  if (mParent) mParent->ChildBoundsChanged();
  LuRect bounds = GetBounds();
  mBoundsOutlet.Notify(&bounds, this);
}

// ---- LuCacheNode ----

LuCacheNode::LuCacheNode(LuNode* child, bool enabled) : LuFilterNode(child, 0, enabled) { Enable(enabled); }

void LuCacheNode::Filter(const LuRect&, SDL_Surface*, SDL_Surface*) {}

// ---- LuFreezeNode ----

LuFreezeNode::LuFreezeNode(LuNode* child, bool enabled) : LuCacheNode(child, enabled) {}

bool LuFreezeNode::SetMousePath(int x, int y) {
  if (IsEnabled()) return LuNode::SetMousePath(x, y);
  return LuWrapperNode::SetMousePath(x, y);
}
