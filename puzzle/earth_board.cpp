/*
 * Keeps track of which pieces on the ball are locked together. mCells gives the group index of a
 * cell and each group lists its cells, so a join or a split has to change both. Adjacent finds a
 * point on the edge two cells share, LookForSnap compares the orientations of their groups there,
 * and Snap merges the lists. Reset has to run before AddPiece, which does nothing for a cell in no
 * group. With a host set, orientations are read from it and joins, splits and removals are
 * reported to it.
 */
#include "puzzle/earth_board.h"

#include <cmath>

namespace {

// Snap tolerances. Two neighbouring groups join when the rotation between
// them is near the identity: off-diagonal entries within kSnapOffDiagonal
// of 0, diagonal ones above kSnapDiagonal. Within the looser kNear...
// bounds they join when a point of their shared edge, turned by each,
// lands within kSnapEdgeDistance in every coordinate (on the unit ball).
const float kSnapOffDiagonal = 0.05f;
// Rules out half turns, whose off-diagonal entries can all be 0 while two diagonal ones are -1.
// For small turns the off-diagonal bound decides: 0.05 is the sine of about 3 degrees, whose
// cosine is still 0.999.
const float kSnapDiagonal = 0.95f;
const float kNearOffDiagonal = 0.25f;
const float kNearDiagonal = 0.75f;
// About 13 sphere units on the puzzle's ball: 0.02 * 651.9.
const float kSnapEdgeDistance = 0.02f;

bool Between(float v, float limit) { return v > -limit && v < limit; }

bool NearIdentity(const Lu3DTransformation& m, float off, float diagonal) {
  return Between(m.m01, off) && Between(m.m02, off) && Between(m.m12, off) && Between(m.m21, off) &&
         Between(m.m20, off) && Between(m.m10, off) && m.m00 > diagonal && m.m11 > diagonal && m.m22 > diagonal;
}

}  // namespace

LuEarthBoard::LuEarthBoard() : mLayout(96) {
  // mCells has no initialiser in the class, so GroupOf would read indeterminate values before the
  // first Reset without this.
  for (auto& ring : mCells)
    for (int& cell : ring) cell = kNoGroup;
}

bool LuEarthBoard::InTable(int row, int col) { return row >= 0 && row < kMaxRings && col >= 0 && col < kMaxColumns; }

// ------------------------------------------------------------------ groups

void LuEarthBoard::SetLayout(int pieces) {
  mLayout = LuRingLayout(pieces);
  mPieces = pieces;
  mRings = mLayout.Rings();
  mSnapped = 0;
}

void LuEarthBoard::Reset() {
  mGroups.clear();
  mGroups.Reserve(kMaxRings * kMaxColumns);
  for (int r = 0; r < kMaxRings; ++r) {
    for (int c = 0; c < kMaxColumns; ++c) {
      Group group;
      group.live = true;
      mGroups.push_back(group);
      // The list was cleared first, so this index matches the push order: with 32 columns, cell
      // (2, 5) gets 2 * 32 + 5 = 69. Joins and splits end that match, so lookups go through
      // mCells.
      mCells[r][c] = r * kMaxColumns + c;
    }
  }
  mSnapped = 0;
}

int LuEarthBoard::NewGroup() {
  // Slots of joined-away groups are taken again, so the table stays near
  // one slot per cell however often the ball is shuffled.
  for (unsigned g = 0; g < mGroups.size; ++g) {
    if (!mGroups[g].live) {
      mGroups[g] = Group();
      mGroups[g].live = true;
      return static_cast<int>(g);
    }
  }
  Group group;
  group.live = true;
  mGroups.push_back(group);
  return static_cast<int>(mGroups.size - 1);
}

// Leaves mCells alone: callers first redirect or clear the cells naming this index, or they would
// end up in whatever group NewGroup puts in the slot next.
void LuEarthBoard::Free(int group) { mGroups[group] = Group(); }

void LuEarthBoard::AddPiece(int row, int col) {
  const int g = GroupOf(row, col);
  if (g == kNoGroup) return;
  Group& group = mGroups[g];
  // A group fresh from Reset has an empty list and passes, as does one listing just this cell, so
  // a repeated call is harmless. Clearing a joined group's list would lose its other pieces.
  if (group.cells.size > 1 || (group.cells.size == 1 && (group.cells[0].row != row || group.cells[0].col != col)))
    return;
  group.pieces = true;
  group.cells.clear();
  group.cells.push_back(LuBoardCell{row, col});
}

