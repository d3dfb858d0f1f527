// Rectangle nodes: the constructor forms, fill and frame by pixels, the hit
// test of frame-only rectangles, moving with redraw requests, translucent
// fills and the creeping dashed frame.

#include "nodes/rectangle_node.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/event_outlet.h"
#include "foundation/task.h"
#include "node_test_support.h"
#include "visual_test_support.h"

namespace {

using nodetest::FakeTop;
using visualtest::CallCanvas;
using visualtest::MakeSurface;
using visualtest::Px;
using visualtest::Rgba;

const LuColor kRed(255, 0, 0);
const LuColor kGreen(0, 255, 0);
const LuColor kBlack;
// Covers columns 2 to 11 and rows 3 to 10, which leaves a margin inside the 14 x 14 surfaces, so
// paint outside the rectangle shows up.
const LuRect kR(2, 3, 10, 8);

// Pairs a node with the look expected of it. The node is a bare pointer until the test loop puts
// it into a LuNodePtr.
struct Form {
  const char* name;
  LuRectangleNode* node;
  LuRect rect;
  LuColor fill, frame;
  bool filled, framed;
  int width;
};

// Every constructor form draws what it names: the fill, the frame of its
// width, both or neither, in its rectangle (forms without one are placed at
// kR first).
TEST(RectangleNode, ConstructorFormsDrawTheirFillAndFrame) {
  // The (bool, frame) form is given false and still expects a frame, while the longer forms are
  // given true: the flag's value does not switch the frame off.
  std::vector<Form> forms = {
      {"()", new LuRectangleNode(), LuRect(), kBlack, kBlack, false, false, 1},
      {"(fill)", new LuRectangleNode(kRed), LuRect(), kRed, kBlack, true, false, 1},
      {"(bool, frame)", new LuRectangleNode(false, kGreen), LuRect(), kBlack, kGreen, false, true, 1},
      {"(fill, frame)", new LuRectangleNode(kRed, kGreen), LuRect(), kRed, kGreen, true, true, 1},
      {"(rect)", new LuRectangleNode(kR), kR, kBlack, kBlack, false, false, 1},
      {"(rect, fill)", new LuRectangleNode(kR, kRed), kR, kRed, kBlack, true, false, 1},
      {"(bool, rect, frame)", new LuRectangleNode(true, kR, kGreen), kR, kBlack, kGreen, false, true, 1},
      {"(rect, fill, frame)", new LuRectangleNode(kR, kRed, kGreen), kR, kRed, kGreen, true, true, 1},
      {"(bool, rect, frame, width)", new LuRectangleNode(true, kR, kGreen, 3), kR, kBlack, kGreen, false, true, 3},
  };
  visualtest::SoftwareDrawing software;
  for (Form& f : forms) {
    // Takes hold of the node before the first expectation, so it is released at the end of each
    // round.
    LuNodePtr hold(f.node);
    SCOPED_TRACE(f.name);
    EXPECT_EQ(f.node->GetBounds(), f.rect);
    if (f.rect.IsEmpty()) f.node->SetBounds(kR);
    LuSurfacePtr s = MakeSurface(14, 14, Rgba(0, 0, 0, 0));
    visualtest::DrawInto(s, hold);
    const Form form = f;
    EXPECT_TRUE(visualtest::PixelsMatch(s, [&form](int x, int y) {
      const int x0 = kR.x, y0 = kR.y, x1 = kR.x + static_cast<int>(kR.w), y1 = kR.y + static_cast<int>(kR.h);
      if (x < x0 || x >= x1 || y < y0 || y >= y1) return Rgba(0, 0, 0, 0);
      int w = form.width;
      // A pixel belongs to the frame when it lies less than w from an edge. For kR and width 3
      // those are columns 2 to 4 and 9 to 11 and rows 3 to 5 and 8 to 10. The band is tested
      // before the fill because the frame covers it.
      bool band = x < x0 + w || x >= x1 - w || y < y0 + w || y >= y1 - w;
      if (form.framed && band) return Rgba(form.frame.r, form.frame.g, form.frame.b);
      if (form.filled) return Rgba(form.fill.r, form.fill.g, form.fill.b);
      return Rgba(0, 0, 0, 0);
    }));
  }
}

TEST(RectangleNode, DrawsFillThenFrameBarsOfTheFrameWidth) {
  visualtest::SoftwareDrawing software;
  LuSurfacePtr s = MakeSurface(14, 14, Rgba(0, 0, 0, 0));
  LuNodePtr node(new LuRectangleNode(LuRect(2, 2, 10, 10), kRed, kGreen));
  // The constructor used here leaves the width at 1, so it is widened through the field.
  static_cast<LuRectangleNode*>(node.get())->mFrameWidth = 3;
  visualtest::DrawInto(s, node);
  EXPECT_TRUE(visualtest::PixelsMatch(s, [](int x, int y) {
    if (x < 2 || x >= 12 || y < 2 || y >= 12) return Rgba(0, 0, 0, 0);
    if (x < 5 || x >= 9 || y < 5 || y >= 9) return Rgba(0, 255, 0);  // the outer 3 pixels
    return Rgba(255, 0, 0);
  }));
  EXPECT_EQ(Px(s, 0, 0), Rgba(0, 0, 0, 0));

  // The bars themselves, corners covered twice.
  CallCanvas calls(LuRect(0, 0, 100, 100));
  node->Draw(calls);
  // The order counts: the fill first, then top, bottom, left and right bars over it. The bottom
  // bar starts at 2 + 10 - 3 = 9.
  std::vector<LuRect> want = {LuRect(2, 2, 10, 10), LuRect(2, 2, 10, 3), LuRect(2, 9, 10, 3), LuRect(2, 2, 3, 10),
                              LuRect(9, 2, 3, 10)};
  EXPECT_EQ(calls.fills, want);
}

TEST(RectangleNode, FrameOnlyIsNeverHitFilledIsHitInsideItsWholeArea) {
  LuNodePtr frameOnly(new LuRectangleNode(true, kR, kGreen));
  LuNodePtr filled(new LuRectangleNode(kR, kRed, kGreen));
  LuNodePtr plain(new LuRectangleNode(kR));
  struct Point {
    int x, y;
    bool in;
  };
  // (2, 3) and (11, 10) are the first and last pixels inside; x = 12 = 2 + 10 and y = 11 = 3 + 8
  // are the first outside.
  for (Point p : {Point{2, 3, true}, Point{11, 10, true}, Point{6, 6, true}, Point{12, 5, false}, Point{5, 11, false},
                  Point{1, 3, false}}) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    // This holds even for (2, 3), which lies on the drawn frame itself.
    EXPECT_FALSE(frameOnly->SetMousePath(p.x, p.y));
    EXPECT_FALSE(frameOnly->isMousePath);
    EXPECT_EQ(filled->SetMousePath(p.x, p.y), p.in);
    EXPECT_EQ(filled->isMousePath, p.in);
    EXPECT_EQ(plain->SetMousePath(p.x, p.y), p.in) << "neither filled nor framed: the bounds test";
  }
}

