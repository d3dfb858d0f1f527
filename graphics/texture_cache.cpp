#include "graphics/texture_cache.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "graphics/canvas3d.h"
#include "graphics/gl_check.h"
#include "graphics/gl_state_scope.h"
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

bool IsLive(unsigned int id) { return id != kNoTexture && LU_GL_CHECKED(glIsTexture(id)) == GL_TRUE; }

void DeleteTextureName(unsigned int id) {
  GLuint name = id;
  LU_GL_CHECK(glDeleteTextures(1, &name));
  LuForgetTextureParameters(name);
}

// A 1 x 1 texture made in the context the cache's textures live in (made
// again with the first texture of a context that lacks it), or kNoTexture.
// A context made afresh holds no texture until the cache makes one, so
// right after a mode change the marker's name is live only when it is
// still the same context.
GLuint sContextMarker = kNoTexture;
int sContextFirstGeneration = 0;

// GL_MAX_TEXTURE_SIZE as asked in the context that began at sMaxSizeAsked
// (0: not asked yet), and the cap of LuLimitTextureSize (0: none).
int sMaxSize = 0;
int sMaxSizeAsked = -1;
int sMaxSizeCap = 0;

// What a surface's making and its end mean to its record: a new surface
// never inherits a record left at its address; the last release deletes
// the surface's textures with its record.
void SurfaceEvent(SDL_Surface* surface, LuSurfaceEvent event) {
  if (event == LuSurfaceEvent::kMade) {
    Lu3DCanvas::RefreshTexture(surface, true);
  } else {
    Lu3DCanvas::RefreshTexture(surface, false);
    LuSurfaceInfo::DestroyInfo(surface);
  }
}

}  // namespace

void LuMarkOpenGLContext() {
  if (!Lu3DCanvas::sUseOpenGL || IsLive(sContextMarker)) return;
  LuGLStateScope restore;
  GLuint name = 0;
  LU_GL_CHECK(glGenTextures(1, &name));
  LU_GL_CHECK(glBindTexture(GL_TEXTURE_2D, name));
  const unsigned char texel[4] = {0, 0, 0, 0};
  LU_GL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel));
  sContextMarker = name;
}

void Lu3DCanvas::RefreshTexture(SDL_Surface* surface, bool fresh) {
  if (!surface) return;
  if (fresh) LuSurfaceInfo::ForgetInfo(surface);
  LuSurfaceInfo::RefreshTexture(surface);
}

LuSurfaceInfo::LuSurfaceInfo()
    : opaque(false), point(0, 0), alpha(255), interlaced(false), reducedTexture(false), mSerial(0) {}

LuSurfaceInfo::~LuSurfaceInfo() {}

LuTextureContext* LuSurfaceInfo::Current() {
  for (LuTextureContext& c : contexts)
    if (c.generation == gResizeGeneration) return &c;
  return nullptr;
}

void LuSurfaceInfo::RefreshTexture() {
  for (LuTextureContext& c : contexts) {
    if (c.generation == gResizeGeneration && Lu3DCanvas::sUseOpenGL && IsLive(c.id)) DeleteTextureName(c.id);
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
  // From the first record on, surfaces tell the cache of their making and
  // their end.
  LuSetSurfaceHook(SurfaceEvent);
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
  LuForgetTextureParameters(id);
  LuTextureContext* c = info->Current();
  if (!c) {
    info->contexts.push_back(LuTextureContext(id, gResizeGeneration));
    c = &info->contexts[info->contexts.size - 1];
  }
  c->id = id;
  // The size the texture maker gives this surface in this context.
  const LuTextureFit fit =
      Lu3DCanvas::sUseOpenGL ? LuTextureFit::For(surface->w, surface->h, LuMaxTextureSize()) : LuTextureFit();
  c->width = fit.width;
  c->height = fit.height;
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

// ---- Texture parameters

namespace {

// The wrap each texture name was last given, with linear filters, in the
// generation the table belongs to.
struct ParameterTable {
  std::unordered_map<unsigned int, int> wraps;
  int generation = 0;
};

ParameterTable& Parameters() {
  static ParameterTable* table = new ParameterTable;  // lives to the end of the process
  if (table->generation != gResizeGeneration) {
    table->wraps.clear();
    table->generation = gResizeGeneration;
  }
  return *table;
}

}  // namespace

void LuSetTextureParameters(unsigned int id, int wrap) {
  ParameterTable& table = Parameters();
  auto it = table.wraps.find(id);
  if (it != table.wraps.end() && it->second == wrap) return;
  LU_GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
  LU_GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
  LU_GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap));
  LU_GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap));
  table.wraps[id] = wrap;
}

void LuForgetTextureParameters(unsigned int id) { Parameters().wraps.erase(id); }

