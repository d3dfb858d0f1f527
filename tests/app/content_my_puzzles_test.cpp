// The Choose dialog's view of the player's own puzzles over the game skin
// of the generated content: which files it lists, its rows, and removing
// a puzzle file, which only ever removes a plain file of the view; and the
// completion both this view and a pack's view show of a progress file
// still being written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/orbel_scene.h"
#include "app/support/content_scene.h"
#include "foundation/background_writer.h"
#include "nodes/visual_test_support.h"
#include "platform/data_folder.h"
#include "support/held_writer.h"
#include "support/temp_folder.h"
#include "support/writer_waits.h"

namespace {

using testsupport::TextCanvas;

using Names = std::vector<std::string>;

// Three packs; the first lists "Present.rxp". The folder "puzzles" holds
// that file, two of the player's own (Mine with progress), a link to a
// puzzle outside the folder, a folder with a puzzle's ending and a file of
// another ending.
class MyPuzzles : public testsupport::ContentScene {
 protected:
  void SetUp() override {
    ContentScene::SetUp();
    if (!Ready()) return;
    const std::string puzzle = content::DataDir() + "/puzzles/EarthDay.8.rxp";
    for (const char* name : {"puzzles/Present.rxp", "puzzles/Mine.rxp", "puzzles/Other.rxp", "outside.rxp"})
      std::filesystem::copy_file(puzzle, data.File(name));
    TempFolder::Write(data.File("puzzles/Mine.rxs"),
                      "<JigsawPuzzle3D><JigsawGeneral Snapped='3'><Size Rows='2' Columns='4' Pieces='8'/>"
                      "</JigsawGeneral><Pieces><t row='0' col='0'/></Pieces></JigsawPuzzle3D>");
    TempFolder::Write(data.File("puzzles/notes.txt"), "not a puzzle");
    ASSERT_EQ(symlink("../outside.rxp", data.File("puzzles/Linked.rxp").c_str()), 0);
    std::filesystem::create_directory(data.File("puzzles/Folder.rxp"));
    TempFolder::Write(data.File("3dpuzzles.xml"),
                      "<mzl><pack><packname>Alpha</packname><puzzle><puzzlename>Present one</puzzlename>"
                      "<puzzlefilename>some/where/Present.rxp</puzzlefilename><pieces>8</pieces></puzzle></pack>"
                      "<pack><packname>Beta</packname></pack><pack><packname>Gamma</packname></pack></mzl>");
    scene = new OrbelScene(Lustring(""));
    ASSERT_NE(scene->Choose().PuzzleList(), nullptr) << "the Choose dialog opens without a current puzzle";
  }
  Names Listed() {
    Luvector<Lustring> list;
    scene->BuildMyPuzzleList(list);
    Names names;
    for (unsigned i = 0; i < list.size; ++i) names.push_back(list[i].c_str());
    return names;
  }
  std::string Remove(const char* name) {
    testing::internal::CaptureStderr();
    scene->DeleteNowCallback(name, nullptr);
    return testing::internal::GetCapturedStderr();
  }
};

TEST_F(MyPuzzles, APackIndexPastThePacksShowsThePlayersOwnPlainPuzzleFiles) {
  EXPECT_EQ(Listed(), (Names{"Mine.rxp", "Other.rxp"})) << "no catalogue puzzle, link, folder or other file";
  scene->SelectPack(3);
  EXPECT_EQ(scene->Choose().SelectedPack(), 3);
  EXPECT_STREQ(scene->Choose().PackName()->GetText(), "My Puzzles");
  EXPECT_STREQ(scene->Choose().ListHeading()->GetText(), "My Puzzles");
  ASSERT_EQ(scene->Choose().PuzzleList()->ChildCount(), 2);
  TextCanvas canvas = Drawn();
  // The description wraps after "created ".
  for (const char* text : {"yourself.", "EarthDay.8", "8 pieces", "42 % complete", "Play", "Remove"})
    EXPECT_TRUE(canvas.Has(text)) << text;
  EXPECT_FALSE(canvas.Has("Present one"));
  EXPECT_EQ(std::count(canvas.texts.begin(), canvas.texts.end(), std::string("Remove")), 2);

  // Choosing a pack again shows the pack.
  scene->SelectPack(0);
  EXPECT_STREQ(scene->Choose().PackName()->GetText(), "Alpha");
  EXPECT_EQ(scene->Choose().PuzzleList()->ChildCount(), 1);
}

TEST_F(MyPuzzles, ARowLightsUpUnderTheMouseWithItsButtonsInPlace) {
  visualtest::SoftwareDrawing software;
  LuTypedNode<LuButtonNode> row =
      scene->PuzzleButton(new LuRectangleNode(LuRect(0, 0, 10, 10), LuColor(255, 0, 0)), Lustring("Name"),
                          Lustring("8 pieces"), Lustring(""), Lustring("puzzles/Mine.rxs"));
  EXPECT_EQ(row->GetBounds().w, 450u);
  LuSurfacePtr normal = visualtest::MakeSurface(450, 74, 0);
  visualtest::DrawInto(normal, row);
  row->ChangeState(LuButtonNode::kHover);
  LuSurfacePtr lit = visualtest::MakeSurface(450, 74, 0);
  visualtest::DrawInto(lit, row);
  EXPECT_EQ(visualtest::Px(normal, 20, 5), 0u) << "clear";
  EXPECT_EQ(visualtest::Px(normal, 20, 73), visualtest::Rgba(132, 132, 132)) << "the separator";
  EXPECT_EQ(visualtest::Px(lit, 20, 5), visualtest::Rgba(132, 132, 132)) << "lit grey";
  for (LuSurfacePtr* s : {&normal, &lit}) {
    EXPECT_EQ(visualtest::Px(*s, 45, 34), visualtest::Rgba(255, 0, 0)) << "the thumbnail centred on (48, 37)";
    EXPECT_NE(visualtest::Px(*s, 355, 28), visualtest::Px(*s, 340, 28)) << "Play at (350, 23)";
    EXPECT_NE(visualtest::Px(*s, 255, 52), visualtest::Px(*s, 240, 52)) << "Remove at (250, 47)";
  }
}

TEST_F(MyPuzzles, RemovingDeletesOnlyAPlainFileTheViewLists) {
  scene->SelectPack(3);
  const struct {
    const char* name;
    const char* reason;
  } refused[] = {
      {"puzzles/Present.rxs", "not one of the player's"},  // a catalogue's puzzle
      {"Linked", "not one of the player's"},               // a link to a file outside
      {"../outside", "not one of the player's"},
      {"Folder", "not one of the player's"},
      {"notes", "not one of the player's"},
      {"..", "not one of the player's"},
      {"", "not one of the player's"},
  };
  for (const auto& r : refused) {
    std::string report = Remove(r.name);
    EXPECT_NE(report.find(r.reason), std::string::npos) << r.name << ": " << report;
  }
  std::string report = Remove(nullptr);
  EXPECT_NE(report.find("not removed"), std::string::npos) << report;
  for (const char* kept : {"puzzles/Present.rxp", "puzzles/Linked.rxp", "outside.rxp", "puzzles/Folder.rxp",
                           "puzzles/notes.txt", "puzzles/Mine.rxp"})
    EXPECT_TRUE(TempFolder::Exists(data.File(kept))) << kept;
  EXPECT_EQ(scene->Choose().PuzzleList()->ChildCount(), 2) << "a refusal changes nothing";

  report = Remove("puzzles/Mine.rxs");
  EXPECT_TRUE(report.empty()) << report;
  EXPECT_FALSE(TempFolder::Exists(data.File("puzzles/Mine.rxp")));
  EXPECT_TRUE(TempFolder::Exists(data.File("puzzles/Mine.rxs"))) << "only the puzzle file goes";
  EXPECT_EQ(scene->Choose().PuzzleList()->ChildCount(), 1) << "the view is shown again";
  EXPECT_EQ(Listed(), Names{"Other.rxp"});
}

TEST_F(MyPuzzles, AFolderThisCopyHoldsNoLockOnLosesNoPuzzle) {
  scene->SelectPack(3);
  const struct {
    void (*mark)();
    const char* reason;
  } cases[] = {
      {LuDataFolder::MarkHeldElsewhere, "another copy of the game is using the data folder"},
      {LuDataFolder::MarkUnlockable, "the game cannot lock its data folder"},
  };
  for (const auto& c : cases) {
    c.mark();
    const std::string report = Remove("Mine");
    LuDataFolder::ResetForTests();
    EXPECT_NE(report.find(c.reason), std::string::npos) << report;
    EXPECT_TRUE(TempFolder::Exists(data.File("puzzles/Mine.rxp"))) << c.reason;
  }
}

TEST_F(MyPuzzles, ThePuzzleBeingPlayedAndAFolderReachedThroughALinkAreKept) {
  // The puzzle being played.
  scene = new OrbelScene(Lustring("Other"));
  scene->ShowChooseDialog();
  std::string report = Remove("Other");
  EXPECT_NE(report.find("being played"), std::string::npos) << report;
  EXPECT_TRUE(TempFolder::Exists(data.File("puzzles/Other.rxp")));

  // "puzzles" itself a link to another folder: nothing is removed there.
  std::filesystem::rename(data.File("puzzles"), data.File("elsewhere"));
  ASSERT_EQ(symlink("elsewhere", data.File("puzzles").c_str()), 0);
  EXPECT_EQ(Listed(), (Names{"Mine.rxp", "Other.rxp"}));
  report = Remove("Mine");
  EXPECT_NE(report.find("not removed"), std::string::npos) << report;
  EXPECT_TRUE(TempFolder::Exists(data.File("elsewhere/Mine.rxp")));
}

// Back in the Choose dialog while a puzzle's progress is still being
// written on a slow disk: each view's row shows the joins as they were
// handed over, not those of the older file on the disk, and the same once
// the write has ended.
TEST_F(MyPuzzles, BothViewsShowAProgressStillBeingWrittenAsHandedOver) {
  const auto progress = [](int joins) {
    return "<JigsawPuzzle3D><JigsawGeneral Snapped='" + std::to_string(joins) +
           "'><Size Rows='2' Columns='4' Pieces='8'/></JigsawGeneral><Pieces><t row='0' col='0'/></Pieces>"
           "</JigsawPuzzle3D>";
  };
  const struct {
    const char* view;
    int pack;
    const char* file;
  } views[] = {{"a pack's puzzles", 0, "puzzles/Present.rxs"}, {"My Puzzles", 3, "puzzles/Mine.rxs"}};
  LuBackgroundWriter& writer = LuBackgroundWriter::Shared();
  for (const auto& v : views) {
    SCOPED_TRACE(v.view);
    TempFolder::Write(data.File(v.file), progress(1));  // 1 of 7 joins: 14 %
    ASSERT_TRUE(writer.WaitForAll(testsupport::kWriterWaitMs)) << "nothing else is being written";
    {
      testsupport::HeldWriter held(writer);
      writer.Write(v.file, progress(5));  // 5 of 7 joins: 71 %
      ASSERT_TRUE(held.WaitUntilEntered(1));
      ASSERT_EQ(held.Texts(), std::vector<std::string>{progress(5)}) << "the write under way is this file's";
      scene->SelectPack(v.pack);
      const TextCanvas canvas = Drawn();
      EXPECT_TRUE(canvas.Has("71 % complete"));
      EXPECT_FALSE(canvas.Has("14 % complete"));
      EXPECT_EQ(TempFolder::Read(data.File(v.file)), progress(1)) << "the disk still holds the older file";
    }
    ASSERT_EQ(TempFolder::Read(data.File(v.file)), progress(5));
    scene->SelectPack(v.pack);
    EXPECT_TRUE(Drawn().Has("71 % complete"));
  }
}

}  // namespace
