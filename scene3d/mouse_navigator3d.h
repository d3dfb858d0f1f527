// Walks the viewer through a scene while the left mouse button is held in
// the edge zones of a screen rectangle: the left and right quarters turn
// about the vertical axis (faster towards the edge), the top and bottom
// quarters step forwards and backwards. A forward or backward step into
// solid geometry of the child is refused.
//
// The node must sit where the canvas's transformation is the identity
// (directly under the view): each frame it pushes the step and its own
// transformation and reads the product back as its new transformation.
#ifndef LUMORA_SCENE3D_MOUSE_NAVIGATOR3D_H
#define LUMORA_SCENE3D_MOUSE_NAVIGATOR3D_H

#include <SDL/SDL.h>

#include "foundation/task.h"
#include "scene3d/wrapper_node3d.h"

class Lu3DMouseNavigator : public Lu3DTransformNode, public LuTask {
 public:
  // The mouse and button reader; SDL_GetMouseState unless replaced (tests).
  // Main thread only.
  typedef Uint8 (*MouseStateFunction)(int* x, int* y);
  static MouseStateFunction sMouseState;

  // Zone in screen pixels; the task runs every pass from construction.
  Lu3DMouseNavigator(int x, int y, int width, int height, Lu3DNode* child);
  ~Lu3DMouseNavigator() override;

  // Reads the mouse and sets this frame's turn and speed.
  void PerformTask(unsigned int elapsed, unsigned int calls) override;
  // Applies the step, draws the child, and clears turn and speed.
  void Draw(Lu3DCanvas& canvas) override;

  int mZoneX, mZoneY, mZoneWidth, mZoneHeight;
  // Radians about y and scene units along z for the next frame.
  float mTurn;
  float mSpeed;
};

#endif
