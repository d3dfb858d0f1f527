// The game skin over fonts and a layered skin picture that the test makes
// itself: fonts by name, pictures by index, every atlas region by pixels,
// the asset-free fall-backs and the button widths.

#include "app/orbel_skin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/asset_manager.h"
#include "graphics/asset_test_support.h"
#include "nodes/group_node.h"
#include "nodes/visual_test_support.h"
#include "support/memory_stream.h"
#include "support/outlet_recorder.h"
#include "widgets/scrolling_table.h"

using asset_test::MemoryAssetImp;
using visualtest::Px;
using visualtest::Rgba;

namespace {

// The atlas pixel at (x, y) tells where it is: red x, green y mod 256,
// blue y / 256.
uint32_t AtlasAt(int x, int y) { return Rgba(x & 255, y & 255, y >> 8); }

// Each call makes the test font again and gives back its serialised bytes, so Install can add the
// same font under four names. The skin then holds separate fonts that look alike, and the tests
// tell them apart by pointer.
Bytes FontBytes() {
  std::unique_ptr<LuBitmapFont> font = visualtest::MakeTextFont();
  MemoryStreamData data;
  EXPECT_TRUE(font->Write(MemoryStream(data), true, 4));
  return data.bytes;
}

// left and top place the layer in the document, but pixel is called with coordinates from the
// layer's own top-left. The value it returns is packed with red in the top byte, then green, then
// blue.
struct PsdLayer {
  int left, top, w, h;
  std::function<uint32_t(int, int)> pixel;
};

// A Photoshop file of 8-bit RGB layers with alpha, stored raw.
Bytes Psd(int w, int h, const std::vector<PsdLayer>& layers) {
  // The header stores big-endian numbers and puts the height before the width. The two zero
  // lengths after it stand for an empty colour table and no image resources.
  Bytes b;
  Append(b, std::string("8BPS"));
  Be16(b, 1);
  b.resize(b.size() + 6, 0);
  Be16(b, 3);
  Be32(b, static_cast<Uint32>(h));
  Be32(b, static_cast<Uint32>(w));
  Be16(b, 8);
  Be16(b, 3);
  Be32(b, 0);
  Be32(b, 0);
  Bytes info;
  // A negative count is the format's way to say that the first alpha channel belongs to the merged
  // picture. Two layers give -2, stored as 0xFFFE.
  Be16(info, static_cast<unsigned>(-static_cast<int>(layers.size())) & 0xFFFF);
  for (const PsdLayer& l : layers) {
    // The rectangle goes in as top, left, bottom, right, with the far edges exclusive. The small
    // layer {5, 6, 4, 3} becomes 6, 5, 9, 9.
    Be32(info, static_cast<Uint32>(l.top));
    Be32(info, static_cast<Uint32>(l.left));
    Be32(info, static_cast<Uint32>(l.top + l.h));
    Be32(info, static_cast<Uint32>(l.left + l.w));
    Be16(info, 4);
    for (int c = 0; c < 4; ++c) {
      // Channel ids run -1, 0, 1, 2, with -1 (stored as 0xFFFF) for alpha. The planes below must
      // follow the same order.
      Be16(info, static_cast<unsigned>(c - 1) & 0xFFFF);
      Be32(info, 0);
    }
    Append(info, std::string("8BIMnorm"));
    info.push_back(255);
    Append(info, Bytes{0, 0, 0});
    Be32(info, 0);
  }
  // Pixel data starts only after the records of all layers, in the same layer order, so this needs
  // a second loop.
  for (const PsdLayer& l : layers) {
    // Planes: alpha, red, green, blue.
    for (int shift : {0, 24, 16, 8}) {
      // Each plane opens with its own compression word, 0 for raw. Alpha is 255 throughout,
      // whatever pixel returns; for the colours the cast keeps the low byte after the shift.
      Be16(info, 0);
      for (int y = 0; y < l.h; ++y)
        for (int x = 0; x < l.w; ++x) info.push_back(static_cast<Uint8>(shift == 0 ? 255 : l.pixel(x, y) >> shift));
    }
  }
  Bytes section;
  // Two lengths are nested: for n bytes of layer info the inner one says n and the outer one n +
  // 4, as it also counts the inner length field.
  Be32(section, static_cast<Uint32>(info.size()));
  Append(section, info);
  Be32(b, static_cast<Uint32>(section.size()));
  Append(b, section);
  return b;
}

class OrbelSkinTest : public ::testing::Test {
 protected:
  // The assets must be in the global manager before the skin is constructed, because the
  // constructor already looks for them. Standard error is captured around the constructor alone,
  // so errors holds just what it reported.
  void Install(bool withPicture, bool withFonts = true) {
    MemoryAssetImp* assets = new MemoryAssetImp();
    if (withFonts)
      for (const char* name : {"textfont", "buttonfont", "titlefont", "hugefont"}) assets->Add(name, FontBytes());
    if (withPicture) {
      // The first layer covers the whole atlas; the second is small and off the origin, so that
      // its size and offsets cannot be confused with the first one's.
      assets->Add("Orbel.psd",
                  Psd(170, 480, {{0, 0, 170, 480, AtlasAt}, {5, 6, 4, 3, [](int, int) { return Rgba(9, 9, 9); }}}));
    }
    LuAssetManager::GlobalAssetManager().SetAssetImp(assets);
    testing::internal::CaptureStderr();
    skin = new OrbelSkin();
    errors = testing::internal::GetCapturedStderr();
    keep = skin;
  }
  void TearDown() override {
    // The skin's counted reference goes before the assets it was built from are taken away.
    keep = static_cast<OrbelSkin*>(nullptr);
    LuAssetManager::GlobalAssetManager().SetAssetImp(nullptr);
  }
  // The top-left pixel of a node drawn at (0, 0).
  uint32_t Corner(LuNode* node, int x = 0, int y = 0) {
    // The reference held here can be the node's only one, so a node passed in straight from the
    // skin may be gone on return. A caller that uses it again must hold it itself. x and y must
    // stay below 60.
    LuNodePtr held = node;
    LuSurfacePtr s = visualtest::MakeSurface(60, 60, 0);
    visualtest::DrawInto(s, node);
    return Px(s, x, y);
  }

