#ifndef LUMORA_NODES_NINE_SLICE_NODES_H
#define LUMORA_NODES_NINE_SLICE_NODES_H

// Tiling and nine-slice frames.
//
// LuTiledNode repeats its child like wallpaper over an area: tile (i, j) is
// the child translated by (i * child width, j * child height), so tile (0, 0)
// is the child where it is.
//
// LuStretchAndTileNode turns one picture into a frame of any size: the
// picture is cut along four margins into nine pieces; the corners keep their
// size, the top and bottom edges repeat across, the left and right edges
// repeat down and the centre repeats both ways (or is left out). Each part is
// a chain: clipping node (the piece of the picture) -> offset node (piece to
// the origin) -> tiled node (the cell's size) -> offset node (the cell's
// place), added to the group row by row. The picture is cut once; SetBounds
// only moves and resizes the cells.

#include "nodes/clipping_node.h"
#include "nodes/group_node.h"
#include "nodes/offset_nodes.h"
#include "nodes/wrapper_node.h"

class LuTiledNode : public LuWrapperNode {
 public:
  LuTiledNode(const LuRect& area, LuNode* child);

  // Draws the tiles that meet the canvas's clip, clipped to the area.
  void Draw(LuCanvas& canvas) override;
  // The area.
  LuRect GetBounds() override;
  // Invalidates the old and the new area (pass 0) unless it is unchanged.
  void SetBounds(const LuRect& rect) override;
  // Sends (x mod w, y mod h) of the child's size to the child itself, with
  // no area test; false without a child or for a child of no size.
  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  // Inside the area: the child's answer for (x mod w, y mod h).
  bool SetMousePath(int x, int y) override;
  // Every tile shows the child: the whole area is invalidated.
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;

 protected:
  LuRect mArea;
};

// One axis of a nine-slice layout: the three positions and sizes.
struct LuNineSliceAxis {
  int32_t pos[3];
  uint32_t size[3];
};

// Columns of width w at x: the side widths are the margins, each at most
// half the width; the middle takes what lies between, 0 when nothing does.
LuNineSliceAxis LuNineSliceColumns(int32_t x, uint32_t w, unsigned left, unsigned right);
// Rows of height h at y: with room for both margins, top, rest, bottom;
// otherwise the height is shared between top and bottom by the difference of
// the margins and the middle is 0.
LuNineSliceAxis LuNineSliceRows(int32_t y, uint32_t h, unsigned top, unsigned bottom);

class LuStretchAndTileNode : public LuGroupNode {
 public:
  // Without a child the group stays empty. With hideCentre the centre part
  // is not built.
  LuStretchAndTileNode(const LuRect& bounds, unsigned left, unsigned top, unsigned right, unsigned bottom,
                       LuNode* child, bool hideCentre);

  // Moves and resizes the cells for the new bounds; nothing when unchanged.
  void SetBounds(const LuRect& rect) override;

  LuOffsetNode* Part(int row, int column) const { return mParts[row][column].get(); }
  LuTiledNode* Tile(int row, int column) const { return mTiles[row][column].get(); }

 protected:
  LuTypedNode<LuOffsetNode> mParts[3][3];
  LuTypedNode<LuTiledNode> mTiles[3][3];
  unsigned mLeft;
  unsigned mTop;
  unsigned mRight;
  unsigned mBottom;
  LuRect mRequested;
  bool mHideCentre;
};

#endif
