/*
 * Checks tiled nodes and nine-slice frames by the pixels they draw, the mouse points they pass on
 * and the redraws they request. The test picture colours each pixel by its own coordinates, so a
 * drawn pixel tells which source pixel it came from. A frame's cell is a tiled node that repeats
 * one clipped piece of the shared picture, and resizing the frame moves and resizes cells while
 * the pieces stay as cut. FakeTop acts as the parent of the tree, collecting redraw requests and
 * moving the mouse.
 */
#include "nodes/nine_slice_nodes.h"

#include <gtest/gtest.h>

#include "layout_test_support.h"

using layouttest::Colour;
using layouttest::kBackground;
using layouttest::PictureNode;
using layouttest::Rendering;
using nodetest::FakeTop;
using nodetest::FakeView;
using nodetest::Log;
using nodetest::TestNode;

namespace {
using Invalidations = std::vector<std::pair<LuRect, int>>;

// Remainder in 0..m-1 for negative v too, for positive m. In C++ -20 % 16 is -4; adding 16 gives
// 12. For v = 5 the sum is 21, and the second % brings it back to 5.
int Mod(int v, int m) { return ((v % m) + m) % m; }

// Where pixel v of a frame of size `size` comes from in a 32-pixel picture
// cut with 8-pixel margins: the borders 1:1, the middle repeated.
int Source(int v, int size) {
  // The two borders take 8 pixels each, so the mapping holds for sizes of 16 and more; the
  // smallest one used is 17.
  if (v < 8) return v;
  // At size 100 the last border starts at 92, so pixel 95 comes from 95 - 92 + 24 = 27.
  if (v >= size - 8) return v - (size - 8) + 24;
  // The middle is 16 pixels wide and starts at 8: pixel 25 gives 8 + 17 % 16 = 9.
  return 8 + (v - 8) % 16;
}
}  // namespace

TEST(TiledNodeTest, RepeatsTheChildOverTheArea) {
  Log log;
  PictureNode* picture = new PictureNode("pic", LuRect(0, 0, 16, 16), &log);
  LuTiledNode* tiled = new LuTiledNode(LuRect(0, 0, 40, 20), picture);
  FakeTop top(tiled);
  Rendering r(48, 24);
  r.Draw(tiled);
  EXPECT_EQ(picture->draws, 6);  // x 0, 16, 32 and y 0, 16
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 48; ++x) {
      bool in = x < 40 && y < 20;
      EXPECT_EQ(r.At(x, y), in ? Colour(x % 16, y % 16) : kBackground) << x << "," << y;
    }
  // The point lies in the third column and second row of tiles, and the child gets it in its own
  // space: 35 - 32 = 3 and 18 - 16 = 2.
  top.MoveTo(35, 18);
  EXPECT_TRUE(tiled->HandleMouseMove(FakeView(), 35, 18));
  EXPECT_EQ(log, (Log{"pic path3,2", "pic enter", "pic move3,2"}));
  log.clear();
  EXPECT_FALSE(tiled->SetMousePath(40, 5));  // outside the area
  EXPECT_TRUE(log.empty());
}

TEST(TiledNodeTest, AreaLeftOfTheOriginUsesTilesOfNegativeIndex) {
  Log log;
  PictureNode* picture = new PictureNode("pic", LuRect(0, 0, 16, 16), &log);
  LuTiledNode* tiled = new LuTiledNode(LuRect(-20, 0, 40, 20), picture);
  // Shifts the area's left edge from -20 to 0 on the canvas. Tiles stay aligned to the tiled
  // node's origin, not to the area's edge, so the first column shows picture column 12.
  LuOffsetNode* place = new LuOffsetNode(20, 0, tiled);
  FakeTop top(place);
  Rendering r(40, 20);
  r.Draw(place);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) EXPECT_EQ(r.At(x, y), Colour(Mod(x - 20, 16), y % 16)) << x << "," << y;
  // Point -1 belongs to tile -1 and is its column 15. Division that rounds towards zero would pick
  // tile 0 and hand the child -1.
  EXPECT_TRUE(tiled->SetMousePath(-1, 5));
  EXPECT_EQ(log, (Log{"pic path15,5"}));
  // -17 + 32 = 15 and 21 - 16 = 5. The height is 20, so y = 21 is outside the area and the move is
  // passed on all the same.
  EXPECT_TRUE(tiled->HandleMouseMove(FakeView(), -17, 21));  // no area test
  EXPECT_EQ(log.back(), "pic move15,5");
}

