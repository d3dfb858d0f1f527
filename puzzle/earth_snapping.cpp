// The board's groups as the node's rotators: joins, splits, raises and
// removals mirrored into the node tree, and the whole-ball operations that
// reach the node through its observers (shuffle, add, empty).
#include "puzzle/earth_node.h"

namespace {

bool InTable(int row, int col) { return row >= 0 && row < kMaxRings && col >= 0 && col < kMaxColumns; }

}  // namespace

// ------------------------------------------------------------ board's host

Lu3DTransformation LuEarthNode::Orientation(int row, int col) const {
  LuManualRotatorNode* rotator = GetRotator(row, col);
  return rotator ? rotator->GetTransformation() : Lu3DTransformation();
}

void LuEarthNode::Place(int row, int col, const Lu3DTransformation& t) {
  LuManualRotatorNode* rotator = GetRotator(row, col);
  if (rotator) rotator->SetPreviousTransformation(t);
}

void LuEarthNode::Joined(int r1, int c1, int r2, int c2) {
  // B is held until its pieces have moved out; the caller of a drag's
  // outlet holds it beyond that.
  LuTyped3DNode<LuManualRotatorNode> A(mRotators[r1][c1]), B(mRotators[r2][c2]);
  EarthPieceGroup* GA = GetGroup(r1, c1);
  EarthPieceGroup* GB = GetGroup(r2, c2);
  if (!A || !B || !GA || !GB) return;
  for (int i = 0; GB->GetPiece(i); ++i) {
    const int row = GB->GetRow(i), col = GB->GetCol(i);
    GA->AddPiece(GB->GetPiece(i), row, col);
    if (InTable(row, col)) mRotators[row][col] = A.get();
  }
  bool joined = true;
  mSnappedOutlet.Notify(&joined, this);
  RemoveChild(B.get());
}

void LuEarthNode::Locked() {
  if (LuManualRotatorNode::sSound && mSnapSound) mSnapSound->Play();
}

void LuEarthNode::Split(int row, int col, const Lu3DTransformation* orientations) {
  LuTyped3DNode<LuManualRotatorNode> X(mRotators[row][col]);
  if (!X) return;
  // Held while its pieces move out.
  LuTyped3DNode<EarthPieceGroup> G(dynamic_cast<EarthPieceGroup*>(X->mChild.get()));
  if (!G) return;
  for (int i = 0; i < G->GetSize(); ++i) {
    const int r = G->GetRow(i), c = G->GetCol(i);
    EarthPieceGroup* NG = new EarthPieceGroup;
    LuManualRotatorNode* Y = NewRotator(r, c, NG);
    if (InTable(r, c)) mRotators[r][c] = Y;
    AddChild(Y);
    ObserveRotator(Y);
    Y->SetPreviousTransformation(orientations[i]);
    NG->AddPiece(G->GetPiece(i), r, c);
  }
  RemoveChild(X.get());
}

void LuEarthNode::Raise(int row, int col) { MakeTopMost(mRotators[row][col].get()); }

void LuEarthNode::Removing(int row, int col) {
  LuTyped3DNode<LuManualRotatorNode> X(mRotators[row][col]);
  if (!X) return;
  LuManualRotatorNode* removed = X.get();
  mRemovedOutlet.Notify(&removed, this);
  EarthPieceGroup* group = dynamic_cast<EarthPieceGroup*>(X->mChild.get());
  if (group) {
    for (int i = 0; i < group->GetSize(); ++i) {
      const int r = group->GetRow(i), c = group->GetCol(i);
      if (InTable(r, c)) mRotators[r][c] = nullptr;
    }
  }
  // A rotator without a group stands for its own cell alone.
  mRotators[row][col] = nullptr;
  RemoveChild(X.get());
}

// --------------------------------------------------------------- observers

void LuEarthNode::AddNodeCallback(LuManualRotatorNode* const& rotator, void*) {
  if (!rotator) return;
  AddChild(rotator);
  EarthPieceGroup* group = dynamic_cast<EarthPieceGroup*>(rotator->mChild.get());
  if (group) {
    // A rotator already on the ball keeps its group on the board.
    int known = LuEarthBoard::kNoGroup;
    for (int r = 0; r < kMaxRings && known == LuEarthBoard::kNoGroup; ++r)
      for (int c = 0; c < kMaxColumns && known == LuEarthBoard::kNoGroup; ++c)
        if (mRotators[r][c].get() == rotator) known = mBoard.GroupOf(r, c);
    Luvector<LuBoardCell> cells;
    for (int i = 0; i < group->GetSize(); ++i) {
      const int row = group->GetRow(i), col = group->GetCol(i);
      cells.push_back(LuBoardCell{row, col});
      if (InTable(row, col)) mRotators[row][col] = rotator;
    }
    mBoard.AddGroup(cells, known);
  }
  ObserveRotator(rotator);
}

void LuEarthNode::EmptyCallback(const bool&, void*) { mBoard.Empty(); }

void LuEarthNode::ShuffleCallback(const bool&, void*) {
  mBoard.Shuffle(Lu3DRandomOrientation);
  ProgressChanged();
}
