// Joining groups whose neighbouring pieces agree, and the whole-ball
// operations on groups (shuffle, sort, add, empty).
#include <cmath>

#include "puzzle/earth_node.h"

namespace {

// Snap tolerances. Two neighbouring groups join when the rotation between
// them is near the identity: off-diagonal entries within kSnapOffDiagonal
// of 0, diagonal ones above kSnapDiagonal. Within the looser kNear...
// bounds they join when a point of their shared edge, turned by each,
// lands within kSnapEdgeDistance in every coordinate (on the unit ball).
const float kSnapOffDiagonal = 0.05f;
const float kSnapDiagonal = 0.95f;
const float kNearOffDiagonal = 0.25f;
const float kNearDiagonal = 0.75f;
const float kSnapEdgeDistance = 0.02f;

bool Between(float v, float limit) { return v > -limit && v < limit; }

bool NearIdentity(const Lu3DTransformation& m, float off, float diagonal) {
  return Between(m.m01, off) && Between(m.m02, off) && Between(m.m12, off) && Between(m.m21, off) &&
         Between(m.m20, off) && Between(m.m10, off) && m.m00 > diagonal && m.m11 > diagonal && m.m22 > diagonal;
}

}  // namespace

bool LuEarthNode::AlmostIdentity(const Lu3DTransformation& m) {
  return NearIdentity(m, kSnapOffDiagonal, kSnapDiagonal);
}

bool LuEarthNode::Almost2Identity(const Lu3DTransformation& m) {
  return NearIdentity(m, kNearOffDiagonal, kNearDiagonal);
}

bool LuEarthNode::Adjacent(int r1, int c1, int r2, int c2, float& longitude, float& polar) const {
  const int R = mRingCount;
  if (r1 < 0 || r1 >= R || r2 < 0 || r2 >= R) return false;
  const int k1 = GetPieceCount(r1), k2 = GetPieceCount(r2);
  if (c1 < 0 || c1 >= k1 || c2 < 0 || c2 >= k2 || r1 < r2 - 1 || r1 > r2 + 1) return false;
  const float fR = static_cast<float>(R);

  if (r1 == r2) {
    const bool before = c1 == c2 + 1 || c1 == c2 - k1 + 1;
    if (!(before || c1 == c2 - 1 || c1 == c2 + k1 - 1)) return false;
    polar = kPi - (static_cast<float>(r1) + 0.5f) * kPi / fR;
    longitude = 2 * kPi * static_cast<float>(before ? c1 : c1 + 1) / static_cast<float>(k1);
    return true;
  }

  // The ring boundary the two cells share.
  const float boundary =
      r2 == r1 + 1 ? kPi - static_cast<float>(r1 + 1) * kPi / fR : kPi - static_cast<float>(r1) * kPi / fR;
  if (k1 == k2) {
    if (c1 != c2) return false;
    longitude = 2 * kPi * (static_cast<float>(c2) + 0.5f) / static_cast<float>(k2);
    polar = boundary;
    return true;
  }

  bool neighbours = false;
  int t = 0;
  if (k1 == 2 * k2 && k2 == 4) {
    t = (c1 + 1) / 2;
    neighbours = c2 == t || t == c2 + 4;
  } else if (k1 == 2 * k2) {
    neighbours = c2 == c1 / 2;
  } else if (k2 == 2 * k1 && k1 == 4) {
    t = (c2 + 1) / 2;
    neighbours = c1 == t || t == c1 + 4;
  } else if (k2 == 2 * k1) {
    neighbours = c1 == c2 / 2;
  } else if (3 * k1 == 4 * k2) {
    t = (3 * c1 + 3) / 4;
    neighbours = c2 == t || t == c2 + k2;
  } else if (4 * k1 == 3 * k2) {
    t = (3 * c2 + 3) / 4;
    neighbours = c1 == t || t == c1 + k1;
  } else if (3 * k1 == k2) {
    // A cap piece and the wide piece on its meridian touch at one point
    // only.
    t = (c2 + 1) / 3;
    neighbours = c2 != 3 * c1 && (c1 == t || t == c1 + k1);
  } else if (k1 == 3 * k2) {
    t = (c1 + 1) / 3;
    neighbours = c1 != 3 * c2 && (c2 == t || t == c2 + k2);
  }
  if (!neighbours) return false;
  // A point of the shared edge: the narrower cell's centre meridian on the
  // ring boundary.
  longitude = k1 > k2 ? mLayout.AngleA(r1, c1) : mLayout.AngleA(r2, c2);
  polar = boundary;
  return true;
}

void LuEarthNode::LookForSnap(int r1, int c1, int r2, int c2, float longitude, float polar) {
  if (r2 < 0 || r2 >= mRingCount) return;
  const int n2 = GetPieceCount(r2);
  if (c2 == -1) c2 = n2 - 1;
  if (c2 == n2) c2 = 0;
  LuManualRotatorNode* A = GetRotator(r1, c1);
  LuManualRotatorNode* B = GetRotator(r2, c2);
  if (!A || !B || A == B) return;
  const Lu3DTransformation TA = A->GetTransformation(), TB = B->GetTransformation();
  const Lu3DTransformation M = TA * TB.Inverse();
  bool join = AlmostIdentity(M);
  if (!join && Almost2Identity(M)) {
    const Lu3DPoint P(std::sin(polar) * std::sin(-longitude), std::sin(polar) * std::cos(-longitude), -std::cos(polar));
    const Lu3DPoint a = TA * P, b = TB * P;
    join = Between(a.x - b.x, kSnapEdgeDistance) && Between(a.y - b.y, kSnapEdgeDistance) &&
           Between(a.z - b.z, kSnapEdgeDistance);
  }
  if (!join) return;
  if (Snap(r2, c2, r1, c1) && LuManualRotatorNode::sSound && mSnapSound) mSnapSound->Play();
}

