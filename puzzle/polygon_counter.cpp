/*
 * Builds a small tree of 2D nodes once, hangs it under a 3D wrapper as the child, and from then on
 * changes only the text node inside it, reached through mText.
 */
#include "puzzle/polygon_counter.h"

#include <cstdio>

#include "graphics/canvas3d.h"
#include "nodes/effect_filters.h"
#include "nodes/group_node.h"
#include "nodes/nine_slice_nodes.h"
#include "nodes/offset_nodes.h"
#include "nodes/picture_node.h"
#include "scene3d/panel_node3d.h"

LuPolygonCounter::LuPolygonCounter(SDL_Surface* atlas, int atlasX, int atlasY, LuFont* buttonFont) {
  // The box: the atlas's normal button, nine-sliced to 125 x 30.
  LuPictureNode* picture = new LuPictureNode(atlas, LuRect(0, 150, 100, 30), atlasX, atlasY);
  LuStretchAndTileNode* box = new LuStretchAndTileNode(LuRect(0, 0, 125, 30), 10, 10, 10, 10, picture, false);
  mText = new LuTextNode(buttonFont, LuColor(0, 0, 0, 255), LuRect(0, 0, 125, 30), 62, 16, "polygons",
                         LuTextNode::kAlignCentre, true);
  LuNode* relief = LuVignetNode::CreateVignet(LuColor(0, 0, 0, 255), 96, LuColor(255, 255, 255, 255), 192, 0, 1, mText);
  LuNode* panel = new LuOffsetNode(0, 0, new LuGroupNode(box, relief));
  mChild = new Lu3D2DWrapperNode(LuRect(0, 0, 300, 30), panel);
}

// Lets go of the text node before the base class, which holds the tree, is torn down.
LuPolygonCounter::~LuPolygonCounter() { mText = static_cast<LuTextNode*>(nullptr); }

void LuPolygonCounter::Draw(Lu3DCanvas& canvas) {
  char text[32];
  // Read before the panel is drawn, so the panel's own polygons come too late to count. At most 11
  // characters of number, 9 of " polygons" and the terminator make 21 bytes.
  snprintf(text, sizeof text, "%d polygons", canvas.polygonCount);
  mText->SetText(text);
  Lu3DWrapperNode::Draw(canvas);
}
