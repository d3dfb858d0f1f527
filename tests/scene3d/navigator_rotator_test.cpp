#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scene3d/mouse_navigator3d.h"
#include "scene3d/rotator_node3d.h"

namespace {

// A canvas with a real transformation stack.
class StackCanvas : public Lu3DCanvas {
 public:
  std::vector<Lu3DTransformation> stack{Lu3DTransformation()};
  int pushes = 0;

  void PushTransformation(const Lu3DTransformation& t) override {
    stack.push_back(stack.back() * t);
    ++pushes;
  }
  Lu3DTransformation GetTransformation() const override { return stack.back(); }
  void PopTransformation() override { stack.pop_back(); }
  void PushName(Lu3DNamed*) override {}
  void PopName() override {}
  void BindTexture(SDL_Surface*, unsigned int&, unsigned int&) override {}
  void BindTexture(SDL_Surface*, unsigned int&, unsigned int&, unsigned int, unsigned int) override {}
  void EnableLighting(bool) override {}
};

// Solid in the slab z < wall (in its parent's frame); records where it was
// drawn and asked.
class Wall : public Lu3DNode {
 public:
  explicit Wall(float wall) : mWall(wall) {}
  void Draw(Lu3DCanvas& canvas) override {
    drawnAt = canvas.GetTransformation();
    ++draws;
  }
  bool IsSolid(Lu3DPoint p) override {
    asked.push_back(p);
    return p.z < mWall;
  }
  Lu3DTransformation drawnAt;
  int draws = 0;
  std::vector<Lu3DPoint> asked;

 private:
  float mWall;
};

int gMouseX, gMouseY;
Uint8 gButtons;
Uint8 FakeMouse(int* x, int* y) {
  *x = gMouseX;
  *y = gMouseY;
  return gButtons;
}

class NavigatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Lu3DCanvas::sUseOpenGL = false;  // no light is set without a context
    Lu3DMouseNavigator::sMouseState = FakeMouse;
    gButtons = SDL_BUTTON(SDL_BUTTON_LEFT);
  }
  void TearDown() override {
    Lu3DMouseNavigator::sMouseState = SDL_GetMouseState;
    Lu3DCanvas::sUseOpenGL = true;
  }
  void Press(int x, int y) {
    gMouseX = x;
    gMouseY = y;
    nav.PerformTask(0, 0);
  }

  Wall* wall = new Wall(-1000);
  Lu3DMouseNavigator nav{100, 50, 400, 200, wall};
};

}  // namespace

TEST(RotatorNode, TurnsAboutZOnceIn30Seconds) {
  LuRotatorNode r(nullptr);
  EXPECT_TRUE(r.IsEnabled());
  struct Case {
    unsigned int t;
    float c, s;
  } cases[] = {{0, 1, 0}, {7500, 0, 1}, {15000, -1, 0}, {22500, 0, -1}, {30000, 1, 0}};
  for (const Case& k : cases) {
    r.PerformTask(k.t, 0);
    Lu3DTransformation t = r.GetTransformation();
    EXPECT_NEAR(t.m00, k.c, 1e-5) << k.t;
    EXPECT_NEAR(t.m01, -k.s, 1e-5) << k.t;
    EXPECT_NEAR(t.m10, k.s, 1e-5) << k.t;
    EXPECT_NEAR(t.m11, k.c, 1e-5) << k.t;
    EXPECT_FLOAT_EQ(t.m22, 1);
    EXPECT_FLOAT_EQ(t.m02, 0);
    EXPECT_FLOAT_EQ(t.tx, 0);
    EXPECT_FLOAT_EQ(t.tz, 0);
  }
  // x turns towards y (downwards on the screen).
  r.PerformTask(7500, 0);
  Lu3DPoint p = r.GetTransformation() * Lu3DPoint(1, 0, 0);
  EXPECT_NEAR(p.y, 1, 1e-5);
}

