// Text and the SDL canvas on the OpenGL screen (Mesa's software renderer
// under a virtual X server), read back pixel by pixel.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "graphics/canvas3d.h"
#include "graphics/sdl_canvas.h"
#include "graphics/texture_cache.h"
#include "graphics/vector_shape.h"
#include "support/gl_window.h"
#include "test_font.h"

namespace {

// The window, the projection and the row flip in At all use this size. Changing it in one place
// only would move the pixels that the tests read.
const int kW = 64, kH = 48;

struct RGB {
  int r, g, b;
};

// The window is opened once for the whole suite, so OpenGL state and globals carry over from test
// to test. SetUp therefore sets again what the tests rely on: the drawing switch, the clip
// rectangle, the projection, the depth test and a black window.
class OpenGLCanvasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::OpenGLWindow(kW, kH); }
  static void TearDownTestSuite() { SDL_Quit(); }
  void SetUp() override {
    Lu3DCanvas::sUseOpenGL = true;
    ++gResizeGeneration;  // textures of earlier tests' surfaces are not reused
    screen = SDL_GetVideoSurface();
    ASSERT_TRUE(screen && (screen->flags & SDL_OPENGL));
    SDL_SetClipRect(screen, nullptr);
    testsupport::WindowPixelProjection(kW, kH);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // One test turns the switch off to draw in software, so it is put back here for whatever runs
  // next.
  void TearDown() override { Lu3DCanvas::sUseOpenGL = true; }

  // Takes y from the top, while OpenGL counts rows from the bottom: y 0 reads row 47 and y 47
  // reads row 0.
  static RGB At(int x, int y) {
    unsigned char p[4];
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, kH - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return RGB{p[0], p[1], p[2]};
  }
  // The tolerance of one step per channel allows for rounding when a colour passes through
  // OpenGL's blending and frame buffer.
  static bool Is(RGB p, int r, int g, int b, int tolerance = 1) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
  }

  SDL_Surface* screen = nullptr;
};

// The fill is a word of the form 0xRRGGBBAA, so 0x3060C0FF is red 0x30, green 0x60, blue 0xC0 and
// alpha 255. The result is opaque only if the caller ends the word in FF. PPointer takes the row
// before the column.
LuSurfacePtr Opaque(int w, int h, uint32_t fill) {
  LuSurfacePtr s(CreateSurface(w, h, kSurfaceRGBA));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *reinterpret_cast<uint32_t*>(PPointer(s, y, x)) = fill;
  return s;
}

}  // namespace

TEST_F(OpenGLCanvasTest, TextCoversTheSamePixelsAsInSoftware) {
  std::unique_ptr<LuBitmapFont> font = MakeTestFont();
  const char* text = "AB jN";
  const int x = 5, y = 20;

  LuSDLCanvas gl(screen, LuRect(0, 0, kW, kH));
  EXPECT_TRUE(gl.IsOpenGL());
  EXPECT_FALSE(gl.blank);
  gl.DrawText(font.get(), x, y, LuFill(LuColor(255, 255, 255, 255)), text, false, 0, kAllText, false);
  // The atlas exists only once the font has been drawn, so it is checked after DrawText, and
  // fatally because the next line uses it.
  ASSERT_TRUE(font->atlas);
  EXPECT_TRUE(LuSurfaceInfo::IsTexture(font->atlas));

  // The same text drawn in software onto an opaque black surface.
  Lu3DCanvas::sUseOpenGL = false;
  LuSurfacePtr soft = Opaque(kW, kH, 0x000000FFu);
  LuSDLCanvas sw(soft, LuRect(0, 0, kW, kH));
  sw.DrawText(font.get(), x, y, LuFill(LuColor(255, 255, 255, 255)), text, false, 0, kAllText, false);
  Lu3DCanvas::sUseOpenGL = true;

  int covered = 0;
  for (int py = 0; py < kH; ++py)
    for (int px = 0; px < kW; ++px) {
      uint32_t s = *reinterpret_cast<uint32_t*>(PPointer(soft, py, px));
      // White text on black makes the red byte equal to the glyph's coverage: 0 where nothing was
      // drawn and 255 where it is full.
      int expect = static_cast<int>(s >> 24);
      RGB p = At(px, py);
      // Software and OpenGL round a blend differently, so two steps of difference are let through.
      EXPECT_LE(std::abs(p.r - expect), 2) << px << "," << py;
      covered += expect > 0;
    }
  // Guards against both drawings being blank, which would match pixel by pixel as well. The
  // glyphs' covered pixels add up to 42.
  EXPECT_EQ(covered, 12 + 4 + 6 + 20);  // 'A', 'B', 'j' and 'N' (the space has no bitmap)
}

