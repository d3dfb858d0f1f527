/*
 * Draws barcode nodes on a white software surface and checks them in two ways. Single pixels fix
 * where the bars begin and end, and the zbarimg command reads whole pictures back as digits. Other
 * checks cover a new code arriving through an outlet and text that is no valid code.
 */
#include "nodes/barcode_node.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "graphics/png_codec.h"
#include "support/temp_folder.h"
#include "visual_test_support.h"

using nodetest::FakeTop;
using visualtest::Px;
using visualtest::Rgba;

namespace {

// Draws the node at (dx, dy) on a white surface of w x h.
LuSurfacePtr Render(LuNode* node, int w, int h, int dx = 0, int dy = 0) {
  visualtest::SoftwareDrawing software;
  LuSurfacePtr target = visualtest::MakeSurface(w, h, Rgba(255, 255, 255));
  LuSDLCanvas canvas(target, LuRect(0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(h)));
  LuCanvasTranslator shift(canvas, dx, dy);
  node->Draw(canvas);
  return target;
}

// Decodes a picture with zbar's command-line reader; its digits or "".
std::string Zbar(SDL_Surface* picture) {
  TempFolder folder;
  // The stream has to be closed before the command starts, so that the PNG is complete on disk,
  // and the folder has to outlive the command. If zbarimg prints nothing or cannot be run, the
  // result is empty and the comparison fails.
  const std::string path = folder.File("code.png");
  SDL_RWops* out = SDL_RWFromFile(path.c_str(), "wb");
  SDL_Rect all{0, 0, static_cast<Uint16>(picture->w), static_cast<Uint16>(picture->h)};
  IMG_WritePNG_RW(out, picture, all);
  SDL_RWclose(out);
  std::string command = "zbarimg --raw -q '" + path + "' 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return "";
  char line[64] = {0};
  std::string result = fgets(line, sizeof line, p) ? line : "";
  pclose(p);
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) result.pop_back();
  return result;
}

}  // namespace

TEST(BarcodeNode, GuardBarsAndTheFirstBarSitWhereTheSymbolSaysAndTheBoundsNeverChange) {
  LuTypedNode<LuBarcodeNode> node(new LuBarcodeNode("4006381333931"));
  LuSurfacePtr s = Render(node, 212, 80);
  const uint32_t black = Rgba(0, 0, 0), white = Rgba(255, 255, 255);
  // Bars are 2 pixels per module and the 95 modules start at x 11. The guards' black modules are 0
  // and 2, 46 and 48, 92 and 94; module 46, for example, is at 11 + 2 * 46 = 103.
  for (int x : {11, 12, 15, 16, 103, 104, 107, 108, 195, 196, 199, 200}) EXPECT_EQ(Px(s, x, 74), black) << x;
  for (int x : {10, 13, 14, 17, 105, 201}) EXPECT_EQ(Px(s, x, 74), white) << x;
  EXPECT_EQ(Px(s, 11, 6), white) << "bars start at y 7";
  EXPECT_EQ(Px(s, 11, 7), black);
  EXPECT_EQ(Px(s, 11, 74), black) << "guards end at y 75";
  EXPECT_EQ(Px(s, 11, 75), white);
  EXPECT_EQ(Px(s, 23, 68), black) << "digit bars end at y 69";
  EXPECT_EQ(Px(s, 23, 69), white);

  // Digit 1 is 0 (L pattern 0001101): its first bar at 11 + 6 + 2 * 3.
  LuTypedNode<LuBarcodeNode> zero(new LuBarcodeNode("5012345678900"));
  LuSurfacePtr z = Render(zero, 212, 80);
  EXPECT_EQ(Px(z, 22, 30), white);
  EXPECT_EQ(Px(z, 23, 30), black);

  FakeTop top(node);
  // The size is fixed by the symbol, so SetBounds leaves the rectangle as it was.
  node->SetBounds(LuRect(5, 5, 10, 10));
  EXPECT_EQ(node->GetBounds(), LuRect(0, 0, 212, 80));
  top.invalidations.clear();
  LuEventOutlet scanner;
  ConnectionManager::_Connect(scanner, node->mBarcodeObserver);
  const char* text = "9780201379624";
  // The observer is handed the address of the text pointer, not the text itself. A new code
  // invalidates the whole node once.
  scanner.Notify(&text, nullptr);
  EXPECT_STREQ(node->Code().c_str(), "9780201379624");
  EXPECT_EQ(top.invalidations, (std::vector<std::pair<LuRect, int>>{{LuRect(0, 0, 212, 80), 0}}));
  EXPECT_EQ(node->GetBounds(), LuRect(0, 0, 212, 80));
}

TEST(BarcodeNode, DrawsCodesThatZbarReadsBack) {
  for (const char* code : {"4006381333931", "5901234123457", "9780201379624", "0012345678905", "8710103917489",
                           "1234567890128", "7622210449283"}) {
    LuTypedNode<LuBarcodeNode> node(new LuBarcodeNode(code));
    // The offset leaves a white border of 24 pixels at each side and 20 above and below, because a
    // reader needs a light margin around the bars.
    LuSurfacePtr s = Render(node, 260, 120, 24, 20);
    EXPECT_EQ(Zbar(s), std::string(code));
  }
}

TEST(BarcodeNode, TextThatIsNotThirteenDigitsDrawsOnlyItsDigits) {
  // Covers empty text, text that is too short, letters among the digits, and text longer than 13
  // with bytes above 0x7F, which are negative where char is signed.
  for (const char* text : {"", "12", "40063813339xx", "\xff\x80zzzzzzzzzzzzzzzz"}) {
    LuTypedNode<LuBarcodeNode> node(new LuBarcodeNode(text));
    LuSurfacePtr s = Render(node, 212, 80);
    EXPECT_EQ(Px(s, 11, 74), Rgba(0, 0, 0)) << "guards are always drawn";
  }
}
