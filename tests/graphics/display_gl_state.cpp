// OpenGL state around texture making and the 2D textured quads: what a
// draw finds it leaves behind, and the checking wrapper's report. Runs
// against Mesa's software renderer under a virtual X server.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/canvas3d.h"
#include "graphics/gl_check.h"
#include "graphics/gl_state_scope.h"
#include "graphics/image_drawing.h"
#include "graphics/opengl_canvas3d.h"
#include "graphics/sdl_canvas.h"
#include "graphics/surface.h"
#include "graphics/texture_cache.h"
#include "support/gl_window.h"
#include "test_font.h"

namespace {

const int kWidth = 64, kHeight = 48;

// The state the scope object keeps, read straight from OpenGL.
struct GLState {
  // States() fills these by position in brace lists, so a change of their order must be made there
  // too.
  GLint texture, blendSource, blendDestination, alignment, rowLength;
  bool texturing, blending;

  // Only queries, so taking a snapshot does not disturb the state that is being checked.
  static GLState Read() {
    GLState s{};
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture);
    glGetIntegerv(GL_BLEND_SRC, &s.blendSource);
    glGetIntegerv(GL_BLEND_DST, &s.blendDestination);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &s.alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &s.rowLength);
    s.texturing = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
    s.blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    return s;
  }
  // The counterpart of Read: it sets the same seven values. A test applies a state, draws, and
  // expects Read to give that state back. A field added to one must be added to the other and to
  // ExpectSame, or a leak in it would go unseen.
  void Apply() const {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glBlendFunc(static_cast<GLenum>(blendSource), static_cast<GLenum>(blendDestination));
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    texturing ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
    blending ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
  }
};

// Uses EXPECT throughout, so one run shows every value that differs and not just the first. The
// text in `what` tells which state and which draw it was.
void ExpectSame(const GLState& a, const GLState& b, const std::string& what) {
  EXPECT_EQ(a.texture, b.texture) << what;
  EXPECT_EQ(a.blendSource, b.blendSource) << what;
  EXPECT_EQ(a.blendDestination, b.blendDestination) << what;
  EXPECT_EQ(a.alignment, b.alignment) << what;
  EXPECT_EQ(a.rowLength, b.rowLength) << what;
  EXPECT_EQ(a.texturing, b.texturing) << what;
  EXPECT_EQ(a.blending, b.blending) << what;
}

