/*
 * Holds interleaved vertices in client memory and draws them as quad strips, through an OpenGL
 * buffer object where the context offers them. The owner calls Lock, fills the vertices with the
 * setters and calls Unlock, which marks the object stale so that the next Declare uploads the data
 * again. Apply and ApplyStrips each wrap one draw between Declare and Undeclare. The client copy
 * is kept for the buffer's whole life, so the object can be rebuilt for a new context and Bounds
 * can read the positions back.
 */
#include "scene3d/vertex_buffer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "graphics/canvas3d.h"
#include "graphics/gl_check.h"
#include "graphics/texture_cache.h"

bool LuVertexBuffer::sUseBufferObjects = true;

bool LuVertexBuffer::BufferObjectsAvailable() {
  static int askedIn = -1;
  static bool available = false;
  if (askedIn != gResizeGeneration) {
    // A context that is not current yet answers no version; it is asked
    // again on the next draw.
    const char* version = reinterpret_cast<const char*>(LU_GL_CHECKED(glGetString(GL_VERSION)));
    int major = 0, minor = 0;
    // Buffer objects are core from OpenGL 1.5 on: "1.4" is refused, "2.0" passes on its major
    // number.
    available =
        version && std::sscanf(version, "%d.%d", &major, &minor) == 2 && (major > 1 || (major == 1 && minor >= 5));
    askedIn = version ? gResizeGeneration : -1;
  }
  return available;
}

// Indexed by normal 1 + colour 2 + texture 4: texture with normals is 5, GL_T2F_N3F_V3F. Colour
// has three floats, but four in the formats that also carry a normal.
const unsigned int LuVertexBuffer::sArrayType[8] = {
    GL_V3F, GL_N3F_V3F, GL_C3F_V3F, GL_C4F_N3F_V3F, GL_T2F_V3F, GL_T2F_N3F_V3F, GL_T2F_C3F_V3F, GL_T2F_C4F_N3F_V3F,
};

LuVertexBuffer::LuVertexBuffer(int count, bool vertex, bool texture, bool colour, bool normal, void* user)
    : mLocked(false),
      mCount(count),
      mVertex(vertex),
      mTexture(texture),
      mColor(colour),
      mNormal(normal),
      mUser(user),
      mData(nullptr),
      mStride(0) {
  // Without OpenGL no vertex memory is allocated, so Lock fails, the setters write nothing and
  // Declare refuses to draw.
  if (!Lu3DCanvas::UseOpenGL()) return;
  mStride = 12;
  if (mNormal) mStride += 12;
  if (mColor) mStride += 12;
  if (mTexture) mStride += 8;
  // The fourth colour float, present only beside a normal; with everything on, a vertex takes 8 +
  // 16 + 12 + 12 = 48 bytes.
  if (mColor && mNormal) mStride += 4;
  if (count > 0) mData = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(count) * mStride));
}

LuVertexBuffer::~LuVertexBuffer() {
  ReleaseObject();
  std::free(mData);
}

void LuVertexBuffer::ReleaseObject() {
  // A buffer object of a context that was replaced went with it; one of the
  // present context (which survived the mode changes since it was made) is
  // still held there and is deleted.
  if (mObjectMade && mObjectGeneration >= LuContextFirstGeneration() && Lu3DCanvas::UseOpenGL()) {
    GLuint name = mObject;
    LU_GL_CHECK(glDeleteBuffers(1, &name));
  }
  mObjectMade = false;
}

bool LuVertexBuffer::Lock() {
  if (!mData) return false;
  mLocked = true;
  return true;
}

void LuVertexBuffer::Unlock() {
  mLocked = false;
  mObjectStale = true;
}

unsigned int LuVertexBuffer::ArrayType() const {
  return sArrayType[(mNormal ? 1 : 0) + (mColor ? 2 : 0) + (mTexture ? 4 : 0)];
}

int LuVertexBuffer::ColorOffset() const {
  if (!mColor) return -1;
  return mTexture ? 8 : 0;
}

// Colour counts 16 bytes here because a normal beside it means the four-float form; with
// everything on, the offsets are texture 0, colour 8, normal 24, position 36.
int LuVertexBuffer::NormalOffset() const {
  if (!mNormal) return -1;
  return (mTexture ? 8 : 0) + (mColor ? 16 : 0);
}

int LuVertexBuffer::VertexOffset() const {
  return (mTexture ? 8 : 0) + (mColor ? (mNormal ? 16 : 12) : 0) + (mNormal ? 12 : 0);
}

void LuVertexBuffer::SetTexture(int i, float u, float v) {
  if (!mTexture || !mLocked) return;
  float* p = At(i, 0);
  p[0] = u;
  p[1] = v;
}

