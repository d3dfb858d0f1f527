// Seeding the data folder: only missing files are copied, nothing is
// replaced, and a seeding that stops part way says where and why.
#include "foundation/folder_seeding.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

#include "support/temp_folder.h"
#include "support/unwritable_folder.h"

namespace {

int Mode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

TEST(FolderSeeding, CopiesWhatIsMissingAndNeverReplaces) {
  TempFolder source, target;
  mkdir(source.File("puzzles").c_str(), 0755);
  mkdir(source.File("language").c_str(), 0755);
  TempFolder::Write(source.File("3dpuzzles.xml"), "shipped catalogue");
  TempFolder::Write(source.File("puzzles/Windmill.rxp"), "shipped puzzle");
  TempFolder::Write(source.File("language/nl.rxl"), "shipped language");
  ASSERT_EQ(0, symlink("/etc/passwd", source.File("link").c_str()));

  // The player already has a catalogue of their own and a progress file.
  mkdir(target.File("puzzles").c_str(), 0700);
  TempFolder::Write(target.File("3dpuzzles.xml"), "player's catalogue");
  TempFolder::Write(target.File("puzzles/Windmill.rxs"), "progress");

  EXPECT_EQ(2, LuSeedFolder(source.Path(), target.Path()));
  EXPECT_EQ("player's catalogue", TempFolder::Read(target.File("3dpuzzles.xml")));
  EXPECT_EQ("shipped puzzle", TempFolder::Read(target.File("puzzles/Windmill.rxp")));
  EXPECT_EQ("progress", TempFolder::Read(target.File("puzzles/Windmill.rxs")));
  EXPECT_EQ("shipped language", TempFolder::Read(target.File("language/nl.rxl")));
  EXPECT_EQ(0700, Mode(target.File("language")));
  EXPECT_FALSE(TempFolder::Exists(target.File("link")));
  EXPECT_EQ(TempFolder::Names(target.File("puzzles")), (std::set<std::string>{"Windmill.rxp", "Windmill.rxs"}));

  // A second run copies nothing, even a changed shipped file.
  TempFolder::Write(source.File("puzzles/Windmill.rxp"), "newer shipped puzzle");
  TempFolder::Write(target.File("puzzles/Windmill.rxp"), "player's edit");
  EXPECT_EQ(0, LuSeedFolder(source.Path(), target.Path()));
  EXPECT_EQ("player's edit", TempFolder::Read(target.File("puzzles/Windmill.rxp")));

  EXPECT_EQ(-1, LuSeedFolder(source.File("missing"), target.Path()));
  EXPECT_EQ(-1, LuSeedFolder("", target.Path()));
}

// A full disk on a first run: what fits is copied, the rest is counted,
// and nothing half-written is left under a real name.
TEST(FolderSeeding, AFullDiskStopsPartWayAndSaysWhere) {
  TempFolder source, target;
  mkdir(source.File("puzzles").c_str(), 0755);
  TempFolder::Write(source.File("3dpuzzles.xml"), "catalogue");
  TempFolder::Write(source.File("puzzles/big.rxp"), std::string(256 * 1024, 'p'));
  testfolders::SmallFileSystem small(target.Path(), 64);
  if (!small.Ok()) GTEST_SKIP() << "no small file system can be mounted here";
  LuSeedOutcome outcome;
  EXPECT_EQ(LuSeedFolder(source.Path(), target.Path(), &outcome), 1);
  EXPECT_EQ(outcome.copied, 1);
  EXPECT_EQ(outcome.failed, 1);
  EXPECT_EQ(outcome.firstFailure, target.File("puzzles/big.rxp"));
  EXPECT_EQ(outcome.error, ENOSPC);
  EXPECT_EQ(TempFolder::Read(target.File("3dpuzzles.xml")), "catalogue");
  EXPECT_EQ(TempFolder::Names(target.File("puzzles")), std::set<std::string>{});
}

TEST(FolderSeeding, AReadOnlyTargetCopiesNothingAndCountsEveryFile) {
  TempFolder source, target;
  TempFolder::Write(source.File("3dpuzzles.xml"), "catalogue");
  TempFolder::Write(source.File("nl.rxl"), "language");
  testfolders::ReadOnlyFolder locked(target.Path());
  if (!locked.Ok()) GTEST_SKIP() << "no read-only folder can be made here";
  LuSeedOutcome outcome;
  EXPECT_EQ(LuSeedFolder(source.Path(), target.Path(), &outcome), 0);
  EXPECT_EQ(outcome.failed, 2);
  EXPECT_NE(outcome.error, 0);
  EXPECT_EQ(TempFolder::Names(target.Path()), std::set<std::string>{});
}

}  // namespace
