// A run started solved ("-s") leaves the player's progress file alone.
#include <gtest/gtest.h>

#include "puzzle/earth_node.h"
#include "puzzle_test_support.h"

namespace {

const int kRings[4] = {4, 8, 8, 4};

TEST(SolvedRun, WritesNoProgress) {
  puzzletest::DataFolder data;
  puzzletest::WritePiecePuzzle("tiles", 24, 4, kRings);
  {
    LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
    node->PerformTask(0, 0);
    node->GetRotator(0, 1)->SetPreviousTransformation(Lu3DRotationZ(2.0f));
  }
  puzzletest::WritesEnded();
  const std::string progress = TempFolder::Read("puzzles/tiles.rxs");
  ASSERT_FALSE(progress.empty());

  LuEarthNode::sSolved = true;
  {
    LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
    node->PerformTask(0, 0);
    EXPECT_FALSE(node->WriteProgress());
    EXPECT_TRUE(node->Play("other"));  // leaving the puzzle writes nothing either
  }
  LuEarthNode::sSolved = false;
  puzzletest::WritesEnded();  // whatever was handed over
  EXPECT_EQ(progress, TempFolder::Read("puzzles/tiles.rxs"));
}

}  // namespace
