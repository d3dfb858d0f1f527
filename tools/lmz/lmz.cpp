// lmz: builds, lists and unpacks asset archives (".lmz", ".rxp").
//
//   lmz pack [-z] [-d dictionary] <folder> <archive>
//   lmz list <archive>
//   lmz extract <archive> <folder>
//
// pack stores the regular files of the folder (sorted by name); -z deflates
// them, -d adds the file as the archive's preset dictionary.
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/asset_folder.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: lmz pack [-z] [-d dictionary] <folder> <archive>\n"
               "       lmz list <archive>\n"
               "       lmz extract <archive> <folder>\n");
  return 2;
}

int Fail(const std::string& error) {
  std::fprintf(stderr, "lmz: %s\n", error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string command = argv[1];
  std::string error;
  if (command == "pack") {
    bool compress = false;
    const char* dictionary = nullptr;
    int i = 2;
    for (; i < argc && argv[i][0] == '-'; ++i) {
      if (std::strcmp(argv[i], "-z") == 0)
        compress = true;
      else if (std::strcmp(argv[i], "-d") == 0 && i + 1 < argc)
        dictionary = argv[++i];
      else
        return Usage();
    }
    if (argc - i != 2) return Usage();
    if (PackAssetFolder(argv[i], argv[i + 1], compress, dictionary, &error) != 0) return Fail(error);
    return 0;
  }
  if (command == "list" && argc == 3) {
    std::string listing;
    if (ListAssetArchive(argv[2], &listing, &error) != 0) return Fail(error);
    std::fputs(listing.c_str(), stdout);
    return 0;
  }
  if (command == "extract" && argc == 4) {
    int skipped = 0;
    if (ExtractAssetArchive(argv[2], argv[3], &skipped, &error) != 0) return Fail(error);
    if (skipped) std::fprintf(stderr, "lmz: skipped %d entries with unsafe or repeated names\n", skipped);
    return 0;
  }
  return Usage();
}
