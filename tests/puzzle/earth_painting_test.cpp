// The sphere puzzle's painting tools by pixels: a picture pasted onto a map
// at a known place (and turned), the twelve-panel map written whole, a node
// drawn onto one cell's piece picture.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/tga_codec.h"
#include "nodes/group_node.h"
#include "nodes/rectangle_node.h"
#include "puzzle/ball_units.h"
#include "puzzle/earth_node.h"
#include "puzzle_test_support.h"
#include "support/memory_stream.h"

namespace {

using puzzletest::DataFolder;

const Uint32 kBlue = 0x2040C0FFu;
const Uint32 kRed = 0xE01010FFu;
const Uint32 kMapGrey = 0x808080FFu;
// Places are given in sphere units (kSphereUnit radians); half a unit more
// keeps the truncation on the intended texel.

// A 64 x 64 blue picture with a 5 x 5 red marker centred 10 pixels right of
// its centre (32, 32).
LuSurfacePtr MarkedPicture() {
  LuSurfacePtr picture(puzzletest::Solid(64, 64, kBlue));
  for (int y = 30; y <= 34; ++y)
    for (int x = 40; x <= 44; ++x) putpixel(picture, x, y, kRed);
  return picture;
}

TEST(PaintToSurface, PastesThePictureAroundTheGivenPlace) {
  LuSurfacePtr map(puzzletest::Solid(4096, 2048, kMapGrey));
  LuSurfacePtr picture = MarkedPicture();
  // On the equator (row 1024) at column 1000.
  LuEarthNode::PaintToSurface(picture, map, 1024.5f * kSphereUnit, 1000.5f * kSphereUnit, 0, 32, 32);
  // The picture's centre on the place, one texel per pixel: the marker 10
  // texels east, the blue around it, the map untouched beyond the picture.
  EXPECT_EQ(getpixel(map, 1000, 1024), kBlue);
  EXPECT_EQ(getpixel(map, 1010, 1024), kRed);
  EXPECT_EQ(getpixel(map, 1010, 1023), kRed);
  EXPECT_EQ(getpixel(map, 1010, 1025), kRed);
  EXPECT_EQ(getpixel(map, 1000, 1034), kBlue);
  EXPECT_EQ(getpixel(map, 1020, 1024), kBlue);
  EXPECT_EQ(getpixel(map, 1040, 1024), kMapGrey);
  EXPECT_EQ(getpixel(map, 1000, 1060), kMapGrey);
  EXPECT_EQ(getpixel(map, 960, 1024), kMapGrey);
}

TEST(PaintToSurface, TurnsThePictureAboutItsPoint) {
  LuSurfacePtr map(puzzletest::Solid(4096, 2048, kMapGrey));
  LuSurfacePtr picture = MarkedPicture();
  LuEarthNode::PaintToSurface(picture, map, 1024.5f * kSphereUnit, 1000.5f * kSphereUnit, kSphereQuarterTurn, 32, 32);
  // A quarter turn: the marker now lies 10 rows below the place, and the
  // picture still centres on it.
  EXPECT_EQ(getpixel(map, 1000, 1024), kBlue);
  EXPECT_EQ(getpixel(map, 1000, 1034), kRed);
  EXPECT_EQ(getpixel(map, 1010, 1024), kBlue);
  EXPECT_EQ(getpixel(map, 1040, 1024), kMapGrey);
}

TEST(PaintToSurface, BlendsWithThePicturesAlphaAndStaysOnTheMap) {
  LuSurfacePtr map(puzzletest::Solid(4096, 2048, 0x000000FFu));
  LuSurfacePtr picture(puzzletest::Solid(64, 64, 0xFFFFFF00u));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) putpixel(picture, x, y, x < 32 ? 0xFFFFFF00u : 0xFFFFFFFFu);
  LuEarthNode::PaintToSurface(picture, map, 1024.5f * kSphereUnit, 2000.5f * kSphereUnit, 0, 32, 32);
  // Transparent on the left: the map shows through; opaque on the right.
  EXPECT_EQ(getpixel(map, 1990, 1024), 0x000000FFu);
  EXPECT_EQ(getpixel(map, 2010, 1024), 0xFFFFFFFFu);
  // Near the top row and past the last column: clipped to the map, no
  // write outside it (the sanitizer build would see one).
  LuEarthNode::PaintToSurface(MarkedPicture(), map, 3.5f * kSphereUnit, 4094.5f * kSphereUnit, 0, 32, 32);
  EXPECT_EQ(getpixel(map, 4094, 3), kBlue);
  LuEarthNode::PaintToSurface(nullptr, map, 0, 0, 0, 0, 0);
  LuEarthNode::PaintToSurface(picture, map, NAN, 0, 0, 0, 0);
}

