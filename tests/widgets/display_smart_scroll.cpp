// The cached scroll node on an OpenGL screen: the cache is drawn from a
// texture, which must follow the cache when scrolling redraws part of it.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/canvas3d.h"
#include "nodes/group_node.h"
#include "nodes/node_view.h"
#include "nodes/rectangle_node.h"
#include "widgets/animated_scroll_nodes.h"

namespace {

const int kW = 64, kH = 48;

struct RGB {
  int r, g, b;
  bool operator==(const RGB& o) const {
    // Channels may differ by 1, so 254 still equals 255 after colours have been through the GL
    // pipeline.
    return std::abs(r - o.r) <= 1 && std::abs(g - o.g) <= 1 && std::abs(b - o.b) <= 1;
  }
};

std::ostream& operator<<(std::ostream& os, const RGB& c) { return os << c.r << "," << c.g << "," << c.b; }

// GL counts rows from the bottom, so screen y 5 is read from row 48 - 1 - 5 = 42. The front buffer
// is read because the context is asked for without double buffering.
RGB GLPixel(int x, int y) {
  unsigned char p[4];
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_FRONT);
  glReadPixels(x, kH - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return RGB{p[0], p[1], p[2]};
}

TEST(DisplaySmartScroll, TheTextureFollowsTheCacheWhenScrolling) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // SDL applies GL attributes when the mode is set, so this has to precede SDL_SetVideoMode.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 0);
  SDL_Surface* screen = SDL_SetVideoMode(kW, kH, 0, SDL_OPENGL);
  ASSERT_NE(screen, nullptr) << SDL_GetError();
  const bool wasOpenGL = Lu3DCanvas::sUseOpenGL;
  Lu3DCanvas::sUseOpenGL = true;
  {
    // The inner block releases the view before the flag is restored and SDL_Quit runs.
    LuGroupNode* stripes = new LuGroupNode();
    const LuColor colours[] = {LuColor(255, 0, 0), LuColor(0, 255, 0), LuColor(0, 0, 255), LuColor(255, 255, 0)};
    for (int i = 0; i < 4; ++i) stripes->AddChild(new LuRectangleNode(LuRect(0, 16 * i, 32, 16), colours[i]));
    LuSmartScrollNode* scroll = new LuSmartScrollNode(LuRect(0, 0, 32, 32), stripes);
    LuTypedNode<LuNodeView> view = new LuNodeView(screen);
    view->SetChild(scroll);
    view->Update();
    EXPECT_EQ(GLPixel(5, 5), (RGB{255, 0, 0}));
    EXPECT_EQ(GLPixel(5, 20), (RGB{0, 255, 0}));
    // At offset -16, screen y 5 shows content row 21 (green) and y 20 shows row 36 (blue).
    scroll->SetYOffset(-16);
    view->Update();
    EXPECT_EQ(GLPixel(5, 5), (RGB{0, 255, 0}));
    EXPECT_EQ(GLPixel(5, 20), (RGB{0, 0, 255}));
    // Screen y 20 now shows content row 52, in the last stripe.
    scroll->SetYOffset(-32);
    view->Update();
    EXPECT_EQ(GLPixel(5, 20), (RGB{255, 255, 0}));
  }
  Lu3DCanvas::sUseOpenGL = wasOpenGL;
  SDL_Quit();
}

}  // namespace
