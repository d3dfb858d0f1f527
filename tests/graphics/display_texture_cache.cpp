// The texture cache against a real OpenGL context (Mesa's software
// renderer under a virtual X server).
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/canvas3d.h"
#include "graphics/image_surface.h"
#include "graphics/opengl_canvas3d.h"
#include "graphics/opengl_drawing.h"
#include "graphics/surface.h"
#include "graphics/texture_cache.h"
#include "support/gl_window.h"

namespace {

class TextureCacheTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::OpenGLWindow(64, 48); }
  static void TearDownTestSuite() { SDL_Quit(); }
  void SetUp() override {
    gResizeGeneration = 0;
    Lu3DCanvas::sUseOpenGL = true;
  }
  // Also when a test stops early: no cap on the texture size outlives it.
  void TearDown() override {
    gResizeGeneration = 0;
    Lu3DCanvas::sUseOpenGL = true;
    LuLimitTextureSize(0);
  }

  // What the canvases do before drawing a surface.
  static unsigned int Bind(SDL_Surface* s) {
    if (!LuSurfaceInfo::IsTexture(s)) {
      unsigned int tw, th;
      LuSurfaceInfo::SetTexture(s, Lu3DOpenGLCanvas::CreateTexture(s, tw, th));
    }
    return LuSurfaceInfo::GetTextureId(s);
  }

  // The texture's level 0 read back as RGBA bytes.
  static std::vector<unsigned char> ReadTexture(unsigned int id, int* w, int* h) {
    glBindTexture(GL_TEXTURE_2D, id);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, h);
    std::vector<unsigned char> texels(static_cast<size_t>(*w) * *h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
  }
};

TEST_F(TextureCacheTest, TextureSizeIsThePowerOfTwoFrom16ThatHoldsTheSurface) {
  unsigned int tw, th;
  LuTextureSize(100, 50, 4096, tw, th);
  EXPECT_EQ(tw, 128u);
  EXPECT_EQ(th, 64u);
  LuTextureSize(16, 16, 4096, tw, th);
  EXPECT_EQ(tw, 16u);
  EXPECT_EQ(th, 16u);
  LuTextureSize(1, 1, 4096, tw, th);
  EXPECT_EQ(tw, 16u);
  EXPECT_EQ(th, 16u);
  LuTextureSize(5000, 17, 4096, tw, th);
  EXPECT_EQ(tw, 4096u);
  EXPECT_EQ(th, 32u);
  EXPECT_GE(LuMaxTextureSize(), 1024);
}

TEST_F(TextureCacheTest, UploadsTheSurfaceOnceIntoTheTopLeftCorner) {
  LuSurfacePtr s(CreateSurface(20, 10, 0));
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 40));
  *reinterpret_cast<Uint32*>(PPointer(s, 9, 19)) = SDL_MapRGBA(s->format, 200, 150, 100, 255);

  EXPECT_EQ(LuSurfaceInfo::GetTextureId(s), kNoTexture);  // a lookup appends an empty entry
  ASSERT_EQ(LuSurfaceInfo::GetInfo(s)->contexts.size, 1u);
  EXPECT_FALSE(LuSurfaceInfo::IsTexture(s));

  unsigned int tw = 0, th = 0;
  unsigned int id = Lu3DOpenGLCanvas::CreateTexture(s, tw, th);
  EXPECT_EQ(tw, 32u);
  EXPECT_EQ(th, 16u);
  LuSurfaceInfo::SetTexture(s, id);
  EXPECT_TRUE(LuSurfaceInfo::IsTexture(s));
  EXPECT_TRUE(glIsTexture(id));
  EXPECT_EQ(Bind(s), id);  // already there: no second texture
  EXPECT_EQ(LuSurfaceInfo::GetInfo(s)->contexts.size, 1u);

  int w, h;
  std::vector<unsigned char> t = ReadTexture(id, &w, &h);
  ASSERT_EQ(w, 32);
  ASSERT_EQ(h, 16);
  auto texel = [&](int x, int y) { return &t[(static_cast<size_t>(y) * w + x) * 4]; };
  EXPECT_EQ(texel(0, 0)[0], 10);
  EXPECT_EQ(texel(0, 0)[1], 20);
  EXPECT_EQ(texel(0, 0)[2], 30);
  EXPECT_EQ(texel(0, 0)[3], 40);
  EXPECT_EQ(texel(19, 9)[0], 200);
  EXPECT_EQ(texel(19, 9)[1], 150);
  EXPECT_EQ(texel(19, 9)[2], 100);
  EXPECT_EQ(texel(19, 9)[3], 255);
  for (int x : {20, 31})  // outside the picture: transparent black
    for (int k = 0; k < 4; ++k) EXPECT_EQ(texel(x, 3)[k], 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(texel(5, 15)[k], 0);
}

