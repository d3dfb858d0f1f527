// The scrambled start of a puzzle: the same table for the same seed, every
// piece away from its place, and a ball that reads it joins nothing, in
// every layout.
#include "puzzle/scramble.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/earth_node.h"
#include "puzzle/puzzle_names.h"
#include "puzzle_test_support.h"

namespace {

// Only cells the layout has are compared, so whatever lies in the unused part of the arrays cannot
// make two equal tables differ.
bool SameTable(const LuPuzzleProgress& a, const LuPuzzleProgress& b) {
  // The totals must agree first, because the layout that bounds the loops is built from a alone.
  if (a.pieces != b.pieces) return false;
  LuRingLayout layout(a.pieces);
  for (int r = 0; r < layout.Rings(); ++r)
    for (int c = 0; c < layout.GetPieceCount(r); ++c)
      if (a.present[r][c] != b.present[r][c] || !(a.orientation[r][c] == b.orientation[r][c])) return false;
  return true;
}

TEST(Scramble, TheSameSeedGivesTheSameTableAndAnotherSeedAnother) {
  const uint32_t seed = PuzzleScrambleSeed("EarthDay.8");
  EXPECT_EQ(seed, PuzzleScrambleSeed("EarthDay.8"));
  EXPECT_NE(seed, PuzzleScrambleSeed("EarthDay.40"));
  EXPECT_TRUE(SameTable(ScrambledPuzzleProgress(96, seed), ScrambledPuzzleProgress(96, seed)));
  // Neighbouring seeds must already give different tables, not just seeds far apart.
  EXPECT_FALSE(SameTable(ScrambledPuzzleProgress(96, seed), ScrambledPuzzleProgress(96, seed + 1)));
  // 100 is not a total any layout has, and the answer to that is a table of 0 pieces.
  EXPECT_EQ(ScrambledPuzzleProgress(100, seed).pieces, 0);
}

TEST(Scramble, EveryLayoutReadsBackScrambledWithNoJoin) {
  for (int total : LuRingLayout::kTotals) {
    SCOPED_TRACE(total);
    puzzletest::DataFolder data;
    const LuRingLayout layout(total);
    std::vector<int> counts;
    for (int r = 0; r < layout.Rings(); ++r) counts.push_back(layout.GetPieceCount(r));
    puzzletest::WritePiecePuzzle("tiles", total, layout.Rings(), counts.data());
    const LuPuzzleProgress scrambled = ScrambledPuzzleProgress(total, PuzzleScrambleSeed("tiles"));
    // An unsupported total comes back as 0 pieces, so this stops the test before an empty table is
    // written and compared.
    ASSERT_EQ(scrambled.pieces, total);
    // The file as the content build writes it.
    ASSERT_TRUE(WriteFileAtomically(
        "puzzles/tiles.rxs", PuzzleProgressText(scrambled, PuzzleStaticFilename("tiles"), PuzzleNickName("tiles"), 0)));

    LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
    puzzletest::Recorder<bool> snapped;
    // Connected before PerformTask, so that a join made while the saved table is being read would
    // be recorded too.
    ConnectionManager::_Connect(node->mSnappedOutlet, snapped.observer);
    node->PerformTask(0, 0);
    ASSERT_EQ(node->Board().Pieces(), total);
    EXPECT_EQ(node->Board().Snapped(), 0);
    EXPECT_TRUE(snapped.values.empty());
    // Orientations are compared with ==, so the text form must carry them through writing and
    // reading without loss.
    EXPECT_TRUE(SameTable(node->Board().CurrentProgress(), scrambled));
    for (int r = 0; r < layout.Rings(); ++r)
      for (int c = 0; c < layout.GetPieceCount(r); ++c) {
        ASSERT_NE(node->GetGroup(r, c), nullptr);
        EXPECT_EQ(node->GetGroup(r, c)->GetSize(), 1) << r << " " << c;
        // A piece already at the identity would stand in its place, so each one has to be clearly
        // turned away.
        EXPECT_FALSE(LuEarthNode::Almost2Identity(node->GetRotator(r, c)->GetTransformation())) << r << " " << c;
      }
  }
}

}  // namespace
