// Playing: neighbours, the two agreement tests, joins after a drag, the
// lock sound only for real joins, shuffle and sort.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "puzzle/earth_node.h"
#include "puzzle_test_support.h"

namespace {

using puzzletest::DataFolder;
using puzzletest::Recorder;

const int k24[4] = {4, 8, 8, 4};
const int k96[8] = {4, 12, 16, 16, 16, 16, 12, 4};

// A built puzzle of ready-cut pieces, every piece alone, turned far away
// from its place so that nothing agrees until a test says so.
class Playing : public testing::Test {
 protected:
  void Build(int pieces, int rings, const int* counts) {
    puzzletest::WritePiecePuzzle("tiles", pieces, rings, counts);
    node = new LuEarthNode(nullptr, "tiles", false);
    node->PerformTask(0, 0);
    ASSERT_EQ(node->Board().Pieces(), pieces);
    for (int r = 0; r < rings; ++r)
      for (int c = 0; c < counts[r]; ++c)
        node->GetRotator(r, c)->SetPreviousTransformation(Lu3DRotationX(0.3f * (r * 32 + c + 1)));
    ConnectionManager::_Connect(node->mSnappedOutlet, snapped.observer);
  }

  DataFolder data;
  LuTyped3DNode<LuEarthNode> node;
  Recorder<bool> snapped;
};

TEST_F(Playing, NeighboursByTheRatioTable) {
  Build(96, 8, k96);
  struct Case {
    int r1, c1, r2, c2;
    bool neighbours;
  } cases[] = {
      {2, 0, 2, 1, true},  {2, 0, 2, 15, true}, {2, 0, 2, 2, false},  // same ring, wrapping
      {2, 5, 3, 5, true},  {2, 5, 3, 6, false},                       // equal counts
      {2, 0, 1, 0, true},  {2, 3, 1, 3, true},  {2, 15, 1, 0, true},  // 16 over 12
      {1, 1, 2, 1, true},  {1, 0, 2, 0, true},  {1, 0, 2, 15, true},
      {0, 0, 1, 1, true},  {0, 0, 1, 11, true},  // cap over 12
      {0, 0, 1, 0, false}, {1, 0, 0, 0, false},  // the wide piece meets its cap at one point
      {0, 1, 1, 3, false}, {1, 3, 0, 1, false}, {0, 0, 2, 0, false},
      {0, 0, 0, 2, false}, {0, 4, 0, 3, false},  // two rings apart; off the layout
  };
  for (const Case& c : cases) {
    float lon = 0, polar = 0;
    EXPECT_EQ(node->Adjacent(c.r1, c.c1, c.r2, c.c2, lon, polar), c.neighbours)
        << "(" << c.r1 << ", " << c.c1 << ") (" << c.r2 << ", " << c.c2 << ")";
  }
}

TEST_F(Playing, SmallTurnsJoinAndLargeOnesNeedTheSharedPoint) {
  Build(24, 4, k24);
  // Ring 1, columns 2 and 3 share the meridian at longitude 3 x 2 pi / 8.
  LuManualRotatorNode* a = node->GetRotator(1, 2);
  LuManualRotatorNode* b = node->GetRotator(1, 3);
  a->SetPreviousTransformation(Lu3DRotationZ(0.04f));
  b->SetPreviousTransformation(Lu3DTransformation());
  float lon = 0, polar = 0;
  ASSERT_TRUE(node->Adjacent(1, 2, 1, 3, lon, polar));
  node->LookForSnap(1, 2, 1, 3, lon, polar);
  EXPECT_EQ(node->Board().Snapped(), 1);
  EXPECT_EQ(node->GetRotator(1, 2), node->GetRotator(1, 3));
  EXPECT_EQ(node->GetGroup(1, 3)->GetSize(), 2);
  EXPECT_EQ(snapped.values.size(), 1u);

  // A turn of 0.1 about an axis through the shared point keeps that point
  // in place: the loose test joins.
  ASSERT_TRUE(node->Adjacent(2, 0, 2, 1, lon, polar));
  const Lu3DPoint P(std::sin(polar) * std::sin(-lon), std::sin(polar) * std::cos(-lon), -std::cos(polar));
  const float s = std::sin(0.05f), cw = std::cos(0.05f);
  // The turn by 0.1 about P, as a unit quaternion (cos 0.05, sin 0.05 P).
  const float w = cw, x = s * P.x, y = s * P.y, z = s * P.z;
  Lu3DTransformation q;
  q.m00 = 1 - 2 * (y * y + z * z), q.m01 = 2 * (x * y - w * z), q.m02 = 2 * (x * z + w * y);
  q.m10 = 2 * (x * y + w * z), q.m11 = 1 - 2 * (x * x + z * z), q.m12 = 2 * (y * z - w * x);
  q.m20 = 2 * (x * z - w * y), q.m21 = 2 * (y * z + w * x), q.m22 = 1 - 2 * (x * x + y * y);
  node->GetRotator(2, 0)->SetPreviousTransformation(q);
  node->GetRotator(2, 1)->SetPreviousTransformation(Lu3DTransformation());
  node->LookForSnap(2, 0, 2, 1, lon, polar);
  EXPECT_EQ(node->Board().Snapped(), 2);

  // The same angle about the polar axis moves the shared point: no join.
  node->GetRotator(2, 4)->SetPreviousTransformation(Lu3DRotationZ(0.1f));
  node->GetRotator(2, 5)->SetPreviousTransformation(Lu3DTransformation());
  ASSERT_TRUE(node->Adjacent(2, 4, 2, 5, lon, polar));
  node->LookForSnap(2, 4, 2, 5, lon, polar);
  EXPECT_EQ(node->Board().Snapped(), 2);
  // Equal orientations of cells that are no neighbours never join.
  node->GetRotator(0, 0)->SetPreviousTransformation(Lu3DTransformation());
  node->GetRotator(3, 2)->SetPreviousTransformation(Lu3DTransformation());
  EXPECT_FALSE(node->Adjacent(0, 0, 3, 2, lon, polar));
}

TEST_F(Playing, UnequalRingsJoinLooselyOnlyNearTheSharedEdge) {
  Build(24, 4, k24);
  // Cap 0 and ring 1 column 0 (8 over 4) at the same orientation, turned
  // about the polar axis: the old point (0, 0, -1) would not see the turn.
  float lon = 0, polar = 0;
  ASSERT_TRUE(node->Adjacent(0, 0, 1, 0, lon, polar));
  node->GetRotator(0, 0)->SetPreviousTransformation(Lu3DRotationZ(0.2f));
  node->GetRotator(1, 0)->SetPreviousTransformation(Lu3DTransformation());
  node->LookForSnap(0, 0, 1, 0, lon, polar);
  EXPECT_EQ(node->Board().Snapped(), 0);
}

TEST_F(Playing, ADragEndingAwayFromAnyNeighbourOnlyRaisesTheGroup) {
  Build(24, 4, k24);
  LuManualRotatorNode* moved = node->GetRotator(1, 4);
  bool done = false;
  node->DraggingCallback(done, moved);
  EXPECT_EQ(node->mChildren[node->mChildren.size - 1].get(), static_cast<Lu3DNode*>(moved));
  EXPECT_EQ(node->Board().Snapped(), 0);
  EXPECT_EQ(node->GetGroup(1, 4)->GetSize(), 1);

  // Brought back into place next to a neighbour in place: the drag's end
  // joins it.
  node->GetRotator(1, 5)->SetPreviousTransformation(Lu3DTransformation());
  moved->SetPreviousTransformation(Lu3DRotationZ(0.01f));
  node->DraggingCallback(done, moved);
  EXPECT_EQ(node->Board().Snapped(), 1);
  EXPECT_EQ(node->GetRotator(1, 4), node->GetRotator(1, 5));
}

TEST_F(Playing, SnapNeedsTwoGroupsAndCellsOfTheTable) {
  Build(24, 4, k24);
  EXPECT_FALSE(node->Snap(0, 0, 0, 32));
  EXPECT_FALSE(node->Snap(0, 0, 0, 5));  // a rotator without a group
  EXPECT_FALSE(node->Snap(0, 0, 4, 0));  // past the ring count
  EXPECT_EQ(node->Board().Snapped(), 0);
  EXPECT_TRUE(snapped.values.empty());
}

TEST_F(Playing, ShuffleOfSinglePiecesChangesOnlyTheCount) {
  Build(24, 4, k24);
  const Lu3DTransformation before = node->GetRotator(2, 3)->GetTransformation();
  bool value = true;
  node->ShuffleCallback(value, nullptr);
  EXPECT_TRUE(node->GetRotator(2, 3)->GetTransformation() == before);
  EXPECT_EQ(node->Board().Snapped(), 0);
}

TEST_F(Playing, ShuffleBreaksGroupsIntoSinglePieces) {
  Build(24, 4, k24);
  ASSERT_TRUE(node->Snap(1, 0, 1, 1));
  ASSERT_TRUE(node->Snap(1, 0, 1, 2));
  std::srand(7);
  bool value = true;
  node->ShuffleCallback(value, nullptr);
  EXPECT_EQ(node->Board().Snapped(), 0);
  EXPECT_NE(node->GetRotator(1, 0), node->GetRotator(1, 1));
  EXPECT_NE(node->GetRotator(1, 1), node->GetRotator(1, 2));
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(node->GetGroup(1, c)->GetSize(), 1);
    EXPECT_FALSE(node->GetRotator(1, c)->GetTransformation() == Lu3DTransformation());
  }
}

