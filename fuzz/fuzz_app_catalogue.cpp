// Catalogue texts and puzzle descriptions from outside (the player's data
// folder, downloaded packs): any bytes must parse without faults into a
// pack list whose counts and completion texts stay in range. They are read
// from memory and, as the game reads them, from real files of a data folder
// (plain or zlib-packed, whole within their bounds).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/jigsaw_xml.h"
#include "fuzz/fuzz_data_folder.h"

namespace {

void Write(const char* path, const uint8_t* data, size_t size) {
  FILE* f = fopen(path, "wb");
  if (!f) abort();
  if (size && fwrite(data, 1, size, f) != size) abort();
  if (fclose(f) != 0) abort();
}

void CheckPacks(const JigsawXML& catalogue) {
  for (unsigned p = 0; p < catalogue.mPacks.size; ++p) {
    const JigsawXMLPack& pack = catalogue.mPacks.data[p];
    for (unsigned i = 0; i < pack.mPuzzles.size; ++i) {
      // A count taken from the grid is never negative.
      if (!pack.mPuzzles.data[i].mHavePieces && pack.mPuzzles.data[i].mPieces < 0) abort();
      catalogue.PiecesOf(pack.mPuzzles.data[i].mFileName);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  JigsawXML catalogue;
  catalogue.HandleText(Lustring(bytes.c_str(), bytes.size()));
  CheckPacks(catalogue);
  JigsawXMLDynamicPuzzle description(SDL_RWFromConstMem(data, static_cast<int>(size)));
  int percentage = description.CompletedPercentage();
  if (percentage < -1 || percentage > 100) abort();

  static FuzzDataFolder folder("catalogue");
  if (!folder.Enter()) abort();
  Write("3dpuzzles.xml", data, size);
  Write("p.rxs", data, size);
  JigsawXML files;
  files.ReadCatalogues();
  CheckPacks(files);
  JigsawXMLDynamicPuzzle progress{Lustring("p.rxs")};
  percentage = progress.CompletedPercentage();
  if (percentage < -1 || percentage > 100) abort();
  folder.Leave();
  return 0;
}
