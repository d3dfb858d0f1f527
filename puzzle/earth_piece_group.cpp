/*
 * Makes the group hold the piece before storing its uncounted pointer with its cell.
 */
#include "puzzle/earth_piece_group.h"

void EarthPieceGroup::AddPiece(Lu3DTransformNode* piece, int row, int col) {
  AddChild(piece);
  EarthPiecePosition position;
  position.row = row;
  position.col = col;
  position.piece = piece;
  mPositions.push_back(position);
}
