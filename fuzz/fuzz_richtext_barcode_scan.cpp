// Scan lines of any brightness: the column sums of a scanned picture are
// outside input to the barcode decoder.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/sdl_canvas.h"
#include "graphics/surface.h"
#include "richtext/barcode_scanner_node.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<int> columns(size / 2);
  for (size_t i = 0; i < columns.size(); ++i) columns[i] = (data[2 * i] | data[2 * i + 1] << 8) % 1276;
  // Held by a counted pointer, as every node is: a read holds the node
  // while it reports.
  static LuTypedNode<LuBarcodeScannerNode> scanner(new LuBarcodeScannerNode(nullptr));
  static LuSurfacePtr target(CreateSurface(64, 64, 0));
  LuSDLCanvas canvas(target, LuRect(0, 0, 64, 64));
  scanner->LocateBarcode(canvas, 30, columns.data(), static_cast<unsigned>(columns.size()));
  return 0;
}
