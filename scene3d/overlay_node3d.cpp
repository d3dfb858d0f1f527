/*
 * Swaps the scene's projection for an orthographic one in pixels, lets the 2D node draw through a
 * temporary SDL canvas, then puts the matrices, depth mask and culling back. Both early returns
 * come before the first state change, so they have nothing to undo. Lighting is switched on at the
 * end whatever it was before.
 */
#include "scene3d/overlay_node3d.h"

#include <GL/gl.h>

#include "graphics/gl_check.h"
#include "graphics/sdl_canvas.h"

Lu3DOverlayNode::Lu3DOverlayNode(LuNode* node) : mNode(node), mSurface(CreateSurface(1, 1, 0)) {
  if (mSurface && Lu3DCanvas::UseOpenGL()) mSurface->flags |= SDL_OPENGL;
}

Lu3DOverlayNode::~Lu3DOverlayNode() {
  mSurface.Release();
  mNode = nullptr;
}

void Lu3DOverlayNode::Draw(Lu3DCanvas& canvas) {
  if (!mNode || !mSurface || !Lu3DCanvas::UseOpenGL()) return;
  GLint viewport[4] = {0, 0, 0, 0};
  LU_GL_CHECK(glGetIntegerv(GL_VIEWPORT, viewport));
  if (viewport[2] <= 0 || viewport[3] <= 0) return;

  canvas.EnableLighting(false);
  // Culling and depth writes are off for the flat drawing and back as they
  // were found after it.
  GLboolean cull = LU_GL_CHECKED(glIsEnabled(GL_CULL_FACE));
  GLboolean depthWrites = GL_TRUE;
  LU_GL_CHECK(glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites));
  LU_GL_CHECK(glDisable(GL_CULL_FACE));
  LU_GL_CHECK(glDepthMask(GL_FALSE));
  LU_GL_CHECK(glMatrixMode(GL_PROJECTION));
  LU_GL_CHECK(glPushMatrix());
  LU_GL_CHECK(glLoadIdentity());
  // Bottom is the viewport height and top is 0, so y grows downwards: in an 800 x 600 viewport y =
  // 600 is the bottom edge.
  LU_GL_CHECK(glOrtho(0, viewport[2], viewport[3], 0, -1, 1));
  LU_GL_CHECK(glMatrixMode(GL_MODELVIEW));
  LU_GL_CHECK(glPushMatrix());
  LU_GL_CHECK(glLoadIdentity());
  {
    LuRect window(0, 0, static_cast<uint32_t>(viewport[2]), static_cast<uint32_t>(viewport[3]));
    LuSDLCanvas sdl(mSurface, window);
    sdl.PushClipRect(window);
    mNode->Draw(sdl);
    sdl.PopClipRect();
    canvas.polygonCount += sdl.primitiveCount;
  }
  // Each pop acts on the selected stack only, so its matrix mode is set first.
  LU_GL_CHECK(glMatrixMode(GL_PROJECTION));
  LU_GL_CHECK(glPopMatrix());
  LU_GL_CHECK(glMatrixMode(GL_MODELVIEW));
  LU_GL_CHECK(glPopMatrix());
  LU_GL_CHECK(glDepthMask(depthWrites));
  if (cull) LU_GL_CHECK(glEnable(GL_CULL_FACE));
  canvas.EnableLighting(true);
}
