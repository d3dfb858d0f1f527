/*
 * Checks the software canvas by drawing on a small surface and comparing pixels, either with
 * values worked out by hand or with a second surface drawn directly by the rasteriser routines.
 * The canvas maps coordinates through its pushed transformation and applies the pushed opacity and
 * clip, so each push is paired with a pop. Its blank flag also steers the result, as the first
 * image on a blank canvas is copied and later ones blend.
 */
#include "graphics/sdl_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "graphics/canvas3d.h"
#include "graphics/image_drawing.h"
#include "graphics/lines_polygons.h"
#include "graphics/texture_cache.h"
#include "support/scoped_global.h"
#include "test_font.h"

namespace {

// PPointer takes the row before the column. A pixel reads as 0xRRGGBBAA.
uint32_t Px(SDL_Surface* s, int x, int y) { return *reinterpret_cast<uint32_t*>(PPointer(s, y, x)); }

LuSurfacePtr Make(int w, int h, uint32_t fill) {
  LuSurfacePtr s(CreateSurface(w, h, kSurfaceRGBA));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *reinterpret_cast<uint32_t*>(PPointer(s, y, x)) = fill;
  return s;
}

// A 4 x 2 image of distinct, half-transparent colours.
LuSurfacePtr MakeImage() {
  LuSurfacePtr s = Make(4, 2, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      *reinterpret_cast<uint32_t*>(PPointer(s, y, x)) = (0x20u * (x + 1)) << 24 | (0x40u * (y + 1)) << 16 | 0x80u;
  return s;
}

// Compares w x 4 bytes row by row, so padding up to the pitch plays no part.
bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(PPointer(a, y, 0), PPointer(b, y, 0), static_cast<size_t>(a->w) * 4) != 0) return false;
  return true;
}

// A point maps to x' = a x + b y + tx and y' = c x + d y + ty. With 0, -1, 1, 0, 10, 2 the point
// (1, 1) goes to (9, 3).
LuFloatTransformation Matrix(double a, double b, double c, double d, double tx = 0, double ty = 0) {
  LuFloatTransformation t;
  t.a = a;
  t.b = b;
  t.c = c;
  t.d = d;
  t.tx = tx;
  t.ty = ty;
  return t;
}

class SDLCanvasTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so each starts on opaque black and sees no pixels or
  // clip left by another.
  void SetUp() override { target = Make(16, 12, 0x000000FFu); }
  testsupport::ScopedGlobal<bool> noOpenGL{Lu3DCanvas::sUseOpenGL, false};
  LuSurfacePtr target;
};

}  // namespace

TEST_F(SDLCanvasTest, FillWritesTheColourWithTheOpacityAsAlpha) {
  LuSDLCanvas canvas(target, LuRect(0, 0, 16, 12));
  EXPECT_TRUE(canvas.blank);
  canvas.PushTransformation(Matrix(1, 0, 0, 1, 2, 1));
  canvas.PushOpacity(128);
  // The opacity replaces the colour's alpha 7 instead of scaling it, and nothing is blended: the
  // pixel becomes 0x10203080.
  canvas.DrawRect(LuRect(0, 0, 3, 2), LuColor(0x10, 0x20, 0x30, 7));
  EXPECT_FALSE(canvas.blank);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      bool in = x >= 2 && x < 5 && y >= 1 && y < 3;
      EXPECT_EQ(Px(target, x, y), in ? 0x10203080u : 0x000000FFu) << x << "," << y;
    }
  canvas.PopOpacity();
  canvas.PushOpacity(0);
  LuSDLCanvas other(target, LuRect(0, 0, 16, 12));
  other.PushOpacity(0);
  other.DrawRect(LuRect(0, 0, 16, 12), LuColor(255, 255, 255, 255));
  // A fill at opacity 0 writes nothing, yet it clears the blank flag.
  EXPECT_FALSE(other.blank);
  EXPECT_EQ(Px(target, 0, 0), 0x000000FFu);
  other.PopOpacity();
  canvas.PopOpacity();
  canvas.PopTransformation();
}