TEST_F(NavigatorTest, EdgeZonesTurnAndStep) {
  struct Case {
    int x, y;
    float turn, speed;
  } cases[] = {
      {300, 150, 0, 0},        // middle
      {100, 150, 0.2f, 0},     // right at the left edge
      {150, 150, 0.1f, 0},     // half way into the left quarter (qw = 100)
      {199, 150, 0.002f, 0},   // just inside it
      {200, 150, 0, 0},        // a quarter in: nothing
      {499, 150, -0.198f, 0},  // right edge: dr = 1
      {300, 50, 0, -5},        // top edge: forwards
      {300, 249, 0, 5},        // bottom edge: backwards
      {300, 99, 0, -5},        // dt = 49 < qh = 50
      {300, 100, 0, 0},        // dt = 50
      {101, 51, 0, 0},         // corner diagonal dl = dt: neither rule
      {102, 51, 0, -5},        // dt < dl: top
      {101, 52, 0.198f, 0},    // dl < dt: left
      {99, 150, 0, 0},         // outside the zone
      {500, 150, 0, 0},       {300, 250, 0, 0},
  };
  for (const Case& c : cases) {
    Press(c.x, c.y);
    EXPECT_NEAR(nav.mTurn, c.turn, 1e-6) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(nav.mSpeed, c.speed) << c.x << "," << c.y;
  }
}

TEST_F(NavigatorTest, ReleasingTheButtonStopsMotion) {
  Press(100, 150);
  EXPECT_NE(nav.mTurn, 0);
  gButtons = SDL_BUTTON(SDL_BUTTON_RIGHT);
  Press(100, 150);
  EXPECT_EQ(nav.mTurn, 0);
  EXPECT_EQ(nav.mSpeed, 0);
}

TEST_F(NavigatorTest, StepsAccumulateAndDrawTheChildInTheWalkedFrame) {
  StackCanvas canvas;
  Press(300, 50);  // forwards: speed -5
  nav.Draw(canvas);
  Lu3DTransformation t = nav.GetTransformation();
  EXPECT_FLOAT_EQ(t.tz, -5);
  EXPECT_EQ(nav.mSpeed, 0);  // cleared after the frame
  EXPECT_EQ(canvas.stack.size(), 1u);
  EXPECT_EQ(wall->draws, 1);
  EXPECT_FLOAT_EQ(wall->drawnAt.tz, -5);
  Press(300, 50);
  nav.Draw(canvas);
  EXPECT_FLOAT_EQ(nav.GetTransformation().tz, -10);

  // A turn right at the left edge: 0.2 radians about y per frame.
  Press(100, 150);
  nav.Draw(canvas);
  t = nav.GetTransformation();
  EXPECT_NEAR(t.m00, std::cos(0.2f), 1e-6);
  EXPECT_NEAR(t.m02, std::sin(0.2f), 1e-6);
  EXPECT_NEAR(t.m20, -std::sin(0.2f), 1e-6);
  // The new step is applied in front of the old transformation.
  EXPECT_NEAR(t.tx, std::sin(0.2f) * -10, 1e-4);
  EXPECT_NEAR(t.tz, std::cos(0.2f) * -10, 1e-4);
  // Nothing pressed: the frame leaves the transformation alone.
  gButtons = 0;
  Press(100, 150);
  nav.Draw(canvas);
  EXPECT_EQ(nav.GetTransformation(), t);
}

TEST_F(NavigatorTest, AStepIntoSolidGeometryIsRefusedButTurningGoesOn) {
  Wall* near = new Wall(3);  // solid wherever z < 3 in the child's frame
  Lu3DMouseNavigator n(0, 0, 400, 400, near);
  StackCanvas canvas;
  gMouseX = 200;
  gMouseY = 399;  // backwards: speed +5, eye moves to z = -5 in the child frame
  n.PerformTask(0, 0);
  EXPECT_FLOAT_EQ(n.mSpeed, 5);
  n.Draw(canvas);
  ASSERT_EQ(near->asked.size(), 1u);
  EXPECT_FLOAT_EQ(near->asked[0].z, -5);
  EXPECT_EQ(n.GetTransformation(), Lu3DTransformation());  // refused

  gMouseY = 0;  // forwards: the eye would stand at z = 5, free
  n.PerformTask(0, 0);
  n.Draw(canvas);
  EXPECT_FLOAT_EQ(n.GetTransformation().tz, -5);

  // A turn is never refused and asks nothing.
  gMouseX = 0;
  gMouseY = 200;
  n.PerformTask(0, 0);
  n.Draw(canvas);
  EXPECT_EQ(near->asked.size(), 2u);
  EXPECT_NEAR(n.GetTransformation().m02, std::sin(0.2f), 1e-6);
}
