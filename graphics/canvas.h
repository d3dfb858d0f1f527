// The abstract 2D drawing target of the node tree. The base class owns the
// transformation, clip and opacity stacks; the drawing operations belong to
// the implementations (the SDL canvas and the PDF canvas).
#ifndef LUMORA_GRAPHICS_CANVAS_H
#define LUMORA_GRAPHICS_CANVAS_H

#include <SDL/SDL.h>

#include <cstdint>

#include "foundation/containers.h"
#include "graphics/fill.h"
#include "graphics/geometry.h"
#include "graphics/transformation.h"

class LuFont;
class FlashSubShape;

class LuCanvas {
 public:
  // Top (last element): maps the caller's coordinates to target
  // coordinates. The first entry, the identity, is never removed.
  Luvector<LuFloatTransformation> transformations;
  // Clip rectangles in target coordinates; the first is the canvas
  // rectangle and is never removed.
  Luvector<LuRect> clipRects;
  // Combined opacities (255 = opaque); the first, 255, is never removed.
  Luvector<unsigned char> opacities;
  // 0 draws every row, 1 only odd rows, 2 only even rows (target rows).
  int32_t interlace;
  // Primitives drawn through OpenGL (2 per textured or filled quad).
  int32_t primitiveCount;
  // Nothing drawn yet.
  bool blank;
  // Current layer and highest layer asked for, for layered drawing.
  int32_t layer;
  int32_t highestLayer;

  // Does not call Clip.
  explicit LuCanvas(const LuRect& canvasRect);
  virtual ~LuCanvas();

  // Makes a rectangle in target coordinates the target's clip.
  virtual void Clip(const LuRect& r) = 0;
  // Sets the rectangle (caller coordinates) to transparent black.
  virtual void Clear(const LuRect& r) = 0;
  virtual void DrawRect(SDL_Surface* image, const LuRect& source, const LuRect& destination) = 0;
  virtual void DrawRect(const LuRect& r, const LuColor& colour) = 0;
  virtual void DrawLine(int x1, int y1, int x2, int y2, const LuColor& colour) = 0;
  // y is the baseline; x is where the text starts (or ends, right to left).
  virtual void DrawText(LuFont* font, int x, int y, const LuFill& fill, const char* text, bool knockOut,
                        unsigned int start, unsigned int length, bool rightToLeft) = 0;
  virtual void DrawTextWithEllipses(short maxWidth, LuFont* font, int x, int y, const LuColor& colour, const char* text,
                                    bool knockOut, unsigned int start, unsigned int length, bool rightToLeft) = 0;
  virtual void DrawLine(const LuPoint& a, const LuPoint& b, const LuColor& colour) = 0;
  virtual void DrawAntiAliasedLine(const LuPoint& a, const LuPoint& b, const LuColor& colour) = 0;
  virtual void DrawWideAntiAliasedLine(const LuPoint& a, const LuPoint& b, short width, const LuColor& colour) = 0;
  virtual void DrawPolygon(LuPoint* points, int count, const LuColor& colour) = 0;
  virtual void DrawAntiAliasedPolygon(LuPoint* points, int count, const LuColor& colour) = 0;
  virtual void DrawFlashSubShape(FlashSubShape* shape) = 0;
  virtual bool IsOpenGL() = 0;
  virtual bool IsD3D() = 0;
  // Bracket direct OpenGL drawing.
  virtual void Begin3D() {}
  virtual void End3D() {}

  const LuFloatTransformation& Transformation() const { return transformations[transformations.size - 1]; }
  LuFloatTransformation& Transformation() { return transformations[transformations.size - 1]; }
  const LuRect& ClipRect() const { return clipRects[clipRects.size - 1]; }
  unsigned char Opacity() const { return opacities[opacities.size - 1]; }

  // Pushes top * t: t applies to the caller's coordinates first.
  void PushTransformation(const LuFloatTransformation& t);
  // Removes the top transformation (never the first).
  void PopTransformation();
  // Pushes r, mapped and intersected with the current clip, and makes it
  // the target's clip; true when it is not empty. Always pair with
  // PopClipRect, also after false.
  bool PushClipRect(const LuRect& r);
  void PopClipRect();
  // True when r (caller coordinates) lies wholly outside the current clip.
  bool IsClipped(const LuRect& r) const;
  // The visible area in the caller's coordinates.
  LuRect GetClipRect() const;
  LuFloatTransformation GetInverseTransformation() const;
  // Pushes ((o + 1) * (top + 1) - 1) >> 8; false when that is 0 (skip the
  // drawing, but pop anyway with PopOpacity).
  bool PushOpacity(unsigned char o);
  void PopOpacity();

  // out = a intersected with b; true when out has width and height.
  static bool IntersectRect(const LuRect* a, const LuRect* b, LuRect* out);
};

// Shifts the canvas's top transformation by (dx, dy) in the caller's
// coordinates for the life of the object; nothing is pushed, so no
// transformation may be pushed or popped meanwhile.
class LuCanvasTranslator {
 public:
  LuCanvasTranslator(LuCanvas& canvas, int dx, int dy);
  ~LuCanvasTranslator();

  LuCanvasTranslator(const LuCanvasTranslator&) = delete;
  LuCanvasTranslator& operator=(const LuCanvasTranslator&) = delete;

 private:
  LuCanvas& mCanvas;
  int mDx, mDy;
};

#endif
