// Whether a puzzle file can show its puzzle: what keeps it from it, in
// sentences for the player (foundation/player_message.h).
//
// A puzzle file is an asset archive (stored or compressed) holding the
// panorama "picture", or the cube faces "picture1" to "picture6", or
// per-piece pictures "picture" + two-digit ring + two-digit column. The
// check decodes the first of them that is present, and the next when that
// fails, until one decodes.
//
// Plain functions; main thread (pictures are decoded).
#ifndef LUMORA_PUZZLE_PUZZLE_FILE_CHECK_H
#define LUMORA_PUZZLE_PUZZLE_FILE_CHECK_H

#include <SDL/SDL_rwops.h>

#include "foundation/player_message.h"

// Empty when the stream holds a puzzle file with a picture that decodes;
// otherwise what is wrong ("It is empty.", "It is not a puzzle file, or it
// is cut short.", "It holds no picture.", "Its picture is damaged or cut
// short."). Closes the stream (null: "It cannot be opened.").
LuPlayerMessage PuzzleFileProblem(SDL_RWops* stream);
// The same for the file at path, which must be a regular file ("There is
// no such file.", "It is not a regular file." otherwise).
LuPlayerMessage PuzzleFileProblem(const char* path);

#endif
