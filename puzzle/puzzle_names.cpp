/*
 * Cuts a reference down to its base name and puts the folder and an extension around it, so
 * references that differ only in folders or a short extension share their files.
 */
#include "puzzle/puzzle_names.h"

namespace {

// The reference without folders and without an extension of up to three
// characters.
Lustring BaseName(const Lustring& reference) {
  Lustring name = reference;
  unsigned slash = name.rfind("/");
  if (slash != Lustring::kNotFound) name = name.substr(slash + 1);
  unsigned backslash = name.rfind("\\");
  if (backslash != Lustring::kNotFound) name = name.substr(backslash + 1);
  unsigned dot = name.rfind(".");
  // Only a short ending goes: "a/b.rxp" gives "b", while "b.jpeg" keeps its four letters.
  if (dot != Lustring::kNotFound && name.length() - dot - 1 <= 3) name = name.substr(0, dot);
  return name;
}

}  // namespace

Lustring PuzzleStaticFilename(const Lustring& reference) {
  Lustring name("puzzles/");
  name += BaseName(reference);
  name += ".rxp";
  return name;
}

Lustring PuzzleDynamicFilename(const Lustring& reference) {
  Lustring name("puzzles/");
  name += BaseName(reference);
  name += ".rxs";
  return name;
}

Lustring PuzzleNickName(const Lustring& reference) { return BaseName(reference); }
