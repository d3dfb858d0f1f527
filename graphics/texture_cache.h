// The texture cache: the OpenGL side of every surface drawn through OpenGL.
// A surface itself knows nothing of OpenGL; its texture lives here, once
// per video-mode generation, in a record (LuSurfaceInfo) that the cache
// keeps beside the surface and that hears of the surface's making and its
// end through the one hook of graphics/surface.h, which the cache installs
// when it makes its first record. A record keeps its textures' sizes, and
// the largest texture size is asked once per context.
//
// At every video-mode change the application calls LuTexturesAfterModeChange,
// which raises gResizeGeneration, and each surface gets a fresh texture when
// next drawn. Whether the change replaced the OpenGL context depends on the
// platform (under X11 the context survives a resize or a switch to full
// screen), so the cache finds out each time: a texture it made in the
// context as a marker is still live only when the context survived. Then
// the textures of the earlier generations are still held by the context
// and are deleted; otherwise they went with their context and their names
// are forgotten.
//
// The records are kept in a side table keyed by the surface, because SDL
// 1.2's spare surface field is only 32 bits wide. That field holds the
// record's serial number instead, so a record left behind by a surface
// freed elsewhere is never taken for a new surface that happens to get the
// same address.
//
// Main thread only: the record table, the records it hands out and the
// textures are used without locks (the OpenGL context is current there).
#ifndef LUMORA_GRAPHICS_TEXTURE_CACHE_H
#define LUMORA_GRAPHICS_TEXTURE_CACHE_H

#include <SDL/SDL.h>

#include <cstdint>

#include "foundation/containers.h"
#include "graphics/geometry.h"

// Raised by one at every video-mode change (by LuTexturesAfterModeChange),
// before the views are given the new screen. Main thread only.
extern int gResizeGeneration;

// To be called right after every video-mode change, before the views are
// given the new screen; openGLScreen tells whether the new screen has an
// OpenGL context (which must then be current). Raises gResizeGeneration and
// leaves every record with no entry of an earlier generation: live textures
// of a context that survived are deleted, names of one that was replaced
// are forgotten. Returns whether the context survived. Main thread only.
bool LuTexturesAfterModeChange(bool openGLScreen);
// The first generation of the present OpenGL context: it survived every
// mode change from there to gResizeGeneration, so an OpenGL object made in
// any of those generations is still live (and still its maker's to delete).
int LuContextFirstGeneration();
// Makes sure the present context carries the cache's marker (see above);
// called by the makers of OpenGL objects that can outlive a mode change
// (textures here, buffer objects in 3D). The context must be current.
void LuMarkOpenGLContext();

// The texture name meaning "none" (all bits set).
const unsigned int kNoTexture = 0xFFFFFFFFu;

// The texture of a surface in one video-mode generation.
class LuTextureContext {
 public:
  unsigned int id;
  int generation;
  // The texture's edges in the surface's pixels (see LuTextureFit), kept
  // when the name is stored; 0 until then.
  unsigned int width = 0, height = 0;

  LuTextureContext() : id(kNoTexture), generation(0) {}
  LuTextureContext(unsigned int textureId, int gen) : id(textureId), generation(gen) {}
  virtual ~LuTextureContext() {}
};

class LuSurfaceInfo {
 public:
  // Drawn without alpha blending by the software image drawing.
  bool opaque;
  // Stored with the opaque flag; always (0, 0) and 255 in practice.
  LuPoint point;
  unsigned char alpha;
  // One entry per generation in which a texture was looked up or made.
  Luvector<LuTextureContext> contexts;
  // Asks the SDL canvas for the interlaced scaled blit.
  bool interlaced;
  // The picture was once larger than its context's largest texture and was
  // uploaded scaled down; set when that is said on standard error, so it
  // is said once per picture however often the texture is made again.
  bool reducedTexture;

  LuSurfaceInfo();
  virtual ~LuSurfaceInfo();

  // Deletes the current generation's texture when it is live and marks
  // every entry "none". Names of earlier generations belonged to a context
  // that is gone (the new context may have handed the same numbers to other
  // surfaces), so they are only forgotten, never deleted.
  void RefreshTexture();
  void DeleteTexture() { RefreshTexture(); }

