// A node view on a real SDL screen under a virtual X server: a software
// screen read back from its pixels, and an OpenGL screen read back with
// glReadPixels after the view's 2D set-up.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/canvas.h"
#include "graphics/canvas3d.h"
#include "nodes/group_node.h"
#include "nodes/node_view.h"

namespace {

const int kW = 64, kH = 48;

struct RGB {
  int r, g, b;
  // Allows a difference of 1 per channel, since converting a colour to the screen's format and
  // back can round it.
  bool operator==(const RGB& o) const {
    return std::abs(r - o.r) <= 1 && std::abs(g - o.g) <= 1 && std::abs(b - o.b) <= 1;
  }
};

std::ostream& operator<<(std::ostream& os, const RGB& c) { return os << c.r << "," << c.g << "," << c.b; }

class Fill : public LuNode {
 public:
  Fill(const LuRect& r, const LuColor& c) : mRect(r), mColour(c) {}
  void Draw(LuCanvas& canvas) override {
    ++draws;
    canvas.DrawRect(mRect, mColour);
  }
  LuRect GetBounds() override { return mRect; }
  // Invalidates the old area before the rectangle changes and the new one after it; without the
  // first call the box would remain visible at its old place.
  void SetBounds(const LuRect& r) override {
    Invalidate(mRect, 0);
    mRect = r;
    Invalidate(mRect, 0);
  }
  LuRect mRect;
  LuColor mColour;
  int draws = 0;
};

RGB SoftwarePixel(SDL_Surface* s, int x, int y) {
  // The pixels may only be read while the surface is locked. The pitch is used for the row because
  // rows can be longer than the visible width.
  SDL_LockSurface(s);
  const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  Uint32 v = 0;
  switch (s->format->BytesPerPixel) {
    case 4:
      v = *reinterpret_cast<const Uint32*>(p);
      break;
    case 3:
      // A three-byte pixel has no integer type of its own, so it is put together low byte first,
      // the order of a little-endian machine.
      v = static_cast<Uint32>(p[0]) | static_cast<Uint32>(p[1]) << 8 | static_cast<Uint32>(p[2]) << 16;
      break;
    case 2:
      v = *reinterpret_cast<const Uint16*>(p);
      break;
    default:
      v = *p;
      break;
  }
  SDL_UnlockSurface(s);
  Uint8 r, g, b;
  SDL_GetRGB(v, s->format, &r, &g, &b);
  return RGB{r, g, b};
}

RGB GLPixel(int x, int y) {
  unsigned char p[4];
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_FRONT);
  // OpenGL counts rows from the bottom, so y 0 is read from row 47. The glFinish above makes sure
  // that drawing is done before the front buffer is read.
  glReadPixels(x, kH - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return RGB{p[0], p[1], p[2]};
}

TEST(DisplayNodeView, PresentsTheTreeOnASoftwareScreen) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Surface* screen = SDL_SetVideoMode(kW, kH, 32, SDL_SWSURFACE);
  ASSERT_NE(screen, nullptr) << SDL_GetError();
  {
    // The inner block destroys the view before SDL_Quit, which frees the screen surface the view
    // was given.
    LuTypedNode<LuNodeView> view = new LuNodeView(screen);
    Fill* back = new Fill(LuRect(0, 0, kW, kH), LuColor(0, 0, 128));
    Fill* box = new Fill(LuRect(10, 8, 20, 12), LuColor(255, 128, 0));
    view->SetChild(new LuGroupNode(back, box));
    view->Update();
    EXPECT_EQ(SoftwarePixel(screen, 0, 0), (RGB{0, 0, 128}));
    EXPECT_EQ(SoftwarePixel(screen, 10, 8), (RGB{255, 128, 0}));
    // The box covers x 10..29 and y 8..19, so this is its last pixel and x 30 already shows the
    // background.
    EXPECT_EQ(SoftwarePixel(screen, 29, 19), (RGB{255, 128, 0}));
    EXPECT_EQ(SoftwarePixel(screen, 30, 19), (RGB{0, 0, 128}));

    // Moving the box redraws the old and the new area only.
    back->draws = 0;
    box->SetBounds(LuRect(40, 30, 10, 10));
    view->Update();
    // The old and the new area are both dirty, yet the background is drawn only once for the
    // update.
    EXPECT_EQ(back->draws, 1);
    EXPECT_EQ(SoftwarePixel(screen, 10, 8), (RGB{0, 0, 128}));
    EXPECT_EQ(SoftwarePixel(screen, 45, 35), (RGB{255, 128, 0}));

    // A mouse move on the real screen reaches the view's tree.
    EXPECT_FALSE(view->HandleMouseMove(*view, 45, 35));
    EXPECT_TRUE(box->wasMousePath);
  }
  SDL_Quit();
}

TEST(DisplayNodeView, DrawsOnAnOpenGLScreenWithItsOwn2DSetUp) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // Must be set before the video mode to take effect. With a single buffer the drawing lands in
  // the front buffer, where GLPixel reads it.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 0);
  SDL_Surface* screen = SDL_SetVideoMode(kW, kH, 0, SDL_OPENGL);
  ASSERT_NE(screen, nullptr) << SDL_GetError();
  Lu3DCanvas::sUseOpenGL = true;
  {
    // Whatever the projection was, the view sets up its own.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    LuTypedNode<LuNodeView> view = new LuNodeView(screen);
    Fill* box = new Fill(LuRect(10, 8, 20, 12), LuColor(0, 255, 0));
    view->SetChild(box);
    view->Update();
    EXPECT_EQ(GLPixel(10, 8), (RGB{0, 255, 0}));
    EXPECT_EQ(GLPixel(29, 19), (RGB{0, 255, 0}));
    EXPECT_EQ(GLPixel(30, 19), (RGB{0, 0, 0})) << "the frame is cleared first";
    EXPECT_EQ(GLPixel(5, 40), (RGB{0, 0, 0}));

    // A small dirty area redraws the whole OpenGL frame.
    box->draws = 0;
    // This one pixel does not touch the box at (10, 8), so the box is drawn again only if the
    // whole frame is.
    view->InvalidateView(LuRect(0, 0, 1, 1), 0);
    view->Update();
    EXPECT_EQ(box->draws, 1);
    EXPECT_EQ(GLPixel(20, 12), (RGB{0, 255, 0}));

    GLint depth = 0;
    // A depth of 1 is the stack's initial state, so each matrix the view pushed has been popped
    // again.
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1) << "the projection matrix was restored";
  }
  SDL_Quit();
}

}  // namespace
