// A command line from outside (desktop launchers pass file names): split
// at NUL bytes into arguments, it must parse without faults, and the puzzle
// it names must give file names inside "puzzles/".
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/shell.h"
#include "puzzle/puzzle_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args{"rondix"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  args.push_back(current);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);

  int width, height, depth;
  unsigned int videoFlags;
  int first = get_video_args(argv.data(), &width, &height, &depth, &videoFlags);
  if (first < 1 || first > static_cast<int>(args.size())) abort();
  Lustring name = PuzzleArgument(static_cast<int>(args.size()), argv.data(), first);
  if (!name.empty()) {
    Lustring file = PuzzleStaticFilename(name);
    const char* base = file.c_str() + strlen("puzzles/");
    if (strncmp(file.c_str(), "puzzles/", 8) != 0 || strchr(base, '/') || strchr(base, '\\')) abort();
    if (strcmp(base, "..rxp") == 0 || strcmp(base, ".rxp") == 0) abort();
    for (const char* p = base; *p; ++p)
      if (static_cast<unsigned char>(*p) < 32 || *p == 127) abort();
  }
  return 0;
}
