#ifndef LUMORA_SCENE3D_MAZE_NODE3D_H
#define LUMORA_SCENE3D_MAZE_NODE3D_H

// A random rectangular maze of width x height cells built as 3D walls in
// the x-z plane (rows along x, columns along z, one cell high around
// y = 0): textured wall panels and posts, and invisible solid cores that
// stop the navigator. The entrance is on the left of row height / 2, the
// exit on the right of the same row. The generator is seeded with the
// current time, so mazes built in the same second are equal.
//
// Main thread only.

#include <SDL/SDL.h>

#include <vector>

#include "graphics/geometry.h"
#include "graphics/surface.h"
#include "scene3d/group_node3d.h"

class Lu3DMazeNode : public Lu3DGroupNode {
 public:
  // Opening bits of a cell.
  enum { kLeft = 1, kRight = 2, kUp = 4, kDown = 8, kGoal = 16 };

  // A maze of fewer than one column or row builds no walls.
  Lu3DMazeNode(SDL_Surface* wall, const LuRect& rect, int width, int height);
  ~Lu3DMazeNode() override;

  // Carves a new maze and adds its walls to the group (a second call adds
  // a second set of walls).
  void Generate(int width, int height);
  // One random walk from the cell; the third argument has no effect.
  void Explore(int row, int column, int walk);
  // True once in 512 draws of LuRandom::Random().
  static bool Pick();
  void InvalidateCell(int, int) {}

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int Openings(int row, int column) const { return mOpenings[Index(row, column)]; }
  bool Visited(int row, int column) const { return mVisited[Index(row, column)] != 0; }
  int CurrentColumn() const { return mColumn; }
  int CurrentRow() const { return mRow; }

 private:
  size_t Index(int row, int column) const { return static_cast<size_t>(row) * mWidth + column; }
  bool Inside(int row, int column) const { return row >= 0 && row < mHeight && column >= 0 && column < mWidth; }
  void Reset(int width, int height);
  // Joins the cell to its neighbour in direction d (0 up, 1 down, 2 left,
  // 3 right).
  void Join(int row, int column, int d);
  void BuildWalls();
  enum Piece { kRowPanel, kColumnPanel, kCore, kPost };
  void AddPiece(Piece kind, const float s1[3], const float o[3]);

  int mColumn = 0;
  int mRow = 0;
  int mWidth = 0;
  int mHeight = 0;
  LuRect mRect;
  std::vector<unsigned char> mVisited;
  std::vector<int> mOpenings;
  LuSurfacePtr mWall;
};

#endif
