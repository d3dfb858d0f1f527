// Files the game found but could not use: a damaged progress file set
// aside, a puzzle file that shows no picture, an oversized settings file, a
// puzzle file named on the command line that could not be taken in. Where
// such a file is met it is noted here, with what was wrong with it and what
// became of it, for the game to tell the player once, on standard error and
// in a dialog, in the order met.
//
// Main thread only.
#ifndef LUMORA_FOUNDATION_UNREADABLE_FILES_H
#define LUMORA_FOUNDATION_UNREADABLE_FILES_H

#include <string>

namespace LuUnreadableFiles {

struct Note {
  std::string path;     // the file as the game names it
  std::string problem;  // what was wrong ("it is empty")
  std::string outcome;  // what became of it ("it was kept as ...")
};

// Notes a file; a path noted before in this run is not noted again, so a
// puzzle met twice is told once.
void Add(const std::string& path, const std::string& problem, const std::string& outcome);
// Add for a file that was to be set aside: kept names where it went ("" when
// it stayed where it was), and then says what the game does without it.
void AddSetAside(const std::string& path, const std::string& problem, const std::string& kept, const std::string& then);
// The oldest note not yet taken; false when none waits.
bool Take(Note* note);
// For tests: forget every note, as at the start of a run.
void ResetForTests();

}  // namespace LuUnreadableFiles

#endif
