// Catalogue texts and puzzle descriptions from outside (the player's data
// folder, downloaded packs): any bytes must parse without faults into a
// pack list whose counts and completion texts stay in range.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/jigsaw_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  JigsawXML catalogue;
  catalogue.HandleText(Lustring(bytes.c_str(), bytes.size()));
  for (unsigned p = 0; p < catalogue.mPacks.size; ++p) {
    const JigsawXMLPack& pack = catalogue.mPacks.data[p];
    for (unsigned i = 0; i < pack.mPuzzles.size; ++i) {
      // A count taken from the grid is never negative.
      if (!pack.mPuzzles.data[i].mHavePieces && pack.mPuzzles.data[i].mPieces < 0) abort();
      catalogue.PiecesOf(pack.mPuzzles.data[i].mFileName);
    }
  }
  JigsawXMLDynamicPuzzle description(SDL_RWFromConstMem(data, static_cast<int>(size)));
  int percentage = description.CompletedPercentage();
  if (percentage < -1 || percentage > 100) abort();
  return 0;
}
