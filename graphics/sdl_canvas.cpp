#include "graphics/sdl_canvas.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/canvas3d.h"
#include "graphics/font.h"
#include "graphics/gl_check.h"
#include "graphics/gl_state_scope.h"
#include "graphics/image_drawing.h"
#include "graphics/lines_polygons.h"
#include "graphics/opengl_drawing.h"
#include "graphics/surface.h"
#include "graphics/texture_cache.h"
#include "graphics/vector_shape.h"

namespace {

bool PureTranslation(const LuFloatTransformation& t) { return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1; }
bool AxisAligned(const LuFloatTransformation& t) { return t.b == 0 && t.c == 0; }

Uint32 ColourPixel(SDL_Surface* s, const LuColor& c) { return SDL_MapRGBA(s->format, c.r, c.g, c.b, 255); }

// The four corners of a w x h rectangle at the origin, mapped by t.
void Corners(const LuFloatTransformation& t, int w, int h, LuPoint* out) {
  out[0] = t * LuPoint{0, 0};
  out[1] = t * LuPoint{w, 0};
  out[2] = t * LuPoint{w, h};
  out[3] = t * LuPoint{0, h};
}

int Clamp16(long long v) { return static_cast<int>(std::min<long long>(std::max<long long>(v, 0), 65535)); }
int ClampSigned16(long long v) { return static_cast<int>(std::min<long long>(std::max<long long>(v, -32768), 32767)); }

// GLU tessellator callbacks (even-odd fill, as the software filler), in the
// order the tessellator calls them: vertices come between begin and end.
void GLAPIENTRY TessBegin(GLenum type) { glBegin(type); }
void GLAPIENTRY TessVertex(void* data) { glVertex3dv(static_cast<GLdouble*>(data)); }
void GLAPIENTRY TessEnd() { LU_GL_CHECK(glEnd()); }
void GLAPIENTRY TessCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* user) {
  auto* extra = static_cast<std::vector<GLdouble*>*>(user);
  GLdouble* v = new GLdouble[3]{coords[0], coords[1], coords[2]};
  extra->push_back(v);
  *out = v;
}

}  // namespace

LuSDLCanvas::LuSDLCanvas(SDL_Surface* target, const LuRect& canvasRect) : LuCanvas(canvasRect), surface(target) {
  if (Lu3DCanvas::UseOpenGL() && surface && (surface->flags & SDL_OPENGL)) blank = false;
}

LuSDLCanvas::~LuSDLCanvas() { EndTextureRun(); }

bool LuSDLCanvas::IsOpenGL() { return surface && (surface->flags & SDL_OPENGL) != 0; }
bool LuSDLCanvas::UseGL() { return IsOpenGL() && Lu3DCanvas::UseOpenGL(); }
bool LuSDLCanvas::Software() { return surface && !(surface->flags & SDL_OPENGL) && surface->pixels; }

void LuSDLCanvas::Clip(const LuRect& r) {
  if (!surface) return;
  long long x0 = r.x, y0 = r.y;
  long long x1 = static_cast<long long>(r.x) + r.w;
  long long y1 = static_cast<long long>(r.y) + r.h;
  if (!(surface->flags & SDL_OPENGL)) {
    // Limited to the surface, so the rasteriser never writes beyond it.
    x0 = std::max<long long>(x0, 0);
    y0 = std::max<long long>(y0, 0);
    x1 = std::min<long long>(x1, surface->w);
    y1 = std::min<long long>(y1, surface->h);
  }
  // On an OpenGL surface the rectangle only places the clip planes, which
  // may lie anywhere in the panel's frame (a panel's surface is a 1 x 1
  // stand-in), so it is kept as given within the 16-bit fields.
  x0 = ClampSigned16(x0);
  y0 = ClampSigned16(y0);
  surface->clip_rect.x = static_cast<Sint16>(x0);
  surface->clip_rect.y = static_cast<Sint16>(y0);
  surface->clip_rect.w = static_cast<Uint16>(x1 > x0 ? Clamp16(x1 - x0) : 0);
  surface->clip_rect.h = static_cast<Uint16>(y1 > y0 ? Clamp16(y1 - y0) : 0);
}

