// Safe writes: exclusive temporary files, links never followed, the old
// file kept on every failure, no temporary file left behind, leftovers of a
// killed writer removed, damaged files kept aside in a series.
#include "foundation/file_writing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/unwritable_folder.h"

namespace {

using LuFileWriting::Mode;

// The length comes from the string and not from a terminator, so an empty text is a valid write of
// zero bytes. Callers that don't need the errno value leave error null.
bool Write(const std::string& path, const std::string& text, Mode mode = Mode::kReplace, int* error = nullptr) {
  return LuFileWriting::WriteFile(path, text.data(), text.size(), mode, error);
}

// Sets access and modification time back by the given seconds. AT_SYMLINK_NOFOLLOW makes a link
// itself old and leaves its target's times alone.
void Age(const std::string& path, int seconds) {
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - seconds;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// lstat looks at the entry itself, where stat would report on the link's target. A missing name
// counts as no link.
bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(FileWriting, ReplacesOrKeepsAndLeavesOnlyTheFile) {
  TempFolder folder;
  std::string path = folder.File("rondix.dat");
  ASSERT_TRUE(Write(path, "first", Mode::kKeepExisting));
  EXPECT_EQ(TempFolder::Read(path), "first");
  int error = 0;
  // With kKeepExisting an entry already at the name refuses the write and reports EEXIST; the
  // content stays as it was.
  EXPECT_FALSE(Write(path, "second", Mode::kKeepExisting, &error));
  EXPECT_EQ(error, EEXIST);
  EXPECT_EQ(TempFolder::Read(path), "first");
  ASSERT_TRUE(Write(path, "third", Mode::kReplace, &error));
  // error still held EEXIST from the refused write, so this shows that a successful write sets it
  // to 0.
  EXPECT_EQ(error, 0);
  EXPECT_EQ(TempFolder::Read(path), "third");
  ASSERT_TRUE(Write(path, "", Mode::kReplace));
  EXPECT_EQ(TempFolder::Read(path), "");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // Only the owner may read or write the finished file, also after it has been replaced.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The listing would also show a temporary file left by any of the writes above.
  EXPECT_EQ(TempFolder::Names(folder.Path()), std::set<std::string>{"rondix.dat"});
}

TEST(FileWriting, ALinkAtTheNameIsReplacedOrRefusedNeverWrittenThrough) {
  TempFolder folder, elsewhere;
  std::string victim = elsewhere.File("victim");
  TempFolder::Write(victim, "keep me");
  for (Mode mode : {Mode::kReplace, Mode::kKeepExisting}) {
    std::string path = folder.File("glinfo.txt");
    // Clears the entry left by the previous round, as symlink fails on a name that exists. In the
    // first round there is nothing to remove and the failure doesn't matter.
    unlink(path.c_str());
    ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
    bool wrote = Write(path, "vendor\n", mode);
    EXPECT_EQ(TempFolder::Read(victim), "keep me");
    if (mode == Mode::kReplace) {
      EXPECT_TRUE(wrote);
      EXPECT_FALSE(IsLink(path));
      EXPECT_EQ(TempFolder::Read(path), "vendor\n");
    } else {
      // A link is an entry of that name, even when it points nowhere.
      EXPECT_FALSE(wrote);
      EXPECT_TRUE(IsLink(path));
    }
    EXPECT_EQ(TempFolder::Names(folder.Path()), std::set<std::string>{"glinfo.txt"});
  }
  // A dangling link: nothing is made where it points.
  std::string path = folder.File("new.rxs");
  // The target doesn't exist, so an open that followed the link would create it in the other
  // folder.
  ASSERT_EQ(symlink(elsewhere.File("made").c_str(), path.c_str()), 0);
  EXPECT_FALSE(Write(path, "x", Mode::kKeepExisting));
  EXPECT_FALSE(TempFolder::Exists(elsewhere.File("made")));
}

TEST(FileWriting, TwoWritersOfOneFileNeverShareATemporaryFile) {
  TempFolder folder;
  std::string path = folder.File("a.rxs");
  // A second write of the same file while the first is half done, as two
  // running games would: each has its own temporary file.
  bool inner = false;
  // The inner write starts and finishes while the outer one has written just "outer ". The outer
  // write then puts its own file in place, so the last to finish wins with its whole text. With a
  // shared temporary file the two texts would mix.
  bool outer = LuFileWriting::WriteFileThrough(path, [&](SDL_RWops* out) {
    SDL_RWwrite(out, "outer ", 1, 6);
    inner = Write(path, "inner");
    // With an item size of 1 the result counts bytes, so a short write makes the writer return
    // false and the whole write fail.
    return SDL_RWwrite(out, "game", 1, 4) == 4;
  });
  EXPECT_TRUE(inner);
  EXPECT_TRUE(outer);
  EXPECT_EQ(TempFolder::Read(path), "outer game");
  EXPECT_EQ(TempFolder::Names(folder.Path()), std::set<std::string>{"a.rxs"});
}

TEST(FileWriting, TheStreamSeeksAndReadsBackAndMayBeClosed) {
  TempFolder folder;
  std::string path = folder.File("dump.pdf");
  ASSERT_TRUE(LuFileWriting::WriteFileThrough(path, [](SDL_RWops* out) {
    SDL_RWwrite(out, "%PDF-1.3 xxxx", 1, 13);
    // "%PDF-1.3 " is 9 bytes long, so offset 9 is the first x, and the next write replaces exactly
    // the four of them.
    if (SDL_RWtell(out) != 13 || SDL_RWseek(out, 9, RW_SEEK_SET) != 9) return false;
    SDL_RWwrite(out, "1234", 1, 4);
    SDL_RWseek(out, 0, RW_SEEK_SET);
    // The fifth byte stays zero and ends the string after four bytes are read.
    char head[5] = {};
    if (SDL_RWread(out, head, 1, 4) != 4 || std::string(head) != "%PDF") return false;
    // The writer may close the stream itself. WriteFileThrough must then not close it a second
    // time, and still has to put the file in place.
    return SDL_RWclose(out) == 0;
  }));
  EXPECT_EQ(TempFolder::Read(path), "%PDF-1.3 1234");
}

// Every way a write can fail leaves the old file and no temporary file.
TEST(FileWriting, AFailedWriteKeepsTheOldFileAndRemovesItsTemporaryFile) {
  // The lambdas in the table capture nothing, which is what lets them convert to a plain function
  // pointer.
  struct Case {
    const char* what;
    bool (*write)(const std::string& path);
  };
  const Case kCases[] = {
      {"the writer gives up",
       [](const std::string& path) {
         return LuFileWriting::WriteFileThrough(path, [](SDL_RWops* out) {
           // Some bytes are written before giving up, so there is a part-written temporary file to
           // remove.
           SDL_RWwrite(out, "half", 1, 4);
           return false;
         });
       }},
      {"no writer", [](const std::string& path) { return LuFileWriting::WriteFileThrough(path, nullptr); }},
      {"the name is a folder",
       [](const std::string& path) {
         // A folder with an entry in it can't be replaced by renaming a file onto it, so the write
         // gets as far as it can and then has to clean up.
         std::string inside = path + "/a";
         mkdir(path.c_str(), 0700);
         TempFolder::Write(inside, "");
         return Write(path, "new");
       }},
  };
  for (const Case& c : kCases) {
    TempFolder folder;
    std::string path = folder.File("a.rxs");
    std::string old = folder.File("b.rxs");
    TempFolder::Write(old, "old");
    std::set<std::string> before = TempFolder::Names(folder.Path());
    EXPECT_FALSE(c.write(path)) << c.what;
    // The slash after b.rxs asks for a folder where a file stands. The write must fail and leave
    // that file alone.
    EXPECT_FALSE(c.write(old + "/")) << c.what;
    EXPECT_EQ(TempFolder::Read(old), "old") << c.what;
    std::set<std::string> after = TempFolder::Names(folder.Path());
    // The folder case leaves its own a.rxs behind, which is no leftover of the write. Anything
    // else new in the listing fails the comparison.
    after.erase("a.rxs");
    EXPECT_EQ(after, before) << c.what;
  }
  EXPECT_FALSE(Write("", "x"));
  EXPECT_FALSE(Write("/no/such/folder/a.rxs", "x"));
}

TEST(FileWriting, AFullDiskFailsTheWriteAndKeepsTheOldFile) {
  TempFolder folder;
  std::string disk = folder.File("disk");
  ASSERT_EQ(mkdir(disk.c_str(), 0700), 0);
  testfolders::SmallFileSystem small(disk, 64);
  // Mounting depends on the rights and the system the test runs with, so a refusal skips the test.
  if (!small.Ok()) GTEST_SKIP() << "no small file system can be mounted here";
  std::string path = disk + "/a.rxs";
  ASSERT_TRUE(Write(path, "old"));
  // 200 KiB is too much for this file system, while the 16 KiB written at the end fit. That last
  // write needs the space taken by both failed attempts to be free again.
  const std::string big(200 * 1024, 'x');
  int error = 0;
  EXPECT_FALSE(Write(path, big, Mode::kReplace, &error));
  EXPECT_EQ(error, ENOSPC);
  EXPECT_EQ(TempFolder::Read(path), "old");
  EXPECT_EQ(TempFolder::Names(disk), std::set<std::string>{"a.rxs"});
  // No old file is at stake here: a new name must not appear with part of the text in it.
  EXPECT_FALSE(Write(disk + "/b.rxs", big, Mode::kKeepExisting));
  EXPECT_EQ(TempFolder::Names(disk), std::set<std::string>{"a.rxs"});
  // The space is all there again afterwards.
  EXPECT_TRUE(Write(path, std::string(16 * 1024, 'y')));
}

TEST(FileWriting, AReadOnlyFolderTakesNoFile) {
  TempFolder folder;
  std::string path = folder.File("rondix.dat");
  ASSERT_TRUE(Write(path, "old"));
  EXPECT_TRUE(LuFileWriting::CanWriteIn(folder.Path()));
  // Declared after folder, so it is destroyed first, before the temporary folder is.
  testfolders::ReadOnlyFolder locked(folder.Path());
  if (!locked.Ok()) GTEST_SKIP() << "no read-only folder can be made here";
  int error = 0;
  EXPECT_FALSE(Write(path, "new", Mode::kReplace, &error));
  // Which of the two comes depends on how the folder was locked: a read-only mount gives EROFS,
  // missing permission gives EACCES.
  EXPECT_TRUE(error == EROFS || error == EACCES) << error;
  EXPECT_EQ(TempFolder::Read(path), "old");
  EXPECT_FALSE(LuFileWriting::CanWriteIn(folder.Path(), &error));
  EXPECT_NE(error, 0);
  EXPECT_EQ(TempFolder::Names(folder.Path()), std::set<std::string>{"rondix.dat"});
}

TEST(FileWriting, TemporaryNamesHaveOneForm) {
  struct Case {
    const char* name;
    bool temporary;
  };
  const Case kCases[] = {
      {"rondix.dat.rondix-tmp-a1B2c3", true},
      {"Windmill.rxs.rondix-tmp-ZZZZZZ", true},
      {"rondix.dat.rondix-tmp-a1B2c", false},
      {"rondix.dat.rondix-tmp-a1B2c3d", false},
      {"rondix.dat.rondix-tmp-a1-2c3", false},
      {".rondix-tmp-a1B2c3", false},
      {"rondix.dat.a1B2c3", false},
      {"rondix.dat.backup", false},
      {"Windmill.rxs.tmp", false},
      {"", false},
  };
  // The form is a non-empty file name, then ".rondix-tmp-", then exactly six letters or digits.
  // The refused cases have five, seven, a hyphen among the six, or no name in front.
  for (const Case& c : kCases) EXPECT_EQ(LuFileWriting::IsTemporaryName(c.name), c.temporary) << c.name;
  EXPECT_FALSE(LuFileWriting::IsTemporaryName(nullptr));
}

TEST(FileWriting, LeftoversOfAKilledWriterAreRemovedAndNothingElse) {
  TempFolder folder, elsewhere;
  // Five seconds past the limit, so that an aged file is clearly old enough whatever the rounding
  // to whole seconds.
  const int old = LuFileWriting::kLeftoverAgeSeconds + 5;
  mkdir(folder.File("puzzles").c_str(), 0700);
  struct Entry {
    const char* name;
    bool removed;
  };
  const Entry kFiles[] = {
      {"rondix.dat.rondix-tmp-a1B2c3", true},
      {"puzzles/Windmill.rxs.rondix-tmp-Qw12Er", true},
      {"rondix.dat.backup", false},         // the player's own copy
      {"puzzles/Windmill.rxs.tmp", false},  // not of the one form
      {"puzzles/Windmill.rxs.bad", false},
      {"rondix.dat.rondix-tmp-Fresh1", false},  // may be a writer that just began
      {"rondix.dat.rondix-tmp-Locked", false},  // a writer still at work
  };
  for (const Entry& e : kFiles) {
    TempFolder::Write(folder.File(e.name), "data");
    // Files marked Fresh keep the time of their creation. The Locked one is aged like the rest, so
    // its lock alone has to protect it.
    if (std::string(e.name).find("Fresh") == std::string::npos) Age(folder.File(e.name), old);
  }
  int locked = open(folder.File("rondix.dat.rondix-tmp-Locked").c_str(), O_RDONLY);
  ASSERT_GE(locked, 0);
  // A flock lock belongs to the open file and not to the process, so the removal meets it even
  // though it runs in this same process and opens the file anew.
  ASSERT_EQ(flock(locked, LOCK_EX), 0);
  // Links and folders of that form are not files of a writer.
  TempFolder::Write(elsewhere.File("target"), "theirs");
  std::string link = folder.File("link.rondix-tmp-Ab12Cd");
  ASSERT_EQ(symlink(elsewhere.File("target").c_str(), link.c_str()), 0);
  // The link is old and has the right form, so it can survive only because it isn't a regular
  // file.
  Age(link, old);
  mkdir(folder.File("dir.rondix-tmp-Ab12Cd").c_str(), 0700);

  // The two are the aged, unlocked files of the right form, one in the folder itself and one in
  // puzzles below it.
  EXPECT_EQ(LuFileWriting::RemoveLeftoverTemporaries(folder.Path()), 2);
  // Closing gives up the lock, so this has to wait until the removal has run.
  close(locked);
  for (const Entry& e : kFiles) EXPECT_EQ(TempFolder::Exists(folder.File(e.name)), !e.removed) << e.name;
  EXPECT_TRUE(IsLink(link));
  EXPECT_EQ(TempFolder::Read(elsewhere.File("target")), "theirs");
  EXPECT_TRUE(TempFolder::Exists(folder.File("dir.rondix-tmp-Ab12Cd")));
  // A folder that is missing, or an empty path, counts as nothing removed and not as an error.
  EXPECT_EQ(LuFileWriting::RemoveLeftoverTemporaries(folder.File("missing")), 0);
  EXPECT_EQ(LuFileWriting::RemoveLeftoverTemporaries(""), 0);
}

TEST(FileWriting, DamagedFilesAreKeptAsideInASeries) {
  TempFolder folder;
  std::string path = folder.File("a.rxs");
  // The bound of 3 counts all places, the one without a number included: .bad, .bad.1 and .bad.2.
  // The fourth file therefore goes to .bad.2 again and "damaged 2" is lost.
  const char* const kExpected[] = {"a.rxs.bad", "a.rxs.bad.1", "a.rxs.bad.2", "a.rxs.bad.2"};
  for (int i = 0; i < 4; ++i) {
    TempFolder::Write(path, "damaged " + std::to_string(i));
    EXPECT_EQ(LuFileWriting::MoveAside(path, ".bad", 3), folder.File(kExpected[i])) << i;
    EXPECT_FALSE(TempFolder::Exists(path));
  }
  EXPECT_EQ(TempFolder::Read(folder.File("a.rxs.bad")), "damaged 0");
  EXPECT_EQ(TempFolder::Read(folder.File("a.rxs.bad.1")), "damaged 1");
  // Past the bound the newest takes the last place.
  EXPECT_EQ(TempFolder::Read(folder.File("a.rxs.bad.2")), "damaged 3");
  EXPECT_EQ(TempFolder::Names(folder.Path()).size(), 3u);
  // The last move left no file at the name, and an empty result tells the caller that nothing was
  // moved.
  EXPECT_EQ(LuFileWriting::MoveAside(path, ".bad", 3), "");  // nothing to move
}

// Notes of failed and good saves in turn, and the failures the player is
// told: the first of each file's run of failures; a folder that takes no
// file holds the runs of the files in it until one of them saves.
TEST(FileWriting, EachFileFailingIsToldOncePerRunOfFailures) {
  struct Note {
    const char* path;
    int error;  // 0: the save went through
  };
  struct Case {
    const char* name;
    std::vector<Note> notes;
    std::vector<std::string> told;
  };
  const Case cases[] = {
      {"two files fail, each is told once",
       {{"puzzles/a.rxs", ENOSPC}, {"rondix.dat", EROFS}, {"puzzles/a.rxs", EIO}},
       {"puzzles/a.rxs", "rondix.dat"}},
      {"another file's save ends no run",
       {{"puzzles/a.rxs", EROFS}, {"rondix.dat", 0}, {"puzzles/a.rxs", EROFS}, {"rondix.dat", 0}},
       {"puzzles/a.rxs"}},
      {"the file's own save ends its run",
       {{"puzzles/a.rxs", EIO}, {"puzzles/a.rxs", 0}, {"puzzles/a.rxs", EIO}},
       {"puzzles/a.rxs", "puzzles/a.rxs"}},
      {"a folder holds its files' runs",
       {{"puzzles", EROFS}, {"puzzles/a.rxs", EROFS}, {"puzzles/b.rxs", EROFS}, {"rondix.dat", 0}},
       {"puzzles"}},
      {"a file that saves again ends its folder's run",
       {{"puzzles", EROFS}, {"puzzles/a.rxs", 0}, {"puzzles/b.rxs", EIO}},
       {"puzzles", "puzzles/b.rxs"}},
      {"a name that begins like the folder is not in it",
       {{"puzzles", EROFS}, {"puzzles2/a.rxs", EIO}},
       {"puzzles", "puzzles2/a.rxs"}},
  };
  for (const Case& c : cases) {
    // The runs of failures are kept between calls, not in an object of the test, so each case has
    // to start from an empty state.
    LuFileWriting::ResetFailedSavesForTests();
    std::vector<std::string> told;
    LuFileWriting::FailedSave failure;
    for (const Note& note : c.notes) {
      if (note.error)
        LuFileWriting::NoteFailedSave(note.path, note.error);
      else
        LuFileWriting::NoteSavedOk(note.path);
      // The game takes the notes at each frame.
      while (LuFileWriting::TakeFailedSave(&failure)) told.push_back(failure.path);
    }
    // In the fifth case the folder's failure is told, then a.rxs saves and ends the folder's run,
    // so b.rxs failing is news again. In the fourth, rondix.dat lies outside puzzles and its save
    // ends nothing.
    EXPECT_EQ(told, c.told) << c.name;
  }
  // The error comes with the note, oldest first.
  LuFileWriting::ResetFailedSavesForTests();
  // Both failures are noted before either is taken, so they have to wait in order, each with its
  // own error.
  LuFileWriting::NoteFailedSave("puzzles/a.rxs", ENOSPC);
  LuFileWriting::NoteFailedSave("rondix.dat", EROFS);
  LuFileWriting::FailedSave failure;
  ASSERT_TRUE(LuFileWriting::TakeFailedSave(&failure));
  EXPECT_EQ(failure.path, "puzzles/a.rxs");
  EXPECT_EQ(failure.error, ENOSPC);
  ASSERT_TRUE(LuFileWriting::TakeFailedSave(&failure));
  EXPECT_EQ(failure.error, EROFS);
  // Once both notes are taken the call returns false, which is what ends the loop of a caller that
  // drains them.
  EXPECT_FALSE(LuFileWriting::TakeFailedSave(&failure));
  // Leaves no run of failures behind for tests that follow in the same process.
  LuFileWriting::ResetFailedSavesForTests();
}

}  // namespace
