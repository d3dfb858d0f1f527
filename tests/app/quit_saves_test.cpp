// The quit on a disk that does not answer: the puzzle and the settings hand
// their files over without waiting, one deadline bounds the wait for all of
// them, and every file not seen saved by then is named; a quit writes no
// file whose text the disk holds already or the writer has been handed.
#include "app/quit_saves.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "foundation/background_writer.h"
#include "foundation/file_writing.h"
#include "foundation/settings.h"
#include "puzzle/earth_node.h"
#include "puzzle/progress_file.h"
#include "puzzle/puzzle_test_support.h"
#include "support/held_writer.h"
#include "support/writer_waits.h"

namespace {

using Clock = std::chrono::steady_clock;

const int k24[4] = {4, 8, 8, 4};

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

bool Names(const std::vector<std::string>& lines, const std::string& start, const std::string& path) {
  for (const std::string& line : lines)
    if (line.rfind(start, 0) == 0 && line.find("\"" + path + "\"") != std::string::npos) return true;
  return false;
}

// A data folder with a built puzzle and the settings store of the game,
// every first write ended.
class QuitSaves : public ::testing::Test {
 protected:
  void SetUp() override {
    // The writes of the tests before, failed ones among them, are no files
    // of this quit.
    puzzletest::WritesEnded();
    LuBackgroundWriter::Shared().ForgetOutcomesForTests();
    LuFileWriting::ResetFailedSavesForTests();
    puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
    LuSettings::GlobalSettings().SetSettings(new LuSimpleSettingsImp(Lustring("rondix.dat")));
    node = new LuEarthNode(nullptr, "tiles", false);
    node->PerformTask(0, 0);
    puzzletest::WritesEnded();
  }
  void TearDown() override {
    node = nullptr;
    LuSettings::GlobalSettings().SetSettings(nullptr);
    puzzletest::WritesEnded();
    LuFileWriting::ResetFailedSavesForTests();
  }
  // What the quit does before its wait: the scene and the settings go.
  void LeaveEverything() {
    node = nullptr;
    LuSettings::GlobalSettings().SetSettings(nullptr);
  }

  puzzletest::DataFolder data;
  LuTyped3DNode<LuEarthNode> node;
};

TEST_F(QuitSaves, OneDeadlineForEveryFileAndEachFileNotSavedByThenIsNamed) {
  testsupport::HeldWriter held;  // the disk does not answer
  node->GetRotator(0, 1)->SetPreviousTransformation(Lu3DRotationZ(2.0f));
  LuSettings::GlobalSettings().WriteKey("sound", 0L);
  ASSERT_TRUE(held.WaitUntilEntered(1));

  const Clock::time_point quit = Clock::now();
  LeaveEverything();
  EXPECT_LT(MsSince(quit), 1000) << "leaving waited for the disk";
  const std::vector<std::string> lines =
      UnsavedFilesAtQuit(LuBackgroundWriter::Shared(), quit + std::chrono::milliseconds(400));
  const long long waited = MsSince(quit);
  EXPECT_GE(waited, 400);
  EXPECT_LT(waited, 400 + 2000) << "one deadline for all files, not one each";
  EXPECT_TRUE(Names(lines, "Your progress was still being saved when the window closed:", "puzzles/tiles.rxs"));
  EXPECT_TRUE(Names(lines, "Your settings were still being saved when the window closed:", "rondix.dat"));
  EXPECT_EQ(lines.size(), 2u);

  // Once the disk answers, the last texts handed over are in the files.
  held.Open();
  puzzletest::WritesEnded();
  EXPECT_NE(TempFolder::Read("rondix.dat").find("sound\t0"), std::string::npos);
  EXPECT_EQ(held.Texts().size(), 2u) << "each file written once";
  EXPECT_TRUE(UnsavedFilesAtQuit(LuBackgroundWriter::Shared(), Clock::now()).empty());
}

TEST_F(QuitSaves, AFileWhoseWriteFailedIsNamedWithTheReason) {
  testsupport::HeldWriter held(LuBackgroundWriter::Shared(), true);
  held.Fail(ENOSPC);
  node->GetRotator(0, 1)->SetPreviousTransformation(Lu3DRotationZ(2.0f));
  LeaveEverything();
  const std::vector<std::string> lines = UnsavedFilesAtQuit(
      LuBackgroundWriter::Shared(), Clock::now() + std::chrono::milliseconds(testsupport::kWriterWaitMs));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "Your progress could not be saved. It was to be written to: \"puzzles/tiles.rxs\". The system says: No "
            "space left on device. What was saved before is kept as it was.");
  held.Fail(0);
}