TEST_F(OpenGLCanvasTest, TextTakesTheFillColourAndSkipsInvisibleGlyphs) {
  std::unique_ptr<LuBitmapFont> font = MakeTestFont();
  LuSDLCanvas gl(screen, LuRect(0, 0, kW, kH));
  gl.DrawText(font.get(), 10, 10, LuFill(LuColor(255, 128, 0, 255)), "B", false, 0, 1, false);
  // DrawText's y lies below the glyph: the lit pixel is six rows above it. The right-to-left call
  // further down lights a pixel three columns left of its x in the same way.
  EXPECT_TRUE(Is(At(10, 4), 255, 128, 0));
  EXPECT_TRUE(Is(At(12, 4), 0, 0, 0));
  // Right to left: ends at x.
  gl.DrawText(font.get(), 40, 30, LuFill(LuColor(0, 255, 0, 255)), "B", false, 0, 1, true);
  EXPECT_TRUE(Is(At(37, 24), 0, 255, 0));
  // A null text still makes the atlas texture; nothing is drawn.
  std::unique_ptr<LuBitmapFont> other = MakeTestFont();
  gl.DrawText(other.get(), 0, 0, LuFill(LuColor(255, 255, 255, 255)), nullptr, false, 0, 1, false);
  EXPECT_TRUE(other->atlas && LuSurfaceInfo::IsTexture(other->atlas));
}

TEST_F(OpenGLCanvasTest, FillsImagesAndTransformations) {
  LuSDLCanvas gl(screen, LuRect(0, 0, kW, kH));
  gl.DrawRect(LuRect(2, 2, 4, 3), LuColor(200, 100, 50, 255));
  // A filled rectangle counts as two primitives. The image and the second fill below add two each,
  // which gives the 6 expected there.
  EXPECT_EQ(gl.primitiveCount, 2);
  EXPECT_TRUE(Is(At(2, 2), 200, 100, 50));
  EXPECT_TRUE(Is(At(5, 4), 200, 100, 50));
  // The rectangle is x, y, width and height, so it covers columns 2 to 5 and rows 2 to 4. This
  // pixel and the next are the first ones past its right and lower edges.
  EXPECT_TRUE(Is(At(6, 4), 0, 0, 0));
  EXPECT_TRUE(Is(At(5, 5), 0, 0, 0));

  LuSurfacePtr image = Opaque(3, 2, 0x3060C0FFu);
  *reinterpret_cast<uint32_t*>(PPointer(image, 1, 2)) = 0xFFFFFFFFu;
  LuFloatTransformation t;
  t.tx = 20;
  t.ty = 10;
  gl.PushTransformation(t);
  gl.DrawRect(image, LuRect(0, 0, 3, 2), LuRect(0, 0, 3, 2));
  gl.DrawRect(LuRect(5, 0, 2, 2), LuColor(0, 0, 255, 255));
  gl.PopTransformation();
  EXPECT_EQ(gl.primitiveCount, 6);
  EXPECT_TRUE(Is(At(20, 10), 0x30, 0x60, 0xC0));
  // The white pixel sits at row 1, column 2 of the image, and the translation by (20, 10) puts it
  // at (22, 11).
  EXPECT_TRUE(Is(At(22, 11), 255, 255, 255));
  EXPECT_TRUE(Is(At(23, 11), 0, 0, 0));
  EXPECT_TRUE(Is(At(25, 10), 0, 0, 255));
  EXPECT_TRUE(Is(At(26, 11), 0, 0, 255));

  // Clear writes transparent black over what was drawn.
  gl.Clear(LuRect(3, 3, 2, 1));
  EXPECT_TRUE(Is(At(3, 3), 0, 0, 0));
  // The cleared strip is columns 3 and 4 of row 3, so its left neighbour must keep the colour of
  // the fill.
  EXPECT_TRUE(Is(At(2, 3), 200, 100, 50));
}

