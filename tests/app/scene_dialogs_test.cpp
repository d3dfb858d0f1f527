// The main scene's small dialogs: the mark-up of the formatted ones (well
// formed, translations kept as plain text, the right keys named), the
// addresses their links may open, the Loading dialog's bar, the Shuffle
// dialog's answers and the Warning of a failed write or of a file that
// could not be used.
#include "app/scene_dialogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "app/menu_bar.h"
#include "app/orbel_scene.h"
#include "foundation/background_writer.h"
#include "foundation/file_writing.h"
#include "foundation/localisation.h"
#include "foundation/settings.h"
#include "foundation/unreadable_files.h"
#include "platform/data_folder.h"
#include "platform/menu_model.h"
#include "puzzle/puzzle_test_support.h"
#include "richtext/formatted_text.h"
#include "scene3d/node_view3d.h"
#include "support/hostile_files.h"
#include "support/key_recorder.h"
#include "support/scoped_global.h"
#include "support/temp_folder.h"
#include "support/writer_waits.h"

namespace {

// Every tag of the text, in order, as written between "<" and ">"; fails
// the test on a "<" without its ">".
std::vector<std::string> Tags(const std::string& text) {
  std::vector<std::string> tags;
  for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
    size_t end = text.find('>', at);
    EXPECT_NE(end, std::string::npos) << "unclosed tag at " << at;
    if (end == std::string::npos) break;
    tags.push_back(text.substr(at + 1, end - at - 1));
  }
  return tags;
}

// True when every element is closed in the order it was opened ("img" has
// no end tag).
bool WellFormed(const std::string& text) {
  std::vector<std::string> open;
  for (const std::string& tag : Tags(text)) {
    std::string name = tag.substr(tag[0] == '/' ? 1 : 0);
    name = name.substr(0, name.find(' '));
    if (name == "img") continue;
    if (tag[0] != '/') {
      open.push_back(name);
    } else {
      if (open.empty() || open.back() != name) return false;
      open.pop_back();
    }
  }
  return open.empty();
}

// A language pack whose every text tries to add a link and a picture.
class HostileStrings : public LuLocalisationImp {
 public:
  const char* GetString(const Lustring&, const char*) override {
    return "<a href=\"file:///etc/passwd\"><img src=\"x.png\">&amp;</a>";
  }
  Lustring GetCode() override { return Lustring("xx"); }
};

TEST(SceneDialogTexts, AreWellFormedAndNameTheRealKeys) {
  const Lustring texts[] = {InfoDialogText(), CreditsDialogText(), AboutDialogText(), AboutCreditsText()};
  for (const Lustring& text : texts) EXPECT_TRUE(WellFormed(text.c_str())) << text.c_str();
  std::string info = InfoDialogText().c_str();
  EXPECT_NE(info.find("Full screen:     </td><td>F11<"), std::string::npos);
  EXPECT_NE(info.find("Close a dialog:     </td><td>Esc<"), std::string::npos);
  EXPECT_NE(info.find("by keys:     </td><td>Tab gives the next piece the keyboard focus"), std::string::npos);
  EXPECT_NE(info.find("<td align=\"right\" width=\"250\">Dragging a piece:"), std::string::npos);
  EXPECT_EQ(info.find("Esc</td></tr><tr><td align=\"right\">Show"), std::string::npos);
  // The ampersand of a text is an entity, not the start of one.
  EXPECT_NE(AboutCreditsText().find("Concept &amp; Design:"), Lustring::kNotFound);
  EXPECT_NE(AboutDialogText().find("version: 1.1.0.2"), Lustring::kNotFound);
}

