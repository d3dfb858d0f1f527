/*
 * Builds the head-up plane as a tree of nodes, then moves, shows or hides its parts through the
 * pointers Build keeps. Each of the three displays hangs under an offset node that places it, and
 * that under a visibility node that switches it. The setters test these pointers, so a call before
 * Build does nothing.
 */
#include "app/head_up_display.h"

#include "graphics/asset_manager.h"
#include "nodes/effect_filters.h"
#include "nodes/group_node.h"
#include "nodes/nine_slice_nodes.h"
#include "nodes/picture_node.h"
#include "puzzle/polygon_counter.h"
#include "richtext/skin.h"
#include "scene3d/eye_ray.h"
#include "scene3d/panel_node3d.h"

// A larger frustum factor gives a smaller depth: a factor of 1 would give about 285.14, a factor
// of 2 about -7.43. The sum is done in double and narrowed once at the end.
float OrbelHUDDepth(int zoomLevel) {
  return static_cast<float>(585.1428571428571 / static_cast<double>(Lu3DFrustumFactor(zoomLevel)) - 300.0);
}

Lu3DOffsetNode* OrbelHeadUpDisplay::Build(const Shown& shown, Lu3DNode* dialogPanel) {
  mHUDGroup = new Lu3DGroupNode();
  mHUDOffset = new Lu3DOffsetNode(0, 0, OrbelHUDDepth(0), mHUDGroup);
  LuFont* buttonFont = LuSkin::GlobalSkin()->ButtonFont();

  // Percentage box, top right.
  mPercentageText = new LuTextNode(buttonFont, LuColor(0, 0, 0, 255), LuRect(0, 0, 125, 20), 62, 16, "",
                                   LuTextNode::kAlignCentre, true);
  mPercentageOffset =
      new Lu3DOffsetNode(270, -300, 0, new Lu3D2DWrapperNode(LuRect(0, 0, 300, 30), SkinnedBox(mPercentageText)));
  mPercentageVisibility = new Lu3DVisibilityNode(mPercentageOffset, shown.percentage);
  mHUDGroup->AddChild(mPercentageVisibility);

  // Frame counter box, top left.
  mFrameCounter = new LuFrameCounterNode(buttonFont, LuColor(0, 0, 0, 255), LuRect(0, 0, 125, 30), 62, 16,
                                         LuTextNode::kAlignCentre);
  mFrameCounterOffset =
      new Lu3DOffsetNode(-395, -300, 0, new Lu3D2DWrapperNode(LuRect(0, 0, 200, 30), SkinnedBox(mFrameCounter)));
  mFrameCounterVisibility = new Lu3DVisibilityNode(mFrameCounterOffset, shown.frameCounter);
  // The visibility node only governs the box, so the counter itself is switched separately with
  // the same flag, as in ShowFrameCounter.
  mFrameCounter->Enable(shown.frameCounter);
  mHUDGroup->AddChild(mFrameCounterVisibility);

  // A null panel is allowed and leaves the plane without a dialog. The place of this call among
  // the AddChild calls sets where the dialog comes in the drawing order.
  if (dialogPanel) mHUDGroup->AddChild(dialogPanel);

  // Polygon counter, under the frame counter.
  {
    LuSurfacePtr atlas = LuSkin::GlobalSkin()->GetSurface(0);
    mPolygonCounterOffset = new Lu3DOffsetNode(-395, -270, 0,
                                               new LuPolygonCounter(atlas.Get(), LuSkin::GlobalSkin()->GetXOffset(0),
                                                                    LuSkin::GlobalSkin()->GetYOffset(0), buttonFont));
  }
  mPolygonCounterVisibility = new Lu3DVisibilityNode(mPolygonCounterOffset, shown.polygonCounter);
  mHUDGroup->AddChild(mPolygonCounterVisibility);
  return mHUDOffset;
}

// Both text boxes share this frame, and their labels are 125 wide like the box. The relief is the
// group's second child so that the text lies over the picture.
LuNode* OrbelHeadUpDisplay::SkinnedBox(LuNode* label) {
  LuSkin* skin = LuSkin::GlobalSkin();
  LuSurfacePtr atlas = skin->GetSurface(0);
  LuNode* picture = new LuPictureNode(atlas.Get(), LuRect(0, 150, 100, 30), skin->GetXOffset(0), skin->GetYOffset(0));
  LuNode* box = new LuStretchAndTileNode(LuRect(0, 0, 125, 30), 10, 10, 10, 10, picture, false);
  LuNode* relief = LuVignetNode::CreateVignet(LuColor(0, 0, 0, 255), 96, LuColor(255, 255, 255, 255), 192, 0, 1, label);
  return new LuGroupNode(box, relief);
}

void OrbelHeadUpDisplay::SetSize(int width, int height) {
  // Integer halves keep the boxes on whole pixels, also for odd sizes: 801 x 601 gives 400 and
  // -300, the same as 800 x 600. With these the boxes land where Build puts them: x = -395 and
  // 270, y = -300, and -270 for the polygon counter.
  const float w2 = static_cast<float>(width / 2), h2 = static_cast<float>((-height) / 2);
  if (mFrameCounterOffset) {
    mFrameCounterOffset->x = 5 - w2;
    mFrameCounterOffset->y = h2;
    mFrameCounterOffset->z = 0;
  }
  if (mPercentageOffset) {
    // The box is 125 wide, so 130 leaves a gap of 5 pixels at the right edge, matching the 5 on
    // the left.
    mPercentageOffset->x = w2 - 130;
    mPercentageOffset->y = h2;
    mPercentageOffset->z = 0;
  }
  if (mPolygonCounterOffset) {
    mPolygonCounterOffset->x = 5 - w2;
    mPolygonCounterOffset->y = h2 + 30;
    mPolygonCounterOffset->z = 0;
  }
}

void OrbelHeadUpDisplay::SetZoom(int zoomLevel) {
  // Only the depth changes; the boxes keep their x and y because a unit stays one pixel at each
  // zoom level.
  if (mHUDOffset) mHUDOffset->z = OrbelHUDDepth(zoomLevel);
}

void OrbelHeadUpDisplay::ShowPercentage(bool shown) {
  if (mPercentageVisibility) mPercentageVisibility->visible = shown;
}

void OrbelHeadUpDisplay::ShowFrameCounter(bool shown) {
  if (mFrameCounterVisibility) mFrameCounterVisibility->visible = shown;
  if (mFrameCounter) mFrameCounter->Enable(shown);
}

void OrbelHeadUpDisplay::ShowPolygonCounter(bool shown) {
  if (mPolygonCounterVisibility) mPolygonCounterVisibility->visible = shown;
}
