// The sphere puzzle node: a build's progress values, the layout and the
// scrambled start a puzzle without a usable progress file takes, progress
// written only after a build and read back, written again soon after the
// player's moves, progress files that list only some cells, refused
// progress files and puzzle files that show no picture (both told to the
// player), switching puzzles.
#include "puzzle/earth_node.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <string>

#include "foundation/background_writer.h"
#include "foundation/file_writing.h"
#include "foundation/keyboard_handler.h"
#include "foundation/settings.h"
#include "foundation/unreadable_files.h"
#include "puzzle/puzzle_names.h"
#include "puzzle/scramble.h"
#include "puzzle_test_support.h"
#include "support/held_writer.h"
#include "support/scoped_global.h"
#include "support/unreadable_notes.h"
#include "support/unwritable_folder.h"
#include "support/writer_waits.h"

namespace {

using puzzletest::DataFolder;
using puzzletest::Recorder;

const int k24[4] = {4, 8, 8, 4};

// The task manager's clock while a ClockScope lives.
uint32_t gNow = 0;

struct ClockScope {
  explicit ClockScope(uint32_t start) {
    gNow = start;
    LuTaskManager::SetTickSource([] { return gNow; });
  }
  ~ClockScope() { LuTaskManager::SetTickSource(nullptr); }
};

// A few main-loop passes of every task, then the end of the writes they
// handed to the background writer.
void RunPasses() {
  for (int i = 0; i < 3; ++i) LuTaskManager::GlobalTaskManager().DoTasks();
  ASSERT_TRUE(LuBackgroundWriter::Shared().WaitForAll(testsupport::kWriterWaitMs));
}

// What a piece's rotator tells the node: a drag begins (true) or a drag,
// wheel step or Ctrl-click ends (false).
void Dragging(LuEarthNode& node, int row, int col, bool dragging) {
  LuManualRotatorNode* rotator = node.GetRotator(row, col);
  rotator->mDraggingOutlet.Notify(&dragging, rotator);
}

LuPuzzleProgress Stored(const std::string& path) {
  LuPuzzleProgress progress;
  ReadPuzzleProgress(SDL_RWFromFile(path.c_str(), "rb"), progress);
  return progress;
}

// Every piece of the 24-piece layout back in its place (the node starts a
// puzzle scrambled).
void PlaceAll(LuEarthNode& node) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < k24[r]; ++c) node.GetRotator(r, c)->SetPreviousTransformation(Lu3DTransformation());
}

int Rotators(LuEarthNode& node) {
  int n = 0;
  for (unsigned i = 0; i < node.mChildren.size; ++i)
    if (dynamic_cast<LuManualRotatorNode*>(node.mChildren[i].get())) ++n;
  return n;
}

TEST(EarthNode, BuildOfAMapPuzzleReportsProgressInOrder) {
  DataFolder data;
  SDL_Surface* map = puzzletest::Solid(4096, 2048, 0x3080C0FFu);
  puzzletest::WritePNG("scratch-map.png", map);
  SDL_FreeSurface(map);
  TempFolder::Write("scratch-config.xml", puzzletest::ConfigText(24));
  ASSERT_TRUE(puzzletest::WriteArchive("alpha", {{"picture", "scratch-map.png"}, {"config", "scratch-config.xml"}}));

  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "alpha", false));
  Recorder<float> progress;
  Recorder<bool> initialised;
  ConnectionManager::_Connect(node->mProgressOutlet, progress.observer);
  ConnectionManager::_Connect(node->mInitialisedOutlet, initialised.observer);
  node->PerformTask(0, 0);
  node->PerformTask(10, 1);  // later passes do nothing

  // Without a progress file the size comes from the puzzle's "config".
  EXPECT_EQ(node->Board().Pieces(), 24);
  EXPECT_EQ(node->Board().Rings(), 4);
  ASSERT_EQ(progress.values.size(), 2u + 24u + 1u);
  EXPECT_EQ(progress.values[0], 0.0f);
  EXPECT_FLOAT_EQ(progress.values[1], 2.0f / 6);
  // The first piece reports 2 / 6 again, then every piece a little more.
  EXPECT_FLOAT_EQ(progress.values[2], 2.0f / 6);
  for (size_t i = 3; i < progress.values.size(); ++i) EXPECT_GT(progress.values[i], progress.values[i - 1]) << i;
  EXPECT_FLOAT_EQ(progress.values[progress.values.size() - 2], (5 + 3.0f / 4) / 6);
  EXPECT_EQ(progress.values.back(), 1.0f);
  EXPECT_EQ(initialised.values, std::vector<bool>{true});
  // Every cell has a rotator of its own; every piece sits alone, away
  // from its place (the puzzle's scrambled start).
  EXPECT_EQ(Rotators(*node), 512);
  EXPECT_EQ(node->Board().Snapped(), 0);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < k24[r]; ++c) {
      ASSERT_NE(node->GetPatch(r, c), nullptr) << r << " " << c;
      ASSERT_NE(node->GetGroup(r, c), nullptr);
      EXPECT_EQ(node->GetGroup(r, c)->GetSize(), 1);
      EXPECT_FALSE(LuEarthNode::Almost2Identity(node->GetRotator(r, c)->GetTransformation())) << r << " " << c;
    }
  EXPECT_EQ(node->GetPatch(0, 4), nullptr);
  // The patch is the rendered piece: opaque at its middle.
  SDL_Surface* picture = node->GetPatch(1, 2)->GetSurface();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(getpixel(picture, picture->w / 2, picture->h / 2) & 0xFF, 0xFFu);
}