TEST_F(SDLCanvasTest, FillUnderARotationIsAPolygon) {
  LuSurfacePtr reference = Make(16, 12, 0x000000FFu);
  LuSDLCanvas canvas(target, LuRect(0, 0, 16, 12));
  canvas.PushTransformation(Matrix(0, -1, 1, 0, 10, 2));
  canvas.DrawRect(LuRect(1, 1, 4, 3), LuColor(200, 100, 50, 255));
  // Corners of the 4 x 3 rectangle moved to (1, 1), then turned.
  LuFloatTransformation moved = Matrix(0, -1, 1, 0, 10 - 1, 2 + 1);
  LuPoint corners[4] = {moved * LuPoint{0, 0}, moved * LuPoint{4, 0}, moved * LuPoint{4, 3}, moved * LuPoint{0, 3}};
  DrawAntiAliasedPolygon(reference, corners, 0, 0, 4, 0xC86432FFu, 0);
  EXPECT_TRUE(SamePixels(target, reference));
  EXPECT_EQ(Px(target, 7, 5), 0xC86432FFu);
}

TEST_F(SDLCanvasTest, FirstImageOnABlankCanvasIsCopiedThenImagesBlend) {
  LuSurfacePtr image = MakeImage();
  LuSurfaceInfo::SetOpaque(image, false, LuPoint{0, 0}, 255);
  LuSDLCanvas canvas(target, LuRect(0, 0, 16, 12));
  canvas.PushTransformation(Matrix(1, 0, 0, 1, 3.7, 2.2));  // moves by trunc: (3, 2)
  // On a blank canvas the image is drawn as if marked opaque, so its colour arrives unmixed
  // despite the alpha of 0x80. The mark is shared state of the image, so it must not stay changed
  // after the draw.
  canvas.DrawRect(image, LuRect(0, 0, 4, 2), LuRect(0, 0, 4, 2));
  EXPECT_FALSE(canvas.blank);
  EXPECT_FALSE(LuSurfaceInfo::FindInfo(image)->opaque);  // the mark is restored
  // Drawn as the rasteriser draws an image marked opaque.
  LuSurfacePtr first = Make(16, 12, 0x000000FFu);
  LuSurfaceInfo::SetOpaque(image, true, LuPoint{0, 0}, 255);
  DrawRect(first, image, LuRect(0, 0, 4, 2), LuRect(3, 2, 4, 2), 255, 0);
  LuSurfaceInfo::SetOpaque(image, false, LuPoint{0, 0}, 255);
  EXPECT_TRUE(SamePixels(target, first));
  EXPECT_EQ(Px(target, 3, 2) >> 8, Px(image, 0, 0) >> 8);
  EXPECT_EQ(Px(target, 2, 2), 0x000000FFu);

  // The second image blends, as the rasteriser draws it.
  LuSurfacePtr reference = Make(16, 12, 0);
  // Starts from the canvas as the first draw left it, since a blend depends on what lies below.
  // One copy will do because Make built both surfaces at the same size.
  std::memcpy(reference->pixels, target->pixels, static_cast<size_t>(target->pitch) * 12);
  canvas.DrawRect(image, LuRect(0, 0, 4, 2), LuRect(1, 5, 4, 2));
  // trunc(1 + 3.7) = 4 and trunc(5 + 2.2) = 7.
  DrawRect(reference, image, LuRect(0, 0, 4, 2), LuRect(4, 7, 4, 2), 255, 0);
  EXPECT_TRUE(SamePixels(target, reference));
  EXPECT_NE(Px(target, 4, 7), Px(image, 0, 0));
  canvas.PopTransformation();
}

