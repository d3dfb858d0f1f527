/*
 * Checks that one child can hang under several parents at once through a share node, which passes
 * invalidations, bounds changes, view lookups and mouse paths up to them and is drawn once for
 * each. Most tests build small trees under FakeTop roots, act on the child or the share node, and
 * compare what arrived at each root. The slot test works on the parent list alone, since its gaps
 * and double entries decide who is told.
 */
#include "nodes/share_node.h"

#include <gtest/gtest.h>

#include "filter_test_support.h"
#include "nodes/offset_nodes.h"
#include "nodes/rectangle_node.h"
#include "support/outlet_recorder.h"

using nodetest::FakeTop;
using nodetest::TestNode;
using visualtest::Px;
using visualtest::Rgba;

TEST(ShareNode, InvalidationsAndBoundsChangesReachEveryParent) {
  TestNode* leaf = new TestNode("leaf", LuRect(1, 2, 3, 4));
  LuTypedNode<LuShareNode> share(new LuShareNode(leaf));
  LuGroupNode* left = new LuGroupNode();
  LuOffsetNode* right = new LuOffsetNode(10, 20, share);
  left->AddChild(share);
  FakeTop topLeft(left), topRight(right);
  EXPECT_EQ(share->ParentCount(), 2);
  EXPECT_EQ(share->GetParent(), nullptr) << "the single parent link is not used";
  // Building the trees can already have invalidated the tops, so both lists are emptied to count
  // just what the leaf sends.
  topLeft.invalidations.clear();
  topRight.invalidations.clear();

  leaf->Invalidate(LuRect(1, 2, 3, 4), 1);
  ASSERT_EQ(topLeft.invalidations.size(), 1u);
  EXPECT_EQ(topLeft.invalidations[0], std::make_pair(LuRect(1, 2, 3, 4), 1));
  ASSERT_EQ(topRight.invalidations.size(), 1u);
  // The offset node adds its 10, 20 on the way up: 1 + 10 = 11 and 2 + 20 = 22. The size and the
  // second value pass unchanged.
  EXPECT_EQ(topRight.invalidations[0], std::make_pair(LuRect(11, 22, 3, 4), 1));

  // A bounds change: both parents first, then the share node's own outlet
  // with its bounds and itself as sender.
  int aChanges = -1, bChanges = -1;
  testsupport::OutletRecorder<LuRect> watcher(share->mBoundsOutlet);
  // The counters are copied while the outlet fires. Reading them after Notify would show the same
  // 1 and 1 even if the parents were told last.
  watcher.action = [&] {
    aChanges = topLeft.boundsChanges;
    bChanges = topRight.boundsChanges;
  };
  LuEventOutlet leafBounds;
  ConnectionManager::_Connect(leafBounds, share->mChildBoundsObserver);
  LuRect moved(5, 5, 3, 4);
  leafBounds.Notify(&moved, leaf);
  EXPECT_EQ(aChanges, 1);
  EXPECT_EQ(bChanges, 1);
  // The leaf itself did not move, so the outlet carries its real bounds and not the rectangle sent
  // in the notification.
  EXPECT_EQ(watcher.values, (std::vector<LuRect>{LuRect(1, 2, 3, 4)}));
  EXPECT_EQ(watcher.senders, (std::vector<void*>{share.get()}));

  // A parent that lets go no longer hears from the child.
  left->RemoveChild(share);
  topLeft.invalidations.clear();
  topRight.invalidations.clear();
  leaf->Invalidate(LuRect(0, 0, 1, 1), 0);
  EXPECT_TRUE(topLeft.invalidations.empty());
  EXPECT_EQ(topRight.invalidations.size(), 1u);
  EXPECT_EQ(share->ParentCount(), 1);
}

TEST(ShareNode, ParentSlotsGrowReuseGapsAndIgnoreStrangers) {
  LuTypedNode<LuShareNode> share(new LuShareNode(nullptr));
  LuTypedNode<LuWrapperNode> holders[3];
  for (int i = 0; i < 3; ++i) holders[i] = new LuWrapperNode();
  // A null parent takes no slot, so the list stays empty.
  share->SetParent(nullptr);
  EXPECT_EQ(share->ParentSlotCount(), 0);
  share->SetParent(holders[0]);
  share->SetParent(holders[1]);
  share->SetParent(holders[2]);
  EXPECT_EQ(share->ParentCount(), 3);

  LuTypedNode<LuWrapperNode> stranger(new LuWrapperNode());
  // Removing a parent that is not listed leaves the three slots alone.
  share->RemoveParent(stranger);
  EXPECT_EQ(share->ParentCount(), 3);

  share->RemoveParent(holders[0]);
  EXPECT_EQ(share->ParentAt(0), nullptr);
  share->SetParent(holders[2]);  // listed twice, into the first gap
  EXPECT_EQ(share->ParentAt(0), static_cast<LuNodeParent*>(holders[2].get()));
  EXPECT_EQ(share->ParentCount(), 3);
  // One removal clears one entry, the first match: slots [2, 1, 2] become [empty, 1, 2], and the
  // holder stays listed in slot 2.
  share->RemoveParent(holders[2]);
  EXPECT_EQ(share->ParentAt(0), nullptr);
  EXPECT_EQ(share->ParentAt(2), static_cast<LuNodeParent*>(holders[2].get()));
}

TEST(ShareNode, ViewAndForcedPathGoThroughAnAttachedParent) {
  TestNode* leaf = new TestNode("leaf", LuRect(0, 0, 5, 5));
  LuTypedNode<LuShareNode> share(new LuShareNode(leaf));
  LuWrapperNode* first = new LuWrapperNode(share);
  LuWrapperNode* second = new LuWrapperNode(share);
  FakeTop topFirst(first), topSecond(second);
  topFirst.attached = false;
  topSecond.attached = false;
  EXPECT_EQ(share->GetNodeView(leaf), nullptr);
  // With no parent attached to a view there is no path to force, so the call leaves the leaf
  // unmarked.
  share->ForceMousePath(leaf);
  EXPECT_FALSE(leaf->isMousePath);

  topFirst.attached = true;
  EXPECT_NE(share->GetNodeView(leaf), nullptr);
  share->ForceMousePath(leaf);
  EXPECT_TRUE(first->wasMousePath) << "the attached parent ran the enter step";
  EXPECT_FALSE(second->wasMousePath);
}

TEST(ShareNode, DrawnOncePerParent) {
  visualtest::SoftwareDrawing software;
  LuShareNode* share = new LuShareNode(new LuRectangleNode(LuRect(0, 0, 2, 2), LuColor(9, 8, 7)));
  LuTypedNode<LuGroupNode> group(new LuGroupNode(new LuOffsetNode(0, 0, share), new LuOffsetNode(5, 3, share)));
  // The union of both places: 5 + 2 = 7 wide and 3 + 2 = 5 high. The surface below is one pixel
  // larger each way, so drawing past the edge would show.
  EXPECT_EQ(group->GetBounds(), LuRect(0, 0, 7, 5));
  LuSurfacePtr s = visualtest::MakeSurface(8, 6, 0);
  visualtest::DrawInto(s, group);
  EXPECT_TRUE(visualtest::PixelsMatch(s, [](int x, int y) {
    bool first = x < 2 && y < 2, second = x >= 5 && x < 7 && y >= 3 && y < 5;
    return first || second ? Rgba(9, 8, 7) : 0u;
  }));
}