TEST(EarthNode, ProgressIsWrittenAfterABuildAndReadBack) {
  DataFolder data;
  puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
  const Lu3DTransformation turned = Lu3DRotationZ(1.0f) * Lu3DRotationX(0.5f);
  {
    LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
    node->PerformTask(0, 0);
    ASSERT_EQ(node->Board().Pieces(), 24);
    PlaceAll(*node);
    node->GetRotator(1, 3)->SetPreviousTransformation(turned);
  }
  puzzletest::WritesEnded();
  std::string text = TempFolder::Read("puzzles/tiles.rxs");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n", 0), 0u);
  EXPECT_NE(text.find("<Size Rows='4' Columns='32' Pieces='24' />"), std::string::npos);
  EXPECT_FALSE(TempFolder::Exists("puzzles/tiles.rxs.tmp"));

  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
  Recorder<bool> snapped;
  ConnectionManager::_Connect(node->mSnappedOutlet, snapped.observer);
  node->PerformTask(0, 0);
  const Lu3DTransformation read = node->GetRotator(1, 3)->GetTransformation();
  EXPECT_NEAR(read.m00, turned.m00, 2e-3);
  EXPECT_NEAR(read.m12, turned.m12, 2e-3);
  EXPECT_NEAR(read.m21, turned.m21, 2e-3);
  // The pieces in place join again; the turned one stays alone.
  EXPECT_EQ(node->Board().Snapped(), 22);
  EXPECT_EQ(snapped.values.size(), 22u);
  EXPECT_EQ(node->GetGroup(1, 3)->GetSize(), 1);
  EXPECT_EQ(node->GetGroup(0, 0)->GetSize(), 23);
}

TEST(EarthNode, NothingIsWrittenForAPuzzleNeverBuilt) {
  DataFolder data;
  { LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "gamma", false)); }
  puzzletest::WritesEnded();  // nor handed over to be written
  EXPECT_FALSE(TempFolder::Exists("puzzles/gamma.rxs"));
}

TEST(EarthNode, APuzzleWithoutSizeTakesTheCatalogueThenNinetySix) {
  DataFolder data;
  puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
  node->PerformTask(0, 0);
  ASSERT_EQ(node->Board().Pieces(), 24);
  // No puzzle file, no progress file, no catalogue: not the previous
  // puzzle's 24 but the default.
  EXPECT_TRUE(node->Play("missing"));
  EXPECT_EQ(node->Board().Pieces(), 96);
  EXPECT_FALSE(node->Play("missing"));
  // The catalogue's count when it knows the puzzle.
  LuEarthNode::sCataloguePieces = [](const Lustring& name) { return name == "listed" ? 40 : 0; };
  EXPECT_TRUE(node->Play("listed"));
  LuEarthNode::sCataloguePieces = nullptr;
  EXPECT_EQ(node->Board().Pieces(), 40);
  EXPECT_EQ(node->Board().Rings(), 6);
  // Leaving "tiles" handed its progress to the writer, which wrote it.
  puzzletest::WritesEnded();
  EXPECT_TRUE(TempFolder::Exists("puzzles/tiles.rxs"));
  EXPECT_FALSE(node->LastWriteFailed());
}

// The setting names the puzzle played as soon as it is built, so a crash
// or a kill opens it again, not the puzzle of the run before.
TEST(EarthNode, TheCurrentPuzzleIsWrittenWhenItIsBuiltOrSwitchedTo) {
  DataFolder data;
  puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
  puzzletest::WritePiecePuzzle("other", 24, 4, k24);
  TempFolder::Write("rondix.dat", "currentpuzzle\tbefore\n");
  LuSettings::GlobalSettings().SetSettings(new LuSimpleSettingsImp(Lustring("rondix.dat")));
  {
    LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
    ASSERT_TRUE(LuBackgroundWriter::Shared().WaitForAll(testsupport::kWriterWaitMs));
    EXPECT_EQ(TempFolder::Read("rondix.dat"), "currentpuzzle\tbefore\n") << "not before the build";
    node->PerformTask(0, 0);
    ASSERT_TRUE(LuBackgroundWriter::Shared().WaitForAll(testsupport::kWriterWaitMs));
    EXPECT_EQ(TempFolder::Read("rondix.dat"), "currentpuzzle\ttiles\n");
    EXPECT_TRUE(node->Play("other"));
    ASSERT_TRUE(LuBackgroundWriter::Shared().WaitForAll(testsupport::kWriterWaitMs));
    EXPECT_EQ(TempFolder::Read("rondix.dat"), "currentpuzzle\tother\n");
  }
  LuSettings::GlobalSettings().SetSettings(nullptr);
}

