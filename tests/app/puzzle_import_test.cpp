// A puzzle file named on the command line (as a file opened from the
// desktop arrives) is played from the data folder: copied into "puzzles/"
// under its own name, never over another file or through a link, and only
// when it holds a picture; what cannot be taken in is told to the player.
#include "app/puzzle_import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "foundation/unreadable_files.h"
#include "platform/data_folder.h"
#include "puzzle/puzzle_test_support.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/unreadable_notes.h"

namespace {

// The data folder entered as start-up enters it (its "puzzles/" made), and
// a folder outside it where the game was started.
class PuzzleImport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LuDataFolder::Enter(&mData, nullptr));
    mkdir("puzzles", 0700);
    LuUnreadableFiles::ResetForTests();
    // A small puzzle file: one map picture.
    SDL_Surface* map = puzzletest::Solid(64, 32, 0x3080C0FFu);
    puzzletest::WritePNG(mOutside.File("map.png"), map);
    SDL_FreeSurface(map);
    ASSERT_TRUE(puzzletest::WriteArchive("made", {{"picture", mOutside.File("map.png")}}));
    mPuzzle = TempFolder::Read("puzzles/made.rxp");
    unlink("puzzles/made.rxp");
    ASSERT_FALSE(mPuzzle.empty());
  }
  void TearDown() override {
    LuDataFolder::ResetForTests();
    LuUnreadableFiles::ResetForTests();
  }
  TempFolder mHome;
  TempFolder mOutside;
  // Put back when the test ends (before the folders go): the working
  // folder, which entering the data folder changes, and the environment.
  ScopedWorkingFolder mWorkingFolder;
  ScopedEnv mXdg{"XDG_DATA_HOME", mHome.Path().c_str()};
  std::string mData;
  std::string mPuzzle;
};

// What the argument names, how the folders stand before, and what comes of
// it. "OUT" in the argument stands for the folder outside, "DATA" for the
// data folder.
struct Case {
  const char* what;
  const char* argument;
  std::function<void(const std::string& out, const std::string& puzzle)> prepare;
  const char* result;   // the reference to open; "" for none
  const char* problem;  // the start of what the player is told; null: nothing
  const char* copied;   // the file in puzzles/ that then holds the named bytes; null: none
};

void Put(const std::string& path, const std::string& bytes) { TempFolder::Write(path, bytes); }

const Case kCases[] = {
    {"a file from outside is copied in under its own name", "OUT/MyOcean.16.rxp",
     [](const std::string& out, const std::string& p) { Put(out + "/MyOcean.16.rxp", p); }, "puzzles/MyOcean.16.rxs",
     nullptr, "puzzles/MyOcean.16.rxp"},
    {"a relative path starts where the game was started", "MyOcean.16.rxp",
     [](const std::string& out, const std::string& p) { Put(out + "/MyOcean.16.rxp", p); }, "puzzles/MyOcean.16.rxs",
     nullptr, "puzzles/MyOcean.16.rxp"},
    {"the same puzzle in puzzles/ already is opened", "OUT/MyOcean.16.rxp",
     [](const std::string& out, const std::string& p) {
       Put(out + "/MyOcean.16.rxp", p);
       Put("puzzles/MyOcean.16.rxp", p);
     },
     "puzzles/MyOcean.16.rxs", nullptr, "puzzles/MyOcean.16.rxp"},
    {"another file of the name is never replaced", "OUT/MyOcean.16.rxp",
     [](const std::string& out, const std::string& p) {
       Put(out + "/MyOcean.16.rxp", p);
       Put("puzzles/MyOcean.16.rxp", "the player's own");
     },
     "", "It could not be copied to: \"puzzles/MyOcean.16.rxp\". Another file of that name is there.", nullptr},
    {"a link in its place is not followed", "OUT/MyOcean.16.rxp",
     [](const std::string& out, const std::string& p) {
       Put(out + "/MyOcean.16.rxp", p);
       ASSERT_EQ(symlink((out + "/aimed-at.rxp").c_str(), "puzzles/MyOcean.16.rxp"), 0);
     },
     "", "It could not be copied to: \"puzzles/MyOcean.16.rxp\". Another file of that name is there.", nullptr},
    {"a bare name means the data folder's puzzle", "Windmill.rxp",
     [](const std::string&, const std::string& p) { Put("puzzles/Windmill.rxp", p); }, "Windmill.rxp", nullptr,
     nullptr},
    {"the data folder's own file is opened where it is", "DATA/puzzles/Windmill.rxp",
     [](const std::string&, const std::string& p) { Put("puzzles/Windmill.rxp", p); }, "DATA/puzzles/Windmill.rxp",
     nullptr, nullptr},
    {"a file that is nowhere", "/nowhere/Lost.rxp", [](const std::string&, const std::string&) {}, "",
     "There is no such file.", nullptr},
    {"a file without a picture is not copied", "OUT/Empty.rxp",
     [](const std::string& out, const std::string&) { Put(out + "/Empty.rxp", ""); }, "", "It is empty.", nullptr},
    {"a folder is no puzzle file", "OUT/Folder.rxp",
     [](const std::string& out, const std::string&) { mkdir((out + "/Folder.rxp").c_str(), 0700); }, "",
     "It is not a regular file.", nullptr},
    {"only the base name reaches puzzles/", "OUT/..\\..\\Escape.rxp",
     [](const std::string& out, const std::string& p) { Put(out + "/..\\..\\Escape.rxp", p); }, "puzzles/Escape.rxs",
     nullptr, "puzzles/Escape.rxp"},
};

