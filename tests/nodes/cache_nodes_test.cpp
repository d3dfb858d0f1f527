/*
 * Checks that caching nodes do no more work than needed and still give current results. Counters
 * in the child show how often its bounds are read or its picture is drawn, while pixel comparisons
 * show that the cached output equals a direct drawing. Changes enter through the child's
 * Invalidate or SetBounds, and FakeTop records what is passed up. The last test checks the mouse
 * events a frozen node holds back.
 */
#include "nodes/cache_nodes.h"

#include <gtest/gtest.h>

#include "filter_test_support.h"
#include "nodes/group_node.h"

using filtertest::PixelNode;
using nodetest::FakeTop;
using nodetest::FakeView;
using nodetest::Log;
using nodetest::TestNode;
using visualtest::Px;
using visualtest::Rgba;

namespace {

// A leaf that counts how often its bounds are read.
class CountingNode : public TestNode {
 public:
  using TestNode::TestNode;
  LuRect GetBounds() override {
    ++reads;
    return mRect;
  }
  int reads = 0;
};

// Global because the observer takes a plain function, which has no object to count in. A test sets
// it to 0 before use.
int gOutletCalls = 0;
void CountOutlet(void*, void*, void*) { ++gOutletCalls; }

// Draws `node` into a fresh 32 x 32 opaque black surface.
LuSurfacePtr Render(LuNode* node) {
  LuSurfacePtr target = visualtest::MakeSurface(32, 32, Rgba(0, 0, 0, 255));
  LuSDLCanvas canvas(target, LuRect(0, 0, 32, 32));
  node->Draw(canvas);
  return target;
}

::testing::AssertionResult SamePixels(SDL_Surface* a, SDL_Surface* b) {
  return visualtest::PixelsMatch(a, [b](int x, int y) { return Px(b, x, y); });
}

}  // namespace

TEST(BoundsCachingNode, ReadsTheChildOnlyAfterAChange) {
  CountingNode* child = new CountingNode("c", LuRect(1, 2, 3, 4));
  LuTypedNode<LuBoundsCachingNode> node(new LuBoundsCachingNode(child));
  FakeTop top(node);
  // Building the tree may already have read the bounds; only reads from here on count.
  child->reads = 0;
  EXPECT_EQ(node->GetBounds(), LuRect(1, 2, 3, 4));
  EXPECT_EQ(node->GetBounds(), LuRect(1, 2, 3, 4));
  EXPECT_EQ(child->reads, 1);

  child->SetBounds(LuRect(5, 5, 2, 2));
  EXPECT_EQ(top.invalidations.back().first, LuRect(5, 5, 2, 2)) << "passed up unchanged";
  EXPECT_EQ(node->GetBounds(), LuRect(5, 5, 2, 2));

  LuEventObserver observer(CountOutlet, nullptr);
  ConnectionManager::_Connect(node->mBoundsOutlet, observer);
  gOutletCalls = 0;
  // Nothing has changed since the last read, so comparing the child with the cache finds equal
  // bounds and the call ends there.
  node->ChildBoundsChanged();
  EXPECT_EQ(top.boundsChanges, 0) << "clean cache, same bounds: nobody is told";
  EXPECT_EQ(gOutletCalls, 0);
  // Written directly, so no invalidation reaches the node. ChildBoundsChanged has to find the
  // difference itself and then reports it once upwards and once through the outlet.
  child->mRect = LuRect(0, 0, 9, 9);
  node->ChildBoundsChanged();
  EXPECT_EQ(top.boundsChanges, 1);
  EXPECT_EQ(gOutletCalls, 1);
  EXPECT_EQ(node->GetBounds(), LuRect(0, 0, 9, 9));
}