// A switch on a disk that does not answer: the left puzzle's progress is
// handed over, not waited for, and read as handed over when the player
// comes back to it before it is written.
TEST(EarthNode, ASwitchWaitsForNoWriteAndComesBackToWhatWasHandedOver) {
  DataFolder data;
  puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
  puzzletest::WritePiecePuzzle("other", 24, 4, k24);
  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
  node->PerformTask(0, 0);
  puzzletest::WritesEnded();
  const Lu3DTransformation turned = Lu3DRotationZ(2.0f);
  {
    testsupport::HeldWriter held;
    node->GetRotator(0, 1)->SetPreviousTransformation(turned);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(node->Play("other"));
    EXPECT_TRUE(node->Play("tiles"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "a switch waited for the disk";
    // Read back as the file keeps it, to three decimals.
    EXPECT_NEAR(node->GetRotator(0, 1)->GetTransformation().m01, turned.m01, 2e-3);
    EXPECT_EQ(held.Entered(), 1) << "the left puzzle's write is under way";
  }
  puzzletest::WritesEnded();
  EXPECT_NEAR(Stored("puzzles/tiles.rxs").orientation[0][1].m01, turned.m01, 2e-3);
  // Left unchanged, a puzzle is not written again.
  testsupport::HeldWriter counted(LuBackgroundWriter::Shared(), true);
  EXPECT_TRUE(node->Play("other"));
  puzzletest::WritesEnded();
  EXPECT_EQ(counted.Entered(), 0);
}

TEST(EarthNode, AFailedWriteIsReportedAndKeepsTheOldFile) {
  DataFolder data;
  puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
  node->PerformTask(0, 0);
  ASSERT_TRUE(node->WriteProgress());
  const std::string before = TempFolder::Read("puzzles/tiles.rxs");
  node->GetRotator(0, 0)->SetPreviousTransformation(Lu3DRotationZ(1.0f));
  LuFileWriting::ResetFailedSavesForTests();
  {
    testfolders::ReadOnlyFolder locked(data.File("puzzles"));
    if (!locked.Ok()) GTEST_SKIP() << "no read-only folder can be made here";
    EXPECT_FALSE(node->WriteProgress());
    EXPECT_TRUE(node->LastWriteFailed());
    EXPECT_EQ(TempFolder::Read("puzzles/tiles.rxs"), before);
  }
  // Noted for the player once.
  LuFileWriting::FailedSave failure;
  ASSERT_TRUE(LuFileWriting::TakeFailedSave(&failure));
  EXPECT_EQ(failure.path, "puzzles/tiles.rxs");
  EXPECT_NE(failure.error, 0);
  EXPECT_TRUE(node->WriteProgress());
  EXPECT_FALSE(node->LastWriteFailed());
  EXPECT_FALSE(LuFileWriting::TakeFailedSave(&failure));
  LuFileWriting::ResetFailedSavesForTests();
}

TEST(EarthNode, ARefusedProgressFileIsKeptAsideAndChangesNothing) {
  DataFolder data;
  puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
  const std::string hostile =
      "<?xml version=\"1.0\"?><JigsawPuzzle3D><JigsawGeneral><Size Rows='40' Pieces='100' /></JigsawGeneral>"
      "<Pieces><t row='0' col='0' XX='nan' /></Pieces></JigsawPuzzle3D>";
  TempFolder::Write("puzzles/tiles.rxs", hostile);
  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
  node->PerformTask(0, 0);
  EXPECT_EQ(node->Board().Pieces(), 24);
  EXPECT_EQ(node->Board().Snapped(), 0);
  EXPECT_FALSE(LuEarthNode::Almost2Identity(node->GetRotator(0, 0)->GetTransformation()));
  EXPECT_EQ(TempFolder::Read("puzzles/tiles.rxs.bad"), hostile);
}

// A progress file of the 24-piece "tiles" puzzle holding these cell
// elements, as a player or another program might leave one.
std::string TilesProgress(const std::string& cells) {
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<JigsawPuzzle3D StaticPuzzle='puzzles/tiles.rxp' >\n"
         "\t<JigsawGeneral Snapped='0' Nick='tiles' >\n\t\t<Size Rows='4' Columns='32' Pieces='24' />\n"
         "\t</JigsawGeneral>\n\t<Pieces>\n" +
         cells + "\t</Pieces>\n</JigsawPuzzle3D>\n";
}

std::string Cell(int row, int col, bool turned) {
  std::string s = "\t\t<t row='" + std::to_string(row) + "' col='" + std::to_string(col) + "' ";
  // A turn of one radian about the axis through the poles, as written.
  if (turned) s += "XX='0.54' XY='-0.841' XZ='0.0' YX='0.841' YY='0.54' YZ='0.0' ZX='0.0' ZY='0.0' ZZ='1.0' ";
  return s + "/>\n";
}

TEST(EarthNode, AProgressFileListingSomeCellsTurnsThoseAndLeavesTheRest) {
  std::string ringZero, twice;
  for (int c = 0; c < 4; ++c) ringZero += Cell(0, c, c == 1);
  // Every cell, and (2, 5) again further on: the later element wins.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < k24[r]; ++c) twice += Cell(r, c, false);
  twice += Cell(2, 5, true);
  const struct {
    const char* name;
    std::string text;
    int row, col;  // the one turned cell
  } cases[] = {{"only ring 0", TilesProgress(ringZero), 0, 1}, {"a cell twice", TilesProgress(twice), 2, 5}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    DataFolder data;
    puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
    TempFolder::Write("puzzles/tiles.rxs", test.text);
    LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
    node->PerformTask(0, 0);
    EXPECT_FALSE(TempFolder::Exists("puzzles/tiles.rxs.bad"));
    ASSERT_EQ(node->Board().Pieces(), 24);
    const Lu3DTransformation turned = node->GetRotator(test.row, test.col)->GetTransformation();
    EXPECT_NEAR(turned.m00, 0.54f, 1e-3);
    EXPECT_NEAR(turned.m10, 0.841f, 1e-3);
    // The other 23 pieces are in place and join; the turned one stays out.
    EXPECT_EQ(node->Board().Snapped(), 22);
    EXPECT_EQ(node->GetGroup(test.row, test.col)->GetSize(), 1);
  }
}

TEST(EarthNode, EachRefusedProgressFileIsKeptBesideTheEarlierOnes) {
  DataFolder data;
  puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "other", false));
  node->PerformTask(0, 0);
  const char* const kAside[] = {"puzzles/tiles.rxs.bad", "puzzles/tiles.rxs.bad.1", "puzzles/tiles.rxs.bad.2"};
  for (int i = 0; i < 3; ++i) {
    const std::string damaged = "<JigsawPuzzle3D>damaged " + std::to_string(i);
    TempFolder::Write("puzzles/tiles.rxs", damaged);
    ASSERT_TRUE(node->Play("tiles"));
    EXPECT_EQ(TempFolder::Read(kAside[i]), damaged) << i;
    // Leaving the puzzle writes a sound file in the damaged one's place.
    ASSERT_TRUE(node->Play("other"));
    puzzletest::WritesEnded();
    EXPECT_NE(TempFolder::Read("puzzles/tiles.rxs"), damaged);
  }
  puzzletest::WritesEnded();
  EXPECT_EQ(TempFolder::Read("puzzles/tiles.rxs.bad"), "<JigsawPuzzle3D>damaged 0");
  EXPECT_EQ(TempFolder::Read("puzzles/tiles.rxs.bad.1"), "<JigsawPuzzle3D>damaged 1");
}

