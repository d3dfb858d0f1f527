/*
 * Turns a filled or a textured rectangle into one OpenGL quad, sent in immediate mode under
 * whatever matrices are current. The textured one gets its texture from LuSurfaceTexture, sets
 * blending and modulation, and scales the source rectangle to texture coordinates. Where they
 * change the colour they put it back to white, because modulation multiplies later textured quads
 * by it.
 */
#include "graphics/opengl_drawing.h"

#include <GL/gl.h>

#include <optional>

#include "graphics/gl_check.h"
#include "graphics/gl_state_scope.h"
#include "graphics/texture_cache.h"

void LuOpenGLFillRect(const LuRect& rect, const LuColor& colour) {
  if (rect.IsEmpty()) return;
  GLfloat x = static_cast<GLfloat>(rect.x), y = static_cast<GLfloat>(rect.y);
  GLfloat w = static_cast<GLfloat>(rect.w), h = static_cast<GLfloat>(rect.h);
  LU_GL_CHECK(glColor3ub(colour.r, colour.g, colour.b));
  glBegin(GL_QUADS);
  glVertex2f(x, y);
  glVertex2f(x, y + h);
  glVertex2f(x + w, y + h);
  glVertex2f(x + w, y);
  LU_GL_CHECK(glEnd());
  LU_GL_CHECK(glColor3ub(255, 255, 255));
}

void LuOpenGLDrawTexturedRect(SDL_Surface* src, const LuRect& srcRect, const LuRect& dstRect, unsigned char opacity,
                              bool keepState) {
  if (!src || !src->format || dstRect.IsEmpty()) return;
  // Setting state to what it already is costs OpenGL nothing; putting it
  // back after every rectangle makes each one a draw of its own.
  std::optional<LuGLStateScope> restore;
  // Taken before LuSurfaceTexture, which may make a texture and so disturb the binding; the scope
  // also covers the early return below.
  if (!keepState) restore.emplace();
  unsigned int tw = 0, th = 0;
  const unsigned int id = LuSurfaceTexture(src, tw, th);
  if (id == kNoTexture || tw == 0 || th == 0) return;
  const bool is32 = src->format->BytesPerPixel == 4;
  LU_GL_CHECK(glEnable(GL_TEXTURE_2D));
  LU_GL_CHECK(glEnable(GL_BLEND));
  LU_GL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
  if (is32) LU_GL_CHECK(glColor4ub(255, 255, 255, opacity));
  LU_GL_CHECK(glBindTexture(GL_TEXTURE_2D, id));
  LU_GL_CHECK(glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE));
  LuSetTextureParameters(id, GL_REPEAT);
  // The divisor is the texture's size, not the surface's: 100 pixels of a 128-pixel texture end at
  // 0.78125, not at 1.
  GLfloat fw = static_cast<GLfloat>(tw), fh = static_cast<GLfloat>(th);
  GLfloat s0 = srcRect.x / fw, t0 = srcRect.y / fh;
  // Added as floats, since a signed x plus an unsigned w is unsigned and a sum below zero would
  // wrap.
  GLfloat s1 = (static_cast<GLfloat>(srcRect.x) + srcRect.w) / fw;
  GLfloat t1 = (static_cast<GLfloat>(srcRect.y) + srcRect.h) / fh;
  GLfloat dx = static_cast<GLfloat>(dstRect.x), dy = static_cast<GLfloat>(dstRect.y);
  GLfloat dw = static_cast<GLfloat>(dstRect.w), dh = static_cast<GLfloat>(dstRect.h);
  glBegin(GL_QUADS);
  glNormal3f(0, 0, -1);
  glTexCoord2f(s0, t0);
  glVertex2f(dx, dy);
  glTexCoord2f(s0, t1);
  glVertex2f(dx, dy + dh);
  glTexCoord2f(s1, t1);
  glVertex2f(dx + dw, dy + dh);
  glTexCoord2f(s1, t0);
  glVertex2f(dx + dw, dy);
  LU_GL_CHECK(glEnd());
  if (is32) LU_GL_CHECK(glColor4ub(255, 255, 255, 255));
}
