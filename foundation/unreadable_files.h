// Files the game found but could not use: a damaged progress file set
// aside, a puzzle file that shows no picture, an oversized settings file, a
// puzzle file named on the command line that could not be taken in. Where
// such a file is met it is noted here, with what the player is told of it
// (which file, what was wrong with it, what became of it), for the game to
// tell once, on standard error and in a dialog, in the order met.
//
// Main thread only.
#ifndef LUMORA_FOUNDATION_UNREADABLE_FILES_H
#define LUMORA_FOUNDATION_UNREADABLE_FILES_H

#include <string>

#include "foundation/player_message.h"

namespace LuUnreadableFiles {

struct Note {
  std::string path;         // the file as the game names it
  LuPlayerMessage message;  // what the player is told, the file named in it
};

// Notes a file; a path noted before in this run is not noted again, so a
// puzzle met twice is told once.
void Add(const std::string& path, const LuPlayerMessage& message);
// The lines that say where a file that was to be set aside went: kept
// names it ("" when it stayed where it was).
LuPlayerMessage SetAside(const std::string& kept);
// The oldest note not yet taken; false when none waits.
bool Take(Note* note);
// For tests: forget every note, as at the start of a run.
void ResetForTests();

}  // namespace LuUnreadableFiles

#endif