TEST(EarthNode, MovesAreWrittenSoonAfterTheyEndButNotDuringADrag) {
  DataFolder data;
  puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
  ClockScope clock(50000);
  const std::string path = "puzzles/tiles.rxs";
  const Lu3DTransformation turned = Lu3DRotationZ(1.0f);
  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
  node->PerformTask(0, 0);
  // The build handed the scrambled start to the writer; nothing more waits.
  RunPasses();
  ASSERT_TRUE(TempFolder::Exists(path));
  const std::string start = TempFolder::Read(path);
  RunPasses();
  EXPECT_EQ(TempFolder::Read(path), start);

  // A turn that ends in place joins; the next pass writes it, not the
  // rotator's own call.
  gNow += 1000;
  PlaceAll(*node);
  Dragging(*node, 0, 0, false);
  ASSERT_GT(node->Board().Snapped(), 0);
  EXPECT_EQ(TempFolder::Read(path), start);
  RunPasses();
  EXPECT_NE(TempFolder::Read(path).find("Snapped='" + std::to_string(node->Board().Snapped()) + "'"),
            std::string::npos);
  const std::string first = TempFolder::Read(path);

  // A second move within the second waits for it; a drag that begins
  // meanwhile holds the write until it ends, however long it takes.
  gNow += 300;
  node->GetRotator(2, 5)->SetPreviousTransformation(turned);
  Dragging(*node, 2, 5, false);
  RunPasses();
  EXPECT_EQ(TempFolder::Read(path), first);
  gNow += 200;
  Dragging(*node, 1, 3, true);
  gNow += 5000;
  RunPasses();
  EXPECT_EQ(TempFolder::Read(path), first);
  node->GetRotator(1, 3)->SetPreviousTransformation(turned);
  Dragging(*node, 1, 3, false);
  RunPasses();
  LuPuzzleProgress stored = Stored(path);
  EXPECT_NEAR(stored.orientation[2][5].m10, turned.m10, 1e-3);
  EXPECT_NEAR(stored.orientation[1][3].m10, turned.m10, 1e-3);
  // Written, the game rests: no task runs until the next change.
  EXPECT_FALSE(node->ProgressWaiting());
  EXPECT_FALSE(LuTaskManager::GlobalTaskManager().AnyEnabled());

  // Shuffle is written too.
  gNow += 1000;
  node->ShuffleCallback(true, nullptr);
  RunPasses();
  EXPECT_NE(TempFolder::Read(path).find("Snapped='0'"), std::string::npos);
  EXPECT_FALSE(LuTaskManager::GlobalTaskManager().AnyEnabled());
}