void LuVertexBuffer::SetColor(int i, const LuColor& c) {
  if (!mColor || !mLocked) return;
  float* p = At(i, ColorOffset());
  p[0] = c.r / 255.0f;
  p[1] = c.g / 255.0f;
  p[2] = c.b / 255.0f;
  // Without normals the format has no alpha, and p[3] would be the first float of the position.
  if (mNormal) p[3] = 1.0f;
}

void LuVertexBuffer::SetNormal(int i, float x, float y, float z) {
  if (!mNormal || !mLocked) return;
  float* p = At(i, NormalOffset());
  p[0] = x;
  p[1] = y;
  p[2] = z;
}

void LuVertexBuffer::SetVertex(int i, float x, float y, float z) {
  if (!mVertex || !mLocked) return;
  float* p = At(i, VertexOffset());
  p[0] = x;
  p[1] = y;
  p[2] = z;
}

// Takes two passes: the first finds the bounding box, the second the farthest vertex from the
// box's middle. The resulting ball need not be the smallest one.
bool LuVertexBuffer::Bounds(Lu3DPoint& centre, float& radius) const {
  if (!mVertex || !mData || mCount <= 0) return false;
  const int offset = VertexOffset();
  auto position = [&](int i) {
    return reinterpret_cast<const float*>(mData + static_cast<long>(i) * mStride + offset);
  };
  double low[3], high[3];
  for (int k = 0; k < 3; ++k) low[k] = high[k] = position(0)[k];
  for (int i = 1; i < mCount; ++i) {
    const float* v = position(i);
    for (int k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], static_cast<double>(v[k]));
      high[k] = std::max(high[k], static_cast<double>(v[k]));
    }
  }
  const double mid[3] = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
  double reach = 0;
  for (int i = 0; i < mCount; ++i) {
    const float* v = position(i);
    const double dx = v[0] - mid[0], dy = v[1] - mid[1], dz = v[2] - mid[2];
    reach = std::max(reach, std::sqrt(dx * dx + dy * dy + dz * dz));
  }
  if (!std::isfinite(reach)) return false;
  centre = Lu3DPoint(static_cast<float>(mid[0]), static_cast<float>(mid[1]), static_cast<float>(mid[2]));
  // Rounded up, so the float radius still holds the farthest vertex.
  radius = static_cast<float>(reach) * 1.0001f + 1e-3f;
  return true;
}

bool LuVertexBuffer::HasBufferObject() const {
  return mObjectMade && !mObjectStale && mObjectGeneration == gResizeGeneration;
}

bool LuVertexBuffer::Declare() {
  if (!Lu3DCanvas::UseOpenGL() || !mData) return false;
  if (mColor) {
    // Set before the enable, because enabling at once copies the current colour into the tracked
    // material parameters.
    LU_GL_CHECK(glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE));
    LU_GL_CHECK(glEnable(GL_COLOR_MATERIAL));
  }
  mBound = false;
  if (sUseBufferObjects && BufferObjectsAvailable()) {
    if (mObjectMade && mObjectGeneration != gResizeGeneration) ReleaseObject();
    if (!mObjectMade) {
      LuMarkOpenGLContext();
      GLuint name = 0;
      LU_GL_CHECK(glGenBuffers(1, &name));
      mObject = name;
      mObjectMade = name != 0;
      mObjectGeneration = gResizeGeneration;
      // A new object has no storage yet, so the upload below must run even when the vertices have
      // not changed.
      mObjectStale = true;
    }
    if (mObjectMade) {
      LU_GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, mObject));
      if (mObjectStale) {
        LU_GL_CHECK(glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mCount) * mStride, mData, GL_STATIC_DRAW));
        mObjectStale = false;
      }
      mBound = true;
    }
  }
  // With a buffer object bound the pointer is an offset into it.
  LU_GL_CHECK(glInterleavedArrays(ArrayType(), mStride, mBound ? nullptr : mData));
  return true;
}

void LuVertexBuffer::Undeclare() {
  // Left bound, the object would turn client pointers set by later code into offsets.
  if (mBound) LU_GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, 0));
  mBound = false;
}

void LuVertexBuffer::Apply(int first, int n) {
  if (!Declare()) return;
  // n counts triangles: a strip of 8 quads is n = 16 and needs 18 vertices.
  LU_GL_CHECK(glDrawArrays(GL_QUAD_STRIP, first, n + 2));
  Undeclare();
}

void LuVertexBuffer::ApplyStrips(const int* firsts, const int* counts, int count) {
  if (count <= 0 || !Declare()) return;
  // counts holds vertices per strip and is passed on as it is, without the + 2 of Apply.
  LU_GL_CHECK(glMultiDrawArrays(GL_QUAD_STRIP, firsts, counts, count));
  Undeclare();
}
