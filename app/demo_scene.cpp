/*
 * Moves worlds between their set places and one front place in answer to events, and builds a
 * panel with a red rectangle. The constructor binds each observer to this scene, and the callback
 * behind it gives the animated offset nodes new targets. The callbacks test the nodes they use, so
 * an event that comes before a caller has filled them in changes nothing.
 */
#include "app/demo_scene.h"

#include "graphics/asset_manager.h"
#include "nodes/rectangle_node.h"

namespace {

// The front place of a world or of the first and second places.
const float kFront[3] = {0, 0, 500};

void MoveTo(Lu3DAnimatedOffsetNode* offset, const float* place) {
  if (offset) offset->SetAnimatedOffset(place[0], place[1], place[2]);
}

void ReadAndRelease(const char* fileName) {
  SDL_RWops* file = SDL_RWFromFile(fileName, "rb");
  if (!file) return;
  LuSurfacePtr picture(LuAssetManager::GlobalAssetManager().GetSurface(file, false));
}

}  // namespace

const float MyDemoScene::sPosition[kWorlds][3] = {
    {-1000, -600, 2000}, {1000, -600, 2000}, {-1000, 600, 2000}, {1000, 600, 2000}};

MyDemoScene::MyDemoScene()
    : mShow1Observer(Show1StaticCallback, this),
      mShow2Observer(Show2StaticCallback, this),
      mShowObserver(ShowStaticCallback, this),
      mDraggingObserver(DraggingStaticCallback, this) {
  mFlag = 0;
  ReadAndRelease("wall.jpg");
  ReadAndRelease("floor.jpg");
}

// The members go in the reverse order of their declaration, then the group.
MyDemoScene::~MyDemoScene() {}

void MyDemoScene::Show1Callback(const bool& shown, void*) {
  // Both places are set in one call, so the two nodes trade roles: with shown true the first goes
  // to (0, 0, 500) and the second to (1000, 600, 2000).
  MoveTo(mFirstOffset, shown ? kFront : sPosition[0]);
  MoveTo(mSecondOffset, shown ? sPosition[3] : kFront);
}

void MyDemoScene::Show2Callback(const bool& shown, void*) {
  MoveTo(mFirstOffset, shown ? sPosition[0] : kFront);
  MoveTo(mSecondOffset, shown ? kFront : sPosition[3]);
}

void MyDemoScene::ShowCallback(const int& index, void*) {
  // All worlds are sent back before the index is tested, so an index out of range, such as -1,
  // leaves none in front.
  for (int i = 0; i < kWorlds; ++i) MoveTo(mWorldOffsets[i], sPosition[i]);
  if (index < 0 || index >= kWorlds) return;
  MoveTo(mWorldOffsets[index], kFront);
  if (mWorldGroup && mHotSpots[index]) mWorldGroup->MakeTopMost(mHotSpots[index]);
}

void MyDemoScene::DraggingCallback(const bool& dragging, void*) {
  if (!mFrameCounter) return;
  mFrameCounter->SetColor(dragging ? LuColor(255, 0, 0, 255) : LuColor(255, 255, 0, 255));
}

// ---------------------------------------------------------------- panel

MyDemoPanel::MyDemoPanel() { AddChild(new LuRectangleNode(LuRect(0, 0, 100, 100), LuColor(255, 0, 0, 255))); }

MyDemoPanel::~MyDemoPanel() {}
