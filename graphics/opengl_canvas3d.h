// The 3D canvas over the current OpenGL context (fixed-function pipeline).
// Its statics also give the 2D and 3D drawing code the texture cache's
// texture making and the OpenGL quads of the 2D drawing under the names
// that code has always used.
#ifndef LUMORA_GRAPHICS_OPENGL_CANVAS3D_H
#define LUMORA_GRAPHICS_OPENGL_CANVAS3D_H

#include <SDL/SDL.h>

#include "graphics/canvas3d.h"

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

  // Makes a texture of the smallest power-of-two size from 16 that holds the
  // surface (tw, th receive it in the surface's pixels) with the surface's
  // pixels in its top-left corner and transparent black elsewhere: the
  // texture cache's LuCreateTexture, which tells the rest (8-bit surfaces,
  // other layouts, surfaces larger than the context takes).
  static unsigned int CreateTexture(SDL_Surface* surface, unsigned int& tw, unsigned int& th);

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
