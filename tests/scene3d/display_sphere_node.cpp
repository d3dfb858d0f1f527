// Sphere patches drawn with OpenGL (Mesa's software renderer under a
// virtual X server) and read back from the frame buffer.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "graphics/opengl_canvas3d.h"
#include "graphics/pixel_access.h"
#include "graphics/surface.h"
#include "graphics/texture_cache.h"
#include "puzzle/ball_units.h"
#include "scene3d/eye_ray.h"
#include "scene3d/group_node3d.h"
#include "scene3d/node_view3d.h"
#include "scene3d/sphere_node3d.h"
#include "scene3d/vertex_buffer.h"
#include "scene3d/wrapper_node3d.h"
#include "support/gl_window.h"
#include "support/temp_folder.h"

namespace {

const int kSize = 128;

struct Rgb {
  int r, g, b;
};

class SphereDisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The first OpenGL canvas writes "glinfo.txt" into the working folder.
    sFolder = new TempFolder;
    ASSERT_TRUE(getcwd(sOldDir, sizeof sOldDir));
    ASSERT_EQ(chdir(sFolder->Path().c_str()), 0);
    testsupport::OpenGLWindow(kSize, kSize, &sScreen);
  }
  static void TearDownTestSuite() {
    SDL_Quit();
    if (chdir(sOldDir) != 0) ADD_FAILURE();
    delete sFolder;
  }
  void SetUp() override { Lu3DCanvas::sUseOpenGL = true; }

  // Window pixel (x, y), y counted downwards.
  static Rgb Pixel(int x, int y) {
    unsigned char p[4] = {0, 0, 0, 0};
    glReadPixels(x, kSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Rgb{p[0], p[1], p[2]};
  }

  // A 64 x 64 picture: red left half, blue bottom right, transparent top
  // right quadrant.
  static LuSurfacePtr Quadrants() {
    LuSurfacePtr s(CreateSurface(64, 64, 0));
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        unsigned int v = x < 32 ? 0xFF0000FFu : (y < 32 ? 0x00000000u : 0x0000FFFFu);
        putpixel(s, x, y, v);
      }
    return s;
  }

  static TempFolder* sFolder;
  static char sOldDir[4096];
  static SDL_Surface* sScreen;
};

TempFolder* SphereDisplayTest::sFolder = nullptr;
char SphereDisplayTest::sOldDir[4096];
SDL_Surface* SphereDisplayTest::sScreen = nullptr;

}  // namespace

TEST_F(SphereDisplayTest, PatchIsTexturedWithItsPicture) {
  // Window pixels = scene units, y down; the patch lies near z = R.
  testsupport::WindowPixelProjection(kSize, kSize, 10000);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glColor4f(1, 1, 1, 1);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);

  LuSurfacePtr picture = Quadrants();
  Lu3DSphereNode patch(picture, LuRect(0, 0, 64, 64), 9, 9, kBallRadius, 0);
  {
    Lu3DOpenGLCanvas canvas;
    Lu3DTransformation t;
    t.tx = 32;
    t.ty = 32;
    canvas.PushTransformation(t);
    patch.Draw(canvas);
    canvas.PopTransformation();
    EXPECT_EQ(canvas.polygonCount, 162);
  }
  glDisable(GL_COLOR_MATERIAL);
  glFinish();
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));  // switched off after the patch

  struct Probe {
    int x, y;
    Rgb expected;
  } probes[] = {
      {32 + 8, 32 + 8, {255, 0, 0}},                                     // red half
      {32 + 20, 32 + 56, {255, 0, 0}}, {32 + 48, 32 + 16, {0, 255, 0}},  // transparent: the background shows
      {32 + 48, 32 + 48, {0, 0, 255}},                                   // blue quarter
      {10, 10, {0, 255, 0}},                                             // outside the patch
      {120, 64, {0, 255, 0}},
  };
  for (const Probe& p : probes) {
    Rgb c = Pixel(p.x, p.y);
    EXPECT_NEAR(c.r, p.expected.r, 2) << p.x << "," << p.y;
    EXPECT_NEAR(c.g, p.expected.g, 2) << p.x << "," << p.y;
    EXPECT_NEAR(c.b, p.expected.b, 2) << p.x << "," << p.y;
  }
  // The patch ends near X = 64: x = R sin(64 / R) = 63.9 at the equator.
  EXPECT_NEAR(Pixel(32 + 62, 40).r, 0, 2);
  EXPECT_NEAR(Pixel(32 + 62, 96 - 4).b, 255, 2);
  EXPECT_NEAR(Pixel(32 + 66, 96 - 4).g, 255, 2);
}