void LuSDLCanvas::Clear(const LuRect& r) {
  if (!surface) return;
  const LuFloatTransformation& T = Transformation();
  if (UseGL()) {
    // Transparent black written without blending; blending is back as it
    // was when the scope ends.
    EndTextureRun();
    LuGLStateScope restore;
    Begin3D();
    LU_GL_CHECK(glDisable(GL_BLEND));
    LU_GL_CHECK(glColor4ub(0, 0, 0, 0));
    glBegin(GL_QUADS);
    glVertex2f(static_cast<GLfloat>(r.x), static_cast<GLfloat>(r.y));
    glVertex2f(static_cast<GLfloat>(r.x), static_cast<GLfloat>(r.y) + r.h);
    glVertex2f(static_cast<GLfloat>(r.x) + r.w, static_cast<GLfloat>(r.y) + r.h);
    glVertex2f(static_cast<GLfloat>(r.x) + r.w, static_cast<GLfloat>(r.y));
    LU_GL_CHECK(glEnd());
    LU_GL_CHECK(glColor4ub(255, 255, 255, 255));
    End3D();
    return;
  }
  if (!Software()) return;
  if (AxisAligned(T)) {
    LuRect mapped = r;
    T.Apply(mapped);
    ::DrawRect(surface, mapped, 0u, 0);
  } else {
    LuCanvasTranslator shift(*this, r.x, r.y);
    LuPoint corners[4];
    Corners(Transformation(), static_cast<int>(r.w), static_cast<int>(r.h), corners);
    ::DrawAntiAliasedPolygon(surface, corners, 0, 0, 4, 0u, 0);
  }
}

void LuSDLCanvas::DrawRect(SDL_Surface* image, const LuRect& source, const LuRect& destination) {
  const unsigned char opacity = Opacity();
  if (image && UseGL()) {
    primitiveCount += 2;
    // The picture joins the run of pictures before it (see EndTextureRun):
    // setting a clip plane or texture state to what it already is costs
    // OpenGL nothing, while switching it off and on again after every
    // picture makes each one a draw of its own.
    // The planes and the matrix are set again only when they change, so
    // the glyphs of a line of text go to OpenGL as one draw. Compared bit
    // for bit: equal values give OpenGL the same matrices as before.
    if (!mTextureRun) {
      mTextureRun.reset(new LuGLStateScope());
      // Every picture is blended by its alpha, so a fragment of alpha 0
      // leaves its pixel as it was: an alpha test that drops those changes
      // nothing on the screen and costs the renderer a test a pixel. Kept
      // where depth is written, which the test does hold back.
      GLboolean depthWrites = GL_TRUE;
      LU_GL_CHECK(glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites));
      mRunAlphaTest = !depthWrites && LU_GL_CHECKED(glIsEnabled(GL_ALPHA_TEST)) == GL_TRUE;
      if (mRunAlphaTest) LU_GL_CHECK(glDisable(GL_ALPHA_TEST));
    }
    const SDL_Rect& clip = surface->clip_rect;
    if (!mRunPlanes || std::memcmp(&clip, &mRunClip, sizeof clip) != 0 ||
        std::memcmp(&transformation3D, &mRunFrame, sizeof mRunFrame) != 0) {
      Clip3D();
      mRunPlanes = true;
      mRunClip = clip;
      mRunFrame = transformation3D;
    }
    const LuFloatTransformation& T = Transformation();
    if (!mRunPushed || std::memcmp(&T, &mRunTransformation, sizeof T) != 0) {
      if (mRunPushed) PopGLTransformation();
      PushGLTransformation();
      mRunPushed = true;
      mRunTransformation = T;
    }
    LuOpenGLDrawTexturedRect(image, source, destination, opacity, true);
    return;
  }
  if (!image || !Software()) {
    blank = false;
    return;
  }
  const LuFloatTransformation& T = Transformation();
  // The filtering switch, read once for this image.
  const LuSampling sampling = CurrentSampling();
  if (PureTranslation(T)) {
    LuRect moved = destination;
    moved.x += static_cast<int32_t>(std::trunc(T.tx));
    moved.y += static_cast<int32_t>(std::trunc(T.ty));
    if (blank && interlace == 0) {
      // The first image on an empty canvas is copied, not blended.
      bool previous = LuSurfaceInfo::SetOpaque(image, true, LuPoint{0, 0}, 255);
      ::DrawRect(surface, image, source, moved, opacity, interlace);
      LuSurfaceInfo::SetOpaque(image, previous, LuPoint{0, 0}, 255);
    } else {
      ::DrawRect(surface, image, source, moved, opacity, interlace);
    }
  } else if (AxisAligned(T) && LuSurfaceInfo::FindInfo(image) && LuSurfaceInfo::FindInfo(image)->interlaced) {
    LuRect mapped = destination;
    T.Apply(mapped);
    DrawScaledInterlacedRect(surface, image, source, mapped, opacity, interlace, sampling);
  } else if (AxisAligned(T) && T.d == 1 && static_cast<float>(T.a) > 0) {
    LuRect mapped = destination;
    T.Apply(mapped);
    DrawXScaledRect(surface, image, source, mapped, opacity, interlace, sampling);
  } else if (AxisAligned(T) && static_cast<float>(T.a) > 0 && static_cast<float>(T.d) > 0) {
    LuFloatRect mapped(static_cast<float>(destination.x), static_cast<float>(destination.y),
                       static_cast<float>(destination.w), static_cast<float>(destination.h));
    T.Apply(mapped);
    DrawScaledRect(surface, image, source, mapped, opacity, interlace, sampling);
  } else if (T.a == 0 && T.b == 1 && T.c == -1 && T.d == 0) {
    LuRect mapped = destination;
    T.Apply(mapped);
    DrawRotatedRect(surface, image, source, mapped, opacity, interlace, false);
  } else if (T.a == 0 && T.b == -1 && T.c == 1 && T.d == 0) {
    LuRect mapped = destination;
    T.Apply(mapped);
    DrawRotatedRect(surface, image, source, mapped, opacity, interlace, true);
  } else {
    LuCanvasTranslator shift(*this, destination.x, destination.y);
    const LuFloatTransformation& moved = Transformation();
    LuPoint corners[4];
    Corners(moved, static_cast<int>(destination.w) + 1, static_cast<int>(destination.h) + 1, corners);
    SDL_Rect src;
    src.x = static_cast<Sint16>(source.x);
    src.y = static_cast<Sint16>(source.y);
    src.w = static_cast<Uint16>(source.w);
    src.h = static_cast<Uint16>(source.h);
    ::DrawPolygon(surface, image, src, corners, moved, 4, opacity, interlace);
  }
  blank = false;
}

