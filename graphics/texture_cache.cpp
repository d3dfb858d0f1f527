#include "graphics/texture_cache.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <unordered_map>

#include "graphics/canvas3d.h"
#include "graphics/gl_check.h"
#include "graphics/gl_state_scope.h"
#include "graphics/opengl_canvas3d.h"
#include "graphics/surface.h"

int gResizeGeneration = 0;

namespace {

// Records by surface. Main thread only, like the records it hands out and
// the textures: nothing here is locked.
struct RecordTable {
  std::unordered_map<SDL_Surface*, LuSurfaceInfo*> records;
  uint32_t nextSerial = 0;
};

RecordTable& Table() {
  static RecordTable* table = new RecordTable;  // lives to the end of the process
  return *table;
}

bool IsLive(unsigned int id) { return id != kNoTexture && glIsTexture(id) == GL_TRUE; }

// A 1 x 1 texture made in the context the cache's textures live in (made
// again with the first texture of a context that lacks it), or kNoTexture.
// A context made afresh holds no texture until the cache makes one, so
// right after a mode change the marker's name is live only when it is
// still the same context.
GLuint sContextMarker = kNoTexture;
int sContextFirstGeneration = 0;

}  // namespace

void LuMarkOpenGLContext() {
  if (!Lu3DCanvas::sUseOpenGL || IsLive(sContextMarker)) return;
  LuGLStateScope restore;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  const unsigned char texel[4] = {0, 0, 0, 0};
  LU_GL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel));
  sContextMarker = name;
}

namespace {

// Memory position (0 = first byte) of the channel a 32-bit mask selects, or
// -1 when the mask is not one whole byte.
int BytePosition(Uint32 mask) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (mask != (0xFFu << shift)) continue;
    return SDL_BYTEORDER == SDL_LIL_ENDIAN ? shift / 8 : 3 - shift / 8;
  }
  return -1;
}

// The OpenGL format that reads a 32-bit surface's bytes as they lie in
// memory, or 0 when none does (no alpha channel, or channels out of any
// order OpenGL knows).
GLenum UploadFormat(const SDL_PixelFormat& f) {
  if (f.BytesPerPixel != 4) return 0;
  int r = BytePosition(f.Rmask), g = BytePosition(f.Gmask);
  int b = BytePosition(f.Bmask), a = BytePosition(f.Amask);
  if (r < 0 || g < 0 || b < 0 || a < 0) return 0;
  if (r == 0 && g == 1 && b == 2 && a == 3) return GL_RGBA;
  if (b == 0 && g == 1 && r == 2 && a == 3) return GL_BGRA;
  if (a == 0 && b == 1 && g == 2 && r == 3) return GL_ABGR_EXT;
  return 0;
}

}  // namespace

LuSurfaceInfo::LuSurfaceInfo() : opaque(false), point(0, 0), alpha(255), interlaced(false), mSerial(0) {}

LuSurfaceInfo::~LuSurfaceInfo() {}

LuTextureContext* LuSurfaceInfo::Current() {
  for (LuTextureContext& c : contexts)
    if (c.generation == gResizeGeneration) return &c;
  return nullptr;
}

void LuSurfaceInfo::RefreshTexture() {
  for (LuTextureContext& c : contexts) {
    if (c.generation == gResizeGeneration && Lu3DCanvas::sUseOpenGL && IsLive(c.id)) {
      GLuint name = c.id;
      LU_GL_CHECK(glDeleteTextures(1, &name));
      Lu3DOpenGLCanvas::ForgetTextureParameters(name);
    }
    c.id = kNoTexture;
  }
}

LuSurfaceInfo* LuSurfaceInfo::Find(SDL_Surface* surface, bool make) {
  if (!surface) return nullptr;
  RecordTable& table = Table();
  auto it = table.records.find(surface);
  if (it != table.records.end()) {
    if (it->second->mSerial == surface->unused1) return it->second;
    // Left behind by an earlier surface at this address.
    delete it->second;
    table.records.erase(it);
  }
  if (!make) return nullptr;
  LuSurfaceInfo* info = new LuSurfaceInfo;
  if (++table.nextSerial == 0) ++table.nextSerial;  // 0 marks "no record"
  info->mSerial = table.nextSerial;
  surface->unused1 = info->mSerial;
  table.records[surface] = info;
  return info;
}

LuSurfaceInfo* LuSurfaceInfo::GetInfo(SDL_Surface* surface) { return Find(surface, true); }

LuSurfaceInfo* LuSurfaceInfo::FindInfo(SDL_Surface* surface) { return Find(surface, false); }

unsigned int LuSurfaceInfo::GetTextureId(SDL_Surface* surface) {
  LuSurfaceInfo* info = GetInfo(surface);
  if (!info) return kNoTexture;
  if (LuTextureContext* c = info->Current()) return c->id;
  info->contexts.push_back(LuTextureContext(kNoTexture, gResizeGeneration));
  return kNoTexture;
}

void LuSurfaceInfo::SetTexture(SDL_Surface* surface, unsigned int id) {
  LuSurfaceInfo* info = GetInfo(surface);
  if (!info) return;
  // Whatever the name held before, its filters and wrap are set afresh.
  Lu3DOpenGLCanvas::ForgetTextureParameters(id);
  if (LuTextureContext* c = info->Current())
    c->id = id;
  else
    info->contexts.push_back(LuTextureContext(id, gResizeGeneration));
}

bool LuSurfaceInfo::IsTexture(SDL_Surface* surface) {
  if (!surface || !Lu3DCanvas::sUseOpenGL) return false;
  return IsLive(GetTextureId(surface));
}