TEST_F(Playing, SortRaisesGroupsInOrderOfSize) {
  Build(24, 4, k24);
  // Groups of 5 (ring 2, columns 0 to 4) and 3 (ring 1, columns 0 to 2).
  for (int c = 1; c < 5; ++c) ASSERT_TRUE(node->Snap(2, 0, 2, c));
  for (int c = 1; c < 3; ++c) ASSERT_TRUE(node->Snap(1, 0, 1, c));
  node->Sort();
  std::vector<int> sizes;
  for (unsigned i = 0; i < node->mChildren.size; ++i) {
    LuManualRotatorNode* rotator = dynamic_cast<LuManualRotatorNode*>(node->mChildren[i].get());
    EarthPieceGroup* group = rotator ? dynamic_cast<EarthPieceGroup*>(rotator->mChild.get()) : nullptr;
    if (group) sizes.push_back(group->GetSize());
  }
  ASSERT_EQ(sizes.size(), 24u - 4u - 2u);
  EXPECT_EQ(sizes[0], 5);
  EXPECT_EQ(sizes[1], 3);
  for (size_t i = 2; i < sizes.size(); ++i) EXPECT_EQ(sizes[i], 1);
  // Rotators without a group stay in front of every group.
  LuManualRotatorNode* first = dynamic_cast<LuManualRotatorNode*>(node->mChildren[0].get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->mChild.get(), nullptr);
  node->Sort();
  std::vector<Lu3DNode*> once, twice;
  for (unsigned i = 0; i < node->mChildren.size; ++i) once.push_back(node->mChildren[i].get());
  node->Sort();
  for (unsigned i = 0; i < node->mChildren.size; ++i) twice.push_back(node->mChildren[i].get());
  EXPECT_EQ(once, twice);
}

