/*
 * The constructor reads the current GL state into members and the destructor writes it back, so
 * nested scopes unwind innermost first.
 */
#include "graphics/gl_state_scope.h"

#include <GL/gl.h>

#include "graphics/gl_check.h"

LuGLStateScope::LuGLStateScope() {
  // A failed query leaves its slot unwritten, so each starts at a value GL accepts back; an unpack
  // alignment of 0 would be rejected.
  GLint value[5] = {0, 0, 0, 4, 0};
  LU_GL_CHECK(glGetIntegerv(GL_TEXTURE_BINDING_2D, &value[0]));
  LU_GL_CHECK(glGetIntegerv(GL_BLEND_SRC, &value[1]));
  LU_GL_CHECK(glGetIntegerv(GL_BLEND_DST, &value[2]));
  LU_GL_CHECK(glGetIntegerv(GL_UNPACK_ALIGNMENT, &value[3]));
  LU_GL_CHECK(glGetIntegerv(GL_UNPACK_ROW_LENGTH, &value[4]));
  mTexture = value[0];
  mBlendSource = value[1];
  mBlendDestination = value[2];
  mUnpackAlignment = value[3];
  mUnpackRowLength = value[4];
  mTexturing = LU_GL_CHECKED(glIsEnabled(GL_TEXTURE_2D)) == GL_TRUE;
  mBlending = LU_GL_CHECKED(glIsEnabled(GL_BLEND)) == GL_TRUE;
}

LuGLStateScope::~LuGLStateScope() {
  // A name deleted meanwhile is not bound again: that would make it anew.
  const GLuint texture = static_cast<GLuint>(mTexture);
  // glIsTexture gives false for 0, the default texture, so 0 is tested first and needs no query.
  const bool named = texture == 0 || LU_GL_CHECKED(glIsTexture(texture)) == GL_TRUE;
  LU_GL_CHECK(glBindTexture(GL_TEXTURE_2D, named ? texture : 0));
  if (mTexturing)
    LU_GL_CHECK(glEnable(GL_TEXTURE_2D));
  else
    LU_GL_CHECK(glDisable(GL_TEXTURE_2D));
  if (mBlending)
    LU_GL_CHECK(glEnable(GL_BLEND));
  else
    LU_GL_CHECK(glDisable(GL_BLEND));
  // Restored even with blending off, because the factors persist and the next glEnable(GL_BLEND)
  // would use them.
  LU_GL_CHECK(glBlendFunc(static_cast<GLenum>(mBlendSource), static_cast<GLenum>(mBlendDestination)));
  LU_GL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, mUnpackAlignment));
  LU_GL_CHECK(glPixelStorei(GL_UNPACK_ROW_LENGTH, mUnpackRowLength));
}