void LuSurfaceInfo::RefreshTexture(SDL_Surface* surface) {
  if (LuSurfaceInfo* info = FindInfo(surface)) info->RefreshTexture();
}

bool LuSurfaceInfo::SetOpaque(SDL_Surface* surface, bool isOpaque, LuPoint at, unsigned char a) {
  LuSurfaceInfo* info = GetInfo(surface);
  if (!info) return false;
  bool previous = info->opaque;
  info->opaque = isOpaque;
  info->point = at;
  info->alpha = a;
  return previous;
}

void LuSurfaceInfo::DestroyInfo(SDL_Surface* surface) {
  if (!surface) return;
  RecordTable& table = Table();
  auto it = table.records.find(surface);
  if (it == table.records.end()) return;
  LuSurfaceInfo* info = it->second;
  table.records.erase(it);
  surface->unused1 = 0;
  delete info;
}

void LuSurfaceInfo::ForgetInfo(SDL_Surface* surface) {
  if (!surface) return;
  DestroyInfo(surface);
  surface->unused1 = 0;
}

void LuTextureSize(int w, int h, int maxSize, unsigned int& tw, unsigned int& th) {
  tw = 16;
  th = 16;
  while (static_cast<long>(tw) < w && static_cast<long>(tw) < maxSize) tw *= 2;
  while (static_cast<long>(th) < h && static_cast<long>(th) < maxSize) th *= 2;
}

int LuMaxTextureSize() {
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  return size;
}

bool LuTexturesAfterModeChange(bool openGLScreen) {
  bool survived = openGLScreen && Lu3DCanvas::sUseOpenGL && IsLive(sContextMarker);
  ++gResizeGeneration;
  if (!survived) {
    sContextMarker = kNoTexture;  // gone with its context, or none
    sContextFirstGeneration = gResizeGeneration;
  }
  for (auto& record : Table().records) {
    Luvector<LuTextureContext>& contexts = record.second->contexts;
    for (LuTextureContext& c : contexts) {
      // A name of the surviving context that the cache made is still the
      // cache's: no other texture can have been given it while it lived.
      if (survived && IsLive(c.id)) {
        GLuint name = c.id;
        glDeleteTextures(1, &name);
      }
    }
    contexts.clear();
  }
  // Marked now, so that the next change can tell even if nothing is made.
  if (openGLScreen) LuMarkOpenGLContext();
  return survived;
}

int LuContextFirstGeneration() { return sContextFirstGeneration; }

unsigned int Lu3DOpenGLCanvas::CreateTexture(SDL_Surface* surface, unsigned int& tw, unsigned int& th) {
  tw = th = 0;
  if (!surface || !Lu3DCanvas::sUseOpenGL) return kNoTexture;
  LuMarkOpenGLContext();
  int maxSize = LuMaxTextureSize();
  LuTextureSize(surface->w, surface->h, maxSize, tw, th);
  // A picture the library cannot hold would give a blank texture that
  // looks valid; make none, so the caller draws untextured.
  if (surface->w > maxSize || surface->h > maxSize) return kNoTexture;

  // 8-bit pixels are read as GL_ALPHA; 32-bit ones whose channel masks put
  // the bytes in an order OpenGL reads go up as they lie; anything else is
  // converted to the default layout first.
  bool alphaOnly = surface->format->BytesPerPixel == 1;
  GLenum format = alphaOnly ? GL_ALPHA : UploadFormat(*surface->format);
  SDL_Surface* converted = nullptr;  // scratch copy, never shared or counted
  if (format == 0) {
    SDL_Surface* layout = SDL_CreateRGBSurface(0, 1, 1, 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF);
    if (!layout) return kNoTexture;
    converted = SDL_ConvertSurface(surface, layout->format, SDL_SWSURFACE);
    SDL_FreeSurface(layout);
    if (!converted) return kNoTexture;
    format = GL_ABGR_EXT;
  }
  SDL_Surface* source = converted ? converted : surface;

  // The binding and the unpack rows are the caller's again afterwards.
  LuGLStateScope restore;
  GLuint name = 0;
  glGenTextures(1, &name);
  ForgetTextureParameters(name);
  glBindTexture(GL_TEXTURE_2D, name);
  LU_GL_CHECK(
      glTexImage2D(GL_TEXTURE_2D, 0, alphaOnly ? GL_ALPHA : GL_RGBA, tw, th, 0, format, GL_UNSIGNED_BYTE, nullptr));

  if (static_cast<unsigned long>(tw) * th >
      static_cast<unsigned long>(source->w) * static_cast<unsigned long>(source->h)) {
    LuSurfacePtr clear(CreateSurface(tw, th, kSurfaceRGBA));
    if (clear) {
      std::memset(clear->pixels, 0, static_cast<size_t>(clear->pitch) * clear->h);
      glPixelStorei(GL_UNPACK_ROW_LENGTH, clear->pitch / clear->format->BytesPerPixel);
      LU_GL_CHECK(glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tw, th, GL_ABGR_EXT, GL_UNSIGNED_BYTE, clear->pixels));
    }
  }

  glPixelStorei(GL_UNPACK_ROW_LENGTH, source->pitch / source->format->BytesPerPixel);
  if (source->w > 0 && source->h > 0)
    LU_GL_CHECK(
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, source->w, source->h, format, GL_UNSIGNED_BYTE, source->pixels));
  if (converted) SDL_FreeSurface(converted);
  return name;
}