// ---- Texture sizes

void LuTextureSize(int w, int h, int maxSize, unsigned int& tw, unsigned int& th) {
  tw = 16;
  th = 16;
  while (static_cast<long>(tw) < w && static_cast<long>(tw) < maxSize) tw *= 2;
  while (static_cast<long>(th) < h && static_cast<long>(th) < maxSize) th *= 2;
}

int LuMaxTextureSize() {
  // The limit is the context's: asked again only in a context that a mode
  // change put in place of the one it was asked in. No answer (0, as
  // without a context) is asked again.
  if (sMaxSize <= 0 || sMaxSizeAsked != sContextFirstGeneration) {
    GLint size = 0;
    LU_GL_CHECK(glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size));
    sMaxSize = size;
    sMaxSizeAsked = sContextFirstGeneration;
  }
  return sMaxSizeCap > 0 && sMaxSizeCap < sMaxSize ? sMaxSizeCap : sMaxSize;
}

void LuLimitTextureSize(int maxSize) { sMaxSizeCap = maxSize > 0 ? maxSize : 0; }

LuTextureFit LuTextureFit::For(int w, int h, int maxSize) {
  LuTextureFit fit;
  LuTextureSize(w, h, maxSize, fit.texelsWide, fit.texelsHigh);
  // The longest edge a texture of this context has: a power of two, since
  // the doubling from 16 reaches no other length.
  long largest = 16;
  while (largest * 2 <= maxSize) largest *= 2;
  auto edge = [largest](int picture, int& upload, unsigned int& texels, unsigned int& extent) {
    upload = picture < 0 ? 0 : picture;
    extent = texels;
    if (picture <= largest) return false;
    upload = static_cast<int>(largest);
    texels = static_cast<unsigned int>(largest);
    extent = static_cast<unsigned int>(picture);
    return true;
  };
  const bool wide = edge(w, fit.uploadWidth, fit.texelsWide, fit.width);
  const bool tall = edge(h, fit.uploadHeight, fit.texelsHigh, fit.height);
  fit.reduced = wide || tall;
  return fit;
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
      if (survived && IsLive(c.id)) DeleteTextureName(c.id);
    }
    contexts.clear();
  }
  // Marked now, so that the next change can tell even if nothing is made.
  if (openGLScreen) LuMarkOpenGLContext();
  return survived;
}

int LuContextFirstGeneration() { return sContextFirstGeneration; }

// ---- Texture making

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

// A scratch surface, never shared or counted, freed with its scope.
struct ScratchFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Scratch = std::unique_ptr<SDL_Surface, ScratchFree>;

// A copy of a 1- or 4-byte picture scaled down to w x h (not larger than
// the picture): each pixel is the mean of the block of picture pixels it
// covers, its colour weighted by alpha when the picture has an alpha byte
// (at alphaByte), so that transparent pixels do not tint their neighbours.
Scratch ScaledDown(SDL_Surface* src, int w, int h, int alphaByte) {
  const SDL_PixelFormat& f = *src->format;
  Scratch out(SDL_CreateRGBSurface(0, w, h, f.BitsPerPixel, f.Rmask, f.Gmask, f.Bmask, f.Amask));
  if (!out) return out;
  const int bytes = f.BytesPerPixel;
  const bool weighted = bytes == 4 && alphaByte >= 0;
  for (int y = 0; y < h; ++y) {
    const int y0 = static_cast<int>(static_cast<int64_t>(y) * src->h / h);
    const int y1 = static_cast<int>(static_cast<int64_t>(y + 1) * src->h / h);
    unsigned char* row = static_cast<unsigned char*>(out->pixels) + static_cast<ptrdiff_t>(y) * out->pitch;
    for (int x = 0; x < w; ++x) {
      const int x0 = static_cast<int>(static_cast<int64_t>(x) * src->w / w);
      const int x1 = static_cast<int>(static_cast<int64_t>(x + 1) * src->w / w);
      uint64_t sum[4] = {0, 0, 0, 0};
      uint64_t coverage = 0;
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          const unsigned char* p = PCPointer(src, sy, sx, 0);
          const unsigned weight = weighted ? p[alphaByte] : 1;
          coverage += weight;
          for (int k = 0; k < bytes; ++k) sum[k] += weighted && k != alphaByte ? uint64_t{p[k]} * weight : p[k];
        }
      const uint64_t count = static_cast<uint64_t>(y1 - y0) * static_cast<uint64_t>(x1 - x0);
      unsigned char* q = row + static_cast<ptrdiff_t>(x) * bytes;
      for (int k = 0; k < bytes; ++k) {
        const uint64_t divisor = weighted && k != alphaByte ? coverage : count;
        q[k] = static_cast<unsigned char>(divisor ? (sum[k] + divisor / 2) / divisor : 0);
      }
    }
  }
  return out;
}