TEST_F(SDLCanvasTest, ImageTransformationsChooseTheirRoutines) {
  LuSurfacePtr image = MakeImage();
  // Pairs a matrix with the rasteriser call it should reduce to. Doubling x turns the 4 x 2 image
  // into 8 x 2 at (1, 1); the quarter turn x' = y + 1, y' = 5 - x turns it into 2 x 4 at (1, 1).
  struct Case {
    const char* what;
    LuFloatTransformation t;
    std::function<void(SDL_Surface*)> reference;
  } cases[] = {
      {"x scale", Matrix(2, 0, 0, 1, 1, 1),
       [&](SDL_Surface* s) { DrawXScaledRect(s, image, LuRect(0, 0, 4, 2), LuRect(1, 1, 8, 2), 255, 0); }},
      {"scale", Matrix(2, 0, 0, 3, 1, 1),
       [&](SDL_Surface* s) { DrawScaledRect(s, image, LuRect(0, 0, 4, 2), LuFloatRect(1, 1, 8, 6), 255, 0); }},
      {"quarter turn", Matrix(0, 1, -1, 0, 1, 5),
       [&](SDL_Surface* s) { DrawRotatedRect(s, image, LuRect(0, 0, 4, 2), LuRect(1, 1, 2, 4), 255, 0, false); }},
      {"other quarter turn", Matrix(0, -1, 1, 0, 3, 1),
       [&](SDL_Surface* s) { DrawRotatedRect(s, image, LuRect(0, 0, 4, 2), LuRect(1, 1, 2, 4), 255, 0, true); }},
      {"mirror", Matrix(-1, 0, 0, 1, 8, 1),
       [&](SDL_Surface* s) {
         // The corners are taken at 5 and 3, one past the 4 x 2 source each way, and the mirror
         // maps x from 0 to 5 onto 8 to 3.
         LuFloatTransformation t = Matrix(-1, 0, 0, 1, 8, 1);
         LuPoint corners[4] = {t * LuPoint{0, 0}, t * LuPoint{5, 0}, t * LuPoint{5, 3}, t * LuPoint{0, 3}};
         SDL_Rect src = {0, 0, 4, 2};
         DrawPolygon(s, image, src, corners, t, 4, 255, 0);
       }},
  };
  for (Case& c : cases) {
    LuSurfacePtr drawn = Make(16, 12, 0x000000FFu), reference = Make(16, 12, 0x000000FFu);
    LuSDLCanvas canvas(drawn, LuRect(0, 0, 16, 12));
    // Clears the flag so that the image blends instead of being treated as a first image.
    canvas.blank = false;
    canvas.PushTransformation(c.t);
    canvas.DrawRect(image, LuRect(0, 0, 4, 2), LuRect(0, 0, 4, 2));
    canvas.PopTransformation();
    c.reference(reference);
    EXPECT_TRUE(SamePixels(drawn, reference)) << c.what;
    // Two untouched surfaces would match as well, so some pixel has to differ from the background.
    EXPECT_GT(std::count_if(static_cast<uint32_t*>(drawn->pixels), static_cast<uint32_t*>(drawn->pixels) + 16 * 12,
                            [](uint32_t p) { return p != 0x000000FFu; }),
              0)
        << c.what;
  }
}

TEST_F(SDLCanvasTest, ClipRectIsKeptInsideTheSurface) {
  LuSDLCanvas canvas(target, LuRect(-5, -5, 100, 100));
  canvas.Clip(LuRect(-5, -5, 100, 100));
  EXPECT_EQ(target->clip_rect.x, 0);
  EXPECT_EQ(target->clip_rect.y, 0);
  EXPECT_EQ(target->clip_rect.w, 16);
  EXPECT_EQ(target->clip_rect.h, 12);
  // A clip wholly off the surface becomes empty and is not moved back inside.
  canvas.Clip(LuRect(100, 0, 5, 5));
  EXPECT_EQ(target->clip_rect.w, 0);

  // A pushed clip limits drawing and is undone by the pop.
  LuSDLCanvas clipped(target, LuRect(0, 0, 16, 12));
  EXPECT_TRUE(clipped.PushClipRect(LuRect(2, 2, 3, 3)));
  clipped.DrawRect(LuRect(0, 0, 16, 12), LuColor(255, 0, 0, 255));
  clipped.PopClipRect();
  // The earlier canvas left a clip of width 0 on this surface, so 16 is what this canvas puts back
  // from its own rectangle.
  EXPECT_EQ(target->clip_rect.w, 16);
  int red = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) red += Px(target, x, y) == 0xFF0000FFu;
  EXPECT_EQ(red, 9);
  EXPECT_EQ(Px(target, 2, 2), 0xFF0000FFu);
  EXPECT_EQ(Px(target, 5, 5), 0x000000FFu);
}

