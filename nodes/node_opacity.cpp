// Drawing a node at an opacity: the node is drawn into an offscreen surface
// of its visible size, which is then drawn into the target at the opacity.

#include "graphics/canvas.h"
#include "graphics/sdl_canvas.h"
#include "graphics/surface.h"
#include "nodes/node.h"

namespace {

// Draws `node` into `surface`, whose top-left pixel stands for (x, y) of the
// node's parent space.
void DrawIntoSurface(LuNode& node, SDL_Surface* surface, int x, int y) {
  const LuRect whole(0, 0, static_cast<uint32_t>(surface->w), static_cast<uint32_t>(surface->h));
  LuSDLCanvas canvas(surface, whole);
  canvas.Clip(whole);
  LuCanvasTranslator shift(canvas, -x, -y);
  node.Draw(canvas);
}

}  // namespace

void LuNode::DrawWithOpacity(unsigned char opacity, LuCanvas& canvas) {
  LuRect bounds = GetBounds();
  LuRect clip = canvas.GetClipRect();
  LuRect visible;
  if (!LuCanvas::IntersectRect(&bounds, &clip, &visible)) return;

  // A surface that cannot be made is skipped, never drawn from.
  LuSurfacePtr surface(CreateSurface(static_cast<int>(visible.w), static_cast<int>(visible.h), 0));
  if (!surface) return;
  SDL_SetAlpha(surface, SDL_SRCALPHA, opacity);
  DrawIntoSurface(*this, surface, visible.x, visible.y);

  if (canvas.PushOpacity(opacity)) {
    canvas.DrawRect(surface, LuRect(0, 0, visible.w, visible.h), visible);
  }
  canvas.PopOpacity();
}
