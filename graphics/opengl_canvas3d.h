// The 3D canvas over the current OpenGL context (fixed-function pipeline),
// and the texture making shared by the 2D and 3D drawing code.
#ifndef LUMORA_GRAPHICS_OPENGL_CANVAS3D_H
#define LUMORA_GRAPHICS_OPENGL_CANVAS3D_H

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

  // Makes a texture of the smallest power-of-two size from 16 that holds the
  // surface (tw, th receive it) with the surface's pixels in its top-left
  // corner and transparent black elsewhere: alpha-only for 8-bit surfaces,
  // otherwise RGBA read as GL_ABGR_EXT. Surfaces of other depths are
  // converted to the default 32-bit layout first. Returns kNoTexture, making
  // nothing, when OpenGL is off or the surface is larger than the largest
  // texture the library supports.
  static unsigned int CreateTexture(SDL_Surface* surface, unsigned int& tw, unsigned int& th);
};

#endif