// Said once per picture: the player sees it less sharp than it is.
void TellReduced(SDL_Surface* surface, const LuTextureFit& fit, int maxSize) {
  LuSurfaceInfo* info = LuSurfaceInfo::GetInfo(surface);
  if (info->reducedTexture) return;
  info->reducedTexture = true;
  std::fprintf(stderr,
               "A %d x %d picture is larger than the largest OpenGL texture (%d x %d): it is drawn from a copy scaled "
               "down to %d x %d\n",
               surface->w, surface->h, maxSize, maxSize, fit.uploadWidth, fit.uploadHeight);
}

}  // namespace

unsigned int LuCreateTexture(SDL_Surface* surface, unsigned int& tw, unsigned int& th) {
  tw = th = 0;
  if (!surface || !Lu3DCanvas::sUseOpenGL) return kNoTexture;
  LuMarkOpenGLContext();
  const int maxSize = LuMaxTextureSize();
  if (maxSize <= 0) return kNoTexture;  // a context that tells no limit takes nothing
  const LuTextureFit fit = LuTextureFit::For(surface->w, surface->h, maxSize);
  tw = fit.width;
  th = fit.height;

  // 8-bit pixels are read as GL_ALPHA; 32-bit ones whose channel masks put
  // the bytes in an order OpenGL reads go up as they lie; anything else is
  // converted to the default layout first.
  const bool alphaOnly = surface->format->BytesPerPixel == 1;
  GLenum format = alphaOnly ? GL_ALPHA : UploadFormat(*surface->format);
  Scratch converted;
  if (format == 0) {
    Scratch layout(SDL_CreateRGBSurface(0, 1, 1, 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF));
    if (!layout) return kNoTexture;
    converted.reset(SDL_ConvertSurface(surface, layout->format, SDL_SWSURFACE));
    if (!converted) return kNoTexture;
    format = GL_ABGR_EXT;
  }
  SDL_Surface* source = converted ? converted.get() : surface;
  // A picture larger than the context takes goes up as a smaller copy
  // rather than not at all.
  Scratch reduced;
  if (fit.reduced) {
    reduced =
        ScaledDown(source, fit.uploadWidth, fit.uploadHeight, alphaOnly ? -1 : BytePosition(source->format->Amask));
    if (!reduced) return kNoTexture;
    TellReduced(surface, fit, maxSize);
    source = reduced.get();
  }

  // The binding and the unpack rows are the caller's again afterwards.
  LuGLStateScope restore;
  GLuint name = 0;
  LU_GL_CHECK(glGenTextures(1, &name));
  LuForgetTextureParameters(name);
  LU_GL_CHECK(glBindTexture(GL_TEXTURE_2D, name));
  const GLint internal = alphaOnly ? GL_ALPHA : GL_RGBA;
  const size_t texels = static_cast<size_t>(fit.texelsWide) * fit.texelsHigh;
  // A texture larger than its picture starts cleared to transparent black,
  // uploaded whole from zeroed memory, and the picture goes over it.
  std::unique_ptr<void, decltype(&std::free)> zeros(nullptr, &std::free);
  if (texels > static_cast<size_t>(source->w) * static_cast<size_t>(source->h))
    zeros.reset(std::calloc(texels, alphaOnly ? 1 : 4));
  LU_GL_CHECK(glPixelStorei(GL_UNPACK_ROW_LENGTH, 0));
  LU_GL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, internal, fit.texelsWide, fit.texelsHigh, 0,
                           alphaOnly ? GL_ALPHA : GL_RGBA, GL_UNSIGNED_BYTE, zeros.get()));

  LU_GL_CHECK(glPixelStorei(GL_UNPACK_ROW_LENGTH, source->pitch / source->format->BytesPerPixel));
  if (source->w > 0 && source->h > 0)
    LU_GL_CHECK(
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, source->w, source->h, format, GL_UNSIGNED_BYTE, source->pixels));
  return name;
}

unsigned int LuSurfaceTexture(SDL_Surface* surface, unsigned int& tw, unsigned int& th) {
  tw = th = 0;
  if (!surface) return kNoTexture;
  if (!LuSurfaceInfo::IsTexture(surface)) {
    unsigned int madeWide = 0, madeHigh = 0;
    LuSurfaceInfo::SetTexture(surface, LuCreateTexture(surface, madeWide, madeHigh));
  }
  // Made or not, the surface has an entry for this context now.
  const LuTextureContext* c = LuSurfaceInfo::GetInfo(surface)->Current();
  if (!c) return kNoTexture;
  tw = c->width;
  th = c->height;
  return c->id;
}
