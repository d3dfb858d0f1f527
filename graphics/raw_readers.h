// Readers of uncompressed pictures: PPM of type P6 (magenta pixels become
// transparent) and the framework's old raw formats RIX, RIW and the RAX
// alpha matte. All return the standard 32-bit format or null; none closes
// its stream.
#ifndef LUMORA_GRAPHICS_RAW_READERS_H
#define LUMORA_GRAPHICS_RAW_READERS_H

#include <SDL/SDL.h>

SDL_Surface* IMG_LoadPPM_RW(SDL_RWops* src);
SDL_Surface* IMG_LoadRIX_RW(SDL_RWops* src);
SDL_Surface* IMG_LoadRIW_RW(SDL_RWops* src);

// The RIX picture with the matte's values x 4 as alpha; unchanged when the
// matte's size differs or its data is incomplete; null when the RIX picture
// does not decode.
SDL_Surface* IMG_LoadRIXRAX_RW(SDL_RWops* rix, SDL_RWops* rax);

#endif
