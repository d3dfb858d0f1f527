// The manual rotator's cursors on a real SDL screen: the hand over the
// rotator, the default cursor again when the mouse leaves it, and the hand
// kept while a drag runs off the rotator.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include "graphics/canvas3d.h"
#include "nodes/pointless_node.h"
#include "scene3d/manual_rotator_node.h"
#include "scene3d/node_view3d.h"
#include "scene3d/wrapper_node3d.h"
#include "scene_test_support.h"

namespace {

class RotatorCursorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    sScreen = SDL_SetVideoMode(200, 150, 0, 0);
    ASSERT_NE(sScreen, nullptr) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    Lu3DCanvas::sUseOpenGL = false;  // picking only
    keeper = new LuPointlessNode;    // the shared cursors live with the nodes
    view = new Lu3DNodeView(sScreen);
    g3DView = view;
    // A 100-unit square at depth 400 under a rotator of radius 100.
    rotator =
        new LuManualRotatorNode(true, 100, new LogNode("leaf", nullptr, -50, -50, 100), SDL_BUTTON_LEFT, true, 0, 0);
    view->mChild = new Lu3DOffsetNode(0, 0, 400, rotator);
  }
  void TearDown() override {
    delete view;
    keeper = nullptr;
    Lu3DCanvas::sUseOpenGL = true;
  }

  static SDL_Surface* sScreen;
  LuNodePtr keeper;
  Lu3DNodeView* view = nullptr;
  LuManualRotatorNode* rotator = nullptr;
};

SDL_Surface* RotatorCursorTest::sScreen = nullptr;

TEST_F(RotatorCursorTest, HandOverTheRotatorDefaultOffItAndHandDuringADrag) {
  ASSERT_NE(LuNode::sHandCursor, nullptr);
  ASSERT_NE(LuNode::sDefaultCursor, nullptr);
  SDL_SetCursor(LuNode::sDefaultCursor);

  view->HandleMouseMove(*view, 100, 75);
  EXPECT_TRUE(rotator->wasMousePath);
  EXPECT_EQ(SDL_GetCursor(), LuNode::sHandCursor);
  view->HandleMouseMove(*view, 0, 0);
  EXPECT_FALSE(rotator->wasMousePath);
  EXPECT_EQ(SDL_GetCursor(), LuNode::sDefaultCursor);

  view->HandleMouseMove(*view, 100, 75);
  ASSERT_TRUE(view->HandleMouseDown(*view, 1));
  view->HandleMouseMove(*view, 0, 0);  // off the square, still dragging
  EXPECT_TRUE(rotator->wasMousePath);
  EXPECT_EQ(SDL_GetCursor(), LuNode::sHandCursor);
  EXPECT_TRUE(view->HandleMouseUp(*view, 1));
  EXPECT_EQ(view->mCapturedNode.get(), nullptr);
}

}  // namespace
