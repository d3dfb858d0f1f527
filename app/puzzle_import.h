// The puzzle file named on the command line, as a file opened from the
// desktop arrives: played from the data folder.
//
// The game plays only puzzles of "puzzles/" in its data folder, named by
// their base name. A file named from anywhere else is copied in under its
// own base name first (never replacing a file there, never through a link),
// once it is known to hold a picture; one that cannot be read or copied is
// noted for the player (foundation/unreadable_files.h) and not opened.
//
// Main thread (the working directory is the data folder).
#ifndef RONDIX_APP_PUZZLE_IMPORT_H
#define RONDIX_APP_PUZZLE_IMPORT_H

#include <string>

#include "foundation/lustring.h"

// The reference to open for the command line's puzzle argument
// (PuzzleArgument, shell.h); a relative path starts at startFolder (where
// the game was started). Answers:
// - empty for an empty argument, and for a file that could not be taken in
//   (noted): the game starts as without one;
// - the argument itself when it names no file but the data folder holds a
//   puzzle of its name, or when it is that very file;
// - otherwise the progress file name of the copy in "puzzles/", which is
//   made, or is there already with the same bytes.
Lustring TakeInPuzzleFile(const Lustring& argument, const std::string& startFolder);

#endif
