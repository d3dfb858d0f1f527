/*
 * Carves a random maze on a grid of cells and turns its closed edges into box nodes. Reset marks
 * the entrance cell as visited; Generate then keeps linking an unvisited cell to a visited
 * neighbour and lets Explore wander on from it. Each link takes in one new cell, so the finished
 * maze has no loops and one route between two cells. BuildWalls reads the opening bits, so it runs
 * after the last link.
 */
#include "scene3d/maze_node3d.h"

#include "foundation/platform_services.h"
#include "scene3d/box_node3d.h"
#include "scene3d/wrapper_node3d.h"

namespace {

// The four tables share one direction index, so their entries must stay in the same order. Index 3
// leads from row 2, column 4 to column 5, sets kRight on the cell left and kLeft on the cell
// entered.
const int kRowStep[4] = {-1, 1, 0, 0};
const int kColumnStep[4] = {0, 0, -1, 1};
// The opening bit a move in each direction sets on the cell it leaves, and
// on the cell it enters.
const int kFromBit[4] = {Lu3DMazeNode::kUp, Lu3DMazeNode::kDown, Lu3DMazeNode::kLeft, Lu3DMazeNode::kRight};
const int kToBit[4] = {Lu3DMazeNode::kDown, Lu3DMazeNode::kUp, Lu3DMazeNode::kRight, Lu3DMazeNode::kLeft};

}  // namespace

Lu3DMazeNode::Lu3DMazeNode(SDL_Surface* wall, const LuRect& rect, int width, int height) : mRect(rect) {
  mWall = wall;
  Reset(width, height);
  Generate(width, height);
}

Lu3DMazeNode::~Lu3DMazeNode() {}

// A candidate is passed over 511 times in 512, which spreads the joins along the carved region
// instead of favouring the first cells in scan order.
bool Lu3DMazeNode::Pick() { return (LuRandom::Random() & 0x1FF) == 0; }

void Lu3DMazeNode::Reset(int width, int height) {
  // A maze needs a cell: smaller sizes leave an empty grid.
  if (width < 1 || height < 1) width = height = 0;
  mWidth = width;
  mHeight = height;
  mVisited.assign(static_cast<size_t>(width) * height, 0);
  mOpenings.assign(static_cast<size_t>(width) * height, 0);
  if (!width) return;
  const int middle = height / 2;
  mVisited[Index(middle, 0)] = 1;
  mOpenings[Index(middle, 0)] = kLeft;
  mOpenings[Index(middle, width - 1)] = kRight;
}

// The neighbour must lie inside the grid, since Index checks nothing. Both sides need their bit:
// BuildWalls closes an edge when either cell lacks it.
void Lu3DMazeNode::Join(int row, int column, int d) {
  const int r = row + kRowStep[d], c = column + kColumnStep[d];
  mOpenings[Index(row, column)] |= kFromBit[d];
  mOpenings[Index(r, c)] |= kToBit[d];
}

void Lu3DMazeNode::Generate(int width, int height) {
  LuRandom::Seed();
  Reset(width, height);
  if (!mWidth) return;
  // A pass that meets an unvisited cell is followed by another, even if Pick refused every link;
  // the loop ends after a full pass without one.
  for (bool met = true; met;) {
    met = false;
    for (int row = 0; row < mHeight; ++row) {
      bool joined = false;
      for (int column = 0; column < mWidth && !joined; ++column) {
        if (mVisited[Index(row, column)]) continue;
        met = true;
        for (int d = 0; d < 4 && !joined; ++d) {
          const int r = row + kRowStep[d], c = column + kColumnStep[d];
          if (!Inside(r, c) || !mVisited[Index(r, c)] || !Pick()) continue;
          mVisited[Index(row, column)] = 1;
          Join(row, column, d);
          Explore(row, column, 0);
          joined = true;
        }
      }
      if (joined) break;  // the pass ends at a join
    }
  }
  mOpenings[Index(mHeight / 2, mWidth - 1)] |= kGoal;
  mColumn = 0;
  mRow = mHeight / 2;
  BuildWalls();
}

// The start cell must already be visited, or nothing happens. The walk steps into unvisited cells
// and ends after 14 failed draws in a row; each step resets the count.
void Lu3DMazeNode::Explore(int row, int column, int) {
  int tries = 0;
  while (Inside(row, column) && mVisited[Index(row, column)] && tries < 14) {
    const int d = LuRandom::Random() & 3;
    const int r = row + kRowStep[d], c = column + kColumnStep[d];
    if (!Inside(r, c) || mVisited[Index(r, c)]) {
      ++tries;
      continue;
    }
    mVisited[Index(r, c)] = 1;
    Join(row, column, d);
    row = r;
    column = c;
    tries = 0;
  }
}

