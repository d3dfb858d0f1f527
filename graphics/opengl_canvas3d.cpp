#include "graphics/opengl_canvas3d.h"

#include <GL/gl.h>

#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>

#include "foundation/file_writing.h"
#include "graphics/gl_check.h"
#include "graphics/gl_state_scope.h"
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
  LU_GL_CHECK(glPushMatrix());
  glMultMatrixf(m);
}

Lu3DTransformation Lu3DOpenGLCanvas::GetTransformation() const {
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  return Lu3DTransformation(m);
}

void Lu3DOpenGLCanvas::PopTransformation() {
  glMatrixMode(GL_MODELVIEW);
  LU_GL_CHECK(glPopMatrix());
}

void Lu3DOpenGLCanvas::PushName(Lu3DNamed* node) { LU_GL_CHECK(glPushName(node ? node->GetName() : 0)); }

void Lu3DOpenGLCanvas::PopName() { LU_GL_CHECK(glPopName()); }

void Lu3DOpenGLCanvas::SetTextureParameters(unsigned int id, int wrap) {
  ParameterTable& table = Parameters();
  auto it = table.wraps.find(id);
  if (it != table.wraps.end() && it->second == wrap) return;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  LU_GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap));
  table.wraps[id] = wrap;
}

void Lu3DOpenGLCanvas::ForgetTextureParameters(unsigned int id) { Parameters().wraps.erase(id); }

void Lu3DOpenGLCanvas::BindState(unsigned int id, int wrap) {
  if (!mRunTexturing) {
    SharedTextureState();
    mRunTexturing = mInRun;
  }
  LU_GL_CHECK(glBindTexture(GL_TEXTURE_2D, id));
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

bool Lu3DOpenGLCanvas::OutsideView(const Lu3DPoint& centre, float radius) const {
  if (!(radius >= 0) || !std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z)) return false;
  GLfloat p[16], m[16];
  glGetFloatv(GL_PROJECTION_MATRIX, p);
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  // Rows of clip = projection * model-view (both column-major), in double.
  double clip[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += static_cast<double>(p[k * 4 + r]) * m[c * 4 + k];
      clip[r][c] = sum;
    }
  // Inside the view -w <= x, y, z <= w: each bound is the plane w +- x (y,
  // z) >= 0 in the node's own coordinates.
  const double margin = radius * 1.01 + 1.0;
  for (int axis = 0; axis < 3; ++axis) {
    for (int sign = -1; sign <= 1; sign += 2) {
      double plane[4];
      for (int c = 0; c < 4; ++c) plane[c] = clip[3][c] + sign * clip[axis][c];
      const double length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
      if (!(length > 0) || !std::isfinite(length)) continue;
      const double distance = plane[0] * centre.x + plane[1] * centre.y + plane[2] * centre.z + plane[3];
      if (distance < -margin * length) return true;
    }
  }
  return false;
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

bool Lu3DOpenGLCanvas::EnableBlending(bool on) {
  const bool was = glIsEnabled(GL_BLEND) == GL_TRUE;
  if (on)
    glEnable(GL_BLEND);
  else
    glDisable(GL_BLEND);
  return was;
}

void Lu3DOpenGLCanvas::FillRect(const LuRect& rect, const LuColor& colour) {
  if (rect.IsEmpty()) return;
  GLfloat x = static_cast<GLfloat>(rect.x), y = static_cast<GLfloat>(rect.y);
  GLfloat w = static_cast<GLfloat>(rect.w), h = static_cast<GLfloat>(rect.h);
  glColor3ub(colour.r, colour.g, colour.b);
  glBegin(GL_QUADS);
  glVertex2f(x, y);
  glVertex2f(x, y + h);
  glVertex2f(x + w, y + h);
  glVertex2f(x + w, y);
  LU_GL_CHECK(glEnd());
  glColor3ub(255, 255, 255);
}

void Lu3DOpenGLCanvas::DrawTexturedRect(SDL_Surface* src, const LuRect& srcRect, const LuRect& dstRect,
                                        unsigned char opacity, bool keepState) {
  if (!src || !src->format || dstRect.IsEmpty()) return;
  // Setting state to what it already is costs OpenGL nothing; putting it
  // back after every rectangle makes each one a draw of its own.
  std::optional<LuGLStateScope> restore;
  if (!keepState) restore.emplace();
  unsigned int tw = 0, th = 0;
  if (LuSurfaceInfo::IsTexture(src)) {
    LuTextureSize(src->w, src->h, LuMaxTextureSize(), tw, th);
  } else {
    unsigned int made = CreateTexture(src, tw, th);
    if (made == kNoTexture) return;
    LuSurfaceInfo::SetTexture(src, made);
  }
  if (tw == 0 || th == 0) return;
  const bool is32 = src->format->BytesPerPixel == 4;
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (is32) glColor4ub(255, 255, 255, opacity);
  const unsigned int id = LuSurfaceInfo::GetTextureId(src);
  glBindTexture(GL_TEXTURE_2D, id);
  LU_GL_CHECK(glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE));
  SetTextureParameters(id, GL_REPEAT);
  GLfloat fw = static_cast<GLfloat>(tw), fh = static_cast<GLfloat>(th);
  GLfloat s0 = srcRect.x / fw, t0 = srcRect.y / fh;
  GLfloat s1 = (static_cast<GLfloat>(srcRect.x) + srcRect.w) / fw;
  GLfloat t1 = (static_cast<GLfloat>(srcRect.y) + srcRect.h) / fh;
  GLfloat dx = static_cast<GLfloat>(dstRect.x), dy = static_cast<GLfloat>(dstRect.y);
  GLfloat dw = static_cast<GLfloat>(dstRect.w), dh = static_cast<GLfloat>(dstRect.h);
  glBegin(GL_QUADS);
  glNormal3f(0, 0, -1);
  glTexCoord2f(s0, t0);
  glVertex2f(dx, dy);
  glTexCoord2f(s0, t1);
  glVertex2f(dx, dy + dh);
  glTexCoord2f(s1, t1);
  glVertex2f(dx + dw, dy + dh);
  glTexCoord2f(s1, t0);
  glVertex2f(dx + dw, dy);
  LU_GL_CHECK(glEnd());
  if (is32) glColor4ub(255, 255, 255, 255);
}