TEST(TiledNodeTest, BoundsAndInvalidations) {
  TestNode* child = new TestNode("a", LuRect(0, 0, 16, 16));
  LuTiledNode* tiled = new LuTiledNode(LuRect(0, 0, 40, 20), child);
  FakeTop top(tiled);
  // Setting the same bounds again requests no redraw.
  tiled->SetBounds(LuRect(0, 0, 40, 20));
  EXPECT_TRUE(top.invalidations.empty());
  child->Invalidate(LuRect(1, 1, 1, 1), 2);  // every tile shows it
  EXPECT_EQ(top.invalidations, (Invalidations{{LuRect(0, 0, 40, 20), 2}}));
  top.invalidations.clear();
  tiled->SetBounds(LuRect(5, 0, 10, 10));
  EXPECT_EQ(top.invalidations, (Invalidations{{LuRect(0, 0, 40, 20), 0}, {LuRect(5, 0, 10, 10), 0}}));
  // A child without size is never tiled or hit.
  child->mRect = LuRect(0, 0, 0, 16);
  EXPECT_FALSE(tiled->SetMousePath(6, 1));
  EXPECT_FALSE(tiled->HandleMouseMove(FakeView(), 6, 1));
  Rendering r(20, 20);
  // No check follows: the draw only has to return.
  r.Draw(tiled);
}

TEST(NineSliceLayoutTest, ColumnsClampSidesRowsShareTheHeight) {
  // The margins 10 and 4 exceed the height 8 by 6, so each gives up 3 and leaves 7 and 1.
  LuNineSliceAxis rows = LuNineSliceRows(5, 8, 10, 4);
  EXPECT_EQ((std::vector<uint32_t>{rows.size[0], rows.size[1], rows.size[2]}), (std::vector<uint32_t>{7, 0, 1}));
  EXPECT_EQ((std::vector<int>{rows.pos[0], rows.pos[1], rows.pos[2]}), (std::vector<int>{5, 12, 12}));
  // Each side is limited on its own to half the width: 10 becomes 4, and 2 fits. The right column
  // is placed from the right edge, 3 + 8 - 2 = 9, which leaves a gap at 7 and 8.
  LuNineSliceAxis columns = LuNineSliceColumns(3, 8, 10, 2);
  EXPECT_EQ((std::vector<uint32_t>{columns.size[0], columns.size[1], columns.size[2]}),
            (std::vector<uint32_t>{4, 0, 2}));
  EXPECT_EQ((std::vector<int>{columns.pos[0], columns.pos[1], columns.pos[2]}), (std::vector<int>{3, 7, 9}));
  LuNineSliceAxis roomy = LuNineSliceRows(0, 50, 10, 10);
  EXPECT_EQ((std::vector<uint32_t>{roomy.size[0], roomy.size[1], roomy.size[2]}), (std::vector<uint32_t>{10, 30, 10}));
  EXPECT_EQ(roomy.pos[2], 40);
  // The excess is 28, 14 for each margin. The top one stops at 0 instead of going below it, and
  // the bottom one keeps 6, more than the height.
  LuNineSliceAxis none = LuNineSliceRows(0, 2, 10, 20);  // bottom margin beyond height + top
  EXPECT_EQ((std::vector<uint32_t>{none.size[0], none.size[1], none.size[2]}), (std::vector<uint32_t>{0, 0, 6}));
  // Margins too large to add up in 32 bits still leave no middle.
  LuNineSliceAxis huge = LuNineSliceColumns(0, 100, 0xFFFFFFF0u, 0x20u);
  // The wrapped sum of the margins would be 16, which seems to fit into 100 and would leave a
  // middle of 84.
  EXPECT_EQ((std::vector<uint32_t>{huge.size[0], huge.size[1], huge.size[2]}), (std::vector<uint32_t>{50, 0, 32}));
}

TEST(StretchAndTileNodeTest, KeepsTheBordersAtEverySize) {
  PictureNode* picture = new PictureNode("pic", LuRect(0, 0, 32, 32));
  LuStretchAndTileNode* frame = new LuStretchAndTileNode(LuRect(0, 0, 100, 50), 8, 8, 8, 8, picture, false);
  FakeTop top(frame);
  EXPECT_EQ(frame->ChildCount(), 9);
  struct Size {
    int w, h;
  };
  for (Size s : {Size{100, 50}, Size{40, 24}, Size{32, 32}, Size{17, 20}}) {
    frame->SetBounds(LuRect(0, 0, static_cast<uint32_t>(s.w), static_cast<uint32_t>(s.h)));
    EXPECT_EQ(frame->GetBounds(), LuRect(0, 0, static_cast<uint32_t>(s.w), static_cast<uint32_t>(s.h)));
    // Four pixels larger than the largest frame each way, so drawing past the edge shows up as
    // well.
    Rendering r(104, 54);
    r.Draw(frame);
    for (int y = 0; y < 54; ++y)
      for (int x = 0; x < 104; ++x) {
        uint32_t want = x < s.w && y < s.h ? Colour(Source(x, s.w), Source(y, s.h)) : kBackground;
        ASSERT_EQ(r.At(x, y), want) << s.w << "x" << s.h << " at " << x << "," << y;
      }
  }
}

