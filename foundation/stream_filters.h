// Wrapper streams over SDL 1.2 SDL_RWops.
//
// Every wrapper takes ownership of the stream it wraps: closing the wrapper
// closes the wrapped stream, and a constructor that fails closes it too, so
// wrappers can be nested in one expression without leaking. Failures set an
// SDL error text and return SDL's failure values (-1 from seek, 0 objects
// from read and write).
#ifndef LUMORA_FOUNDATION_STREAM_FILTERS_H
#define LUMORA_FOUNDATION_STREAM_FILTERS_H

#include <SDL/SDL_rwops.h>

// A window [start, start + size) of source; positions are relative to start.
SDL_RWops* SDL_RWView(SDL_RWops* source, int start, int size);

// A read-only stream with a 4096-byte read cache; positions are the source's.
SDL_RWops* SDL_RWBuffer(SDL_RWops* source);

// Reads the whole source into memory and closes it at once (read-only).
SDL_RWops* SDL_RWPreload(SDL_RWops* source);

// Live preloaded streams and their total bytes (main thread only).
extern int sRWopsPreloaded;
extern int sBytesPreloaded;

// A stream that several holders use over one source, each operation under
// the share's mutex and each read at the share's own position. Every holder
// (the creator included) calls SDL_RWShareAddHolder once; each close drops
// one holder and the last close really closes the source.
SDL_RWops* SDL_RWShare(SDL_RWops* source);
int SDL_RWShareAddHolder(SDL_RWops* share);  // returns the new count, -1 on error
int SDL_RWShareHolders(SDL_RWops* share);    // -1 when share is not usable

// Inflates on read when the data starts with a zlib header (or, with raw set,
// is raw deflate data not starting like a PNG file); other data is passed
// through unchanged. Deflates on write (zlib format, raw deflate with raw
// set); the data is complete once the stream is closed. The dictionary is a
// preset zlib dictionary, not owned, or null.
SDL_RWops* SDL_RWCompress(SDL_RWops* source, bool raw, const void* dictionary, unsigned dictionaryLength);

#endif