void LuSDLCanvas::DrawRect(const LuRect& r, const LuColor& colour) {
  blank = false;
  const unsigned char opacity = Opacity();
  if (opacity == 0) return;
  if (UseGL()) {
    primitiveCount += 2;
    Begin3D();
    ::DrawRect(surface, r, colour, opacity, 0);
    End3D();
    return;
  }
  if (!Software()) return;
  // The opacity goes into the alpha channel; the colour's own alpha is not used.
  const Uint32 value = SDL_MapRGBA(surface->format, colour.r, colour.g, colour.b, opacity);
  const LuFloatTransformation& T = Transformation();
  if (AxisAligned(T)) {
    LuRect mapped = r;
    T.Apply(mapped);
    ::DrawRect(surface, mapped, value, interlace);
  } else {
    LuCanvasTranslator shift(*this, r.x, r.y);
    LuPoint corners[4];
    Corners(Transformation(), static_cast<int>(r.w), static_cast<int>(r.h), corners);
    ::DrawAntiAliasedPolygon(surface, corners, 0, 0, 4, value, interlace);
  }
}

void LuSDLCanvas::LineGL(const LuPoint& a, const LuPoint& b, const LuColor& colour, float width) {
  // Immediate mode; no flush per line: the frame's swap (or a read-back)
  // finishes the drawing.
  Begin3D();
  if (width != 1) LU_GL_CHECK(glLineWidth(width));
  glBegin(GL_LINES);
  glColor3ub(colour.r, colour.g, colour.b);
  glVertex2i(a.x, a.y);
  glVertex2i(b.x, b.y);
  glColor3ub(255, 255, 255);
  LU_GL_CHECK(glEnd());
  if (width != 1) LU_GL_CHECK(glLineWidth(1));
  End3D();
}

// The integer form draws the anti-aliased line.
void LuSDLCanvas::DrawLine(int x1, int y1, int x2, int y2, const LuColor& colour) {
  LuSDLCanvas::DrawAntiAliasedLine(LuPoint{x1, y1}, LuPoint{x2, y2}, colour);
}

template <class Draw>
void LuSDLCanvas::Line(const LuPoint& p, const LuPoint& q, const LuColor& colour, float width, Draw draw) {
  blank = false;
  if (UseGL()) {
    LineGL(p, q, colour, width);
    return;
  }
  if (!Software()) return;
  const LuFloatTransformation& T = Transformation();
  draw(T * p, T * q, ColourPixel(surface, colour));
}

void LuSDLCanvas::DrawLine(const LuPoint& p, const LuPoint& q, const LuColor& colour) {
  Line(p, q, colour, 1,
       [this](const LuPoint& a, const LuPoint& b, Uint32 pixel) { ::DrawLine(surface, a.x, a.y, b.x, b.y, pixel); });
}

