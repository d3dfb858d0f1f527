// The Choose dialog over the game skin of the generated content: its packs,
// the rows of the chosen pack with their texts, selecting another pack,
// Play, which builds the puzzle, and the keys after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/orbel_scene.h"
#include "app/support/content_scene.h"
#include "foundation/keyboard_handler.h"
#include "foundation/task.h"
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

// The clock of the tasks while it lives, moved on by the test.
uint32_t gNow = 0;
struct TestClock {
  TestClock() {
    gNow = 100000;
    LuTaskManager::SetTickSource([] { return gNow; });
  }
  ~TestClock() { LuTaskManager::SetTickSource(nullptr); }
};

// After Play the first Tab gives a piece of the new puzzle the keyboard
// focus and Right turns that piece, whose turn is written: the closed
// Choose dialog and its lists, kept for its next showing, take neither the
// focus nor the key. Shift+Tab comes back to the ball.
TEST_F(ChooseDialog, AfterPlayOneTabAndOneRightTurnAPiece) {
  TestClock clock;
  auto passes = [](uint32_t ms) {
    for (int i = 0; i < 4; ++i) {
      gNow += ms;
      LuTaskManager::GlobalTaskManager().DoTasks();
    }
  };
  LuKeyboardHandlerManager& keys = LuKeyboardHandlerManager::GlobalKeyboardHandlerManager();
  scene->PlayCallback("puzzles/Small.rxs", nullptr);
  ASSERT_EQ(scene->Earth()->Board().Pieces(), 8);
  passes(1000);  // the Loading dialog swings out and is let go
  ASSERT_EQ(scene->Dialogs().Holder()->GetChild(), nullptr);
  ASSERT_EQ(keys.FocusedHandler(), static_cast<LuKeyboardHandler*>(scene->WorldRotator()));
  puzzletest::WritesEnded();
  const std::string stored = TempFolder::Read(data.File("puzzles/Small.rxs"));
  const Lu3DTransformation ball = scene->WorldRotator()->GetPreviousTransformation();

  EXPECT_TRUE(keys.ManagerHandleKeyDown(SDLK_TAB, KMOD_NONE, '\t'));
  LuManualRotatorNode* piece = nullptr;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c)
      if (keys.FocusedHandler() == static_cast<LuKeyboardHandler*>(scene->Earth()->GetRotator(r, c)))
        piece = scene->Earth()->GetRotator(r, c);
  ASSERT_NE(piece, nullptr) << "the first Tab gave no piece the focus";
  const Lu3DTransformation before = piece->GetPreviousTransformation();
  EXPECT_TRUE(keys.ManagerHandleKeyDown(SDLK_RIGHT, KMOD_NONE, 0));
  passes(1000);  // the turn ends, and its save is due
  puzzletest::WritesEnded();
  const Lu3DTransformation after = piece->GetPreviousTransformation();
  EXPECT_GT(std::fabs(after.m10 - before.m10) + std::fabs(after.m00 - before.m00), 0.5f) << "the piece did not turn";
  const Lu3DTransformation ballAfter = scene->WorldRotator()->GetPreviousTransformation();
  EXPECT_FLOAT_EQ(ballAfter.m00, ball.m00) << "the ball turned";
  EXPECT_FLOAT_EQ(ballAfter.m10, ball.m10) << "the ball turned";
  EXPECT_NE(TempFolder::Read(data.File("puzzles/Small.rxs")), stored) << "the turn was not written";

  EXPECT_TRUE(keys.ManagerHandleKeyDown(SDLK_TAB, KMOD_LSHIFT, '\t'));
  EXPECT_EQ(keys.FocusedHandler(), static_cast<LuKeyboardHandler*>(scene->WorldRotator()));
}

// The game's start on a 40-piece Earth, the Info dialog shown with F1 and
// closed with Esc, then Play of the 8-piece one from the Choose dialog, all
// with the keys broadcast as the game sends them.
class TabStops : public testsupport::ContentScene {
 protected:
  void SetUp() override {
    ContentScene::SetUp();
    if (!Ready()) return;
    for (const char* file : {"EarthDay.40.rxp", "EarthDay.40.rxs", "EarthDay.8.rxp", "EarthDay.8.rxs"})
      std::filesystem::copy_file(content::DataDir() + "/puzzles/" + file, data.File(std::string("puzzles/") + file));
    std::filesystem::copy_file(content::DataDir() + "/3dpuzzles.xml", data.File("3dpuzzles.xml"));
    keys.SetBroadcasting(true);
    scene = new OrbelScene(Lustring("EarthDay.40.rxp"));
    scene->Earth()->PerformTask(0, 0);
    ASSERT_EQ(scene->Earth()->Board().Pieces(), 40);
    Passes(1000);
    ASSERT_EQ(scene->Dialogs().Holder()->GetChild(), nullptr);

    ASSERT_TRUE(keys.ManagerHandleKeyDown(SDLK_F1, KMOD_NONE, 0));
    ASSERT_NE(scene->Dialogs().Holder()->GetChild(), nullptr) << "F1 showed no Info dialog";
    Passes(1000);
    ASSERT_TRUE(keys.ManagerHandleKeyDown(SDLK_ESCAPE, KMOD_NONE, 27));
    Passes(1000);
    ASSERT_EQ(scene->Dialogs().Holder()->GetChild(), nullptr) << "Esc left the Info dialog";

    scene->ShowChooseDialog();
    Passes(1000);
    scene->PlayCallback("puzzles/EarthDay.8.rxs", nullptr);
    ASSERT_EQ(scene->Earth()->Board().Pieces(), 8);
    Passes(1000);
    ASSERT_EQ(scene->Dialogs().Holder()->GetChild(), nullptr);
    ASSERT_EQ(keys.FocusedHandler(), static_cast<LuKeyboardHandler*>(scene->WorldRotator()));
  }
  void TearDown() override {
    keys.SetBroadcasting(false);
    ContentScene::TearDown();
  }

