#ifndef LUMORA_RICHTEXT_BARCODE_SCANNER_NODE_H
#define LUMORA_RICHTEXT_BARCODE_SCANNER_NODE_H

// Reads EAN-13 barcodes out of whatever its child draws. Each draw shows
// the child, then samples it along 20 scan lines: the five rows from 10 to 6
// above each line are summed per column, light and dark runs are found
// against levels taken from the line's best-contrast band, the narrowest
// window of 30 bars is decoded and checked, and each line that reads is
// marked (a red box and the digits in the skin's text font) and reported
// through the barcode outlet. It lives beside the skin because it draws
// with the skin's font. Main thread only.

#include <vector>

#include "foundation/containers.h"
#include "foundation/event_outlet.h"
#include "foundation/lustring.h"
#include "graphics/surface.h"
#include "nodes/wrapper_node.h"

struct BarcodeMarker {
  int start;    // the left dark column
  int peak;     // the brightest column between
  int end;      // the right dark column
  float ratio;  // the band's contrast
};

class LuBarcodeScannerNode : public LuWrapperNode {
 public:
  explicit LuBarcodeScannerNode(LuNode* child);
  ~LuBarcodeScannerNode() override;

  void Draw(LuCanvas& canvas) override;
  // Any change of the child invalidates the whole node: marks and results
  // cover it.
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;

  // One scan line of column sums at height y; true when a code was read
  // (and marked and reported).
  bool LocateBarcode(LuCanvas& canvas, int y, int* columns, unsigned int count);
  // Exactly 13 digits whose EAN-13 check sum is a multiple of 10.
  static bool CheckCode(const Lustring& text);

  // `char const*` of the 13 digits, once per line that reads.
  LuEventOutlet mBarcodeOutlet;

 private:
  LuSurfacePtr mStrip;
  int mStripWidth = 0;
  std::vector<int> mColumns;
};

#endif