TEST(RectangleNode, SetBoundsInvalidatesOldThenNewAndTheObserverSkipsTheSameRectangle) {
  LuRectangleNode* node = new LuRectangleNode(kR, kRed);
  FakeTop top(node);
  // The direct call is checked first; its old area must be reported before the new one, so that
  // the vacated place is redrawn.
  node->SetBounds(LuRect(20, 20, 5, 5));
  ASSERT_EQ(top.invalidations.size(), 2u);
  EXPECT_EQ(top.invalidations[0], std::make_pair(kR, 0));
  EXPECT_EQ(top.invalidations[1], std::make_pair(LuRect(20, 20, 5, 5), 0));

  LuEventOutlet outlet;
  ConnectionManager::_Connect(outlet, node->mBoundsObserver);
  top.invalidations.clear();
  // Equal to the current bounds but a separate object, so the observer has to compare values.
  LuRect same(20, 20, 5, 5);
  outlet.Notify(&same, nullptr);
  EXPECT_TRUE(top.invalidations.empty()) << "the current rectangle again changes nothing";
  LuRect moved(0, 0, 1, 1);
  outlet.Notify(&moved, nullptr);
  EXPECT_EQ(node->GetBounds(), moved);
  ASSERT_EQ(top.invalidations.size(), 2u);
  EXPECT_EQ(top.invalidations[0].first, same);
  EXPECT_EQ(top.invalidations[1].first, moved);
}

