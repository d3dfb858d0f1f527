// The globals of the game's window and run that start-up, the main loop, the
// window switch, the menu bar and the main scene share.
//
// They are plain data, so any file of the game may read them without
// taking in the shell's functions. Every global lives for the whole run and
// belongs to the main thread. g3DView (scene3d/node_view3d.h) and
// gResizeGeneration (graphics/texture_cache.h) belong to lower layers and
// are declared there.
#ifndef RONDIX_APP_SCREEN_GLOBALS_H
#define RONDIX_APP_SCREEN_GLOBALS_H

#include <SDL/SDL.h>

#include <cstdint>

#include "foundation/lustring.h"

class OrbelScene;

extern int w;  // window size in pixels
extern int h;
extern int bpp;                  // colour depth asked of the video mode; 0: the display's
extern uint32_t flags;           // SDL video flags chosen by the command line
extern SDL_Surface* screen;      // the window's surface; replaced at every mode change
extern OrbelScene* gOrbelScene;  // the main scene; null until it exists
extern bool gFullScreen;         // the window is full screen (read from the screen's flags)
extern bool gSolved;             // "-s": start the puzzle solved and keep no progress
extern Lustring theMZLFilename;  // the puzzle file named on the command line

#endif
