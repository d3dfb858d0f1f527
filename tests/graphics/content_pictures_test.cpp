// The generated pictures read back through the framework's readers: the
// layered skin picture with its atlas regions, the logos, the splash and
// the fallback map.
#include <gtest/gtest.h>

#include <string>

#include "graphics/jpeg_codec.h"
#include "graphics/pixel_access.h"
#include "graphics/psd_reader.h"
#include "support/content_files.h"

namespace {

struct Region {
  // Label for failure messages; the checks go by the rectangle alone.
  const char* element;
  int x, y, w, h;
};

// The atlas of picture 0, as the game skin and the dialog builder cut it.
const Region kAtlas[] = {
    {"dialog background", 0, 0, 71, 120},   {"field", 0, 120, 71, 21},
    {"button normal", 0, 150, 100, 30},     {"button hover", 0, 180, 100, 30},
    {"button pressed", 0, 210, 100, 30},    {"check box", 0, 240, 11, 11},
    {"check box checked", 20, 240, 11, 11}, {"radio", 0, 260, 11, 11},
    {"radio checked", 20, 260, 11, 11},     {"horizontal thumb", 100, 260, 45, 18},
    {"left arrow frame", 0, 280, 18, 19},   {"horizontal track", 18, 280, 79, 19},
    {"right arrow frame", 97, 280, 18, 19}, {"up arrow", 80, 300, 18, 18},
    {"down arrow", 80, 320, 18, 18},        {"left arrow", 120, 300, 18, 18},
    {"right arrow", 120, 320, 18, 18},      {"up arrow lit", 100, 300, 18, 18},
    {"down arrow lit", 100, 320, 18, 18},   {"left arrow lit", 140, 300, 18, 18},
    {"right arrow lit", 140, 320, 18, 18},  {"up arrow frame", 0, 340, 19, 18},
    {"vertical thumb", 40, 340, 18, 45},    {"vertical track", 0, 358, 19, 79},
    {"down arrow frame", 0, 437, 19, 18},   {"close normal", 0, 460, 18, 18},
    {"close hover", 20, 460, 18, 18},       {"close pressed", 40, 460, 18, 18},
};

// Pictures cut as nine-slice frames, with the margins they are cut with;
// the middle band must repeat without seams in each direction it tiles.
struct NineSlice {
  const char* element;
  // The margins are measured inwards from the rectangle's edges. For the dialog background, 10 and
  // 15 of 71 leave columns 10 to 55 as the middle band.
  int x, y, w, h, left, top, right, bottom;
  bool tilesAcross, tilesDown;
};
// The rectangles repeat those in kAtlas, so an element that moves has to be changed in both
// tables.
const NineSlice kNineSlices[] = {
    {"dialog background", 0, 0, 71, 120, 10, 40, 15, 32, true, true},
    {"field", 0, 120, 71, 21, 4, 4, 4, 4, true, false},
    {"button normal", 0, 150, 100, 30, 10, 10, 10, 10, true, true},
    {"button hover", 0, 180, 100, 30, 10, 10, 10, 10, true, true},
    {"button pressed", 0, 210, 100, 30, 10, 10, 10, 10, true, true},
    {"horizontal track", 18, 280, 79, 19, 4, 4, 4, 4, true, false},
    {"vertical track", 0, 358, 19, 79, 4, 4, 4, 4, false, true},
};

// Relies on getpixel returning alpha in the lowest 8 bits of the pixel value.
Uint8 Alpha(SDL_Surface* s, int x, int y) { return getpixel(s, x, y) & 0xFF; }

class ContentSkin : public ::testing::Test {
 protected:
  void SetUp() override {
    CONTENT_OR_SKIP();
    std::unique_ptr<LuAssetManager> archive = content::OpenArchive(content::ArchivePath());
    // 13 is the length of the three member arrays and has to change together with them. The layers
    // stay usable after the local archive is gone.
    mCount = SDL_LoadPSD_RW(archive->GetAsset("Orbel.psd"), mLayers, mX, mY, 13, 1);
    // The tests index layers up to 7, hence at least 8. A fatal failure in SetUp keeps the test
    // body from running, so the bodies use mLayers[0] without checking it.
    ASSERT_GE(mCount, 8);
    ASSERT_NE(mLayers[0], nullptr);
  }
  // gtest calls this even when SetUp failed, so the array has to start out null for the loop to
  // skip the layers that were not loaded.
  void TearDown() override {
    for (SDL_Surface* s : mLayers)
      if (s) SDL_FreeSurface(s);
  }
  SDL_Surface* mLayers[13] = {nullptr};
  int mX[13] = {0}, mY[13] = {0};
  int mCount = 0;
};

TEST_F(ContentSkin, HasTheLayersTheGameUses) {
  // With the first layer at the origin, atlas coordinates are also coordinates in the whole
  // picture, which the comparison with the composited picture depends on.
  EXPECT_EQ(mX[0], 0);
  EXPECT_EQ(mY[0], 0);
  EXPECT_GE(mLayers[0]->w, 160);
  // The close buttons are the lowest elements and end at 460 + 18 = 478.
  EXPECT_GE(mLayers[0]->h, 478);
  for (int i : {6, 7}) {
    ASSERT_NE(mLayers[i], nullptr) << i;
    EXPECT_GE(mLayers[i]->w, 80) << i;
    EXPECT_GE(mLayers[i]->h, 60) << i;
    // (40, 30) is the middle of the smallest size accepted above, so it lies inside the layer.
    EXPECT_EQ(Alpha(mLayers[i], 40, 30), 255) << i;
  }
}

TEST_F(ContentSkin, EveryAtlasRegionIsDrawnAtItsPlace) {
  SDL_Surface* atlas = mLayers[0];
  for (const Region& r : kAtlas) {
    // The middle of every element is solid.
    EXPECT_EQ(Alpha(atlas, r.x + r.w / 2, r.y + r.h / 2), 255) << r.element;
  }
  // Between elements the atlas is clear.
  EXPECT_EQ(Alpha(atlas, 15, 245), 0) << "between the check boxes";
  EXPECT_EQ(Alpha(atlas, 15, 265), 0) << "between the radio buttons";
  // The normal arrow covers columns 80 to 97 and the lit one starts at 100, so column 98 falls in
  // the two-pixel gap.
  EXPECT_EQ(Alpha(atlas, 98, 309), 0) << "between the arrows";
  EXPECT_EQ(Alpha(atlas, 30, 400), 0) << "between the vertical track and thumb";
  EXPECT_EQ(Alpha(atlas, 150, 469), 0) << "right of the close buttons";
}

TEST_F(ContentSkin, StatesLookDifferent) {
  SDL_Surface* atlas = mLayers[0];
  // Compares whole pixel values, alpha included. Each pair below samples the same offset in both
  // states: (50, 165) and (50, 195) are both (50, 15) from their button's corner.
  auto at = [atlas](int x, int y) { return getpixel(atlas, x, y); };
  EXPECT_NE(at(50, 165), at(50, 195)) << "button normal and hover";
  EXPECT_NE(at(50, 165), at(50, 225)) << "button normal and pressed";
  EXPECT_NE(at(89, 309), at(109, 309)) << "arrow normal and lit";
  EXPECT_NE(at(3, 469), at(23, 469)) << "close normal and hover";
  EXPECT_NE(at(25, 245), at(5, 245)) << "check box checked and not";
  EXPECT_NE(at(25, 265), at(5, 265)) << "radio checked and not";
}

TEST_F(ContentSkin, NineSliceMiddleBandsRepeatWithoutSeams) {
  SDL_Surface* atlas = mLayers[0];
  for (const NineSlice& n : kNineSlices) {
    // Each pixel of the band must equal the one in the band's first column on the same row, so
    // rows may differ from one another. For the field, columns 5 to 66 are compared with column 4.
    // ASSERT ends the test at the first mismatch instead of reporting thousands.
    if (n.tilesAcross) {
      for (int y = 0; y < n.h; ++y)
        for (int x = n.left + 1; x < n.w - n.right; ++x) {
          ASSERT_EQ(getpixel(atlas, n.x + x, n.y + y), getpixel(atlas, n.x + n.left, n.y + y))
              << n.element << " row " << y << " column " << x;
        }
    }
    // The same check turned by 90 degrees: in the vertical track, rows 5 to 74 must match row 4 in
    // every column, the side margins included.
    if (n.tilesDown) {
      for (int x = 0; x < n.w; ++x)
        for (int y = n.top + 1; y < n.h - n.bottom; ++y) {
          ASSERT_EQ(getpixel(atlas, n.x + x, n.y + y), getpixel(atlas, n.x + x, n.y + n.top))
              << n.element << " column " << x << " row " << y;
        }
    }
  }
}

TEST_F(ContentSkin, TheDecoderGivesTheAtlasAsDrawn) {
  // The asset manager composites the layers; picture 0 lies underneath
  // everything else, so its pixels come through unchanged.
  std::unique_ptr<LuAssetManager> archive = content::OpenArchive(content::ArchivePath());
  // The caller owns this surface, separate from the layers that TearDown frees, so the test
  // releases it itself.
  SDL_Surface* whole = archive->GetSurface("Orbel.psd", true);
  ASSERT_NE(whole, nullptr);
  for (const Region& r : kAtlas) {
    const int x = r.x + r.w / 2, y = r.y + r.h / 2;
    EXPECT_EQ(getpixel(whole, x, y), getpixel(mLayers[0], x, y)) << r.element;
  }
  SDL_FreeSurface(whole);
}

struct PictureCase {
  const char* name;
  int w, h;
  // Tells whether pixel (0, 0) must be fully clear or fully opaque. JPEG stores no alpha, so the
  // map is expected to be solid there.
  bool transparentCorner;
  int solidX, solidY;  // a point inside the drawing
};

TEST(ContentPictures, LogosAndFallbackMapDecode) {
  CONTENT_OR_SKIP();
  std::unique_ptr<LuAssetManager> archive = content::OpenArchive(content::ArchivePath());
  const PictureCase cases[] = {{"logo.png", 240, 80, true, 37, 40},
                               {"vor_logo.png", 256, 128, true, 128, 20},
                               {"orbelgroot.jpg", 4096, 2048, false, 2048, 1024}};
  for (const PictureCase& c : cases) {
    SDL_Surface* s = archive->GetSurface(c.name, true);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->w, c.w) << c.name;
    EXPECT_EQ(s->h, c.h) << c.name;
    EXPECT_EQ(Alpha(s, 0, 0), c.transparentCorner ? 0 : 255) << c.name;
    EXPECT_EQ(Alpha(s, c.solidX, c.solidY), 255) << c.name;
    // Freed inside the loop, so the large map is not held together with the logos.
    SDL_FreeSurface(s);
  }
}

TEST(ContentPictures, SplashCoversTheSmallestWindow) {
  CONTENT_OR_SKIP();
  // The splash is a separate file in the data folder, so it is opened directly and not through the
  // archive.
  SDL_RWops* in = SDL_RWFromFile((content::DataDir() + "/assets/Panovo.jpg").c_str(), "rb");
  ASSERT_NE(in, nullptr);
  SDL_Surface* splash = IMG_LoadJPG_RW(in);
  // Closed before the result is checked, because a failing ASSERT returns at once and would leave
  // the stream open.
  SDL_RWclose(in);
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->w, 800);
  EXPECT_EQ(splash->h, 600);
  SDL_FreeSurface(splash);
}

}  // namespace
