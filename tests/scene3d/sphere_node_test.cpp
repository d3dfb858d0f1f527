#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/pixel_access.h"
#include "graphics/surface.h"
#include "puzzle/ball_units.h"
#include "scene3d/sphere_node3d.h"

namespace {

// Records the texture binds and name pushes of a draw.
class BindRecordingCanvas : public Lu3DCanvas {
 public:
  std::vector<std::string> log;

  void PushTransformation(const Lu3DTransformation&) override {}
  Lu3DTransformation GetTransformation() const override { return Lu3DTransformation(); }
  void PopTransformation() override {}
  void PushName(Lu3DNamed*) override { log.push_back("name"); }
  void PopName() override { log.push_back("/name"); }
  void BindTexture(SDL_Surface* s, unsigned int& w, unsigned int& h) override {
    log.push_back(s ? "bind" : "unbind");
    w = h = 0;
  }
  void BindTexture(SDL_Surface* s, unsigned int& w, unsigned int& h, unsigned int tw, unsigned int th) override {
    log.push_back("bind " + std::to_string(tw) + "x" + std::to_string(th));
    w = s->w;
    h = s->h;
  }
  void EnableLighting(bool) override {}
};

// A 32-bit picture whose alpha is its column number times 5 plus its row
// number: texel (13, 0) has alpha 65, (12, 4) has 64.
LuSurfacePtr AlphaRamp(int w, int h) {
  LuSurfacePtr s(CreateSurface(w, h, 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) putpixel(s, x, y, 0xFFFFFF00u | static_cast<unsigned>((x * 5 + y) & 0xFF));
  return s;
}

class SphereNodeTest : public ::testing::Test {
 protected:
  void SetUp() override { Lu3DCanvas::sUseOpenGL = true; }  // mesh filled; no OpenGL call until drawn
  void TearDown() override { Lu3DCanvas::sUseOpenGL = true; }
};

const float* VertexAt(const Lu3DSphereNode& n, int index) {
  return n.VertexBuffer().Data() + index * n.VertexBuffer().Stride() / 4;
}

}  // namespace

TEST_F(SphereNodeTest, MeshIsOneQuadStripPerBand) {
  LuSurfacePtr s(CreateSurface(64, 32, 0));
  Lu3DSphereNode n(s, LuRect(0, 0, 64, 32), 5, 9, kBallRadius, 0);
  EXPECT_EQ(n.VertexBuffer().Count(), 100);
  EXPECT_EQ(n.VertexBuffer().Stride(), 48);
  EXPECT_EQ(n.VertexBuffer().ArrayType(), LuVertexBuffer::sArrayType[7]);
  // Band i, column j: the upper vertex at 2 (j + 10 i), the lower right after.
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j <= 9; ++j) {
      const float* top = VertexAt(n, 2 * (j + 10 * i));
      const float* bottom = VertexAt(n, 2 * (j + 10 * i) + 1);
      EXPECT_FLOAT_EQ(top[0], 64.0f * j / 9 / 64) << i << "," << j;           // u
      EXPECT_FLOAT_EQ(top[1], 32.0f * i / 5 / 32) << i << "," << j;           // v, upper edge
      EXPECT_FLOAT_EQ(bottom[1], 32.0f * (i + 1) / 5 / 32) << i << "," << j;  // lower edge
      for (int c = 2; c < 6; ++c) EXPECT_FLOAT_EQ(top[c], 1.0f);              // white, opaque
    }
  }
}