TEST(SceneDialogTexts, TranslationsStayPlainText) {
  LuLocalisation::GlobalLocalisation().SetLocalisation(new HostileStrings);
  std::string about = AboutDialogText().c_str();
  std::string credits = AboutCreditsText().c_str();
  LuLocalisation::GlobalLocalisation().SetLocalisation(nullptr);
  for (const std::string& text : {about, credits}) {
    EXPECT_TRUE(WellFormed(text));
    EXPECT_EQ(text.find("<a "), std::string::npos);
    EXPECT_NE(text.find("&lt;img src=&quot;x.png&quot;&gt;"), std::string::npos);
    EXPECT_NE(text.find("&lt;a href=&quot;file:///etc/passwd&quot;&gt;"), std::string::npos);
    EXPECT_NE(text.find("&amp;amp;"), std::string::npos);
  }
  // Only the shipped pictures remain in the mark-up.
  std::vector<std::string> pictures;
  for (const std::string& tag : Tags(about))
    if (tag.compare(0, 4, "img ") == 0) pictures.push_back(tag);
  EXPECT_EQ(pictures, (std::vector<std::string>{"img src=\"logo.png\"", "img src=\"vor_logo.png\""}));
}

TEST(SceneDialogTexts, OnlyTheCreditsAddressesMayBeOpened) {
  std::vector<std::string> addresses;
  for (const std::string& tag : Tags(CreditsDialogText().c_str()))
    if (tag.compare(0, 8, "a href=\"") == 0) addresses.push_back(tag.substr(8, tag.size() - 9));
  ASSERT_EQ(addresses.size(), 10u);
  for (const std::string& address : addresses) {
    EXPECT_TRUE(IsDialogLinkAddress(address.c_str())) << address;
    EXPECT_TRUE(address.compare(0, 7, "http://") == 0 || address.compare(0, 8, "https://") == 0) << address;
  }
  for (const char* other : {"file:///etc/passwd", "https://www.libsdl.org/x", "-https://zlib.net/",
                            "https://zlib.net/\n", "", "javascript:alert(1)"})
    EXPECT_FALSE(IsDialogLinkAddress(other)) << other;
  EXPECT_FALSE(IsDialogLinkAddress(nullptr));
  // The About texts link nowhere: the game has no web pages of its own.
  for (const std::string& tag : Tags(AboutDialogText().c_str())) EXPECT_NE(tag.compare(0, 2, "a "), 0) << tag;
}

using testsupport::KeyRecorder;

bool Asked(const std::vector<std::string>& keys, const char* key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

class SceneDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    LuMenuModel::DisposeAll();
    BuildMenu();
    LuSettings::GlobalSettings().SetSettings(new LuSimpleSettingsImp(Lustring("rondix.dat")));
    scene = new OrbelScene(Lustring(""));
  }
  void TearDown() override {
    scene = nullptr;
    LuSettings::GlobalSettings().SetSettings(nullptr);
    LuMenuModel::DisposeAll();
  }

  puzzletest::DataFolder data;
  testsupport::ScopedGlobal<int> zoom{gZoomLevel, 0};
  testsupport::ScopedGlobal<int> distance{gDistanceLevel, 0};
  LuTyped3DNode<OrbelScene> scene;
};

TEST_F(SceneDialogs, LoadingBarFollowsTheBuildAndClosesAtTheEnd) {
  scene->LoadingProgressCallback(0.0f, nullptr);
  LuNode* loading = scene->Dialogs().Holder()->GetChild();
  ASSERT_NE(loading, nullptr);
  ASSERT_NE(scene->LoadingClip(), nullptr);
  EXPECT_FALSE(scene->Dialogs().Closing());
  EXPECT_EQ(scene->LoadingClip()->ClipRect().w, 0u);
  const struct {
    float progress;
    uint32_t width;
  } steps[] = {{0.5f, 150}, {0.999f, 299}, {-0.25f, 0}, {0.333f, 99}};
  for (const auto& step : steps) {
    scene->LoadingProgressCallback(step.progress, nullptr);
    EXPECT_EQ(scene->LoadingClip()->ClipRect().w, step.width) << step.progress;
    EXPECT_EQ(scene->LoadingClip()->ClipRect().h, 25u);
    EXPECT_EQ(scene->Dialogs().Holder()->GetChild(), loading);
  }
  // The end: the dialog swings out with its bar full.
  scene->LoadingProgressCallback(1.0f, nullptr);
  EXPECT_TRUE(scene->Dialogs().Closing());
  EXPECT_EQ(scene->LoadingClip()->ClipRect().w, 300u);
}