int LuEarthBoard::AddGroup(const Luvector<LuBoardCell>& cells, int group) {
  // A freed or out-of-range index also gets a new group. A live one keeps its orientation and has
  // its list replaced, not extended.
  if (group < 0 || group >= static_cast<int>(mGroups.size) || !mGroups[group].live) group = NewGroup();
  mGroups[group].pieces = true;
  mGroups[group].cells = cells;
  for (unsigned i = 0; i < cells.size; ++i)
    if (InTable(cells.data[i].row, cells.data[i].col)) mCells[cells.data[i].row][cells.data[i].col] = group;
  return group;
}

void LuEarthBoard::Empty() {
  for (int r = 0; r < kMaxRings; ++r) {
    for (int c = 0; c < kMaxColumns; ++c) {
      const int g = mCells[r][c];
      if (g == kNoGroup) continue;
      if (mHost) mHost->Removing(r, c);
      // A reference into the group, so Free has to wait until the loop is done. Clearing all the
      // listed cells makes the scan skip them later, so the host hears once per group.
      const Luvector<LuBoardCell>& cells = mGroups[g].cells;
      for (unsigned i = 0; i < cells.size; ++i)
        if (InTable(cells.data[i].row, cells.data[i].col)) mCells[cells.data[i].row][cells.data[i].col] = kNoGroup;
      // A group without pieces stands for its own cell alone.
      mCells[r][c] = kNoGroup;
      Free(g);
    }
  }
}

int LuEarthBoard::GroupOf(int row, int col) const { return InTable(row, col) ? mCells[row][col] : kNoGroup; }

int LuEarthBoard::GroupSize(int row, int col) const {
  const int g = GroupOf(row, col);
  return g != kNoGroup && mGroups.data[g].pieces ? static_cast<int>(mGroups.data[g].cells.size) : 0;
}

Luvector<LuBoardCell> LuEarthBoard::GroupCells(int row, int col) const {
  const int g = GroupOf(row, col);
  return g != kNoGroup ? mGroups.data[g].cells : Luvector<LuBoardCell>();
}

Lu3DTransformation LuEarthBoard::Orientation(int row, int col) const {
  const int g = GroupOf(row, col);
  if (g == kNoGroup) return Lu3DTransformation();
  // The host's value changes as the player turns a rotator, so the stored copy answers only for a
  // board without a host.
  return mHost ? mHost->Orientation(row, col) : mGroups.data[g].orientation;
}

void LuEarthBoard::SetOrientation(int row, int col, const Lu3DTransformation& t) {
  const int g = GroupOf(row, col);
  if (g == kNoGroup) return;
  mGroups[g].orientation = t;
  if (mHost) mHost->Place(row, col, t);
}

// ---------------------------------------------------------------- snapping

bool LuEarthBoard::AlmostIdentity(const Lu3DTransformation& m) {
  return NearIdentity(m, kSnapOffDiagonal, kSnapDiagonal);
}

bool LuEarthBoard::Almost2Identity(const Lu3DTransformation& m) {
  return NearIdentity(m, kNearOffDiagonal, kNearDiagonal);
}

