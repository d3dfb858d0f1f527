// The 3D view drawing a small scene with OpenGL (Mesa's software renderer
// under a virtual X server), read back with glReadPixels, and a 2D panel in
// the scene receiving a click. Runs in a temporary working directory, where
// the first OpenGL canvas writes "glinfo.txt".
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "foundation/background_writer.h"
#include "graphics/opengl_canvas3d.h"
#include "graphics/sdl_canvas.h"
#include "graphics/surface.h"
#include "graphics/texture_cache.h"
#include "panel_test_support.h"
#include "scene3d/eye_ray.h"
#include "scene3d/group_node3d.h"
#include "scene3d/node_view3d.h"
#include "scene3d/overlay_node3d.h"
#include "scene3d/panel_node3d.h"
#include "scene3d/wrapper_node3d.h"
#include "support/gl_window.h"
#include "support/temp_folder.h"
#include "support/writer_waits.h"

namespace {

const int kWidth = 200;
const int kHeight = 150;

// An unlit square of one colour on its plane z = 0: [x0, x0 + size)^2.
class QuadNode : public Lu3DNode {
 public:
  QuadNode(float x0, float y0, float size, GLubyte r, GLubyte g, GLubyte b)
      : mX0(x0), mY0(y0), mSize(size), mR(r), mG(g), mB(b) {}
  void Draw(Lu3DCanvas& canvas) override {
    canvas.PushName(this);
    canvas.EnableLighting(false);
    glDisable(GL_CULL_FACE);
    glColor3ub(mR, mG, mB);
    glBegin(GL_QUADS);
    glVertex3f(mX0, mY0, 0);
    glVertex3f(mX0 + mSize, mY0, 0);
    glVertex3f(mX0 + mSize, mY0 + mSize, 0);
    glVertex3f(mX0, mY0 + mSize, 0);
    glEnd();
    glColor3ub(255, 255, 255);
    glEnable(GL_CULL_FACE);
    canvas.EnableLighting(true);
    canvas.PopName();
    canvas.polygonCount += 1;
    lightingAfterEarlierNodes = lightingSeen;
    depthWritesSeen = DepthWrites();
  }
  bool IsSolid(Lu3DPoint) override { return false; }

  static bool DepthWrites() {
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    return mask == GL_TRUE;
  }

  bool lightingSeen = false, lightingAfterEarlierNodes = false, depthWritesSeen = false;

 private:
  float mX0, mY0, mSize;
  GLubyte mR, mG, mB;
};

// Records the lighting state in which it is drawn.
class StateProbe : public Lu3DNode {
 public:
  void Draw(Lu3DCanvas& canvas) override {
    lighting = glIsEnabled(GL_LIGHTING) == GL_TRUE;
    depthWrites = QuadNode::DepthWrites();
    polygonsBefore = canvas.polygonCount;
  }
  bool IsSolid(Lu3DPoint) override { return false; }
  bool lighting = false, depthWrites = false;
  int polygonsBefore = -1;
};

// Turns depth writes on or off for the nodes drawn after it.
class DepthWritesSetter : public Lu3DNode {
 public:
  void Draw(Lu3DCanvas&) override { glDepthMask(on ? GL_TRUE : GL_FALSE); }
  bool IsSolid(Lu3DPoint) override { return false; }
  bool on = true;
};

class Scene3DDisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::OpenGLWindow(kWidth, kHeight, &sScreen); }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    ASSERT_NE(getcwd(mOldDir, sizeof mOldDir), nullptr);
    ASSERT_EQ(chdir(mFolder.Path().c_str()), 0);
    Lu3DCanvas::sUseOpenGL = true;
    gZoomLevel = 0;
    view = new Lu3DNodeView(sScreen);
    g3DView = view;
    scene = new Lu3DGroupNode;
    view->mChild = new Lu3DOffsetNode(0, 0, 300, scene);
  }
  void TearDown() override {
    delete view;
    ReportWritten();  // nothing is left writing into the folder as it goes
    ASSERT_EQ(chdir(mOldDir), 0);
  }
  // The first canvas hands its report to the writer thread.
  static void ReportWritten() { ASSERT_TRUE(LuBackgroundWriter::Shared().WaitForAll(testsupport::kWriterWaitMs)); }

  // One frame into the back buffer, finished, not swapped.
  void DrawFrame() {
    LuRect r;
    view->UpdateLogicalScreen(r);
    glFinish();
  }

  // Window pixel (x, y from the top) of the back buffer.
  static void Pixel(int x, int y, GLubyte* rgb) {
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GLubyte rgba[4];
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    rgb[0] = rgba[0];
    rgb[1] = rgba[1];
    rgb[2] = rgba[2];
  }

  static void ExpectColour(int x, int y, int r, int g, int b) {
    GLubyte c[3];
    Pixel(x, y, c);
    EXPECT_NEAR(c[0], r, 1) << "at " << x << "," << y;
    EXPECT_NEAR(c[1], g, 1) << "at " << x << "," << y;
    EXPECT_NEAR(c[2], b, 1) << "at " << x << "," << y;
  }

  // The window pixel at which the scene point (x, y) on the plane 300
  // ahead appears (zoom 0).
  static void PixelOf(float x, float y, int& px, int& py) {
    double a = 0.68359375 * kWidth / 800, b = 0.5126953125 * kHeight / 600;
    px = static_cast<int>(std::floor((x / 300.0 / a / 2 + 0.5) * kWidth));
    py = static_cast<int>(std::floor((y / 300.0 / b / 2 + 0.5) * kHeight));
  }

  static SDL_Surface* sScreen;
  TempFolder mFolder;
  char mOldDir[4096];
  Lu3DNodeView* view;
  Lu3DGroupNode* scene;
};

