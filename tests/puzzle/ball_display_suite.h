// The set-up shared by display tests that build whole balls: one OpenGL
// window of Size x Size pixels for the suite, a data folder holding a red
// 4096 x 2048 map as "scratch-map.png", and the piece count as the test's
// parameter.
#ifndef RONDIX_TESTS_PUZZLE_BALL_DISPLAY_SUITE_H
#define RONDIX_TESTS_PUZZLE_BALL_DISPLAY_SUITE_H

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "graphics/canvas3d.h"
#include "puzzle_test_support.h"
#include "support/gl_window.h"

template <int Size>
class BallDisplaySuite : public testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    testsupport::OpenGLWindow(Size, Size, &sScreen);
    sData.reset(new puzzletest::DataFolder);
    SDL_Surface* map = puzzletest::Solid(4096, 2048, 0xE01010FFu);
    puzzletest::WritePNG("scratch-map.png", map);
    SDL_FreeSurface(map);
  }
  static void TearDownTestSuite() {
    sData.reset();
    SDL_Quit();
  }
  void SetUp() override { Lu3DCanvas::sUseOpenGL = true; }

  inline static SDL_Surface* sScreen = nullptr;
  inline static std::unique_ptr<puzzletest::DataFolder> sData;
};

#endif