  visualtest::SoftwareDrawing software;
  OrbelSkin* skin = nullptr;
  LuRefCountPtr<OrbelSkin> keep;
  std::string errors;
};

TEST_F(OrbelSkinTest, FontsByNameAndPicturesByIndex) {
  Install(true);
  EXPECT_TRUE(errors.empty()) << errors;
  ASSERT_NE(skin->TextFont(), nullptr);
  EXPECT_NE(skin->Font(Lustring("huge")), skin->TextFont());
  // Names match exactly: another case, a trailing space, an empty name or a number all fall back
  // to the text font.
  for (const char* other : {"Huge", "", "huge ", "12"})
    EXPECT_EQ(skin->Font(Lustring(other)), skin->TextFont()) << other;
  EXPECT_EQ(skin->BoldFont(nullptr), skin->ButtonFont());
  EXPECT_EQ(skin->ItalicFont(skin->TextFont()), skin->ButtonFont());
  EXPECT_EQ(skin->RegularFont(), skin->TextFont());
  EXPECT_FALSE(skin->GetSurface(-1));
  EXPECT_FALSE(skin->GetSurface(13));
  EXPECT_FALSE(skin->GetSurface(2)) << "the file has two layers";
  EXPECT_EQ(skin->GetXOffset(13), 0);
  LuSurfacePtr second = skin->GetSurface(1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->w, 4);
  EXPECT_EQ(skin->GetXOffset(1), 5);
  EXPECT_EQ(skin->GetYOffset(1), 6);
}

TEST_F(OrbelSkinTest, CheckArrowThumbAndTrackPicturesComeFromTheAtlas) {
  Install(true);
  // Row 260 lies past one byte, so the expected pixel has red 20, green 4 and blue 1 (256 + 4).
  EXPECT_EQ(Corner(skin->CheckButtonState(true, 0, true)), AtlasAt(20, 260));
  EXPECT_EQ(Corner(skin->CheckButtonState(false, 0, false)), AtlasAt(0, 240));
  EXPECT_EQ(skin->CheckButtonState(false, 2, false), nullptr);
  LuNode* right = skin->ScrollButtonState(3, 2);
  EXPECT_EQ(Corner(right), AtlasAt(140, 320)) << "the pressed-and-hover arrow over the frame";
  // The arrow is asked for anew because Corner may have released the first. At row 18 the frame
  // shows through, so the arrow picture ends above it.
  EXPECT_EQ(Corner(skin->ScrollButtonState(3, 2), 0, 18), AtlasAt(97, 298)) << "the frame's last row";
  EXPECT_EQ(Corner(skin->ScrollButtonState(0, 0)), AtlasAt(80, 300));
  EXPECT_EQ(skin->ScrollButtonState(0, 3), nullptr);
  LuTypedNode<LuGroupNode> odd = static_cast<LuGroupNode*>(skin->ScrollButtonState(4, 0));
  EXPECT_EQ(odd->ChildAt(0)->GetBounds(), LuRect(0, 0, 17, 15)) << "the asset-free rectangle";
  LuNodePtr thumb = skin->Thumb(0);
  EXPECT_EQ(thumb->GetBounds(), LuRect(0, 0, 18, 45));
  EXPECT_EQ(Corner(skin->Thumb(2)), AtlasAt(100, 260));
  LuNodePtr other = skin->Thumb(1);
  EXPECT_EQ(other->GetBounds(), LuRect(0, 0, 15, 15)) << "asset-free";
  LuNodePtr bar3 = skin->Bar(3, 50);
  EXPECT_EQ(bar3->GetBounds(), LuRect(0, 0, 50, 15)) << "asset-free";
  LuNodePtr bar = skin->Bar(0, 50);
  EXPECT_EQ(bar->GetBounds(), LuRect(0, 0, 19, 50));
  EXPECT_EQ(Corner(skin->Bar(0, 50)), AtlasAt(0, 358));
  LuTypedNode<LuScrollBarNode> scroll = skin->ScrollBar(0, 200, false);
  // 200 less two arrows of 18 leaves 164.
  EXPECT_EQ(scroll->Slider()->GetBounds().h, 164u) << "arrows 18 high";
  LuNodePtr field = skin->SmallBackground(LuRect(10, 10, 100, 50));
  // The field grows by 3 on each side: x 10 - 3 = 7, width 100 + 6 = 106. The height is 21, not
  // the 56 that the same margin would give.
  EXPECT_EQ(field->GetBounds(), LuRect(7, 7, 106, 21));
}

TEST_F(OrbelSkinTest, AScrollingTableWithoutAnItemHasTheGameArrowsBelowItsHeaderRow) {
  Install(true);
  LuScrollingTableNode* table = nullptr;
  LuNode* group = skin->ScrollingTable(LuRect(5, 4, 30, 120), nullptr, &table);
  ASSERT_NE(table, nullptr);
  // x is 5 + 30, y is 4 + 20, and the height is 120 - 20, so the bar still ends at the bottom of
  // the rectangle.
  EXPECT_EQ(group->GetBounds(), LuRect(35, 24, 19, 100)) << "an empty table; a bar right of r, 20 below r.y";
  // The up arrow's first pixel at (r.x + r.w, r.y + 20), from the atlas.
  EXPECT_EQ(Corner(group, 35, 24), AtlasAt(80, 300));
  EXPECT_NE(Corner(skin->ScrollingTable(LuRect(5, 4, 30, 120), nullptr, nullptr), 35, 23), AtlasAt(80, 300))
      << "nothing above the bar";
}

TEST_F(OrbelSkinTest, ButtonWidthsPickTheirShape) {
  Install(true);
  testsupport::OutletRecorder<void> sink;
  // Zero and negative widths mean the default, 100 x 30. An explicit 100 gives the lower shape, 23
  // high, and 150 the 30 high one again.
  struct Case {
    int width;
    LuRect bounds;
  } cases[] = {{0, LuRect(0, 0, 100, 30)},
               {-5, LuRect(0, 0, 100, 30)},
               {80, LuRect(0, 0, 80, 23)},
               {100, LuRect(0, 0, 100, 23)},
               {150, LuRect(0, 0, 150, 30)}};
  for (const Case& c : cases) {
    LuTypedNode<LuButtonNode> b = skin->Button(sink.observer, "", c.width);
    LuRect r = b->GetBounds();
    EXPECT_EQ(r.x, 0) << c.width;
    EXPECT_EQ(r.w, c.bounds.w) << c.width;
    EXPECT_EQ(r.h, c.bounds.h) << c.width;
    EXPECT_EQ(Corner(b), AtlasAt(0, 150)) << c.width;
    // The hover picture lies 30 rows below the normal one in the atlas, for every width tried.
    b->ChangeState(LuButtonNode::kHover);
    EXPECT_EQ(Corner(b), AtlasAt(0, 180)) << c.width;
  }
  LuTypedNode<LuButtonNode> valued = skin->Button(sink.observer, "value", "caption", 0);
  EXPECT_STREQ(valued->GetStringValue().c_str(), "value");
}

TEST_F(OrbelSkinTest, CaptionsAreCentredAndShownWhole) {
  Install(true);
  testsupport::OutletRecorder<void> sink;
  // The centre is half the drawn width, so width 0 counts as 100. For width 80 the caption covers
  // x 30 to 49: pixels 30 and 49 must be black and pixel 28 must not.
  struct Case {
    int width, centre, baseline;
  } cases[] = {{0, 50, 16}, {80, 40, 14}, {150, 75, 16}};
  for (const Case& c : cases) {
    // "XX": two 10 x 10 blocks standing on the baseline, 20 wide.
    LuTypedNode<LuButtonNode> b = skin->Button(sink.observer, "XX", c.width);
    LuSurfacePtr s = visualtest::MakeSurface(160, 40, 0);
    visualtest::DrawInto(s, b);
    EXPECT_EQ(Px(s, c.centre - 10, c.baseline - 5), Rgba(0, 0, 0)) << "left end, width " << c.width;
    EXPECT_EQ(Px(s, c.centre + 9, c.baseline - 1), Rgba(0, 0, 0)) << "right end, width " << c.width;
    EXPECT_NE(Px(s, c.centre - 12, c.baseline - 5), Rgba(0, 0, 0)) << "width " << c.width;
  }
}

TEST_F(OrbelSkinTest, WithoutThePictureTheAssetFreeSkinDrawsAndTheLossIsReported) {
  Install(false, false);
  EXPECT_NE(errors.find("Orbel.psd"), std::string::npos) << errors;
  EXPECT_NE(errors.find("textfont"), std::string::npos) << errors;
  EXPECT_FALSE(skin->HasAtlas());
  EXPECT_FALSE(skin->GetSurface(0));
  LuNodePtr box = skin->CheckButtonState(false, 0, false);
  ASSERT_TRUE(box) << "the asset-free check box, not an empty picture";
  EXPECT_GE(box->GetBounds().w, 15u);
  // The same index gives an 18 x 45 thumb when the atlas is there.
  LuNodePtr thumb = skin->Thumb(0);
  EXPECT_EQ(thumb->GetBounds(), LuRect(0, 0, 15, 15));
  testsupport::OutletRecorder<void> sink;
  LuTypedNode<LuButtonNode> button = skin->Button(sink.observer, "Play", 0);
  EXPECT_GE(button->GetBounds().w, 100u) << "the asset-free 100 x 20 button in its relief";
  EXPECT_LT(button->GetBounds().w, 120u);
  ASSERT_NE(skin->TextFont(), nullptr) << "an empty font, never null";
}

}  // namespace
