// The demo scene: a fresh scene changes nothing, the callbacks move the
// offsets a caller filled in and bring a world's hot spot to the top, the
// dragging colour of the frame counter, and the red demo panel by pixels.
#include "app/demo_scene.h"

#include <gtest/gtest.h>

#include "graphics/pixel_access.h"
#include "graphics/sdl_canvas.h"
#include "puzzle/puzzle_test_support.h"

namespace {

// Every call makes a new node, so worlds and places filled in this way have separate targets.
Lu3DAnimatedOffsetNode* Offset() { return new Lu3DAnimatedOffsetNode(100u, 0, 0, 0, nullptr); }

// Checks where a node is headed, not where it is now, so no animation has to run first. The
// comparison is exact, and a wrong coordinate does not stop the other two from being checked.
void ExpectTarget(Lu3DAnimatedOffsetNode* node, float x, float y, float z) {
  EXPECT_EQ(node->mTargetX, x);
  EXPECT_EQ(node->mTargetY, y);
  EXPECT_EQ(node->mTargetZ, z);
}

// Where the world offsets are headed, world by world.
void ExpectWorlds(MyDemoScene& scene, int front) {
  // A front of -1 equals no index, so every world is then expected at its own row of sPosition.
  for (int i = 0; i < MyDemoScene::kWorlds; ++i) {
    SCOPED_TRACE(i);
    if (i == front)
      ExpectTarget(scene.mWorldOffsets[i], 0, 0, 500);
    else
      ExpectTarget(scene.mWorldOffsets[i], MyDemoScene::sPosition[i][0], MyDemoScene::sPosition[i][1],
                   MyDemoScene::sPosition[i][2]);
  }
}

TEST(MyDemoScene, AFreshSceneHasNothingForItsCallbacksToChange) {
  puzzletest::DataFolder data;
  // Broken pictures in the working folder are read and let go.
  TempFolder::Write("wall.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10));
  TempFolder::Write("floor.jpg", "not a picture");
  LuTyped3DNode<MyDemoScene> scene(new MyDemoScene);
  bool yes = true, no = false;
  int index = 2;
  // The callbacks are called directly while the offsets, the world group and the frame counter are
  // still null, so each has to cope with a missing node.
  scene->Show1Callback(yes, nullptr);
  scene->Show2Callback(no, nullptr);
  scene->ShowCallback(index, nullptr);
  scene->DraggingCallback(yes, nullptr);
  EXPECT_EQ(scene->mChildren.size, 0u);
  EXPECT_EQ(scene->mWorldGroup.get(), nullptr);
  EXPECT_EQ(scene->mFirstOffset.get(), nullptr);
  EXPECT_EQ(scene->mFrameCounter.get(), nullptr);
  EXPECT_EQ(scene->mFlag, 0);
}

TEST(MyDemoScene, ShowBringsOneWorldToTheFrontAndItsHotSpotOnTop) {
  LuTyped3DNode<MyDemoScene> scene(new MyDemoScene);
  scene->mWorldGroup = new Lu3DGroupNode;
  // The hot spots go in by index, so the group's children start in the order 0, 1, 2, 3.
  for (int i = 0; i < MyDemoScene::kWorlds; ++i) {
    scene->mWorldOffsets[i] = Offset();
    // The hot spot gets the scene's show observer and its own index as id; the notification at the
    // end of this test relies on both.
    scene->mHotSpots[i] = new Lu3DHotSpotNode(scene->mShowObserver, i, scene->mWorldOffsets[i], 1);
    scene->mWorldGroup->AddChild(scene->mHotSpots[i]);
  }
  int index = 2;
  scene->ShowCallback(index, nullptr);
  ExpectWorlds(*scene, 2);
  // The size is asserted because the next lines index up to 3. It also shows that the hot spot was
  // moved and not added twice: 0, 1, 2, 3 becomes 0, 1, 3, 2.
  ASSERT_EQ(scene->mWorldGroup->mChildren.size, 4u);
  EXPECT_EQ(scene->mWorldGroup->mChildren[3].get(), scene->mHotSpots[2].get());
  EXPECT_EQ(scene->mWorldGroup->mChildren[2].get(), scene->mHotSpots[3].get());

  // Any other index only sends the worlds away.
  index = 7;
  // 7 lies past the last world and -1 before the first, so both ends of the range are covered.
  scene->ShowCallback(index, nullptr);
  ExpectWorlds(*scene, -1);
  index = -1;
  scene->ShowCallback(index, nullptr);
  ExpectWorlds(*scene, -1);

  // A hot spot's id reaches the show observer it was made with.
  int id = 1;
  scene->mHotSpots[1]->mIdOutlet.Notify(&id, scene->mHotSpots[1].get());
  ExpectWorlds(*scene, 1);
  EXPECT_EQ(scene->mWorldGroup->mChildren[3].get(), scene->mHotSpots[1].get());
}

TEST(MyDemoScene, ShowFirstAndSecondSwapTheTwoPlaces) {
  LuTyped3DNode<MyDemoScene> scene(new MyDemoScene);
  scene->mFirstOffset = Offset();
  scene->mSecondOffset = Offset();
  LuEventOutlet first, second;
  // Outlets of the test's own drive the scene's observers, so the connection is exercised along
  // with the callback.
  ConnectionManager::_Connect(first, scene->mShow1Observer);
  ConnectionManager::_Connect(second, scene->mShow2Observer);
  bool shown = true;
  first.Notify(&shown, nullptr);
  ExpectTarget(scene->mFirstOffset, 0, 0, 500);
  ExpectTarget(scene->mSecondOffset, 1000, 600, 2000);
  shown = false;
  first.Notify(&shown, nullptr);
  ExpectTarget(scene->mFirstOffset, -1000, -600, 2000);
  ExpectTarget(scene->mSecondOffset, 0, 0, 500);
  shown = true;
  // True for the second place asks for the same arrangement as false for the first, so the targets
  // stay put here; the false that follows swaps them.
  second.Notify(&shown, nullptr);
  ExpectTarget(scene->mFirstOffset, -1000, -600, 2000);
  ExpectTarget(scene->mSecondOffset, 0, 0, 500);
  shown = false;
  second.Notify(&shown, nullptr);
  ExpectTarget(scene->mFirstOffset, 0, 0, 500);
  ExpectTarget(scene->mSecondOffset, 1000, 600, 2000);

  // Only the second place filled in: the first is left alone.
  scene->mFirstOffset = nullptr;
  shown = true;
  first.Notify(&shown, nullptr);
  ExpectTarget(scene->mSecondOffset, 1000, 600, 2000);
}

TEST(MyDemoScene, TheFrameCounterShowsDragging) {
  LuTyped3DNode<MyDemoScene> scene(new MyDemoScene);
  // The text starts white, so both the red of dragging and the yellow of its end differ from the
  // starting colour.
  scene->mFrameCounter = new LuFrameCounterNode(nullptr, LuColor(255, 255, 255, 255), LuRect(0, 0, 80, 20), 0, 0, 0);
  LuEventOutlet dragging;
  ConnectionManager::_Connect(dragging, scene->mDraggingObserver);
  bool on = true;
  dragging.Notify(&on, nullptr);
  EXPECT_EQ(scene->mFrameCounter->mTextColor.r, 255);
  EXPECT_EQ(scene->mFrameCounter->mTextColor.g, 0);
  EXPECT_EQ(scene->mFrameCounter->mTextColor.b, 0);
  on = false;
  dragging.Notify(&on, nullptr);
  EXPECT_EQ(scene->mFrameCounter->mTextColor.r, 255);
  EXPECT_EQ(scene->mFrameCounter->mTextColor.g, 255);
  EXPECT_EQ(scene->mFrameCounter->mTextColor.b, 0);
  EXPECT_EQ(scene->mFrameCounter->mTextColor.a, 255);
}

TEST(MyDemoPanel, IsARedSquareOfAHundredPixels) {
  LuTypedNode<MyDemoPanel> panel(new MyDemoPanel);
  EXPECT_EQ(panel->ChildCount(), 1);
  EXPECT_EQ(panel->GetBounds(), LuRect(0, 0, 100, 100));
  EXPECT_EQ(panel->mSurface.Get(), nullptr);
  EXPECT_EQ(panel->mFirst.get(), nullptr);
  // The target is 20 pixels larger than the panel each way, which leaves opaque black around it to
  // show where the drawing stops.
  LuSurfacePtr target(puzzletest::Solid(120, 120, 0x000000FFu));
  {
    LuSDLCanvas canvas(target, LuRect(0, 0, 120, 120));
    panel->Draw(canvas);
  }
  // The bounds are half open: 99 is the last red column and row, and 100 already keeps the
  // background.
  EXPECT_EQ(getpixel(target, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(getpixel(target, 99, 99), 0xFF0000FFu);
  EXPECT_EQ(getpixel(target, 100, 50), 0x000000FFu);
  EXPECT_EQ(getpixel(target, 50, 100), 0x000000FFu);
}

}  // namespace