// A texture larger than its picture holds the picture in its top-left
// corner and transparent black beyond it, whichever edges are longer and
// whatever the layout.
TEST_F(TextureCacheTest, TexelsBeyondThePictureAreTransparentBlack) {
  struct Case {
    int w, h, format;
    int texelsWide, texelsHigh;
  } cases[] = {
      {20, 10, kSurfaceRGBA, 32, 16},   {17, 16, kSurfaceRGBA, 32, 16}, {16, 17, kSurfaceARGB, 16, 32},
      {5, 3, kSurfaceRGB24, 16, 16},    {3, 2, kSurface8Bit, 16, 16},   {16, 16, kSurfaceRGBA, 16, 16},
      {100, 50, kSurfaceRGBA, 128, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " format " << c.format);
    LuSurfacePtr s(CreateSurface(c.w, c.h, c.format));
    ASSERT_TRUE(s);
    if (c.format == kSurface8Bit)
      SDL_FillRect(s, nullptr, 90);
    else
      SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
    int w, h;
    std::vector<unsigned char> t = ReadTexture(Bind(s), &w, &h);
    ASSERT_EQ(w, c.texelsWide);
    ASSERT_EQ(h, c.texelsHigh);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned char* texel = &t[(static_cast<size_t>(y) * w + x) * 4];
        const bool inside = x < c.w && y < c.h;
        const unsigned char want[4] = {static_cast<unsigned char>(inside && c.format != kSurface8Bit ? 10 : 0),
                                       static_cast<unsigned char>(inside && c.format != kSurface8Bit ? 20 : 0),
                                       static_cast<unsigned char>(inside && c.format != kSurface8Bit ? 30 : 0),
                                       static_cast<unsigned char>(inside ? (c.format == kSurface8Bit ? 90 : 255) : 0)};
        if (std::memcmp(texel, want, 4) != 0 && ++wrong <= 3)
          ADD_FAILURE() << "texel (" << x << ", " << y << ") is " << int{texel[0]} << ", " << int{texel[1]} << ", "
                        << int{texel[2]} << ", " << int{texel[3]};
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(TextureCacheTest, NewGenerationMakesANewTextureAndReleaseDeletesIt) {
  LuSurfacePtr s(CreateSurface(16, 16, 0));
  unsigned int first = Bind(s);
  ASSERT_TRUE(glIsTexture(first));

  ++gResizeGeneration;
  EXPECT_FALSE(LuSurfaceInfo::IsTexture(s));
  unsigned int second = Bind(s);
  EXPECT_NE(second, first);
  EXPECT_TRUE(glIsTexture(second));
  LuSurfaceInfo* info = LuSurfaceInfo::GetInfo(s);
  ASSERT_EQ(info->contexts.size, 2u);
  EXPECT_EQ(info->contexts[0].generation, 0);
  EXPECT_EQ(info->contexts[1].generation, 1);

  LuSurfacePtr other(s);
  other.Release();  // not the last reference
  EXPECT_TRUE(glIsTexture(second));

  SDL_Surface* raw = s.Get();
  s.Release();
  EXPECT_FALSE(glIsTexture(second));
  (void)raw;
  glDeleteTextures(1, &first);  // belonged to the "old context"
}

TEST_F(TextureCacheTest, RefreshLeavesNamesOfEarlierGenerationsAlone) {
  // After a context change the new context hands out the same numbers
  // again; an old entry's name may now belong to another surface.
  LuSurfacePtr a(CreateSurface(16, 16, 0));
  LuSurfacePtr b(CreateSurface(16, 16, 0));
  LuSurfaceInfo::SetTexture(a, 12345);
  ++gResizeGeneration;
  unsigned int bId = Bind(b);
  LuSurfaceInfo::GetInfo(a)->contexts[0].id = bId;  // the reused number
  unsigned int aId = Bind(a);
  ASSERT_TRUE(glIsTexture(aId));

  LuSurfaceInfo::RefreshTexture(a);
  EXPECT_TRUE(glIsTexture(bId));
  EXPECT_FALSE(glIsTexture(aId));
  for (const LuTextureContext& c : LuSurfaceInfo::GetInfo(a)->contexts) EXPECT_EQ(c.id, kNoTexture);

  a.Release();
  EXPECT_TRUE(glIsTexture(bId));
  b.Release();
  EXPECT_FALSE(glIsTexture(bId));
}

// Where a picture's edge is longer than the context's largest texture, the
// texture holds the same picture scaled down, spanning that edge exactly.
TEST(TextureFitTest, EdgesLongerThanTheLimitAreScaledDownToIt) {
  struct Case {
    int w, h, maxSize;
    int uploadWidth, uploadHeight;
    unsigned int texelsWide, texelsHigh, width, height;
    bool reduced;
  } cases[] = {
      {100, 50, 4096, 100, 50, 128, 64, 128, 64, false},
      {16, 16, 64, 16, 16, 16, 16, 16, 16, false},
      {0, 0, 64, 0, 0, 16, 16, 16, 16, false},
      {64, 64, 64, 64, 64, 64, 64, 64, 64, false},
      {5000, 17, 4096, 4096, 17, 4096, 32, 5000, 32, true},
      {300, 200, 64, 64, 64, 64, 64, 300, 200, true},
      {64, 65, 64, 64, 64, 64, 64, 64, 65, true},
      {300, 40, 100, 64, 40, 64, 64, 300, 64, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " within " << c.maxSize);
    const LuTextureFit fit = LuTextureFit::For(c.w, c.h, c.maxSize);
    EXPECT_EQ(fit.uploadWidth, c.uploadWidth);
    EXPECT_EQ(fit.uploadHeight, c.uploadHeight);
    EXPECT_EQ(fit.texelsWide, c.texelsWide);
    EXPECT_EQ(fit.texelsHigh, c.texelsHigh);
    EXPECT_EQ(fit.width, c.width);
    EXPECT_EQ(fit.height, c.height);
    EXPECT_EQ(fit.reduced, c.reduced);
  }
}

// A picture larger than the context takes is drawn from a smaller copy (it
// used to be drawn untextured without a word), and that is said once.
TEST_F(TextureCacheTest, SurfaceLargerThanTheContextTakesIsScaledDownAndSaidOnce) {
  const int max = LuMaxTextureSize();
  struct Case {
    const char* name;
    int cap, w, h, format;
  } cases[] = {
      {"wide picture, limit lowered to 64", 64, 300, 40, kSurfaceRGBA},
      {"tall alpha picture at the context's own limit", 0, 1, max + 1, kSurface8Bit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LuLimitTextureSize(c.cap);
    const int limit = LuMaxTextureSize();
    LuSurfacePtr s(CreateSurface(c.w, c.h, c.format));  // tall: SDL's pitch is only 16 bits
    ASSERT_TRUE(s);
    // Left half one colour, right half another; the alpha picture the same
    // in its top and bottom halves.
    const bool alpha = c.format == kSurface8Bit;
    SDL_Rect first = {0, 0, static_cast<Uint16>(alpha ? c.w : c.w / 2), static_cast<Uint16>(alpha ? c.h / 2 : c.h)};
    SDL_FillRect(s, nullptr, alpha ? 200 : SDL_MapRGBA(s->format, 0, 0, 255, 255));
    SDL_FillRect(s, &first, alpha ? 40 : SDL_MapRGBA(s->format, 255, 0, 0, 255));

    testing::internal::CaptureStderr();
    unsigned int tw = 0, th = 0;
    unsigned int id = Lu3DOpenGLCanvas::CreateTexture(s, tw, th);
    ASSERT_NE(id, kNoTexture);
    LuSurfaceInfo::SetTexture(s, id);
    ++gResizeGeneration;  // made again in a new mode: not said again
    unsigned int again = Bind(s);
    std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(again, kNoTexture);
    EXPECT_NE(told.find(std::to_string(c.w) + " x " + std::to_string(c.h) + " picture"), std::string::npos) << told;
    EXPECT_EQ(told.find("picture"), told.rfind("picture")) << "said once: " << told;
    EXPECT_EQ(tw, c.w > limit ? static_cast<unsigned int>(c.w) : 16u);
    EXPECT_EQ(th, c.h > limit ? static_cast<unsigned int>(c.h) : 64u);

    int w, h;
    std::vector<unsigned char> t = ReadTexture(again, &w, &h);
    ASSERT_LE(w, limit);
    ASSERT_LE(h, limit);
    auto texel = [&](int x, int y) { return &t[(static_cast<size_t>(y) * w + x) * 4]; };
    if (alpha) {
      EXPECT_EQ(texel(0, 0)[3], 40);
      EXPECT_EQ(texel(0, h - 1)[3], 200);
    } else {
      EXPECT_EQ(w, 64);
      EXPECT_EQ(texel(0, 0)[0], 255);
      EXPECT_EQ(texel(0, 0)[2], 0);
      EXPECT_EQ(texel(w - 1, 39)[0], 0);
      EXPECT_EQ(texel(w - 1, 39)[2], 255);
      EXPECT_EQ(texel(w - 1, 39)[3], 255);
      EXPECT_EQ(texel(5, 40)[3], 0) << "below the picture: transparent";
      // Drawn on the screen: the picture's own colours, not a blank quad.
      testsupport::WindowPixelProjection(64, 48);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      LuOpenGLDrawTexturedRect(s, LuRect(0, 0, 300, 40), LuRect(0, 0, 64, 40), 255);
      unsigned char left[4] = {}, right[4] = {};
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(5, 48 - 1 - 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, left);
      glReadPixels(58, 48 - 1 - 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, right);
      EXPECT_EQ(left[0], 255);
      EXPECT_EQ(left[1], 0);
      EXPECT_EQ(left[2], 0);
      EXPECT_EQ(right[0], 0);
      EXPECT_EQ(right[1], 0);
      EXPECT_EQ(right[2], 255);
    }
    gResizeGeneration = 0;
  }
}

// Every surface layout the framework makes reads back with its own colours:
// the upload follows the channel masks, not only the bytes per pixel.
TEST_F(TextureCacheTest, EveryLayoutReadsBackWithItsOwnColours) {
  struct Layout {
    const char* name;
    SDL_Surface* (*make)();
    bool hasAlpha;
  };
  const Layout layouts[] = {
      {"RGBA", [] { return CreateSurface(3, 2, kSurfaceRGBA); }, true},
      {"ARGB", [] { return CreateSurface(3, 2, kSurfaceARGB); }, true},
      {"RGB24", [] { return CreateSurface(3, 2, kSurfaceRGB24); }, false},
      {"RGB32", [] { return CreateSurface(3, 2, kSurfaceRGB32); }, false},
      {"standard image", [] { return CreateStandardImage(3, 2); }, true},
      {"BGRA decoding surface",
       [] { return CreateDecodingSurface(3, 2, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000u); }, true},
      {"RGBA decoding surface",
       [] { return CreateDecodingSurface(3, 2, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000u); }, true},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    LuSurfacePtr s(layout.make());
    ASSERT_TRUE(s);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 200));
    SDL_Rect corner = {2, 1, 1, 1};
    SDL_FillRect(s, &corner, SDL_MapRGBA(s->format, 250, 5, 128, 60));
    // A layout the upload converts first leaves no scratch surface behind.
    int32_t before = LuSurfacePtr::sBytesUsed.load();
    unsigned int id = Bind(s);
    EXPECT_EQ(LuSurfacePtr::sBytesUsed.load(), before);
    int w, h;
    std::vector<unsigned char> t = ReadTexture(id, &w, &h);
    ASSERT_EQ(w, 16);
    const unsigned char* first = &t[0];
    const unsigned char* last = &t[(static_cast<size_t>(w) + 2) * 4];
    EXPECT_EQ(first[0], 10);
    EXPECT_EQ(first[1], 20);
    EXPECT_EQ(first[2], 30);
    EXPECT_EQ(first[3], layout.hasAlpha ? 200 : 255);
    EXPECT_EQ(last[0], 250);
    EXPECT_EQ(last[1], 5);
    EXPECT_EQ(last[2], 128);
    EXPECT_EQ(last[3], layout.hasAlpha ? 60 : 255);
  }
  // Both 8-bit layouts are alpha textures: the byte is the coverage, and
  // the texels beyond the picture are clear.
  for (int code : {kSurface8Bit, kSurfaceGlyphData}) {
    SCOPED_TRACE(code);
    LuSurfacePtr s(CreateSurface(3, 2, code));
    ASSERT_TRUE(s);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) *PCPointer(s, y, x, 0) = static_cast<unsigned char>(40 * (y * 3 + x) + 5);
    unsigned int id = Bind(s);
    glBindTexture(GL_TEXTURE_2D, id);
    GLint internal = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
    EXPECT_EQ(internal, GL_ALPHA);
    int w, h;
    std::vector<unsigned char> t = ReadTexture(id, &w, &h);
    ASSERT_EQ(w, 16);
    EXPECT_EQ(t[3], 5);
    EXPECT_EQ(t[(static_cast<size_t>(w) + 2) * 4 + 3], 205);
    EXPECT_EQ(t[(static_cast<size_t>(w) + 3) * 4 + 3], 0);
  }
}