// A build's reports on a made-up clock: the start and the end are always
// presented, the others once 16 ms have passed since the last frame ended,
// however slowly or quickly the frames and the pieces come.
TEST(LoadingFramePacer, PresentsTheEndsAndAtMostOneFramePerInterval) {
  LoadingFramePacer pacer;
  const struct {
    float progress;
    Uint32 now;        // when the report comes
    bool due;          // whether it gets a frame
    Uint32 frameDone;  // when its frame ends (when due)
  } steps[] = {
      {0.0f, 1000, true, 1010},   // the start
      {0.1f, 1011, false, 0},     // 1 ms after the frame: too soon
      {0.2f, 1025, false, 0},     // 15 ms
      {0.3f, 1026, true, 1060},   // 16 ms; a slow frame of 34 ms
      {0.4f, 1061, false, 0},     // the slow frame does not make the next due
      {0.5f, 1076, true, 1077},   // 16 ms after its end
      {0.999f, 1078, false, 0},   // the last piece, too soon
      {1.0f, 1079, true, 1080},   // the end, at once
      {0.0f, 1081, true, 1082},   // the next build's start, at once
      {0.05f, 1200, true, 1201},  // long after
      {-0.25f, 1202, false, 0},   // odd values follow the interval
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << step.progress << " at " << step.now);
    EXPECT_EQ(pacer.Due(step.progress, step.now), step.due);
    if (step.due) pacer.Presented(step.progress, step.frameDone);
  }
  // A clock that wraps around still counts the interval.
  LoadingFramePacer wrapping(16);
  wrapping.Presented(0.5f, 0xFFFFFFF8u);
  EXPECT_FALSE(wrapping.Due(0.6f, 0xFFFFFFFFu));
  EXPECT_TRUE(wrapping.Due(0.6f, 8u));
}

TEST_F(SceneDialogs, ShuffleYesShufflesAndCloses) {
  scene->ShowShuffleDialog();
  ASSERT_NE(scene->Dialogs().Holder()->GetChild(), nullptr);
  EXPECT_FALSE(scene->Dialogs().Closing());
  scene->ShuffleYesCallback(true, nullptr);
  EXPECT_TRUE(scene->Dialogs().Closing());
  EXPECT_STREQ(scene->HUD().PercentageText(), "0% completed");
}

TEST_F(SceneDialogs, EveryDialogReplacesTheOneShown) {
  scene->ShowInfoDialog();
  LuNode* before = scene->Dialogs().Holder()->GetChild();
  void (OrbelScene::*shows[])() = {&OrbelScene::ShowCreditsDialog, &OrbelScene::ShowAboutDialog,
                                   &OrbelScene::ShowEffectDialog,  &OrbelScene::ShowCongratulationsDialog,
                                   &OrbelScene::ShowShuffleDialog, &OrbelScene::ShowLoadingDialog};
  for (auto show : shows) {
    (scene.get()->*show)();
    LuNode* now = scene->Dialogs().Holder()->GetChild();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, before);
    before = now;
  }
}

// Save As with a name: a built puzzle of eight ready-cut pieces, "tiles".
class SaveAsTest : public SceneDialogs {
 protected:
  void SetUp() override {
    LuMenuModel::DisposeAll();
    BuildMenu();
    LuSettings::GlobalSettings().SetSettings(new LuSimpleSettingsImp(Lustring("rondix.dat")));
    const int counts[2] = {4, 4};
    puzzletest::WritePiecePuzzle("tiles", 8, 2, counts);
    original = TempFolder::Read("puzzles/tiles.rxp");
    scene = new OrbelScene(Lustring("tiles"));
    scene->Earth()->PerformTask(0, 0);
    ASSERT_EQ(scene->Earth()->Board().Pieces(), 8);
  }
  bool SaveAs(const char* name, std::string* report) {
    testing::internal::CaptureStderr();
    bool saved = scene->SaveAs(Lustring(name));
    *report = testing::internal::GetCapturedStderr();
    return saved;
  }
  std::string original;
};

