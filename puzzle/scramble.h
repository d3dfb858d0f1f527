// A scrambled start for a puzzle: every piece alone at a random
// orientation, as a progress table that the progress writer turns into the
// file a new player's puzzle opens with.
//
// The orientations take the shuffle's form, a turn about z after a turn
// about x, drawn from a generator seeded by the caller, so the same seed
// always gives the same table (the content build seeds each shipped puzzle
// from its name). They are kept to the three decimals a progress file
// holds, and no two pieces of the same or of neighbouring rings agree even
// loosely, so reading the file joins nothing; no piece lies near its place.
//
// Plain functions; any thread.
#ifndef LUMORA_PUZZLE_SCRAMBLE_H
#define LUMORA_PUZZLE_SCRAMBLE_H

#include <cstdint>

#include "foundation/lustring.h"
#include "puzzle/progress_file.h"

// The scrambled table of a legal total (pieces 0 for any other).
LuPuzzleProgress ScrambledPuzzleProgress(int pieces, uint32_t seed);
// A seed from a puzzle's name (FNV-1a of its characters).
uint32_t PuzzleScrambleSeed(const Lustring& name);

#endif