std::string Expand(const char* text, const std::string& out, const std::string& data) {
  std::string s(text);
  if (s.compare(0, 3, "OUT") == 0) return out + s.substr(3);
  if (s.compare(0, 4, "DATA") == 0) return data + s.substr(4);
  return s;
}

TEST_F(PuzzleImport, TheNamedFileIsPlayedFromTheDataFolderOrTold) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempFolder out;
    c.prepare(out.Path(), mPuzzle);
    const std::set<std::string> before = TempFolder::Names("puzzles");
    const std::string argument = Expand(c.argument, out.Path(), mData);
    Lustring result = TakeInPuzzleFile(Lustring(argument.c_str()), out.Path());
    EXPECT_EQ(std::string(result.c_str()), Expand(c.result, out.Path(), mData));
    std::vector<LuUnreadableFiles::Note> notes = testsupport::TakeUnreadableNotes();
    if (c.problem) {
      ASSERT_EQ(notes.size(), 1u);
      std::string named = argument[0] == '/' ? argument : out.Path() + "/" + argument;
      EXPECT_EQ(notes[0].path, named);
      const std::string told = notes[0].message.English();
      EXPECT_EQ(told.rfind("The puzzle file you opened could not be used: \"" + named + "\". " + c.problem, 0), 0u)
          << told;
      EXPECT_NE(told.find("It was not opened"), std::string::npos) << told;
      // Nothing in puzzles/ came or went, nothing was written through a link.
      EXPECT_EQ(TempFolder::Names("puzzles"), before);
      EXPECT_FALSE(TempFolder::Exists(out.File("aimed-at.rxp")));
    } else {
      EXPECT_TRUE(notes.empty()) << notes[0].message.English();
    }
    if (c.copied) {
      EXPECT_EQ(TempFolder::Read(c.copied), mPuzzle);
    }
    // Nothing lands beside puzzles/ or above the data folder.
    EXPECT_FALSE(TempFolder::Exists("Escape.rxp"));
    EXPECT_FALSE(TempFolder::Exists(mHome.File("Escape.rxp")));
    for (const std::string& name : TempFolder::Names("puzzles")) unlink(("puzzles/" + name).c_str());
    LuUnreadableFiles::ResetForTests();
  }
}

TEST_F(PuzzleImport, AnotherFileOfTheNameKeepsItsBytes) {
  TempFolder out;
  Put(out.File("MyOcean.16.rxp"), mPuzzle);
  Put("puzzles/MyOcean.16.rxp", "the player's own");
  EXPECT_TRUE(TakeInPuzzleFile(Lustring(out.File("MyOcean.16.rxp").c_str()), out.Path()).empty());
  EXPECT_EQ(TempFolder::Read("puzzles/MyOcean.16.rxp"), "the player's own");
  EXPECT_EQ(TempFolder::Read(out.File("MyOcean.16.rxp")), mPuzzle);
}

TEST_F(PuzzleImport, NoArgumentOpensNothingAndTellsNothing) {
  EXPECT_TRUE(TakeInPuzzleFile(Lustring(), mOutside.Path()).empty());
  EXPECT_TRUE(testsupport::TakeUnreadableNotes().empty());
}

}  // namespace
