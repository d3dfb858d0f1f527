#ifndef RONDIX_TESTS_SUPPORT_NULL_CANVAS_H
#define RONDIX_TESTS_SUPPORT_NULL_CANVAS_H

// A software canvas that draws nothing: every primitive is a no-op. Test
// canvases derive from it and override only what they record.

#include "graphics/canvas.h"

namespace testsupport {

class NullCanvas : public LuCanvas {
 public:
  explicit NullCanvas(const LuRect& r) : LuCanvas(r) {}

  void Clip(const LuRect&) override {}
  void Clear(const LuRect&) override {}
  void DrawRect(SDL_Surface*, const LuRect&, const LuRect&) override {}
  void DrawRect(const LuRect&, const LuColor&) override {}
  void DrawLine(int, int, int, int, const LuColor&) override {}
  void DrawText(LuFont*, int, int, const LuFill&, const char*, bool, unsigned int, unsigned int,
                bool) override {}
  void DrawTextWithEllipses(short, LuFont*, int, int, const LuColor&, const char*, bool,
                            unsigned int, unsigned int, bool) override {}
  void DrawLine(const LuPoint&, const LuPoint&, const LuColor&) override {}
  void DrawAntiAliasedLine(const LuPoint&, const LuPoint&, const LuColor&) override {}
  void DrawWideAntiAliasedLine(const LuPoint&, const LuPoint&, short, const LuColor&) override {}
  void DrawPolygon(LuPoint*, int, const LuColor&) override {}
  void DrawAntiAliasedPolygon(LuPoint*, int, const LuColor&) override {}
  void DrawFlashSubShape(FlashSubShape*) override {}
  bool IsOpenGL() override { return false; }
  bool IsD3D() override { return false; }
};

}  // namespace testsupport

#endif
