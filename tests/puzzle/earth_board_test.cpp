// The board's rules without a node: joins by agreement and neighbourhood,
// groups growing across rings and poles, the shuffle's draws, the sort
// order, the progress table and whole solves of every layout; and a node's
// rotators and piece groups saying what its board says.
#include "puzzle/earth_board.h"

#include <SDL/SDL_rwops.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "puzzle/earth_node.h"
#include "puzzle_test_support.h"

namespace {

// A piece's turn away from its place that agrees with none of its
// neighbours', even loosely: about x on even rings and y on odd ones, by
// one of two angles alternating along the ring (rings have even counts).
Lu3DTransformation Away(int r, int c) {
  const float a = c % 2 ? 1.4f : 0.6f;
  return r % 2 ? Lu3DRotationY(a) : Lu3DRotationX(a);
}

// A board of the layout with every piece made and turned away.
void FarApart(LuEarthBoard& board, int pieces) {
  board.SetLayout(pieces);
  board.Reset();
  for (int r = 0; r < board.Rings(); ++r) {
    for (int c = 0; c < board.GetPieceCount(r); ++c) {
      board.AddPiece(r, c);
      board.SetOrientation(r, c, Away(r, c));
    }
  }
}

// The turn by angle about the unit axis p.
Lu3DTransformation TurnAbout(const Lu3DPoint& p, float angle) {
  const float s = std::sin(angle / 2), w = std::cos(angle / 2);
  const float x = s * p.x, y = s * p.y, z = s * p.z;
  Lu3DTransformation q;
  q.m00 = 1 - 2 * (y * y + z * z), q.m01 = 2 * (x * y - w * z), q.m02 = 2 * (x * z + w * y);
  q.m10 = 2 * (x * y + w * z), q.m11 = 1 - 2 * (x * x + z * z), q.m12 = 2 * (y * z - w * x);
  q.m20 = 2 * (x * z - w * y), q.m21 = 2 * (y * z + w * x), q.m22 = 1 - 2 * (x * x + y * y);
  return q;
}

// The point the snap test compares for two neighbours.
Lu3DPoint SharedPoint(const LuEarthBoard& board, int r1, int c1, int r2, int c2) {
  float lon = 0, polar = 0;
  EXPECT_TRUE(board.Adjacent(r1, c1, r2, c2, lon, polar));
  return Lu3DPoint(std::sin(polar) * std::sin(-lon), std::sin(polar) * std::cos(-lon), -std::cos(polar));
}

TEST(EarthBoard, NeighboursJoinWithinTheTolerancesOnly) {
  LuEarthBoard probe;
  FarApart(probe, 24);
  struct Case {
    const char* what;
    int pieces, r1, c1, r2, c2;
    Lu3DTransformation turn;  // of (r1, c1); (r2, c2) stays in place
    bool joins;
  } cases[] = {
      {"strict, one ring", 24, 1, 2, 1, 3, Lu3DRotationZ(0.049f), true},
      {"just past strict, the edge moves", 24, 1, 2, 1, 3, Lu3DRotationZ(0.051f), false},
      {"loose about the shared point", 24, 2, 0, 2, 1, TurnAbout(SharedPoint(probe, 2, 0, 2, 1), 0.1f), true},
      {"past loose about the shared point", 24, 2, 0, 2, 1, TurnAbout(SharedPoint(probe, 2, 0, 2, 1), 0.75f), false},
      {"far", 24, 1, 2, 1, 3, Lu3DRotationX(0.3f), false},
      {"around the ring's seam", 24, 1, 7, 1, 0, Lu3DRotationX(-0.03f), true},
      {"equal counts, ring to ring", 24, 1, 5, 2, 5, Lu3DRotationY(-0.04f), true},
      {"cap to its ring", 24, 0, 0, 1, 0, Lu3DTransformation(), true},
      {"cap to its ring, turned about the pole", 24, 0, 0, 1, 0, Lu3DRotationZ(0.2f), false},
      {"ring to cap", 24, 2, 3, 3, 2, Lu3DRotationZ(0.03f), true},
      {"cap over twelve", 96, 0, 0, 1, 1, Lu3DTransformation(), true},
      {"cap and the wide piece on its meridian", 96, 0, 0, 1, 0, Lu3DTransformation(), false},
      {"sixteen over twelve", 96, 2, 15, 1, 0, Lu3DRotationZ(0.03f), true},
      {"in place but not neighbours", 24, 1, 2, 1, 5, Lu3DTransformation(), false},
      {"two rings apart", 24, 0, 1, 2, 1, Lu3DTransformation(), false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    LuEarthBoard board;
    FarApart(board, k.pieces);
    board.SetOrientation(k.r2, k.c2, Lu3DTransformation());
    board.SetOrientation(k.r1, k.c1, k.turn);
    board.LookForAnySnap(k.r1, k.c1);
    EXPECT_EQ(board.Snapped(), k.joins ? 1 : 0);
    EXPECT_EQ(board.GroupOf(k.r1, k.c1) == board.GroupOf(k.r2, k.c2), k.joins);
    // The searched piece moves into its neighbour's group and takes its
    // orientation.
    if (k.joins) {
      EXPECT_TRUE(board.Orientation(k.r1, k.c1) == Lu3DTransformation());
    }
  }
}

TEST(EarthBoard, GroupsGrowAcrossRingsAndPolesAndNeverJoinTwice) {
  LuEarthBoard board;
  FarApart(board, 24);
  // The north cap and the ring below it in place, searched from one cell:
  // joins reach every cell through neighbours of neighbours.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < board.GetPieceCount(r); ++c) board.SetOrientation(r, c, Lu3DTransformation());
  board.LookForAnySnap();
  EXPECT_EQ(board.Snapped(), 4 + 8 - 1);
  EXPECT_EQ(board.GroupSize(0, 0), 12);
  for (int c = 0; c < 8; ++c) EXPECT_EQ(board.GroupOf(1, c), board.GroupOf(0, 0));
  EXPECT_EQ(board.GroupSize(2, 0), 1);
  // The closed ring and the cap's other edges find their own group.
  board.LookForAnySnap();
  EXPECT_EQ(board.Snapped(), 11);
  EXPECT_FALSE(board.Snap(0, 0, 1, 7));

  // Cells of the table outside the ring count, and cells without pieces,
  // never join.
  EXPECT_FALSE(board.Snap(0, 0, 0, 32));
  EXPECT_FALSE(board.Snap(0, 0, 0, 5));
  EXPECT_FALSE(board.Snap(0, 0, 4, 0));
  EXPECT_EQ(board.Snapped(), 11);
}

TEST(EarthBoard, ShuffleDrawsOncePerJoinedPieceAndLeavesNoneInPlace) {
  LuEarthBoard board;
  FarApart(board, 24);
  for (int c = 1; c < 4; ++c) ASSERT_TRUE(board.Snap(2, 0, 2, c));
  const Lu3DTransformation alone = board.Orientation(3, 1);
  ASSERT_EQ(board.Snapped(), 3);

  int draws = 0;
  board.Shuffle([&draws] { return Lu3DRotationZ(1.0f + 0.4f * static_cast<float>(draws++)); });
  EXPECT_EQ(draws, 4);
  EXPECT_EQ(board.Snapped(), 0);
  // The group's pieces alone, in the order they joined, each at its draw.
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(board.GroupSize(2, c), 1);
    EXPECT_TRUE(board.Orientation(2, c) == Lu3DRotationZ(1.0f + 0.4f * static_cast<float>(c)));
    EXPECT_FALSE(LuEarthBoard::Almost2Identity(board.Orientation(2, c)));
  }
  EXPECT_TRUE(board.Orientation(3, 1) == alone);
  board.LookForAnySnap();
  EXPECT_EQ(board.Snapped(), 0);
  // A ball of single pieces draws nothing.
  board.Shuffle([&draws] { return Lu3DRotationZ(static_cast<float>(++draws)); });
  EXPECT_EQ(draws, 4);
}

// A host that keeps the groups' order as the node's child list would.
class OrderHost : public LuEarthBoardHost {
 public:
  explicit OrderHost(const LuEarthBoard& board) : mBoard(board) {}
  Lu3DTransformation Orientation(int, int) const override { return Lu3DTransformation(); }
  void Place(int, int, const Lu3DTransformation&) override {}
  void Joined(int, int, int, int) override {}
  void Split(int, int, const Lu3DTransformation*) override {}
  void Raise(int row, int col) override {
    const int g = mBoard.GroupOf(row, col);
    for (size_t i = 0; i < order.size(); ++i)
      if (order[i] == g) order.erase(order.begin() + static_cast<long>(i));
    order.push_back(g);
  }
  void Removing(int, int) override {}

