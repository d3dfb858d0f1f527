// The OpenGL 3D canvas against a real context (Mesa's software renderer
// under a virtual X server). Runs in a temporary working directory, where
// the first canvas writes "glinfo.txt".
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "foundation/background_writer.h"
#include "graphics/opengl_canvas3d.h"
#include "graphics/surface.h"
#include "graphics/texture_cache.h"
#include "support/gl_window.h"
#include "support/temp_folder.h"
#include "support/unwritable_folder.h"
#include "support/writer_waits.h"

namespace {

// Each test works in a temporary folder of its own, because the report goes to the current
// directory. TearDown waits for the writer and changes back while mFolder still exists, since the
// members are destroyed only after it. The OpenGL window is shared by the suite, so SetUp resets
// the modelview matrix and the globals used here.
class OpenGLCanvas3DTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::OpenGLWindow(64, 48); }
  static void TearDownTestSuite() { SDL_Quit(); }
  void SetUp() override {
    // Kept for TearDown. getcwd returns null if the path does not fit into the buffer, and the
    // test then stops before it changes directory.
    ASSERT_NE(getcwd(mOldDir, sizeof mOldDir), nullptr);
    ASSERT_EQ(chdir(mFolder.Path().c_str()), 0);
    Lu3DCanvas::sUseOpenGL = true;
    gResizeGeneration = 0;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  void TearDown() override {
    ReportWritten();  // nothing is left writing into the folder as it goes
    ASSERT_EQ(chdir(mOldDir), 0);
  }
  // The first canvas hands its report to the writer thread.
  static void ReportWritten() { ASSERT_TRUE(LuBackgroundWriter::Shared().WaitForAll(testsupport::kWriterWaitMs)); }

  // Asks about level 0 of the texture bound at the moment, so it has to follow the BindTexture
  // call in question.
  static GLint BoundTextureSize(GLenum which) {
    GLint v = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, which, &v);
    return v;
  }

  TempFolder mFolder;
  char mOldDir[4096];
};

TEST_F(OpenGLCanvas3DTest, FirstCanvasWritesTheLibraryInfoOnce) {
  Lu3DOpenGLCanvas::sFirst = true;  // as at the start of a run
  { Lu3DOpenGLCanvas canvas; }
  EXPECT_FALSE(Lu3DOpenGLCanvas::sFirst);
  // The file is written on another thread, so reading it without this wait would be a race. A
  // timeout is recorded as a failure but returns only from the helper, and the test goes on.
  ReportWritten();
  std::string path = mFolder.File("glinfo.txt");
  std::string text = TempFolder::Read(path);
  // Built from the same four queries, each followed by a line break. A query that returns null
  // leaves an empty line.
  std::string expected;
  for (GLenum which : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_EXTENSIONS}) {
    const GLubyte* s = glGetString(which);
    expected += s ? reinterpret_cast<const char*>(s) : "";
    expected += "\n";
  }
  EXPECT_EQ(text, expected);
  // Without this, four empty strings on both sides would pass as equal.
  EXPECT_NE(text.find("Mesa"), std::string::npos);

  // With the file gone and sFirst false, a file that exists after the second canvas could only
  // have been written by that canvas.
  unlink(path.c_str());
  { Lu3DOpenGLCanvas second; }
  ReportWritten();
  EXPECT_FALSE(TempFolder::Exists(path));
}

TEST_F(OpenGLCanvas3DTest, UnwritableFolderIsIgnored) {
  // The flag is static and earlier canvases clear it, so a test that wants a report has to set it
  // again.
  Lu3DOpenGLCanvas::sFirst = true;
  std::string locked = mFolder.File("locked");
  ASSERT_EQ(mkdir(locked.c_str(), 0700), 0);
  // Entered after the mount, so that the working folder is the read-only one.
  testfolders::ReadOnlyFolder readOnly(locked);
  if (!readOnly.Ok()) GTEST_SKIP() << "no folder can be made read-only here";
  ASSERT_EQ(chdir(locked.c_str()), 0);
  { Lu3DOpenGLCanvas canvas; }  // no file, no failure
  ReportWritten();
  // The flag is cleared even though nothing could be written, so a failed report is not tried
  // again by the next canvas.
  EXPECT_FALSE(Lu3DOpenGLCanvas::sFirst);
  EXPECT_FALSE(TempFolder::Exists(locked + "/glinfo.txt"));
}

TEST_F(OpenGLCanvas3DTest, TheLibraryInfoIsNeverWrittenThroughALinkNorLeftEmpty) {
  TempFolder elsewhere;
  std::string victim = elsewhere.File("victim");
  TempFolder::Write(victim, "keep me");
  std::string path = mFolder.File("glinfo.txt");
  // The link stands where the report belongs. A plain open for writing would follow it and
  // overwrite the victim.
  ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
  Lu3DOpenGLCanvas::sFirst = true;
  { Lu3DOpenGLCanvas canvas; }
  ReportWritten();
  EXPECT_EQ(TempFolder::Read(victim), "keep me");
  struct stat st;
  // lstat looks at the entry itself. stat would follow a link and call it a regular file because
  // the victim is one. The check shows that the link was replaced by a real file.
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_NE(TempFolder::Read(path).find("Mesa"), std::string::npos);

  // A full disk: the report of an earlier run stays whole.
  std::string disk = mFolder.File("disk");
  ASSERT_EQ(mkdir(disk.c_str(), 0700), 0);
  testfolders::SmallFileSystem small(disk, 8);
  if (!small.Ok()) GTEST_SKIP() << "no small file system can be mounted here";
  ASSERT_EQ(chdir(disk.c_str()), 0);
  // Written before the filler, while there is still room for it. The filler then takes what is
  // left.
  TempFolder::Write("glinfo.txt", "earlier run\n");
  TempFolder::Write("filler", std::string(64 * 1024, 'x'));  // cut short where the disk is full
  Lu3DOpenGLCanvas::sFirst = true;
  { Lu3DOpenGLCanvas canvas; }
  ReportWritten();
  // Opening the file in place would have emptied it before the write failed. The old text shows
  // that the report is replaced only by a complete new one.
  EXPECT_EQ(TempFolder::Read("glinfo.txt"), "earlier run\n");
  // Leaves the mounted folder before `small` is destroyed at the end of the test.
  ASSERT_EQ(chdir(mFolder.Path().c_str()), 0);
}

