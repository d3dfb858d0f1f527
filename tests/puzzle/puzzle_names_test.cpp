/*
 * Runs tables of puzzle references through the naming functions and the reference check. The two
 * must be used together: the naming functions answer even an empty reference, with "puzzles/.rxp",
 * and only PuzzleReferenceIsSafe refuses it.
 */
#include "puzzle/puzzle_names.h"

#include <gtest/gtest.h>

#include "puzzle/puzzle_name_check.h"

TEST(PuzzleNames, EveryReferenceGivesFilesInPuzzlesFolder) {
  // The name is what follows the last slash or backslash, less a final dot or an ending .rxp, .rxs
  // or .rx. Other dots stay, so "Wind.mill.jpeg" keeps its ending.
  struct Case {
    const char* reference;
    const char* puzzle;
    const char* progress;
    const char* nick;
  } cases[] = {
      {"C:\\pics\\Windmill.rxp", "puzzles/Windmill.rxp", "puzzles/Windmill.rxs", "Windmill"},
      {"/Users/x/Windmill.rxp", "puzzles/Windmill.rxp", "puzzles/Windmill.rxs", "Windmill"},
      {"Windmill", "puzzles/Windmill.rxp", "puzzles/Windmill.rxs", "Windmill"},
      {"Wind.mill.jpeg", "puzzles/Wind.mill.jpeg.rxp", "puzzles/Wind.mill.jpeg.rxs", "Wind.mill.jpeg"},
      {"Windmill.", "puzzles/Windmill.rxp", "puzzles/Windmill.rxs", "Windmill"},
      {"", "puzzles/.rxp", "puzzles/.rxs", ""},
      {"puzzles/Windmill.rxs", "puzzles/Windmill.rxp", "puzzles/Windmill.rxs", "Windmill"},
      {"../../etc/passwd", "puzzles/passwd.rxp", "puzzles/passwd.rxs", "passwd"},
      {"a/b\\c.rx", "puzzles/c.rxp", "puzzles/c.rxs", "c"},
  };
  for (const Case& c : cases) {
    Lustring reference(c.reference);
    EXPECT_STREQ(c.puzzle, PuzzleStaticFilename(reference).c_str()) << c.reference;
    EXPECT_STREQ(c.progress, PuzzleDynamicFilename(reference).c_str()) << c.reference;
    EXPECT_STREQ(c.nick, PuzzleNickName(reference).c_str()) << c.reference;
  }
}

TEST(PuzzleNames, ReferencesThatNameNoPuzzleAreRefused) {
  // The check looks at the name left after the folders and the ending are removed: "..rxp" without
  // ".rxp" is a lone dot and is refused. Control characters, 0x7f among them, are refused too.
  struct Case {
    const char* reference;
    bool safe;
  } cases[] = {
      {"Windmill.rxp", true},
      {"/home/ann/Downloads/Windmill.rxp", true},
      {"C:\\pics\\Windmill.rxp", true},
      {"Wind.mill.jpeg", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../", false},
      {"puzzles/..", false},
      {"x/.rxp", false},
      {"..rxp", false},
      {"Wind\nmill.rxp", false},
      {"Wind\tmill.rxp", false},
      {"Wind\x7fmill.rxp", false},
      {"Caf\xe9.rxp", true},  // Latin-1 letters are names like any other
  };
  for (const Case& c : cases) EXPECT_EQ(c.safe, PuzzleReferenceIsSafe(Lustring(c.reference))) << c.reference;
}
