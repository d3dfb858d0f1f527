// An untextured triangle mesh over the caller's arrays: index lists split
// into polygons by -1, of which the triangles are drawn with flat normals.
// It takes part in the mouse path but is never hit.
//
// Main thread only. The arrays are borrowed: the caller keeps them alive.
#ifndef LUMORA_SCENE3D_FACE_SET_NODE3D_H
#define LUMORA_SCENE3D_FACE_SET_NODE3D_H

#include <vector>

#include "scene3d/node3d.h"

struct Point3Struct {
  double x, y, z;
};

// The triangles of an index list: polygons end at -1 or at the list's end;
// polygons of other sizes are skipped. Three indices per triangle.
std::vector<long> Lu3DFaceSetTriangles(const long* indices, int indexCount);

class Lu3DFaceSetNode : public Lu3DNode {
 public:
  Lu3DFaceSetNode(Point3Struct* points, int pointCount, long* indices, int indexCount);

  // One batch of triangles, normal (b - a) x (c - a) each; adds no
  // polygons to the canvas's count.
  void Draw(Lu3DCanvas& canvas) override;
  bool IsSolid(Lu3DPoint) override { return false; }
  bool HandleMouseEnter() override;
  bool HandleMouseLeave() override;

  bool IsEntered() const { return mEntered; }

 private:
  Point3Struct* mPoints;
  long* mIndices;
  int mPointCount;
  int mIndexCount;
  bool mEntered = false;
};

#endif
