/*
 * Turns the held left mouse button into a walk by moving the scene around a fixed viewer.
 * PerformTask sets a turn or a step from the mouse position, and Draw checks it, folds it into
 * mTransformation and clears it, so one reading moves the scene once.
 */
#include "scene3d/mouse_navigator3d.h"

#include <GL/gl.h>

#include "graphics/gl_check.h"
#include "scene3d/node_view3d.h"
#include "scene3d/rotator_node3d.h"

Lu3DMouseNavigator::MouseStateFunction Lu3DMouseNavigator::sMouseState = SDL_GetMouseState;

Lu3DMouseNavigator::Lu3DMouseNavigator(int x, int y, int width, int height, Lu3DNode* child)
    : Lu3DTransformNode(Lu3DTransformation(), child),
      LuTask(true),
      mZoneX(x),
      mZoneY(y),
      mZoneWidth(width),
      mZoneHeight(height),
      mTurn(0),
      mSpeed(0) {}

Lu3DMouseNavigator::~Lu3DMouseNavigator() {}

void Lu3DMouseNavigator::PerformTask(unsigned int, unsigned int) {
  mTurn = 0;
  mSpeed = 0;
  int mx = 0, my = 0;
  Uint8 buttons = sMouseState ? sMouseState(&mx, &my) : 0;
  if (!(buttons & SDL_BUTTON(SDL_BUTTON_LEFT))) return;
  if (mx < mZoneX || mx >= mZoneX + mZoneWidth || my < mZoneY || my >= mZoneY + mZoneHeight) return;
  int dl = mx - mZoneX;
  int dr = mZoneWidth - dl;
  int dt = my - mZoneY;
  int db = mZoneHeight - dt;
  int qw = mZoneWidth / 4;
  int qh = mZoneHeight / 4;
  // The nearest edge wins, and a tie does nothing. In a zone 400 wide, 25 pixels from the left
  // edge gives (100 - 25) * 0.2 / 100 = 0.15 radians.
  if (dl < qw && dl < dt && dl < db) {
    mTurn = (qw - dl) * 0.2f / qw;
  } else if (dr < qw && dr < dt && dr < db) {
    mTurn = (qw - dr) * -0.2f / qw;
  } else if (dt < qh && dt < dl && dt < dr) {
    mSpeed = -5;
  } else if (db < qh && db < dl && db < dr) {
    mSpeed = 5;
  }
}

void Lu3DMouseNavigator::Draw(Lu3DCanvas& canvas) {
  // The scene moves by mSpeed, so the viewer's next place is -mSpeed in the current view.
  // PerformTask never sets both turn and speed, so the turn needs no part here.
  if (mSpeed != 0 && mChild && mChild->IsSolid(mTransformation.Inverse() * Lu3DPoint(0, 0, -mSpeed))) mSpeed = 0;
  Lu3DTransformation step = Lu3DRotationY(mTurn);
  step.tz = mSpeed;
  canvas.PushTransformation(step);
  canvas.PushTransformation(mTransformation);
  mTransformation = canvas.GetTransformation();
  if (g3DView && Lu3DCanvas::UseOpenGL()) {
    GLfloat light[4] = {g3DView->mLightX, g3DView->mLightY, g3DView->mLightZ, 1.0f};
    LU_GL_CHECK(glLightfv(GL_LIGHT0, GL_POSITION, light));
  }
  Lu3DWrapperNode::Draw(canvas);
  mTurn = 0;
  mSpeed = 0;
  canvas.PopTransformation();
  canvas.PopTransformation();
}
