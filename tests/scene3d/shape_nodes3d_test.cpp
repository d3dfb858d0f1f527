// Face, box and face-set nodes: facing test, hit tests on their planes,
// solid bounds, and the triangles of an index list.
#include <gtest/gtest.h>

#include "graphics/pixel_access.h"
#include "graphics/surface.h"
#include "scene3d/box_node3d.h"
#include "scene3d/face_node3d.h"
#include "scene3d/face_set_node3d.h"
#include "scene_test_support.h"

namespace {

// Checks the hit tests and drawing of face, box and face-set nodes without a display. Small
// in-memory pictures filled with one value supply the texels, and rays given as two points are
// passed straight to the nodes. Drawing goes to a recording canvas, whose log shows the name
// pushes and whose polygon count shows how much was submitted.
LuSurfacePtr Picture(int w, int h, Uint32 value) {
  LuSurfacePtr s(CreateSurface(w, h, kSurfaceRGBA));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) putpixel(s, x, y, value);
  return s;
}

TEST(FaceNode, FlatGridIsHitOnItsPlaneOverOpaqueTexels) {
  LuSurfacePtr picture = Picture(16, 16, 0xFFFFFFFFu);
  putpixel(picture, 5, 5, 0xFFFFFF40u);  // alpha 64: below the threshold
  putpixel(picture, 6, 5, 0xFFFFFF41u);  // alpha 65
  LuTyped3DNode<Lu3DFaceNode> face(new Lu3DFaceNode(picture, LuRect(0, 0, 16, 16), 2, 2, nullptr));
  // The grid lies on z = 0 with one unit per texel, so this ray, crossing at (3.5, 3.5), reads
  // texel (3, 3). The order of the two points gives the direction.
  EXPECT_TRUE(face->SetMousePath(Lu3DPoint(3.5f, 3.5f, -10), Lu3DPoint(3.5f, 3.5f, 10)));
  EXPECT_FALSE(face->SetMousePath(Lu3DPoint(5.5f, 5.5f, -10), Lu3DPoint(5.5f, 5.5f, 10)));
  EXPECT_TRUE(face->SetMousePath(Lu3DPoint(6.5f, 5.5f, -10), Lu3DPoint(6.5f, 5.5f, 10)));
  EXPECT_FALSE(face->SetMousePath(Lu3DPoint(20, 3, -10), Lu3DPoint(20, 3, 10)));
  // A ray running out of the screen misses.
  EXPECT_FALSE(face->SetMousePath(Lu3DPoint(3, 3, 10), Lu3DPoint(3, 3, -10)));
  // The name list must contain the face's own name: the same ray that hits here misses once the
  // entry is replaced by 0.
  unsigned int names[1] = {face->GetName()};
  EXPECT_TRUE(face->IsHit(names, 1, Lu3DPoint(3, 3, -10), Lu3DPoint(3, 3, 10)));
  names[0] = 0;
  EXPECT_FALSE(face->IsHit(names, 1, Lu3DPoint(3, 3, -10), Lu3DPoint(3, 3, 10)));
  // A new texture without alpha at the ray's texel: missed.
  LuSurfacePtr clear = Picture(16, 16, 0);
  // The swap takes effect for the next ray, with no draw in between.
  face->SetTexture(clear, LuRect(0, 0, 16, 16));
  EXPECT_FALSE(face->SetMousePath(Lu3DPoint(3.5f, 3.5f, -10), Lu3DPoint(3.5f, 3.5f, 10)));
}