void LuSDLCanvas::DrawAntiAliasedLine(const LuPoint& p, const LuPoint& q, const LuColor& colour) {
  Line(p, q, colour, 1, [this](const LuPoint& a, const LuPoint& b, Uint32 pixel) {
    ::DrawAntiAliasedLine(surface, a.x, a.y, b.x, b.y, pixel);
  });
}

void LuSDLCanvas::DrawWideAntiAliasedLine(const LuPoint& p, const LuPoint& q, short width, const LuColor& colour) {
  Line(p, q, colour, width > 1 ? width : 1, [this, width](const LuPoint& a, const LuPoint& b, Uint32 pixel) {
    ::DrawWideAntiAliasedLine(surface, a.x, a.y, b.x, b.y, width, pixel);
  });
}

void LuSDLCanvas::FillPolygonGL(const LuPoint* points, int count, const LuColor& colour, unsigned char alpha) {
  if (count < 3) return;
  GLUtesselator* tess = gluNewTess();
  if (!tess) return;
  std::vector<GLdouble> coords(static_cast<size_t>(count) * 3);
  std::vector<GLdouble*> extra;
  for (int i = 0; i < count; ++i) {
    coords[i * 3] = points[i].x;
    coords[i * 3 + 1] = points[i].y;
    coords[i * 3 + 2] = 0;
  }
  // Blended; the blend switch and factors are the caller's again after.
  EndTextureRun();
  LuGLStateScope restore;
  Begin3D();
  LU_GL_CHECK(glEnable(GL_BLEND));
  LU_GL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
  LU_GL_CHECK(glColor4ub(colour.r, colour.g, colour.b, alpha));
  gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<void(GLAPIENTRY*)()>(TessBegin));
  gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<void(GLAPIENTRY*)()>(TessEnd));
  gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<void(GLAPIENTRY*)()>(TessVertex));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(TessCombine));
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  gluTessNormal(tess, 0, 0, 1);
  gluTessBeginPolygon(tess, &extra);
  gluTessBeginContour(tess);
  for (int i = 0; i < count; ++i) gluTessVertex(tess, &coords[i * 3], &coords[i * 3]);
  gluTessEndContour(tess);
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);
  for (GLdouble* v : extra) delete[] v;
  LU_GL_CHECK(glColor4ub(255, 255, 255, 255));
  End3D();
}

void LuSDLCanvas::DrawPolygon(LuPoint* points, int count, const LuColor& colour) {
  blank = false;
  if (!points || count < 3) return;
  if (UseGL()) {
    FillPolygonGL(points, count, colour, Opacity());
    return;
  }
  if (!Software()) return;
  const LuFloatTransformation& T = Transformation();
  if (PureTranslation(T)) {
    ::DrawPolygon(surface, points, static_cast<int>(std::trunc(T.tx)), static_cast<int>(std::trunc(T.ty)), count,
                  ColourPixel(surface, colour), Opacity(), 0);
    return;
  }
  std::vector<LuPoint> mapped(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) mapped[i] = T * points[i];
  ::DrawPolygon(surface, mapped.data(), 0, 0, count, ColourPixel(surface, colour), Opacity(), 0);
}

void LuSDLCanvas::DrawAntiAliasedPolygon(LuPoint* points, int count, const LuColor& colour) {
  blank = false;
  if (!points || count < 1) return;
  if (UseGL()) {
    FillPolygonGL(points, count, colour, 255);
    return;
  }
  if (!Software()) return;
  const LuFloatTransformation& T = Transformation();
  if (PureTranslation(T)) {
    ::DrawAntiAliasedPolygon(surface, points, static_cast<int>(std::trunc(T.tx)), static_cast<int>(std::trunc(T.ty)),
                             count, ColourPixel(surface, colour), 0);
    return;
  }
  // Mapped into a copy: the caller's points stay as given, so drawing them
  // again does not apply the transformation twice.
  std::vector<LuPoint> mapped(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) mapped[i] = T * points[i];
  ::DrawAntiAliasedPolygon(surface, mapped.data(), 0, 0, count, ColourPixel(surface, colour), 0);
}

void LuSDLCanvas::DrawText(LuFont* font, int x, int y, const LuFill& fill, const char* text, bool knockOut,
                           unsigned int start, unsigned int length, bool rightToLeft) {
  blank = false;
  if (font) font->Draw(*this, x, y, fill, text, knockOut, start, length, rightToLeft);
}

void LuSDLCanvas::DrawTextWithEllipses(short maxWidth, LuFont* font, int x, int y, const LuColor& colour,
                                       const char* text, bool knockOut, unsigned int start, unsigned int length,
                                       bool rightToLeft) {
  blank = false;
  if (font) font->DrawWithEllipses(maxWidth, *this, x, y, colour, text, knockOut, start, length, rightToLeft);
}

