/*
 * Finds out whether a puzzle file is usable by going through the steps of loading it: size,
 * archive directory, picture names, decoding. The first step that fails picks the message, and an
 * empty message means success. The path form opens the file and hands the stream on; it asks stat
 * only after opening failed, to explain why.
 */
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
  // Four digits after the 7 letters make 11 characters: "picture0312" passes, while "picture1" has
  // 8 and so is not listed a second time as a piece picture.
  if (std::strncmp(s, "picture", 7) != 0 || name.length() != 11) return false;
  for (int i = 7; i < 11; ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

LuPlayerMessage Problem(const char* key, const char* english) { return LuPlayerMessage().Say(key, english); }

const char kCannotOpenKey[] = "dialoog168";
const char kCannotOpen[] = "It cannot be opened.";

}  // namespace

LuPlayerMessage PuzzleFileProblem(SDL_RWops* stream) {
  if (!stream) return Problem(kCannotOpenKey, kCannotOpen);
  const int size = SDL_RWseek(stream, 0, RW_SEEK_END);
  // A failed seek gives -1, not 0, so such a stream is not reported as empty but goes on to the
  // directory check.
  if (size == 0) {
    SDL_RWclose(stream);
    return Problem("dialoog169", "It is empty.");
  }
  SDL_RWseek(stream, 0, RW_SEEK_SET);
  LuFileAssetImp* source = new LuFileAssetImp(SDL_RWCompress(stream, false, nullptr, 0));
  LuAssetManager archive(source);
  if (source->directory.size == 0) return Problem("dialoog170", "It is not a puzzle file, or it is cut short.");
  // The pictures in the order the sphere looks for them.
  std::vector<Lustring> pictures;
  const char* const kNamed[] = {"picture", "picture1", "picture2", "picture3", "picture4", "picture5", "picture6"};
  // Names on the outside, entries inside: the list follows the order of kNamed, whatever order the
  // archive stores them in.
  for (const char* name : kNamed)
    for (unsigned i = 0; i < source->directory.size; ++i)
      if (source->directory[i].name == name) pictures.push_back(name);
  for (unsigned i = 0; i < source->directory.size; ++i)
    if (IsPiecePictureName(source->directory[i].name)) pictures.push_back(source->directory[i].name);
  if (pictures.empty()) return Problem("dialoog171", "It holds no picture.");
  for (const Lustring& name : pictures) {
    SDL_Surface* picture = archive.GetSurface(name.c_str(), true);
    if (picture) {
      SDL_FreeSurface(picture);
      return LuPlayerMessage();
    }
  }
  return Problem("dialoog172", "Its picture is damaged or cut short.");
}

LuPlayerMessage PuzzleFileProblem(const char* path) {
  SDL_RWops* file = OpenRegularFile(path);
  if (file) return PuzzleFileProblem(file);
  struct stat st;
  if (!path || stat(path, &st) != 0) {
    // errno is copied at once, before building a message can change it; a null path counts as a
    // missing file.
    const int error = path ? errno : ENOENT;
    if (error == ENOENT) return Problem("dialoog173", "There is no such file.");
    return Problem(kCannotOpenKey, kCannotOpen).SystemReason(error);
  }
  if (!S_ISREG(st.st_mode)) return Problem("dialoog175", "It is not a regular file.");
  return Problem(kCannotOpenKey, kCannotOpen);
}
