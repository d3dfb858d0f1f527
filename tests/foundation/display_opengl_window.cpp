// Proves the display harness: an SDL 1.2 OpenGL window opens under the
// virtual X server, is cleared to a colour, and that colour reads back.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

TEST(DisplayHarness, OpenGLWindowClearsAndReadsBack) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Surface* screen = SDL_SetVideoMode(64, 48, 0, SDL_OPENGL);
  ASSERT_NE(screen, nullptr) << SDL_GetError();

  glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();

  unsigned char pixel[4] = {0, 0, 0, 0};
  glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_NEAR(pixel[1], 128, 1);
  EXPECT_EQ(pixel[2], 0);
  SDL_Quit();
}
