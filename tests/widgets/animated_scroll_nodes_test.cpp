// The animated scroll node's eased offsets on a test clock, and the cached
// scroll node drawing what the plain scroll node draws, strip by strip.

#include "widgets/animated_scroll_nodes.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/canvas.h"
#include "graphics/sdl_canvas.h"
#include "nodes/group_node.h"
#include "widget_test_support.h"

using namespace widgettest;

namespace {

// A 300 x 1000 content of 50-high stripes, each in its own colour, crossed
// by a 40-wide column so that horizontal moves show too.
LuGroupNode* Content() {
  LuGroupNode* g = new LuGroupNode();
  for (int i = 0; i < 20; ++i) {
    g->AddChild(Box(LuRect(0, 50 * i, 300, 50), LuColor(i * 12, 255 - i * 12, (i * 77) % 256)));
  }
  g->AddChild(Box(LuRect(130, 0, 40, 1000), kBlack));
  return g;
}

// Records the canvas areas it is drawn into (in its own coordinates).
class CountingNode : public LuRectangleNode {
 public:
  CountingNode(const LuRect& r, const LuColor& c) : LuRectangleNode(r, c) {}
  void Draw(LuCanvas& canvas) override {
    LuRect visible;
    LuRect clip = canvas.GetClipRect();
    if (LuCanvas::IntersectRect(&clip, &mRect, &visible)) drawn.push_back(visible);
    LuRectangleNode::Draw(canvas);
  }
  int64_t DrawnArea() const {
    int64_t a = 0;
    for (const LuRect& r : drawn) a += static_cast<int64_t>(r.w) * r.h;
    return a;
  }
  std::vector<LuRect> drawn;
};

TEST(AnimatedScrollNode, EasesToItsTargetAndStops) {
  FakeClock clock;
  LuTypedNode<LuAnimatedScrollNode> node = new LuAnimatedScrollNode(400, LuRect(0, 0, 100, 200), Content());
  node->SetAnimatedYOffset(-400);
  EXPECT_TRUE(node->IsEnabled());
  struct Step {
    uint32_t passMs;
    int y;
  } steps[] = {{0, 0}, {100, -175}, {100, -300}, {100, -375}, {100, -400}};
  for (const Step& s : steps) {
    clock.Pass(s.passMs);
    EXPECT_EQ(node->GetYOffset(), s.y) << "after " << s.passMs;
  }
  EXPECT_FALSE(node->IsEnabled());
  EXPECT_EQ(node->GetXOffset(), 0);
}

TEST(AnimatedScrollNode, UpwardMotionAndLongDurationsStayInRange) {
  FakeClock clock;
  // 100 000 ms: the square of the remaining time passes 32 bits.
  LuTypedNode<LuAnimatedScrollNode> node = new LuAnimatedScrollNode(100000, LuRect(0, 0, 100, 200), Content());
  node->SetOffset(0, -800);
  node->SetAnimatedYOffset(-20);
  clock.Pass(0);
  clock.Pass(10000);
  // p = 100000 - 90000^2 / 100000 = 19000, the square taken past 32 bits:
  // (780 x 19000 - 800 x 100000) / 100000, truncated toward zero.
  EXPECT_EQ(node->GetYOffset(), -651);
  clock.Pass(90000);
  EXPECT_EQ(node->GetYOffset(), -20);
}

TEST(AnimatedScrollNode, OneAxisTargetPullsTheOtherBackToItsLastTarget) {
  FakeClock clock;
  LuTypedNode<LuAnimatedScrollNode> node = new LuAnimatedScrollNode(400, LuRect(0, 0, 100, 200), Content());
  node->SetXOffset(-50);
  node->SetAnimatedYOffset(-100);
  clock.Pass(0);
  clock.Pass(200);
  // Three quarters of the way: x from -50 toward 0, y from 0 toward -100.
  EXPECT_EQ(node->GetXOffset(), -12);
  EXPECT_EQ(node->GetYOffset(), -75);
  clock.Pass(200);
  EXPECT_EQ(node->GetXOffset(), 0);
  EXPECT_EQ(node->GetYOffset(), -100);
}

TEST(AnimatedScrollNode, TheCurrentTargetStartsNothingAndANewOneRestartsFromHere) {
  FakeClock clock;
  LuTypedNode<LuAnimatedScrollNode> node = new LuAnimatedScrollNode(400, LuRect(0, 0, 100, 200), Content());
  node->SetOffset(-30, -60);
  node->SetAnimatedOffset(0, 0);
  EXPECT_FALSE(node->IsEnabled());
  clock.Pass(100);
  EXPECT_EQ(node->GetYOffset(), -60);

  node->SetAnimatedOffset(0, -400);
  clock.Pass(0);
  clock.Pass(200);
  EXPECT_EQ(node->GetYOffset(), -60 + (-340 * 3) / 4);
  int from = node->GetYOffset();
  // A new target mid-way: the motion starts again where the offset stands.
  node->SetAnimatedOffset(0, 0);
  clock.Pass(0);
  EXPECT_EQ(node->GetYOffset(), from);
  clock.Pass(400);
  EXPECT_EQ(node->GetYOffset(), 0);
  EXPECT_EQ(node->GetXOffset(), 0);
}

TEST(AnimatedScrollNode, DurationZeroJumpsAtTheFirstPass) {
  FakeClock clock;
  LuTypedNode<LuAnimatedScrollNode> node = new LuAnimatedScrollNode(0, LuRect(0, 0, 100, 200), Content());
  Recorder rec;
  rec.Bool(node->mCanScrollUpOutlet, "up");
  node->SetAnimatedOffset(0, -500);
  clock.Pass(0);
  EXPECT_EQ(node->GetYOffset(), -500);
  EXPECT_FALSE(node->IsEnabled());
  EXPECT_EQ(rec.events, Events({"up=true"}));
}

// ---------------------------------------------------------------- cached

// Draws a node into a fresh grey 160 x 240 surface through a canvas.
LuSurfacePtr Render(LuNode* node) {
  LuSurfacePtr s(CreateSurface(160, 240, 0));
  SDL_FillRect(s.Get(), nullptr, SDL_MapRGBA(s.Get()->format, 90, 90, 90, 255));
  LuSDLCanvas canvas(s.Get(), LuRect(0, 0, 160, 240));
  canvas.Clip(LuRect(0, 0, 160, 240));
  node->Draw(canvas);
  return s;
}

// The first differing pixel as "x,y", or "" when the two agree.
std::string FirstDifference(SDL_Surface* a, SDL_Surface* b) {
  for (int y = 0; y < a->h; ++y) {
    for (int x = 0; x < a->w; ++x) {
      if (getpixel(a, x, y) != getpixel(b, x, y)) return std::to_string(x) + "," + std::to_string(y);
    }
  }
  return "";
}

class SmartScrollTest : public ::testing::Test {
 protected:
  // The same content under a plain and a cached 100 x 150 viewport at
  // (20, 30): each its own copy.
  void SetUp() override {
    plain = new LuScrollNode(kView, Content(), nullptr, 10);
    smart = new LuSmartScrollNode(kView, Content());
  }
  void Both(int x, int y) {
    plain->SetOffset(x, y);
    smart->SetOffset(x, y);
  }
  void ExpectSame(const std::string& where) {
    LuSurfacePtr a = Render(plain);
    LuSurfacePtr b = Render(smart);
    EXPECT_EQ(FirstDifference(a.Get(), b.Get()), "") << where;
  }
  const LuRect kView = LuRect(20, 30, 100, 150);
  LuTypedNode<LuScrollNode> plain;
  LuTypedNode<LuSmartScrollNode> smart;
};

TEST_F(SmartScrollTest, DrawsWhatThePlainNodeDrawsAtEveryOffset) {
  ASSERT_NE(smart->GetCache(), nullptr);
  ExpectSame("at the start");
  struct Offset {
    int x, y;
  } offsets[] = {{0, -30},  {0, -140},  {0, -151}, {0, -700},    {-37, -700}, {-200, -650},
                 {-60, -9}, {-61, -10}, {0, 0},    {-200, -850}, {-5, -423},  {-150, -2}};
  for (const Offset& o : offsets) {
    Both(o.x, o.y);
    ExpectSame(std::to_string(o.x) + "," + std::to_string(o.y));
  }
}

TEST_F(SmartScrollTest, ScrollStepsGoThroughTheCache) {
  for (int i = 0; i < 25; ++i) {
    plain->ScrollDown();
    smart->ScrollDown();
  }
  plain->ScrollPageRight();
  smart->ScrollPageRight();
  EXPECT_EQ(smart->GetYOffset(), -250);
  ExpectSame("after steps");
}

TEST_F(SmartScrollTest, AChildsRedrawRefreshesTheCache) {
  Both(-10, -120);
  LuGroupNode* content = static_cast<LuGroupNode*>(smart->GetChild());
  LuGroupNode* other = static_cast<LuGroupNode*>(plain->GetChild());
  // A stripe in view changes colour and asks to be redrawn.
  for (LuGroupNode* g : {content, other}) {
    LuRectangleNode* stripe = static_cast<LuRectangleNode*>(g->ChildAt(3));
    stripe->mFillColor = kMagenta;
    stripe->Invalidate(stripe->GetBounds(), 0);
  }
  ExpectSame("after the change");
  LuSurfacePtr b = Render(smart);
  EXPECT_EQ(getpixel(b.Get(), 30, 30 + 150 - 120 + 5), Raw(kMagenta));
}

TEST(SmartScrollNode, DrawsTheChildOnlyIntoNewlyExposedStrips) {
  CountingNode* child = new CountingNode(LuRect(0, 0, 100, 1000), kGreen);
  LuTypedNode<LuSmartScrollNode> node = new LuSmartScrollNode(LuRect(0, 0, 100, 150), child);
  EXPECT_EQ(child->DrawnArea(), 100 * 150);  // the whole cache once
  struct Move {
    int y;
    int64_t area;
  } moves[] = {{-30, 100 * 30}, {-100, 100 * 70}, {-400, 100 * 150}, {-390, 100 * 10}, {-389, 100}};
  for (const Move& m : moves) {
    child->drawn.clear();
    node->SetYOffset(m.y);
    EXPECT_EQ(child->DrawnArea(), m.area) << m.y;
  }
  child->drawn.clear();
  node->SetYOffset(-389);
  EXPECT_TRUE(child->drawn.empty());
  // Drawing the node copies the cache and never draws the child.
  Render(node);
  EXPECT_TRUE(child->drawn.empty());
}

TEST(SmartScrollNode, AnEmptyViewportHasNoCacheAndDrawsNothing) {
  LuTypedNode<LuSmartScrollNode> node = new LuSmartScrollNode(LuRect(0, 0, 0, 150), Content());
  EXPECT_EQ(node->GetCache(), nullptr);
  node->SetOffset(0, -20);
  node->ResetCache();
  LuSurfacePtr s = Render(node);
  EXPECT_EQ(getpixel(s.Get(), 0, 0), Rgba(90, 90, 90));
}

TEST(SmartScrollNode, CanScrollOutletsFollowTheOffsets) {
  LuTypedNode<LuSmartScrollNode> node = new LuSmartScrollNode(LuRect(0, 0, 100, 150), Content());
  Recorder rec;
  rec.Bool(node->mCanScrollLeftOutlet, "left");
  rec.Bool(node->mCanScrollRightOutlet, "right");
  rec.Bool(node->mCanScrollUpOutlet, "up");
  rec.Bool(node->mCanScrollDownOutlet, "down");
  rec.Float(node->mYFractionOutlet, "fraction");
  node->SetOffset(-200, -850);
  EXPECT_EQ(rec.events, Events({"left=true", "right=false", "up=true", "down=false"}));
}

}  // namespace
