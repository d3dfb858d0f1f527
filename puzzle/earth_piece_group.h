// A group of joined pieces: the pieces' node chains as children of one 3D
// group, with the cell each piece came from. Every piece of the ball lies in
// exactly one group, and each group hangs under one rotator, whose
// transformation is the group's orientation.
//
// Main thread only.
#ifndef LUMORA_PUZZLE_EARTH_PIECE_GROUP_H
#define LUMORA_PUZZLE_EARTH_PIECE_GROUP_H

#include "foundation/containers.h"
#include "scene3d/group_node3d.h"
#include "scene3d/wrapper_node3d.h"

struct EarthPiecePosition {
  int row;
  int col;
  // Not counted: the group's child list holds the reference.
  Lu3DTransformNode* piece;
};

class EarthPieceGroup : public Lu3DGroupNode {
 public:
  EarthPieceGroup() {}

  int GetSize() const { return static_cast<int>(mPositions.size); }
  // 0 (null) out of range.
  int GetRow(int i) const { return InRange(i) ? mPositions[i].row : 0; }
  int GetCol(int i) const { return InRange(i) ? mPositions[i].col : 0; }
  Lu3DTransformNode* GetPiece(int i) const { return InRange(i) ? mPositions[i].piece : nullptr; }

  // Appends the piece as a child and its cell to the positions.
  void AddPiece(Lu3DTransformNode* piece, int row, int col);

 private:
  bool InRange(int i) const { return i >= 0 && i < GetSize(); }

  Luvector<EarthPiecePosition> mPositions;
};

#endif