TEST_F(OpenGLCanvas3DTest, TransformationStackFollowsTheModelviewMatrix) {
  Lu3DOpenGLCanvas canvas;
  Lu3DTransformation t(0, 0, 90, 0, 0, 0);
  t.tx = 10;
  t.ty = -20;
  t.tz = 300;
  canvas.PushTransformation(t);
  Lu3DTransformation got = canvas.GetTransformation();
  // Compares twelve floats in a row from tx on, so it relies on tx being the first of twelve
  // adjacent float members of Lu3DTransformation.
  const float* a = &got.tx;
  const float* b = &t.tx;
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(a[i], b[i], 1e-5) << i;
  Lu3DTransformation offset;
  offset.tx = 5;
  canvas.PushTransformation(offset);
  Lu3DPoint p = canvas.GetTransformation() * Lu3DPoint(0, 0, 0);
  // A pushed transformation is applied before those already on the stack, so the origin goes first
  // to (5, 0, 0) and then through t. In the opposite order it would end at t's own offset plus 5,
  // which is (15, -20, 300).
  Lu3DPoint q = t * Lu3DPoint(5, 0, 0);
  EXPECT_NEAR(p.x, q.x, 1e-4);
  EXPECT_NEAR(p.y, q.y, 1e-4);
  canvas.PopTransformation();
  canvas.PopTransformation();
  // Exact equality is possible because popping brings back the saved matrix instead of undoing the
  // changes by calculation. SetUp loaded the identity at the bottom.
  EXPECT_TRUE(canvas.GetTransformation() == Lu3DTransformation());

  canvas.PushName(nullptr);
  canvas.PopName();
  canvas.EnableLighting(true);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  canvas.EnableLighting(false);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  // Covers the whole test, including the name and lighting calls above.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OpenGLCanvas3DTest, BindMakesTheTextureOnceAndReportsItsSize) {
  Lu3DOpenGLCanvas canvas;
  LuSurfacePtr s(CreateSurface(100, 50, 0));
  unsigned int w = 0, h = 0;
  canvas.BindTexture(s, w, h);
  // Plain binding reports the texture's size, here the next powers of two above 100 x 50. The
  // picture fills only part of it: its right edge is at 100 / 128 of the width.
  EXPECT_EQ(w, 128u);
  EXPECT_EQ(h, 64u);
  ASSERT_TRUE(LuSurfaceInfo::IsTexture(s));
  unsigned int id = LuSurfaceInfo::GetTextureId(s);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  GLint wrap = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  EXPECT_EQ(wrap, GL_CLAMP);
  canvas.BindTexture(s, w, h);
  // An equal id shows that the second call found the texture kept for the surface and did not
  // upload again.
  EXPECT_EQ(LuSurfaceInfo::GetTextureId(s), id);  // reused
  // A null surface is allowed and means drawing without a texture.
  canvas.BindTexture(nullptr, w, h);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(OpenGLCanvas3DTest, ScaledBindStretchesTheSurfaceOverTheAskedTextureSize) {
  Lu3DOpenGLCanvas canvas;
  LuSurfacePtr s(CreateSurface(300, 200, 0));
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
  unsigned int w = 0, h = 0;
  canvas.BindTexture(s, w, h, 256, 256);
  // With an asked size the surface's own size is reported, not the texture's 256 x 256. Pixel
  // positions divided by it run from 0 to 1 over the whole texture, as the picture is stretched to
  // fill it.
  EXPECT_EQ(w, 300u);
  EXPECT_EQ(h, 200u);
  ASSERT_TRUE(LuSurfaceInfo::IsTexture(s));
  EXPECT_EQ(BoundTextureSize(GL_TEXTURE_WIDTH), 256);
  EXPECT_EQ(BoundTextureSize(GL_TEXTURE_HEIGHT), 256);
  GLint wrap = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
  // The wrap mode differs from plain binding, which clamps. Here the picture reaches the texture's
  // edges, so repeating it meets no unused margin.
  EXPECT_EQ(wrap, GL_REPEAT);
  // The whole texture carries the picture, up to its far corner.
  std::vector<unsigned char> texels(256 * 256 * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  // The first texel, the one at row 128 and column 128, and the last. If the picture had been
  // copied without stretching, its 200 rows would end before the last row.
  for (size_t at : {size_t(0), size_t(128 * 256 + 128), size_t(256 * 256 - 1)}) {
    // The surface has one colour throughout, so scaling cannot alter it and the values are
    // compared exactly.
    EXPECT_EQ(texels[at * 4 + 0], 200) << at;
    EXPECT_EQ(texels[at * 4 + 1], 100) << at;
    EXPECT_EQ(texels[at * 4 + 2], 50) << at;
    EXPECT_EQ(texels[at * 4 + 3], 255) << at;
  }
  canvas.BindTexture(nullptr, w, h, 256, 256);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

}  // namespace
