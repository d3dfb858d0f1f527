// A canvas that draws nothing: it keeps the transformation, clip and
// opacity stacks of LuCanvas, and every drawing primitive is a no-op.
// Canvases that only follow the drawing state (a layer node's further
// passes, recording test canvases) derive from it and override what they
// need.
#ifndef LUMORA_GRAPHICS_NULL_CANVAS_H
#define LUMORA_GRAPHICS_NULL_CANVAS_H

#include "graphics/canvas.h"

class LuNullCanvas : public LuCanvas {
 public:
  explicit LuNullCanvas(const LuRect& r) : LuCanvas(r) {}

  void Clip(const LuRect&) override {}
  void Clear(const LuRect&) override {}
  void DrawRect(SDL_Surface*, const LuRect&, const LuRect&) override {}
  void DrawRect(const LuRect&, const LuColor&) override {}
  void DrawLine(int, int, int, int, const LuColor&) override {}
  void DrawText(LuFont*, int, int, const LuFill&, const char*, bool, unsigned int, unsigned int, bool) override {}
  void DrawTextWithEllipses(short, LuFont*, int, int, const LuColor&, const char*, bool, unsigned int, unsigned int,
                            bool) override {}
  void DrawLine(const LuPoint&, const LuPoint&, const LuColor&) override {}
  void DrawAntiAliasedLine(const LuPoint&, const LuPoint&, const LuColor&) override {}
  void DrawWideAntiAliasedLine(const LuPoint&, const LuPoint&, short, const LuColor&) override {}
  void DrawPolygon(LuPoint*, int, const LuColor&) override {}
  void DrawAntiAliasedPolygon(LuPoint*, int, const LuColor&) override {}
  void DrawFlashSubShape(FlashSubShape*) override {}
  // A software canvas, so no node takes a direct OpenGL path around the
  // drawing operations.
  bool IsOpenGL() override { return false; }
  bool IsD3D() override { return false; }
};

#endif
