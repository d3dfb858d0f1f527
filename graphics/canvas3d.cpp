#include "graphics/canvas3d.h"

#include "graphics/texture_cache.h"

bool Lu3DCanvas::sUseOpenGL = true;
bool Lu3DCanvas::sUseD3D = false;

void Lu3DCanvas::RefreshTexture(SDL_Surface* surface, bool fresh) {
  if (!surface) return;
  if (fresh) LuSurfaceInfo::ForgetInfo(surface);
  LuSurfaceInfo::RefreshTexture(surface);
}
