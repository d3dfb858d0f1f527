// The projection of the 3D view and the mouse ray that matches it. At zoom
// level 0 one scene unit is one pixel at depth 400 / 0.68359375 for any
// window size; a larger window shows more of the scene at the same scale.
#ifndef LUMORA_SCENE3D_EYE_RAY_H
#define LUMORA_SCENE3D_EYE_RAY_H

#include "graphics/transformation3d.h"

// Frustum factors by zoom level + 3 (levels -3 .. 3).
extern const float sFrustumFactor[7];

// The factor of a zoom level; levels outside -3 .. 3 count as the nearest
// end.
float Lu3DFrustumFactor(int zoomLevel);

// Half width a and half height b of the frustum at depth 1 for a w x h
// screen.
void Lu3DFrustumSize(int w, int h, int zoomLevel, double& a, double& b);

// The ray from the eye (p1, the origin) through window pixel (x, y) of a
// w x h screen: p2 lies on the plane z = 1. False, leaving the points
// alone, for an empty screen.
bool Lu3DEyeRay(int x, int y, int w, int h, int zoomLevel, Lu3DPoint& p1, Lu3DPoint& p2);

#endif