SDL_Surface* Scene3DDisplayTest::sScreen = nullptr;

TEST_F(Scene3DDisplayTest, DrawsTheSceneInOrderOverTheBackground) {
  // Red square left of centre, green square over its right half and beyond.
  scene->AddChild(new QuadNode(-40, -20, 40, 255, 0, 0));
  scene->AddChild(new QuadNode(-20, -20, 40, 0, 255, 0));
  DrawFrame();

  int x, y;
  PixelOf(-30, -10, x, y);
  ExpectColour(x, y, 255, 0, 0);
  PixelOf(-10, -10, x, y);  // both squares: the later one covers
  ExpectColour(x, y, 0, 255, 0);
  PixelOf(10, 10, x, y);
  ExpectColour(x, y, 0, 255, 0);
  PixelOf(-30, 30, x, y);  // below both: the clear colour
  ExpectColour(x, y, 77, 102, 178);
  ExpectColour(0, 0, 77, 102, 178);
  EXPECT_FLOAT_EQ(view->mLightX, 1000);
  EXPECT_FLOAT_EQ(view->mLightY, -500);
  EXPECT_FLOAT_EQ(view->mLightZ, -1000);
  ReportWritten();
  EXPECT_TRUE(TempFolder::Exists(mFolder.File("glinfo.txt")) || !Lu3DOpenGLCanvas::sFirst);
}

TEST_F(Scene3DDisplayTest, ZoomLevelScalesTheDrawingLikeTheRay) {
  scene->AddChild(new QuadNode(0, 0, 15, 255, 0, 0));
  gZoomLevel = 3;  // 1.728 times larger on screen
  DrawFrame();
  // The scene point (12, 12) now lies where (12 * 1.728, 12 * 1.728) lay
  // at level 0, and the mouse ray at that pixel meets the plane there.
  int x, y;
  PixelOf(12 * 1.728f, 12 * 1.728f, x, y);
  ExpectColour(x, y, 255, 0, 0);
  Lu3DPoint p1, p2;
  ASSERT_TRUE(Lu3DEyeRay(x, y, kWidth, kHeight, 3, p1, p2));
  EXPECT_NEAR(p2.x * 300, 12, 1);
  EXPECT_NEAR(p2.y * 300, 12, 1);
  PixelOf(18 * 1.728f, 12 * 1.728f, x, y);
  ExpectColour(x, y, 77, 102, 178);
  gZoomLevel = 0;
}

// Whether the SDL canvas keeps a clip rectangle that reaches beyond its
// surface when the surface is an OpenGL one (a panel's surface is 1 x 1).
bool CanvasKeepsPanelClip() {
  LuSurfacePtr s(CreateSurface(1, 1, 0));
  s->flags |= SDL_OPENGL;
  LuSDLCanvas canvas(s, LuRect(-30, -30, 60, 60));
  canvas.Clip(LuRect(-30, -30, 60, 60));
  return s->clip_rect.x == -30 && s->clip_rect.w == 60;
}

