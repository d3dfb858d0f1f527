#ifndef LUMORA_NODES_CACHE_NODES_H
#define LUMORA_NODES_CACHE_NODES_H

// Wrappers that trade memory for speed:
//   LuBoundsCachingNode  remembers its child's bounds until the child
//                        reports a change;
//   LuCacheNode          keeps a picture of its child and draws that,
//                        rendering the child again only where it was
//                        invalidated (a filter node of margin 0 whose effect
//                        leaves the pixels alone);
//   LuFreezeNode         a cache node that, while caching, keeps the mouse
//                        away from its subtree.
// Main thread only, like every node.

#include "nodes/filter_nodes.h"
#include "nodes/wrapper_node.h"

class LuBoundsCachingNode : public LuWrapperNode {
 public:
  explicit LuBoundsCachingNode(LuNode* child);

  // Reads the child's bounds only when they may have changed.
  LuRect GetBounds() override;
  // Marks the cache stale and passes the rectangle up unchanged.
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;
  // Tells the parent and the bounds outlet only when the bounds changed.
  void ChildBoundsChanged() override;

 private:
  LuRect mCachedBounds;
  bool mDirty = true;
};

class LuCacheNode : public LuFilterNode {
 public:
  LuCacheNode(LuNode* child, bool enabled);
  // The rendered child is the picture.
  void Filter(const LuRect& rect, SDL_Surface* source, SDL_Surface* destination) override;
};

class LuFreezeNode : public LuCacheNode {
 public:
  LuFreezeNode(LuNode* child, bool enabled);
  // Enabled: the node's own bounds answer and the child is never asked, so
  // nothing below it enters or leaves the mouse path.
  bool SetMousePath(int x, int y) override;
};

#endif
