#include "nodes/size_node.h"

#include <gtest/gtest.h>

#include "nodes/node_view.h"
#include "support/outlet_recorder.h"
#include "visual_test_support.h"

using nodetest::TestNode;
using visualtest::Px;
using visualtest::Rgba;

namespace {

// The node under a view without screen, driven by the view's mouse entry
// points as the main loop drives it.
class SizeNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = new LuNodeView(nullptr);
    node = new LuSizeNode(LuRect(10, 10, 100, 50));
    view->SetChild(node);
    ConnectionManager::_Connect(node->mRectOutlet, rects.observer);
    ConnectionManager::_Connect(node->mXOutlet, xs.observer);
  }
  void Drag(int fromX, int fromY, int toX, int toY) {
    view->HandleMouseMove(*view, fromX, fromY);
    view->HandleMouseDown(*view, 1);
    view->HandleMouseMove(*view, toX, toY);
    view->HandleMouseUp(*view, 1);
  }

  LuTypedNode<LuNodeView> view;
  LuSizeNode* node = nullptr;
  testsupport::OutletRecorder<LuRect> rects;
  testsupport::OutletRecorder<int> xs;
};

}  // namespace

TEST_F(SizeNodeTest, HandlesSitAtCornersMiddlesAndCentreAndOnlyTheyTakeTheMouse) {
  EXPECT_EQ(node->GetBounds(), LuRect(7, 7, 106, 56));
  struct Case {
    int x, y, handle;
  };
  for (Case c : {Case{9, 9, 0}, Case{60, 35, 4}, Case{61, 20, -1}, Case{110, 60, 8}, Case{112, 62, 8},
                 Case{113, 60, -1}, Case{60, 10, 1}, Case{10, 35, 3}}) {
    EXPECT_EQ(node->HandleAt(c.x, c.y), c.handle) << c.x << "," << c.y;
    EXPECT_EQ(node->SetMousePath(c.x, c.y), c.handle >= 0);
  }
}

TEST_F(SizeNodeTest, DrawsOutlineAndNineHandles) {
  LuSurfacePtr target = visualtest::MakeSurface(130, 70, Rgba(255, 255, 255));
  {
    LuSDLCanvas canvas(target, LuRect(0, 0, 130, 70));
    node->Draw(canvas);
  }
  const uint32_t black = Rgba(0, 0, 0), white = Rgba(255, 255, 255);
  // The outline is drawn with the canvas's one-pixel line, whose full
  // coverage leaves a channel value of at most 1 over white.
  auto dark = [&](int x, int y) { return (Px(target, x, y) >> 8) <= 0x010101u; };
  EXPECT_TRUE(dark(30, 10)) << "top edge";
  EXPECT_TRUE(dark(30, 59)) << "bottom edge";
  EXPECT_TRUE(dark(10, 20)) << "left edge";
  EXPECT_TRUE(dark(109, 20)) << "right edge";
  EXPECT_EQ(Px(target, 30, 11), white);
  EXPECT_EQ(Px(target, 30, 30), white) << "inside";
  EXPECT_EQ(Px(target, 57, 32), black) << "centre handle";
  EXPECT_EQ(Px(target, 62, 37), black);
  EXPECT_EQ(Px(target, 63, 38), white);
  EXPECT_EQ(Px(target, 112, 62), black) << "bottom-right handle";
}

TEST_F(SizeNodeTest, PressOverNoHandleStartsNothing) {
  view->HandleMouseMove(*view, 61, 20);
  EXPECT_FALSE(node->HandleMouseDown(*view, 1));
  EXPECT_FALSE(node->IsDragging());
  EXPECT_EQ(view->GetCapturedNode(), nullptr);
}

TEST_F(SizeNodeTest, EachHandleResizesAndClampsAtTheMinimum) {
  struct Case {
    int fromX, fromY, toX, toY;
    LuRect result;
  };
  const Case cases[] = {
      {110, 35, 130, 40, LuRect(10, 10, 120, 50)},  // right edge
      {60, 60, 60, 80, LuRect(10, 10, 100, 70)},    // bottom edge
      {60, 10, 60, 0, LuRect(10, 0, 100, 60)},      // top edge
      {10, 35, 200, 35, LuRect(104, 10, 6, 50)},    // left edge past the right: 6 wide, right edge kept
      {110, 60, 0, 0, LuRect(10, 10, 6, 6)},        // bottom-right past the top-left
      {10, 10, 0, 5, LuRect(0, 5, 110, 55)},        // top-left
      {60, 35, 70, 45, LuRect(20, 20, 100, 50)},    // centre moves
      {61, 36, 71, 46, LuRect(20, 20, 100, 50)},    // the grabbed point stays under the mouse
  };
  for (const Case& c : cases) {
    SetUp();
    Drag(c.fromX, c.fromY, c.toX, c.toY);
    EXPECT_EQ(node->Rect(), c.result) << c.fromX << "," << c.fromY << " to " << c.toX << "," << c.toY;
    EXPECT_FALSE(node->IsDragging());
    EXPECT_EQ(view->GetCapturedNode(), nullptr);
  }
}

TEST_F(SizeNodeTest, DragStepNotifiesOnceAndCapturesUntilTheRelease) {
  view->HandleMouseMove(*view, 110, 60);
  EXPECT_TRUE(view->HandleMouseDown(*view, 1));
  EXPECT_EQ(view->GetCapturedNode(), node);
  view->HandleMouseMove(*view, 300, 300);  // far outside: the capture keeps it
  EXPECT_EQ(rects.values, (std::vector<LuRect>{LuRect(10, 10, 290, 290)}));
  EXPECT_EQ(xs.values, (std::vector<int>{10}));

  // A release while another node holds the capture leaves it alone.
  LuNodePtr other = new TestNode("o", LuRect(0, 0, 1, 1));
  view->SetCapturedNode(other);
  node->HandleMouseUp(*view, 1);
  EXPECT_FALSE(node->IsDragging());
  EXPECT_EQ(view->GetCapturedNode(), other.get());
  view->SetCapturedNode(nullptr);
}
