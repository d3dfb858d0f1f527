/*
 * Draws the caller's indexed triangles with OpenGL's immediate mode and remembers whether the
 * mouse has entered. Lu3DFaceSetTriangles reduces the index list to plain triples, from which Draw
 * computes a normal and sends three points each. The list is split anew on every draw, so the node
 * keeps no copy that could fall behind the caller's arrays.
 */
#include "scene3d/face_set_node3d.h"

#include <GL/gl.h>

#include "graphics/gl_check.h"

std::vector<long> Lu3DFaceSetTriangles(const long* indices, int indexCount) {
  std::vector<long> triangles;
  int start = 0;
  // Runs one step past the end so that a last polygon without a closing -1 still counts. The list
  // 0 1 2 -1 3 4 5 6 -1 7 8 9 gives 0 1 2 7 8 9, as the polygon of four is dropped.
  for (int i = 0; i <= indexCount; ++i) {
    if (i < indexCount && indices[i] != -1) continue;
    if (i - start == 3) triangles.insert(triangles.end(), indices + start, indices + i);
    start = i + 1;
  }
  return triangles;
}

Lu3DFaceSetNode::Lu3DFaceSetNode(Point3Struct* points, int pointCount, long* indices, int indexCount)
    : mPoints(points), mIndices(indices), mPointCount(pointCount), mIndexCount(indexCount) {}

void Lu3DFaceSetNode::Draw(Lu3DCanvas& canvas) {
  canvas.PushName(this);
  if (Lu3DCanvas::UseOpenGL() && mPoints && mIndices) {
    std::vector<long> t = Lu3DFaceSetTriangles(mIndices, mIndexCount);
    glBegin(GL_TRIANGLES);
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      // Indices outside the point array would read past it.
      if (t[i] < 0 || t[i + 1] < 0 || t[i + 2] < 0 || t[i] >= mPointCount || t[i + 1] >= mPointCount ||
          t[i + 2] >= mPointCount)
        continue;
      const Point3Struct& a = mPoints[t[i]];
      const Point3Struct& b = mPoints[t[i + 1]];
      const Point3Struct& c = mPoints[t[i + 2]];
      const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
      const double v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
      // The normal is not scaled to length 1 but is twice as long as the triangle's area: (0, 0,
      // 0), (2, 0, 0), (0, 2, 0) give (0, 0, 4).
      glNormal3f(static_cast<float>(u[1] * v[2] - u[2] * v[1]), static_cast<float>(u[2] * v[0] - u[0] * v[2]),
                 static_cast<float>(u[0] * v[1] - u[1] * v[0]));
      glVertex3f(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z));
      glVertex3f(static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.z));
      glVertex3f(static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z));
    }
    // OpenGL errors cannot be queried between glBegin and glEnd, so the check comes with the end
    // of the batch.
    LU_GL_CHECK(glEnd());
  }
  canvas.PopName();
}

bool Lu3DFaceSetNode::HandleMouseEnter() {
  mEntered = true;
  return false;
}

bool Lu3DFaceSetNode::HandleMouseLeave() {
  mEntered = false;
  return false;
}