TEST_F(SDLCanvasTest, ClearWritesTransparentBlackWithoutBlending) {
  LuSDLCanvas canvas(target, LuRect(0, 0, 16, 12));
  canvas.PushTransformation(Matrix(1, 0, 0, 1, 1, 1));
  canvas.Clear(LuRect(0, 0, 2, 2));
  // Clearing leaves the flag set, so an image drawn next would still count as the first.
  EXPECT_TRUE(canvas.blank);
  EXPECT_EQ(Px(target, 1, 1), 0u);
  EXPECT_EQ(Px(target, 2, 2), 0u);
  EXPECT_EQ(Px(target, 0, 0), 0x000000FFu);
  EXPECT_EQ(Px(target, 3, 1), 0x000000FFu);
  canvas.PopTransformation();
}

TEST_F(SDLCanvasTest, LinesAreMappedAndDrawnInTheColour) {
  LuSDLCanvas canvas(target, LuRect(0, 0, 16, 12));
  canvas.PushTransformation(Matrix(1, 0, 0, 1, 2, 3));
  canvas.DrawLine(LuPoint{0, 0}, LuPoint{4, 0}, LuColor(0, 255, 0, 255));
  canvas.PopTransformation();
  // Both end points are drawn: x from 0 + 2 to 4 + 2 makes five pixels on row 3.
  for (int x = 0; x < 16; ++x) EXPECT_EQ(Px(target, x, 3), x >= 2 && x <= 6 ? 0x00FF00FFu : 0x000000FFu) << x;

  // The integer form is anti-aliased: the same as the rasteriser's.
  LuSurfacePtr drawn = Make(16, 12, 0x000000FFu), reference = Make(16, 12, 0x000000FFu);
  LuSDLCanvas other(drawn, LuRect(0, 0, 16, 12));
  other.PushTransformation(Matrix(2, 0, 0, 2, 0, 0));
  other.DrawLine(1, 1, 6, 3, LuColor(255, 255, 0, 255));
  other.DrawWideAntiAliasedLine(LuPoint{0, 5}, LuPoint{6, 5}, 2, LuColor(0, 0, 255, 255));
  other.PopTransformation();
  DrawAntiAliasedLine(reference, 2, 2, 12, 6, 0xFFFF00FFu);
  // The end points are scaled by 2, but the line width stays 2.
  DrawWideAntiAliasedLine(reference, 0, 10, 12, 10, 2, 0x0000FFFFu);
  EXPECT_TRUE(SamePixels(drawn, reference));
}

TEST_F(SDLCanvasTest, PolygonsLeaveTheCallersPointsAlone) {
  LuPoint points[4] = {{0, 0}, {3, 0}, {3, 2}, {0, 2}};
  LuSDLCanvas canvas(target, LuRect(0, 0, 16, 12));
  canvas.PushTransformation(Matrix(2, 0, 0, 2, 1, 1));
  // The mapping has to work on a copy, or a second call with the same points would transform them
  // twice. Scaled and moved, the shape spans (1, 1) to (7, 5), with (3, 3) inside and (10, 3)
  // outside.
  canvas.DrawAntiAliasedPolygon(points, 4, LuColor(255, 255, 255, 255));
  EXPECT_EQ(points[2].x, 3);
  EXPECT_EQ(points[2].y, 2);
  canvas.DrawPolygon(points, 4, LuColor(255, 255, 255, 255));
  EXPECT_EQ(points[1].x, 3);
  canvas.PopTransformation();
  EXPECT_EQ(Px(target, 3, 3), 0xFFFFFFFFu);
  EXPECT_EQ(Px(target, 10, 3), 0x000000FFu);
  LuPoint two[2] = {{0, 0}, {5, 5}};
  // Two points or a null array draw nothing. The transformation is already popped, so a line
  // between the two points would have touched (0, 0).
  canvas.DrawPolygon(two, 2, LuColor(255, 0, 0, 255));
  canvas.DrawPolygon(nullptr, 4, LuColor(255, 0, 0, 255));
  EXPECT_EQ(Px(target, 0, 0), 0x000000FFu);
}

