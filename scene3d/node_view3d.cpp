/*
 * Renders a 3D scene through OpenGL and routes mouse moves into it. Update draws a frame and
 * presents it, setting up projection, light and material anew each time before the nodes draw.
 * HandleMouseMove builds an eye ray from the same gZoomLevel as the projection, hit tests the
 * nodes with it, commits the mouse path and then delivers the move.
 */
#include "scene3d/node_view3d.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "graphics/gl_check.h"
#include "graphics/opengl_canvas3d.h"
#include "scene3d/eye_ray.h"

Lu3DNodeView* g3DView = nullptr;
int gZoomLevel = 0;
int gDistanceLevel = 0;

Lu3DNode* Lu3DCapturedNode() { return g3DView ? g3DView->mCapturedNode.get() : nullptr; }

Lu3DNodeView::Lu3DNodeView(SDL_Surface* screen) : LuView(screen) { SetViewport(); }

Lu3DNodeView::~Lu3DNodeView() {
  mCapturedNode = nullptr;
  mChild = nullptr;
  if (g3DView == this) g3DView = nullptr;
}

void Lu3DNodeView::SetViewport() {
  if (Lu3DCanvas::UseOpenGL() && mScreen) LU_GL_CHECK(glViewport(0, 0, mScreen->w, mScreen->h));
}

LuRect Lu3DNodeView::Update() {
  LuRect rect(0, 0, 0, 0);
  UpdateLogicalScreen(rect);
  UpdatePhysicalScreen(rect);
  return rect;
}

void Lu3DNodeView::SetScreen(SDL_Surface* screen) {
  // The base class goes first because SetViewport reads mScreen.
  LuView::SetScreen(screen);
  SetViewport();
}

void Lu3DNodeView::UpdateLogicalScreen(LuRect& rect) { Update3DScreen(rect, false, 0, 0); }

void Lu3DNodeView::UpdatePhysicalScreen(LuRect&) {
  // Without video there is nothing to present to.
  if (SDL_GetVideoSurface()) SDL_GL_SwapBuffers();
}

void Lu3DNodeView::Update3DScreen(LuRect&, bool pick, int x, int y) {
  if (!Lu3DCanvas::UseOpenGL() || !mScreen) return;
  int w = mScreen->w;
  int h = mScreen->h;

  LU_GL_CHECK(glDisable(GL_FOG));
  LU_GL_CHECK(glAlphaFunc(GL_GREATER, 0));
  LU_GL_CHECK(glEnable(GL_ALPHA_TEST));
  LU_GL_CHECK(glClearDepth(1.0));
  LU_GL_CHECK(glDepthRange(0.0, 1.0));
  LU_GL_CHECK(glClearColor(0.3f, 0.4f, 0.7f, 0.0f));
  // No depth test: draw order decides what covers what.
  LU_GL_CHECK(glDisable(GL_DEPTH_TEST));
  LU_GL_CHECK(glDisable(GL_SCISSOR_TEST));
  LU_GL_CHECK(glDisable(GL_STENCIL_TEST));
  LU_GL_CHECK(glEnable(GL_CULL_FACE));
  LU_GL_CHECK(glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT));
  LU_GL_CHECK(glColor4f(1, 1, 1, 1));

  LU_GL_CHECK(glMatrixMode(GL_PROJECTION));
  LU_GL_CHECK(glPushMatrix());
  LU_GL_CHECK(glLoadIdentity());
  if (pick) {
    GLint viewport[4] = {0, 0, w, h};
    LU_GL_CHECK(glViewport(0, 0, w, h));
    // The pick matrix must precede the frustum in the product to narrow the view to one pixel.
    // OpenGL counts window rows from the bottom, so with h 600 a mouse y of 100 becomes 500.
    LU_GL_CHECK(gluPickMatrix(x, h - y, 1.0, 1.0, viewport));
  }
  double a, b;
  Lu3DFrustumSize(w, h, gZoomLevel, a, b);
  LU_GL_CHECK(glFrustum(-a, a, b, -b, 1.0, 32768.0));  // y grows downwards
  // Flipping y and z together is a rotation, not a mirroring, so face winding and with it the
  // culling stay right.
  LU_GL_CHECK(glScalef(1, 1, -1));                     // z grows into the screen

  LU_GL_CHECK(glMatrixMode(GL_MODELVIEW));
  LU_GL_CHECK(glPushMatrix());
  LU_GL_CHECK(glLoadIdentity());

  LU_GL_CHECK(glEnable(GL_NORMALIZE));
  LU_GL_CHECK(glShadeModel(GL_SMOOTH));
  LU_GL_CHECK(glEnable(GL_LIGHTING));
  LU_GL_CHECK(glEnable(GL_LIGHT0));
  LU_GL_CHECK(glDisable(GL_LIGHT1));
  const GLfloat light[4] = {1000, -500, -1000, 1};
  LU_GL_CHECK(glLightfv(GL_LIGHT0, GL_POSITION, light));
  // Kept so that a node below, such as the mouse navigator, can send the light position again
  // under its own transformation.
  mLightX = light[0];
  mLightY = light[1];
  mLightZ = light[2];
  const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  LU_GL_CHECK(glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient));

  const GLfloat specular[4] = {1, 1, 1, 1};
  const GLfloat materialAmbient[4] = {0.3f, 0.3f, 0.3f, 0.3f};
  const GLfloat diffuse[4] = {1, 1, 1, 1};
  LU_GL_CHECK(glMaterialfv(GL_FRONT, GL_SPECULAR, specular));
  LU_GL_CHECK(glMaterialf(GL_FRONT, GL_SHININESS, 127));
  LU_GL_CHECK(glMaterialfv(GL_FRONT, GL_AMBIENT, materialAmbient));
  LU_GL_CHECK(glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse));

  {
    // The block ends the canvas's life before the matrices are popped.
    Lu3DOpenGLCanvas canvas;
    Draw(canvas);
  }

  LU_GL_CHECK(glMatrixMode(GL_MODELVIEW));
  LU_GL_CHECK(glPopMatrix());
  LU_GL_CHECK(glMatrixMode(GL_PROJECTION));
  LU_GL_CHECK(glPopMatrix());
  LU_GL_CHECK(glMatrixMode(GL_MODELVIEW));
}

bool Lu3DNodeView::HandleMouseMove(Lu3DNodeView&, int x, int y) {
  if (!mScreen) return false;
  Lu3DPoint p1, p2;
  if (!Lu3DEyeRay(x, y, mScreen->w, mScreen->h, gZoomLevel, p1, p2)) return false;
  if (mCapturedNode) {
    // The extra reference keeps the node alive should a handler end the capture.
    Lu3DNodePtr captured(mCapturedNode);
    // Cleared first, so that a set flag afterwards proves that this ray reached the captured node.
    captured->isMousePath = false;
    Lu3DWrapperNode::SetMousePath(p1, p2);
    if (captured->isMousePath)
      SetWasMousePath(true);
    else
      captured->isMousePath = true;  // out of reach: the path stays frozen
  } else {
    Lu3DWrapperNode::SetMousePath(p1, p2);
    SetWasMousePath(false);
  }
  // This is the overload taking points, not a recursion. It follows the commit, so the move
  // travels down the new path, or down the frozen one when the captured node is out of reach.
  HandleMouseMove(*this, p1, p2);
  return false;
}