TEST_F(OpenGLCanvasTest, ClipRectLimitsOpenGLDrawing) {
  LuSDLCanvas gl(screen, LuRect(0, 0, kW, kH));
  EXPECT_TRUE(gl.PushClipRect(LuRect(10, 10, 5, 5)));
  // The fill spans the whole window, so only the clip can limit it. Columns and rows 10 to 14 are
  // painted, and the checks below take two corners inside and three pixels just outside.
  gl.DrawRect(LuRect(0, 0, kW, kH), LuColor(255, 0, 0, 255));
  gl.PopClipRect();
  EXPECT_TRUE(Is(At(10, 10), 255, 0, 0));
  EXPECT_TRUE(Is(At(14, 14), 255, 0, 0));
  EXPECT_TRUE(Is(At(9, 10), 0, 0, 0));
  EXPECT_TRUE(Is(At(15, 12), 0, 0, 0));
  EXPECT_TRUE(Is(At(12, 15), 0, 0, 0));
}

TEST_F(OpenGLCanvasTest, LinesPolygonsAndShapesDrawThroughOpenGL) {
  LuSDLCanvas gl(screen, LuRect(0, 0, kW, kH));
  gl.DrawLine(LuPoint{2, 40}, LuPoint{20, 40}, LuColor(0, 255, 0, 255));
  gl.DrawLine(2, 44, 20, 44, LuColor(0, 0, 255, 255));
  int green = 0, blue = 0;
  // Counts along the whole row instead of testing single pixels, because whether a line's end
  // pixels are drawn depends on the rasteriser. Sixteen leaves some slack on a line from 2 to 20.
  for (int x = 0; x < kW; ++x) {
    green += At(x, 40).g > 128;
    blue += At(x, 44).b > 128;
  }
  EXPECT_GE(green, 16);
  EXPECT_GE(blue, 16);

  // A concave polygon (an L) is filled by the even-odd rule.
  LuPoint l[6] = {{30, 2}, {40, 2}, {40, 6}, {34, 6}, {34, 14}, {30, 14}};
  gl.DrawPolygon(l, 6, LuColor(255, 255, 0, 255));
  EXPECT_TRUE(Is(At(31, 3), 255, 255, 0));
  EXPECT_TRUE(Is(At(38, 4), 255, 255, 0));
  EXPECT_TRUE(Is(At(32, 12), 255, 255, 0));
  // Lies in the notch of the L, inside the bounding box but outside the polygon. A fill of the
  // convex hull's box would paint it.
  EXPECT_TRUE(Is(At(38, 10), 0, 0, 0));
  // The array is passed without const, so this checks that drawing did not alter the caller's
  // points.
  EXPECT_EQ(l[3].x, 34);

  LuPoint tri[3] = {{50, 2}, {60, 2}, {50, 12}};
  gl.DrawAntiAliasedPolygon(tri, 3, LuColor(255, 0, 255, 255));
  EXPECT_TRUE(Is(At(52, 4), 255, 0, 255));
  // Lies beyond the slanted side, in the half of the bounding box that the triangle leaves free.
  EXPECT_TRUE(Is(At(59, 11), 0, 0, 0));

  // A vector shape: filled in software, then drawn as one textured quad.
  FlashSubShape shape(LuRect(0, 0, 200, 200), LuColor(0, 255, 255, 255));
  // Shape coordinates are twentieths of a pixel, so 40 * 20 stands for pixel column 40. The four
  // edges run round a closed square from (40, 20) to (50, 30), and the bounds set below describe
  // the same square in position and size.
  shape.AddEdge(40 * 20, 20 * 20, 50 * 20, 20 * 20);
  shape.AddEdge(50 * 20, 20 * 20, 50 * 20, 30 * 20);
  shape.AddEdge(50 * 20, 30 * 20, 40 * 20, 30 * 20);
  shape.AddEdge(40 * 20, 30 * 20, 40 * 20, 20 * 20);
  shape.bounds = LuRect(40 * 20, 20 * 20, 10 * 20, 10 * 20);
  shape.Transform(LuFloatTransformation());
  gl.DrawFlashSubShape(&shape);
  EXPECT_TRUE(Is(At(45, 25), 0, 255, 255));
  EXPECT_TRUE(Is(At(38, 25), 0, 0, 0));
  EXPECT_TRUE(Is(At(45, 32), 0, 0, 0));
  // The shape keeps its own transformation.
  EXPECT_EQ(shape.transformation.tx, 0);
}