// All tests share one window and one OpenGL context. SetUp empties the error flags and binds a
// texture of the test's own, so that a lost binding shows. TearDown puts the state the tests alter
// back to OpenGL's defaults and then fails the test if any OpenGL error is pending.
class GLStateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::OpenGLWindow(kWidth, kHeight, &sScreen); }
  static void TearDownTestSuite() { SDL_Quit(); }
  void SetUp() override {
    ASSERT_NE(sScreen, nullptr);
    Lu3DCanvas::sUseOpenGL = true;
    // glGetError hands out one flag per call, so it is asked until none is left. Otherwise an
    // error from an earlier test would be charged to this one in TearDown.
    while (glGetError() != GL_NO_ERROR) {}
    testsupport::WindowPixelProjection(kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glGenTextures(1, &mOther);
    glBindTexture(GL_TEXTURE_2D, mOther);
  }
  void TearDown() override {
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &mOther);
    // Row length 0 and alignment 4 are OpenGL's initial values. The third entry of States()
    // changes both, and they would skew later uploads that rely on the defaults.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    // Comes last, so that it covers the test body and the cleanup above.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  // The window pixel at (x, y) counted from the top, as 0xRRGGBB.
  static unsigned Pixel(int x, int y) {
    unsigned char rgba[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Red ends up in the highest of three bytes: 200, 100, 50 gives 0xC86432. Alpha is dropped.
    return (rgba[0] << 16) | (rgba[1] << 8) | rgba[2];
  }

  // The states a textured quad may find, one of them every default turned.
  std::vector<GLState> States() const {
    // The first entry has texturing and blending off with the default blend factors, the second
    // has ordinary alpha blending on. The third has no texture bound but texturing on, additive
    // factors that are not in use, and unpack values of 1 and 9. With a row length of 9, an upload
    // of an 8 pixel wide picture that did not set its own would take each row one pixel further
    // off.
    GLint other = static_cast<GLint>(mOther);
    return {GLState{other, GL_ONE, GL_ZERO, 4, 0, false, false},
            GLState{other, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 4, 0, false, true},
            GLState{0, GL_ONE, GL_ONE, 1, 9, true, false}};
  }

  static SDL_Surface* sScreen;
  GLuint mOther = 0;
};

SDL_Surface* GLStateTest::sScreen = nullptr;

// Each state is tried twice with the same surface: the first draw has to make the texture, the
// second finds it ready. Both paths must restore the state. The surface is made anew for each
// state, so that the making is tested in each of them.
TEST_F(GLStateTest, ATexturedQuadLeavesTheStateItFoundAndDrawsThePicture) {
  int n = 0;
  for (const GLState& before : States()) {
    LuSurfacePtr picture(CreateSurface(8, 8, 0));
    SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 200, 100, 50, 255));
    for (bool madeNow : {true, false}) {
      std::string what = "state " + std::to_string(n) + (madeNow ? ", texture made" : ", texture reused");
      before.Apply();
      // Each state has its own place: the quads start at columns 4, 14 and 24 and are 8 wide, so a
      // later state cannot hide what an earlier one failed to draw.
      DrawRect(sScreen, picture, LuRect(0, 0, 8, 8), LuRect(4 + 10 * n, 4, 8, 8), 255, 0);
      // Compared before the two glDisable calls below, which would change the state under test.
      ExpectSame(GLState::Read(), before, what);
      EXPECT_TRUE(LuSurfaceInfo::IsTexture(picture)) << what;
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_BLEND);
      EXPECT_EQ(Pixel(7 + 10 * n, 7), 0xC86432u) << what;
      // Column 2 + 10 * n is the first column after the previous state's quad and two before this
      // one. For n = 1 that is column 12, between the quads at 4 to 11 and 14 to 21.
      EXPECT_EQ(Pixel(2 + 10 * n, 7), 0x000000u) << what << ": nothing outside the quad";
    }
    ++n;
  }
}

TEST_F(GLStateTest, MakingATextureLeavesTheBindingAndTheUnpackRows) {
  for (const GLState& before : States()) {
    // A pitch of 40 pixels for 10 columns: the upload sets its own rows.
    LuSurfacePtr wide(CreateSurface(40, 4, 0));
    // Only the first 10 of the 40 columns are filled.
    SDL_Rect part = {0, 0, 10, 4};
    SDL_FillRect(wide, &part, SDL_MapRGBA(wide->format, 1, 2, 3, 255));
    before.Apply();
    unsigned int tw = 0, th = 0;
    unsigned int id = Lu3DOpenGLCanvas::CreateTexture(wide, tw, th);
    ASSERT_NE(id, kNoTexture);
    // Must precede the deletion below: deleting a texture that is still bound resets the binding
    // to 0 and would blur the result.
    ExpectSame(GLState::Read(), before, "after CreateTexture");
    GLuint name = id;
    glDeleteTextures(1, &name);
  }
  // The scope object alone, with a texture deleted inside it: the name
  // is not bound again (that would make a new texture under it).
  GLuint gone = 0;
  glGenTextures(1, &gone);
  glBindTexture(GL_TEXTURE_2D, gone);
  {
    // The inner block decides when the destructor runs, namely after the texture it found bound
    // has been deleted. In this OpenGL, binding an unused name creates a texture, so glIsTexture
    // would answer true if the destructor bound it again.
    LuGLStateScope restore;
    glDeleteTextures(1, &gone);
  }
  EXPECT_EQ(glIsTexture(gone), GL_FALSE);
}

