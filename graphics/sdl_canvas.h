// The canvas that draws into an SDL surface. On an ordinary surface every
// operation maps its coordinates through the top transformation and hands
// them to the software rasteriser, choosing the cheapest routine the
// transformation allows. On the OpenGL screen drawing goes through OpenGL
// between Begin3D and End3D, which load the canvas transformation into the
// modelview matrix and set four clip planes around the surface's clip
// rectangle (that is how 2D panels are drawn inside the 3D scene).
//
// The canvas never owns the surface; with a null surface nothing is drawn.
#ifndef LUMORA_GRAPHICS_SDL_CANVAS_H
#define LUMORA_GRAPHICS_SDL_CANVAS_H

#include <SDL/SDL.h>

#include <memory>

#include "graphics/canvas.h"
#include "graphics/transformation3d.h"

class LuGLStateScope;

class LuSDLCanvas : public LuCanvas {
 public:
  SDL_Surface* surface;  // not owned; may be null
  // The frame in which the OpenGL clip planes are defined (identity for the
  // screen; a panel's place in the 3D scene otherwise).
  Lu3DTransformation transformation3D;

  LuSDLCanvas(SDL_Surface* target, const LuRect& canvasRect);
  ~LuSDLCanvas() override;

  // Makes r (limited to the surface) the surface's clip rectangle.
  void Clip(const LuRect& r) override;
  void Clear(const LuRect& r) override;
  void DrawRect(SDL_Surface* image, const LuRect& source, const LuRect& destination) override;
  void DrawRect(const LuRect& r, const LuColor& colour) override;
  // Always anti-aliased.
  void DrawLine(int x1, int y1, int x2, int y2, const LuColor& colour) override;
  void DrawText(LuFont* font, int x, int y, const LuFill& fill, const char* text, bool knockOut, unsigned int start,
                unsigned int length, bool rightToLeft) override;
  void DrawTextWithEllipses(short maxWidth, LuFont* font, int x, int y, const LuColor& colour, const char* text,
                            bool knockOut, unsigned int start, unsigned int length, bool rightToLeft) override;
  void DrawLine(const LuPoint& a, const LuPoint& b, const LuColor& colour) override;
  void DrawAntiAliasedLine(const LuPoint& a, const LuPoint& b, const LuColor& colour) override;
  void DrawWideAntiAliasedLine(const LuPoint& a, const LuPoint& b, short width, const LuColor& colour) override;
  // The caller's points are only read.
  void DrawPolygon(LuPoint* points, int count, const LuColor& colour) override;
  void DrawAntiAliasedPolygon(LuPoint* points, int count, const LuColor& colour) override;
  // The shape carries its own transformation (the canvas's stacks are not
  // applied); the surface's clip rectangle limits it.
  void DrawFlashSubShape(FlashSubShape* shape) override;
  // The surface is the OpenGL screen.
  bool IsOpenGL() override;
  bool IsD3D() override { return false; }
  void Begin3D() override;
  void End3D() override;

  void Clip3D();
  void UnClip3D();
  // Pictures drawn one after another on OpenGL share their state: the first
  // saves the texture state, the clip planes stay on, and this puts both
  // back. Every other drawing of the canvas, Begin3D and the destructor
  // call it first; a caller making OpenGL calls of its own while the
  // canvas lives calls it before them.
  void EndTextureRun();

 private:
  // OpenGL drawing is possible (OpenGL on and an OpenGL surface).
  bool UseGL();
  // Software drawing is possible (a surface with pixels, not the GL screen).
  bool Software();
  void FillPolygonGL(const LuPoint* points, int count, const LuColor& colour, unsigned char alpha);
  void LineGL(const LuPoint& a, const LuPoint& b, const LuColor& colour, float width);
  // The steps of every line: the canvas counts as drawn; OpenGL draws at
  // `width`, software through draw(a, b, pixel) between the transformed
  // end points.
  template <class Draw>
  void Line(const LuPoint& p, const LuPoint& q, const LuColor& colour, float width, Draw draw);
  // The modelview matrix times the canvas transformation, pushed; popped.
  void PushGLTransformation();
  void PopGLTransformation();

  // The state a run of pictures replaced (see EndTextureRun); none outside a run.
  std::unique_ptr<LuGLStateScope> mTextureRun;
  // Inside a run: the clip planes are set for this clip rectangle in this
  // frame, and the canvas transformation is pushed as this one.
  bool mRunPlanes = false;
  SDL_Rect mRunClip = {0, 0, 0, 0};
  Lu3DTransformation mRunFrame;
  bool mRunPushed = false;
  LuFloatTransformation mRunTransformation;
  // The run switched the alpha test off (and puts it back on at its end).
  bool mRunAlphaTest = false;
};

#endif
