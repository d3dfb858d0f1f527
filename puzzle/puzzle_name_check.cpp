#include "puzzle/puzzle_name_check.h"

#include "puzzle/puzzle_names.h"

bool PuzzleReferenceIsSafe(const Lustring& reference) {
  for (unsigned i = 0; i < reference.length(); ++i) {
    unsigned char c = static_cast<unsigned char>(reference.c_str()[i]);
    if (c < 32 || c == 127) return false;
  }
  // The nick name is the base name the files are named after: "." and ".."
  // (or nothing) left after the folders and the extension are dropped name
  // no puzzle.
  Lustring nick = PuzzleNickName(reference);
  return !nick.empty() && nick != "." && nick != "..";
}
