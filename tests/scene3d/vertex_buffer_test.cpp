/*
 * Checks how a vertex buffer lays out interleaved floats and when it accepts writes. The
 * constructor flags choose the components, and these fix the stride, the offsets and the OpenGL
 * array type. Tests then lock a buffer, write through the setters and read the raw floats back.
 * Later tests cover cases where a write must be dropped: an absent component, an unlocked buffer,
 * OpenGL switched off, or no vertices.
 */
#include "scene3d/vertex_buffer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "graphics/canvas3d.h"

namespace {

// The buffer reads the OpenGL switch when made; the setters make no OpenGL
// call, so these tests run without a context.
class VertexBufferTest : public ::testing::Test {
 protected:
  void SetUp() override { Lu3DCanvas::sUseOpenGL = true; }
  // The switch is static and outlives a test, so it is put back after the test that clears it.
  void TearDown() override { Lu3DCanvas::sUseOpenGL = true; }
};

}  // namespace

TEST_F(VertexBufferTest, LayoutsStridesAndOffsets) {
  // An offset of -1 marks an absent component. Texture takes 8 bytes, normal 12 and position 12;
  // colour takes 12, or 16 when normals are present. With all four that is 8 + 16 + 12 + 12 = 48,
  // with the position at 36.
  struct Case {
    bool texture, colour, normal;
    int stride;
    unsigned int type;
    int textureAt, colourAt, normalAt, vertexAt;
  } cases[] = {
      {false, false, false, 12, GL_V3F, -1, -1, -1, 0},      {false, false, true, 24, GL_N3F_V3F, -1, -1, 0, 12},
      {false, true, false, 24, GL_C3F_V3F, -1, 0, -1, 12},   {false, true, true, 40, GL_C4F_N3F_V3F, -1, 0, 16, 28},
      {true, false, false, 20, GL_T2F_V3F, 0, -1, -1, 8},    {true, false, true, 32, GL_T2F_N3F_V3F, 0, -1, 8, 20},
      {true, true, false, 32, GL_T2F_C3F_V3F, 0, 8, -1, 20}, {true, true, true, 48, GL_T2F_C4F_N3F_V3F, 0, 8, 24, 36},
  };
  for (const Case& c : cases) {
    LuVertexBuffer b(4, true, c.texture, c.colour, c.normal, nullptr);
    SCOPED_TRACE(c.stride);
    EXPECT_EQ(b.Stride(), c.stride);
    EXPECT_EQ(b.ArrayType(), c.type);
    EXPECT_EQ(b.TextureOffset(), c.textureAt);
    EXPECT_EQ(b.ColorOffset(), c.colourAt);
    EXPECT_EQ(b.NormalOffset(), c.normalAt);
    EXPECT_EQ(b.VertexOffset(), c.vertexAt);
    EXPECT_NE(b.Data(), nullptr);
  }
}

TEST_F(VertexBufferTest, SettersWriteEachComponentInPlace) {
  int user = 0;
  LuVertexBuffer b(3, true, true, true, true, &user);
  EXPECT_EQ(b.User(), &user);
  EXPECT_FALSE(b.IsLocked());
  ASSERT_TRUE(b.Lock());
  b.SetTexture(1, 0.25f, 0.75f);
  // Colour channels are scaled to 0..1, so 51 becomes 51 / 255 = 0.2. The fourth float is expected
  // to be 1.0 although the fourth argument is 0.
  b.SetColor(1, LuColor(255, 0, 51, 0));
  b.SetNormal(1, -1, 0, 0.5f);
  b.SetVertex(1, 10, 20, 30);
  b.Unlock();
  const float* v = b.Data() + 12;  // vertex 1, 48 bytes = 12 floats in
  const float expected[12] = {0.25f, 0.75f, 1.0f, 0.0f, 0.2f, 1.0f, -1.0f, 0.0f, 0.5f, 10, 20, 30};
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(v[i], expected[i]) << i;
}