bool LuEarthNode::Snap(int r1, int c1, int r2, int c2) {
  if (r1 < 0 || r1 >= mRingCount || r2 < 0 || r2 >= mRingCount) return false;
  if (c1 < 0 || c1 >= kMaxColumns || c2 < 0 || c2 >= kMaxColumns) return false;
  LuTyped3DNode<LuManualRotatorNode> A(mRotators[r1][c1]), B(mRotators[r2][c2]);
  if (!A || !B || A.get() == B.get()) return false;
  EarthPieceGroup* GA = GetGroup(r1, c1);
  EarthPieceGroup* GB = GetGroup(r2, c2);
  if (!GA || !GB) return false;
  for (int i = 0; GB->GetPiece(i); ++i) {
    const int row = GB->GetRow(i), col = GB->GetCol(i);
    GA->AddPiece(GB->GetPiece(i), row, col);
    if (row >= 0 && row < kMaxRings && col >= 0 && col < kMaxColumns) mRotators[row][col] = A.get();
  }
  ++mSnapped;
  bool joined = true;
  mSnappedOutlet.Notify(&joined, this);
  RemoveChild(B.get());
  return true;
}

void LuEarthNode::LookForAnySnap(int r, int c) {
  for (int r3 = 0; r3 < mRingCount; ++r3) {
    for (int c3 = 0; c3 < GetPieceCount(r3); ++c3) {
      float longitude = 0, polar = 0;
      if (Adjacent(r, c, r3, c3, longitude, polar)) LookForSnap(r, c, r3, c3, longitude, polar);
    }
  }
}

void LuEarthNode::LookForAnySnap() {
  for (int r = 0; r < mRingCount; ++r)
    for (int c = 0; c < kMaxColumns; ++c)
      if (mRotators[r][c]) LookForAnySnap(r, c);
}

void LuEarthNode::AddNodeCallback(LuManualRotatorNode* const& rotator, void*) {
  if (!rotator) return;
  AddChild(rotator);
  EarthPieceGroup* group = dynamic_cast<EarthPieceGroup*>(rotator->mChild.get());
  if (group) {
    for (int i = 0; i < group->GetSize(); ++i) {
      const int row = group->GetRow(i), col = group->GetCol(i);
      if (row >= 0 && row < kMaxRings && col >= 0 && col < kMaxColumns) mRotators[row][col] = rotator;
    }
  }
  ConnectionManager::_Connect(rotator->mDraggingOutlet, mDraggingObserver);
}

void LuEarthNode::EmptyCallback(const bool&, void*) {
  for (int r = 0; r < kMaxRings; ++r) {
    for (int c = 0; c < kMaxColumns; ++c) {
      LuTyped3DNode<LuManualRotatorNode> X(mRotators[r][c]);
      if (!X) continue;
      LuManualRotatorNode* removed = X.get();
      mRemovedOutlet.Notify(&removed, this);
      EarthPieceGroup* group = dynamic_cast<EarthPieceGroup*>(X->mChild.get());
      if (group) {
        for (int i = 0; i < group->GetSize(); ++i) {
          const int row = group->GetRow(i), col = group->GetCol(i);
          if (row >= 0 && row < kMaxRings && col >= 0 && col < kMaxColumns) mRotators[row][col] = nullptr;
        }
      }
      // A rotator without a group stands for its own cell alone.
      mRotators[r][c] = nullptr;
      RemoveChild(X.get());
    }
  }
}

void LuEarthNode::ShuffleCallback(const bool&, void*) {
  for (int r = 0; r < mRingCount; ++r) {
    for (int c = 0; c < kMaxColumns; ++c) {
      LuTyped3DNode<LuManualRotatorNode> X(mRotators[r][c]);
      if (!X) continue;
      // Held while its pieces move out.
      LuTyped3DNode<EarthPieceGroup> G(dynamic_cast<EarthPieceGroup*>(X->mChild.get()));
      if (!G || G->GetSize() <= 1) continue;
      for (int i = 0; i < G->GetSize(); ++i) {
        const int row = G->GetRow(i), col = G->GetCol(i);
        EarthPieceGroup* NG = new EarthPieceGroup;
        LuManualRotatorNode* Y = NewRotator(row, col, NG);
        if (row >= 0 && row < kMaxRings && col >= 0 && col < kMaxColumns) mRotators[row][col] = Y;
        AddChild(Y);
        ConnectionManager::_Connect(Y->mDraggingOutlet, mDraggingObserver);
        Y->SetPreviousTransformation(Lu3DRandomOrientation());
        NG->AddPiece(G->GetPiece(i), row, col);
      }
      RemoveChild(X.get());
    }
  }
  mSnapped = 0;
}

void LuEarthNode::Sort() {
  for (int s = kMaxColumns * mRingCount; s >= 1; --s) {
    for (int r = 0; r < mRingCount; ++r) {
      for (int c = 0; c < GetPieceCount(r); ++c) {
        EarthPieceGroup* group = GetGroup(r, c);
        if (group && group->GetSize() == s) MakeTopMost(mRotators[r][c].get());
      }
    }
  }
}