TEST(TransparentRectangleNode, FillAtItsOpacityFrameOpaque) {
  visualtest::SoftwareDrawing software;
  const uint32_t back = Rgba(0, 0, 255);
  LuSurfacePtr s = MakeSurface(12, 12, back);
  LuNodePtr node(new LuTransparentRectangleNode(LuRect(1, 1, 10, 10), kRed, kGreen, 128));
  visualtest::DrawInto(s, node);

  // Reference: the same fill drawn directly at opacity 128.
  LuSurfacePtr ref = MakeSurface(12, 12, back);
  {
    LuSDLCanvas canvas(ref, LuRect(0, 0, 12, 12));
    canvas.PushOpacity(128);
    canvas.DrawRect(LuRect(1, 1, 10, 10), kRed);
    canvas.PopOpacity();
  }
  // Makes sure the reference really is a blend, neither plain background nor full red; otherwise
  // matching it would prove little.
  EXPECT_NE(Px(ref, 5, 5), back);
  EXPECT_NE(Px(ref, 5, 5), Rgba(255, 0, 0));
  EXPECT_EQ(Px(s, 5, 5), Px(ref, 5, 5));
  EXPECT_EQ(Px(s, 1, 1), Rgba(0, 255, 0)) << "the frame is drawn at the canvas's own opacity";
  EXPECT_EQ(Px(s, 10, 6), Rgba(0, 255, 0));
  EXPECT_EQ(Px(s, 0, 0), back);

  // An opacity of 0 draws no fill, but still the frame; the stack is left
  // as it was.
  LuNodePtr clear(new LuTransparentRectangleNode(LuRect(1, 1, 10, 10), kRed, kGreen, 0));
  CallCanvas calls(LuRect(0, 0, 20, 20));
  clear->Draw(calls);
  // These are the four frame bars; a fill would make it five.
  EXPECT_EQ(calls.fills.size(), 4u);
  EXPECT_EQ(calls.opacities.size, 1u);
}

// ---------------------------------------------------------------------------
// Animated dashed frame

using Line = CallCanvas::Line;

TEST(AnimatedRectangleNode, DashesRunClockwiseCarryingTheDistanceOverTheCorners) {
  LuNodePtr hold(new LuAnimatedRectangleNode(4, LuRect(0, 0, 20, 10), kGreen));
  CallCanvas calls(LuRect(0, 0, 100, 100));
  hold->Draw(calls);
  // A dash of 4 and a gap of 4 repeat every 8 pixels, and each side passes on what is left over.
  // The top starts dashes at 0, 8 and 16; the next would be at 24, so the right side begins at 24
  // - 20 = 4. From there 12 - 10 = 2 puts the bottom's first dash at x = 19 - 2 = 17. Its last
  // dash is cut at the corner, and 26 - 20 = 6 starts the left side at y = 9 - 6 = 3.
  std::vector<Line> want = {
      {0, 0, 3, 0},   {8, 0, 11, 0}, {16, 0, 19, 0},  // top, left to right
      {19, 4, 19, 7},                                 // right, downwards
      {17, 9, 14, 9}, {9, 9, 6, 9},  {1, 9, 0, 9},    // bottom, right to left
      {0, 3, 0, 0},                                   // left, upwards
  };
  EXPECT_EQ(calls.lines, want);
  EXPECT_FALSE(hold->SetMousePath(5, 5)) << "a frame-only rectangle is never hit";
}

