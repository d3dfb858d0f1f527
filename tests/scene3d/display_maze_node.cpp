// A small maze drawn with OpenGL under the virtual X server and read back:
// the closed front walls show the wall picture, the space beside the maze
// the clear colour.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

#include "graphics/canvas3d.h"
#include "graphics/surface.h"
#include "scene3d/group_node3d.h"
#include "scene3d/maze_node3d.h"
#include "scene3d/node_view3d.h"
#include "scene3d/wrapper_node3d.h"
#include "support/gl_window.h"
#include "support/temp_folder.h"

namespace {

const int kWidth = 200, kHeight = 150;

void Pixel(int x, int y, GLubyte* rgb) {
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  GLubyte rgba[4];
  glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  for (int i = 0; i < 3; ++i) rgb[i] = rgba[i];
}

// The window pixel of the scene point (x, y) on the plane z ahead.
void PixelOf(float x, float y, float z, int& px, int& py) {
  const double a = 0.68359375 * kWidth / 800, b = 0.5126953125 * kHeight / 600;
  px = static_cast<int>(std::floor((x / z / a / 2 + 0.5) * kWidth));
  py = static_cast<int>(std::floor((y / z / b / 2 + 0.5) * kHeight));
}

}  // namespace

TEST(MazeDisplay, ClosedFrontWallsShowTheWallPicture) {
  testsupport::OpenGLWindow(kWidth, kHeight);
  if (HasFatalFailure()) return;
  SDL_Surface* screen = SDL_GetVideoSurface();
  TempFolder folder;
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(folder.Path().c_str()), 0);
  Lu3DCanvas::sUseOpenGL = true;
  gZoomLevel = 0;
  {
    // A pure green wall picture.
    LuSurfacePtr wall(CreateSurface(512, 512, 0));
    for (int y = 0; y < 512; ++y)
      for (int x = 0; x < 512; ++x)
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(wall->pixels) + y * wall->pitch)[x] = 0x00FF00FFu;
    Lu3DNodeView* view = new Lu3DNodeView(screen);
    g3DView = view;
    // Three rows of 20 along x, centred; columns along z away from the eye;
    // one cell (20) high around y = 0. The maze's near face is at z 300.
    Lu3DMazeNode* maze = new Lu3DMazeNode(wall, LuRect(0, 0, 60, 60), 3, 3);
    Lu3DGroupNode* scene = new Lu3DGroupNode;
    scene->AddChild(new Lu3DOffsetNode(-30, 0, 0, maze));
    view->mChild = new Lu3DOffsetNode(0, 0, 300, scene);
    LuRect r;
    view->UpdateLogicalScreen(r);
    glFinish();

    int px, py;
    GLubyte c[3];
    // Rows 0 and 2 are closed towards the eye (only row 1 is the entrance):
    // their panels cover x -28 .. -12 and 12 .. 28.
    for (float x : {-20.0f, 20.0f}) {
      PixelOf(x, 0, 299, px, py);
      Pixel(px, py, c);
      EXPECT_LT(c[0], 40) << "x " << x;
      EXPECT_GT(c[1], 100) << "the wall picture's green, lit";
      EXPECT_LT(c[2], 40);
    }
    // Above the one-cell-high walls: the clear colour.
    PixelOf(0, -30, 299, px, py);
    Pixel(px, py, c);
    EXPECT_NEAR(c[0], 77, 1);
    EXPECT_NEAR(c[1], 102, 1);
    EXPECT_NEAR(c[2], 178, 1);
    delete view;
    g3DView = nullptr;
  }
  ASSERT_EQ(chdir(old), 0);
  SDL_Quit();
}
