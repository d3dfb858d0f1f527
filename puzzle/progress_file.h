// The progress file of a puzzle ("puzzles/" + nick + ".rxs"): ISO-8859-1
// XML that stores every piece's orientation; the groups are found again by
// the snap search after reading. The same reader takes the size of a
// puzzle file's "config" entry.
//
// Progress files come from anywhere. The reader parses into a scratch
// table and accepts only a complete, well-formed document: one of the
// nineteen piece counts, finite numbers only, orientations that are
// rotations (within what three written decimals can miss; anything else is
// refused) and no more cell elements than the cell table has cells.
// Translations are ignored. A document may list only some cells, or one
// cell more than once: the cells it lists are given, the last element of a
// cell wins, and the other cells are left as they stand. A document that
// gives no cell of its layout holds no progress and is told apart.
// Documents above kMaxProgressBytes are refused unread. No DTD is
// processed.
//
// Plain functions and values; main thread (the XML reader is not shared).
#ifndef LUMORA_PUZZLE_PROGRESS_FILE_H
#define LUMORA_PUZZLE_PROGRESS_FILE_H

#include <SDL/SDL_rwops.h>

#include "foundation/lustring.h"
#include "graphics/transformation3d.h"
#include "puzzle/ring_layout.h"

// A 376-piece file is about 80 KB; anything far larger is not ours.
const long kMaxProgressBytes = 1 << 20;

// One puzzle's orientations by cell.
struct LuPuzzleProgress {
  // A legal total, or 0 when none was read.
  int pieces = 0;
  int rings = 0;
  // The cell of the layout was given (read) or has a rotator (written).
  bool present[kMaxRings][kMaxColumns] = {};
  Lu3DTransformation orientation[kMaxRings][kMaxColumns];
};

enum LuProgressResult {
  kProgressMissing,  // no stream
  kProgressBad,      // refused: the table must not be used
  kProgressRead,     // a whole document (it may list only some cells)
  kProgressEmpty     // a whole document that gives no cell: no table
};

// Reads a whole progress document and closes the stream (null allowed).
LuProgressResult ReadPuzzleProgress(SDL_RWops* stream, LuPuzzleProgress& progress);
// The legal piece count of a document's Size element (a progress file or a
// puzzle's "config"), or 0; closes the stream.
int ReadPuzzleSize(SDL_RWops* stream);

// The document text for the orientations of progress.pieces: cells with
// present clear are written as cells without a rotator.
Lustring PuzzleProgressText(const LuPuzzleProgress& progress, const Lustring& staticName, const Lustring& nick,
                            int snapped);

// Writes text as path, safely (foundation/file_writing.h). False, leaving
// the old file as it was, when any step fails; *error (may be null) then
// says why.
bool WriteFileAtomically(const Lustring& path, const Lustring& text, int* error = nullptr);

// Whether m is close enough to a rotation to be taken as one (rows of unit
// length at right angles within 0.01, determinant positive); on true its
// translation is set to 0. False for non-finite, singular, scaled, sheared
// or mirrored matrices.
bool MakeRotation(Lu3DTransformation& m);

#endif