TEST_F(SphereDisplayTest, ViewDrawsAndPicksAPatchInFrontOfTheEye) {
  // At depth 400 / 0.68359375 one scene unit is one pixel: place the
  // patch's plane z = R there, centred in the window.
  const float depth = 400 / 0.68359375f;
  LuSurfacePtr picture = Quadrants();
  Lu3DSphereNode* patch = new Lu3DSphereNode(picture, LuRect(0, 0, 64, 64), 9, 9, kBallRadius, 0);
  Lu3DNodeView* view = new Lu3DNodeView(sScreen);
  view->mChild = new Lu3DOffsetNode(-32, -32, depth - kBallRadius, patch);
  g3DView = view;
  LuRect none;
  view->UpdateLogicalScreen(none);
  glFinish();

  // Lit and modulated: compare the dominant channel.
  Rgb red = Pixel(64 - 16, 64);
  Rgb blue = Pixel(64 + 16, 64 + 16);
  Rgb sky = Pixel(64 + 16, 64 - 16);  // transparent quadrant: clear colour
  EXPECT_GT(red.r, 100);
  EXPECT_LT(red.b, 40);
  EXPECT_GT(blue.b, 100);
  EXPECT_LT(blue.r, 40);
  EXPECT_NEAR(sky.r, 77, 2);  // (0.3, 0.4, 0.7)
  EXPECT_NEAR(sky.g, 102, 2);
  EXPECT_NEAR(sky.b, 179, 2);
  Rgb corner = Pixel(2, 2);
  EXPECT_NEAR(corner.b, 179, 2);

  // The mouse ray finds the patch where it is opaque.
  view->HandleMouseMove(*view, 64 - 16, 64);
  EXPECT_TRUE(patch->wasMousePath);
  view->HandleMouseMove(*view, 64 + 16, 64 - 16);
  EXPECT_FALSE(patch->wasMousePath);
  view->HandleMouseMove(*view, 64 + 16, 64 + 16);
  EXPECT_TRUE(patch->wasMousePath);
  view->HandleMouseMove(*view, 4, 4);
  EXPECT_FALSE(patch->wasMousePath);

  g3DView = nullptr;
  delete view;
}

namespace {

// The whole window, row by row.
std::vector<unsigned char> Frame(int size) {
  std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4);
  glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// Three lit patches of two pictures, side by side, optionally as one
// texture run; the frame read back.
std::vector<unsigned char> DrawLitPatches(Lu3DSphereNode* const* patches, int count, bool run, int size) {
  testsupport::WindowPixelProjection(size, size, 10000);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  const GLfloat light[4] = {0.3f, -0.2f, -1, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  glColor4f(1, 1, 1, 1);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  {
    Lu3DOpenGLCanvas canvas;
    if (run) canvas.BeginTextureRun();
    for (int i = 0; i < count; ++i) {
      Lu3DTransformation t;
      t.tx = static_cast<float>(4 + 42 * i);
      t.ty = static_cast<float>(20 + 10 * i);
      canvas.PushTransformation(t);
      patches[i]->Draw(canvas);
      canvas.PopTransformation();
    }
    if (run) canvas.EndTextureRun();
  }
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));  // off after the patches or the run
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  glFinish();
  return Frame(size);
}

}  // namespace