TEST(CacheNode, DrawsTheSamePixelsAsTheChildAndRedrawsOnlyTheDirtyPart) {
  visualtest::SoftwareDrawing software;
  PixelNode* plain = new PixelNode(LuRect(4, 4, 20, 20), Rgba(10, 20, 30, 255));
  PixelNode* child = new PixelNode(LuRect(4, 4, 20, 20), Rgba(10, 20, 30, 255));
  for (int j = 0; j < 20; ++j)
    for (int i = 0; i < 20; ++i) {
      plain->Set(i, j, Rgba(i * 10, j * 10, 77, 255));
      child->Set(i, j, Rgba(i * 10, j * 10, 77, 255));
    }
  // No node takes the plain picture as its child, so this pointer holds the reference that keeps
  // it alive.
  LuNodePtr holdPlain = plain;
  LuTypedNode<LuCacheNode> cache(new LuCacheNode(child, true));
  FakeTop top(cache);
  ASSERT_TRUE(cache->IsEnabled());
  EXPECT_TRUE(SamePixels(Render(cache), Render(plain)));
  EXPECT_EQ(child->draws, 1);

  Render(cache);
  EXPECT_EQ(child->draws, 1) << "no invalidation: only the picture is drawn";

  child->Set(10, 10, Rgba(255, 0, 0, 255));
  plain->Set(10, 10, Rgba(255, 0, 0, 255));
  child->Set(0, 0, Rgba(0, 255, 0, 255));  // outside the invalidated part: stays cached
  child->Invalidate(LuRect(10, 10, 5, 5), 0);
  EXPECT_EQ(cache->DirtyRect(), LuRect(10, 10, 5, 5));
  LuSurfacePtr after = Render(cache);
  EXPECT_EQ(child->draws, 2);
  // The plain picture never got the green pixel, so equality proves that only the dirty part was
  // copied again; the draw count alone would not show it. Child pixel (10, 10) lies at 4 + 10 =
  // 14, the last column and row of the dirty rectangle 10..14.
  EXPECT_TRUE(SamePixels(after, Render(plain)));
  EXPECT_EQ(Px(after, 14, 14), Rgba(255, 0, 0, 255));
}

TEST(CacheNode, TooLargeChildStaysUncachedAndAnEmptyOneIsPickedUpWhenItGrows) {
  // A width of 3000 is over the cache's limit. The node then stays disabled but still reports the
  // child's bounds.
  LuTypedNode<LuCacheNode> wide(new LuCacheNode(new TestNode("w", LuRect(0, 0, 3000, 10)), true));
  EXPECT_FALSE(wide->IsEnabled());
  EXPECT_EQ(wide->GetBounds(), LuRect(0, 0, 3000, 10));

  visualtest::SoftwareDrawing software;
  PixelNode* child = new PixelNode(LuRect(5, 5, 0, 0), Rgba(1, 2, 3, 255));
  LuTypedNode<LuCacheNode> cache(new LuCacheNode(child, true));
  FakeTop top(cache);
  EXPECT_EQ(Px(Render(cache), 5, 5), Rgba(0, 0, 0, 255)) << "nothing to show yet";
  child->SetBounds(LuRect(5, 5, 4, 4));
  // Sixteen pixels fill the new 4 x 4 bounds. They are set before the next drawing, which is when
  // the cache picks them up.
  child->pixels.assign(16, Rgba(9, 8, 7, 255));
  EXPECT_TRUE(cache->IsEnabled());
  EXPECT_EQ(cache->GetBounds(), LuRect(5, 5, 4, 4));
  LuSurfacePtr after = Render(cache);
  EXPECT_EQ(Px(after, 5, 5), Rgba(9, 8, 7, 255));
  EXPECT_EQ(Px(after, 8, 8), Rgba(9, 8, 7, 255));
  EXPECT_EQ(Px(after, 9, 9), Rgba(0, 0, 0, 255));
}

TEST(FreezeNode, KeepsTheMouseAwayFromItsSubtreeWhileFrozen) {
  Log log;
  TestNode* button = new TestNode("b", LuRect(0, 0, 10, 10), &log);
  LuTypedNode<LuFreezeNode> freeze(new LuFreezeNode(button, true));
  FakeTop top(freeze);
  ASSERT_TRUE(freeze->IsEnabled());
  top.MoveTo(5, 5);
  EXPECT_TRUE(freeze->wasMousePath);
  top.MoveTo(50, 50);
  // The freeze node itself is on the mouse path, but the point stops there and the child logs
  // nothing.
  EXPECT_TRUE(log.empty()) << "no enter and no leave below a frozen node";

  freeze->Enable(false);
  // The mouse was last outside, at (50, 50), so this move is a real entry and gives exactly one
  // enter and, on the next move, one leave.
  top.MoveTo(5, 5);
  top.MoveTo(50, 50);
  EXPECT_EQ(log, (Log{"b enter", "b leave"}));
}
