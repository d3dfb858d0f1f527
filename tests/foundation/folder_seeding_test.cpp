// Seeding the data folder: only missing files are copied, nothing is
// replaced, and a seeding that stops part way says where and why.
#include "foundation/folder_seeding.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

#include "foundation/file_writing.h"
#include "support/temp_folder.h"
#include "support/unwritable_folder.h"

namespace {

int Mode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// The files under folder, by their paths below it ("puzzles/a.rxp").
std::set<std::string> FilesUnder(const std::string& folder, const std::string& prefix = "") {
  std::set<std::string> files;
  for (const std::string& name : TempFolder::Names(folder)) {
    std::string path = folder + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      std::set<std::string> inner = FilesUnder(path, prefix + name + "/");
      files.insert(inner.begin(), inner.end());
    } else {
      files.insert(prefix + name);
    }
  }
  return files;
}

int TemporaryCount(const std::set<std::string>& files) {
  int count = 0;
  for (const std::string& file : files) {
    size_t slash = file.find_last_of('/');
    count += LuFileWriting::IsTemporaryName(file.c_str() + (slash == std::string::npos ? 0 : slash + 1));
  }
  return count;
}

// Shipped content of four files in two folders.
void MakeContent(const TempFolder& source) {
  mkdir(source.File("puzzles").c_str(), 0755);
  TempFolder::Write(source.File("3dpuzzles.xml"), "catalogue");
  TempFolder::Write(source.File("Panovo.jpg"), "splash");
  TempFolder::Write(source.File("puzzles/Windmill.rxp"), "windmill");
  TempFolder::Write(source.File("puzzles/Lighthouse.rxp"), "lighthouse");
}

const std::set<std::string> kContent = {"3dpuzzles.xml", "Panovo.jpg", "puzzles/Lighthouse.rxp",
                                        "puzzles/Windmill.rxp"};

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

// The copies reach the disk together: until the one flush every copy is
// still under its temporary name, so no real name ever holds a file that
// is not yet on the disk.
TEST(FolderSeeding, EveryCopyKeepsItsTemporaryNameUntilTheOneFlush) {
  TempFolder source, target;
  MakeContent(source);
  std::set<std::string> seen;
  bool called = false;
  LuSeedSteps steps;
  steps.beforeSync = [&] {
    called = true;
    seen = FilesUnder(target.Path());
  };
  LuSeedOutcome outcome;
  EXPECT_EQ(LuSeedFolder(source.Path(), target.Path(), &outcome, steps), 4);
  ASSERT_TRUE(called);
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(TemporaryCount(seen), 4) << "a copy took its name before the flush";
  EXPECT_EQ(FilesUnder(target.Path()), kContent);
  EXPECT_EQ(TempFolder::Read(target.File("puzzles/Windmill.rxp")), "windmill");
  EXPECT_EQ(outcome.failed, 0);
}

// A fill killed part way leaves temporary files and missing names; the
// next fill copies everything, and the temporary files go as leftovers.
TEST(FolderSeeding, AFillCutShortIsCompletedByTheNextOne) {
  TempFolder source, target;
  MakeContent(source);
  LuSeedSteps cut;
  cut.stopAfter = 2;
  EXPECT_EQ(LuSeedFolder(source.Path(), target.Path(), nullptr, cut), 0);
  std::set<std::string> left = FilesUnder(target.Path());
  EXPECT_EQ(left.size(), 2u);
  EXPECT_EQ(TemporaryCount(left), 2) << "a cut fill left a file under a real name";

  EXPECT_EQ(LuSeedFolder(source.Path(), target.Path()), 4);
  for (const std::string& file : kContent) EXPECT_TRUE(TempFolder::Exists(target.File(file))) << file;
  EXPECT_EQ(TempFolder::Read(target.File("3dpuzzles.xml")), "catalogue");
  // Once old enough, the cut fill's temporary files are removed as leftovers.
  struct timeval old[2] = {{1000000000, 0}, {1000000000, 0}};
  for (const std::string& file : left) ASSERT_EQ(utimes(target.File(file).c_str(), old), 0) << file;
  EXPECT_EQ(LuFileWriting::RemoveLeftoverTemporaries(target.Path()), 2);
  EXPECT_EQ(FilesUnder(target.Path()), kContent);
}

}  // namespace