// Ring counts choose the rule, and a pair of counts without a rule is not adjacent. The outputs
// are written only when the result is true.
bool LuEarthBoard::Adjacent(int r1, int c1, int r2, int c2, float& longitude, float& polar) const {
  const int R = mRings;
  if (r1 < 0 || r1 >= R || r2 < 0 || r2 >= R) return false;
  const int k1 = GetPieceCount(r1), k2 = GetPieceCount(r2);
  if (c1 < 0 || c1 >= k1 || c2 < 0 || c2 >= k2 || r1 < r2 - 1 || r1 > r2 + 1) return false;
  const float fR = static_cast<float>(R);

  if (r1 == r2) {
    // True when c2 comes just before c1, also across the wrap: of 16 cells, c1 = 0 and c2 = 15
    // give 0 == 15 - 16 + 1. The shared edge is then the lower side of c1, otherwise its upper
    // side.
    const bool before = c1 == c2 + 1 || c1 == c2 - k1 + 1;
    if (!(before || c1 == c2 - 1 || c1 == c2 + k1 - 1)) return false;
    polar = kPi - (static_cast<float>(r1) + 0.5f) * kPi / fR;
    longitude = 2 * kPi * static_cast<float>(before ? c1 : c1 + 1) / static_cast<float>(k1);
    return true;
  }

  // The ring boundary the two cells share.
  const float boundary =
      r2 == r1 + 1 ? kPi - static_cast<float>(r1 + 1) * kPi / fR : kPi - static_cast<float>(r1) * kPi / fR;
  // The boundary is the same in either order: of 8 rings, 2 with 3 and 3 with 2 both give 5/8 pi.
  // Equal rings line up, so only equal columns touch.
  if (k1 == k2) {
    if (c1 != c2) return false;
    longitude = 2 * kPi * (static_cast<float>(c2) + 0.5f) / static_cast<float>(k2);
    polar = boundary;
    return true;
  }

  bool neighbours = false;
  int t = 0;
  if (k1 == 2 * k2 && k2 == 4) {
    // Eight cells against four pair up shifted by one: c1 = 1 and 2 give t = 1, while c1 = 7 gives
    // t = 4, which wraps to cell 0.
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
    // Sixteen cells against twelve: c1 = 3 and 4 both give t = 3, c1 = 5 gives 4, and c1 = 15
    // gives 12, which wraps to cell 0.
    t = (3 * c1 + 3) / 4;
    neighbours = c2 == t || t == c2 + k2;
  } else if (4 * k1 == 3 * k2) {
    t = (3 * c2 + 3) / 4;
    neighbours = c1 == t || t == c1 + k1;
  } else if (3 * k1 == k2) {
    // A cap piece and the wide piece on its meridian touch at one point
    // only.
    t = (c2 + 1) / 3;
    // Four cells against twelve: c2 = 2 and 4 give t = 1 and touch cell 1, c2 = 3 is left out, and
    // c2 = 11 gives t = 4, which wraps to cell 0.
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

bool LuEarthBoard::LookForSnap(int r1, int c1, int r2, int c2, float longitude, float polar) {
  if (r2 < 0 || r2 >= mRings) return false;
  const int n2 = GetPieceCount(r2);
  if (c2 == -1) c2 = n2 - 1;
  if (c2 == n2) c2 = 0;
  const int A = GroupOf(r1, c1), B = GroupOf(r2, c2);
  if (A == kNoGroup || B == kNoGroup || A == B) return false;
  const Lu3DTransformation TA = Orientation(r1, c1), TB = Orientation(r2, c2);
  // The turn from one group's orientation to the other's: the identity when they agree, however
  // the ball itself is turned.
  const Lu3DTransformation M = TA * TB.Inverse();
  bool join = AlmostIdentity(M);
  if (!join && Almost2Identity(M)) {
    // Groups turned against each other about a point of their seam still meet there, so the loose
    // test compares where each puts that point.
    const Lu3DPoint P(std::sin(polar) * std::sin(-longitude), std::sin(polar) * std::cos(-longitude), -std::cos(polar));
    const Lu3DPoint a = TA * P, b = TB * P;
    join = Between(a.x - b.x, kSnapEdgeDistance) && Between(a.y - b.y, kSnapEdgeDistance) &&
           Between(a.z - b.z, kSnapEdgeDistance);
  }
  // The cells are swapped on purpose: Snap keeps the group of its first cell, so the group of (r1,
  // c1) takes on its neighbour's orientation.
  if (!join || !Snap(r2, c2, r1, c1)) return false;
  if (mHost) mHost->Locked();
  return true;
}

bool LuEarthBoard::Snap(int r1, int c1, int r2, int c2) {
  if (r1 < 0 || r1 >= mRings || r2 < 0 || r2 >= mRings) return false;
  if (c1 < 0 || c1 >= kMaxColumns || c2 < 0 || c2 >= kMaxColumns) return false;
  const int A = mCells[r1][c1], B = mCells[r2][c2];
  // Cells without a piece have groups too after Reset; the pieces test keeps them from joining.
  if (A == kNoGroup || B == kNoGroup || A == B || !mGroups[A].pieces || !mGroups[B].pieces) return false;
  const Luvector<LuBoardCell> moved = mGroups[B].cells;
  for (unsigned i = 0; i < moved.size; ++i) {
    const LuBoardCell cell = moved.data[i];
    // Appending keeps the list in join order, which Split relies on to match pieces with
    // orientations.
    mGroups[A].cells.push_back(cell);
    if (InTable(cell.row, cell.col)) mCells[cell.row][cell.col] = A;
  }
  Free(B);
  ++mSnapped;
  if (mHost) mHost->Joined(r1, c1, r2, c2);
  return true;
}

void LuEarthBoard::LookForAnySnap(int r, int c) {
  for (int r3 = 0; r3 < mRings; ++r3) {
    for (int c3 = 0; c3 < GetPieceCount(r3); ++c3) {
      float longitude = 0, polar = 0;
      // Groups are looked up again in each call, so after a join the next neighbour is compared
      // with the merged group.
      if (Adjacent(r, c, r3, c3, longitude, polar)) LookForSnap(r, c, r3, c3, longitude, polar);
    }
  }
}

void LuEarthBoard::LookForAnySnap() {
  for (int r = 0; r < mRings; ++r)
    for (int c = 0; c < kMaxColumns; ++c)
      if (mCells[r][c] != kNoGroup) LookForAnySnap(r, c);
}

// --------------------------------------------------------- shuffle and sort

void LuEarthBoard::Shuffle(const std::function<Lu3DTransformation()>& random) {
  for (int r = 0; r < mRings; ++r) {
    for (int c = 0; c < kMaxColumns; ++c) {
      const int g = mCells[r][c];
      // Pieces split off earlier in this scan are alone by now and skipped, so each gets one
      // random orientation. Pieces that were single before the shuffle stay where they are.
      if (g == kNoGroup || !mGroups[g].pieces || mGroups[g].cells.size <= 1) continue;
      // A copy, since NewGroup can grow mGroups and Free empties the group's own list.
      const Luvector<LuBoardCell> cells = mGroups[g].cells;
      Luvector<Lu3DTransformation> orientations;
      for (unsigned i = 0; i < cells.size; ++i) {
        const LuBoardCell cell = cells.data[i];
        const Lu3DTransformation t = random();
        const int alone = NewGroup();
        mGroups[alone].pieces = true;
        mGroups[alone].cells.push_back(cell);
        mGroups[alone].orientation = t;
        if (InTable(cell.row, cell.col)) mCells[cell.row][cell.col] = alone;
        orientations.push_back(t);
      }
      // The host still finds the old group at (r, c): its nodes are split
      // in the order of its list.
      Free(g);
      // The array lasts only for this pass, so the host has to use or copy it during the call.
      if (mHost) mHost->Split(r, c, orientations.data);
    }
  }
  mSnapped = 0;
}

void LuEarthBoard::Sort() {
  // A group is raised once per cell it holds, so among groups of one size
  // the one whose last cell comes later ends later.
  for (int s = kMaxColumns * mRings; s >= 1; --s) {
    for (int r = 0; r < mRings; ++r) {
      for (int c = 0; c < GetPieceCount(r); ++c) {
        if (GroupSize(r, c) == s && mHost) mHost->Raise(r, c);
      }
    }
  }
}

// ---------------------------------------------------------------- progress

LuPuzzleProgress LuEarthBoard::CurrentProgress() const {
  LuPuzzleProgress progress;
  progress.pieces = mPieces;
  progress.rings = mRings;
  for (int r = 0; r < mRings; ++r) {
    for (int c = 0; c < GetPieceCount(r); ++c) {
      progress.present[r][c] = mCells[r][c] != kNoGroup;
      // The cells of a joined group all get the same orientation. Groups themselves are not
      // recorded; ApplyProgress finds them again by that agreement.
      if (progress.present[r][c]) progress.orientation[r][c] = Orientation(r, c);
    }
  }
  return progress;
}

bool LuEarthBoard::ApplyProgress(const LuPuzzleProgress& progress) {
  if (progress.pieces != mPieces) return false;
  for (int r = 0; r < mRings; ++r)
    for (int c = 0; c < GetPieceCount(r); ++c) PlaceAsStored(r, c, progress);
  // All pieces are placed before the search, which would otherwise compare stored orientations
  // with old ones. Zeroing first leaves the count at the joins the search makes.
  mSnapped = 0;
  LookForAnySnap();
  return true;
}

bool LuEarthBoard::PlaceAsStored(int row, int col, const LuPuzzleProgress& progress) {
  if (progress.pieces != mPieces || row < 0 || row >= mRings || col < 0 || col >= GetPieceCount(row)) return false;
  if (!progress.present[row][col] || mCells[row][col] == kNoGroup) return false;
  // Turns the cell's whole group, so in a group of several cells the last one placed decides.
  SetOrientation(row, col, progress.orientation[row][col]);
  return true;
}
