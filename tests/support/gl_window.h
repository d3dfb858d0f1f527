#ifndef RONDIX_TESTS_SUPPORT_GL_WINDOW_H
#define RONDIX_TESTS_SUPPORT_GL_WINDOW_H

// The window of the display tests: SDL video with a double-buffered OpenGL
// screen (Mesa's software renderer under a virtual X server).

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include "graphics/gl_check.h"

namespace testsupport {

// Starts SDL video and opens a w x h OpenGL screen, stored in *screen when
// given; a failure is fatal to the caller (usually SetUpTestSuite).
inline void OpenGLWindow(int w, int h, SDL_Surface** screen = nullptr) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Surface* opened = SDL_SetVideoMode(w, h, 0, SDL_OPENGL);
  if (screen) *screen = opened;
  ASSERT_NE(opened, nullptr) << SDL_GetError();
}

// Sets the viewport to a w x h window and the projection to its pixels, y
// down, with depths from -depth to depth, and clears the model-view matrix.
inline void WindowPixelProjection(int w, int h, double depth = 1) {
  LU_GL_CHECK(glViewport(0, 0, w, h));
  LU_GL_CHECK(glMatrixMode(GL_PROJECTION));
  LU_GL_CHECK(glLoadIdentity());
  LU_GL_CHECK(glOrtho(0, w, h, 0, -depth, depth));
  LU_GL_CHECK(glMatrixMode(GL_MODELVIEW));
  LU_GL_CHECK(glLoadIdentity());
}

}  // namespace testsupport

#endif