TEST_F(SaveAsTest, ANewNameGetsACopyOfThePuzzleAndItsProgressFromThenOn) {
  std::string report;
  ASSERT_TRUE(SaveAs("../../elsewhere/mine.rxp", &report)) << report;
  EXPECT_TRUE(report.empty()) << report;
  EXPECT_STREQ(scene->SaveName().c_str(), "mine");
  EXPECT_STREQ(scene->Earth()->GetPuzzleName().c_str(), "mine");
  EXPECT_EQ(TempFolder::Read("puzzles/mine.rxp"), original) << "inside puzzles/, whatever folders the name had";
  EXPECT_FALSE(TempFolder::Exists("../elsewhere"));
  EXPECT_TRUE(TempFolder::Exists("puzzles/mine.rxs")) << "the progress is stored at once";
  EXPECT_EQ(TempFolder::Read("puzzles/tiles.rxp"), original);

  // Later progress goes to the new name, and so does the current puzzle.
  const std::string saved = TempFolder::Read("puzzles/mine.rxs");
  const std::string before = TempFolder::Read("puzzles/tiles.rxs");
  ASSERT_TRUE(scene->Earth()->Snap(0, 0, 0, 1));
  scene = nullptr;
  ASSERT_TRUE(LuBackgroundWriter::Shared().WaitForAll(testsupport::kWriterWaitMs));
  EXPECT_EQ(TempFolder::Read("puzzles/tiles.rxs"), before);
  EXPECT_NE(TempFolder::Read("puzzles/mine.rxs"), saved) << "the join is stored under the new name";
  scene = new OrbelScene(Lustring(""));
  EXPECT_STREQ(scene->Earth()->GetPuzzleName().c_str(), "mine") << "the current puzzle";
}

TEST_F(SaveAsTest, APuzzleFileThatIsNoRegularFileIsNeitherWaitedForNorCopied) {
  const char* names[] = {"fifo", "zero"};
  const HostileKind kinds[] = {HostileKind::kFifo, HostileKind::kLinkToDevZero};
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(MakeHostileFile(kinds[i], "puzzles/" + std::string(scene->Earth()->GetPuzzleName().c_str()) + ".rxp"));
    bool saved = false;
    std::string report;
    EXPECT_TRUE(FinishesWithoutBlocking([&] { saved = SaveAs(names[i], &report); },
                                        "puzzles/" + std::string(scene->Earth()->GetPuzzleName().c_str()) + ".rxp"))
        << HostileName(kinds[i]);
    EXPECT_TRUE(saved) << report;
    EXPECT_EQ(TempFolder::Read("puzzles/" + std::string(names[i]) + ".rxp"), "")
        << HostileName(kinds[i]) << ": made empty, as for a missing puzzle file";
  }
}

TEST_F(SaveAsTest, NamesThatNameNoNewPuzzleChangeNothingAndAreReported) {
  // A link in puzzles/ that points outside, and one that points nowhere.
  TempFolder::Write("outside.txt", "keep");
  ASSERT_EQ(symlink("../outside.txt", "puzzles/linked.rxp"), 0);
  ASSERT_EQ(symlink("../nowhere.txt", "puzzles/dangling.rxp"), 0);
  const char* refused[] = {"", ".", "..", "x/..", "tab\there", "tiles", "puzzles/tiles.rxp", "linked", "dangling.rxp"};
  for (const char* name : refused) {
    std::string report;
    EXPECT_FALSE(SaveAs(name, &report)) << name;
    EXPECT_NE(report.find("nothing was saved"), std::string::npos) << name << ": " << report;
    EXPECT_TRUE(scene->SaveName().empty()) << name;
    EXPECT_STREQ(scene->Earth()->GetPuzzleName().c_str(), "tiles") << name;
  }
  EXPECT_EQ(TempFolder::Read("puzzles/tiles.rxp"), original) << "an existing puzzle file is never replaced";
  EXPECT_EQ(TempFolder::Read("outside.txt"), "keep");
  EXPECT_FALSE(TempFolder::Exists("nowhere.txt"));

  // Nothing to save without a puzzle being played (the setting names the
  // one played, as soon as it is built).
  scene = nullptr;
  LuSettings::GlobalSettings().RemoveKey("currentpuzzle");
  scene = new OrbelScene(Lustring(""));
  std::string report;
  EXPECT_FALSE(SaveAs("fresh", &report));
  EXPECT_NE(report.find("nothing was saved"), std::string::npos) << report;
  EXPECT_FALSE(TempFolder::Exists("puzzles/fresh.rxp"));
}