// Runs each kind of canvas drawing in each state, with a canvas of its own each time. It checks
// that the drawing restores the state, keeps the matrix stack level, switches the clip planes off
// and prints nothing.
TEST_F(GLStateTest, TheSDLCanvasDrawsOnOpenGLLeavingTheStateItFoundAndTellingNoError) {
  LuSurfacePtr picture(CreateSurface(4, 4, 0));
  SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 10, 20, 30, 255));
  const LuColor green(0, 255, 0);
  std::unique_ptr<LuBitmapFont> font = MakeTestFont();
  // The lambdas hold references to the picture, the colour and the font above, so those must
  // outlive the list. The names go into the failure messages.
  const std::vector<std::pair<const char*, std::function<void(LuSDLCanvas&)>>> draws = {
      {"clear", [](LuSDLCanvas& c) { c.Clear(LuRect(0, 0, 8, 8)); }},
      {"line",
       [&](LuSDLCanvas& c) {
         c.DrawLine(LuPoint{1, 30}, LuPoint{20, 30}, green);
       }},
      {"wide line",
       [&](LuSDLCanvas& c) {
         c.DrawWideAntiAliasedLine(LuPoint{1, 34}, LuPoint{20, 34}, 3, green);
       }},
      {"polygon",
       [&](LuSDLCanvas& c) {
         LuPoint square[4] = {{40, 20}, {50, 20}, {50, 30}, {40, 30}};
         c.DrawPolygon(square, 4, green);
       }},
      {"picture", [&](LuSDLCanvas& c) { c.DrawRect(picture, LuRect(0, 0, 4, 4), LuRect(30, 4, 4, 4)); }},
      {"text", [&](LuSDLCanvas& c) { c.DrawText(font.get(), 2, 44, LuFill(green), "AB", false, 0, kAllText, false); }},
  };
  SDL_SetClipRect(sScreen, nullptr);
  int n = 0;
  for (const GLState& before : States()) {
    for (const auto& [name, draw] : draws) {
      std::string what = std::string(name) + " in state " + std::to_string(n);
      before.Apply();
      GLint depth = 0, depthAfter = 0;
      // A push without its pop leaves the matrix values looking right for a while but the stack
      // deeper, so the depth is compared and not the matrix.
      glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
      ::testing::internal::CaptureStderr();
      {
        // The block destroys the canvas before stderr is collected and the state is read, so
        // whatever the destructor does or reports is included.
        LuSDLCanvas canvas(sScreen, LuRect(0, 0, kWidth, kHeight));
        draw(canvas);
      }
      // Failing checked calls print to stderr. In a build without the checks this holds of itself,
      // and only glGetError in TearDown would find an error.
      EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << what;
      ExpectSame(GLState::Read(), before, what);
      glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
      EXPECT_EQ(depthAfter, depth) << what;
      EXPECT_EQ(glIsEnabled(GL_CLIP_PLANE0), GL_FALSE) << what << ": the clip planes are off again";
    }
    ++n;
  }
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  // The window is not cleared between the rounds, so these two pixels show that the drawing
  // arrived at all, not in which state it did.
  EXPECT_EQ(Pixel(45, 25), 0x00FF00u) << "the polygon was drawn";
  // 0x0A141E is the picture's 10, 20, 30, read at one pixel inside the target that starts at (30,
  // 4).
  EXPECT_EQ(Pixel(31, 5), 0x0A141Eu) << "the picture was drawn";
}

