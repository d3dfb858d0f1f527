#include "graphics/opengl_canvas3d.h"

#include <GL/gl.h>

#include <string>
#include <unordered_map>

#include "foundation/file_writing.h"
#include "graphics/image_drawing.h"
#include "graphics/surface.h"
#include "graphics/texture_cache.h"

bool Lu3DOpenGLCanvas::sFirst = true;

namespace {

void AppendGLString(std::string& text, GLenum which) {
  if (const GLubyte* s = glGetString(which)) text += reinterpret_cast<const char*>(s);
  text += "\n";
}

// Writes what the graphics library says about itself, for bug reports.
void WriteGLInfo() {
  std::string text;
  AppendGLString(text, GL_VENDOR);
  AppendGLString(text, GL_RENDERER);
  AppendGLString(text, GL_VERSION);
  AppendGLString(text, GL_EXTENSIONS);
  // Written whole or not at all, and never through a link at its name.
  LuFileWriting::WriteFile("glinfo.txt", text.data(), text.size());
}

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

// The context state every textured draw shares.
void SharedTextureState() {
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

}  // namespace

Lu3DOpenGLCanvas::Lu3DOpenGLCanvas() {
  if (sFirst) {
    WriteGLInfo();
    sFirst = false;
  }
}

Lu3DOpenGLCanvas::~Lu3DOpenGLCanvas() {}

void Lu3DOpenGLCanvas::PushTransformation(const Lu3DTransformation& t) {
  float m[16];
  t.CopyToFloats(m);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glMultMatrixf(m);
}

Lu3DTransformation Lu3DOpenGLCanvas::GetTransformation() const {
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  return Lu3DTransformation(m);
}

void Lu3DOpenGLCanvas::PopTransformation() {
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void Lu3DOpenGLCanvas::PushName(Lu3DNamed* node) { glPushName(node ? node->GetName() : 0); }

void Lu3DOpenGLCanvas::PopName() { glPopName(); }

void Lu3DOpenGLCanvas::SetTextureParameters(unsigned int id, int wrap) {
  ParameterTable& table = Parameters();
  auto it = table.wraps.find(id);
  if (it != table.wraps.end() && it->second == wrap) return;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  table.wraps[id] = wrap;
}

void Lu3DOpenGLCanvas::ForgetTextureParameters(unsigned int id) { Parameters().wraps.erase(id); }

void Lu3DOpenGLCanvas::BindState(unsigned int id, int wrap) {
  if (!mRunTexturing) {
    SharedTextureState();
    mRunTexturing = mInRun;
  }
  glBindTexture(GL_TEXTURE_2D, id);
  SetTextureParameters(id, wrap);
}

void Lu3DOpenGLCanvas::TexturingOff() {
  if (mInRun) return;  // the run's next bind or its end decides
  glDisable(GL_TEXTURE_2D);
}

void Lu3DOpenGLCanvas::Untextured() {
  glDisable(GL_TEXTURE_2D);
  mRunTexturing = false;
}

void Lu3DOpenGLCanvas::BeginTextureRun() {
  mInRun = true;
  mRunTexturing = false;
}

void Lu3DOpenGLCanvas::EndTextureRun() {
  if (mRunTexturing) glDisable(GL_TEXTURE_2D);
  mInRun = false;
  mRunTexturing = false;
}

void Lu3DOpenGLCanvas::BindTexture(SDL_Surface* surface, unsigned int& width, unsigned int& height) {
  if (!surface) {
    TexturingOff();
    return;
  }
  LuTextureSize(surface->w, surface->h, LuMaxTextureSize(), width, height);
  if (!LuSurfaceInfo::IsTexture(surface)) {
    unsigned int tw, th;
    LuSurfaceInfo::SetTexture(surface, CreateTexture(surface, tw, th));
  }
  unsigned int id = LuSurfaceInfo::GetTextureId(surface);
  if (id == kNoTexture) {  // too large for the library: draw untextured
    Untextured();
    return;
  }
  BindState(id, GL_CLAMP);
}

void Lu3DOpenGLCanvas::BindTexture(SDL_Surface* surface, unsigned int& width, unsigned int& height,
                                   unsigned int textureWidth, unsigned int textureHeight) {
  if (!surface) {
    TexturingOff();
    return;
  }
  width = static_cast<unsigned int>(surface->w);
  height = static_cast<unsigned int>(surface->h);
  if (!LuSurfaceInfo::IsTexture(surface) && surface->w > 0 && surface->h > 0 && textureWidth > 0 && textureHeight > 0) {
    // The whole surface stretched over a texture of the asked size, so that
    // texture coordinates 0 to 1 cover it and repeat it.
    LuSurfacePtr scaled(CreateSurface(static_cast<int>(textureWidth), static_cast<int>(textureHeight), 0));
    if (scaled) {
      LuRect source(0, 0, surface->w, surface->h);
      LuRect target(0, 0, textureWidth, textureHeight);
      DrawScaledRect(scaled, surface, source, target, 255, 0);
      unsigned int tw, th;
      LuSurfaceInfo::SetTexture(surface, CreateTexture(scaled, tw, th));
    }
  }
  unsigned int id = LuSurfaceInfo::GetTextureId(surface);
  if (id == kNoTexture) {
    Untextured();
    return;
  }
  BindState(id, GL_REPEAT);
}

void Lu3DOpenGLCanvas::EnableLighting(bool on) {
  if (on)
    glEnable(GL_LIGHTING);
  else
    glDisable(GL_LIGHTING);
}