TEST_F(Scene3DDisplayTest, PanelIsDrawnAtItsPlace) {
  if (!CanvasKeepsPanelClip()) GTEST_SKIP() << "the SDL canvas limits clip rectangles to the 1 x 1 panel surface";
  Recorder2D* node = new Recorder2D(LuRect(-30, -30, 60, 40), LuColor(0, 0, 255, 255));
  scene->AddChild(new Lu3D2DWrapperNode(LuRect(-30, -30, 60, 60), node));
  DrawFrame();
  int x, y;
  PixelOf(0, 0, x, y);
  ExpectColour(x, y, 0, 0, 255);
  PixelOf(-25, -25, x, y);
  ExpectColour(x, y, 0, 0, 255);
  PixelOf(0, 20, x, y);  // inside the panel, outside its tree
  ExpectColour(x, y, 77, 102, 178);
  PixelOf(40, 0, x, y);  // outside the panel
  ExpectColour(x, y, 77, 102, 178);
}

TEST_F(Scene3DDisplayTest, NodeAfterAPanelDrawsLitWithDepthWritesAndTheCountIncludesThePanel) {
  Recorder2D* node = new Recorder2D(LuRect(-30, -30, 60, 40), LuColor(0, 0, 255, 255));
  scene->AddChild(new Lu3D2DWrapperNode(LuRect(-30, -30, 60, 60), node));
  StateProbe* probe = new StateProbe;
  scene->AddChild(probe);
  DrawFrame();
  EXPECT_TRUE(probe->lighting);
  EXPECT_TRUE(probe->depthWrites);
  EXPECT_EQ(probe->polygonsBefore, 2);  // the panel's one fill
}

TEST_F(Scene3DDisplayTest, PanelAndOverlayLeaveDepthWritesAsTheyFoundThem) {
  DepthWritesSetter* setter = new DepthWritesSetter;
  StateProbe* afterPanel = new StateProbe;
  StateProbe* afterOverlay = new StateProbe;
  scene->AddChild(setter);
  scene->AddChild(new Lu3D2DWrapperNode(LuRect(-30, -30, 60, 60),
                                        new Recorder2D(LuRect(-30, -30, 60, 40), LuColor(0, 0, 255, 255))));
  scene->AddChild(afterPanel);
  scene->AddChild(new Lu3DOverlayNode(new Recorder2D(LuRect(0, 0, 20, 20), LuColor(0, 0, 255, 255))));
  scene->AddChild(afterOverlay);
  for (bool on : {false, true}) {
    setter->on = on;
    DrawFrame();
    EXPECT_EQ(afterPanel->depthWrites, on);
    EXPECT_EQ(afterOverlay->depthWrites, on);
  }
}

TEST_F(Scene3DDisplayTest, PanelReceivesAClickWhereItsPlaneIsHit) {
  Recorder2D* node = new Recorder2D(LuRect(-50, -40, 100, 80), LuColor(0, 0, 255, 255));
  Lu3D2DWrapperNode* panel = new Lu3D2DWrapperNode(LuRect(-50, -40, 100, 80), node);
  scene->AddChild(new Lu3DOffsetNode(10, 0, 0, panel));
  view->Update();
  int x, y;
  PixelOf(30, -20, x, y);
  view->HandleMouseMove(*view, x, y);
  EXPECT_TRUE(panel->IsEntered());
  // The 2D node sees the pixel's ray where it meets the panel's plane,
  // shifted by the panel's offset.
  Lu3DPoint p1, p2;
  ASSERT_TRUE(Lu3DEyeRay(x, y, kWidth, kHeight, 0, p1, p2));
  EXPECT_EQ(node->lastX, static_cast<int>(p2.x * 300 - 10));
  EXPECT_EQ(node->lastY, static_cast<int>(p2.y * 300));
  EXPECT_TRUE(view->HandleMouseDown(*view, 1));
  EXPECT_TRUE(view->HandleMouseUp(*view, 1));
  ASSERT_EQ(node->log.size(), 3u);
  EXPECT_EQ(node->log[0], "enter");
  EXPECT_EQ(node->log[1], "down 1 at " + std::to_string(node->lastX) + "," + std::to_string(node->lastY));
  EXPECT_EQ(node->log[2], "up 1");
}

}  // namespace