  std::vector<int> order;

 private:
  const LuEarthBoard& mBoard;
};

TEST(EarthBoard, SortPutsGroupsInFallingSizeWithSinglePiecesOnTop) {
  LuEarthBoard board;
  FarApart(board, 24);
  for (int c = 1; c < 3; ++c) ASSERT_TRUE(board.Snap(1, 5, 1, c + 5));  // 3 pieces
  for (int c = 1; c < 5; ++c) ASSERT_TRUE(board.Snap(2, 0, 2, c));      // 5 pieces
  OrderHost host(board);
  board.SetHost(&host);
  board.Sort();
  std::vector<int> sizes;
  for (int g : host.order)
    for (int r = 0; r < board.Rings(); ++r)
      for (int c = 0; c < board.GetPieceCount(r); ++c)
        if (board.GroupOf(r, c) == g) {
          sizes.push_back(board.GroupSize(r, c));
          r = board.Rings();
          break;
        }
  ASSERT_EQ(sizes.size(), 24u - 4u - 2u);
  EXPECT_EQ(sizes[0], 5);
  EXPECT_EQ(sizes[1], 3);
  for (size_t i = 2; i < sizes.size(); ++i) EXPECT_EQ(sizes[i], 1);
  board.SetHost(nullptr);
}

TEST(EarthBoard, ProgressRoundTripsThroughTheFileAndReplaysTheJoins) {
  LuEarthBoard board;
  FarApart(board, 40);
  board.SetOrientation(1, 0, Lu3DRotationZ(0.5f));
  board.SetOrientation(1, 1, Lu3DRotationZ(0.5f));
  board.LookForAnySnap();
  ASSERT_EQ(board.Snapped(), 1);

  const Lustring text = PuzzleProgressText(board.CurrentProgress(), "tiles.rxp", "tiles", board.Snapped());
  LuPuzzleProgress read;
  ASSERT_EQ(ReadPuzzleProgress(SDL_RWFromConstMem(text.c_str(), static_cast<int>(text.length())), read), kProgressRead);
  LuEarthBoard again;
  FarApart(again, 40);
  again.SetOrientation(0, 0, Lu3DTransformation());
  ASSERT_TRUE(again.ApplyProgress(read));
  EXPECT_EQ(again.Snapped(), 1);
  EXPECT_EQ(again.GroupOf(1, 0), again.GroupOf(1, 1));
  for (int r = 0; r < board.Rings(); ++r) {
    for (int c = 0; c < board.GetPieceCount(r); ++c) {
      const Lu3DTransformation a = board.Orientation(r, c), b = again.Orientation(r, c);
      EXPECT_NEAR(a.m01, b.m01, 0.0005f) << r << " " << c;
      EXPECT_NEAR(a.m12, b.m12, 0.0005f) << r << " " << c;
      EXPECT_NEAR(a.m22, b.m22, 0.0005f) << r << " " << c;
    }
  }
  // The same text written again, byte for byte.
  EXPECT_STREQ(PuzzleProgressText(again.CurrentProgress(), "tiles.rxp", "tiles", again.Snapped()).c_str(),
               text.c_str());

  // A table of another layout changes nothing.
  LuEarthBoard other;
  FarApart(other, 24);
  EXPECT_FALSE(other.ApplyProgress(read));
  EXPECT_TRUE(other.Orientation(1, 0) == Away(1, 0));
}

TEST(EarthBoard, ACellPlacedAsStoredTakesItsTurnAloneAndOnlyFromAFittingTable) {
  // A 40-piece table turning every cell by 0.5 about z, with (1, 1) left out.
  LuPuzzleProgress stored;
  stored.pieces = 40;
  LuEarthBoard layout;
  layout.SetLayout(40);
  stored.rings = layout.Rings();
  for (int r = 0; r < layout.Rings(); ++r)
    for (int c = 0; c < layout.GetPieceCount(r); ++c) {
      stored.present[r][c] = !(r == 1 && c == 1);
      stored.orientation[r][c] = Lu3DRotationZ(0.5f);
    }
  struct Case {
    const char* what;
    int pieces;  // the board's layout
    int row, col;
    bool placed;
  };
  const Case cases[] = {
      {"a cell of the table", 40, 1, 0, true},        {"a cell the table leaves out", 40, 1, 1, false},
      {"a table of another layout", 24, 1, 0, false}, {"a ring beyond the layout", 40, 15, 0, false},
      {"a column beyond the ring", 40, 0, 31, false}, {"a negative cell", 40, -1, -1, false},
  };
  for (const Case& c : cases) {
    LuEarthBoard board;
    FarApart(board, c.pieces);
    // (1, 0)'s neighbour across the ring's seam already at the stored turn.
    const int last = board.GetPieceCount(1) - 1;
    board.SetOrientation(1, last, Lu3DRotationZ(0.5f));
    EXPECT_EQ(board.PlaceAsStored(c.row, c.col, stored), c.placed) << c.what;
    if (c.placed) {
      EXPECT_TRUE(board.Orientation(c.row, c.col) == Lu3DRotationZ(0.5f)) << c.what;
    }
    // Nothing else moved, and no join is made, not even with that neighbour.
    EXPECT_TRUE(board.Orientation(1, 1) == Away(1, 1)) << c.what;
    EXPECT_TRUE(board.Orientation(0, 0) == Away(0, 0)) << c.what;
    EXPECT_EQ(board.Snapped(), 0) << c.what;
  }
}

TEST(EarthBoard, EverySolveCountsOneJoinLessThanItsPieces) {
  for (int total : LuRingLayout::kTotals) {
    SCOPED_TRACE(total);
    LuEarthBoard board;
    FarApart(board, total);
    // The player puts the pieces back one by one, last ring first; each
    // drop searches from the piece dropped.
    for (int r = board.Rings() - 1; r >= 0; --r) {
      for (int c = 0; c < board.GetPieceCount(r); ++c) {
        board.SetOrientation(r, c, Lu3DTransformation());
        board.LookForAnySnap(r, c);
      }
    }
    EXPECT_EQ(board.Snapped(), total - 1);
    EXPECT_EQ(board.GroupSize(0, 0), total);
  }
}

// Every cell's rotator is shared exactly with the cells of its board group,
// and its piece group lists the board's cells in the board's order.
void ExpectNodeMirrorsBoard(const LuEarthNode& node) {
  const LuEarthBoard& board = node.Board();
  for (int r = 0; r < kMaxRings; ++r) {
    for (int c = 0; c < kMaxColumns; ++c) {
      SCOPED_TRACE(testing::Message() << "cell " << r << " " << c);
      ASSERT_EQ(node.GetRotator(r, c) == nullptr, board.GroupOf(r, c) == LuEarthBoard::kNoGroup);
      EarthPieceGroup* group = node.GetGroup(r, c);
      const Luvector<LuBoardCell> cells = board.GroupCells(r, c);
      ASSERT_EQ(group ? group->GetSize() : 0, board.GroupSize(r, c));
      for (unsigned i = 0; i < cells.size; ++i) {
        EXPECT_EQ(group->GetRow(static_cast<int>(i)), cells[i].row);
        EXPECT_EQ(group->GetCol(static_cast<int>(i)), cells[i].col);
        EXPECT_EQ(node.GetRotator(cells[i].row, cells[i].col), node.GetRotator(r, c));
      }
      if (node.GetRotator(r, c)) {
        EXPECT_TRUE(board.Orientation(r, c) == node.GetRotator(r, c)->GetTransformation());
      }
    }
  }
}

TEST(EarthBoardOfANode, RotatorsFollowJoinsShufflesAndEmptying) {
  puzzletest::DataFolder data;
  const int counts[4] = {4, 8, 8, 4};
  puzzletest::WritePiecePuzzle("tiles", 24, 4, counts);
  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
  node->PerformTask(0, 0);
  ASSERT_EQ(node->Board().Pieces(), 24);
  ExpectNodeMirrorsBoard(*node);

  // The ring below the north cap in place: the search joins it, and the
  // node's rotators follow.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < counts[r]; ++c) node->GetRotator(r, c)->SetPreviousTransformation(Away(r, c));
  for (int c = 0; c < 8; ++c) node->GetRotator(1, c)->SetPreviousTransformation(Lu3DRotationZ(0.5f));
  node->LookForAnySnap();
  EXPECT_EQ(node->Board().Snapped(), 7);
  ExpectNodeMirrorsBoard(*node);

  std::srand(3);
  bool value = true;
  node->ShuffleCallback(value, nullptr);
  EXPECT_EQ(node->Board().Snapped(), 0);
  ExpectNodeMirrorsBoard(*node);

  ASSERT_TRUE(node->Snap(2, 0, 2, 1));
  LuTyped3DNode<LuManualRotatorNode> kept(node->GetRotator(2, 0));
  node->EmptyCallback(value, nullptr);
  ExpectNodeMirrorsBoard(*node);
  node->AddNodeCallback(kept.get(), nullptr);
  EXPECT_EQ(node->Board().GroupSize(2, 1), 2);
  ExpectNodeMirrorsBoard(*node);
}

}  // namespace