// Buffer objects and a shared texture state change no pixel: the same lit
// patches drawn from client arrays one by one, from buffer objects, as one
// texture run, and again after a video-mode generation (new textures and
// new buffer objects).
TEST_F(SphereDisplayTest, BufferObjectsAndTextureRunsDrawTheSamePixels) {
  LuSurfacePtr quadrants = Quadrants();
  LuSurfacePtr stripes(CreateSurface(40, 70, 0));
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 40; ++x) putpixel(stripes, x, y, (y / 7) % 2 ? 0xFFFF00FFu : 0x8000FF80u);
  Lu3DSphereNode a(quadrants, LuRect(0, 0, 64, 64), 9, 9, kBallRadius, 0);
  Lu3DSphereNode b(stripes, LuRect(0, 0, 40, 70), 9, 9, kBallRadius, 0.3f);
  Lu3DSphereNode c(quadrants, LuRect(-20, -30, 32, 48), 5, 9, kBallRadius, -0.6f);
  Lu3DSphereNode* patches[3] = {&a, &b, &c};

  LuVertexBuffer::sUseBufferObjects = false;
  const std::vector<unsigned char> plain = DrawLitPatches(patches, 3, false, kSize);
  EXPECT_FALSE(a.VertexBuffer().HasBufferObject());
  LuVertexBuffer::sUseBufferObjects = true;
  ASSERT_TRUE(LuVertexBuffer::BufferObjectsAvailable());  // Mesa offers OpenGL 1.5 and more

  // Something of each patch shows, or the comparisons prove nothing.
  int red = 0, blue = 0, yellow = 0;
  for (size_t i = 0; i < plain.size(); i += 4) {
    red += plain[i] > 100 && plain[i + 1] < 60 && plain[i + 2] < 60;
    blue += plain[i] < 60 && plain[i + 1] < 60 && plain[i + 2] > 100;
    yellow += plain[i] > 100 && plain[i + 1] > 100 && plain[i + 2] < 60;
  }
  EXPECT_GT(red, 500);
  EXPECT_GT(blue, 200);
  EXPECT_GT(yellow, 200);

  EXPECT_TRUE(DrawLitPatches(patches, 3, false, kSize) == plain);
  EXPECT_TRUE(a.VertexBuffer().HasBufferObject());
  EXPECT_TRUE(DrawLitPatches(patches, 3, true, kSize) == plain);
  ++gResizeGeneration;
  EXPECT_FALSE(a.VertexBuffer().HasBufferObject());
  EXPECT_TRUE(DrawLitPatches(patches, 3, true, kSize) == plain);
  EXPECT_TRUE(a.VertexBuffer().HasBufferObject());
  --gResizeGeneration;
}

namespace {

// OpenGL names of the kind alive among the first n.
int AliveNames(GLboolean (*isName)(GLuint), unsigned n) {
  int alive = 0;
  for (unsigned name = 1; name <= n; ++name) alive += isName(name) == GL_TRUE;
  return alive;
}

GLboolean IsBuffer(GLuint name) { return glIsBuffer(name); }
GLboolean IsTexture(GLuint name) { return glIsTexture(name); }

}  // namespace

// Under X11 the context survives a mode change: the patches' textures and
// buffer objects of the earlier modes must be deleted, not left alive, so a
// series of mode changes keeps the same number of names alive.
TEST_F(SphereDisplayTest, ModeChangesLeaveNoTexturesOrBufferObjectsBehind) {
  LuSurfacePtr quadrants = Quadrants();
  Lu3DSphereNode a(quadrants, LuRect(0, 0, 64, 64), 9, 9, kBallRadius, 0);
  Lu3DSphereNode b(quadrants, LuRect(-20, -30, 32, 48), 5, 9, kBallRadius, -0.6f);
  Lu3DSphereNode* patches[2] = {&a, &b};
  LuVertexBuffer::sUseBufferObjects = true;
  const std::vector<unsigned char> first = DrawLitPatches(patches, 2, false, kSize);
  ASSERT_TRUE(a.VertexBuffer().HasBufferObject());
  const int buffers = AliveNames(IsBuffer, 2000), textures = AliveNames(IsTexture, 2000);
  EXPECT_GE(buffers, 2);
  EXPECT_GE(textures, 1);
  for (int change = 0; change < 10; ++change) {
    sScreen = SDL_SetVideoMode(kSize, kSize, 0, SDL_OPENGL);
    ASSERT_NE(sScreen, nullptr) << SDL_GetError();
    EXPECT_TRUE(LuTexturesAfterModeChange(true));
    EXPECT_TRUE(DrawLitPatches(patches, 2, change % 2 == 1, kSize) == first);
    EXPECT_EQ(AliveNames(IsBuffer, 2000), buffers) << "after change " << change;
    EXPECT_EQ(AliveNames(IsTexture, 2000), textures) << "after change " << change;
  }
}