  // The surface's record, made with the defaults on first use; null for a
  // null surface.
  static LuSurfaceInfo* GetInfo(SDL_Surface* surface);
  // The record if the surface has one, without making it.
  static LuSurfaceInfo* FindInfo(SDL_Surface* surface);
  // The entry of the current generation; null when there is none.
  LuTextureContext* Current();
  // Current generation's texture name; a lookup without an entry appends
  // (kNoTexture, generation). kNoTexture for a null surface.
  static unsigned int GetTextureId(SDL_Surface* surface);
  // Stores the current generation's name with its size for the surface.
  static void SetTexture(SDL_Surface* surface, unsigned int id);
  // Whether the current generation's name is a live OpenGL texture.
  static bool IsTexture(SDL_Surface* surface);
  static void RefreshTexture(SDL_Surface* surface);
  // Stores the three values; returns the previous opaque flag (false for a
  // null surface), so a save-and-restore pair leaves the flag as it was.
  static bool SetOpaque(SDL_Surface* surface, bool opaque, LuPoint point, unsigned char alpha);
  // Destroys the surface's record (its textures must have been dropped).
  static void DestroyInfo(SDL_Surface* surface);
  // Forgets the record at the surface's address without touching OpenGL
  // (for a surface that has just been created).
  static void ForgetInfo(SDL_Surface* surface);

 private:
  uint32_t mSerial;
  static LuSurfaceInfo* Find(SDL_Surface* surface, bool make);
};

// The surface's texture in the current generation, made and stored on first
// use, or kNoTexture when it cannot be made; tw and th receive the
// texture's edges in the surface's pixels either way (0 for a null
// surface). OpenGL must be on.
unsigned int LuSurfaceTexture(SDL_Surface* surface, unsigned int& tw, unsigned int& th);
// Makes a texture of the smallest power-of-two size from 16 that holds the
// surface (tw, th receive its edges in the surface's pixels) with the
// surface's pixels in its top-left corner and transparent black elsewhere:
// alpha-only for 8-bit surfaces, otherwise RGBA. Surfaces of other depths
// are converted to the default 32-bit layout first; a surface larger than
// the context's largest texture is uploaded scaled down to fit (see
// LuTextureFit), which is said once per surface on standard error. Returns
// kNoTexture, making nothing, when OpenGL is off or a scratch copy cannot
// be made. (Lu3DOpenGLCanvas::CreateTexture is this.)
unsigned int LuCreateTexture(SDL_Surface* surface, unsigned int& tw, unsigned int& th);

// Sets the bound texture's (id's) filters to GL_LINEAR and its wrap to
// wrap (GL_CLAMP or GL_REPEAT) unless this texture was last given the same:
// they are the texture's own state, kept by OpenGL between frames. A new
// texture starts with none recorded; a new video-mode generation forgets
// every record.
void LuSetTextureParameters(unsigned int id, int wrap);
// Forgets what LuSetTextureParameters recorded for the name (a texture just
// made under it starts with OpenGL's defaults).
void LuForgetTextureParameters(unsigned int id);

// Texture edge lengths for a w x h surface: from 16, doubled while below
// the surface's edge and below maxSize.
void LuTextureSize(int w, int h, int maxSize, unsigned int& tw, unsigned int& th);
// GL_MAX_TEXTURE_SIZE of the current context, asked once per context (a
// context that a mode change replaced is asked again), and no more than
// the cap of LuLimitTextureSize.
int LuMaxTextureSize();
// Caps LuMaxTextureSize at maxSize below the context's own limit (0 lifts
// the cap), to see what a card with smaller textures does. Main thread
// only.
void LuLimitTextureSize(int maxSize);

// How a w x h picture goes into one texture of a context whose largest
// texture edge is maxSize. An edge longer than the largest power of two
// within the limit is scaled down to it (the same picture in fewer texels),
// and the texture then spans that edge exactly; an edge that fits gets the
// texture edge of LuTextureSize.
struct LuTextureFit {
  // The picture's edges as uploaded.
  int uploadWidth = 0, uploadHeight = 0;
  // The texture's edges in texels.
  unsigned int texelsWide = 16, texelsHigh = 16;
  // The texture's edges in the picture's own pixels: texture coordinate
  // x / width reaches the picture's column x.
  unsigned int width = 16, height = 16;

  // Whether the picture is uploaded scaled down.
  bool reduced = false;

  static LuTextureFit For(int w, int h, int maxSize);
};

#endif
