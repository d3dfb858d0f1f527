// The game skin over the generated asset archive: it finds all its assets,
// and its nine-slice pictures stretch without seams as the game draws them.
#include <gtest/gtest.h>

#include <string>

#include "app/orbel_skin.h"
#include "graphics/asset_manager.h"
#include "graphics/font.h"
#include "nodes/visual_test_support.h"
#include "support/content_files.h"
#include "support/outlet_recorder.h"

using visualtest::Px;

namespace {

class ContentGameSkin : public ::testing::Test {
 protected:
  void SetUp() override {
    CONTENT_OR_SKIP();
    ASSERT_TRUE(content::UseArchiveAsGlobalAssets()) << content::ArchivePath();
    testing::internal::CaptureStderr();
    skin = new OrbelSkin();
    errors = testing::internal::GetCapturedStderr();
    keep = skin;
  }
  void TearDown() override {
    keep = static_cast<OrbelSkin*>(nullptr);
    LuAssetManager::GlobalAssetManager().SetAssetImp(nullptr);
  }
  // The node drawn at (0, 0) into a transparent surface.
  LuSurfacePtr Drawn(LuNode* node, int w, int h) {
    LuNodePtr held = node;
    LuSurfacePtr s = visualtest::MakeSurface(w, h, 0);
    visualtest::DrawInto(s, node);
    return s;
  }

  visualtest::SoftwareDrawing software;
  OrbelSkin* skin = nullptr;
  LuRefCountPtr<OrbelSkin> keep;
  std::string errors;
};

TEST_F(ContentGameSkin, FindsEveryFontAndPicture) {
  EXPECT_TRUE(errors.empty()) << errors;
  EXPECT_TRUE(skin->HasAtlas());
  for (LuFont* font : {skin->TextFont(), skin->ButtonFont(), skin->TitleFont(), skin->Font(Lustring("huge"))}) {
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(static_cast<LuBitmapFont*>(font)->IsEmpty());
  }
  EXPECT_GT(skin->Font(Lustring("huge"))->height, skin->TitleFont()->height);
  EXPECT_GT(skin->TitleFont()->height, skin->TextFont()->height);
  for (int i : {6, 7}) {
    LuSurfacePtr placeholder = skin->GetSurface(i);
    ASSERT_TRUE(placeholder) << i;
    EXPECT_GE(placeholder->w, 80) << i;
    EXPECT_GE(placeholder->h, 60) << i;
  }
}

TEST_F(ContentGameSkin, ButtonsAndBarsStretchWithoutSeams) {
  testsupport::OutletRecorder<void> sink;
  // Captionless buttons of both nine-slice heights, and long bars: every
  // column of a button's middle matches its first middle column, every row
  // of a bar's middle its first middle row.
  for (int width : {80, 150, 260}) {
    LuButtonNode* button = skin->Button(sink.observer, "", width);
    const int h = width > 100 ? 30 : 23;
    LuSurfacePtr s = Drawn(button, width, h);
    for (int y = 0; y < h; ++y)
      for (int x = 11; x < width - 10; ++x) ASSERT_EQ(Px(s, x, y), Px(s, 10, y)) << width << " at " << x << ", " << y;
    EXPECT_EQ(Px(s, width / 2, h / 2) & 0xFF, 255u) << width;
  }
  LuSurfacePtr bar = Drawn(skin->Bar(0, 300), 19, 300);
  for (int x = 0; x < 19; ++x)
    for (int y = 5; y < 296; ++y) ASSERT_EQ(Px(bar, x, y), Px(bar, x, 4)) << x << ", " << y;
  LuSurfacePtr across = Drawn(skin->Bar(2, 300), 300, 19);
  for (int y = 0; y < 19; ++y)
    for (int x = 5; x < 296; ++x) ASSERT_EQ(Px(across, x, y), Px(across, 4, y)) << x << ", " << y;
}

TEST_F(ContentGameSkin, CaptionsAreDrawnOnTheButtons) {
  testsupport::OutletRecorder<void> sink;
  LuSurfacePtr blank = Drawn(skin->Button(sink.observer, "", 0), 100, 30);
  LuSurfacePtr play = Drawn(skin->Button(sink.observer, "Play", 0), 100, 30);
  int changed = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x) changed += Px(blank, x, y) != Px(play, x, y);
  EXPECT_GT(changed, 40) << "the caption shows";
}

}  // namespace