void LuSDLCanvas::DrawFlashSubShape(FlashSubShape* shape) {
  blank = false;
  if (!shape || !surface) return;
  if (Software()) {
    ::DrawFlashSubShape(surface, shape);
    return;
  }
  if (!UseGL()) return;
  // On the OpenGL screen the shape is filled in software into a picture of
  // its visible extent, which is then drawn as one textured quad.
  const LuRect& tb = shape->transformedBounds;
  LuRect extent(static_cast<int32_t>(std::floor(tb.x / 20.0)) - 1, static_cast<int32_t>(std::floor(tb.y / 20.0)) - 1,
                static_cast<uint32_t>(std::ceil(tb.w / 20.0)) + 3, static_cast<uint32_t>(std::ceil(tb.h / 20.0)) + 3);
  LuRect clip(surface->clip_rect.x, surface->clip_rect.y, surface->clip_rect.w, surface->clip_rect.h), visible;
  if (!IntersectRect(&extent, &clip, &visible)) return;
  LuSurfacePtr picture(CreateSurface(static_cast<int>(visible.w), static_cast<int>(visible.h), kSurfaceRGBA));
  if (!picture || !picture->pixels) return;
  const LuFloatTransformation original = shape->transformation;
  LuFloatTransformation shift;
  shift.tx = -20.0 * visible.x;
  shift.ty = -20.0 * visible.y;
  shape->Transform(shift * original);
  ::DrawFlashSubShape(picture, shape);
  shape->Transform(original);
  primitiveCount += 2;
  EndTextureRun();
  Clip3D();
  ::DrawRect(surface, picture, LuRect(0, 0, visible.w, visible.h), visible, Opacity(), 0);
  UnClip3D();
}

void LuSDLCanvas::Begin3D() {
  EndTextureRun();
  Clip3D();
  PushGLTransformation();
}

void LuSDLCanvas::End3D() {
  PopGLTransformation();
  UnClip3D();
}

void LuSDLCanvas::PushGLTransformation() {
  if (!Lu3DCanvas::UseOpenGL()) return;
  const LuFloatTransformation& T = Transformation();
  const GLdouble m[16] = {T.a, T.c, 0, 0, T.b, T.d, 0, 0, 0, 0, 1, 0, T.tx, T.ty, 0, 1};
  LU_GL_CHECK(glMatrixMode(GL_MODELVIEW));
  LU_GL_CHECK(glPushMatrix());
  LU_GL_CHECK(glMultMatrixd(m));
}

void LuSDLCanvas::PopGLTransformation() {
  if (!Lu3DCanvas::UseOpenGL()) return;
  LU_GL_CHECK(glMatrixMode(GL_MODELVIEW));
  LU_GL_CHECK(glPopMatrix());
}

void LuSDLCanvas::EndTextureRun() {
  if (!mTextureRun) return;
  if (mRunPushed) PopGLTransformation();
  mRunPushed = false;
  if (mRunPlanes) UnClip3D();
  mRunPlanes = false;
  if (mRunAlphaTest) LU_GL_CHECK(glEnable(GL_ALPHA_TEST));
  mRunAlphaTest = false;
  mTextureRun.reset();  // the texture state as the run found it
}

void LuSDLCanvas::Clip3D() {
  if (!Lu3DCanvas::UseOpenGL() || !surface) return;
  const SDL_Rect& c = surface->clip_rect;
  float m[16];
  transformation3D.CopyToFloats(m);
  LU_GL_CHECK(glMatrixMode(GL_MODELVIEW));
  LU_GL_CHECK(glPushMatrix());
  LU_GL_CHECK(glLoadMatrixf(m));
  const GLdouble planes[4][4] = {{1, 0, 0, -static_cast<GLdouble>(c.x)},
                                 {-1, 0, 0, static_cast<GLdouble>(c.x) + c.w},
                                 {0, 1, 0, -static_cast<GLdouble>(c.y)},
                                 {0, -1, 0, static_cast<GLdouble>(c.y) + c.h}};
  for (int i = 0; i < 4; ++i) {
    LU_GL_CHECK(glClipPlane(GL_CLIP_PLANE0 + i, planes[i]));
    LU_GL_CHECK(glEnable(GL_CLIP_PLANE0 + i));
  }
  LU_GL_CHECK(glPopMatrix());
}

void LuSDLCanvas::UnClip3D() {
  if (!Lu3DCanvas::UseOpenGL()) return;
  for (int i = 0; i < 4; ++i) LU_GL_CHECK(glDisable(GL_CLIP_PLANE0 + i));
}
