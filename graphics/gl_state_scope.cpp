#include "graphics/gl_state_scope.h"

#include <GL/gl.h>

#include "graphics/gl_check.h"

LuGLStateScope::LuGLStateScope() {
  GLint value[5] = {0, 0, 0, 4, 0};
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &value[0]);
  glGetIntegerv(GL_BLEND_SRC, &value[1]);
  glGetIntegerv(GL_BLEND_DST, &value[2]);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &value[3]);
  LU_GL_CHECK(glGetIntegerv(GL_UNPACK_ROW_LENGTH, &value[4]));
  mTexture = value[0];
  mBlendSource = value[1];
  mBlendDestination = value[2];
  mUnpackAlignment = value[3];
  mUnpackRowLength = value[4];
  mTexturing = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
  mBlending = glIsEnabled(GL_BLEND) == GL_TRUE;
}

LuGLStateScope::~LuGLStateScope() {
  // A name deleted meanwhile is not bound again: that would make it anew.
  const GLuint texture = static_cast<GLuint>(mTexture);
  glBindTexture(GL_TEXTURE_2D, texture == 0 || glIsTexture(texture) == GL_TRUE ? texture : 0);
  if (mTexturing)
    glEnable(GL_TEXTURE_2D);
  else
    glDisable(GL_TEXTURE_2D);
  if (mBlending)
    glEnable(GL_BLEND);
  else
    glDisable(GL_BLEND);
  glBlendFunc(static_cast<GLenum>(mBlendSource), static_cast<GLenum>(mBlendDestination));
  glPixelStorei(GL_UNPACK_ALIGNMENT, mUnpackAlignment);
  LU_GL_CHECK(glPixelStorei(GL_UNPACK_ROW_LENGTH, mUnpackRowLength));
}
