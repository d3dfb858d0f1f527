#include "graphics/opengl_canvas3d.h"

#include <GL/gl.h>

#include <cmath>
#include <string>
#include <unordered_map>

#include "foundation/background_writer.h"
#include "graphics/gl_check.h"
#include "graphics/gl_state_scope.h"
#include "graphics/image_drawing.h"
#include "graphics/surface.h"
#include "graphics/texture_cache.h"

bool Lu3DOpenGLCanvas::sFirst = true;

namespace {

void AppendGLString(std::string& text, GLenum which) {
  if (const GLubyte* s = LU_GL_CHECKED(glGetString(which))) text += reinterpret_cast<const char*>(s);
  text += "\n";
}

// Writes what the graphics library says about itself, for bug reports.
void WriteGLInfo() {
  std::string text;
  AppendGLString(text, GL_VENDOR);
  AppendGLString(text, GL_RENDERER);
  AppendGLString(text, GL_VERSION);
  AppendGLString(text, GL_EXTENSIONS);
  // Written whole or not at all, and never through a link at its name, by
  // the writer thread: the first frame never waits for the disk. A report,
  // not the player's data: a failure to write it is not told.
  LuBackgroundWriter::Shared().Write("glinfo.txt", text, LuBackgroundWriter::Kind::kReport);
}

// The context state every textured draw shares.
void SharedTextureState() {
  LU_GL_CHECK(glEnable(GL_TEXTURE_2D));
  LU_GL_CHECK(glEnable(GL_BLEND));
  LU_GL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
  LU_GL_CHECK(glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE));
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
  LU_GL_CHECK(glMatrixMode(GL_MODELVIEW));
  LU_GL_CHECK(glPushMatrix());
  LU_GL_CHECK(glMultMatrixf(m));
}

Lu3DTransformation Lu3DOpenGLCanvas::GetTransformation() const {
  float m[16];
  LU_GL_CHECK(glGetFloatv(GL_MODELVIEW_MATRIX, m));
  return Lu3DTransformation(m);
}

void Lu3DOpenGLCanvas::PopTransformation() {
  LU_GL_CHECK(glMatrixMode(GL_MODELVIEW));
  LU_GL_CHECK(glPopMatrix());
}

void Lu3DOpenGLCanvas::PushName(Lu3DNamed* node) { LU_GL_CHECK(glPushName(node ? node->GetName() : 0)); }

void Lu3DOpenGLCanvas::PopName() { LU_GL_CHECK(glPopName()); }

unsigned int Lu3DOpenGLCanvas::CreateTexture(SDL_Surface* surface, unsigned int& tw, unsigned int& th) {
  return LuCreateTexture(surface, tw, th);
}

void Lu3DOpenGLCanvas::BindState(unsigned int id, int wrap) {
  if (!mRunTexturing) {
    SharedTextureState();
    mRunTexturing = mInRun;
  }
  LU_GL_CHECK(glBindTexture(GL_TEXTURE_2D, id));
  LuSetTextureParameters(id, wrap);
}

void Lu3DOpenGLCanvas::TexturingOff() {
  if (mInRun) return;  // the run's next bind or its end decides
  LU_GL_CHECK(glDisable(GL_TEXTURE_2D));
}

void Lu3DOpenGLCanvas::Untextured() {
  LU_GL_CHECK(glDisable(GL_TEXTURE_2D));
  mRunTexturing = false;
}

void Lu3DOpenGLCanvas::BeginTextureRun() {
  mInRun = true;
  mRunTexturing = false;
}

void Lu3DOpenGLCanvas::EndTextureRun() {
  if (mRunTexturing) LU_GL_CHECK(glDisable(GL_TEXTURE_2D));
  mInRun = false;
  mRunTexturing = false;
}

bool Lu3DOpenGLCanvas::OutsideView(const Lu3DPoint& centre, float radius) const {
  if (!(radius >= 0) || !std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z)) return false;
  GLfloat p[16], m[16];
  LU_GL_CHECK(glGetFloatv(GL_PROJECTION_MATRIX, p));
  LU_GL_CHECK(glGetFloatv(GL_MODELVIEW_MATRIX, m));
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
  unsigned int id = LuSurfaceTexture(surface, width, height);
  if (id == kNoTexture) {  // no texture could be made: draw untextured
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
    LU_GL_CHECK(glEnable(GL_LIGHTING));
  else
    LU_GL_CHECK(glDisable(GL_LIGHTING));
}

bool Lu3DOpenGLCanvas::EnableBlending(bool on) {
  const bool was = LU_GL_CHECKED(glIsEnabled(GL_BLEND)) == GL_TRUE;
  if (on)
    LU_GL_CHECK(glEnable(GL_BLEND));
  else
    LU_GL_CHECK(glDisable(GL_BLEND));
  return was;
}