TEST_F(TextureCacheTest, NothingIsMadeWithOpenGLOff) {
  LuSurfacePtr s(CreateSurface(8, 8, 0));
  Lu3DCanvas::sUseOpenGL = false;
  EXPECT_FALSE(Lu3DCanvas::UseOpenGL());
  EXPECT_FALSE(Lu3DCanvas::UseD3D());
  unsigned int tw, th;
  EXPECT_EQ(Lu3DOpenGLCanvas::CreateTexture(s, tw, th), kNoTexture);
  EXPECT_FALSE(LuSurfaceInfo::IsTexture(s));
}

TEST_F(TextureCacheTest, SetOpaqueReturnsThePreviousFlag) {
  LuSurfacePtr s(CreateSurface(4, 4, 0));
  EXPECT_FALSE(LuSurfaceInfo::SetOpaque(nullptr, true, LuPoint(), 255));
  bool saved = LuSurfaceInfo::SetOpaque(s, true, LuPoint(0, 0), 255);
  EXPECT_FALSE(saved);
  EXPECT_TRUE(LuSurfaceInfo::GetInfo(s)->opaque);
  EXPECT_TRUE(LuSurfaceInfo::SetOpaque(s, saved, LuPoint(0, 0), 255));
  EXPECT_FALSE(LuSurfaceInfo::GetInfo(s)->opaque);
  EXPECT_FALSE(LuSurfaceInfo::GetInfo(s)->interlaced);
  EXPECT_EQ(LuSurfaceInfo::GetTextureId(nullptr), kNoTexture);
  LuSurfaceInfo::SetTexture(nullptr, 3);
  LuSurfaceInfo::RefreshTexture(nullptr);
  Lu3DCanvas::RefreshTexture(nullptr, true);
  EXPECT_EQ(LuSurfaceInfo::GetInfo(nullptr), nullptr);
}

}  // namespace

