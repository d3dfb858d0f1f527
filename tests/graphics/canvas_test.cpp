/*
 * Drives the canvas base class through a subclass that draws nothing, so its stacks of clips,
 * transformations and opacities can be checked by value. Rectangles are pushed in caller
 * coordinates, pass through the current transformation and are kept in canvas coordinates, while
 * the overridden Clip logs what reaches the target. Pushes and pops must pair up; a surplus pop
 * leaves the first transformation and opacity in place. Rectangle intersection, the scoped
 * translator and the fill's shared surface are tested separately.
 */
#include "graphics/canvas.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/null_canvas.h"

namespace {

// Records the clips the base class hands to the target; draws nothing.
class RecordingCanvas : public testsupport::NullCanvas {
 public:
  explicit RecordingCanvas(const LuRect& r) : NullCanvas(r) {}
  std::vector<LuRect> clips;

  void Clip(const LuRect& r) override { clips.push_back(r); }
};

TEST(LuCanvasTest, FreshCanvas) {
  RecordingCanvas c(LuRect(0, 0, 100, 100));
  EXPECT_EQ(c.Transformation(), LuFloatTransformation());
  EXPECT_EQ(c.ClipRect(), LuRect(0, 0, 100, 100));
  EXPECT_EQ(c.Opacity(), 255);
  EXPECT_EQ(c.interlace, 0);
  EXPECT_EQ(c.primitiveCount, 0);
  EXPECT_TRUE(c.blank);
  EXPECT_EQ(c.layer, 0);
  EXPECT_EQ(c.highestLayer, 0);
  EXPECT_TRUE(c.clips.empty());  // construction does not clip
  // Right and bottom edges are exclusive: a rectangle starting at x = 100 or ending at 0 misses
  // the canvas, while one at (99, 99) still shares a pixel.
  EXPECT_TRUE(c.IsClipped(LuRect(100, 0, 10, 10)));
  EXPECT_TRUE(c.IsClipped(LuRect(-10, -10, 10, 10)));
  EXPECT_FALSE(c.IsClipped(LuRect(99, 99, 10, 10)));
}

TEST(LuCanvasTest, ClipStack) {
  RecordingCanvas c(LuRect(0, 0, 100, 100));
  c.PushTransformation(LuFloatTransformation::Translation(10, 20));
  EXPECT_TRUE(c.PushClipRect(LuRect(0, 0, 50, 50)));
  EXPECT_EQ(c.ClipRect(), LuRect(10, 20, 50, 50));
  EXPECT_FALSE(c.PushClipRect(LuRect(60, 0, 10, 10)));  // does not meet the current clip
  EXPECT_TRUE(c.ClipRect().IsEmpty());
  EXPECT_TRUE(c.IsClipped(LuRect(0, 0, 50, 50)));
  // The push that returned false added an entry too, so it needs its own pop. Two pushes and two
  // pops give four logged clips, where index 2 is the outer clip restored by the first pop.
  c.PopClipRect();
  c.PopClipRect();
  ASSERT_EQ(c.clips.size(), 4u);
  EXPECT_EQ(c.clips[0], LuRect(10, 20, 50, 50));
  EXPECT_EQ(c.clips[2], LuRect(10, 20, 50, 50));
  EXPECT_EQ(c.clips[3], LuRect(0, 0, 100, 100));
  EXPECT_EQ(c.clipRects.size, 1u);
}

TEST(LuCanvasTest, GetClipRectIsInCallerCoordinates) {
  RecordingCanvas c(LuRect(0, 0, 100, 100));
  c.PushTransformation(LuFloatTransformation::Translation(10, 20));
  EXPECT_EQ(c.GetClipRect(), LuRect(-10, -20, 100, 100));
  c.PushTransformation(LuFloatTransformation::Scaling(2, 2));
  // The canvas clip is mapped back through both transformations: (-10 / 2, -20 / 2, 100 / 2, 100 /
  // 2).
  EXPECT_EQ(c.GetClipRect(), LuRect(-5, -10, 50, 50));
  // The second push applies before the first: (1, 1) -> (2, 2) -> (12, 22).
  EXPECT_EQ(c.Transformation() * LuPoint(1, 1), LuPoint(12, 22));
  c.PopTransformation();
  c.PopTransformation();
  c.PopTransformation();  // the first entry stays
  EXPECT_EQ(c.transformations.size, 1u);
}

TEST(LuCanvasTest, OpacityStacksByTheRoundedProduct) {
  RecordingCanvas c(LuRect(0, 0, 10, 10));
  EXPECT_TRUE(c.PushOpacity(255));
  EXPECT_EQ(c.Opacity(), 255);
  c.PopOpacity();
  EXPECT_TRUE(c.PushOpacity(128));
  EXPECT_EQ(c.Opacity(), 128);
  EXPECT_TRUE(c.PushOpacity(128));
  EXPECT_EQ(c.Opacity(), 65);  // (129 * 129 - 1) >> 8
  c.PopOpacity();
  c.PopOpacity();
  EXPECT_FALSE(c.PushOpacity(0));
  EXPECT_EQ(c.Opacity(), 0);
  EXPECT_FALSE(c.PushOpacity(255));  // stays invisible below
  c.PopOpacity();
  c.PopOpacity();
  // With 255 below, the product is (256 * (o + 1) - 1) >> 8, which gives back o for the whole
  // range.
  for (int o = 0; o < 256; ++o) {
    c.PushOpacity(static_cast<unsigned char>(o));
    EXPECT_EQ(c.Opacity(), o);  // 255 is neutral
    c.PopOpacity();
  }
  c.PopOpacity();
  EXPECT_EQ(c.opacities.size, 1u);
}

TEST(LuCanvasTest, TranslatorShiftsThroughTheMatrixAndRestores) {
  RecordingCanvas c(LuRect(0, 0, 10, 10));
  c.PushTransformation(LuFloatTransformation(3, 4, 2, 0, 0, 2));
  LuFloatTransformation before = c.Transformation();
  {
    // The offset goes through the scale of 2, so tx = 3 + 2 * 5 = 13 and ty = 4 + 2 * 5 = 14. The
    // top entry is changed in place; the stack does not grow.
    LuCanvasTranslator shift(c, 5, 5);
    EXPECT_EQ(c.Transformation().tx, 13);
    EXPECT_EQ(c.Transformation().ty, 14);
    EXPECT_EQ(c.transformations.size, 2u);
  }
  EXPECT_EQ(c.Transformation(), before);
}

TEST(LuCanvasTest, IntersectRect) {
  struct Case {
    LuRect a, b, out;
    bool result;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, true},
      {{0, 0, 10, 10}, {10, 0, 10, 10}, {10, 0, 0, 10}, false},
      {{0, 0, 10, 10}, {20, 30, 5, 5}, {20, 30, 0, 0}, false},
      {{-5, -5, 10, 3}, {0, -10, 10, 100}, {0, -5, 5, 3}, true},
  };
  for (const Case& c : cases) {
    LuRect out;
    // The output is written even when the result is false: its corner is the larger of the two
    // starts and a negative extent becomes 0, as in 10 - 20 = -10 giving width 0.
    EXPECT_EQ(LuCanvas::IntersectRect(&c.a, &c.b, &out), c.result);
    EXPECT_EQ(out, c.out);
  }
}

TEST(LuFillTest, CountsItsPatternSurface) {
  LuFill plain(kColorRed);
  EXPECT_EQ(plain.colour, kColorRed);
  EXPECT_EQ(plain.pattern, 0);
  EXPECT_EQ(plain.surface.Get(), nullptr);
  LuFill fill(kColorRed);
  fill.surface = LuSurfacePtr(CreateSurface(4, 4, 0));
  fill.pattern = 1;
  {
    LuFill copy(fill);
    EXPECT_EQ(fill.surface->refcount, 2);
  }
  EXPECT_EQ(fill.surface->refcount, 1);
}

}  // namespace
