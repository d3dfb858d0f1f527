// Ray picking without a display: the 3D view turns window pixels into eye
// rays, runs them through offsets, transforms and groups, and commits the
// mouse path, holding it while a dragged node is out of reach.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/surface.h"
#include "scene3d/eye_ray.h"
#include "scene3d/group_node3d.h"
#include "scene3d/node_view3d.h"
#include "scene3d/wrapper_node3d.h"
#include "scene_test_support.h"

namespace {

using Log = std::vector<std::string>;

TEST(EyeRay, PixelsOfAn800By600WindowAtEachZoomLevel) {
  Lu3DPoint p1(9, 9, 9), p2;
  ASSERT_TRUE(Lu3DEyeRay(400, 300, 800, 600, 0, p1, p2));
  EXPECT_EQ(p1.x, 0);
  EXPECT_EQ(p1.z, 0);
  EXPECT_EQ(p2.x, 0);
  EXPECT_EQ(p2.y, 0);
  EXPECT_EQ(p2.z, 1);
  ASSERT_TRUE(Lu3DEyeRay(800, 600, 800, 600, 0, p1, p2));
  EXPECT_EQ(p2.x, 0.68359375f);
  EXPECT_EQ(p2.y, 0.5126953125f);
  ASSERT_TRUE(Lu3DEyeRay(800, 600, 800, 600, 3, p1, p2));
  EXPECT_NEAR(p2.x, 0.68359375 / 1.728, 1e-6);
  EXPECT_NEAR(p2.y, 0.5126953125 / 1.728, 1e-6);
  ASSERT_TRUE(Lu3DEyeRay(0, 0, 800, 600, -3, p1, p2));
  EXPECT_NEAR(p2.x, -0.68359375 * 1.728, 1e-6);
  // A larger window reaches further out at the same scale.
  ASSERT_TRUE(Lu3DEyeRay(1600, 0, 1600, 1200, 0, p1, p2));
  EXPECT_NEAR(p2.x, 2 * 0.68359375, 1e-6);
  // Levels outside -3 .. 3 count as the nearest end; an empty screen has
  // no ray.
  EXPECT_EQ(Lu3DFrustumFactor(9), Lu3DFrustumFactor(3));
  EXPECT_EQ(Lu3DFrustumFactor(-9), 1.728f);
  EXPECT_FALSE(Lu3DEyeRay(1, 1, 0, 600, 0, p1, p2));

  double a, b;
  Lu3DFrustumSize(800, 600, 0, a, b);
  EXPECT_EQ(a, 0.68359375);
  EXPECT_EQ(b, 0.5126953125);
}

// The window pixel at which scene point (x, y, z) appears (zoom 0, 800 x 600).
void PixelOf(float x, float y, float z, int& px, int& py) {
  px = static_cast<int>(std::lround((x / z / 0.68359375 / 2 + 0.5) * 800));
  py = static_cast<int>(std::lround((y / z / 0.5126953125 / 2 + 0.5) * 600));
}

// view -> offset (0, 0, 400) -> group [ A, offset (50, 0, 0) -> B,
//                                        transform (quarter turn) -> C ]
// A and B are 100-unit squares on their planes z = 0; C's square lies at
// x 10..20, y 0..10 in its own frame, so at y -20..-10, x 0..10 in the
// group's.
class RayPickingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Lu3DCanvas::sUseOpenGL = false;  // no drawing, only picking
    screen = LuSurfacePtr(CreateSurface(800, 600, 0));
    view = new Lu3DNodeView(screen);
    g3DView = view;
    a = new LogNode("A", &log, 0, 0, 100);
    b = new LogNode("B", &log, 0, 0, 100);
    c = new LogNode("C", &log, 10, 0, 10);
    group = new Lu3DGroupNode;
    group->AddChild(a);
    group->AddChild(new Lu3DOffsetNode(50, 0, 0, b));
    group->AddChild(new Lu3DTransformNode(Lu3DTransformation(0, 0, 90, 0, 0, 0), c));
    view->mChild = new Lu3DOffsetNode(0, 0, 400, group);
  }
  void TearDown() override {
    delete view;
    EXPECT_EQ(g3DView, nullptr);  // the view clears the global when it goes
    Lu3DCanvas::sUseOpenGL = true;
  }

  void MoveTo(float x, float y) {
    int px, py;
    PixelOf(x, y, 400, px, py);
    view->HandleMouseMove(*view, px, py);
  }

  Log log;
  LuSurfacePtr screen;
  Lu3DNodeView* view;
  LogNode *a, *b, *c;
  Lu3DGroupNode* group;
};