// In x and z, s1 and o are fractions of the whole maze; in y they are fractions of one cell's
// height. The outer scale turns them into scene units: with mRect.h 1000 and 10 rows, a cell is
// 100 deep and 100 high.
void Lu3DMazeNode::AddPiece(Piece kind, const float s1[3], const float o[3]) {
  SDL_Surface* wall = mWall.Get();
  SDL_Surface* faces[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  LuRect rects[6];
  switch (kind) {
    case kRowPanel:
      faces[4] = faces[5] = wall;
      rects[4] = rects[5] = LuRect(0, 0, 512, 512);
      break;
    case kColumnPanel:
      faces[0] = faces[1] = wall;
      rects[0] = rects[1] = LuRect(0, 0, 512, 512);
      break;
    case kPost:
      faces[0] = faces[1] = faces[4] = faces[5] = wall;
      rects[0] = LuRect(204, 0, 102, 512);
      rects[1] = LuRect(409, 0, 102, 512);
      rects[4] = LuRect(102, 0, 102, 512);
      rects[5] = LuRect(307, 0, 102, 512);
      break;
    case kCore:  // invisible, only solid
      break;
  }
  Lu3DNode* box = new Lu3DBoxNode(faces[0], rects[0], faces[1], rects[1], faces[2], rects[2], faces[3], rects[3],
                                  faces[4], rects[4], faces[5], rects[5]);
  const float h = static_cast<float>(mHeight);
  AddChild(new Lu3DScaleNode(static_cast<float>(mRect.h), static_cast<float>(mRect.h) / h, static_cast<float>(mRect.w),
                             new Lu3DOffsetNode(o[0], o[1], o[2], new Lu3DScaleNode(s1[0], s1[1], s1[2], box))));
}

void Lu3DMazeNode::BuildWalls() {
  const float w = static_cast<float>(mWidth), h = static_cast<float>(mHeight);
  // True for an existing cell that lacks the opening bit. Cells outside answer false, so a border
  // wall depends on its one inside cell alone.
  auto cellHas = [&](int r, int c, int bit) { return Inside(r, c) && !(mOpenings[Index(r, c)] & bit); };
  // The wall between rows r - 1 and r in column c, and between columns
  // c - 1 and c in row r.
  auto rowWallClosed = [&](int r, int c) { return cellHas(r - 1, c, kDown) || cellHas(r, c, kUp); };
  auto columnWallClosed = [&](int r, int c) { return cellHas(r, c - 1, kRight) || cellHas(r, c, kLeft); };
  for (int r = 0; r <= mHeight; ++r) {
    for (int c = 0; c <= mWidth; ++c) {
      if (c < mWidth && rowWallClosed(r, c)) {
        // The panel leaves a tenth of a cell free at each end for the posts. With 10 columns and c
        // = 3 it starts at z 0.31 and is 0.08 long, up to 0.39, where the next post starts.
        const float s1[3] = {1 / h / 10, 1, 8 / w / 10}, o[3] = {(r - 0.05f) / h, -0.5f, (c + 0.1f) / w};
        AddPiece(kRowPanel, s1, o);
        const float cs[3] = {4 / h / 10, 1, 12 / w / 10}, co[3] = {(r - 0.2f) / h, -0.5f, (c - 0.1f) / w};
        AddPiece(kCore, cs, co);
      }
      if (r < mHeight && columnWallClosed(r, c)) {
        const float s1[3] = {8 / h / 10, 1, 1 / w / 10}, o[3] = {(r + 0.1f) / h, -0.5f, (c - 0.05f) / w};
        AddPiece(kColumnPanel, s1, o);
        const float cs[3] = {12 / h / 10, 1, 4 / w / 10}, co[3] = {(r - 0.2f) / h, -0.5f, (c - 0.2f) / w};
        AddPiece(kCore, cs, co);
      }
      // A post where any of the walls meeting at this corner is closed.
      const bool post = (c < mWidth && rowWallClosed(r, c)) || (c > 0 && rowWallClosed(r, c - 1)) ||
                        (r < mHeight && columnWallClosed(r, c)) || (r > 0 && columnWallClosed(r - 1, c));
      if (post) {
        const float s1[3] = {2 / h / 10, 1, 2 / w / 10}, o[3] = {(r - 0.1f) / h, -0.5f, (c - 0.1f) / w};
        AddPiece(kPost, s1, o);
      }
    }
  }
}