TEST(EarthNode, AKeyTurnOfAPieceIsWrittenOnceItEnds) {
  DataFolder data;
  puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
  ClockScope clock(50000);
  const std::string path = "puzzles/tiles.rxs";
  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
  node->PerformTask(0, 0);
  RunPasses();
  // The scrambled start, written after the build.
  const std::string start = TempFolder::Read(path);
  LuManualRotatorNode* rotator = node->GetRotator(2, 5);
  ASSERT_TRUE(rotator->HandleKeyDown(SDLK_RIGHT, KMOD_NONE, 0));
  RunPasses();
  // Halfway through the turn nothing waits to be written.
  gNow += 500;
  RunPasses();
  EXPECT_FALSE(node->ProgressWaiting());
  EXPECT_EQ(TempFolder::Read(path), start);
  gNow += 600;
  RunPasses();
  ASSERT_NE(TempFolder::Read(path), start) << "the ended key turn was not written";
  const Lu3DTransformation end = rotator->GetPreviousTransformation();
  ASSERT_GT(std::fabs(end.m10), 0.9f) << "a quarter turn about z";
  const LuPuzzleProgress stored = Stored(path);
  EXPECT_NEAR(stored.orientation[2][5].m10, end.m10, 1e-3);
  EXPECT_NEAR(stored.orientation[2][5].m00, end.m00, 1e-3);
  EXPECT_FALSE(node->ProgressWaiting());
}

TEST(EarthNode, TheSaveTaskIsQuiet) {
  DataFolder data;
  puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
  ClockScope clock(50000);
  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
  node->PerformTask(0, 0);
  RunPasses();
  // A write waits out the spacing after the last one: the save task runs,
  // but nothing that draws does.
  Dragging(*node, 2, 5, false);
  RunPasses();
  gNow += 100;
  Dragging(*node, 2, 5, false);
  RunPasses();
  ASSERT_TRUE(node->ProgressWaiting());
  EXPECT_TRUE(LuTaskManager::GlobalTaskManager().AnyEnabled());
  EXPECT_FALSE(LuTaskManager::GlobalTaskManager().AnyDrawingEnabled());
}

TEST(EarthNode, NoProgressIsWrittenOnASolvedStartOrWithoutAStore) {
  const struct {
    const char* name;
    bool* setting;
    bool value;
    const char* damagedAs;  // where a refused file ends
    const char* told;       // and what the player is told of it
  } cases[] = {
      {"solved start", &LuEarthNode::sSolved, true, "other.rxs.bad", "It was kept as: \"puzzles/other.rxs.bad\"."},
      {"no store", &LuEarthNode::sStoreProgress, false, "other.rxs", "It was left where it was."}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    LuUnreadableFiles::ResetForTests();
    DataFolder data;
    puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
    puzzletest::WritePiecePuzzle("other", 24, 4, k24);
    // A file the reader refuses is kept aside only with a store.
    TempFolder::Write("puzzles/other.rxs", "<JigsawPuzzle3D>damaged");
    ClockScope clock(1000);
    testsupport::ScopedGlobal<bool> setting(*test.setting, test.value);
    {
      LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
      node->PerformTask(0, 0);
      Dragging(*node, 0, 0, false);
      node->ShuffleCallback(true, nullptr);
      gNow += 5000;
      RunPasses();
      EXPECT_FALSE(LuTaskManager::GlobalTaskManager().AnyEnabled());
      EXPECT_TRUE(node->Play("other"));
      Dragging(*node, 0, 0, false);
      gNow += 5000;
      RunPasses();
    }
    puzzletest::WritesEnded();
    EXPECT_EQ(TempFolder::Names(data.File("puzzles")),
              (std::set<std::string>{"other.rxp", test.damagedAs, "tiles.rxp"}));
    EXPECT_EQ(TempFolder::Read(std::string("puzzles/") + test.damagedAs), "<JigsawPuzzle3D>damaged");
    LuUnreadableFiles::Note note;
    ASSERT_TRUE(LuUnreadableFiles::Take(&note));
    EXPECT_EQ(note.path, "puzzles/other.rxs");
    EXPECT_NE(note.message.English().find(test.told), std::string::npos) << note.message.English();
    LuUnreadableFiles::ResetForTests();
  }
}

TEST(EarthNode, AFailedWriteDuringPlayIsReportedOnceAndTriedAgainAtTheNextMove) {
  DataFolder data;
  puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
  ClockScope clock(1000);
  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
  node->PerformTask(0, 0);
  puzzletest::WritesEnded();  // the scrambled start, before the folder is locked
  const std::string start = TempFolder::Read("puzzles/tiles.rxs");
  LuFileWriting::ResetFailedSavesForTests();
  LuFileWriting::FailedSave failure;
  {
    testfolders::ReadOnlyFolder locked(data.File("puzzles"));
    if (!locked.Ok()) GTEST_SKIP() << "no read-only folder can be made here";
    for (int move = 0; move < 2; ++move) {
      gNow += 1000;
      node->GetRotator(0, 0)->SetPreviousTransformation(Lu3DRotationZ(1.0f + static_cast<float>(move)));
      Dragging(*node, 0, 0, false);
      RunPasses();
      EXPECT_TRUE(node->LastWriteFailed());
      // Not tried again and again while nothing changes.
      EXPECT_FALSE(LuTaskManager::GlobalTaskManager().AnyEnabled());
      EXPECT_EQ(LuFileWriting::TakeFailedSave(&failure), move == 0) << move;
    }
    puzzletest::WritesEnded();
    EXPECT_EQ(TempFolder::Read("puzzles/tiles.rxs"), start);
  }
  EXPECT_EQ(failure.path, "puzzles/tiles.rxs");
  gNow += 1000;
  Dragging(*node, 0, 0, false);
  RunPasses();
  EXPECT_FALSE(node->LastWriteFailed());
  EXPECT_TRUE(TempFolder::Exists("puzzles/tiles.rxs"));
  LuFileWriting::ResetFailedSavesForTests();
}