namespace {

// Mode changes of the real window, as the game makes them: the screen is
// set again at another size, and the cache is told.
class TextureCacheModeChangeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::OpenGLWindow(64, 48); }
  static void TearDownTestSuite() { SDL_Quit(); }
  void SetUp() override { Lu3DCanvas::sUseOpenGL = true; }

  static unsigned int Bind(SDL_Surface* s) {
    if (!LuSurfaceInfo::IsTexture(s)) {
      unsigned int tw, th;
      LuSurfaceInfo::SetTexture(s, Lu3DOpenGLCanvas::CreateTexture(s, tw, th));
    }
    return LuSurfaceInfo::GetTextureId(s);
  }
};

TEST_F(TextureCacheModeChangeTest, TexturesOfEarlierModesAreDeletedWhenTheContextSurvives) {
  std::vector<LuSurfacePtr> surfaces;
  for (int i = 0; i < 5; ++i) surfaces.emplace_back(CreateSurface(32, 32, 0));
  std::vector<unsigned int> names;  // every name the surfaces were given
  for (LuSurfacePtr& s : surfaces) names.push_back(Bind(s));

  const int kChanges = 12;
  int survived = 0;
  for (int change = 0; change < kChanges; ++change) {
    SDL_Surface* screen = SDL_SetVideoMode(64 + 2 * change, 48 + 2 * change, 0, SDL_OPENGL);
    ASSERT_NE(screen, nullptr) << SDL_GetError();
    int generation = gResizeGeneration;
    if (LuTexturesAfterModeChange(true)) ++survived;
    EXPECT_EQ(gResizeGeneration, generation + 1);
    for (LuSurfacePtr& s : surfaces) {
      EXPECT_EQ(LuSurfaceInfo::GetInfo(s)->contexts.size, 0u) << "no entry of an earlier mode is kept";
      EXPECT_FALSE(LuSurfaceInfo::IsTexture(s));
      names.push_back(Bind(s));
      EXPECT_TRUE(LuSurfaceInfo::IsTexture(s));
    }
  }
  // Under X11 the context survives every change: the names kept counting
  // up, and only the last mode's textures are alive.
  EXPECT_EQ(survived, kChanges);
  int alive = 0;
  for (unsigned int name : names) alive += glIsTexture(name) == GL_TRUE;
  EXPECT_EQ(alive, static_cast<int>(surfaces.size()));
  for (size_t i = 0; i < surfaces.size(); ++i) EXPECT_TRUE(glIsTexture(names[names.size() - surfaces.size() + i]));
  surfaces.clear();
  alive = 0;
  for (unsigned int name : names) alive += glIsTexture(name) == GL_TRUE;
  EXPECT_EQ(alive, 0);
}

TEST_F(TextureCacheModeChangeTest, NamesOfAReplacedContextAreForgottenNotDeleted) {
  LuSurfacePtr s(CreateSurface(16, 16, 0));
  unsigned int first = Bind(s);
  ASSERT_TRUE(glIsTexture(first));
  // A switch to software drawing ends the context: nothing may be asked of
  // OpenGL then, and the old names are only dropped.
  Lu3DCanvas::sUseOpenGL = false;
  EXPECT_FALSE(LuTexturesAfterModeChange(false));
  EXPECT_EQ(LuSurfaceInfo::GetInfo(s)->contexts.size, 0u);
  EXPECT_TRUE(glIsTexture(first)) << "not deleted: it might name another context's texture";
  Lu3DCanvas::sUseOpenGL = true;
  // Back on OpenGL, the marker is made again with the next texture, and
  // the next change finds the context alive.
  unsigned int second = Bind(s);
  EXPECT_TRUE(glIsTexture(second));
  EXPECT_TRUE(LuTexturesAfterModeChange(true));
  EXPECT_FALSE(glIsTexture(second));
  glDeleteTextures(1, &first);
}

}  // namespace