TEST_F(SphereNodeTest, WrapsPanoramaPointsOntoTheBall) {
  // 1024 texels are a quarter of the way round a ball of radius 2048 / pi.
  LuSurfacePtr s(CreateSurface(1024, 64, 0));
  Lu3DSphereNode n(s, LuRect(0, 0, 1024, 256), 2, 4, kBallRadius, 0);
  const double R = kBallRadius;
  for (int i = 0; i < 2; ++i) {
    double Y = 256.0 * i / 2;
    double b = Y / R;
    const float* first = VertexAt(n, 2 * (0 + 5 * i));
    const float* last = VertexAt(n, 2 * (4 + 5 * i));
    // Column 0 on the plane x = 0, the column at X = pi R / 2 at x = R cos b.
    EXPECT_FLOAT_EQ(first[9], 0.0f);
    EXPECT_NEAR(first[10], R * std::sin(b), 1e-3);
    EXPECT_NEAR(first[11], R * std::cos(b), 1e-3);
    EXPECT_NEAR(last[9], R * std::cos(b), 1e-3);
    EXPECT_NEAR(last[11], 0.0, 1e-3);
    // Normals point into the ball.
    EXPECT_NEAR(first[8], -std::cos(b), 1e-6);
    EXPECT_NEAR(last[6], -std::cos(b), 1e-6);
    // Texture coordinates run over the rectangle relative to the picture.
    EXPECT_FLOAT_EQ(last[0], 1.0f);
    EXPECT_FLOAT_EQ(VertexAt(n, 2 * (4 + 5 * i) + 1)[1], 256.0f * (i + 1) / 2 / 64);
  }
}

TEST_F(SphereNodeTest, LatitudeStretchesTheRing) {
  float p[3], q[3], normal[3];
  const double lat = 0.5;
  Lu3DSpherePoint(100, 200, kBallRadius, 0, p, normal);
  Lu3DSpherePoint(100, 200, kBallRadius, lat, q, normal);
  EXPECT_FLOAT_EQ(q[0], p[0]);
  EXPECT_FLOAT_EQ(q[2], p[2]);
  EXPECT_NEAR(q[1], p[1] / std::cos(lat), 1e-3);
  // The normal ignores the latitude (the view normalises normals).
  float n0[3];
  Lu3DSpherePoint(100, 200, kBallRadius, 0, p, n0);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(normal[i], n0[i]);
}

TEST_F(SphereNodeTest, DrawBindsAScaledTextureAndCountsPolygons) {
  Lu3DCanvas::sUseOpenGL = false;  // the buffer draws nothing; the node still binds and counts
  LuSurfacePtr s(CreateSurface(512, 200, 0));
  Lu3DSphereNode n(s, LuRect(0, 0, 512, 200), 5, 9, kBallRadius, 0);
  EXPECT_EQ(n.VertexBuffer().Data(), nullptr);
  BindRecordingCanvas canvas;
  n.Draw(canvas);
  EXPECT_EQ(canvas.polygonCount, 90);
  EXPECT_EQ(canvas.log, (std::vector<std::string>{"name", "bind 512x128", "unbind", "/name"}));

  n.SetTexture(nullptr, LuRect(0, 0, 512, 200));
  BindRecordingCanvas empty;
  n.Draw(empty);
  EXPECT_EQ(empty.polygonCount, 0);
  EXPECT_EQ(empty.log, (std::vector<std::string>{"name", "/name"}));
}

TEST(SphereTextureEdge, PowersOfTwoFrom64To512) {
  const int edges[] = {0, 1, 63, 100, 127, 128, 255, 256, 300, 511, 512, 4096};
  const unsigned int expected[] = {64, 64, 64, 64, 64, 128, 128, 256, 256, 256, 512, 512};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(Lu3DSphereTextureEdge(edges[i]), expected[i]) << edges[i];
}

// A ray along z through the drawn point of panorama point (X, Y) of a plain
// patch: it leaves the ball there.
bool Straight(Lu3DSphereNode& n, double X, double Y) {
  float p[3], normal[3];
  Lu3DSpherePoint(X, Y, n.Radius(), n.Latitude(), p, normal);
  return n.SetMousePath(Lu3DPoint(p[0], p[1], 0), Lu3DPoint(p[0], p[1], 1));
}

