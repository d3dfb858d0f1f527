/*
 * Draws barcodes into memory surfaces through a scanner node and checks which codes it reports.
 * Scan does the drawing and collects the reports; its input is either a picture from the external
 * zint tool, optionally distorted by ImageMagick, or the program's own barcode node. The remaining
 * tests call the check digit sum and the bar locator directly. Pictures and drawing targets are
 * made afresh for each scan, but the OpenGL switch is global and has to be put back after each
 * one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/canvas3d.h"
#include "graphics/image_drawing.h"
#include "graphics/png_codec.h"
#include "graphics/sdl_canvas.h"
#include "nodes/barcode_node.h"
#include "nodes/offset_nodes.h"
#include "nodes/picture_node.h"
#include "richtext/barcode_scanner_node.h"
#include "support/outlet_recorder.h"
#include "support/temp_folder.h"

namespace {

// Draws a scanner over `child` once into a white surface; returns what it
// read, one entry per scan line that read.
std::vector<std::string> Scan(LuNode* child, LuSurfacePtr* out = nullptr) {
  // The switch is static and shared with other tests, so its value is kept here and restored
  // before returning.
  const bool gl = Lu3DCanvas::sUseOpenGL;
  Lu3DCanvas::sUseOpenGL = false;
  LuTypedNode<LuBarcodeScannerNode> scanner(new LuBarcodeScannerNode(child));
  // The text lives only during the notification: it is copied then.
  testsupport::OutletRecorder<const char*> reads(scanner->mBarcodeOutlet);
  std::vector<std::string> codes;
  // Runs during the notification, when back() is the pointer just reported; building the string
  // there copies the text while it still lives.
  reads.action = [&] { codes.push_back(reads.values.back()); };
  const LuRect b = scanner->GetBounds();
  LuSurfacePtr target(CreateSurface(static_cast<int>(b.w), static_cast<int>(b.h), 0));
  {
    // The canvas lives only in this block, so it is gone before the surface is handed to the
    // caller.
    LuSDLCanvas canvas(target, LuRect(0, 0, b.w, b.h));
    scanner->Draw(canvas);
  }
  if (out) *out = target;
  Lu3DCanvas::sUseOpenGL = gl;
  return codes;
}

// A picture made by zint, optionally changed by ImageMagick.
LuSurfacePtr Zint(const std::string& digits, const std::string& change = "") {
  // Declared first so that the folder lasts until the return expression has loaded the picture
  // from it.
  TempFolder folder;
  const std::string png = folder.File("code.png");
  // Type 13 is EAN; given 12 digits, zint appends the check digit itself.
  std::string command = "zint -b 13 -d " + digits + " --scale=2 -o '" + png + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return LuSurfacePtr();
  if (!change.empty()) {
    // PNG24 and truecolor keep ImageMagick from saving the black and white result as a palette or
    // grey picture.
    command = "convert '" + png + "' " + change + " -type truecolor PNG24:'" + png + "'";
    if (std::system(command.c_str()) != 0) return LuSurfacePtr();
  }
  return LuSurfacePtr(IMG_LoadPNG_RW(SDL_RWFromFile(png.c_str(), "rb")));
}

}  // namespace

TEST(BarcodeScanner, CheckCodeIsTheEan13Sum) {
  // Weights 1 and 3 alternate from the left: the first twelve digits sum to 89, and the check
  // digit 1 brings that to 90, a multiple of 10.
  EXPECT_TRUE(LuBarcodeScannerNode::CheckCode("4006381333931"));
  EXPECT_FALSE(LuBarcodeScannerNode::CheckCode("4006381333932"));
  // Twelve digits without their check digit are refused, as is a letter among thirteen characters
  // on the next line.
  EXPECT_FALSE(LuBarcodeScannerNode::CheckCode("400638133393"));
  EXPECT_FALSE(LuBarcodeScannerNode::CheckCode("40063813339a1"));
  EXPECT_FALSE(LuBarcodeScannerNode::CheckCode(""));
}

TEST(BarcodeScanner, ReadsZintPicturesPlainScaledBlurredAndNoisy) {
  struct Case {
    const char* digits;
    const char* change;
  };
  const Case cases[] = {
      {"590123412345", ""},
      {"400638133393", "-resize 150%"},
      {"978020137962", "-resize 75%"},
      {"871010391748", "-blur 0x1"},
      {"123456789012", "-attenuate 0.4 +noise Gaussian"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.digits) + " " + c.change);
    LuSurfacePtr picture = Zint(c.digits, c.change);
    ASSERT_TRUE(picture) << "zint and ImageMagick are installed";
    std::vector<std::string> reads = Scan(new LuPictureNode(picture));
    ASSERT_FALSE(reads.empty());
    // The table holds 12 digits while a read has 13, so the check digit is cut off before
    // comparing.
    for (const std::string& r : reads) EXPECT_EQ(r.substr(0, 12), c.digits);
    EXPECT_TRUE(LuBarcodeScannerNode::CheckCode(reads[0].c_str()));
  }
}

TEST(BarcodeScanner, ReadsOurOwnBarcodeOnEveryLineAcrossItAndMarksTheReads) {
  std::vector<std::string> reads;
  LuSurfacePtr drawn;
  reads = Scan(new LuOffsetNode(0, 0, new LuBarcodeNode("4006381333931")), &drawn);
  // Lines at y = 80 k / 21 sample rows y - 10 .. y - 6; they cross the bars
  // (y 7 to 69) from k = 5 on and leave them after k = 16.
  ASSERT_GE(reads.size(), 8u);
  for (const std::string& r : reads) EXPECT_EQ(r, "4006381333931");
  // The first line that read is y = 80 * 5 / 21 = 19: its box starts at -1.
  const Uint32 red = 0xFF0000FFu;
  bool marked = false;
  // Walks down the pixel column at x 60, four bytes a pixel, until one is exactly the box's red.
  for (int y = 0; y < 80 && !marked; ++y)
    marked = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(drawn->pixels) + y * drawn->pitch + 4 * 60) == red;
  EXPECT_TRUE(marked) << "a red box over the read";
}

// One more than the valid final digit makes the sum 91, so no scan line may report it.
TEST(BarcodeScanner, AWrongCheckDigitIsNeverReported) { EXPECT_TRUE(Scan(new LuBarcodeNode("4006381333932")).empty()); }

TEST(BarcodeScanner, NothingToScanIsHarmless) {
  EXPECT_TRUE(Scan(new LuPictureNode(nullptr)).empty());
  // Two pixels cannot hold the 95 modules of an EAN-13 code.
  LuSurfacePtr narrow(CreateSurface(2, 50, 0));
  EXPECT_TRUE(Scan(new LuPictureNode(narrow)).empty());
  int columns[5] = {0, 0, 0, 0, 0};
  LuTypedNode<LuBarcodeScannerNode> scanner(new LuBarcodeScannerNode(nullptr));
  LuSurfacePtr target(CreateSurface(4, 4, 0));
  LuSDLCanvas canvas(target, LuRect(0, 0, 4, 4));
  // Called without Draw, on a blank row of a 4 by 4 surface; the last argument matches the length
  // of the array.
  EXPECT_FALSE(scanner->LocateBarcode(canvas, 2, columns, 5));
  EXPECT_FALSE(scanner->LocateBarcode(canvas, 2, nullptr, 0));
}
