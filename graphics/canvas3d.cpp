/*
 * Defines the process-wide drawing switches, with OpenGL on at first.
 */
#include "graphics/canvas3d.h"

bool Lu3DCanvas::sUseOpenGL = true;
bool Lu3DCanvas::sUseD3D = false;
