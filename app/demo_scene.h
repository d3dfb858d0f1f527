// A second 3D scene class beside the main scene, for showing up to four
// worlds side by side and bringing one to the front, and a small 2D panel.
// The game creates neither: start-up makes only the main scene.
//
// The constructors leave every member empty; the callbacks act only on the
// members a caller has filled in (the members are public for that).
//
// Main thread only. Both are reference counted like every node.
#ifndef RONDIX_APP_DEMO_SCENE_H
#define RONDIX_APP_DEMO_SCENE_H

#include "foundation/event_outlet.h"
#include "graphics/surface.h"
#include "nodes/frame_counter_node.h"
#include "nodes/group_node.h"
#include "scene3d/animated_offset_node3d.h"
#include "scene3d/group_node3d.h"
#include "scene3d/manual_rotator_node.h"
#include "scene3d/wrapper_node3d.h"

class MyDemoScene : public Lu3DGroupNode {
 public:
  static const int kWorlds = 4;
  // Where each world stands when it is not in front (x, y, z).
  static const float sPosition[kWorlds][3];

  // Reads "wall.jpg" and "floor.jpg" from the working folder and lets them
  // go again (they are not kept).
  MyDemoScene();
  ~MyDemoScene() override;

  // bool: shown brings the first place to the front and sends the second
  // away; not shown the other way round.
  void Show1Callback(const bool& shown, void* sender);
  // bool: the mirror image of Show1Callback.
  void Show2Callback(const bool& shown, void* sender);
  // int: sends every world away, then brings world index (0 .. 3) to the
  // front and makes its hot spot the world group's top-most child.
  void ShowCallback(const int& index, void* sender);
  // bool: the frame counter's text turns red while dragging, yellow after.
  void DraggingCallback(const bool& dragging, void* sender);

  LuEventObserver mShow1Observer;
  LuEventObserver mShow2Observer;
  LuEventObserver mShowObserver;
  LuTyped3DNode<Lu3DGroupNode> mWorldGroup;
  LuTyped3DNode<Lu3DHotSpotNode> mHotSpots[kWorlds];
  LuTyped3DNode<LuManualRotatorNode> mRotators[kWorlds];
  LuTyped3DNode<Lu3DAnimatedOffsetNode> mWorldOffsets[kWorlds];
  LuTyped3DNode<Lu3DAnimatedOffsetNode> mFirstOffset;
  LuTyped3DNode<Lu3DAnimatedOffsetNode> mSecondOffset;
  LuEventObserver mDraggingObserver;
  LuTypedNode<LuFrameCounterNode> mFrameCounter;
  // Set to 0 here; nothing reads it.
  int mFlag = 0;

 private:
  static constexpr LuEventCallback Show1StaticCallback = LuMemberCallback<&MyDemoScene::Show1Callback>;
  static constexpr LuEventCallback Show2StaticCallback = LuMemberCallback<&MyDemoScene::Show2Callback>;
  static constexpr LuEventCallback ShowStaticCallback = LuMemberCallback<&MyDemoScene::ShowCallback>;
  static constexpr LuEventCallback DraggingStaticCallback = LuMemberCallback<&MyDemoScene::DraggingCallback>;
};

// A group whose only child is a red 100 x 100 rectangle at the origin.
class MyDemoPanel : public LuGroupNode {
 public:
  MyDemoPanel();
  ~MyDemoPanel() override;

  LuSurfacePtr mSurface;
  LuNodePtr mFirst;
  LuNodePtr mSecond;
};

#endif
