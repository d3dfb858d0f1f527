// Small helpers for reading from and positioning SDL_RWops streams. A null
// stream reads nothing.
#ifndef LUMORA_FOUNDATION_READ_FUNCTIONS_H
#define LUMORA_FOUNDATION_READ_FUNCTIONS_H

#include <SDL/SDL_rwops.h>

#include "foundation/lustring.h"

// Reads one line; CR and LF end a non-empty line and are skipped before any
// text (so empty lines and the LF of CR LF are passed over). Returns the
// line's length, or, when the stream ended before a line end, the result of
// the last read minus one (negative); line then holds what was read.
int ReadLine(SDL_RWops* rw, Lustring& line);

// Reads the rest of the stream as text (each chunk up to its first NUL).
void ReadString(SDL_RWops* rw, Lustring& text);

// One byte; 0 at the end of the stream.
unsigned char Read8(SDL_RWops* rw);

long GetFileOffset(SDL_RWops* rw);
// Seeks to the end, which leaves the stream there.
long GetFileSize(SDL_RWops* rw);
long SetFileOffset(SDL_RWops* rw, unsigned long offset);

#endif
