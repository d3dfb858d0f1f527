#include "app/shell.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/menu_bar.h"
#include "app/startup_scene.h"
#include "foundation/settings.h"
#include "foundation/text_numbers.h"
#include "graphics/canvas3d.h"
#include "graphics/texture_cache.h"
#include "puzzle/puzzle_name_check.h"
#include "scene3d/node_view3d.h"

SDL_EventFilter theOldFilter = nullptr;
SDL_EventFilter theNewFilter = ResizeFilter;
SDL_Surface* (*gShellSetVideoMode)(int, int, int, Uint32) = SDL_SetVideoMode;

namespace {

// Windowed modes are resizable and ask for a hardware palette.
const uint32_t kWindowFlags = SDL_HWPALETTE | SDL_RESIZABLE;

// An option that takes a number: the next argument, saturated. Without
// one only the option is consumed and nothing is set.
void NumberOption(char** argv, int& i, int* out) {
  if (argv[i + 1]) {
    *out = LuTextToInt(argv[i + 1]);
    ++i;
  }
}

// Sets the mode; when that fails sets the mode in use before again, so the
// caller always gets a usable screen when there was one.
SDL_Surface* SetModeOrKeep(int width, int height, int depth, uint32_t videoFlags) {
  SDL_Surface* old = SDL_GetVideoSurface();
  int oldW = old ? old->w : 0;
  int oldH = old ? old->h : 0;
  int oldDepth = old ? old->format->BitsPerPixel : 0;
  uint32_t oldFlags = old ? old->flags : 0;
  SDL_Surface* result = gShellSetVideoMode(width, height, depth, videoFlags);
  if (result || !old) return result;
  fprintf(stderr, "Couldn't set %dx%d video mode: %s\n", width, height, SDL_GetError());
  return gShellSetVideoMode(oldW, oldH, oldDepth,
                            oldFlags & (SDL_OPENGL | SDL_FULLSCREEN | SDL_HWSURFACE | kWindowFlags));
}

}  // namespace

int get_video_args(char** argv, int* width, int* height, int* depth, unsigned int* videoFlags) {
  *width = 800;
  *height = 600;
  *depth = 0;
  *videoFlags = Lu3DCanvas::UseOpenGL() ? SDL_OPENGL : 0;
  int i = 1;
  if (!argv || !argv[0]) return 0;
  for (; argv[i]; ++i) {
    const char* a = argv[i];
    if (strcmp(a, "-width") == 0) {
      NumberOption(argv, i, width);
    } else if (strcmp(a, "-height") == 0) {
      NumberOption(argv, i, height);
    } else if (strcmp(a, "-bpp") == 0) {
      NumberOption(argv, i, depth);
    } else if (strcmp(a, "-fullscreen") == 0) {
      *videoFlags |= SDL_FULLSCREEN;
    } else if (strcmp(a, "-hw") == 0) {
      *videoFlags |= SDL_HWSURFACE;
    } else if (strcmp(a, "-s") == 0) {
      gSolved = true;
    } else if (strcmp(a, "-opengl") == 0) {
      Lu3DCanvas::sUseOpenGL = true;
      *videoFlags |= SDL_OPENGL;
      LuSettings::GlobalSettings().WriteKey("useopengl", 1L);
    } else if (strcmp(a, "-hwpalette") == 0) {
      *videoFlags |= SDL_HWPALETTE;
    } else {
      break;
    }
  }
  return i;
}

Lustring PuzzleArgument(int argc, char** argv, int first) {
  Lustring name;
  for (int i = first < 0 ? 0 : first; i < argc && argv[i]; ++i) {
    if (!strstr(argv[i], ".RXP") && !strstr(argv[i], ".rxp")) continue;
    Lustring candidate(argv[i]);
    if (PuzzleReferenceIsSafe(candidate)) name = candidate;
  }
  return name;
}

int ResizeFilter(const SDL_Event* event) {
  if (event && event->type == SDL_VIDEORESIZE) {
    int newW = event->resize.w & ~1;
    int newH = event->resize.h & ~1;
    w = newW < 800 ? 800 : newW;
    h = newH < 600 ? 600 : newH;
    return 1;
  }
  if (theOldFilter) return theOldFilter(event);
  return 1;
}

void ScreenChanged(SDL_Surface* newScreen) {
  screen = newScreen;
  LuTexturesAfterModeChange(screen && (screen->flags & SDL_OPENGL));
  gFullScreen = screen && (screen->flags & SDL_FULLSCREEN);
  if (!screen) {
    // Not even the old mode came back: there is nothing to draw on, so the
    // game ends as if the window had been closed.
    SDL_Event quit;
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
  if (g3DView) g3DView->SetScreen(screen);
  if (screen) LayOutMainScene(screen->w, screen->h);
}

SDL_Surface* ToggleFullScreen(int width, int height, int depth, unsigned int videoFlags) {
  // The state comes from the screen itself, so a run started with
  // "-fullscreen" can go back to a window too.
  bool wasFull = screen ? (screen->flags & SDL_FULLSCREEN) != 0 : gFullScreen;
  SDL_Surface* result;
  if (wasFull) {
    BuildMenu();
    result = SetModeOrKeep(width, height, depth, (videoFlags & ~SDL_FULLSCREEN) | kWindowFlags);
  } else {
    result = SetModeOrKeep(width, height, depth, videoFlags | SDL_FULLSCREEN | kWindowFlags);
  }
  ScreenChanged(result);
  return screen;
}

SDL_Surface* ResizeVideoMode() {
  uint32_t mode = flags | kWindowFlags;
  // A resize keeps the window's present kind (a toggled window has lost
  // the start-up full-screen flag).
  if (screen && !(screen->flags & SDL_FULLSCREEN)) mode &= ~SDL_FULLSCREEN;
  SDL_Surface* result = SetModeOrKeep(w, h, bpp, mode);
  if (result) {
    w = result->w;
    h = result->h;
  }
  ScreenChanged(result);
  return screen;
}
