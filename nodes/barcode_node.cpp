/*
 * Draw paints a white ground, the guard bars, then the bars and glyph of each digit, all as plain
 * rectangles. The first digit has no bars of its own: it selects the patterns of the six digits
 * after it, and only its glyph is drawn. A new text from the observer replaces the code and
 * repaints the whole node.
 */
#include "nodes/barcode_node.h"

#include <initializer_list>

#include "graphics/canvas.h"

// In each row the third pattern is the first with bars and spaces swapped, and the second is the
// third read backwards. An edit to one must keep the others in step.
const char* const LuBarcodeNode::sCode[10][3] = {{"0001101", "0100111", "1110010"}, {"0011001", "0110011", "1100110"},
                                                 {"0010011", "0011011", "1101100"}, {"0111101", "0100001", "1000010"},
                                                 {"0100011", "0011101", "1011100"}, {"0110001", "0111001", "1001110"},
                                                 {"0101111", "0000101", "1010000"}, {"0111011", "0010001", "1000100"},
                                                 {"0110111", "0001001", "1001000"}, {"0001011", "0010111", "1110100"}};

const unsigned char LuBarcodeNode::sParity[10][6] = {
    {0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 1, 1}, {0, 0, 1, 1, 0, 1}, {0, 0, 1, 1, 1, 0}, {0, 1, 0, 0, 1, 1},
    {0, 1, 1, 0, 0, 1}, {0, 1, 1, 1, 0, 0}, {0, 1, 0, 1, 0, 1}, {0, 1, 0, 1, 1, 0}, {0, 1, 1, 0, 1, 0}};

const unsigned char LuBarcodeNode::sFigure[10][7][4] = {
    {{0, 0, 1, 7}, {3, 0, 1, 7}, {0, 0, 4, 1}, {0, 6, 4, 1}},
    {{2, 0, 1, 7}, {0, 0, 0, 0}, {1, 0, 2, 1}, {0, 6, 4, 1}},
    {{0, 0, 1, 2}, {3, 0, 1, 4}, {0, 3, 1, 4}, {3, 5, 1, 2}, {0, 0, 4, 1}, {0, 3, 4, 1}, {0, 6, 4, 1}},
    {{0, 3, 4, 1}, {3, 0, 1, 7}, {0, 0, 4, 1}, {0, 6, 4, 1}},
    {{0, 0, 1, 4}, {3, 0, 1, 7}, {0, 3, 4, 1}},
    {{3, 0, 1, 2}, {0, 0, 1, 4}, {3, 3, 1, 4}, {0, 5, 1, 2}, {0, 0, 4, 1}, {0, 3, 4, 1}, {0, 6, 4, 1}},
    {{0, 0, 1, 7}, {3, 3, 1, 4}, {0, 0, 2, 1}, {0, 3, 4, 1}, {0, 6, 4, 1}},
    {{0, 0, 1, 3}, {3, 0, 1, 4}, {2, 3, 1, 4}, {0, 0, 4, 1}},
    {{0, 0, 1, 7}, {3, 0, 1, 7}, {0, 0, 4, 1}, {0, 3, 4, 1}, {0, 6, 4, 1}},
    {{0, 0, 1, 4}, {3, 0, 1, 7}, {0, 0, 4, 1}, {0, 3, 4, 1}}};

namespace {

const LuColor kBlack(0, 0, 0, 255);

// The digit at position i, or -1 for a missing or non-digit character.
int DigitAt(const Lustring& code, unsigned i) {
  if (i >= code.length()) return -1;
  const char c = code[i];
  return c >= '0' && c <= '9' ? c - '0' : -1;
}

void DrawModules(LuCanvas& canvas, int start, const char* pattern) {
  for (int m = 0; m < 7; ++m)
    if (pattern[m] == '1') canvas.DrawRect(LuRect(start + 2 * m, 0, 2, 62), kBlack);
}

void DrawGlyph(LuCanvas& canvas, int digit, int gx) {
  for (const auto& r : LuBarcodeNode::sFigure[digit]) {
    // Unused rectangles are all zero and may stand between used ones, as in the row for 1, so the
    // loop skips them and goes on.
    if (r[2] == 0 || r[3] == 0) continue;
    canvas.DrawRect(LuRect(gx + 2 * r[0], 64 + r[1], 2u * r[2], r[3]), kBlack);
  }
}

}  // namespace

LuBarcodeNode::LuBarcodeNode(const Lustring& code) : mBarcodeObserver(BarcodeStaticCallback, this), mCode(code) {}

void LuBarcodeNode::Draw(LuCanvas& canvas) {
  canvas.DrawRect(LuRect(0, 0, 212, 80), LuColor(255, 255, 255, 255));
  LuCanvasTranslator shift(canvas, 11, 7);
  // In modules of 2 pixels: guards at 0 and 2, 46 and 48, 92 and 94. The left digits fill x = 6 to
  // 90 and the right ones 100 to 184, 14 pixels each.
  for (int x : {0, 4, 92, 96, 184, 188}) canvas.DrawRect(LuRect(x, 0, 2, 68), kBlack);
  const int first = DigitAt(mCode, 0);
  // A first digit of 4 gives 0 1 0 0 1 1, so the left digits use L G L L G G; without a first
  // digit all six use L.
  const unsigned char* parity = sParity[first < 0 ? 0 : first];
  for (unsigned i = 1; i <= 6; ++i) {
    const int d = DigitAt(mCode, i);
    if (d < 0) continue;
    DrawModules(canvas, 6 + 14 * static_cast<int>(i - 1), sCode[d][parity[i - 1]]);
    DrawGlyph(canvas, d, 10 + 14 * static_cast<int>(i - 1));
  }
  for (unsigned i = 7; i <= 12; ++i) {
    const int d = DigitAt(mCode, i);
    if (d < 0) continue;
    DrawModules(canvas, 100 + 14 * static_cast<int>(i - 7), sCode[d][2]);
    DrawGlyph(canvas, d, 104 + 14 * static_cast<int>(i - 7));
  }
  if (first >= 0) DrawGlyph(canvas, first, -12);
}

void LuBarcodeNode::BarcodeCallback(const char* const& text, void*) {
  mCode = Lustring(text ? text : "");
  // The bounds do not depend on the code, so one invalidation covers both the old and the new
  // picture.
  Invalidate(GetBounds(), 0);
}
