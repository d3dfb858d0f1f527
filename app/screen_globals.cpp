/*
 * Gives the shared window and run state its defaults until start-up replaces them.
 */
#include "app/screen_globals.h"

int w = 800;
int h = 600;
int bpp = 0;
uint32_t flags = 0;
SDL_Surface* screen = nullptr;
OrbelScene* gOrbelScene = nullptr;
bool gFullScreen = false;
bool gSolved = false;
Lustring theMZLFilename;