TEST_F(SceneDialogs, AFailedSaveIsToldOnceOnStandardErrorAndInTheWarningDialog) {
  LuFileWriting::ResetFailedSavesForTests();
  std::vector<std::string> keys;
  LuLocalisation::GlobalLocalisation().SetLocalisation(new KeyRecorder(&keys));
  scene->Earth()->PerformTask(0, 0);
  scene->Dialogs().Holder()->SetChild(nullptr);  // the Choose dialog of a scene without a puzzle
  // Nothing to tell: nothing shows.
  scene->ShowWriteReports();
  EXPECT_EQ(scene->Dialogs().Holder()->GetChild(), nullptr);

  // A dialog that is up, or a build under way, keeps the report waiting.
  scene->ShowInfoDialog();
  LuNode* info = scene->Dialogs().Holder()->GetChild();
  LuFileWriting::NoteFailedSave("puzzles/Windmill.rxs", ENOSPC);
  testing::internal::CaptureStderr();
  scene->ShowWriteReports();
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Rondix: Your progress could not be saved. It was to be written to: \"puzzles/Windmill.rxs\". "
                      "The system says: No space left on device. What was saved before is kept as it was.\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(scene->Dialogs().Holder()->GetChild(), info);
  EXPECT_TRUE(scene->WriteReports().Waiting());
  scene->Dialogs().Holder()->SetChild(nullptr);
  scene->LoadingProgressCallback(0.0f, nullptr);  // a build begins
  scene->Dialogs().Holder()->SetChild(nullptr);
  scene->ShowWriteReports();
  EXPECT_EQ(scene->Dialogs().Holder()->GetChild(), nullptr);
  scene->InitialisedCallback(true, nullptr);  // and ends

  keys.clear();
  scene->ShowWriteReports();
  ASSERT_NE(scene->Dialogs().Holder()->GetChild(), nullptr);
  EXPECT_FALSE(scene->WriteReports().Waiting());
  for (const char* key : {"dialoog40", "dialoog100", "dialoog102", "dialoog20"})
    EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;

  // Later failures of the same file are not told again, even when another
  // file saves in between; the settings file's failure is its own, told as
  // the settings'.
  scene->Dialogs().Holder()->SetChild(nullptr);
  LuFileWriting::NoteSavedOk("rondix.dat");
  LuFileWriting::NoteFailedSave("puzzles/Windmill.rxs", EIO);
  testing::internal::CaptureStderr();
  scene->ShowWriteReports();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(scene->Dialogs().Holder()->GetChild(), nullptr);
  LuFileWriting::NoteFailedSave("rondix.dat", EROFS);
  testing::internal::CaptureStderr();
  scene->ShowWriteReports();
  said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Rondix: Your settings could not be saved. It was to be written to: \"rondix.dat\"."),
            std::string::npos)
      << said;
  EXPECT_NE(scene->Dialogs().Holder()->GetChild(), nullptr);
  EXPECT_TRUE(std::find(keys.begin(), keys.end(), "dialoog230") != keys.end());

  // A first-run copy that stopped part way has its own text.
  scene->Dialogs().Holder()->SetChild(nullptr);
  keys.clear();
  scene->WriteReports().NoteSeedingStopped(LuSeedOutcome{0, 1, "puzzles/a.rxp", ENOSPC});
  scene->ShowWriteReports();
  EXPECT_NE(scene->Dialogs().Holder()->GetChild(), nullptr);
  EXPECT_NE(std::find(keys.begin(), keys.end(), "dialoog101"), keys.end());
  LuLocalisation::GlobalLocalisation().SetLocalisation(nullptr);
  LuFileWriting::ResetFailedSavesForTests();
}