TEST(CreateTeamgeist, WritesTheWholeMapItRenders) {
  DataFolder data;
  LuSurfacePtr picture(puzzletest::Solid(640, 480, kRed));
  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "", true));
  ASSERT_TRUE(node->CreateTeamgeist(LuRect(0, 0, 640, 480), picture, 0.5f, "ball.tga"));
  SDL_RWops* in = SDL_RWFromFile("ball.tga", "rb");
  ASSERT_NE(in, nullptr);
  LuSurfacePtr written(IMG_LoadTGA_RW(in));
  SDL_RWclose(in);
  ASSERT_NE(written.Get(), nullptr);
  EXPECT_EQ(written->w, 4096);
  EXPECT_EQ(written->h, 2048);
  // Texel (3072, 1024) looks straight at the first panel's middle: it lies
  // in the quarter of the map the old writer left out.
  EXPECT_EQ(getpixel(written, 3072, 1024), kRed);
  EXPECT_FALSE(node->CreateTeamgeist(LuRect(0, 0, 640, 480), picture, 0.5f, "no-folder/ball.tga"));
  EXPECT_FALSE(node->CreateTeamgeist(LuRect(0, 0, 640, 480), nullptr, 0.5f, "ball2.tga"));
}

// ---------------------------------------------------------------- DrawAt

const int k24[4] = {4, 8, 8, 4};

// One built 24-piece puzzle over a grey map, shared by the tests of the
// suite (a build takes a while).
class DrawAtTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    data = new DataFolder;
    LuSurfacePtr map(puzzletest::Solid(4096, 2048, kMapGrey));
    puzzletest::WritePNG("scratch-map.png", map);
    TempFolder::Write("scratch-config.xml", puzzletest::ConfigText(24));
    puzzletest::WriteArchive("grey", {{"picture", "scratch-map.png"}, {"config", "scratch-config.xml"}});
    node = new LuEarthNode(nullptr, "grey", false);
    node->PerformTask(0, 0);
  }
  static void TearDownTestSuite() {
    node = nullptr;
    delete data;
  }
  void SetUp() override { ASSERT_EQ(node->Board().Pieces(), 24); }
  // The patch picture's pixel at the cell point (x, y) of cell (1, 2).
  static Uint32 At(int x, int y) {
    Lu3DSphereNode* patch = node->GetPatch(1, 2);
    return getpixel(patch->GetSurface(), x - patch->GetRect().x, y - patch->GetRect().y);
  }

  static DataFolder* data;
  static LuTyped3DNode<LuEarthNode> node;
};

DataFolder* DrawAtTest::data = nullptr;
LuTyped3DNode<LuEarthNode> DrawAtTest::node;

TEST_F(DrawAtTest, DrawsTheNodeOntoTheCellsPiecePicture) {
  SDL_Surface* before = node->GetPatch(1, 2)->GetSurface();
  // Cell (1, 2) of the 24-piece ball is centred on longitude 1280 and
  // latitude 1280: DrawAt's (640, 128).
  // The square's inside is the node's colour as drawn; the map shows
  // around it.
  LuNodePtr square(new LuRectangleNode(LuRect(-15, -15, 30, 30), LuColor(224, 16, 16, 255)));
  ASSERT_TRUE(node->DrawAt(640, 128, square));
  EXPECT_NE(node->GetPatch(1, 2)->GetSurface(), before);
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(At(-10, 8), kRed);
  EXPECT_EQ(At(18, 0), kMapGrey);
  EXPECT_EQ(At(0, -18), kMapGrey);

  // 20 steps east (40 map units) land about 37 texels right of the centre
  // on this parallel (22.5 degrees from the equator).
  LuNodePtr dot(new LuRectangleNode(LuRect(-8, -8, 16, 16), LuColor(224, 16, 16, 255)));
  ASSERT_TRUE(node->DrawAt(660, 128, dot));
  EXPECT_EQ(At(37, 0), kRed);
  EXPECT_EQ(At(37, 3), kRed);
  EXPECT_EQ(At(25, 0), kMapGrey);
  // Each drawing starts from the cell's texture again.
  EXPECT_EQ(At(0, 0), kMapGrey);
}