TEST(StretchAndTileNodeTest, SetBoundsMovesCellsButNeverRecutsPieces) {
  PictureNode* picture = new PictureNode("pic", LuRect(0, 0, 32, 32));
  LuStretchAndTileNode* frame = new LuStretchAndTileNode(LuRect(0, 0, 100, 50), 8, 8, 8, 8, picture, false);
  FakeTop top(frame);
  // Walks down from a cell's tiled node through an offset node to the clipping node. The casts are
  // unchecked and rely on exactly this nesting.
  auto clipOf = [&](int r, int c) {
    LuOffsetNode* origin = static_cast<LuOffsetNode*>(frame->Tile(r, c)->GetChild());
    return static_cast<LuClippingNode*>(origin->GetChild())->ClipRect();
  };
  // The bottom middle piece in picture coordinates: columns 8 to 23 of the last 8 rows.
  EXPECT_EQ(clipOf(2, 1), LuRect(8, 24, 16, 8));
  EXPECT_EQ(frame->Part(2, 1)->X(), 8);
  EXPECT_EQ(frame->Part(2, 1)->Y(), 42);
  EXPECT_EQ(frame->Tile(2, 1)->GetBounds(), LuRect(0, 0, 84, 8));

  frame->SetBounds(LuRect(0, 0, 100, 50));
  EXPECT_TRUE(top.invalidations.empty());

  frame->SetBounds(LuRect(10, 5, 30, 20));
  EXPECT_FALSE(top.invalidations.empty());
  EXPECT_EQ(clipOf(2, 1), LuRect(8, 24, 16, 8));
  // The cell follows the frame: x = 10 + 8, y = 5 + 20 - 8 = 17, and a width of 30 - 16 = 14.
  EXPECT_EQ(frame->Part(2, 1)->X(), 18);
  EXPECT_EQ(frame->Part(2, 1)->Y(), 17);
  EXPECT_EQ(frame->Tile(2, 1)->GetBounds(), LuRect(0, 0, 14, 8));
  EXPECT_EQ(frame->GetBounds(), LuRect(10, 5, 30, 20));
}

TEST(StretchAndTileNodeTest, HiddenCentreAndNarrowFramesLeaveGaps) {
  PictureNode* picture = new PictureNode("pic", LuRect(0, 0, 32, 32));
  LuStretchAndTileNode* frame = new LuStretchAndTileNode(LuRect(0, 0, 40, 40), 8, 8, 8, 8, picture, true);
  FakeTop top(frame);
  EXPECT_EQ(frame->ChildCount(), 8);
  // A hidden centre has no node at all, so code that walks the cells must expect null here.
  EXPECT_EQ(frame->Part(1, 1), nullptr);
  frame->SetBounds(LuRect(0, 0, 48, 40));
  Rendering r(48, 40);
  r.Draw(frame);
  EXPECT_EQ(r.At(20, 20), kBackground);
  EXPECT_EQ(r.At(3, 20), Colour(3, 8 + 12 % 16));
  // The right border starts at 48 - 8 = 40, so x = 44 shows picture column 24 + 4 = 28.
  EXPECT_EQ(r.At(44, 3), Colour(28, 3));

  // Width 8 with side margins 10 and 2: columns of 4, 0 and 2 at 0, 4, 6.
  LuStretchAndTileNode* narrow =
      new LuStretchAndTileNode(LuRect(0, 0, 8, 4), 10, 0, 2, 0, new PictureNode("p", LuRect(0, 0, 32, 4)), false);
  FakeTop narrowTop(narrow);
  Rendering n(8, 4);
  n.Draw(narrow);
  for (int x = 0; x < 8; ++x) {
    // The right piece is cut at picture column 32 - 2 = 30. The left cell shows the first 4 of its
    // 10 columns, and pixels 4 and 5 belong to no cell.
    uint32_t want = x < 4 ? Colour(x, 0) : x < 6 ? kBackground : Colour(30 + x - 6, 0);
    EXPECT_EQ(n.At(x, 0), want) << x;
  }
  // Without a picture the frame gets no cells.
  LuStretchAndTileNode empty(LuRect(0, 0, 8, 8), 1, 1, 1, 1, nullptr, false);
  EXPECT_EQ(empty.ChildCount(), 0);
}

// A mouse point must go through the same offsets and tiling as the drawing, so the picture is told
// the pixel that is visible under the mouse.
TEST(StretchAndTileNodeTest, MousePointReachesThePictureInItsPiece) {
  Log log;
  PictureNode* picture = new PictureNode("pic", LuRect(0, 0, 32, 32), &log);
  LuStretchAndTileNode* frame = new LuStretchAndTileNode(LuRect(0, 0, 100, 50), 8, 8, 8, 8, picture, false);
  FakeTop top(frame);
  top.MoveTo(95, 25);  // right edge cell: x 92 + 3 -> 27, middle row 8 + 17 % 16 -> 9
  EXPECT_TRUE(frame->HandleMouseMove(FakeView(), 95, 25));
  EXPECT_EQ(log, (Log{"pic path27,9", "pic enter", "pic move27,9"}));
}