// With no puzzle to play the Choose dialog is up for good: a report takes
// its place and it comes back once the Warning is closed, report by report.
TEST_F(SceneDialogs, AReportShowsOverTheChooseDialogWhichComesBackAfterIt) {
  LuFileWriting::ResetFailedSavesForTests();
  scene->Earth()->PerformTask(0, 0);
  ASSERT_TRUE(scene->Choose().IsDialog(scene->Dialogs().Holder()->GetChild()));
  auto closeShown = [&] {
    scene->CloseDialogCallback(true, nullptr);
    scene->DialogAnimatingCallback(false, nullptr);  // the closing swing ends
  };
  std::vector<std::string> keys;
  LuLocalisation::GlobalLocalisation().SetLocalisation(new KeyRecorder(&keys));
  // A data folder that takes no file, and a first fill that stopped.
  LuFileWriting::NoteFailedSave("rondix.dat", EROFS);
  scene->WriteReports().NoteSeedingStopped(LuSeedOutcome{0, 2, "3dpuzzles.xml", EROFS});
  const char* const kFirstLines[] = {"dialoog101", "dialoog230"};
  for (const char* firstLine : kFirstLines) {
    keys.clear();
    testing::internal::CaptureStderr();
    scene->ShowWriteReports();
    testing::internal::GetCapturedStderr();
    LuNode* warning = scene->Dialogs().Holder()->GetChild();
    ASSERT_NE(warning, nullptr) << firstLine;
    EXPECT_FALSE(scene->Choose().IsDialog(warning)) << firstLine;
    EXPECT_TRUE(Asked(keys, "dialoog40")) << firstLine;
    EXPECT_TRUE(Asked(keys, firstLine));
    closeShown();
    EXPECT_TRUE(scene->Choose().IsDialog(scene->Dialogs().Holder()->GetChild())) << firstLine;
  }
  EXPECT_FALSE(scene->WriteReports().Waiting());

  // A Warning that another dialog replaced brings nothing back.
  scene->WriteReports().NoteFolderHeldElsewhere(Lustring("/home/player/.local/share/Rondix"));
  scene->ShowWriteReports();
  EXPECT_FALSE(scene->Choose().IsDialog(scene->Dialogs().Holder()->GetChild()));
  scene->ShowInfoDialog();
  closeShown();
  EXPECT_EQ(scene->Dialogs().Holder()->GetChild(), nullptr);
  LuLocalisation::GlobalLocalisation().SetLocalisation(nullptr);
  LuFileWriting::ResetFailedSavesForTests();
}

TEST_F(SaveAsTest, AFolderThisCopyHoldsNoLockOnTakesNoNewPuzzle) {
  struct Case {
    void (*mark)();
    const char* report;
  };
  const Case cases[] = {
      {LuDataFolder::MarkHeldElsewhere, "another copy of the game is using the data folder; nothing was saved"},
      {LuDataFolder::MarkUnlockable, "the game cannot lock its data folder; nothing was saved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    c.mark();
    std::string report;
    EXPECT_FALSE(SaveAs("fresh", &report));
    LuDataFolder::ResetForTests();
    EXPECT_NE(report.find(c.report), std::string::npos) << report;
    EXPECT_FALSE(TempFolder::Exists("puzzles/fresh.rxp"));
    EXPECT_STREQ(scene->Earth()->GetPuzzleName().c_str(), "tiles");
  }
}

}  // namespace