// Patches wholly outside the view leave their strips out: the frame is the
// same pixel for pixel, and only the patches no clipping would keep are
// left out (a patch across the window's edge is drawn).
TEST_F(SphereDisplayTest, PatchesOutsideTheViewAreLeftOutWithTheSamePixels) {
  const float depth = 400 / 0.68359375f;  // one scene unit a pixel there
  struct Case {
    float x, y, z;
    bool outside;
  } cases[] = {
      {-32, -32, depth, false},       // in the middle
      {40, -20, depth, false},        // across the right edge
      {-90, -90, depth, false},       // across the top-left corner
      {150, -32, depth, true},        // right of the window
      {-32, 110, depth, true},        // below it
      {-32, -32, -depth, true},       // behind the eye
      {-32, -32, 40000 - 326, true},  // beyond the far plane
  };
  Lu3DGroupNode* group = new Lu3DGroupNode;
  std::vector<Lu3DSphereNode*> patches;
  std::vector<LuSurfacePtr> pictures;
  for (const Case& c : cases) {
    // Each its own picture, so each makes its own texture.
    pictures.push_back(Quadrants());
    Lu3DSphereNode* patch = new Lu3DSphereNode(pictures.back().Get(), LuRect(0, 0, 64, 64), 9, 9, kBallRadius, 0);
    patches.push_back(patch);
    group->AddChild(new Lu3DOffsetNode(c.x, c.y, c.z - kBallRadius, patch));
  }
  Lu3DNodeView* view = new Lu3DNodeView(sScreen);
  view->mChild = group;
  g3DView = view;
  LuRect none;
  // A patch outside the view still makes its texture on the first frame
  // (later frames pass it by without binding it).
  view->UpdateLogicalScreen(none);
  glFinish();
  for (size_t i = 0; i < patches.size(); ++i)
    EXPECT_TRUE(LuSurfaceInfo::IsTexture(patches[i]->GetSurface())) << "case " << i;
  const std::vector<unsigned char> first = Frame(kSize);
  view->UpdateLogicalScreen(none);
  glFinish();
  EXPECT_TRUE(Frame(kSize) == first);
  Lu3DSphereNode::sSkipOutsideView = false;
  view->UpdateLogicalScreen(none);
  glFinish();
  const std::vector<unsigned char> all = Frame(kSize);
  Lu3DSphereNode::sSkipOutsideView = true;
  view->UpdateLogicalScreen(none);
  glFinish();
  EXPECT_TRUE(Frame(kSize) == all);
  // The patches show: the comparison proves something.
  EXPECT_GT(Pixel(64 - 16, 64).r, 100);
  EXPECT_GT(Pixel(120, 60).r, 100);
  EXPECT_GT(Pixel(2, 2).r, 100);
  glDisable(GL_COLOR_MATERIAL);

  // Which patches the view's projection leaves out.
  double a = 0, b = 0;
  Lu3DFrustumSize(kSize, kSize, 0, a, b);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-a, a, b, -b, 1.0, 32768.0);
  glScalef(1, 1, -1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  {
    Lu3DOpenGLCanvas canvas;
    for (size_t i = 0; i < patches.size(); ++i) {
      Lu3DTransformation t;
      t.tx = cases[i].x;
      t.ty = cases[i].y;
      t.tz = cases[i].z - kBallRadius;
      canvas.PushTransformation(t);
      EXPECT_EQ(patches[i]->OutsideView(canvas), cases[i].outside) << "case " << i;
      canvas.PopTransformation();
    }
  }
  g3DView = nullptr;
  delete view;
}
