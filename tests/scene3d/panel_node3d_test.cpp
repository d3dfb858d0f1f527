// 2D panels in the 3D scene, without a display: where the ray meets the
// panel's plane, and how the 2D tree receives the mouse.
#include "scene3d/panel_node3d.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graphics/surface.h"
#include "panel_test_support.h"
#include "scene3d/group_node3d.h"
#include "scene3d/node_view3d.h"
#include "scene3d/wrapper_node3d.h"
#include "scene_test_support.h"

namespace {

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override { Lu3DCanvas::sUseOpenGL = false; }
  void TearDown() override { Lu3DCanvas::sUseOpenGL = true; }

  // A ray straight into the plane at (x, y), from the eye 100 in front.
  static Lu3DPoint Eye(float x, float y) { return Lu3DPoint(x, y, -100); }
  static Lu3DPoint Ahead(float x, float y) { return Lu3DPoint(x, y, -99); }
};

TEST_F(PanelTest, RayMeetsThePanelInsideItsRectangleWithUpperEdgesExcluded) {
  Recorder2D* node = new Recorder2D(LuRect(0, 0, 100, 50), LuColor());
  Lu3DNodePtr panel(new Lu3D2DWrapperNode(LuRect(0, 0, 100, 50), node));
  struct Case {
    float x, y;
    bool hit;
  } cases[] = {{10, 20, true},  {0, 0, true},       {99.9f, 49.9f, true}, {100, 20, false},
               {10, 50, false}, {-0.1f, 20, false}, {10, -0.1f, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(panel->SetMousePath(Eye(c.x, c.y), Ahead(c.x, c.y)), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(panel->isMousePath, c.hit);
  }
  // Parallel to the plane, or meeting it behind the eye: no hit.
  EXPECT_FALSE(panel->SetMousePath(Lu3DPoint(10, 20, -100), Lu3DPoint(11, 20, -100)));
  EXPECT_FALSE(panel->SetMousePath(Lu3DPoint(10, 20, 100), Lu3DPoint(10, 20, 101)));
  EXPECT_FALSE(panel->isMousePath);
  EXPECT_FALSE(panel->IsSolid(Lu3DPoint(10, 20, 0)));
}

TEST_F(PanelTest, AreaOutsideTheRootLetsTheRayThroughToNodesBehind) {
  std::vector<std::string> log;
  LogNode* behind = new LogNode("behind", &log);
  behind->always = true;
  Recorder2D* small = new Recorder2D(LuRect(10, 10, 20, 20), LuColor());
  Lu3D2DWrapperNode* panel = new Lu3D2DWrapperNode(LuRect(0, 0, 100, 50), small);
  Lu3DGroupNode group;
  group.AddChild(behind);
  group.AddChild(panel);  // drawn last: in front
  ASSERT_TRUE(group.SetMousePath(Eye(15, 15), Ahead(15, 15)));
  EXPECT_EQ(group.ChildUnderMouse(), panel);
  ASSERT_TRUE(group.SetMousePath(Eye(50, 40), Ahead(50, 40)));
  EXPECT_EQ(group.ChildUnderMouse(), behind);

  // Without a tree the panel catches every ray inside its rectangle.
  Lu3DNodePtr empty(new Lu3D2DWrapperNode(LuRect(0, 0, 100, 50), nullptr));
  EXPECT_TRUE(empty->SetMousePath(Eye(50, 40), Ahead(50, 40)));
  EXPECT_FALSE(empty->SetMousePath(Eye(150, 40), Ahead(150, 40)));
  log.clear();
}

TEST_F(PanelTest, MovesReachTheTwoDViewTruncatedTowardsZero) {
  Recorder2D* node = new Recorder2D(LuRect(-50, -50, 100, 100), LuColor());
  Lu3DNodePtr keep(node ? new Lu3D2DWrapperNode(LuRect(-50, -50, 100, 100), node) : nullptr);
  Lu3D2DWrapperNode* panel = static_cast<Lu3D2DWrapperNode*>(keep.get());
  Lu3DNodeView view(nullptr);
  panel->HandleMouseMove(view, Eye(12.9f, -0.5f), Ahead(12.9f, -0.5f));
  EXPECT_EQ(node->lastX, 12);
  EXPECT_EQ(node->lastY, 0);
  panel->HandleMouseMove(view, Eye(-3.7f, -12.2f), Ahead(-3.7f, -12.2f));
  EXPECT_EQ(node->lastX, -3);
  EXPECT_EQ(node->lastY, -12);
  EXPECT_EQ(node->log, std::vector<std::string>{"enter"});
  // A ray that runs almost along the plane lands far away, not past the
  // int range.
  panel->HandleMouseMove(view, Lu3DPoint(0, 0, -1), Lu3DPoint(1e30f, 0, -1 + 1e-7f));
  EXPECT_EQ(node->log, (std::vector<std::string>{"enter", "leave"}));
}

// The application's part: view -> offset (0, 0, 300) -> group [panel].
TEST_F(PanelTest, ClickReachesTheTwoDNodeAtThePointWhereThePlaneIsHit) {
  LuSurfacePtr screen(CreateSurface(800, 600, 0));
  Lu3DNodeView* view = new Lu3DNodeView(screen);
  g3DView = view;
  Recorder2D* node = new Recorder2D(LuRect(-100, -50, 200, 100), LuColor());
  Lu3D2DWrapperNode* panel = new Lu3D2DWrapperNode(LuRect(-100, -50, 200, 100), node);
  Lu3DGroupNode* scene = new Lu3DGroupNode;
  scene->AddChild(panel);
  view->mChild = new Lu3DOffsetNode(0, 0, 300, scene);

  // Pixel (500, 250) looks along (0.1709, -0.0855, 1) (zoom 0, 800 x 600):
  // it meets the plane 300 ahead at about (51.3, -25.6).
  view->HandleMouseMove(*view, 500, 250);
  EXPECT_TRUE(panel->IsEntered());
  float px = ((500.0f / 800 - 0.5f) * 2) * 0.68359375f * 300;
  float py = ((250.0f / 600 - 0.5f) * 2) * 0.5126953125f * 300;
  EXPECT_EQ(node->lastX, static_cast<int>(px));
  EXPECT_EQ(node->lastY, static_cast<int>(py));
  EXPECT_TRUE(view->HandleMouseDown(*view, 1));
  EXPECT_TRUE(view->HandleMouseUp(*view, 1));
  EXPECT_EQ(node->log, (std::vector<std::string>{"enter", "down 1 at 51,-25", "up 1"}));

  // A press no 2D node takes goes back to the 3D ancestors as unhandled.
  node->consumePresses = false;
  EXPECT_FALSE(view->HandleMouseDown(*view, 3));

  // Off the panel: the panel and the 2D node are left.
  view->HandleMouseMove(*view, 10, 10);
  EXPECT_FALSE(panel->IsEntered());
  delete view;
}

TEST_F(PanelTest, PanelBehindTheEyeCatchesNoRay) {
  Lu3DNodePtr panel(new Lu3D2DWrapperNode(LuRect(-100, -100, 200, 200), nullptr));
  Lu3DOffsetNode offset(0, 0, -300, panel);  // behind the eye at the origin
  EXPECT_FALSE(offset.SetMousePath(Lu3DPoint(0, 0, 0), Lu3DPoint(0.1f, 0.1f, 1)));
  Lu3DOffsetNode ahead(0, 0, 300, panel);
  EXPECT_TRUE(ahead.SetMousePath(Lu3DPoint(0, 0, 0), Lu3DPoint(0.1f, 0.1f, 1)));
}

TEST_F(PanelTest, DrawingWithOpenGLOffTouchesNothingButTheNameAndLighting) {
  Recorder2D* node = new Recorder2D(LuRect(0, 0, 10, 10), LuColor(255, 0, 0, 255));
  Lu3DNodePtr panel(new Lu3D2DWrapperNode(LuRect(0, 0, 10, 10), node));
  RecordingCanvas canvas;
  panel->Draw(canvas);
  EXPECT_EQ(canvas.log, (std::vector<std::string>{"name", "/name"}));
  EXPECT_EQ(canvas.polygonCount, 0);
}

}  // namespace
