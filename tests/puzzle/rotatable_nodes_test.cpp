// Flat pieces dragged and turned on a 2D node tree: quarter and eighth
// turns about the grab point, drags through a view, the constrained node
// flush at its edge, and a group of pieces re-bevelled by the turns.
#include "puzzle/rotatable_nodes.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/pixel_access.h"
#include "graphics/surface.h"
#include "nodes/node_view.h"
#include "nodes/rectangle_node.h"
#include "support/outlet_recorder.h"

using testsupport::OutletRecorder;

namespace {

// A 20 x 10 block at the child's origin.
LuNode* Block() { return new LuRectangleNode(LuRect(0, 0, 20, 10), LuColor(0, 0, 255, 255)); }

// A node under a view without screen, driven as the main loop drives it.
template <class Node>
struct Viewed {
  explicit Viewed(Node* n) : view(new LuNodeView(nullptr)), node(n) { view->SetChild(node); }
  bool Move(int x, int y) { return view->HandleMouseMove(*view, x, y); }
  bool Down(unsigned char button) { return view->HandleMouseDown(*view, button); }
  bool Up(unsigned char button) { return view->HandleMouseUp(*view, button); }

  LuTypedNode<LuNodeView> view;
  Node* node;
};

void ExpectTransform(const LuFloatTransformation& t, double a, double b, double c, double d, double tx, double ty) {
  EXPECT_DOUBLE_EQ(t.a, a);
  EXPECT_DOUBLE_EQ(t.b, b);
  EXPECT_DOUBLE_EQ(t.c, c);
  EXPECT_DOUBLE_EQ(t.d, d);
  EXPECT_DOUBLE_EQ(t.tx, tx);
  EXPECT_DOUBLE_EQ(t.ty, ty);
}

TEST(RotatableNode, FourLeftTurnsComeBackAndReportEachOrientation) {
  LuTypedNode<LuRotatableNode> node(new LuRotatableNode(100, 50, Block(), false));
  OutletRecorder<int> orientations(node->mOrientationOutlet);
  OutletRecorder<bool> rotated(node->mRotatedOutlet);
  for (int i = 0; i < 4; ++i) node->RotateLeft();
  EXPECT_EQ(orientations.values, (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(rotated.values, (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(node->GetOrientation(), 0);
  ExpectTransform(node->Transform(), 1, 0, 0, 1, 100, 50);
  EXPECT_EQ(node->GetBounds(), LuRect(100, 50, 20, 10));

  node->RotateRight();
  EXPECT_EQ(orientations.values.back(), 3);
  EXPECT_EQ(rotated.values.back(), true);
}

TEST(RotatableNode, TurnsAboutTheGrabPoint) {
  Viewed<LuRotatableNode> v(new LuRotatableNode(100, 50, Block(), false));
  // Hovering sets the grab point: child point (10, 4) under (110, 54).
  EXPECT_FALSE(v.Move(110, 54));
  EXPECT_EQ(v.node->GrabPoint(), LuPoint(10, 4));
  v.node->RotateLeft();
  // A quarter turn maps (x, y) to (y, -x) about the grab point, which stays
  // under the mouse: the 20 x 10 block stands upright, 10 wide and 20 high.
  ExpectTransform(v.node->Transform(), 0, 1, -1, 0, 106, 64);
  EXPECT_EQ(v.node->Transform() * LuPoint(10, 4), LuPoint(110, 54));
  EXPECT_EQ(v.node->GrabPoint(), LuPoint(10, 4));
  EXPECT_EQ(v.node->GetBounds(), LuRect(106, 44, 10, 20));
}

TEST(RotatableNode, EighthTurnsUseTheSquareRootOfAHalf) {
  LuTypedNode<LuRotatableNode> node(new LuRotatableNode(0, 0, Block(), true));
  OutletRecorder<int> orientations(node->mOrientationOutlet);
  node->RotateLeft();
  const double h = 0.70710677f;
  ExpectTransform(node->Transform(), h, h, -h, h, 0, 0);
  for (int i = 0; i < 7; ++i) node->RotateLeft();
  EXPECT_EQ(orientations.values, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0}));
  EXPECT_NEAR(node->Transform().a, 1, 1e-6);
  EXPECT_NEAR(node->Transform().b, 0, 1e-6);
}

TEST(RotatableNode, OrientationsOutsideTheRangeAreBroughtIntoIt) {
  LuTypedNode<LuRotatableNode> node(new LuRotatableNode(0, 0, Block(), false));
  OutletRecorder<int> orientations(node->mOrientationOutlet);
  // The same orientation: nothing moves, nothing is told.
  node->SetOrientation(0);
  node->SetOrientation(4);
  EXPECT_TRUE(orientations.values.empty());
  // A negative orientation counts back from the top: -1 is 3, three left
  // turns, one right turn from 0.
  node->SetOrientation(-1);
  EXPECT_EQ(node->GetOrientation(), 3);
  EXPECT_EQ(orientations.values, (std::vector<int>{3}));
  ExpectTransform(node->Transform(), 0, -1, 1, 0, 0, 0);
  node->SetOrientation(-6);
  EXPECT_EQ(node->GetOrientation(), 2);
}

TEST(RotatableNode, ADisabledNodeNeitherTurnsNorDrags) {
  Viewed<LuRotatableNode> v(new LuRotatableNode(0, 0, Block(), false));
  OutletRecorder<bool> dragging(v.node->mDraggingOutlet);
  v.node->SetEnabled(false);
  v.node->SetOrientation(1);
  EXPECT_EQ(v.node->GetOrientation(), 0);
  v.Move(5, 5);
  v.Down(1);
  v.Move(9, 9);
  EXPECT_TRUE(dragging.values.empty());
  EXPECT_FALSE(v.Up(1));
  EXPECT_EQ(v.node->GetBounds(), LuRect(0, 0, 20, 10));
}

TEST(RotatableNode, APressWithoutMovementMovesNothing) {
  Viewed<LuRotatableNode> v(new LuRotatableNode(100, 50, Block(), false));
  OutletRecorder<bool> dragging(v.node->mDraggingOutlet);
  v.Move(105, 55);
  EXPECT_TRUE(v.Down(1));
  EXPECT_EQ(v.view->GetCapturedNode(), v.node);
  EXPECT_FALSE(v.Up(1));
  EXPECT_EQ(v.view->GetCapturedNode(), nullptr);
  EXPECT_TRUE(dragging.values.empty());
  EXPECT_EQ(v.node->GetBounds(), LuRect(100, 50, 20, 10));
}

TEST(RotatableNode, ADragKeepsTheGrabPointUnderTheMouse) {
  Viewed<LuRotatableNode> v(new LuRotatableNode(100, 50, Block(), false));
  OutletRecorder<bool> dragging(v.node->mDraggingOutlet);
  v.Move(105, 55);
  v.Down(1);
  EXPECT_TRUE(v.Move(140, 90));
  EXPECT_TRUE(v.node->IsDragging());
  EXPECT_EQ(v.node->GetBounds(), LuRect(135, 85, 20, 10));
  // Far outside the block the capture keeps the drag going.
  EXPECT_TRUE(v.Move(300, 10));
  EXPECT_EQ(v.node->GetBounds(), LuRect(295, 5, 20, 10));
  EXPECT_TRUE(v.Up(1));
  EXPECT_FALSE(v.node->IsDragging());
  EXPECT_EQ(dragging.values, (std::vector<bool>{true, false}));
  EXPECT_EQ(v.view->GetCapturedNode(), nullptr);
}

TEST(RotatableNode, WheelReleasesTurnLeftAndRight) {
  Viewed<LuRotatableNode> v(new LuRotatableNode(0, 0, Block(), false));
  OutletRecorder<bool> rotated(v.node->mRotatedOutlet);
  v.Move(5, 5);
  v.Down(4);
  EXPECT_TRUE(v.Up(4));
  EXPECT_EQ(v.node->GetOrientation(), 1);
  v.Move(5, 5);
  v.Down(5);
  EXPECT_TRUE(v.Up(5));
  v.Move(5, 5);
  v.Down(6);
  EXPECT_TRUE(v.Up(6));
  EXPECT_EQ(v.node->GetOrientation(), 3);
  EXPECT_EQ(rotated.values, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(v.view->GetCapturedNode(), nullptr);
}

// ---------------------------------------------------------------- constrained

TEST(ConstrainedRotatableNode, ADragPastAnEdgeEndsFlushWithIt) {
  Viewed<LuConstrainedRotatableNode> v(new LuConstrainedRotatableNode(LuRect(0, 0, 200, 100), 10, 10, Block()));
  v.Move(15, 15);
  v.Down(1);
  // Far to the right and below: the block's right edge lies on x = 200 and
  // its bottom on y = 100.
  EXPECT_TRUE(v.Move(400, 300));
  EXPECT_EQ(v.node->GetBounds(), LuRect(180, 90, 20, 10));
  // Past the left and top edges.
  v.Move(-50, -40);
  EXPECT_EQ(v.node->GetBounds(), LuRect(0, 0, 20, 10));
  // Inside again: free.
  v.Move(100, 50);
  EXPECT_EQ(v.node->GetBounds().Right(), 115);
  v.Up(1);
  EXPECT_EQ(v.node->Limits(), LuRect(0, 0, 200, 100));
}

TEST(ConstrainedRotatableNode, ATurnAtTheEdgeIsPushedBackInside) {
  Viewed<LuConstrainedRotatableNode> v(new LuConstrainedRotatableNode(LuRect(0, 0, 200, 100), 0, 0, Block()));
  // Grabbed at the block's corner (0, 0): a left turn would stand it
  // upright above the top edge.
  v.Move(0, 0);
  v.node->RotateLeft();
  EXPECT_EQ(v.node->GetBounds(), LuRect(0, 0, 10, 20));
}

// ---------------------------------------------------------------- piece group

// A square flat piece cut from a solid picture.
JigsawPiece* SquarePiece(SDL_Surface* source) {
  const LuPoint corners[4] = {{-10, -10}, {-10, 10}, {10, 10}, {10, -10}};
  const int heights[4] = {10, 10, 10, 10}, dirs[4] = {0, 0, 0, 0}, angles[4] = {0, 0, 0, 0};
  return new JigsawPiece(LuRect(-32, -32, 64, 64), corners, heights, dirs, angles, LuPoint(32, 32), source, 4, 3, 3);
}

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  if (!a || !b || a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x)
      if (getpixel(a, x, y) != getpixel(b, x, y)) return false;
  return true;
}

TEST(JigsawPieceGroup, TurnsReBevelThePiecesOfTheGroup) {
  LuSurfacePtr source(CreateSurface(64, 64, kSurfaceRGBA));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) putpixel(source, x, y, 0xC8643200u | 0xFF);
  JigsawPieceGroup* group = new JigsawPieceGroup;
  group->AddPiece(new LuOffsetNode(40, 40, SquarePiece(source)), 2, 3);
  group->AddPiece(new LuOffsetNode(70, 40, SquarePiece(source)), 2, 4);
  LuTypedNode<LuRotatableNode> node(new LuRotatableNode(0, 0, group, false));
  ConnectionManager::_Connect(node->mOrientationOutlet, group->mOrientationObserver);

  // The reference pieces, rendered for each orientation as the group should.
  LuNodePtr reference[4];
  for (int o = 0; o < 4; ++o) {
    reference[o] = SquarePiece(source);
    static_cast<JigsawPiece*>(reference[o].get())->Render(o, 2, 3);
  }
  for (int turn = 1; turn <= 4; ++turn) {
    node->RotateLeft();
    const int o = turn % 4;
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(testing::Message() << "turn " << turn << " piece " << i);
      EXPECT_TRUE(SamePixels(group->GetJigsawPiece(i)->GetSurface(),
                             static_cast<JigsawPiece*>(reference[o].get())->GetSurface()));
    }
  }
  // The light really moves: orientation 1 differs from orientation 0.
  EXPECT_FALSE(SamePixels(static_cast<JigsawPiece*>(reference[0].get())->GetSurface(),
                          static_cast<JigsawPiece*>(reference[1].get())->GetSurface()));
  // The node's bounds follow the re-rendered pieces (margins 2 and 3).
  EXPECT_EQ(node->GetBounds(), group->GetBounds());
}

TEST(JigsawPieceGroup, KeepsItsPiecesPlacesAndAnswersOutOfRange) {
  LuTypedNode<JigsawPieceGroup> group(new JigsawPieceGroup);
  LuOffsetNode* holder = new LuOffsetNode(0, 0, Block());
  group->AddPiece(holder, 5, 7);
  group->AddPiece(nullptr, 1, 1);
  EXPECT_EQ(group->GetSize(), 1);
  EXPECT_EQ(group->GetRow(0), 5);
  EXPECT_EQ(group->GetCol(0), 7);
  EXPECT_EQ(group->GetPiece(0), holder);
  // Not a jigsaw piece under the offset node.
  EXPECT_EQ(group->GetJigsawPiece(0), nullptr);
  EXPECT_EQ(group->GetRow(1), 0);
  EXPECT_EQ(group->GetCol(-1), 0);
  EXPECT_EQ(group->GetPiece(1), nullptr);
  EXPECT_EQ(group->GetJigsawPiece(3), nullptr);
}

TEST(JigsawPieceGroup, ARightClickIsReportedAndMovesReachNoPiece) {
  JigsawPieceGroup* group = new JigsawPieceGroup;
  group->AddPiece(new LuOffsetNode(0, 0, Block()), 0, 0);
  Viewed<LuRotatableNode> v(new LuRotatableNode(0, 0, group, false));
  OutletRecorder<JigsawPieceGroup*> clicks(group->mRightClickOutlet);
  v.Move(5, 5);
  EXPECT_TRUE(group->HandleMouseMove(*v.view, 5, 5));
  // Button 3 is taken by the group, so the rotatable node does not capture.
  EXPECT_TRUE(v.Down(3));
  EXPECT_EQ(clicks.values, (std::vector<JigsawPieceGroup*>{group}));
  EXPECT_EQ(v.view->GetCapturedNode(), nullptr);
  // Button 1 reaches the block, which does not take it: the node captures.
  v.Down(1);
  EXPECT_EQ(v.view->GetCapturedNode(), v.node);
  v.Up(1);
}

}  // namespace
