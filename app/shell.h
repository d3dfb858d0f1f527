// The game's shell: the command line, the resize filter and the window
// switch, over the window's globals (screen_globals.h).
//
// Every global lives for the whole run and belongs to the main thread.
#ifndef RONDIX_APP_SHELL_H
#define RONDIX_APP_SHELL_H

#include <SDL/SDL.h>

#include "app/screen_globals.h"
#include "foundation/lustring.h"

class Lu3DNodeView;
class LuNodeView;

extern Lu3DNodeView* g3DView;  // (scene3d) the one 3D view, owner of the scene graph
extern int gResizeGeneration;  // (graphics) raised at every video-mode change
extern SDL_EventFilter theOldFilter;
extern SDL_EventFilter theNewFilter;
extern LuNodeView* gView;  // (nodes) a second, 2D-only view; never set by the game
// How the window switch and resizes set video modes (SDL_SetVideoMode;
// tests put a failing one in its place).
extern SDL_Surface* (*gShellSetVideoMode)(int, int, int, Uint32);

// Fills the four outputs from the options at the front of argv (null
// ended) and returns the index of the first argument that is no option.
int get_video_args(char** argv, int* width, int* height, int* depth, unsigned int* videoFlags);

// The puzzle named on the command line: the last argument from index first
// on whose text contains ".RXP" or ".rxp"; empty when none. A name that the
// puzzle naming refuses (control characters, "." or "..") is skipped.
Lustring PuzzleArgument(int argc, char** argv, int first);

// SDL event filter: a window resize stores even sizes of at least 800 by
// 600 in w and h; other events go to theOldFilter when one is set.
int ResizeFilter(const SDL_Event* event);

// Switches between window and full screen at the given size and returns
// the new screen surface. When the new mode cannot be set the old one is
// set again, so a usable surface is always returned (null only when even
// that fails).
SDL_Surface* ToggleFullScreen(int width, int height, int depth, unsigned int videoFlags);

// Sets a new video mode for a window resize to w by h; on failure the old
// size is set again. Returns the surface in use afterwards.
SDL_Surface* ResizeVideoMode();

// Hands the new screen to the view and lays the scene out for it.
void ScreenChanged(SDL_Surface* newScreen);

// Start-up, main loop and shutdown; the result is the process's exit code.
int SDL_main(int argc, char** argv);

#endif