namespace {

// The keys a dialog of waiting reports asks for, or none when no report waits.
std::vector<std::string> NextReportKeys(OrbelWriteReports& reports, LuEventObserver& close) {
  std::vector<std::string> keys;
  LuLocalisation::GlobalLocalisation().SetLocalisation(new KeyRecorder(&keys));
  LuNodePtr dialog = reports.NextDialog(close);
  LuLocalisation::GlobalLocalisation().SetLocalisation(nullptr);
  if (!dialog) keys.clear();
  return keys;
}

TEST(WriteReports, WaitingReportsAreToldOldestFirstOneDialogEach) {
  LuFileWriting::ResetFailedSavesForTests();
  LuEventObserver close(nullptr, nullptr);
  OrbelWriteReports reports;
  EXPECT_FALSE(reports.Waiting());
  reports.NoteSeedingStopped(LuSeedOutcome{0, 1, "puzzles/a.rxp", ENOSPC});
  LuFileWriting::NoteFailedSave("puzzles/Windmill.rxs", ENOSPC);
  testing::internal::CaptureStderr();
  reports.CollectFailedSave();
  testing::internal::GetCapturedStderr();
  reports.CollectFailedSave();  // the run's failed save is taken once

  std::vector<std::string> first = NextReportKeys(reports, close);
  EXPECT_TRUE(Asked(first, "dialoog101"));
  EXPECT_FALSE(Asked(first, "dialoog100"));
  EXPECT_TRUE(reports.Waiting());
  std::vector<std::string> second = NextReportKeys(reports, close);
  EXPECT_TRUE(Asked(second, "dialoog100"));
  EXPECT_FALSE(Asked(second, "dialoog101"));
  EXPECT_FALSE(reports.Waiting());
  EXPECT_TRUE(NextReportKeys(reports, close).empty());
  LuFileWriting::ResetFailedSavesForTests();
}

TEST(WriteReports, AFolderHeldByAnotherCopyIsToldWithItsOwnLines) {
  LuFileWriting::ResetFailedSavesForTests();
  LuEventObserver close(nullptr, nullptr);
  OrbelWriteReports reports;
  LuFileWriting::NoteFailedSave("rondix.dat", EROFS);
  reports.NoteFolderHeldElsewhere(Lustring("/home/player/.local/share/Rondix"));
  testing::internal::CaptureStderr();
  reports.CollectFailedSave();
  testing::internal::GetCapturedStderr();
  std::vector<std::string> keys = NextReportKeys(reports, close);
  for (const char* key : {"dialoog40", "dialoog197", "dialoog198", "dialoog199", "dialoog20"})
    EXPECT_TRUE(Asked(keys, key)) << key;
  for (const char* key : {"dialoog100", "dialoog101", "dialoog102", "dialoog103"})
    EXPECT_FALSE(Asked(keys, key)) << key;
  EXPECT_TRUE(Asked(NextReportKeys(reports, close), "dialoog230"));
  LuFileWriting::ResetFailedSavesForTests();
}

TEST(WriteReports, AFileThatCouldNotBeUsedIsToldOnStandardErrorAndInItsOwnDialog) {
  LuUnreadableFiles::ResetForTests();
  LuEventObserver close(nullptr, nullptr);
  OrbelWriteReports reports;
  LuUnreadableFiles::Add("puzzles/Windmill.rxs", LuPlayerMessage()
                                                     .Say("dialoog160", "Your progress file could not be read:")
                                                     .Name("puzzles/Windmill.rxs")
                                                     .Append(LuUnreadableFiles::SetAside("puzzles/Windmill.rxs.bad")));
  LuUnreadableFiles::Add("rondix.dat", LuPlayerMessage().Name("rondix.dat").Append(LuUnreadableFiles::SetAside("")));
  LuUnreadableFiles::Add("rondix.dat", LuPlayerMessage().Say("told", "Told once."));
  testing::internal::CaptureStderr();
  reports.CollectUnreadableFiles();
  reports.CollectUnreadableFiles();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "Rondix: Your progress file could not be read: \"puzzles/Windmill.rxs\". It was kept as: "
            "\"puzzles/Windmill.rxs.bad\"\n"
            "Rondix: \"rondix.dat\". It was left where it was.\n");
  // A Warning each, with its own lines and no advice on room.
  const std::vector<const char*> told[] = {{"dialoog160", "dialoog162"}, {"dialoog163"}};
  for (const auto& keys : told) {
    std::vector<std::string> asked = NextReportKeys(reports, close);
    EXPECT_TRUE(Asked(asked, "dialoog40"));
    for (const char* key : keys) EXPECT_TRUE(Asked(asked, key)) << key;
    EXPECT_FALSE(Asked(asked, "dialoog100"));
    EXPECT_FALSE(Asked(asked, "dialoog102"));
  }
  EXPECT_FALSE(reports.Waiting());
  LuUnreadableFiles::ResetForTests();
}

}  // namespace