TEST(AnimatedRectangleNode, OffsetRectangleAndPhaseShiftThePattern) {
  LuAnimatedRectangleNode* node = new LuAnimatedRectangleNode(2, LuRect(10, 20, 6, 3), kGreen);
  LuNodePtr hold(node);
  // The phase pushes the pattern along the top, so the first dash starts at 10 + 1 = 11. With dash
  // length 2 the pattern repeats every 4 pixels.
  node->mPhase = 1;
  CallCanvas calls(LuRect(0, 0, 100, 100));
  node->Draw(calls);
  // d = 1: top 1-2, 5; d = 9 - 6 = 3 >= 3 on the right: d = 0; bottom from
  // the right corner: 15-14, 11-10; d = 8 - 6 = 2 on the left: row 20.
  std::vector<Line> want = {{11, 20, 12, 20}, {15, 20, 15, 20}, {15, 22, 14, 22}, {11, 22, 10, 22}, {10, 20, 10, 20}};
  EXPECT_EQ(calls.lines, want);
}

TEST(AnimatedRectangleNode, StepsAfterMoreThan250MsAndWrapsAfterTwoDashLengths) {
  // A length of 0 would leave a pattern with no extent, so the node raises it to 1.
  LuAnimatedRectangleNode* node = new LuAnimatedRectangleNode(0, LuRect(0, 0, 8, 8), kGreen);
  FakeTop top(node);
  EXPECT_EQ(node->mDashLength, 1) << "dash length at least 1";
  EXPECT_TRUE(node->IsEnabled());
  // The elapsed milliseconds are passed in directly, so no clock is involved; exactly 250 is not
  // yet enough for a step.
  node->PerformTask(250, 0);
  EXPECT_EQ(node->mPhase, 0);
  EXPECT_TRUE(top.invalidations.empty());
  node->PerformTask(251, 1);
  EXPECT_EQ(node->mPhase, 1);
  ASSERT_EQ(top.invalidations.size(), 1u);
  EXPECT_EQ(top.invalidations[0], std::make_pair(LuRect(0, 0, 8, 8), 0));
  node->PerformTask(300, 0);
  EXPECT_EQ(node->mPhase, 0) << "2 x dash length steps repeat the pattern";

  top.invalidations.clear();
  node->Enable(false);
  EXPECT_FALSE(node->IsEnabled());
  // Switching the task off has to request a redraw, or the last dashes would stay on screen.
  ASSERT_EQ(top.invalidations.size(), 1u);
  CallCanvas calls(LuRect(0, 0, 100, 100));
  node->Draw(calls);
  EXPECT_TRUE(calls.lines.empty()) << "nothing is drawn while the task is off";
  node->Enable(true);
  // The same canvas is still without lines here, so any line found afterwards comes from this
  // draw.
  node->Draw(calls);
  EXPECT_FALSE(calls.lines.empty());
}

TEST(AnimatedRectangleNode, RunsAsATaskAgainstTheClock) {
  // Static, so that the tick source can read it without a capture.
  static uint32_t now = 1000;
  LuTaskManager::SetTickSource([]() { return now; });
  {
    // The inner scope destroys the node before the tick source is reset below.
    LuNodePtr hold(new LuAnimatedRectangleNode(3, LuRect(0, 0, 8, 8), kGreen));
    LuAnimatedRectangleNode* node = static_cast<LuAnimatedRectangleNode*>(hold.get());
    node->DoTask();  // first call fixes the run's start
    // 1251 - 1000 = 251, just over the limit, so the next call steps and ends this run.
    now += 251;
    node->DoTask();
    EXPECT_EQ(node->mPhase, 1);
    now += 100;
    node->DoTask();  // the restarted run begins at this call
    EXPECT_EQ(node->mPhase, 1);
    // The second run began at 1351, so at 1601 exactly 250 have passed and the phase must stay.
    // Counting from the step at 1251 would give 350 and step too early.
    now += 250;
    node->DoTask();
    EXPECT_EQ(node->mPhase, 1);
    now += 1;
    node->DoTask();
    EXPECT_EQ(node->mPhase, 2);
  }
  // The tick source is shared by all tasks; left in place, it would hand later tests a clock that
  // stands still.
  LuTaskManager::SetTickSource(nullptr);
}

}  // namespace
