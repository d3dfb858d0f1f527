/*
 * Builds mazes of several sizes and checks them through their own queries. A breadth-first flood
 * over the opening bits shows that the cells form one connected area, border checks show where the
 * outer wall is pierced, and point queries show where the geometry is solid. The entrance is taken
 * to be row h / 2 of column 0, and the exit the same row of the last column.
 */
#include <gtest/gtest.h>

#include <queue>
#include <vector>

#include "scene3d/maze_node3d.h"

namespace {

// Cells reachable from the entrance through openings.
int Reachable(const Lu3DMazeNode& maze) {
  const int w = maze.Width(), h = maze.Height();
  std::vector<bool> seen(static_cast<size_t>(w) * h, false);
  std::queue<std::pair<int, int>> todo;
  todo.push({h / 2, 0});
  // A cell is marked when it is queued, not when it is taken out; otherwise two neighbours could
  // queue it twice and the count would exceed w * h.
  seen[static_cast<size_t>(h / 2) * w] = true;
  int count = 0;
  const int bits[4] = {Lu3DMazeNode::kUp, Lu3DMazeNode::kDown, Lu3DMazeNode::kLeft, Lu3DMazeNode::kRight};
  const int dr[4] = {-1, 1, 0, 0}, dc[4] = {0, 0, -1, 1};
  while (!todo.empty()) {
    auto [r, c] = todo.front();
    todo.pop();
    ++count;
    for (int d = 0; d < 4; ++d) {
      const int nr = r + dr[d], nc = c + dc[d];
      // The exit's opening leads off the grid, so the range test has to come before the index into
      // seen. With w = 5, stepping right from column 4 gives nc = 5, which would alias column 0 of
      // the next row.
      if (!(maze.Openings(r, c) & bits[d]) || nr < 0 || nr >= h || nc < 0 || nc >= w) continue;
      if (seen[static_cast<size_t>(nr) * w + nc]) continue;
      seen[static_cast<size_t>(nr) * w + nc] = true;
      todo.push({nr, nc});
    }
  }
  return count;
}

}  // namespace

TEST(MazeNode, EveryCellIsVisitedAndReachableAndOnlyEntranceAndExitPierceTheBorder) {
  for (auto size : {std::pair<int, int>{5, 4}, {8, 8}, {1, 3}, {12, 1}}) {
    const int w = size.first, h = size.second;
    LuTyped3DNode<Lu3DMazeNode> maze(new Lu3DMazeNode(nullptr, LuRect(0, 0, 100, 100), w, h));
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) EXPECT_TRUE(maze->Visited(r, c));
    EXPECT_EQ(Reachable(*maze), w * h);
    for (int r = 0; r < h; ++r) {
      const bool entrance = r == h / 2;
      // In a one-column maze the entrance cell is also the exit cell and its left side stays
      // closed, so the left border is compared for wider mazes only.
      if (w > 1) {
        EXPECT_EQ((maze->Openings(r, 0) & Lu3DMazeNode::kLeft) != 0, entrance) << "row " << r;
      }
      EXPECT_EQ((maze->Openings(r, w - 1) & Lu3DMazeNode::kRight) != 0, entrance) << "row " << r;
    }
    for (int c = 0; c < w; ++c) {
      EXPECT_FALSE(maze->Openings(0, c) & Lu3DMazeNode::kUp);
      EXPECT_FALSE(maze->Openings(h - 1, c) & Lu3DMazeNode::kDown);
    }
    EXPECT_TRUE(maze->Openings(h / 2, w - 1) & Lu3DMazeNode::kGoal);
    EXPECT_EQ(maze->CurrentRow(), h / 2);
    EXPECT_EQ(maze->CurrentColumn(), 0);
    EXPECT_GT(maze->mChildren.size, 0u);
  }
}

TEST(MazeNode, OneColumnKeepsOnlyTheExitsOpeningAndEmptySizesBuildNothing) {
  LuTyped3DNode<Lu3DMazeNode> narrow(new Lu3DMazeNode(nullptr, LuRect(0, 0, 10, 10), 1, 3));
  // Row 1 is the entrance row, as 3 / 2 = 1; the mask drops the up and down bits.
  EXPECT_EQ(narrow->Openings(1, 0) & (Lu3DMazeNode::kLeft | Lu3DMazeNode::kRight), Lu3DMazeNode::kRight);
  for (auto size : {std::pair<int, int>{0, 5}, {5, 0}, {-3, 2}}) {
    LuTyped3DNode<Lu3DMazeNode> empty(new Lu3DMazeNode(nullptr, LuRect(0, 0, 10, 10), size.first, size.second));
    EXPECT_EQ(empty->mChildren.size, 0u);
    EXPECT_EQ(empty->Width(), 0);
  }
}

TEST(MazeNode, WallsAreSolidAndCellCentresAreFree) {
  // One cell: closed on every side but the right; scene units 100 a cell.
  LuTyped3DNode<Lu3DMazeNode> maze(new Lu3DMazeNode(nullptr, LuRect(0, 0, 100, 100), 1, 1));
  EXPECT_FALSE(maze->IsSolid(Lu3DPoint(50, 0, 50))) << "the cell's middle";
  EXPECT_TRUE(maze->IsSolid(Lu3DPoint(0, 0, 50))) << "the wall towards row -1";
  EXPECT_TRUE(maze->IsSolid(Lu3DPoint(50, 0, 0))) << "the entrance side is closed in a one-column maze";
  EXPECT_FALSE(maze->IsSolid(Lu3DPoint(50, 0, 100))) << "the exit";
}
