// The rules of the sphere puzzle's board, apart from its drawing: the cells
// of the 16 x 32 table, which group holds each cell, when two cells are
// neighbours and when two groups agree well enough to join, the join count,
// the shuffle that breaks groups apart, the sort order and the progress
// table of the orientations.
//
// Every cell of the table lies in one group (or in none, once the board is
// emptied). A group either holds pieces, listed by cell in the order they
// joined, or holds none: the cells whose build made no piece and the cells
// outside the layout; those never join, shuffle or sort.
//
// Orientations: a board on its own keeps each group's orientation in its
// table (a test drives it so). The sphere node gives its board a host: the
// host's rotators, which the player turns, hold the orientations, the board
// asks the host for them as they stand and places groups through it, and
// the host mirrors every join, split, raise and removal into its nodes, in
// the order the board makes them.
//
// Main thread only, like its host.
#ifndef LUMORA_PUZZLE_EARTH_BOARD_H
#define LUMORA_PUZZLE_EARTH_BOARD_H

#include <functional>

#include "foundation/containers.h"
#include "graphics/transformation3d.h"
#include "puzzle/progress_file.h"
#include "puzzle/ring_layout.h"

struct LuBoardCell {
  int row;
  int col;
};

// The drawing side of a board. Cells name groups: (row, col) stands for the
// group that holds that cell at the time of the call.
class LuEarthBoardHost {
 public:
  virtual ~LuEarthBoardHost() = default;
  // The group's orientation as it stands now.
  virtual Lu3DTransformation Orientation(int row, int col) const = 0;
  // Sets the group's orientation (current and committed).
  virtual void Place(int row, int col, const Lu3DTransformation& t) = 0;
  // The group of (r2, c2) has joined that of (r1, c1); the board's table
  // and count already say so.
  virtual void Joined(int r1, int c1, int r2, int c2) = 0;
  // The snap search made a join (after Joined): the lock sound.
  virtual void Locked() {}
  // The group fell apart into single pieces, piece i of its list at
  // orientations[i].
  virtual void Split(int row, int col, const Lu3DTransformation* orientations) = 0;
  // The group goes on top of the others (drawn last, hit first).
  virtual void Raise(int row, int col) = 0;
  // The group leaves the ball (before the board forgets its cells).
  virtual void Removing(int row, int col) = 0;
};

class LuEarthBoard {
 public:
  static constexpr int kNoGroup = -1;

  // A 96-piece layout whose cells are in no group until Reset.
  LuEarthBoard();

  // The host (null for none) must outlive the board or be taken back.
  void SetHost(LuEarthBoardHost* host) { mHost = host; }

  // Layout. A new layout leaves the groups as they are and the count at 0.
  void SetLayout(int pieces);
  const LuRingLayout& Layout() const { return mLayout; }
  int Pieces() const { return mPieces; }
  int Rings() const { return mRings; }
  int GetPieceCount(int ring) const { return mLayout.GetPieceCount(ring); }

  // Every cell of the table alone in a group of its own without a piece,
  // at the identity; the count 0.
  void Reset();
  // The cell's piece is made: its group, the cell alone, holds it. Nothing
  // for a cell outside the table or not alone in its group.
  void AddPiece(int row, int col);
  // A group of pieces made elsewhere: the cells of the list (those of the
  // table) go to group, or to a new group when group is kNoGroup. Returns
  // the group.
  int AddGroup(const Luvector<LuBoardCell>& cells, int group);
  // Every group leaves the ball; the host hears of each in cell order.
  void Empty();

  // The group holding a cell, kNoGroup outside the table or for none.
  int GroupOf(int row, int col) const;
  // The pieces of the cell's group; 0 for a group without pieces or none.
  int GroupSize(int row, int col) const;
  // The cells of the cell's group in the order they joined (empty without
  // pieces).
  Luvector<LuBoardCell> GroupCells(int row, int col) const;
  // The cell's group's orientation (identity for none), and its placing.
  Lu3DTransformation Orientation(int row, int col) const;
  void SetOrientation(int row, int col, const Lu3DTransformation& t);

  // Whether the cells share an edge; for neighbours on one ring and on
  // rings of equal counts, longitude and polar get a point of that edge
  // (radians), otherwise they keep their values.
  bool Adjacent(int r1, int c1, int r2, int c2, float& longitude, float& polar) const;
  // The strict and the loose agreement of a rotation with the identity.
  static bool AlmostIdentity(const Lu3DTransformation& m);
  static bool Almost2Identity(const Lu3DTransformation& m);
  // Joins the group of (r1, c1) into that of its neighbour (r2, c2) when
  // they agree (c2 of -1 and of the ring's count wraps); true when joined.
  bool LookForSnap(int r1, int c1, int r2, int c2, float longitude, float polar);
  // Cell (r, c) against every neighbour, then every cell so.
  void LookForAnySnap(int r, int c);
  void LookForAnySnap();
  // Moves the group of (r2, c2) into that of (r1, c1); true when it did.
  bool Snap(int r1, int c1, int r2, int c2);
  // Joins made since the last reset, shuffle or progress.
  int Snapped() const { return mSnapped; }

  // Breaks every group of two or more pieces into single pieces, each at
  // an orientation drawn from random, in cell order; the count becomes 0.
  void Shuffle(const std::function<Lu3DTransformation()>& random);
  // Raises the groups by falling size, so single pieces end on top.
  void Sort();

  // The orientations as a progress table.
  LuPuzzleProgress CurrentProgress() const;
  // Places the groups as the table says and joins the agreeing ones again;
  // false (nothing changed) when it does not fit the layout.
  bool ApplyProgress(const LuPuzzleProgress& progress);
  // Places the cell's group as the table gives that cell, without joining;
  // false (nothing changed) when the table does not fit the layout or does
  // not give the cell, or the cell is in no group.
  bool PlaceAsStored(int row, int col, const LuPuzzleProgress& progress);

 private:
  struct Group {
    bool live = false;
    bool pieces = false;
    Luvector<LuBoardCell> cells;
    Lu3DTransformation orientation;
  };

  static bool InTable(int row, int col);
  int NewGroup();
  void Free(int group);

  LuRingLayout mLayout;
  int mPieces = 96;
  int mRings = 8;
  int mSnapped = 0;
  int mCells[kMaxRings][kMaxColumns];
  Luvector<Group> mGroups;
  LuEarthBoardHost* mHost = nullptr;
};

#endif