TEST(EarthNode, SolvedStartRestoresNoProgress) {
  DataFolder data;
  puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
  {
    LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
    node->PerformTask(0, 0);
    node->GetRotator(0, 1)->SetPreviousTransformation(Lu3DRotationZ(2.0f));
  }
  puzzletest::WritesEnded();
  const std::string saved = TempFolder::Read("puzzles/tiles.rxs");
  LuEarthNode::sSolved = true;
  {
    LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
    node->PerformTask(0, 0);
    EXPECT_TRUE(node->GetRotator(0, 1)->GetTransformation() == Lu3DTransformation());
    EXPECT_EQ(node->Board().Snapped(), 0);
  }
  LuEarthNode::sSolved = false;
  // The real progress is still there, once anything handed over is written.
  puzzletest::WritesEnded();
  EXPECT_EQ(TempFolder::Read("puzzles/tiles.rxs"), saved);
}

// Whether text holds part.
bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(EarthNode, ARefusedProgressFileIsToldOnceWithWhereItWasKept) {
  LuUnreadableFiles::ResetForTests();
  DataFolder data;
  puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
  puzzletest::WritePiecePuzzle("other", 24, 4, k24);
  TempFolder::Write("puzzles/tiles.rxs", "<JigsawPuzzle3D>damaged");
  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
  node->PerformTask(0, 0);
  std::vector<LuUnreadableFiles::Note> notes = testsupport::TakeUnreadableNotes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].path, "puzzles/tiles.rxs");
  EXPECT_EQ(notes[0].message.English(),
            "Your progress file could not be read: \"puzzles/tiles.rxs\". It is damaged, or it is not a progress "
            "file. It was kept as: \"puzzles/tiles.rxs.bad\". The puzzle starts again with its pieces scrambled.");
  EXPECT_EQ(TempFolder::Read("puzzles/tiles.rxs.bad"), "<JigsawPuzzle3D>damaged");
  // Damaged again in the same run: kept aside again, told once a run.
  ASSERT_TRUE(node->Play("other"));
  puzzletest::WritesEnded();  // the sound start written in its place
  TempFolder::Write("puzzles/tiles.rxs", "<JigsawPuzzle3D>damaged again");
  ASSERT_TRUE(node->Play("tiles"));
  EXPECT_EQ(TempFolder::Read("puzzles/tiles.rxs.bad.1"), "<JigsawPuzzle3D>damaged again");
  // Sound files and a puzzle played before tell nothing.
  ASSERT_TRUE(node->Play("other"));
  EXPECT_TRUE(testsupport::TakeUnreadableNotes().empty());
  LuUnreadableFiles::ResetForTests();
}

// The shipped content of these tests, beside the data folder's puzzles.
Lustring ShippedInTests(const Lustring& name) { return Lustring("shipped/") + PuzzleDynamicFilename(name); }

// A puzzle without a usable progress file of its own, and what it starts
// with: the shipped table when the shipped progress file is usable, else
// its own scramble.
struct UnplayedStart {
  const char* name;
  const char* own;          // its progress file: null none
  bool shipped;             // a usable shipped progress file
  const char* shippedText;  // else the shipped file's text: null none
  const char* told;         // what the player is told it starts with, null nothing
};

// A whole shipped progress file of the 40-piece layout.
const char kForty[] =
    "<?xml version=\"1.0\"?><JigsawPuzzle3D><JigsawGeneral><Size Rows='6' Columns='32' Pieces='40' />"
    "</JigsawGeneral><Pieces><t row='0' col='0' /></Pieces></JigsawPuzzle3D>";
// Well-formed progress files of the puzzle's 24 pieces that give no piece
// (an empty table; only cells without a rotator or outside the layout),
// one of them claiming joins, and one of another size.
const char kNoPiece[] =
    "<?xml version=\"1.0\"?><JigsawPuzzle3D><JigsawGeneral Snapped='7'><Size Rows='4' Columns='32' Pieces='24' />"
    "</JigsawGeneral><Pieces /></JigsawPuzzle3D>";
const char kNoPieceListed[] =
    "<?xml version=\"1.0\"?><JigsawPuzzle3D><JigsawGeneral><Size Rows='4' Columns='32' Pieces='24' />"
    "</JigsawGeneral><Pieces><t row='-1' column='-1' /><t row='4' col='0' /><t row='0' col='4' /></Pieces>"
    "</JigsawPuzzle3D>";
const char kNoPieceOfForty[] =
    "<?xml version=\"1.0\"?><JigsawPuzzle3D><JigsawGeneral Snapped='39'><Size Rows='6' Columns='32' Pieces='40' />"
    "</JigsawGeneral><Pieces /></JigsawPuzzle3D>";