  static void Passes(uint32_t ms) {
    for (int i = 0; i < 4; ++i) {
      gNow += ms;
      LuTaskManager::GlobalTaskManager().DoTasks();
    }
  }
  static float Moved(const Lu3DTransformation& a, const Lu3DTransformation& b) {
    return std::fabs(a.m00 - b.m00) + std::fabs(a.m01 - b.m01) + std::fabs(a.m02 - b.m02) + std::fabs(a.m10 - b.m10) +
           std::fabs(a.m11 - b.m11) + std::fabs(a.m12 - b.m12) + std::fabs(a.m20 - b.m20) + std::fabs(a.m21 - b.m21) +
           std::fabs(a.m22 - b.m22);
  }
  std::vector<LuManualRotatorNode*> Pieces() const {
    std::vector<LuManualRotatorNode*> pieces;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c) pieces.push_back(scene->Earth()->GetRotator(r, c));
    return pieces;
  }
  // Which stop has the focus: 'p' a piece, 'b' the ball, '?' anything else.
  char Stop() const {
    LuKeyboardHandler* focused = keys.FocusedHandler();
    if (focused == static_cast<LuKeyboardHandler*>(scene->WorldRotator())) return 'b';
    for (LuManualRotatorNode* piece : Pieces())
      if (focused == static_cast<LuKeyboardHandler*>(piece)) return 'p';
    return '?';
  }
  // One Right arrow and the turn it starts run out: 'p' when a piece
  // turned, 'b' when the ball did, '-' when nothing did.
  char Turned() {
    std::vector<Lu3DTransformation> before;
    for (LuManualRotatorNode* piece : Pieces()) before.push_back(piece->GetPreviousTransformation());
    const Lu3DTransformation ball = scene->WorldRotator()->GetPreviousTransformation();
    EXPECT_TRUE(keys.ManagerHandleKeyDown(SDLK_RIGHT, KMOD_NONE, 0));
    Passes(1000);
    for (size_t i = 0; i < before.size(); ++i)
      if (Moved(Pieces()[i]->GetPreviousTransformation(), before[i]) > 0.5f) return 'p';
    return Moved(scene->WorldRotator()->GetPreviousTransformation(), ball) > 0.5f ? 'b' : '-';
  }

  TestClock clock;
  LuKeyboardHandlerManager& keys = LuKeyboardHandlerManager::GlobalKeyboardHandlerManager();
};

// With no dialog shown, Tab stops only at the pieces and the ball, and
// Right turns whatever the focus is on: of 14 steps of Tab and Right from
// the ball, one reaches the ball again and every other one turns a piece.
// The scene's own keys (F1, Esc above; Home here) still work.
TEST_F(TabStops, AfterInfoAndPlayEveryTabButTheBallsTurnsAPiece) {
  std::string stops, turns;
  std::vector<LuKeyboardHandler*> focused;
  LuKeyboardHandler* lastPiece = nullptr;  // the Tab before the ball's
  for (int step = 0; step < 14; ++step) {
    EXPECT_TRUE(keys.ManagerHandleKeyDown(SDLK_TAB, KMOD_NONE, '\t'));
    stops += Stop();
    focused.push_back(keys.FocusedHandler());
    if (step == 7) lastPiece = keys.FocusedHandler();
    turns += Turned();
  }
  std::sort(focused.begin(), focused.begin() + 8);
  EXPECT_EQ(std::unique(focused.begin(), focused.begin() + 8), focused.begin() + 8) << "a piece was skipped";
  EXPECT_EQ(stops, "ppppppppbppppp");
  EXPECT_EQ(turns, stops);
  EXPECT_LE(std::count(turns.begin(), turns.end(), '-') + std::count(turns.begin(), turns.end(), 'b'), 1) << turns;

  // Shift+Tab goes back to the ball and then round to the last piece.
  std::string back;
  LuKeyboardHandler* pastTheBall = nullptr;
  for (int step = 0; step < 7; ++step) {
    EXPECT_TRUE(keys.ManagerHandleKeyDown(SDLK_TAB, KMOD_LSHIFT, '\t'));
    back += Stop();
    if (step == 5) pastTheBall = keys.FocusedHandler();
  }
  EXPECT_EQ(back, "ppppbpp");
  EXPECT_EQ(pastTheBall, lastPiece) << "Shift+Tab from the ball reached another piece than the last";

  EXPECT_TRUE(keys.ManagerHandleKeyDown(SDLK_HOME, KMOD_NONE, 0));
  Passes(1000);
  EXPECT_LT(Moved(scene->WorldRotator()->GetPreviousTransformation(), Lu3DTransformation()), 1e-3f)
      << "Home did not put the ball back";
}

}  // namespace
