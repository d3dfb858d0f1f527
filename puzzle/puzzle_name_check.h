// Whether a reference to a puzzle may name files in the data folder.
//
// The puzzle naming keeps only the base name of a reference, so its files
// always lie in "puzzles/"; this check also refuses the base names that
// name no puzzle: empty, "." and "..", and any name holding a control
// character (bytes below 32 and 127). Plain function; any thread.
#ifndef LUMORA_PUZZLE_PUZZLE_NAME_CHECK_H
#define LUMORA_PUZZLE_PUZZLE_NAME_CHECK_H

#include "foundation/lustring.h"

bool PuzzleReferenceIsSafe(const Lustring& reference);

#endif