TEST_F(SphereNodeTest, RayHitsWhereTheTexelIsOpaque) {
  LuSurfacePtr s = AlphaRamp(16, 8);
  const LuRect rect(100, 50, 16, 8);
  const float R = 500;
  Lu3DSphereNode n(s, rect, 2, 2, R, 0);
  EXPECT_TRUE(Straight(n, 113.5, 50.5));  // texel (13, 0): alpha 65
  EXPECT_TRUE(n.isMousePath);
  EXPECT_FALSE(Straight(n, 112.9, 54.2));  // texel (12, 4): alpha 64
  EXPECT_FALSE(n.isMousePath);
  EXPECT_TRUE(Straight(n, 112.1, 55.1));    // (12, 5): 65
  EXPECT_FALSE(Straight(n, 100.0, 50.0));   // (0, 0): transparent
  EXPECT_TRUE(Straight(n, 115.99, 57.99));  // last texel, alpha 82
  // Off the picture on every side.
  EXPECT_FALSE(Straight(n, 99.9, 57.0));
  EXPECT_FALSE(Straight(n, 116.05, 57.0));
  EXPECT_FALSE(Straight(n, 115.0, 49.9));
  EXPECT_FALSE(Straight(n, 115.0, 58.05));

  // From the centre, towards the drawn point of texel (13, 0).
  float p[3], normal[3];
  Lu3DSpherePoint(113.5, 50.5, R, 0, p, normal);
  EXPECT_TRUE(n.SetMousePath(Lu3DPoint(0, 0, 0), Lu3DPoint(p[0] / R, p[1] / R, p[2] / R)));
  Lu3DSpherePoint(100.5, 50.5, R, 0, p, normal);
  EXPECT_FALSE(n.SetMousePath(Lu3DPoint(0, 0, 0), Lu3DPoint(p[0] / R, p[1] / R, p[2] / R)));
  Lu3DSpherePoint(113.5, 50.5, R, 0, p, normal);
  // A ray without direction never hits; nor does one that leaves the ball
  // on the side away from the patch, or behind its first point.
  EXPECT_FALSE(n.SetMousePath(Lu3DPoint(p[0], p[1], 1), Lu3DPoint(p[0], p[1], 1)));
  EXPECT_FALSE(n.SetMousePath(Lu3DPoint(p[0], p[1], 1000), Lu3DPoint(p[0], p[1], 999)));
  EXPECT_FALSE(n.SetMousePath(Lu3DPoint(p[0], p[1], 1000), Lu3DPoint(p[0], p[1], 1001)));
  // Nor does a degenerate one.
  EXPECT_FALSE(n.SetMousePath(Lu3DPoint(NAN, 0, 0), Lu3DPoint(p[0], p[1], 1)));
  EXPECT_FALSE(n.SetMousePath(Lu3DPoint(0, 0, 0), Lu3DPoint(INFINITY, p[1], 1)));
}

