// Shared set-up of the wrapper streams in stream_filters.h: a new SDL_RWops
// with the wrapper's callbacks over a source it owns.
#ifndef LUMORA_FOUNDATION_FILTER_STREAM_H
#define LUMORA_FOUNDATION_FILTER_STREAM_H

#include <SDL/SDL_rwops.h>

// The stream with the given callbacks and no state yet (data1 null); null
// for a null source. When the stream cannot be allocated, the source is
// closed and null returned.
SDL_RWops* LuNewFilterStream(SDL_RWops* source, int (*seek)(SDL_RWops*, int, int),
                             int (*read)(SDL_RWops*, void*, int, int), int (*write)(SDL_RWops*, const void*, int, int),
                             int (*close)(SDL_RWops*));

#endif
