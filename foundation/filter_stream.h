// Shared set-up of the wrapper streams in stream_filters.h: a new SDL_RWops
// with the wrapper's callbacks over a source it owns.
#ifndef LUMORA_FOUNDATION_FILTER_STREAM_H
#define LUMORA_FOUNDATION_FILTER_STREAM_H

#include <SDL/SDL_rwops.h>

#include <cstdlib>

// The stream with the given callbacks and no state yet (data1 null); null
// for a null source. When the stream cannot be allocated, the source is
// closed and null returned.
SDL_RWops* LuNewFilterStream(SDL_RWops* source, int (*seek)(SDL_RWops*, int, int),
                             int (*read)(SDL_RWops*, void*, int, int), int (*write)(SDL_RWops*, const void*, int, int),
                             int (*close)(SDL_RWops*));

// Gives a stream of LuNewFilterStream its state: a zeroed State whose
// source is set, as data1. Without memory for it the source is closed and
// the stream stays stateless, so that each of its operations fails; null
// is returned then.
template <class State>
State* LuAttachFilterState(SDL_RWops* rw, SDL_RWops* source) {
  State* st = static_cast<State*>(calloc(1, sizeof(State)));
  if (!st) {
    SDL_RWclose(source);
    return nullptr;
  }
  st->source = source;
  rw->hidden.unknown.data1 = st;
  return st;
}

#endif
