// How the main loop hands one input event on.
//
// The routing is kept apart from SDL's queue and from the view so it can be
// driven by synthetic events: the loop passes in the current modifier state
// and whether another motion event waits, and the targets receive the
// result. Main thread only.
#ifndef RONDIX_APP_EVENT_ROUTING_H
#define RONDIX_APP_EVENT_ROUTING_H

#include <SDL/SDL.h>

class LuMenuBarNode;

// Where routed events go; the game's targets are the 3D view, the keyboard
// handler manager and the shell (ShellTargets in the start-up code).
class LuEventTargets {
 public:
  virtual ~LuEventTargets() {}
  virtual void MouseMove(int x, int y) = 0;
  virtual void MouseDown(unsigned char button) = 0;
  virtual void MouseUp(unsigned char button) = 0;
  virtual void KeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode) = 0;
  virtual void KeyUp(SDLKey key, SDLMod modifiers, unsigned short unicode) = 0;
  virtual void ToggleFullScreen() = 0;
  virtual void Resize() = 0;
};

enum class LuRouteResult {
  kContinue,  // the event was handled (or ignored); go on with the next pass
  kSkipped,   // a motion event dropped for a newer one: take the next at once
  kQuit,      // the loop ends
};

struct LuEventRouter {
  LuEventTargets* targets = nullptr;
  LuMenuBarNode* menuBar = nullptr;  // offered events first; may be null
  int lastX = 0;                     // the last mouse position the view got
  int lastY = 0;
  unsigned gamePresses = 0;  // bit b: the game has a press of button b

  // Routes one event. modifiers is the current modifier state (Ctrl-clicks
  // read it); motionWaiting tells whether another motion event is queued.
  LuRouteResult Route(const SDL_Event& event, SDLMod modifiers, bool motionWaiting);
};

// The button a press is delivered as: with left Ctrl held 1 becomes 4 and
// 3 becomes 5 (wheel steps), with right Ctrl 1 becomes 5 and 3 becomes 4.
unsigned char PressButton(unsigned char button, SDLMod modifiers);

#endif
