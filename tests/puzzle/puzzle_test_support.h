// Helpers of the sphere puzzle tests: a data folder made current for the
// test, small puzzle files written with the framework's archive writer, and
// a recorder for outlet values.
#ifndef RONDIX_TESTS_PUZZLE_PUZZLE_TEST_SUPPORT_H
#define RONDIX_TESTS_PUZZLE_PUZZLE_TEST_SUPPORT_H

#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/background_writer.h"
#include "foundation/event_outlet.h"
#include "graphics/asset_folder.h"
#include "graphics/asset_manager.h"
#include "graphics/pixel_access.h"
#include "graphics/png_codec.h"
#include "graphics/surface.h"
#include "support/temp_folder.h"
#include "support/writer_waits.h"

namespace puzzletest {

// A temporary data folder with "puzzles/", current while the object lives.
// It goes once the writes handed to the shared writer have ended, so that
// none lands in it after its files were removed (keeping the folder) or
// fails for want of it.
class DataFolder {
 public:
  DataFolder() {
    char* cwd = getcwd(nullptr, 0);
    if (cwd) mOld = cwd;
    free(cwd);
    mkdir(mFolder.File("puzzles").c_str(), 0755);
    if (chdir(mFolder.Path().c_str()) != 0) mOld.clear();
  }
  ~DataFolder() {
    if (!LuBackgroundWriter::Shared().WaitForAll(testsupport::kWriterWaitMs))
      ADD_FAILURE() << "writes into the data folder still under way as it goes";
    if (!mOld.empty() && chdir(mOld.c_str()) != 0) return;
  }
  std::string File(const std::string& name) const { return mFolder.File(name); }

 private:
  TempFolder mFolder;
  std::string mOld;
};

// A w x h picture of one colour.
// The node hands its progress to the shared writer when it goes or
// switches puzzles; a test reads the file once written.
inline void WritesEnded() { ASSERT_TRUE(LuBackgroundWriter::Shared().WaitForAll(testsupport::kWriterWaitMs)); }

inline SDL_Surface* Solid(int w, int h, Uint32 value) {
  SDL_Surface* s = CreateSurface(w, h, kSurfaceRGBA);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) putpixel(s, x, y, value);
  return s;
}

inline void WritePNG(const std::string& path, SDL_Surface* s) {
  SDL_RWops* out = SDL_RWFromFile(path.c_str(), "wb");
  SDL_Rect r = {0, 0, static_cast<Uint16>(s->w), static_cast<Uint16>(s->h)};
  IMG_WritePNG_RW(out, s, r);
  SDL_RWclose(out);
}

// Writes "puzzles/<name>.rxp" in the current folder from (entry, file) pairs
// whose files lie in the scratch folder.
inline bool WriteArchive(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
  LuFolderAssetImp* source = new LuFolderAssetImp();
  for (const auto& e : entries) source->AddFile(e.first, e.second);
  LuAssetManager manager(source);
  return manager.WriteToFile(SDL_RWFromFile(("puzzles/" + name + ".rxp").c_str(), "wb")) >= 0;
}

inline std::string ConfigText(int pieces) {
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<JigsawPuzzle3D><JigsawGeneral><Size Pieces='" +
         std::to_string(pieces) + "' /></JigsawGeneral></JigsawPuzzle3D>\n";
}

// A puzzle of ready-cut per-piece pictures (cheap to build: no projection),
// with a "config" naming the piece count.
inline void WritePiecePuzzle(const std::string& name, int pieces, int rings, const int* counts) {
  std::vector<std::pair<std::string, std::string>> entries;
  SDL_Surface* tile = Solid(16, 16, 0xFFFFFFFFu);
  WritePNG("scratch-tile.png", tile);
  SDL_FreeSurface(tile);
  for (int r = 0; r < rings; ++r)
    for (int c = 0; c < counts[r]; ++c) {
      char entry[32];
      snprintf(entry, sizeof entry, "picture%02d%02d", r + 1, c + 1);
      entries.push_back({entry, "scratch-tile.png"});
    }
  TempFolder::Write("scratch-config.xml", ConfigText(pieces));
  entries.push_back({"config", "scratch-config.xml"});
  WriteArchive(name, entries);
}

// Records every value notified to it.
template <class T>
class Recorder {
 public:
  Recorder() : observer(LuMemberCallback<&Recorder::Record>, this) {}
  void Record(const T& value, void* sender) {
    values.push_back(value);
    senders.push_back(sender);
  }
  LuEventObserver observer;
  std::vector<T> values;
  std::vector<void*> senders;
};

}  // namespace puzzletest

#endif
