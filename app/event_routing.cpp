/*
 * Decides for each input event whether it ends the loop, stops at the menu bar or reaches the
 * targets. The quit keys are tested before the menu bar is asked, so an open menu cannot hold them
 * back. The last mouse position and the set of presses the game holds carry over from call to
 * call, so one router must see both a press and its release.
 */
#include "app/event_routing.h"

#include "nodes/menu_bar_node.h"

namespace {

// There is no Cmd key here: Ctrl (and Meta, where a keyboard has it) quits
// with Q as Cmd does on the game's home platform.
const int kQuitWithQ = KMOD_CTRL | KMOD_META;

}  // namespace

// Left Ctrl is tested first and decides when both Ctrl keys are held. Buttons other than left and
// right pass unchanged.
unsigned char PressButton(unsigned char button, SDLMod modifiers) {
  if (modifiers & KMOD_LCTRL) {
    if (button == SDL_BUTTON_LEFT) return SDL_BUTTON_WHEELUP;
    if (button == SDL_BUTTON_RIGHT) return SDL_BUTTON_WHEELDOWN;
  } else if (modifiers & KMOD_RCTRL) {
    if (button == SDL_BUTTON_LEFT) return SDL_BUTTON_WHEELDOWN;
    if (button == SDL_BUTTON_RIGHT) return SDL_BUTTON_WHEELUP;
  }
  return button;
}

LuRouteResult LuEventRouter::Route(const SDL_Event& event, SDLMod modifiers, bool motionWaiting) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      SDLKey key = event.key.keysym.sym;
      SDLMod mod = event.key.keysym.mod;
      if (key == SDLK_F4 && (mod & KMOD_ALT)) return LuRouteResult::kQuit;
      if (key == SDLK_q && (mod & kQuitWithQ)) return LuRouteResult::kQuit;
      if (menuBar && menuBar->HandleEvent(event)) return LuRouteResult::kContinue;
      // F4 without Alt and Q without Ctrl or Meta stop here, so the targets never get a KeyDown
      // for either key.
      if (key == SDLK_F4 || key == SDLK_q) return LuRouteResult::kContinue;
      if (key == SDLK_F11) {
        targets->ToggleFullScreen();
        return LuRouteResult::kContinue;
      }
      targets->KeyDown(key, mod, event.key.keysym.unicode);
      return LuRouteResult::kContinue;
    }
    // Releases are not offered to the menu bar, so the targets can get a KeyUp for a key whose
    // press they never saw.
    case SDL_KEYUP:
      targets->KeyUp(event.key.keysym.sym, event.key.keysym.mod, event.key.keysym.unicode);
      return LuRouteResult::kContinue;
    case SDL_MOUSEMOTION:
      // The waiting motion event carries its own position, so this one can go without loss; lastX
      // and lastY keep their old values until then.
      if (motionWaiting) return LuRouteResult::kSkipped;
      if (menuBar && menuBar->HandleEvent(event)) return LuRouteResult::kContinue;
      lastX = event.motion.x;
      lastY = event.motion.y;
      targets->MouseMove(lastX, lastY);
      return LuRouteResult::kContinue;
    case SDL_MOUSEBUTTONDOWN:
      if (menuBar && menuBar->HandleEvent(event)) return LuRouteResult::kContinue;
      // The bit is that of the button SDL reports, not the one PressButton may turn it into, so
      // the release finds it again. Button 1 sets the value 2. Numbers from 32 up get no bit, as
      // the shift would be undefined.
      if (event.button.button < 32) gamePresses |= 1u << event.button.button;
      lastX = event.button.x;
      lastY = event.button.y;
      // MouseDown carries no position, so the move must come first to tell the targets where the
      // press happened.
      targets->MouseMove(lastX, lastY);
      targets->MouseDown(PressButton(event.button.button, modifiers));
      return LuRouteResult::kContinue;
    case SDL_MOUSEBUTTONUP: {
      // The release of a press the game had is the game's, even when the
      // menu bar opened in between (a drag must end).
      unsigned bit = event.button.button < 32 ? 1u << event.button.button : 0;
      bool gameHadIt = (gamePresses & bit) != 0;
      gamePresses &= ~bit;
      if (!gameHadIt && menuBar && menuBar->HandleEvent(event)) return LuRouteResult::kContinue;
      lastX = event.button.x;
      lastY = event.button.y;
      targets->MouseMove(lastX, lastY);
      targets->MouseUp(event.button.button);
      return LuRouteResult::kContinue;
    }
    case SDL_VIDEORESIZE:
      targets->Resize();
      return LuRouteResult::kContinue;
    case SDL_QUIT:
      return LuRouteResult::kQuit;
    default:
      return LuRouteResult::kContinue;
  }
}
