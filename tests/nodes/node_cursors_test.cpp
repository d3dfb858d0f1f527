#include <gtest/gtest.h>

#include <cstdlib>

#include "node_test_support.h"

using namespace nodetest;

namespace {

// Cursors are made by the first node while SDL video runs and freed with the
// last node. Video runs here on SDL's dummy driver.
TEST(NodeCursors, MadeByTheFirstNodeWithVideoAndFreedWithTheLast) {
  ASSERT_EQ(LuNode::sCursorRefCount, 0) << "another test leaked a node";
  {
    LuNodePtr early = new TestNode("early", LuRect());
    EXPECT_EQ(LuNode::sHandCursor, nullptr) << "no video yet: no cursors";
  }
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    LuNodePtr first = new TestNode("first", LuRect());
    EXPECT_NE(LuNode::sHandCursor, nullptr);
    EXPECT_NE(LuNode::sHelpCursor, nullptr);
    EXPECT_NE(LuNode::sDefaultCursor, nullptr);
    EXPECT_EQ(LuNode::sRotateLeftCursor, nullptr);
    SDL_Cursor* hand = LuNode::sHandCursor;
    {
      LuNodePtr second = new TestNode("second", LuRect());
      EXPECT_EQ(LuNode::sHandCursor, hand) << "made once, shared";
    }
    EXPECT_EQ(LuNode::sHandCursor, hand);
    SDL_SetCursor(LuNode::sHandCursor);
  }
  EXPECT_EQ(LuNode::sCursorRefCount, 0);
  EXPECT_EQ(LuNode::sHandCursor, nullptr);
  EXPECT_EQ(LuNode::sDefaultCursor, nullptr);
  SDL_Quit();
}

}  // namespace