TEST_F(VertexBufferTest, ThreeComponentColourAndTexturedPosition) {
  // Without normals a colour is three floats, so a vertex is 3 + 3 = 6 floats and the second one
  // begins at index 6.
  LuVertexBuffer c(2, true, false, true, false, nullptr);
  ASSERT_TRUE(c.Lock());
  c.SetColor(0, LuColor(0, 255, 0));
  c.SetVertex(0, 1, 2, 3);
  c.SetColor(1, LuColor(255, 255, 255));
  const float expectC[6] = {0, 1, 0, 1, 2, 3};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(c.Data()[i], expectC[i]);
  EXPECT_FLOAT_EQ(c.Data()[6], 1.0f);  // the second vertex starts right after

  LuVertexBuffer t(2, true, true, false, false, nullptr);
  ASSERT_TRUE(t.Lock());
  // Position is written before texture here; each setter goes to its own offset, so the order of
  // calls does not matter.
  t.SetVertex(1, 7, 8, 9);
  t.SetTexture(1, 0.5f, 1);
  const float* v = t.Data() + 5;
  EXPECT_FLOAT_EQ(v[0], 0.5f);
  EXPECT_FLOAT_EQ(v[1], 1);
  EXPECT_FLOAT_EQ(v[2], 7);  // position at offset 8
  EXPECT_FLOAT_EQ(v[4], 9);
}

TEST_F(VertexBufferTest, WritesOnlyWhileLockedAndOnlyItsComponents) {
  LuVertexBuffer b(1, true, true, false, false, nullptr);
  ASSERT_TRUE(b.Lock());
  b.SetTexture(0, 1, 2);
  b.SetVertex(0, 3, 4, 5);
  // The layout has five floats and one vertex, so a stray 9 would overwrite a neighbour or run
  // past the end.
  b.SetNormal(0, 9, 9, 9);  // no normals in this layout
  b.SetColor(0, LuColor(9, 9, 9));
  b.Unlock();
  // After Unlock the setters are ignored, and no 6 may show up below.
  b.SetVertex(0, 6, 6, 6);
  b.SetTexture(0, 6, 6);
  const float expected[5] = {1, 2, 3, 4, 5};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(b.Data()[i], expected[i]);

  // The second argument turns positions off, yet the stride is still 8 + 12 = 20 bytes.
  LuVertexBuffer noPositions(1, false, true, false, false, nullptr);
  ASSERT_TRUE(noPositions.Lock());
  noPositions.SetVertex(0, 1, 1, 1);
  noPositions.SetTexture(0, 0, 0);
  noPositions.SetVertex(0, 1, 1, 1);
  EXPECT_EQ(noPositions.Stride(), 20);
}

TEST_F(VertexBufferTest, WithoutOpenGLHoldsNothingAndDoesNothing) {
  // This has to precede the constructor, which reads the switch and then allocates no data.
  Lu3DCanvas::sUseOpenGL = false;
  LuVertexBuffer b(8, true, true, true, true, nullptr);
  EXPECT_EQ(b.Data(), nullptr);
  EXPECT_FALSE(b.Lock());
  EXPECT_FALSE(b.IsLocked());
  b.SetVertex(0, 1, 2, 3);
  b.SetTexture(0, 1, 2);
  b.SetColor(0, LuColor());
  b.SetNormal(0, 1, 2, 3);
  b.Apply(0, 2);  // no OpenGL call is made (there is no context here)
  b.Unlock();
  // The count keeps the requested size even though no storage stands behind it.
  EXPECT_EQ(b.Count(), 8);
}

TEST_F(VertexBufferTest, AnEmptyBufferCannotBeLocked) {
  // OpenGL is on here, so the zero count alone makes Lock fail and leaves the data null.
  LuVertexBuffer b(0, true, true, true, true, nullptr);
  EXPECT_FALSE(b.Lock());
  b.SetVertex(0, 1, 2, 3);
  EXPECT_EQ(b.Data(), nullptr);
}
