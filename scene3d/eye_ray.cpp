/*
 * Computes the view frustum from window size and zoom level, and the ray from the eye through a
 * mouse pixel, with the same factor and constants for both so that picking matches the projection.
 */
#include "scene3d/eye_ray.h"

const float sFrustumFactor[7] = {1.728f, 1.44f, 1.2f, 1.0f, 0.8333333f, 0.6944444f, 0.5787036f};

float Lu3DFrustumFactor(int zoomLevel) {
  if (zoomLevel < -3) zoomLevel = -3;
  if (zoomLevel > 3) zoomLevel = 3;
  return sFrustumFactor[zoomLevel + 3];
}

void Lu3DFrustumSize(int w, int h, int zoomLevel, double& a, double& b) {
  double f = Lu3DFrustumFactor(zoomLevel);
  a = f * 0.68359375 * w / 800;
  b = f * 0.5126953125 * h / 600;
}

bool Lu3DEyeRay(int x, int y, int w, int h, int zoomLevel, Lu3DPoint& p1, Lu3DPoint& p2) {
  if (w <= 0 || h <= 0) return false;
  double f = Lu3DFrustumFactor(zoomLevel);
  float qx = static_cast<float>(x) / static_cast<float>(w) - 0.5f;
  float qy = static_cast<float>(y) / static_cast<float>(h) - 0.5f;
  float bx = qx + qx;
  float by = qy + qy;
  p1 = Lu3DPoint(0, 0, 0);
  // In an 800 x 600 window at zoom level 0, pixel (800, 300) gives bx = 1 and by = 0, so p2 is
  // (0.68359375, 0, 1), on the frustum's right edge.
  p2 = Lu3DPoint(static_cast<float>(bx * 0.68359375 * f * w / 800), static_cast<float>(by * 0.5126953125 * f * h / 600),
                 1);
  return true;
}