TEST_F(Playing, RayMeetingTheBallIsCaughtByTheSphere) {
  Build(24, 4, k24);
  EXPECT_TRUE(node->SetMousePath(Lu3DPoint(0, 0, -2000), Lu3DPoint(0, 0, -1000)));
  EXPECT_TRUE(node->isMousePath);
  // Touching (b^2 = 4ac would need an exact tangent) and missing rays.
  EXPECT_FALSE(node->SetMousePath(Lu3DPoint(700, 0, -2000), Lu3DPoint(700, 0, -1000)));
  EXPECT_FALSE(node->isMousePath);
  EXPECT_FALSE(node->SetMousePath(Lu3DPoint(0, 0, -2000), Lu3DPoint(0, 0, -2000)));
  unsigned int names[1] = {node->GetName()};
  EXPECT_TRUE(node->IsHit(names, 1, Lu3DPoint(), Lu3DPoint()));
}

}  // namespace

namespace {

TEST_F(Playing, EmptyingAndAddingBackWholeGroups) {
  Build(24, 4, k24);
  ASSERT_TRUE(node->Snap(2, 0, 2, 1));
  LuTyped3DNode<LuManualRotatorNode> kept(node->GetRotator(2, 0));
  Recorder<LuManualRotatorNode*> removed;
  ConnectionManager::_Connect(node->mRemovedOutlet, removed.observer);
  bool value = true;
  node->EmptyCallback(value, nullptr);
  EXPECT_EQ(node->GetRotator(2, 0), nullptr);
  EXPECT_EQ(node->GetRotator(2, 1), nullptr);
  EXPECT_EQ(node->GetRotator(10, 10), nullptr);
  // One rotator per group, and every empty rotator of the table.
  EXPECT_EQ(removed.values.size(), 512u - 1u);
  // The logo chain is all that remains (none without the asset).
  EXPECT_EQ(node->mChildren.size, 0u);

  LuManualRotatorNode* rotator = kept.get();
  node->AddNodeCallback(rotator, nullptr);
  EXPECT_EQ(node->GetRotator(2, 0), rotator);
  EXPECT_EQ(node->GetRotator(2, 1), rotator);
  EXPECT_EQ(node->mChildren.size, 1u);
}

TEST(EarthNodeWithoutPieces, RandomOrientationsOnly) {
  puzzletest::DataFolder data;
  puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", true));
  std::srand(11);
  node->Initialize(false);
  EXPECT_EQ(node->GetGroup(0, 0), nullptr);
  EXPECT_EQ(node->GetPatch(0, 0), nullptr);
  EXPECT_FALSE(node->GetRotator(0, 0)->GetTransformation() == Lu3DTransformation());
  // No build of that puzzle completed: nothing is written.
  EXPECT_FALSE(node->WriteProgress());
}

}  // namespace