TEST_F(SphereNodeTest, FarFromItsMiddleTheRayFindsTheTexelDrawnThere) {
  // A large patch (up to 0.9 radians from its middle, where the tangent
  // plane runs a quarter of the radius ahead of the ball) in squares of 8
  // texels, opaque and transparent by turns. Rays from an eye in front of
  // the ball aim at the middle of every square, on the plain mapping's
  // surface or, for a patch on the ball, at the same direction on the ball.
  // (Far up, stretched by 1 / cos(latitude), the plain surface bulges so
  // that one ray can cross it several times; the plain patch is used at
  // the equator.)
  const int w = 1200, h = 1000;
  LuSurfacePtr s(CreateSurface(w, h, 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) putpixel(s, x, y, 0xFFFFFF00u | ((x / 8 + y / 8) % 2 ? 0u : 0xFFu));
  const LuRect rect(-w / 2, -h / 2, w, h);
  const double R = kBallRadius;
  const Lu3DPoint eye(150, -120, -3000);
  const struct {
    float latitude;
    bool onBall;
  } cases[] = {{0, false}, {0.6f, false}, {0, true}, {0.6f, true}, {1.1f, true}};
  for (const auto& c : cases) {
    int wrong = 0, hits = 0;
    for (int y = 4; y < h; y += 8)
      for (int x = 4; x < w; x += 8) {
        float p[3], normal[3];
        Lu3DSpherePoint(rect.x + x, rect.y + y, R, c.latitude, p, normal);
        double f = 1;
        if (c.onBall) f = R / std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]);
        const Lu3DPoint aim(static_cast<float>(p[0] * f), static_cast<float>(p[1] * f), static_cast<float>(p[2] * f));
        const bool hit = Lu3DSpherePatchHit(s, rect, static_cast<float>(R), c.latitude, c.onBall, eye, aim);
        hits += hit;
        wrong += hit != ((x / 8 + y / 8) % 2 == 0);
      }
    EXPECT_EQ(wrong, 0) << "latitude " << c.latitude << (c.onBall ? " on the ball" : " plain");
    EXPECT_EQ(hits, 150 * 125 / 2) << "latitude " << c.latitude;
  }
}

TEST_F(SphereNodeTest, NameTestAndLostPicture) {
  LuSurfacePtr s = AlphaRamp(16, 8);
  Lu3DSphereNode n(s, LuRect(0, 0, 16, 8), 1, 1, kBallRadius, 0);
  float p[3], normal[3];
  Lu3DSpherePoint(15.5, 1.5, kBallRadius, 0, p, normal);
  const Lu3DPoint p1(p[0], p[1], 0), p2(p[0], p[1], 1);
  unsigned int names[2] = {n.GetName(), 0};
  unsigned int other[1] = {n.GetName() + 1};
  EXPECT_TRUE(n.IsHit(names, 1, p1, p2));
  EXPECT_TRUE(n.IsHit(names, 2, p1, p2));
  EXPECT_FALSE(n.IsHit(names, 0, p1, p2));
  EXPECT_FALSE(n.IsHit(other, 1, p1, p2));
  EXPECT_FALSE(n.IsHit(names, 1, Lu3DPoint(0, 0, 0), Lu3DPoint(0, 0, 1)));
  EXPECT_FALSE(n.isMousePath);
  EXPECT_FALSE(n.IsSolid(Lu3DPoint(15, 1, 10)));

  // A new picture is hit in its own place; without one nothing is hit.
  LuSurfacePtr t = AlphaRamp(16, 4);
  n.SetTexture(t, LuRect(200, 0, 16, 4));
  EXPECT_FALSE(n.SetMousePath(p1, p2));
  EXPECT_TRUE(Straight(n, 215.5, 3.5));
  n.SetTexture(nullptr, LuRect(200, 0, 16, 4));
  EXPECT_FALSE(Straight(n, 215.5, 3.5));
}

TEST_F(SphereNodeTest, HitWorksWithoutOpenGL) {
  Lu3DCanvas::sUseOpenGL = false;
  LuSurfacePtr s = AlphaRamp(16, 8);
  Lu3DSphereNode n(s, LuRect(0, 0, 16, 8), 9, 9, kBallRadius, 0);
  EXPECT_EQ(n.VertexBuffer().Data(), nullptr);
  EXPECT_TRUE(Straight(n, 15.5, 1.5));
}

TEST_F(SphereNodeTest, HoldsAReferenceToItsPicture) {
  LuSurfacePtr s(CreateSurface(8, 8, 0));
  SDL_Surface* raw = s.Get();
  int before = raw->refcount;
  {
    Lu3DNodePtr n(new Lu3DSphereNode(s, LuRect(0, 0, 8, 8), 1, 1, 10, 0));
    EXPECT_EQ(raw->refcount, before + 1);
  }
  EXPECT_EQ(raw->refcount, before);
}
