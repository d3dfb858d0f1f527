#ifndef LUMORA_NODES_BARCODE_NODE_H
#define LUMORA_NODES_BARCODE_NODE_H

// Draws a 13-digit EAN-13 barcode with its digits under it, always 212 x 80
// pixels: 95 modules of 2 pixels from x = 11, bars from y = 7. The node draws
// the text it is given and neither computes nor checks the check digit;
// characters that are not digits draw nothing. Main thread only.

#include "foundation/event_outlet.h"
#include "foundation/lustring.h"
#include "nodes/node.h"

class LuBarcodeNode : public LuNode {
 public:
  explicit LuBarcodeNode(const Lustring& code);

  void Draw(LuCanvas& canvas) override;
  // (0, 0, 212, 80), whatever SetBounds says.
  LuRect GetBounds() override { return LuRect(0, 0, 212, 80); }

  const Lustring& Code() const { return mCode; }

  // Connected to a `char const*` outlet (a scanner's): shows each text.
  LuEventObserver mBarcodeObserver;

  // Seven modules per digit, '1' a bar: the L, G and R patterns.
  static const char* const sCode[10][3];
  // Per first digit, the pattern (0 L, 1 G) of each of the six left digits.
  static const unsigned char sParity[10][6];
  // Per digit, up to seven rectangles (x, y, w, h) in glyph units.
  static const unsigned char sFigure[10][7][4];

 private:
  void BarcodeCallback(const char* const& text, void* sender);
  static constexpr LuEventCallback BarcodeStaticCallback = LuMemberCallback<&LuBarcodeNode::BarcodeCallback>;

  Lustring mCode;
};

#endif
