#include "puzzle/puzzle_file_check.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "foundation/read_functions.h"
#include "foundation/stream_filters.h"
#include "graphics/asset_manager.h"

namespace {

// "picture" followed by four digits: a per-piece picture.
bool IsPiecePictureName(const Lustring& name) {
  const char* s = name.c_str();
  if (std::strncmp(s, "picture", 7) != 0 || name.length() != 11) return false;
  for (int i = 7; i < 11; ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

}  // namespace

std::string PuzzleFileProblem(SDL_RWops* stream) {
  if (!stream) return "it cannot be opened";
  const int size = SDL_RWseek(stream, 0, RW_SEEK_END);
  if (size == 0) {
    SDL_RWclose(stream);
    return "it is empty";
  }
  SDL_RWseek(stream, 0, RW_SEEK_SET);
  LuFileAssetImp* source = new LuFileAssetImp(SDL_RWCompress(stream, false, nullptr, 0));
  LuAssetManager archive(source);
  if (source->directory.size == 0) return "it is not a puzzle file, or it is cut short";
  // The pictures in the order the sphere looks for them.
  std::vector<Lustring> pictures;
  const char* const kNamed[] = {"picture", "picture1", "picture2", "picture3", "picture4", "picture5", "picture6"};
  for (const char* name : kNamed)
    for (unsigned i = 0; i < source->directory.size; ++i)
      if (source->directory[i].name == name) pictures.push_back(name);
  for (unsigned i = 0; i < source->directory.size; ++i)
    if (IsPiecePictureName(source->directory[i].name)) pictures.push_back(source->directory[i].name);
  if (pictures.empty()) return "it holds no picture";
  for (const Lustring& name : pictures) {
    SDL_Surface* picture = archive.GetSurface(name.c_str(), true);
    if (picture) {
      SDL_FreeSurface(picture);
      return std::string();
    }
  }
  return "its picture is damaged or cut short";
}

std::string PuzzleFileProblem(const char* path) {
  SDL_RWops* file = OpenRegularFile(path);
  if (file) return PuzzleFileProblem(file);
  struct stat st;
  if (!path || stat(path, &st) != 0) {
    if (!path || errno == ENOENT) return "there is no such file";
    return std::string("it cannot be opened: ") + std::strerror(errno);
  }
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  return "it cannot be opened";
}
