// One checking wrapper for OpenGL calls. LU_GL_CHECK(glTexImage2D(...))
// makes the call and then, in debug builds (NDEBUG not defined) or when the
// build defines LUMORA_GL_CHECKS (the sanitizer build does), asks glGetError
// and reports the call, its place and the error on standard error, once per
// place, so a fault in a frame loop is told once and not every frame. In
// other builds it is the call alone. Only for calls outside glBegin/glEnd:
// glGetError is itself an error there, so a drawing block checks its glEnd.
// LU_GL_CHECKED(glIsEnabled(GL_BLEND)) is the same for a call whose value is
// wanted: an expression with the call's value. Every OpenGL call of the
// libraries goes through one of the two (the GLChecks test keeps it so).
// Main thread only (the OpenGL context is current there).
#ifndef LUMORA_GRAPHICS_GL_CHECK_H
#define LUMORA_GRAPHICS_GL_CHECK_H

#if !defined(NDEBUG) || defined(LUMORA_GL_CHECKS)
#define LUMORA_GL_CHECKS_ON 1
#else
#define LUMORA_GL_CHECKS_ON 0
#endif

// Whether LU_GL_CHECK checks in this build.
constexpr bool LuGLChecksOn() { return LUMORA_GL_CHECKS_ON != 0; }

// Drains glGetError; unless *reported, writes one line for the first error
// ("OpenGL error GL_INVALID_ENUM after <call> at <file>:<line>") and sets
// *reported. Returns the first error, or 0 (GL_NO_ERROR) for none.
unsigned int LuCheckGLError(const char* call, const char* file, int line, bool* reported);

#if LUMORA_GL_CHECKS_ON
#define LU_GL_CHECK(call)                                     \
  do {                                                        \
    call;                                                     \
    static bool luGLReported = false;                         \
    LuCheckGLError(#call, __FILE__, __LINE__, &luGLReported); \
  } while (false)
#define LU_GL_CHECKED(call)                                   \
  ([&] {                                                      \
    auto luGLValue = call;                                    \
    static bool luGLReported = false;                         \
    LuCheckGLError(#call, __FILE__, __LINE__, &luGLReported); \
    return luGLValue;                                         \
  }())
#else
#define LU_GL_CHECK(call) \
  do {                    \
    call;                 \
  } while (false)
#define LU_GL_CHECKED(call) (call)
#endif

#endif
