// The names under which a puzzle's files live in the data folder, from any
// reference to the puzzle (a catalogue file name, a path from the command
// line, a progress file name). The application's main scene answers its
// own naming questions with these.
//
// Plain functions; any thread.
#ifndef LUMORA_PUZZLE_PUZZLE_NAMES_H
#define LUMORA_PUZZLE_PUZZLE_NAMES_H

#include "foundation/lustring.h"

// The bound of a puzzle file read whole (Save As copies it): the largest
// shipped puzzle is under 1 MB and a 4096 x 2048 panorama with its pieces'
// pictures stays far below this.
const unsigned long kMaxPuzzleFileBytes = 64ul << 20;

// "puzzles/" + base name + ".rxp": the puzzle file (an asset archive).
Lustring PuzzleStaticFilename(const Lustring& reference);
// "puzzles/" + base name + ".rxs": the progress file.
Lustring PuzzleDynamicFilename(const Lustring& reference);
// The base name alone.
Lustring PuzzleNickName(const Lustring& reference);

#endif