const UnplayedStart kUnplayedStarts[] = {
    {"a puzzle file from outside", nullptr, false, nullptr, nullptr},
    {"a shipped puzzle's file gone", nullptr, true, nullptr, nullptr},
    {"a damaged file, none shipped", "<JigsawPuzzle3D>damaged", false, nullptr,
     "The puzzle starts again with its pieces scrambled."},
    {"a damaged file of a shipped puzzle", "<JigsawPuzzle3D>damaged", true, nullptr,
     "The puzzle starts again as it was shipped, with its pieces scrambled."},
    {"the shipped file damaged too", "<JigsawPuzzle3D>damaged", false, "<JigsawPuzzle3D>shipped",
     "The puzzle starts again with its pieces scrambled."},
    {"a shipped file of another size", nullptr, false, kForty, nullptr},
    {"a file that gives no piece, none shipped", kNoPiece, false, nullptr, nullptr},
    {"a file that gives no piece of a shipped puzzle", kNoPiece, true, nullptr, nullptr},
    {"a file that lists no cell of the layout", kNoPieceListed, false, nullptr, nullptr},
    {"a file of another size that gives no piece", kNoPieceOfForty, true, nullptr, nullptr},
    {"a shipped file that gives no piece", nullptr, false, kNoPiece, nullptr},
};

TEST(EarthNode, APuzzleWithoutUsableProgressStartsScrambledAndWritesThatStart) {
  testsupport::ScopedGlobal<Lustring (*)(const Lustring&)> shipped(LuEarthNode::sShippedProgress, ShippedInTests);
  // The shipped table differs from the one the name seeds.
  const LuPuzzleProgress shippedTable = ScrambledPuzzleProgress(24, 7);
  const Lustring shippedText = PuzzleProgressText(shippedTable, "puzzles/tiles.rxp", "tiles", 0);
  for (const UnplayedStart& test : kUnplayedStarts) {
    SCOPED_TRACE(test.name);
    LuUnreadableFiles::ResetForTests();
    DataFolder data;
    puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
    puzzletest::WritePiecePuzzle("other", 24, 4, k24);
    if (test.own) TempFolder::Write("puzzles/tiles.rxs", test.own);
    if (test.shipped || test.shippedText) {
      mkdir("shipped", 0755);
      mkdir("shipped/puzzles", 0755);
      TempFolder::Write("shipped/puzzles/tiles.rxs", test.shipped ? shippedText.c_str() : test.shippedText);
    }
    const LuPuzzleProgress expected =
        test.shipped ? shippedTable : ScrambledPuzzleProgress(24, PuzzleScrambleSeed(Lustring("tiles")));
    const std::string written = PuzzleProgressText(expected, "puzzles/tiles.rxp", "tiles", 0).c_str();

    LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
    node->PerformTask(0, 0);
    // Opened, left and opened again: scrambled and unjoined each time, and
    // the start written once the first build ended is the file read back.
    for (int opening = 0; opening < 2; ++opening) {
      SCOPED_TRACE(opening);
      ASSERT_EQ(node->Board().Pieces(), 24);
      EXPECT_EQ(node->Board().Snapped(), 0);
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < k24[r]; ++c) {
          ASSERT_NE(node->GetGroup(r, c), nullptr);
          EXPECT_EQ(node->GetGroup(r, c)->GetSize(), 1);
          const Lu3DTransformation t = node->GetRotator(r, c)->GetTransformation();
          EXPECT_NEAR(t.m01, expected.orientation[r][c].m01, 1e-6) << r << " " << c;
          EXPECT_NEAR(t.m12, expected.orientation[r][c].m12, 1e-6) << r << " " << c;
          EXPECT_NEAR(t.m20, expected.orientation[r][c].m20, 1e-6) << r << " " << c;
        }
      ASSERT_TRUE(LuBackgroundWriter::Shared().WaitForAll(testsupport::kWriterWaitMs));
      EXPECT_EQ(TempFolder::Read("puzzles/tiles.rxs"), written);
      ASSERT_TRUE(node->Play("other"));
      ASSERT_TRUE(node->Play("tiles"));
    }
    // A damaged file is kept aside (and told); one that gave no piece lost
    // nothing and is only replaced. The shipped one is only read.
    EXPECT_EQ(TempFolder::Exists("puzzles/tiles.rxs.bad"), test.told != nullptr);
    if (test.told) {
      EXPECT_EQ(TempFolder::Read("puzzles/tiles.rxs.bad"), test.own);
    }
    if (test.shipped) {
      EXPECT_EQ(TempFolder::Read("shipped/puzzles/tiles.rxs"), shippedText.c_str());
    }
    std::vector<LuUnreadableFiles::Note> notes = testsupport::TakeUnreadableNotes();
    ASSERT_EQ(notes.size(), test.told ? 1u : 0u);
    if (test.told) {
      const std::string told = notes[0].message.English();
      EXPECT_TRUE(Holds(told, test.told)) << told;
    }
    LuUnreadableFiles::ResetForTests();
  }
}