TEST(FaceNode, TurnedAwayItDrawsNothing) {
  LuSurfacePtr picture = Picture(16, 16, 0xFFFFFFFFu);
  LuTyped3DNode<Lu3DFaceNode> face(new Lu3DFaceNode(picture, LuRect(0, 0, 16, 16), 2, 2, nullptr));
  RecordingCanvas facing;
  face->Draw(facing);
  EXPECT_EQ(facing.log, (std::vector<std::string>{"name", "/name"}));
  // Each of the 2 x 2 grid cells is two triangles, which makes 8.
  EXPECT_EQ(facing.polygonCount, 2 * 2 * 2);
  RecordingCanvas away;
  // A negative m22 turns the face's z axis round. The log then stays empty, so the facing test
  // must come before the name is pushed.
  away.stack.back().m22 = -1;
  face->Draw(away);
  EXPECT_TRUE(away.log.empty());
  EXPECT_EQ(away.polygonCount, 0);
}

TEST(BoxNode, SolidInsideAndHitOnlyThroughTexturedFaces) {
  LuSurfacePtr picture = Picture(8, 8, 0xFFFFFFFFu);
  LuRect r(0, 0, 8, 8);
  // Six picture and rectangle pairs, one per face in order 0 to 5; just the last, face 5, has a
  // picture.
  LuTyped3DNode<Lu3DBoxNode> box(
      new Lu3DBoxNode(nullptr, r, nullptr, r, nullptr, r, nullptr, r, nullptr, r, picture, r));
  EXPECT_TRUE(box->IsSolid(Lu3DPoint(0.5f, 0.5f, 0.5f)));
  // The upper bound belongs to the solid: 1.0 is inside, 1.01 is not.
  EXPECT_TRUE(box->IsSolid(Lu3DPoint(1.0f, 0.5f, 0.5f)));
  EXPECT_FALSE(box->IsSolid(Lu3DPoint(1.01f, 0.5f, 0.5f)));
  // Through x = 1 (face 5): hit; along z through faces 0 and 1: missed.
  EXPECT_EQ(box->HitFace(Lu3DPoint(5, 0.5f, 0.5f), Lu3DPoint(-5, 0.5f, 0.5f)), 5);
  EXPECT_TRUE(box->SetMousePath(Lu3DPoint(5, 0.5f, 0.5f), Lu3DPoint(-5, 0.5f, 0.5f)));
  EXPECT_FALSE(box->SetMousePath(Lu3DPoint(0.5f, 0.5f, -5), Lu3DPoint(0.5f, 0.5f, 5)));
  RecordingCanvas canvas;
  box->Draw(canvas);
  // One textured face gives two triangles; the five without a picture add nothing.
  EXPECT_EQ(canvas.polygonCount, 2);
  EXPECT_FALSE(box->HandleMouseEnter());
  EXPECT_TRUE(box->IsEntered());
  box->HandleMouseLeave();
  EXPECT_FALSE(box->IsEntered());
}

TEST(FaceSetNode, TrianglesOfAnIndexList) {
  // -1 ends a run. The run 0, 2, 3, 4 has four indices and yields no triangle, while the last run
  // counts without a closing -1.
  const long indices[] = {0, 1, 2, -1, 0, 2, 3, 4, -1, 1, 2, 3};
  EXPECT_EQ(Lu3DFaceSetTriangles(indices, 12), (std::vector<long>{0, 1, 2, 1, 2, 3}));
  EXPECT_TRUE(Lu3DFaceSetTriangles(indices, 0).empty());
  Point3Struct points[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  long list[] = {0, 1, 2, -1, 1, 2, 3};
  LuTyped3DNode<Lu3DFaceSetNode> set(new Lu3DFaceSetNode(points, 4, list, 7));
  // The ray passes through the first triangle at (0.2, 0.2) and still misses, so a face set does
  // not take the mouse by its geometry.
  EXPECT_FALSE(set->SetMousePath(Lu3DPoint(0.2f, 0.2f, -1), Lu3DPoint(0.2f, 0.2f, 1)));
  EXPECT_FALSE(set->IsSolid(Lu3DPoint()));
  RecordingCanvas canvas;
  set->Draw(canvas);
  EXPECT_EQ(canvas.log, (std::vector<std::string>{"name", "/name"}));
  EXPECT_EQ(canvas.polygonCount, 0);
}

}  // namespace
