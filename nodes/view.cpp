#include "nodes/view.h"

#include "graphics/canvas3d.h"
#include "graphics/image_drawing.h"

LuColor kColorDebugInvalidates(255, 0, 0, 255);

namespace {

bool ChordHeld(SDLKey ctrl) {
  int count = 0;
  const Uint8* keys = SDL_GetKeyState(&count);
  if (!keys || count <= SDLK_s || count <= ctrl) return false;
  return keys[ctrl] && keys[SDLK_s] && keys[SDLK_f];
}

LuRect ScreenRect(SDL_Surface* screen) {
  return LuRect(0, 0, static_cast<uint32_t>(screen->w), static_cast<uint32_t>(screen->h));
}

// SDL_UpdateRect and SDL_GL_SwapBuffers read the video device without a
// check, so they are only called for the live video surface.
bool IsVideoSurface(SDL_Surface* screen) { return screen != nullptr && SDL_GetVideoSurface() == screen; }

}  // namespace

bool LuView::InvalidationChordHeld() { return ChordHeld(SDLK_LCTRL); }
bool LuView::DumpChordHeld() { return ChordHeld(SDLK_RCTRL); }

LuView::LuView(SDL_Surface* screen) : mScreen(screen) {}

LuView::~LuView() {}

void LuView::SetScreen(SDL_Surface* screen) {
  mScreen = screen;
  if (screen) InvalidateView(ScreenRect(screen), 0);
  Update();
}

unsigned LuView::sInvalidations = 0;

void LuView::InvalidateView(const LuRect& rect, int pass) {
  if (!rect.IsEmpty()) ++sInvalidations;
  if (!mScreen) return;
  const LuRect screenRect = ScreenRect(mScreen);

  if (InvalidationChordHeld()) {
    LuRect shown = rect;
    shown.Clip(screenRect);
    if (!shown.IsEmpty()) ::DrawRect(mScreen, shown, kColorDebugInvalidates, 255, 0);
    kColorDebugInvalidates.r = static_cast<unsigned char>(kColorDebugInvalidates.r - 4);
    if (IsVideoSurface(mScreen) && !(mScreen->flags & SDL_OPENGL)) {
      SDL_UpdateRect(mScreen, 0, 0, static_cast<Sint32>(screenRect.w), static_cast<Sint32>(screenRect.h));
    }
    return;
  }

  if (rect.IsEmpty()) return;
  if (rect.x >= mScreen->w || rect.y >= mScreen->h || rect.Right() < 0 || rect.Bottom() < 0) return;

  // The pass indexes the list: out-of-range passes are drawn in the nearest
  // valid one rather than indexing outside it or growing it without bound.
  if (pass < 0) pass = 0;
  if (pass > kMaxUpdatePass) pass = kMaxUpdatePass;
  while (mDirtyRects.size < static_cast<unsigned>(pass) + 1) mDirtyRects.push_back(LuRect());

  LuRect dirty = mDirtyRects[pass];
  dirty += rect;
  dirty.Clip(screenRect);
  mDirtyRects[pass] = dirty;
}

LuRect LuView::Update() {
  if (mScreen) {
    if (InvalidationChordHeld()) {
      kColorDebugInvalidates.r = 255;
      ::DrawRect(mScreen, ScreenRect(mScreen), LuColor(0, 0, 0, 255), 255, 0);
      return LuRect();
    }
    // Drawing may invalidate any pass, which can lengthen the list, so it is
    // indexed afresh after every redraw.
    for (unsigned pass = 0; pass < mDirtyRects.size; ++pass) {
      if (mDirtyRects[pass].IsEmpty()) continue;
      LuRect total;
      int redraws = 0;
      do {
        LuRect r = mDirtyRects[pass];
        mDirtyRects[pass] = LuRect();
        UpdateLogicalScreen(r);
        total += r;
      } while (!mDirtyRects[pass].IsEmpty() && ++redraws < kMaxRedrawsPerPass);
      UpdatePhysicalScreen(total);
    }
  }
  SDL_Delay(1);
  return LuRect();
}

void LuView::UpdatePhysicalScreen(LuRect& total) {
  if (!mScreen) return;
  total.Clip(ScreenRect(mScreen));
  if (total.IsEmpty() || !IsVideoSurface(mScreen)) return;
  if (Lu3DCanvas::UseOpenGL() && (mScreen->flags & SDL_OPENGL)) {
    SDL_GL_SwapBuffers();
  } else if (!(mScreen->flags & SDL_OPENGL)) {
    SDL_UpdateRect(mScreen, total.x, total.y, static_cast<Sint32>(total.w), static_cast<Sint32>(total.h));
  }
}
