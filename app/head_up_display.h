// The main scene's head-up plane: the percentage box, the frame counter and
// the polygon counter, each a panel that a visibility node shows or hides,
// and the dialog panel the scene passes in, on a plane in front of the ball
// where one unit is one window pixel.
//
// The scene adds the plane (Build's answer) as its second child, so the
// boxes are drawn over the world and hit first; it connects its percentage
// text to PercentageLabel()'s set-text observer. Units on the plane are
// pixels, x to the right, y downwards, the window's centre at (0, 0).
// Main thread only.
#ifndef RONDIX_APP_HEAD_UP_DISPLAY_H
#define RONDIX_APP_HEAD_UP_DISPLAY_H

#include "nodes/frame_counter_node.h"
#include "nodes/text_node.h"
#include "scene3d/group_node3d.h"
#include "scene3d/wrapper_node3d.h"

// Head-up depth of the plane for a zoom level (-3 .. 3): one unit of the
// plane covers one window pixel whatever the zoom.
float OrbelHUDDepth(int zoomLevel);

class OrbelHeadUpDisplay {
 public:
  // Which boxes show from the start.
  struct Shown {
    bool percentage;
    bool frameCounter;
    bool polygonCounter;
  };

  // Builds the plane for zoom level 0 and an 800 x 600 window: the
  // percentage box, the frame counter box, dialogPanel and the polygon
  // counter, drawn in that order. Returns the plane's offset node.
  Lu3DOffsetNode* Build(const Shown& shown, Lu3DNode* dialogPanel);

  // Places the boxes for a window of that size.
  void SetSize(int width, int height);
  // Moves the plane to the depth of a zoom level.
  void SetZoom(int zoomLevel);
  void ShowPercentage(bool shown);
  // The counter also samples the passes only while it is shown.
  void ShowFrameCounter(bool shown);
  void ShowPolygonCounter(bool shown);

  LuTextNode* PercentageLabel() const { return mPercentageText; }
  const char* PercentageText() const { return mPercentageText ? mPercentageText->GetText() : ""; }
  Lu3DOffsetNode* HUDOffset() const { return mHUDOffset; }
  Lu3DOffsetNode* FrameCounterOffset() const { return mFrameCounterOffset; }
  Lu3DOffsetNode* PercentageOffset() const { return mPercentageOffset; }
  Lu3DOffsetNode* PolygonCounterOffset() const { return mPolygonCounterOffset; }
  Lu3DVisibilityNode* PercentageVisibility() const { return mPercentageVisibility; }
  Lu3DVisibilityNode* FrameCounterVisibility() const { return mFrameCounterVisibility; }
  Lu3DVisibilityNode* PolygonCounterVisibility() const { return mPolygonCounterVisibility; }

 private:
  // A head-up box: the skin's button picture stretched to 125 x 30 with
  // the label in relief over it.
  static LuNode* SkinnedBox(LuNode* label);

  LuTyped3DNode<Lu3DOffsetNode> mHUDOffset;
  LuTyped3DNode<Lu3DGroupNode> mHUDGroup;
  LuTypedNode<LuFrameCounterNode> mFrameCounter;
  LuTyped3DNode<Lu3DVisibilityNode> mFrameCounterVisibility;
  LuTyped3DNode<Lu3DVisibilityNode> mPolygonCounterVisibility;
  LuTyped3DNode<Lu3DVisibilityNode> mPercentageVisibility;
  LuTyped3DNode<Lu3DOffsetNode> mFrameCounterOffset;
  LuTyped3DNode<Lu3DOffsetNode> mPolygonCounterOffset;
  LuTyped3DNode<Lu3DOffsetNode> mPercentageOffset;
  LuTypedNode<LuTextNode> mPercentageText;
};

#endif