TEST_F(SDLCanvasTest, TextIsComposedAndDrawnWithTheCanvasState) {
  std::unique_ptr<LuBitmapFont> font = MakeTestFont();
  LuSurfacePtr clear = Make(16, 12, 0);
  LuSDLCanvas canvas(clear, LuRect(0, 0, 16, 12));
  canvas.PushTransformation(Matrix(1, 0, 0, 1, 1, 0));
  canvas.DrawText(font.get(), 2, 8, LuFill(LuColor(0x11, 0x22, 0x33, 255)), "A", false, 0, kAllText, false);
  canvas.PopTransformation();
  EXPECT_FALSE(canvas.blank);
  // 'A' at x 2 + 1 (translation) + 1 (bearing), rows 8 - 6 + 2 = 4: the
  // text buffer drawn at (3, 2), blended (text clears the blank flag first,
  // so it is never copied as an opaque first image).
  ASSERT_TRUE(font->textBuffer);
  LuSurfacePtr reference = Make(16, 12, 0);
  DrawRect(reference, font->textBuffer, LuRect(0, 0, 6, 10), LuRect(3, 2, 6, 10), 255, 0);
  EXPECT_TRUE(SamePixels(clear, reference));
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      bool in = x >= 4 && x <= 6 && y >= 4 && y <= 7;
      EXPECT_EQ(Px(clear, x, y) != 0, in) << x << "," << y;
    }

  // On an opaque background with half opacity the text blends.
  LuSDLCanvas faded(target, LuRect(0, 0, 16, 12));
  faded.blank = false;
  faded.PushOpacity(127);
  faded.DrawText(font.get(), 0, 6, LuFill(LuColor(255, 255, 255, 255)), "B", false, 0, 1, false);
  faded.PopOpacity();
  // White at opacity 127 over black comes out near 0x7F in red; the bounds leave room for
  // rounding.
  uint32_t p = Px(target, 0, 0);
  EXPECT_GT(p >> 24, 0x60u);
  EXPECT_LT(p >> 24, 0xA0u);
  EXPECT_EQ(Px(target, 2, 0), 0x000000FFu);

  canvas.DrawText(nullptr, 0, 6, LuFill(LuColor(255, 255, 255, 255)), "B", false, 0, 1, false);
  canvas.DrawTextWithEllipses(8, font.get(), 0, 6, LuColor(255, 255, 255, 255), "AAAA", false, 0, kAllText, false);
}

TEST_F(SDLCanvasTest, NoSurfaceDrawsNothing) {
  std::unique_ptr<LuBitmapFont> font = MakeTestFont();
  LuSurfacePtr image = MakeImage();
  // With no surface, each call below has to return without touching pixels, a null shape included.
  LuSDLCanvas canvas(nullptr, LuRect(0, 0, 16, 12));
  LuPoint points[3] = {{0, 0}, {4, 0}, {0, 4}};
  canvas.Clip(LuRect(0, 0, 4, 4));
  canvas.Clear(LuRect(0, 0, 4, 4));
  canvas.DrawRect(image, LuRect(0, 0, 4, 2), LuRect(0, 0, 4, 2));
  canvas.DrawRect(LuRect(0, 0, 4, 4), LuColor(1, 2, 3, 255));
  canvas.DrawLine(0, 0, 3, 3, LuColor(1, 2, 3, 255));
  canvas.DrawLine(LuPoint{0, 0}, LuPoint{3, 3}, LuColor(1, 2, 3, 255));
  canvas.DrawAntiAliasedLine(LuPoint{0, 0}, LuPoint{3, 3}, LuColor(1, 2, 3, 255));
  canvas.DrawWideAntiAliasedLine(LuPoint{0, 0}, LuPoint{3, 3}, 3, LuColor(1, 2, 3, 255));
  canvas.DrawPolygon(points, 3, LuColor(1, 2, 3, 255));
  canvas.DrawAntiAliasedPolygon(points, 3, LuColor(1, 2, 3, 255));
  canvas.DrawText(font.get(), 0, 6, LuFill(LuColor(1, 2, 3, 255)), "AB", false, 0, 2, false);
  canvas.DrawFlashSubShape(nullptr);
  EXPECT_FALSE(canvas.IsOpenGL());
  EXPECT_FALSE(canvas.IsD3D());
  // The flag reads false although there was no surface to write to.
  EXPECT_FALSE(canvas.blank);
}