// The whole window, bottom row first, as 0xRRGGBBAA words.
std::vector<unsigned> Window() {
  // A pixel takes four bytes, so the rows have no padding. The words are only compared with or
  // copied from each other, so the machine's byte order does not matter.
  std::vector<unsigned> pixels(static_cast<size_t>(kWidth) * kHeight);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// Each step is first drawn with a canvas of its own, which gives the reference. Then a single
// canvas draws all of them, so that pictures can share a texture run. The two windows must be
// equal, and the shared canvas must restore the state both when the run is ended by hand and when
// the canvas is destroyed.
TEST_F(GLStateTest, PicturesInARunDrawAsEachAloneAndTheRunLeavesTheStateItFound) {
  LuSurfacePtr red(CreateSurface(8, 8, 0)), blue(CreateSurface(8, 8, 0));
  SDL_FillRect(red, nullptr, SDL_MapRGBA(red->format, 200, 0, 0, 255));
  // Half transparent, so the result depends on what lies beneath. A picture drawn out of order or
  // with the wrong blending would change the colour where it overlaps the green fill or the yellow
  // square.
  SDL_FillRect(blue, nullptr, SDL_MapRGBA(blue->format, 0, 0, 255, 128));
  std::unique_ptr<LuBitmapFont> font = MakeTestFont();
  const LuRect all(0, 0, 8, 8);
  // Pictures one after another with the translation and the clip changing
  // between them, and a fill, text and a polygon breaking the run.
  const std::vector<std::function<void(LuSDLCanvas&)>> steps = {
      [&](LuSDLCanvas& c) { c.DrawRect(red, all, LuRect(2, 2, 8, 8)); },
      [&](LuSDLCanvas& c) {
        // The shift lasts until the end of the lambda, so this picture lands at column 12 and the
        // following steps are not moved.
        LuCanvasTranslator shift(c, 10, 0);
        c.DrawRect(red, all, LuRect(2, 2, 8, 8));
      },
      [&](LuSDLCanvas& c) {
        // The clip leaves columns 22 to 24 of a picture that covers 20 to 27. It is popped at
        // once, so the next step checks that the run does not keep the old clip.
        c.PushClipRect(LuRect(22, 0, 3, kHeight));
        c.DrawRect(red, all, LuRect(20, 2, 8, 8));
        c.PopClipRect();
      },
      [&](LuSDLCanvas& c) { c.DrawRect(red, all, LuRect(20, 12, 8, 8)); },
      [&](LuSDLCanvas& c) { c.DrawRect(LuRect(30, 2, 8, 8), LuColor(0, 255, 0)); },
      [&](LuSDLCanvas& c) { c.DrawRect(blue, all, LuRect(34, 6, 8, 8)); },
      [&](LuSDLCanvas& c) {
        c.DrawText(font.get(), 2, 44, LuFill(LuColor(0, 255, 0)), "AB", false, 0, kAllText, false);
      },
      [&](LuSDLCanvas& c) { c.DrawRect(blue, all, LuRect(4, 36, 8, 8)); },
      [&](LuSDLCanvas& c) {
        LuPoint square[4] = {{46, 20}, {56, 20}, {56, 30}, {46, 30}};
        c.DrawPolygon(square, 4, LuColor(255, 255, 0));
      },
      [&](LuSDLCanvas& c) { c.DrawRect(blue, all, LuRect(50, 24, 8, 8)); },
  };
  SDL_SetClipRect(sScreen, nullptr);
  const LuRect window(0, 0, kWidth, kHeight);
  int n = 0;
  for (const GLState& before : States()) {
    const std::string what = "state " + std::to_string(n++);
    before.Apply();
    glClear(GL_COLOR_BUFFER_BIT);
    for (const auto& step : steps) {
      // Made and destroyed within each round, so no run can reach from one step to the next.
      LuSDLCanvas alone(sScreen, window);
      step(alone);
    }
    // Has to be read before the window is cleared for the second drawing.
    const std::vector<unsigned> reference = Window();
    before.Apply();
    glClear(GL_COLOR_BUFFER_BIT);
    GLint depth = 0, depthAfter = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    {
      LuSDLCanvas canvas(sScreen, window);
      for (const auto& step : steps) step(canvas);
      // Ended while the canvas lives, for OpenGL calls of the caller's own.
      canvas.EndTextureRun();
      // Compared while the canvas still exists, so this tests EndTextureRun itself and not the
      // destructor.
      ExpectSame(GLState::Read(), before, what + ", run ended");
      EXPECT_EQ(glIsEnabled(GL_CLIP_PLANE0), GL_FALSE) << what << ", run ended";
      // Drawing after the run was ended must work as before. The comparison after the block then
      // shows that the destructor also restores the state.
      canvas.DrawRect(red, all, LuRect(56, 40, 8, 8));
    }
    ExpectSame(GLState::Read(), before, what);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(depthAfter, depth) << what;
    EXPECT_EQ(glIsEnabled(GL_CLIP_PLANE0), GL_FALSE) << what << ": the clip planes are off again";
    std::vector<unsigned> run = Window();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    EXPECT_EQ(Pixel(59, 43), 0xC80000u) << what << ": drawn after the run ended";
    // The pixel is in the green fill but left of and above the blue picture that starts at (34,
    // 6), so it must be pure green. A fill that still used the red texture would show another
    // colour.
    EXPECT_EQ(Pixel(33, 3), 0x00FF00u) << what << ": the fill after pictures is untextured";
    EXPECT_EQ(Pixel(21, 5), 0x000000u) << what << ": clipped away";
    EXPECT_EQ(Pixel(23, 5), 0xC80000u) << what << ": inside the clip";
    // The corner the picture after the run ended drew, as the reference has it.
    for (int y = 0; y < 8; ++y)
      for (int x = 56; x < 64; ++x)
        run[static_cast<size_t>(y) * kWidth + x] = reference[static_cast<size_t>(y) * kWidth + x];
    // Window rows 40 to 47 are rows 0 to 7 of the buffer, which begins at the bottom. The picture
    // drawn there belongs to the second drawing only, so that corner was overwritten with the
    // reference and the rest has to match exactly.
    EXPECT_TRUE(run == reference) << what << ": a run draws what each picture drawn alone draws";
  }
}

// The reference is drawn at the top with DrawRect outside a run and with the alpha test on. The
// same pictures are then drawn through a canvas 20 rows lower and compared pixel by pixel.
TEST_F(GLStateTest, ARunDrawsWhatTheAlphaTestWouldAndPutsTheTestBack) {
  // Columns of alpha 0, 1, 128 and 255, drawn as they are and stretched
  // (filtered alphas near 0), over a coloured window.
  LuSurfacePtr picture(CreateSurface(8, 8, 0));
  const Uint8 alphas[4] = {0, 1, 128, 255};
  for (int i = 0; i < 4; ++i) {
    // Each alpha fills two columns: 0 and 1 hold alpha 0, then come alpha 1, 128 and 255, the last
    // in columns 6 and 7.
    SDL_Rect column = {static_cast<Sint16>(2 * i), 0, 2, 8};
    SDL_FillRect(picture, &column, SDL_MapRGBA(picture->format, 250, 200, 10, alphas[i]));
  }
  const LuRect all(0, 0, 8, 8);
  // The second place stretches the picture to three times its width and twice its height. Together
  // they cover the 32 x 16 pixels compared below.
  const LuRect places[2] = {LuRect(0, 0, 8, 8), LuRect(8, 0, 24, 16)};
  glClearColor(0.2f, 0.4f, 0.6f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // The clear colour stays set in the context, so it goes back to black once the window has been
  // coloured.
  glClearColor(0, 0, 0, 1);
  // GLState does not keep the depth mask or the alpha test, so this test sets both itself and
  // resets them below.
  glDepthMask(GL_FALSE);
  // With this rule a fragment is dropped only when its alpha is exactly 0. Even the faintest
  // filtered alpha passes.
  glAlphaFunc(GL_GREATER, 0);
  glEnable(GL_ALPHA_TEST);
  SDL_SetClipRect(sScreen, nullptr);
  // With the test: each picture drawn alone, outside any run.
  for (const LuRect& place : places) DrawRect(sScreen, picture, all, place, 255, 0);
  {
    LuSDLCanvas canvas(sScreen, LuRect(0, 0, kWidth, kHeight));
    // Destroyed before the canvas it refers to, as locals go in reverse order of their making.
    LuCanvasTranslator below(canvas, 0, 20);
    for (const LuRect& place : places) canvas.DrawRect(picture, all, place);
  }
  EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST), GL_TRUE) << "the test is on again";
  glDisable(GL_ALPHA_TEST);
  glDepthMask(GL_TRUE);
  // ASSERT stops at the first differing pixel, where EXPECT could print 512 failures.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(Pixel(x, y + 20), Pixel(x, y)) << "at " << x << "," << y;
  // The clear colour 0.2, 0.4, 0.6 is 51, 102, 153 in bytes, which is 0x336699. Pixel (1, 1) lies
  // in the columns with alpha 0.
  EXPECT_EQ(Pixel(1, 1), 0x336699u) << "alpha 0 left the window as it was";
  EXPECT_EQ(Pixel(7, 1), 0xFAC80Au) << "alpha 255 drew the picture";
}

