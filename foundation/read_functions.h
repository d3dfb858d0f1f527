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

// Opens path (after links) for reading when it is a regular file; null for
// a missing file, a folder, a FIFO, a device or a socket. The open never
// waits: a FIFO without a writer or a device cannot hold the caller up.
SDL_RWops* OpenRegularFile(const char* path);

// Reads the rest of the stream into text (every byte, zero bytes included)
// and closes it. False when the stream holds more than limit bytes (text
// then holds the first limit of them) or a read fails; a null stream is
// false with an empty text. At most limit + 1 bytes are read, so a file
// that grows while it is read or never ends costs no more than its bound.
bool ReadBounded(SDL_RWops* rw, unsigned long limit, Lustring& text);

#endif
