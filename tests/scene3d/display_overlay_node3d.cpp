// The overlay draws its 2D node in window pixels over the 3D scene,
// whatever the zoom, and is never under the mouse ray.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "graphics/canvas3d.h"
#include "nodes/rectangle_node.h"
#include "scene3d/group_node3d.h"
#include "scene3d/node_view3d.h"
#include "scene3d/overlay_node3d.h"
#include "scene3d/wrapper_node3d.h"
#include "support/gl_window.h"
#include "support/temp_folder.h"

namespace {

const int kWidth = 320;
const int kHeight = 240;

// The window is opened once for the whole suite, while each test gets a new view, scene and
// working folder.
class OverlayDisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::OpenGLWindow(kWidth, kHeight, &sScreen); }
  static void TearDownTestSuite() { SDL_Quit(); }
  void SetUp() override {
    ASSERT_NE(getcwd(mOldDir, sizeof mOldDir), nullptr);
    ASSERT_EQ(chdir(mFolder.Path().c_str()), 0);  // the first canvas writes its driver report
    Lu3DCanvas::sUseOpenGL = true;
    view = new Lu3DNodeView(sScreen);
    Lu3DGroupNode* root = new Lu3DGroupNode;
    overlay = new Lu3DOverlayNode(new LuRectangleNode(LuRect(10, 20, 30, 40), LuColor(255, 0, 0)));
    root->AddChild(overlay);
    view->mChild = root;
  }
  void TearDown() override {
    // The zoom is a global that the drawing test changes, so it is put back for whichever test
    // runs next.
    gZoomLevel = 0;
    delete view;
    ASSERT_EQ(chdir(mOldDir), 0);
  }
  void DrawFrame() {
    LuRect r;
    view->UpdateLogicalScreen(r);
    // Waits until the drawing is complete, so the pixels read back belong to this frame.
    glFinish();
  }
  static void ExpectColour(int x, int y, int r, int g, int b) {
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GLubyte rgba[4];
    // OpenGL counts rows from the bottom, so window row 20 is read at 240 - 1 - 20 = 219.
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_NEAR(rgba[0], r, 1) << "at " << x << "," << y;
    EXPECT_NEAR(rgba[1], g, 1) << "at " << x << "," << y;
    EXPECT_NEAR(rgba[2], b, 1) << "at " << x << "," << y;
  }

  static SDL_Surface* sScreen;
  TempFolder mFolder;
  char mOldDir[4096];
  Lu3DNodeView* view = nullptr;
  Lu3DOverlayNode* overlay = nullptr;
};

SDL_Surface* OverlayDisplayTest::sScreen = nullptr;

TEST_F(OverlayDisplayTest, DrawsInWindowPixelsAtEveryZoom) {
  for (int zoom : {0, 3, -3}) {
    gZoomLevel = zoom;
    DrawFrame();
    // The rectangle starts at (10, 20) and is 30 by 40, so its last pixel is (39, 59). The
    // background checks sit one pixel outside its left, right and bottom edges.
    ExpectColour(10, 20, 255, 0, 0);
    ExpectColour(39, 59, 255, 0, 0);
    ExpectColour(9, 20, 77, 102, 179);  // the view's background
    ExpectColour(40, 59, 77, 102, 179);
    ExpectColour(10, 60, 77, 102, 179);
  }
}

TEST_F(OverlayDisplayTest, IsNeverUnderTheMouse) {
  // The point (20, 30) lies inside the drawn rectangle, so a missing hit cannot be put down to
  // poor aim.
  view->HandleMouseMove(*view, 20, 30);
  EXPECT_FALSE(overlay->isMousePath);
  EXPECT_FALSE(overlay->wasMousePath);
}

}  // namespace