// A save that failed and that nothing hands over again (a puzzle left
// before the disk came back) is written by the quit, which then names no
// file; on a disk still failing, it is named.
TEST_F(QuitSaves, ASaveThatFailedIsWrittenAtTheQuitAndNamedOnlyWhenItFailsAgain) {
  for (bool stillFailing : {false, true}) {
    SCOPED_TRACE(stillFailing ? "the disk still fails" : "the disk is back");
    const std::string left = stillFailing ? "puzzles/failing.rxs" : "puzzles/left.rxs";
    testsupport::HeldWriter held(LuBackgroundWriter::Shared(), true);
    held.Fail(ENOSPC);
    LuBackgroundWriter::Shared().Write(left, "moves");
    puzzletest::WritesEnded();
    LuFileWriting::ResetFailedSavesForTests();  // told during play
    if (!stillFailing) held.Fail(0);
    const std::vector<std::string> lines = UnsavedFilesAtQuit(
        LuBackgroundWriter::Shared(), Clock::now() + std::chrono::milliseconds(testsupport::kWriterWaitMs));
    EXPECT_EQ(held.Entered(), 2);
    EXPECT_EQ(TempFolder::Read(left), stillFailing ? "" : "moves");
    if (stillFailing) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_TRUE(Names(lines, "Your progress could not be saved.", left));
    } else {
      EXPECT_TRUE(lines.empty()) << lines.front();
    }
    held.Fail(0);
    LuBackgroundWriter::Shared().ForgetOutcomesForTests();
  }
}

TEST_F(QuitSaves, NothingChangedWritesNothingAndAMoveSavedDuringPlayIsNotWrittenAgain) {
  {
    testsupport::HeldWriter held(LuBackgroundWriter::Shared(), true);
    // The current puzzle is named again and the settings written again,
    // with the values they have.
    LuSettings::GlobalSettings().WriteKey("currentpuzzle", "tiles");
    LeaveEverything();
    puzzletest::WritesEnded();
    EXPECT_EQ(held.Entered(), 0);
  }
  // Started again from the files written: nothing to write either.
  auto startAgain = [this] {
    LuSettings::GlobalSettings().SetSettings(new LuSimpleSettingsImp(Lustring("rondix.dat")));
    node = new LuEarthNode(nullptr, "tiles", false);
    node->PerformTask(0, 0);
    puzzletest::WritesEnded();
  };
  startAgain();
  {
    testsupport::HeldWriter held(LuBackgroundWriter::Shared(), true);
    LeaveEverything();
    puzzletest::WritesEnded();
    EXPECT_EQ(held.Entered(), 0) << "the files read say what the game would write";
  }
  startAgain();
  testsupport::HeldWriter held(LuBackgroundWriter::Shared(), true);
  // A move, saved during play once its drag ended, then the quit.
  node->GetRotator(0, 1)->SetPreviousTransformation(Lu3DRotationZ(2.0f));
  ASSERT_TRUE(node->WriteProgress());
  LeaveEverything();
  puzzletest::WritesEnded();
  EXPECT_EQ(held.Entered(), 1);
}

