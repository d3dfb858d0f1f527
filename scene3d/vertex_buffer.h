// A static mesh in one interleaved vertex array, drawn as quad strips.
//
// The array uses OpenGL's own interleaved layouts: per vertex, texture
// coordinates (2 floats) when present, then the colour (3 floats, or 4 when
// normals are present too), then the normal (3 floats), then the position
// (3 floats). Fill it once: Lock(), the setters for every vertex, Unlock();
// then Apply() once per strip and frame.
//
// The first draw after filling copies the array into an OpenGL buffer
// object (OpenGL 1.5), which the strips are then drawn from, so the
// vertices are not handed to the library again every frame. Without buffer
// objects (an older library, or sUseBufferObjects off) the strips are drawn
// from the array itself. A new video-mode generation (gResizeGeneration)
// makes a new buffer object, since the context that held the old one may
// be gone; when it survived (LuContextFirstGeneration), the old object is
// deleted first.
//
// Without OpenGL (Lu3DCanvas::UseOpenGL() false at construction) the buffer
// holds no array and every operation does nothing.
#ifndef LUMORA_SCENE3D_VERTEX_BUFFER_H
#define LUMORA_SCENE3D_VERTEX_BUFFER_H

#include "graphics/color.h"
#include "graphics/transformation3d.h"

class LuVertexBuffer {
 public:
  // OpenGL interleaved layouts by normal + 2 * colour + 4 * texture.
  static const unsigned int sArrayType[8];

  // The array (left uninitialised) is made only when OpenGL is in use.
  LuVertexBuffer(int count, bool vertex, bool texture, bool colour, bool normal, void* user);
  ~LuVertexBuffer();

  LuVertexBuffer(const LuVertexBuffer&) = delete;
  LuVertexBuffer& operator=(const LuVertexBuffer&) = delete;

  // Allows writing; false when there is no array (OpenGL off, or the array
  // could not be made).
  bool Lock();
  void Unlock();

  // Write vertex i's component when the buffer is locked and has it. The
  // index is not checked against the count.
  void SetTexture(int i, float u, float v);
  // r, g, b scaled to 0 .. 1; a fourth component (with normals) is 1.
  void SetColor(int i, const LuColor& c);
  void SetNormal(int i, float x, float y, float z);
  void SetVertex(int i, float x, float y, float z);

  // Draws vertices first .. first + n + 1 as one quad strip (n / 2 quads).
  // With colours, the front material's ambient and diffuse colour follow
  // the vertex colour (left enabled).
  void Apply(int first, int n);
  // Draws count strips at once: strip k has counts[k] vertices from vertex
  // firsts[k], with the same material state as Apply.
  void ApplyStrips(const int* firsts, const int* counts, int count);

  // Whether the strips are drawn from a buffer object in the current
  // generation (made by the first draw after filling).
  bool HasBufferObject() const;
  // Off draws from the array always (for comparisons). Main thread only.
  static bool sUseBufferObjects;
  // Whether the current context offers buffer objects (OpenGL 1.5);
  // asked once per generation.
  static bool BufferObjectsAvailable();

  int Count() const { return mCount; }
  int Stride() const { return mStride; }
  // The layout constant from sArrayType for this buffer's components.
  unsigned int ArrayType() const;
  // Byte offsets of the components within a vertex (-1 when absent).
  int TextureOffset() const { return mTexture ? 0 : -1; }
  int ColorOffset() const;
  int NormalOffset() const;
  int VertexOffset() const;
  // A ball holding every vertex's position: the middle of their bounding
  // box and the farthest position from it. False without positions.
  bool Bounds(Lu3DPoint& centre, float& radius) const;
  // The array, null without OpenGL.
  const float* Data() const { return reinterpret_cast<const float*>(mData); }
  bool IsLocked() const { return mLocked; }
  void* User() const { return mUser; }

 private:
  // Deletes the buffer object when the present context holds it; forgets it
  // either way.
  void ReleaseObject();
  float* At(int i, int offset) { return reinterpret_cast<float*>(mData + static_cast<long>(i) * mStride + offset); }
  // Declares the interleaved array (from the buffer object when there is
  // one) and the material state; false when there is nothing to draw.
  bool Declare();
  // Unbinds the buffer object after a draw from it.
  void Undeclare();

  bool mLocked;
  int mCount;
  bool mVertex;
  bool mTexture;
  bool mColor;
  bool mNormal;
  void* mUser;
  unsigned char* mData;
  int mStride;
  // The buffer object holding a copy of the array, made in generation
  // mObjectGeneration (0: none); the copy is stale after Unlock.
  unsigned int mObject = 0;
  int mObjectGeneration = 0;
  bool mObjectMade = false;
  bool mObjectStale = true;
  bool mBound = false;
};

#endif
