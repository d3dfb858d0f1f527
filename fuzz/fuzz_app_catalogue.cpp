// Catalogue texts and puzzle descriptions from outside (the player's data
// folder, downloaded packs): any bytes must parse without faults into a
// pack list whose counts and completion texts stay in range. They are read
// from memory and, as the game reads them, from real files of a data folder
// (plain or zlib-packed, whole within their bounds).
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/jigsaw_xml.h"

namespace {

// A data folder of the fuzzer's own, made once; the working directory is
// there only while an input is read (libFuzzer keeps relative paths).
class DataFolder {
 public:
  DataFolder() {
    char name[] = "/tmp/rondix-fuzz-catalogue-XXXXXX";
    if (mkdtemp(name)) mPath = name;
  }
  ~DataFolder() {
    std::error_code ignored;
    if (!mPath.empty()) std::filesystem::remove_all(mPath, ignored);
  }
  // Enters the folder; false when it could not be made or entered.
  bool Enter() {
    mHome = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return mHome >= 0 && !mPath.empty() && chdir(mPath.c_str()) == 0;
  }
  void Leave() {
    if (mHome >= 0 && fchdir(mHome) != 0) abort();
    if (mHome >= 0) close(mHome);
    mHome = -1;
  }

 private:
  std::string mPath;
  int mHome = -1;
};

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

  static DataFolder folder;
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