// Runs failThrice, which fails three times at one checked place, in two
// rounds: the first tells one line naming `call`, the second nothing, and
// each time the check takes the error (in builds without checks the error
// stays and nothing is told).
void ExpectReportedOncePerPlace(const std::function<void()>& failThrice, const std::string& call) {
  // Both rounds run the same lambda, hence the same checked source line. That is why the second
  // round must stay silent.
  for (int round = 0; round < 2; ++round) {
    ::testing::internal::CaptureStderr();
    failThrice();
    std::string told = ::testing::internal::GetCapturedStderr();
    if (!LuGLChecksOn()) {
      EXPECT_EQ(told, "") << "no checks in this build";
      // OpenGL keeps one flag for repeated errors of a kind, so a single glGetError collects all
      // three failures and leaves nothing for TearDown to find.
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM)) << "the error was left alone";
      continue;
    }
    if (round == 0) {
      EXPECT_NE(told.find("OpenGL error GL_INVALID_ENUM (0x0500) after " + call + " at "), std::string::npos) << told;
      EXPECT_NE(told.find("display_gl_state.cpp:"), std::string::npos) << told;
      // The first line break must also be the last character. With an empty text both sides would
      // be npos and agree, so the two checks above are needed to show that something was printed.
      EXPECT_EQ(told.find('\n'), told.size() - 1) << "one line for three failures: " << told;
    } else {
      EXPECT_EQ(told, "") << "that place has told already";
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the check took the error";
  }
}

