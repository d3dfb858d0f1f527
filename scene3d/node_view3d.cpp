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
  if (Lu3DCanvas::UseOpenGL() && mScreen) glViewport(0, 0, mScreen->w, mScreen->h);
}

LuRect Lu3DNodeView::Update() {
  LuRect rect(0, 0, 0, 0);
  UpdateLogicalScreen(rect);
  UpdatePhysicalScreen(rect);
  return rect;
}

void Lu3DNodeView::SetScreen(SDL_Surface* screen) {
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

  glDisable(GL_FOG);
  glAlphaFunc(GL_GREATER, 0);
  glEnable(GL_ALPHA_TEST);
  glClearDepth(1.0);
  glDepthRange(0.0, 1.0);
  glClearColor(0.3f, 0.4f, 0.7f, 0.0f);
  // No depth test: draw order decides what covers what.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_CULL_FACE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
  glColor4f(1, 1, 1, 1);

  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  if (pick) {
    GLint viewport[4] = {0, 0, w, h};
    glViewport(0, 0, w, h);
    gluPickMatrix(x, h - y, 1.0, 1.0, viewport);
  }
  double a, b;
  Lu3DFrustumSize(w, h, gZoomLevel, a, b);
  glFrustum(-a, a, b, -b, 1.0, 32768.0);  // y grows downwards
  glScalef(1, 1, -1);                     // z grows into the screen

  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();

  glEnable(GL_NORMALIZE);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glDisable(GL_LIGHT1);
  const GLfloat light[4] = {1000, -500, -1000, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  mLightX = light[0];
  mLightY = light[1];
  mLightZ = light[2];
  const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);

  const GLfloat specular[4] = {1, 1, 1, 1};
  const GLfloat materialAmbient[4] = {0.3f, 0.3f, 0.3f, 0.3f};
  const GLfloat diffuse[4] = {1, 1, 1, 1};
  glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
  glMaterialf(GL_FRONT, GL_SHININESS, 127);
  glMaterialfv(GL_FRONT, GL_AMBIENT, materialAmbient);
  LU_GL_CHECK(glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse));

  {
    Lu3DOpenGLCanvas canvas;
    Draw(canvas);
  }

  glMatrixMode(GL_MODELVIEW);
  LU_GL_CHECK(glPopMatrix());
  glMatrixMode(GL_PROJECTION);
  LU_GL_CHECK(glPopMatrix());
  glMatrixMode(GL_MODELVIEW);
}

bool Lu3DNodeView::HandleMouseMove(Lu3DNodeView&, int x, int y) {
  if (!mScreen) return false;
  Lu3DPoint p1, p2;
  if (!Lu3DEyeRay(x, y, mScreen->w, mScreen->h, gZoomLevel, p1, p2)) return false;
  if (mCapturedNode) {
    Lu3DNodePtr captured(mCapturedNode);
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
  HandleMouseMove(*this, p1, p2);
  return false;
}