TEST_F(RayPickingTest, RayThroughAPixelMeetsTheNodeDrawnOnTop) {
  MoveTo(25, 50);  // A alone
  EXPECT_EQ(log, (Log{"enter A"}));
  EXPECT_EQ(a->moves, 1);
  // The move reached A in its own frame: the eye 400 in front of its plane.
  EXPECT_NEAR(a->lastP1.z, -400, 1e-3);
  EXPECT_NEAR(a->lastP2.z, -399, 1e-3);

  log.clear();
  MoveTo(75, 50);  // A and B overlap; B is drawn later, so on top
  EXPECT_EQ(log, (Log{"leave A", "enter B"}));
  EXPECT_EQ(b->moves, 1);
  // B sees the ray shifted by its offset: it meets B's plane near x 25.
  float k = -b->lastP1.z / (b->lastP2.z - b->lastP1.z);
  EXPECT_NEAR(b->lastP1.x + (b->lastP2.x - b->lastP1.x) * k, 25, 1);
  EXPECT_NEAR(b->lastP1.x, -50, 1e-3);

  log.clear();
  MoveTo(5, -15);  // C, reached through the inverse of its quarter turn
  EXPECT_EQ(log, (Log{"leave B", "enter C"}));
  log.clear();
  MoveTo(15, 5);  // where C would be without the turn: A
  EXPECT_EQ(log, (Log{"leave C", "enter A"}));

  log.clear();
  MoveTo(500, 500);  // nothing
  EXPECT_EQ(log, (Log{"leave A"}));
  EXPECT_FALSE(view->wasMousePath);
}

TEST_F(RayPickingTest, ADraggedNodeKeepsThePathWhileASiblingCoversIt) {
  MoveTo(25, 50);
  log.clear();
  view->mCapturedNode = a;  // A starts a drag
  MoveTo(75, 50);           // B lies over A here, but A is offered the ray first
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(a->moves, 2);
  EXPECT_EQ(b->moves, 0);

  MoveTo(125, 50);  // out of A's reach (B alone): the path stays frozen
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(a->moves, 3);
  EXPECT_EQ(b->moves, 0);
  EXPECT_TRUE(a->wasMousePath);

  view->mCapturedNode = nullptr;  // the drag ends
  MoveTo(125, 50);
  EXPECT_EQ(log, (Log{"leave A", "enter B"}));
}

// B hangs under an offset, so the group cannot offer it the ray first: a
// move over C (tested before B's branch) leaves the drag out of reach. When
// the drag ends, B's whole branch leaves the path, and the next press goes
// to the node under the mouse.
TEST_F(RayPickingTest, ANestedDragOutOfReachLeavesThePathWhenItEnds) {
  MoveTo(125, 50);  // B alone
  log.clear();
  view->mCapturedNode = b;
  MoveTo(5, -15);  // C: B is out of reach, the path stays frozen
  EXPECT_TRUE(log.empty());
  view->mCapturedNode = nullptr;  // the drag ends
  MoveTo(5, -15);
  EXPECT_EQ(log, (Log{"leave B", "enter C"}));
  EXPECT_FALSE(b->wasMousePath);

  log.clear();
  b->consumeDown = true;
  c->consumeDown = true;
  EXPECT_TRUE(view->HandleMouseDown(*view, 1));
  EXPECT_EQ(log, (Log{"down C 1"}));
}

TEST_F(RayPickingTest, PressesGoDownTheCommittedPath) {
  MoveTo(75, 50);
  log.clear();
  b->consumeDown = true;
  EXPECT_TRUE(view->HandleMouseDown(*view, 1));
  EXPECT_FALSE(view->HandleMouseUp(*view, 1));
  EXPECT_EQ(log, (Log{"down B 1"}));
}

TEST_F(RayPickingTest, WithoutARootMovesAndPressesAreDropped) {
  view->mChild = nullptr;
  log.clear();
  EXPECT_FALSE(view->HandleMouseMove(*view, 400, 300));
  EXPECT_FALSE(view->HandleMouseDown(*view, 1));
  EXPECT_FALSE(view->HandleMouseUp(*view, 1));
  EXPECT_FALSE(view->wasMousePath);
  log.clear();
}

TEST_F(RayPickingTest, WithOpenGLOffUpdateDrawsNothing) {
  LuRect r = view->Update();
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(view->mLightX, 0);  // no frame was set up
  LuSurfacePtr other(CreateSurface(1024, 768, 0));
  view->SetScreen(other);
  EXPECT_EQ(view->GetScreen(), other.Get());
  // The ray follows the larger screen: pixel (1024, 768) is its corner.
  a->always = true;
  view->HandleMouseMove(*view, 1024, 768);
  EXPECT_NEAR(a->lastP2.x, 0.68359375 * 1024 / 800, 1e-5);
  view->SetScreen(screen);
}

}  // namespace