TEST_F(GLStateTest, ACheckedCallReportsItsErrorOncePerPlace) {
  ExpectReportedOncePerPlace(
      [] {
        // The loop stays around one macro call, because the place in the source is what is
        // counted. Three separate calls would be three places and could print three lines. 0x1234
        // is not a switch that glEnable accepts, which gives GL_INVALID_ENUM.
        for (int i = 0; i < 3; ++i) LU_GL_CHECK(glEnable(0x1234));
      },
      "glEnable(0x1234)");
  // A call that succeeds tells nothing.
  ::testing::internal::CaptureStderr();
  LU_GL_CHECK(glDisable(GL_BLEND));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(GLStateTest, ACheckedValueIsTheCallsOwnAndItsErrorIsReportedOncePerPlace) {
  // A sound question answers as the bare call does and tells nothing.
  glEnable(GL_BLEND);
  ::testing::internal::CaptureStderr();
  // The macro is used as an expression here, so the bare call's value has to come through it.
  const GLboolean blending = LU_GL_CHECKED(glIsEnabled(GL_BLEND));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(blending, GL_TRUE);
  glDisable(GL_BLEND);
  std::vector<GLboolean> answers;
  ExpectReportedOncePerPlace(
      [&answers] {
        for (int i = 0; i < 3; ++i) answers.push_back(LU_GL_CHECKED(glIsEnabled(0x1234)));
      },
      "glIsEnabled(0x1234)");
  // Three answers from each of the two rounds: the value is passed on also when the error is no
  // longer printed.
  ASSERT_EQ(answers.size(), 6u);
  // glIsEnabled returns GL_FALSE when it raises an error, and the wrapper must hand that on
  // unchanged.
  for (GLboolean answer : answers) EXPECT_EQ(answer, GL_FALSE) << "an unknown switch is off";
}

}  // namespace
