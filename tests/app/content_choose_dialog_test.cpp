// The Choose dialog over the game skin of the generated content: its packs,
// the rows of the chosen pack with their texts, selecting another pack, and
// Play, which builds the puzzle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/orbel_scene.h"
#include "app/support/content_scene.h"
#include "support/temp_folder.h"

namespace {

using testsupport::TextCanvas;

class ChooseDialog : public testsupport::ContentScene {
 protected:
  void SetUp() override {
    ContentScene::SetUp();
    if (!Ready()) return;
    std::filesystem::copy_file(content::DataDir() + "/puzzles/EarthDay.8.rxp", data.File("puzzles/Present.rxp"));
    std::filesystem::copy_file(content::DataDir() + "/puzzles/EarthDay.8.rxp", data.File("puzzles/Small.rxp"));
    TempFolder::Write(data.File("puzzles/Present.rxs"),
                      "<JigsawPuzzle3D><JigsawGeneral Snapped='40'><Size Rows='8' Columns='32' Pieces='96'/>"
                      "</JigsawGeneral><Pieces><t row='0' col='0'/></Pieces></JigsawPuzzle3D>");
    TempFolder::Write(data.File("3dpuzzles.xml"),
                      "<mzl><pack><packname>Alpha</packname><description>First pack</description>"
                      "<puzzle><puzzlename>Present one</puzzlename><puzzlefilename>Present.rxp</puzzlefilename>"
                      "<pieces>96</pieces><copyright>NASA</copyright></puzzle>"
                      "<puzzle><puzzlename>Missing one</puzzlename><puzzlefilename>Missing.rxp</puzzlefilename>"
                      "<hpc>5</hpc><wpc>8</wpc><puzzlethumburl>http://x/../../../etc/passwd</puzzlethumburl>"
                      "</puzzle></pack>"
                      "<pack><packname>Beta</packname><puzzle><puzzlename>Small one</puzzlename>"
                      "<puzzlefilename>Small.rxp</puzzlefilename><pieces>8</pieces></puzzle></pack>"
                      "<pack><packname>Gamma</packname></pack></mzl>");
    scene = new OrbelScene(Lustring(""));
  }
};

TEST_F(ChooseDialog, ShowsThePacksAndTheFirstPacksPuzzles) {
  ASSERT_EQ(scene->Choose().Catalogue().mPacks.size, 3u);
  EXPECT_EQ(scene->Choose().SelectedPack(), 0);
  ASSERT_NE(scene->Choose().PuzzleList(), nullptr);
  EXPECT_EQ(scene->Choose().PuzzleList()->ChildCount(), 2);
  EXPECT_STREQ(scene->Choose().PackName()->GetText(), "Alpha");
  EXPECT_STREQ(scene->Choose().ListHeading()->GetText(), "Puzzles in pack \"Alpha\"");
  TextCanvas canvas = Drawn();
  for (const char* text : {"Alpha", "Beta", "Gamma", "Present one", "96 pieces", "(c) NASA", "42 % complete", "Play",
                           "Missing one", "40 pieces", "Download", "Close"})
    EXPECT_TRUE(canvas.Has(text)) << text;
}

TEST_F(ChooseDialog, ChoosingATileRefillsTheList) {
  scene->Choose().PackManager()->SetIndex(1);
  EXPECT_EQ(scene->Choose().SelectedPack(), 1);
  EXPECT_EQ(scene->Choose().PuzzleList()->ChildCount(), 1);
  EXPECT_STREQ(scene->Choose().ListHeading()->GetText(), "Puzzles in pack \"Beta\"");
  scene->Choose().PackManager()->SetIndex(2);
  EXPECT_EQ(scene->Choose().PuzzleList()->ChildCount(), 0);
  // The next dialog opens on the pack chosen last.
  scene->ShowChooseDialog();
  EXPECT_EQ(scene->Choose().SelectedPack(), 2);
  EXPECT_EQ(scene->Choose().PackManager()->GetIndex(), 2);
}

TEST_F(ChooseDialog, PlayBuildsThePuzzleAndPlayingItAgainOnlyCloses) {
  scene->PlayCallback("puzzles/Small.rxs", nullptr);
  EXPECT_STREQ(scene->Earth()->GetPuzzleName().c_str(), "puzzles/Small.rxs");
  EXPECT_EQ(scene->Earth()->Board().Pieces(), 8);
  EXPECT_TRUE(scene->Dialogs().Closing());  // the Loading dialog swings out
  scene->ShowChooseDialog();
  EXPECT_FALSE(scene->Dialogs().Closing());
  scene->PlayCallback("puzzles/Small.rxs", nullptr);
  EXPECT_TRUE(scene->Dialogs().Closing());
}

}  // namespace