TEST_F(DrawAtTest, ANodeLiesAsThePicturePastedIntoTheMapThere) {
  // The same marks as a node and as a picture: red 12 to the right (east),
  // blue 12 down (toward ring 0's pole, rows of the map).
  LuGroupNode* marks = new LuGroupNode(new LuRectangleNode(LuRect(7, -5, 10, 10), LuColor(224, 16, 16, 255)),
                                       new LuRectangleNode(LuRect(-5, 7, 10, 10), LuColor(32, 64, 192, 255)));
  LuNodePtr holder(marks);
  ASSERT_TRUE(node->DrawAt(640, 128, marks));

  LuSurfacePtr picture(puzzletest::Solid(41, 41, 0));
  for (int j = -5; j < 5; ++j)
    for (int i = 7; i < 17; ++i) {
      putpixel(picture, 20 + i, 20 + j, kRed);
      putpixel(picture, 20 + j, 20 + i, kBlue);
    }
  LuSurfacePtr map(puzzletest::Solid(4096, 2048, kMapGrey));
  // DrawAt's (640, 128) is map column 1280, row 1280.
  LuEarthNode::PaintToSurface(picture, map, 1280.5f * kSphereUnit, 1280.5f * kSphereUnit, 0, 20, 20);
  const int P = node->GetPieceRadius();
  LuSurfacePtr pasted = node->Surface(LuRect(-P, -P, 2 * P, 2 * P), 1280, 1280, map, 8);
  ASSERT_NE(pasted.Get(), nullptr);
  const LuPoint points[4] = {{12, 0}, {0, 12}, {0, 0}, {-12, 0}};
  const Uint32 expected[4] = {kRed, kBlue, kMapGrey, kMapGrey};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(At(points[k].x, points[k].y), expected[k]);
    EXPECT_EQ(getpixel(pasted, P + points[k].x, P + points[k].y), expected[k]);
  }
}

TEST_F(DrawAtTest, NothingOutsideTheBallOrWithoutANode) {
  LuNodePtr square(new LuRectangleNode(LuRect(-5, -5, 10, 10), LuColor(224, 16, 16, 255)));
  SDL_Surface* before = node->GetPatch(1, 2)->GetSurface();
  EXPECT_FALSE(node->DrawAt(640, 128, nullptr));
  EXPECT_FALSE(node->DrawAt(640, 600, square));
  EXPECT_FALSE(node->DrawAt(640, -513, square));
  EXPECT_FALSE(node->DrawAt(-1, 0, square));
  EXPECT_FALSE(node->DrawAt(2048, 0, square));
  EXPECT_EQ(node->GetPatch(1, 2)->GetSurface(), before);
  // The bottom edge belongs to the last ring.
  EXPECT_TRUE(node->DrawAt(100, -512, square));
}

TEST(DrawAt, APuzzleOfReadyCutPiecesHasNoMapToDrawOn) {
  DataFolder data;
  puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
  node->PerformTask(0, 0);
  LuNodePtr square(new LuRectangleNode(LuRect(-5, -5, 10, 10), LuColor(224, 16, 16, 255)));
  EXPECT_FALSE(node->DrawAt(640, 128, square));
  // A ball that was never built has no patches.
  LuTyped3DNode<LuEarthNode> empty(new LuEarthNode(nullptr, "", true));
  EXPECT_FALSE(empty->DrawAt(640, 128, square));
}

TEST(CompilePuzzle, ClosesTheStream) {
  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "", true));
  MemoryStreamData data("x");
  node->CompilePuzzle(MemoryStream(data));
  EXPECT_TRUE(data.closed);
  node->CompilePuzzle(nullptr);  // no stream: nothing to close
}

}  // namespace
