// The 3D canvas over the current OpenGL context (fixed-function pipeline),
// and the texture making shared by the 2D and 3D drawing code.
#ifndef LUMORA_GRAPHICS_OPENGL_CANVAS3D_H
#define LUMORA_GRAPHICS_OPENGL_CANVAS3D_H

#include <SDL/SDL.h>

#include "graphics/canvas3d.h"
#include "graphics/geometry.h"

class Lu3DOpenGLCanvas : public Lu3DCanvas {
 public:
  // Cleared by the first construction, which writes "glinfo.txt". Canvases
  // are made on the main thread only (the OpenGL context is current there).
  static bool sFirst;

  Lu3DOpenGLCanvas();
  ~Lu3DOpenGLCanvas() override;

  void PushTransformation(const Lu3DTransformation& t) override;
  Lu3DTransformation GetTransformation() const override;
  void PopTransformation() override;
  void PushName(Lu3DNamed* node) override;
  void PopName() override;
  void BindTexture(SDL_Surface* surface, unsigned int& width, unsigned int& height) override;
  void BindTexture(SDL_Surface* surface, unsigned int& width, unsigned int& height, unsigned int textureWidth,
                   unsigned int textureHeight) override;
  void EnableLighting(bool on) override;
  bool EnableBlending(bool on) override;
  void BeginTextureRun() override;
  void EndTextureRun() override;
  // Against the six planes of the present projection and model-view
  // matrices, with a small margin for rounding: what it rejects the
  // library's clipping would have rejected whole.
  bool OutsideView(const Lu3DPoint& centre, float radius) const override;

  // Sets the bound texture's (id's) filters to GL_LINEAR and its wrap to
  // wrap (GL_CLAMP or GL_REPEAT) unless this texture was last given the
  // same: they are the texture's own state, kept by OpenGL between frames.
  // A texture made by CreateTexture starts with none recorded; a new
  // video-mode generation forgets every record.
  static void SetTextureParameters(unsigned int id, int wrap);

  // Makes a texture of the smallest power-of-two size from 16 that holds the
  // surface (tw, th receive it) with the surface's pixels in its top-left
  // corner and transparent black elsewhere: alpha-only for 8-bit surfaces,
  // otherwise RGBA read as GL_ABGR_EXT. Surfaces of other depths are
  // converted to the default 32-bit layout first. Returns kNoTexture, making
  // nothing, when OpenGL is off or the surface is larger than the largest
  // texture the library supports.
  static unsigned int CreateTexture(SDL_Surface* surface, unsigned int& tw, unsigned int& th);
  // Forgets what SetTextureParameters recorded for the name (a texture just
  // made under it starts with OpenGL's defaults).
  static void ForgetTextureParameters(unsigned int id);

  // The 2D drawing of an SDL canvas on an OpenGL screen, in the present
  // transformation, each one quad with no flush of its own (the frame's
  // swap or a read-back finishes it; under a threaded renderer every flush
  // is a barrier). FillRect draws the rectangle in the colour, opaque;
  // DrawTexturedRect draws srcRect of the surface's texture (made on first
  // use; nothing when it cannot be made) over dstRect, blended by its alpha
  // at the opacity (32-bit surfaces) or in the current colour (8-bit ones).
  // Both leave the colour white; the textured one leaves the texture
  // binding, texturing, blending and unpack state as it found them, unless
  // keepState: then it leaves texturing and blending on and its texture
  // bound, for a caller that saved the state before a run of rectangles
  // and puts it back after the run (see LuSDLCanvas::EndTextureRun).
  static void FillRect(const LuRect& rect, const LuColor& colour);
  static void DrawTexturedRect(SDL_Surface* src, const LuRect& srcRect, const LuRect& dstRect, unsigned char opacity,
                               bool keepState = false);

 private:
  // Binds id with the shared texture state (once per run inside a run).
  void BindState(unsigned int id, int wrap);
  // Switches texturing off now, or at the end of the current run.
  void TexturingOff();
  // Switches texturing off at once (the next draw is untextured).
  void Untextured();

  bool mInRun = false;
  // Inside a run: the shared state is set and GL_TEXTURE_2D is on.
  bool mRunTexturing = false;
};

#endif
