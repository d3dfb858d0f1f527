#include "graphics/gl_check.h"

#include <GL/gl.h>

#include <cstdio>

namespace {

const char* ErrorName(GLenum error) {
  switch (error) {
    case GL_INVALID_ENUM:
      return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
      return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
      return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW:
      return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW:
      return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY:
      return "GL_OUT_OF_MEMORY";
    default:
      return "an unknown error";
  }
}

}  // namespace

unsigned int LuCheckGLError(const char* call, const char* file, int line, bool* reported) {
  GLenum first = glGetError();
  if (first == GL_NO_ERROR) return GL_NO_ERROR;
  // Errors are flags: each kind raised since the last ask waits its turn.
  // Bounded, since a lost context may answer GL_CONTEXT_LOST for ever.
  for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {}
  if (!*reported) {
    *reported = true;
    std::fprintf(stderr, "OpenGL error %s (0x%04X) after %s at %s:%d\n", ErrorName(first), first, call, file, line);
  }
  return first;
}
