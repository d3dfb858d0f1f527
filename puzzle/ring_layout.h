// The geometry of a ball of jigsaw pieces: how a puzzle of N pieces is laid
// out in rings of latitude, where each cell's centre lies, the rotations
// that carry sphere units into a cell's own frame, and the corner points and
// tab directions of each cell's outline.
//
// Sphere units: a longitude runs 0 .. 4095 around the ball (1024 = 90
// degrees), a latitude 0 .. 2048 between the poles (1024 the equator, ring 0
// next to latitude 2048). One unit is (pi/2)/1024 radians, one unit of
// length on the ball of radius 2048/pi and one texel of a piece texture. A
// signed latitude is the latitude minus 1024 (+1024 at ring 0's pole).
//
// Plain values; any thread.
#ifndef LUMORA_PUZZLE_RING_LAYOUT_H
#define LUMORA_PUZZLE_RING_LAYOUT_H

#include "foundation/pi_constants.h"
#include "graphics/geometry.h"
#include "graphics/transformation3d.h"
#include "puzzle/ball_units.h"

// The cell table: 16 rings of 32 columns.
const int kMaxRings = 16;
const int kMaxColumns = 32;
// The largest corner count of an outline.
const int kMaxCorners = 5;

// The outline of one cell as the jigsaw piece takes it: corners in the
// cell's frame (sphere units around the cell centre), per edge a tab
// direction (0 straight, +1 or -1 the side of the tab), one tab height and
// the render margins.
struct LuPieceOutline {
  int count = 0;
  LuPoint corners[kMaxCorners];
  // The same corners as global points (longitude, signed latitude) where
  // the build places the piece (its texture centre).
  LuPoint global[kMaxCorners];
  int dirs[kMaxCorners] = {0, 0, 0, 0, 0};
  int height = 0;
  int margin = 0;
  // The centre the corners were turned around.
  int centreLongitude = 0;
  int centreLatitude = 0;
};

class LuRingLayout {
 public:
  // The layouts' totals, smallest first.
  static const int kTotals[19];
  static const int kTotalCount = 19;

  // A total outside the table takes the 24-piece layout.
  explicit LuRingLayout(int pieces = 96);

  // True for the nineteen totals of the table.
  static bool IsLegalTotal(int pieces);
  // Rings of a legal total; 0 for any other.
  static int RingsOf(int pieces);

  int Pieces() const { return mPieces; }
  int Rings() const { return mRings; }

  // Pieces of a ring; 0 for a ring outside the layout.
  int GetPieceCount(int ring) const;
  // Corner points of a ring's pieces, 4 or 5; 0 outside the layout.
  int GetPointCount(int ring) const;
  // Half the edge of every piece texture.
  int GetPieceRadius() const;
  // 2048 div rings: the height of a ring in latitude units.
  int GetPieceSize() const { return 2048 / mRings; }
  // At least 9 rings and 5 points on ring 3.
  bool SplitAt4() const;
  // Rings 1 and R - 2 hold 12 pieces.
  bool IsTwelvePieceLayout() const { return GetPieceCount(1) == 12; }
  bool IsTwelvePieceRing(int ring) const;

  // The cell's texture centre in sphere units (longitude, latitude).
  void TextureCentre(int ring, int column, int& longitude, int& latitude) const;
  // The angles of the cell's rotator and piece chain: A the longitude,
  // B the polar angle from ring 0's pole, in radians. Cells outside the
  // layout get finite angles too (their rotators never carry a piece).
  float AngleA(int ring, int column) const;
  float AngleB(int ring) const;
  // The sphere patch's angle: pi / n for rings of more than 4 pieces,
  // pi / (3 n) otherwise.
  float PatchAngle(int ring) const;
  // The cell's outline; column is on the grid of sixteen on the twelve-piece
  // rings (c + c div 3). False for a cell outside the layout.
  bool Outline(int ring, int column, LuPieceOutline& outline) const;

  // The rotation Y(b) Z(a) with Z(a) rows (cos a, sin a, 0),
  // (-sin a, cos a, 0), (0, 0, 1) and Y(b) rows (cos b, 0, sin b),
  // (0, 1, 0), (-sin b, 0, cos b).
  static Lu3DTransformation Transformation(float a, float b);
  // The rotation that carries the centre (lon, lat) to longitude 2048,
  // latitude 1024 of its own frame.
  static Lu3DTransformation Transformation(int lon, int lat);
  // The global point p (longitude, signed latitude) in the frame of the
  // centre (lon, lat): x east, y toward ring 0's pole, in sphere units.
  static LuPoint TransformPoint(LuPoint p, int lon, int lat);

 private:
  // A cell's outline in global points (longitude, signed latitude) with its
  // tab directions and the centre its corners are turned about.
  struct CellCorners {
    int count = 0;
    LuPoint global[kMaxCorners];
    int dirs[kMaxCorners] = {0, 0, 0, 0, 0};
    int lon = 0;
    int lat = 0;  // set by the caller to the ring's middle
  };
  // The cells of the two kinds of layout; false for a column outside the
  // ring.
  bool RingCell(int ring, int column, CellCorners& cell) const;
  bool TwelvePieceCell(int ring, int column, CellCorners& cell) const;

  int mPieces;
  int mRings;
  const int* mCounts;
  const int* mPoints;
  int mRadius;
};

#endif
