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
#include <vector>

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

// One flush the fill asked for: of the whole file system or of one copy,
// what it flushed (Below), a copy's content read through its descriptor,
// and the files the target held at that moment.
struct Flush {
  bool whole;
  std::string what;
  std::string text;
  std::set<std::string> files;
};

// What fd is in folder: "." for the folder itself, a file's path below it,
// or "" for anything else.
std::string Below(const std::string& folder, int fd) {
  struct stat of, st;
  if (fstat(fd, &of) != 0) return "";
  auto same = [&of, &st](const std::string& path) {
    return stat(path.c_str(), &st) == 0 && st.st_dev == of.st_dev && st.st_ino == of.st_ino;
  };
  if (same(folder)) return ".";
  for (const std::string& file : FilesUnder(folder))
    if (same(folder + "/" + file)) return file;
  return "";
}

// The whole content of the file open as fd.
std::string Content(int fd) {
  std::string text;
  char chunk[4096];
  ssize_t n;
  while ((n = pread(fd, chunk, sizeof chunk, static_cast<off_t>(text.size()))) > 0)
    text.append(chunk, static_cast<size_t>(n));
  return text;
}

// Every copy is flushed while it is whole and still under its temporary
// name: at once with the file system, or one by one where the system
// refuses that. A copy whose flush fails never takes its name.
TEST(FolderSeeding, EveryCopyIsFlushedWholeBeforeItTakesItsName) {
  const struct Case {
    const char* what;
    bool refuseWhole;     // the system refuses a flush of the whole file system
    const char* failing;  // the content of a copy whose flush fails (null: none)
  } cases[] = {
      {"one flush of the file system", false, nullptr},
      {"each copy, where the system refuses that", true, nullptr},
      {"a copy that does not reach the disk", true, "windmill"},
  };
  const std::set<std::string> kTexts = {"catalogue", "splash", "windmill", "lighthouse"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder source, target;
    MakeContent(source);
    std::vector<Flush> flushes;
    LuSeedSteps steps;
    steps.sync = [&](int fd, bool whole) {
      flushes.push_back({whole, Below(target.Path(), fd), whole ? "" : Content(fd), FilesUnder(target.Path())});
      if ((whole && c.refuseWhole) || (!whole && c.failing && flushes.back().text == c.failing)) {
        errno = whole ? ENOSYS : EIO;
        return -1;
      }
      return whole ? syncfs(fd) : fsync(fd);
    };
    LuSeedOutcome outcome;
    const int copies = c.failing ? 3 : 4;
    EXPECT_EQ(LuSeedFolder(source.Path(), target.Path(), &outcome, steps), copies);

    ASSERT_EQ(flushes.size(), c.refuseWhole ? 5u : 1u) << "the copies were not flushed";
    EXPECT_TRUE(flushes[0].whole);
    EXPECT_EQ(flushes[0].what, ".");
    std::set<std::string> flushed, texts;
    for (const Flush& flush : flushes) {
      EXPECT_EQ(flush.files.size(), 4u);
      EXPECT_EQ(TemporaryCount(flush.files), 4) << "a copy took its name before its flush";
      if (flush.whole) continue;
      EXPECT_EQ(TemporaryCount({flush.what}), 1) << flush.what;
      flushed.insert(flush.what);
      texts.insert(flush.text);
    }
    if (c.refuseWhole) {
      EXPECT_EQ(flushed.size(), 4u) << "a copy was flushed twice, another not at all";
      EXPECT_EQ(texts, kTexts) << "a copy was flushed before it was whole";
    }

    std::set<std::string> named = kContent;
    if (c.failing) named.erase("puzzles/Windmill.rxp");
    EXPECT_EQ(FilesUnder(target.Path()), named);
    EXPECT_EQ(outcome.copied, copies);
    EXPECT_EQ(outcome.failed, c.failing ? 1 : 0);
    if (c.failing) {
      EXPECT_EQ(outcome.firstFailure, target.File("puzzles/Windmill.rxp"));
      EXPECT_EQ(outcome.error, EIO);
    }
  }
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