// Tab gives the keyboard focus to the next piece: from the last piece of a
// ring to the first of the next, over the cells without a piece; Shift+Tab
// goes back; past the last piece it stops at no empty cell either.
TEST(EarthNode, TabPassesTheKeyboardFocusFromPieceToPiece) {
  DataFolder data;
  puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
  node->PerformTask(0, 0);
  LuKeyboardHandlerManager& keys = LuKeyboardHandlerManager::GlobalKeyboardHandlerManager();
  auto focused = [&](int row, int col) {
    return keys.FocusedHandler() == static_cast<LuKeyboardHandler*>(node->GetRotator(row, col));
  };
  node->GetRotator(0, 3)->SetFocus();
  ASSERT_TRUE(focused(0, 3));
  EXPECT_TRUE(keys.ManagerHandleKeyDown(SDLK_TAB, KMOD_NONE, '\t'));
  EXPECT_TRUE(focused(1, 0));
  EXPECT_TRUE(keys.ManagerHandleKeyDown(SDLK_TAB, KMOD_LSHIFT, '\t'));
  EXPECT_TRUE(focused(0, 3));
  node->GetRotator(3, 3)->SetFocus();
  ASSERT_TRUE(focused(3, 3));
  keys.ManagerHandleKeyDown(SDLK_TAB, KMOD_NONE, '\t');
  for (int r = 0; r < kMaxRings; ++r)
    for (int c = 0; c < kMaxColumns; ++c)
      if (!node->GetGroup(r, c)) {
        EXPECT_FALSE(focused(r, c)) << r << " " << c;
      }
}

// Puzzle files that cannot show their puzzle, and what the player is told.
struct UnshownPuzzle {
  const char* name;
  const char* bytes;  // the puzzle file, null: none; "cut": a sound one cut short
  const char* problem;
};

const UnshownPuzzle kUnshownPuzzles[] = {
    {"missing", nullptr, "There is no such file."},
    {"empty", "", "It is empty."},
    {"text", "hello, no archive", "It is not a puzzle file, or it is cut short."},
    {"cut", "cut", "It is not a puzzle file, or it is cut short."},
    {"bare", "config only", "It holds no picture."},
    {"spoilt", "spoilt picture", "Its picture is damaged or cut short."},
};

TEST(EarthNode, APuzzleFileThatShowsNoPictureIsToldAndGetsNoProgressFile) {
  DataFolder data;
  TempFolder::Write("scratch-config.xml", puzzletest::ConfigText(24));
  TempFolder::Write("scratch-spoilt.png", std::string("\x89PNG\r\n\x1a\n", 8) + "not a picture");
  puzzletest::WritePiecePuzzle("whole", 24, 4, k24);
  const std::string whole = TempFolder::Read("puzzles/whole.rxp");
  for (const UnshownPuzzle& c : kUnshownPuzzles) {
    LuUnreadableFiles::ResetForTests();
    const std::string file = std::string("puzzles/") + c.name + ".rxp";
    const std::string progress = std::string("puzzles/") + c.name + ".rxs";
    const std::string bytes = c.bytes ? c.bytes : "";
    if (bytes == "cut")
      TempFolder::Write(file, whole.substr(0, whole.size() / 2));
    else if (bytes == "config only")
      ASSERT_TRUE(puzzletest::WriteArchive(c.name, {{"config", "scratch-config.xml"}}));
    else if (bytes == "spoilt picture")
      ASSERT_TRUE(puzzletest::WriteArchive(c.name, {{"picture", "scratch-spoilt.png"}}));
    else if (c.bytes)
      TempFolder::Write(file, bytes);
    const bool present = TempFolder::Exists(file);
    const std::string before = present ? TempFolder::Read(file) : std::string();
    {
      LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, c.name, false));
      node->PerformTask(0, 0);
      std::vector<LuUnreadableFiles::Note> notes = testsupport::TakeUnreadableNotes();
      ASSERT_EQ(notes.size(), 1u) << c.name;
      EXPECT_EQ(notes[0].path, file);
      const std::string told = notes[0].message.English();
      EXPECT_TRUE(Holds(told, "\"" + file + "\". " + c.problem + " It was left as it was.")) << told;
      EXPECT_TRUE(Holds(told, "no progress is kept")) << told;
      // The stand-in's progress is no progress of this puzzle.
      EXPECT_FALSE(node->WriteProgress()) << c.name;
      EXPECT_FALSE(node->LastWriteFailed()) << c.name;
    }
    puzzletest::WritesEnded();
    EXPECT_FALSE(TempFolder::Exists(progress)) << c.name;
    EXPECT_EQ(TempFolder::Exists(file), present) << c.name;
    if (present) {
      EXPECT_EQ(TempFolder::Read(file), before) << c.name;
    }
  }
  // A sound puzzle file tells nothing and keeps its progress.
  LuUnreadableFiles::ResetForTests();
  {
    LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "whole", false));
    node->PerformTask(0, 0);
    EXPECT_TRUE(testsupport::TakeUnreadableNotes().empty());
  }
  puzzletest::WritesEnded();
  EXPECT_TRUE(TempFolder::Exists("puzzles/whole.rxs"));
  LuUnreadableFiles::ResetForTests();
}

}  // namespace
