/*
 * Creates a surface from another's pixel format passed by reference, and checks that it has the
 * requested size but the model's depth and red and alpha masks.
 */
#include <gtest/gtest.h>

#include "graphics/surface.h"

TEST(CreateSurface, TheFormatByReferenceGivesTheSameLayout) {
  LuSurfacePtr model(CreateSurface(3, 2, kSurfaceRGBA));
  ASSERT_TRUE(model);
  const SDL_PixelFormat& format = *model->format;
  LuSurfacePtr made(CreateSurface(5, 4, format));
  ASSERT_TRUE(made);
  EXPECT_EQ(5, made->w);
  EXPECT_EQ(4, made->h);
  EXPECT_EQ(format.BitsPerPixel, made->format->BitsPerPixel);
  EXPECT_EQ(format.Rmask, made->format->Rmask);
  EXPECT_EQ(format.Amask, made->format->Amask);
}
