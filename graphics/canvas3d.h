// The 3D drawing target handed to every 3D node, and the process-wide
// OpenGL switch that the 2D drawing code also consults before any OpenGL
// call.
#ifndef LUMORA_GRAPHICS_CANVAS3D_H
#define LUMORA_GRAPHICS_CANVAS3D_H

#include <SDL/SDL.h>

#include "graphics/transformation3d.h"

// What a 3D canvas pushes on the OpenGL name stack: a thing with a 32-bit
// name (addresses do not fit the stack). 3D nodes are named things.
class Lu3DNamed {
 public:
  // Unique among the things named in this run; 0 names nothing.
  unsigned int GetName() const { return mName; }

 protected:
  explicit Lu3DNamed(unsigned int name) : mName(name) {}
  ~Lu3DNamed() {}

 private:
  unsigned int mName;
};

class Lu3DCanvas {
 public:
  // OpenGL drawing is in use (set by the application at start-up). With it
  // false no OpenGL call is made anywhere. Both switches: main thread only.
  static bool sUseOpenGL;
  // Kept for the command line; nothing draws differently on it.
  static bool sUseD3D;

  // Polygons of the nodes drawn in this frame, counted alike whether or not
  // a node left them out for lying outside the view.
  int polygonCount;

  Lu3DCanvas() : polygonCount(0) {}
  virtual ~Lu3DCanvas() {}

  virtual void PushTransformation(const Lu3DTransformation& t) = 0;
  virtual Lu3DTransformation GetTransformation() const = 0;
  virtual void PopTransformation() = 0;
  // Pushes the thing's name (0 for null).
  virtual void PushName(Lu3DNamed* node) = 0;
  virtual void PopName() = 0;
  virtual void BindTexture(SDL_Surface* surface, unsigned int& width, unsigned int& height) = 0;
  virtual void BindTexture(SDL_Surface* surface, unsigned int& width, unsigned int& height, unsigned int textureWidth,
                           unsigned int textureHeight) = 0;
  virtual void EnableLighting(bool on) = 0;
  // Switches blending on or off for the untextured draws that follow (a
  // textured bind switches it on again) and answers whether it was on.
  // Opaque geometry draws the same pixels either way, without reading the
  // frame buffer. The default changes nothing and answers false.
  virtual bool EnableBlending(bool on) {
    (void)on;
    return false;
  }
  // A run of textured draws that share one texture state: between the two
  // calls a bind sets the blending and the texture environment only once,
  // and switching texturing off waits for the next untextured need (the
  // run's end, or a texture that cannot be made). Only textured draws
  // (each binding its own texture) may happen inside a run. Runs do not
  // nest. The defaults do nothing.
  virtual void BeginTextureRun() {}
  virtual void EndTextureRun() {}
  // Whether the ball of the radius about centre (in the present
  // transformation's coordinates) lies wholly outside the view volume, so
  // that nothing inside it can reach a pixel: a node may then skip its
  // geometry. The default knows no view and answers false.
  virtual bool OutsideView(const Lu3DPoint& centre, float radius) const {
    (void)centre;
    (void)radius;
    return false;
  }

  static bool UseOpenGL() { return sUseOpenGL; }
  static bool UseD3D() { return false; }
  // Drops the textures made from surface (see LuSurfaceInfo::RefreshTexture).
  // With fresh set the surface is new: any record left at its address by an
  // earlier surface is forgotten first. Defined with the texture cache
  // (graphics/texture_cache.cpp), which the interface does not include.
  static void RefreshTexture(SDL_Surface* surface, bool fresh);
};

#endif