// A move whose save failed, on a puzzle left while the disk still failed:
// once the disk takes writes again, the move is in the puzzle's progress
// file after the quit, whether the player quits at once or first comes back
// to the puzzle (which then shows the move), and the quit names no file.
TEST(QuitAfterFailedSaves, AMoveOfAPuzzleLeftWhileItsSaveFailedIsKeptOnceTheDiskIsBack) {
  struct Case {
    const char* name;
    bool comeBack;  // Play of the first puzzle again before the quit
  };
  const Case cases[] = {
      {"leave the puzzle and quit", false},
      {"leave it and come back", true},
  };
  const Lu3DTransformation turned = Lu3DRotationZ(2.0f);
  for (const Case& c : cases) {
    puzzletest::WritesEnded();
    LuBackgroundWriter::Shared().ForgetOutcomesForTests();
    LuFileWriting::ResetFailedSavesForTests();
    puzzletest::DataFolder data;
    puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
    puzzletest::WritePiecePuzzle("other", 24, 4, k24);
    LuSettings::GlobalSettings().SetSettings(new LuSimpleSettingsImp(Lustring("rondix.dat")));
    LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
    node->PerformTask(0, 0);
    puzzletest::WritesEnded();
    const std::string before = TempFolder::Read("puzzles/tiles.rxs");
    {
      testsupport::HeldWriter held(LuBackgroundWriter::Shared(), true);
      held.Fail(ENOSPC);  // the disk is full
      node->GetRotator(0, 1)->SetPreviousTransformation(turned);
      EXPECT_FALSE(node->WriteProgress()) << c.name;
      // Leaving it hands its text over again, and the other puzzle's
      // scrambled start and the settings follow: all of them fail.
      EXPECT_TRUE(node->Play("other")) << c.name;
      puzzletest::WritesEnded();
      EXPECT_EQ(LuBackgroundWriter::Shared().Failures().size(), 3u) << c.name;
      held.Fail(0);  // the disk takes writes again
      if (c.comeBack) {
        EXPECT_TRUE(node->Play("tiles")) << c.name;
        EXPECT_NEAR(node->GetRotator(0, 1)->GetTransformation().m01, turned.m01, 2e-3) << c.name;
      }
      // The quit.
      node = nullptr;
      LuSettings::GlobalSettings().SetSettings(nullptr);
      const std::vector<std::string> lines = UnsavedFilesAtQuit(
          LuBackgroundWriter::Shared(), Clock::now() + std::chrono::milliseconds(testsupport::kWriterWaitMs));
      for (const std::string& line : lines) ADD_FAILURE() << c.name << ": the quit said: " << line;
    }
    puzzletest::WritesEnded();
    EXPECT_NE(TempFolder::Read("puzzles/tiles.rxs"), before) << c.name;
    LuPuzzleProgress stored;
    EXPECT_EQ(ReadPuzzleProgress(SDL_RWFromFile("puzzles/tiles.rxs", "rb"), stored), kProgressRead) << c.name;
    EXPECT_NEAR(stored.orientation[0][1].m01, turned.m01, 2e-3) << c.name;
    EXPECT_TRUE(TempFolder::Exists("puzzles/other.rxs")) << c.name;
    const std::string settings = TempFolder::Read("rondix.dat");
    EXPECT_NE(settings.find(c.comeBack ? "currentpuzzle\ttiles" : "currentpuzzle\tother"), std::string::npos)
        << c.name << ": " << settings;
    LuFileWriting::ResetFailedSavesForTests();
  }
}

// A progress file that does not say what the game would write (here, a
// count of joins the snap search does not find) is written again once.
TEST_F(QuitSaves, AProgressFileThatSaysOtherwiseIsWrittenAgain) {
  node = nullptr;
  puzzletest::WritesEnded();
  std::string text = TempFolder::Read("puzzles/tiles.rxs");
  const size_t at = text.find("Snapped='");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 10, "Snapped='5");
  TempFolder::Write("puzzles/tiles.rxs", text);
  node = new LuEarthNode(nullptr, "tiles", false);
  node->PerformTask(0, 0);
  testsupport::HeldWriter held(LuBackgroundWriter::Shared(), true);
  node = nullptr;
  puzzletest::WritesEnded();
  EXPECT_EQ(held.Entered(), 1);
  EXPECT_EQ(TempFolder::Read("puzzles/tiles.rxs").find("Snapped='5"), std::string::npos);
}

}  // namespace
