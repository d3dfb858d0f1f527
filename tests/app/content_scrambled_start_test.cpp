// The scrambled start of every shipped puzzle: the data folder of a first
// run holds a progress file for each, the one the content build makes from
// the puzzle's name, with no progress to show in the Choose dialog; and a
// puzzle opened, left untouched and opened again is still scrambled and
// unjoined.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/jigsaw_xml.h"
#include "foundation/folder_seeding.h"
#include "puzzle/earth_node.h"
#include "puzzle/progress_file.h"
#include "puzzle/puzzle_names.h"
#include "puzzle/puzzle_test_support.h"
#include "puzzle/scramble.h"
#include "support/content_files.h"

namespace {

TEST(ScrambledStart, EveryShippedPuzzleOpensScrambledWithNoProgressShown) {
  CONTENT_OR_SKIP();
  puzzletest::DataFolder data;
  // What a first run copies into the player's data folder.
  ASSERT_GT(LuSeedFolder(content::DataDir(), "."), 0);
  int puzzles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(content::DataDir() + "/puzzles")) {
    if (entry.path().extension() != ".rxp") continue;
    const Lustring reference(entry.path().filename().string().c_str());
    SCOPED_TRACE(reference.c_str());
    ++puzzles;
    const Lustring progressFile = PuzzleDynamicFilename(reference);
    LuPuzzleProgress progress;
    ASSERT_EQ(ReadPuzzleProgress(SDL_RWFromFile(progressFile.c_str(), "rb"), progress), kProgressRead);
    // The build's own scramble of this puzzle, written by the progress writer.
    const int pieces = std::stoi(entry.path().stem().extension().string().substr(1));
    EXPECT_EQ(progress.pieces, pieces);
    const Lustring expected =
        PuzzleProgressText(ScrambledPuzzleProgress(pieces, PuzzleScrambleSeed(PuzzleNickName(reference))),
                           PuzzleStaticFilename(reference), PuzzleNickName(reference), 0);
    EXPECT_EQ(TempFolder::Read(progressFile.c_str()), expected.c_str());
    EXPECT_EQ(JigsawXMLDynamicPuzzle(progressFile).CompletedPercentage(), -1);
  }
  EXPECT_EQ(puzzles, 19);
}

TEST(ScrambledStart, APuzzleLeftUntouchedIsStillScrambledWhenOpenedAgain) {
  CONTENT_OR_SKIP();
  puzzletest::DataFolder data;
  ASSERT_GT(LuSeedFolder(content::DataDir(), "."), 0);
  const std::string first = TempFolder::Read("puzzles/EarthDay.8.rxs");
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    LuTyped3DNode<LuEarthNode> earth(new LuEarthNode(nullptr, "puzzles/EarthDay.8.rxs", false));
    earth->PerformTask(0, 0);
    ASSERT_EQ(earth->Board().Pieces(), 8);
    EXPECT_EQ(earth->Board().Snapped(), 0);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c) {
        ASSERT_NE(earth->GetGroup(r, c), nullptr);
        EXPECT_EQ(earth->GetGroup(r, c)->GetSize(), 1);
        EXPECT_FALSE(LuEarthNode::Almost2Identity(earth->GetRotator(r, c)->GetTransformation()));
      }
    // Leaving the puzzle writes its progress.
    EXPECT_TRUE(earth->Play("puzzles/EarthDay.40.rxs"));
    EXPECT_EQ(JigsawXMLDynamicPuzzle(Lustring("puzzles/EarthDay.8.rxs")).CompletedPercentage(), -1);
  }
  puzzletest::WritesEnded();
  EXPECT_EQ(TempFolder::Read("puzzles/EarthDay.8.rxs"), first);
}

}  // namespace
