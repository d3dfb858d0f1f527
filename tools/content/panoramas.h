// Procedural panoramas: equirectangular maps (column = longitude, row =
// latitude from the north pole) computed from noise on the unit sphere, so
// they join seamlessly at longitude 0 and stay undistorted at the poles.
#ifndef RONDIX_TOOLS_CONTENT_PANORAMAS_H
#define RONDIX_TOOLS_CONTENT_PANORAMAS_H

#include "graphics/surface.h"

// An ocean world with continents, mountains and ice caps.
LuSurfacePtr OceanPlanet(int w, int h);
// A gas giant of turbulent bands with one storm oval.
LuSurfacePtr BandedGiant(int w, int h);
// Clouds in a blue sky over a calm sea, the horizon on the equator and the
// sun low in the east.
LuSurfacePtr SkyOverSea(int w, int h);

#endif
