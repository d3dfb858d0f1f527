// The game's main scene. So far it holds the naming of a puzzle's files:
// any reference to a puzzle (a catalogue file name, a path from the
// command line, a progress file name) gives the names under which its files
// live in the data folder, always inside "puzzles/" (see
// puzzle/puzzle_names.h). Plain functions; any thread.
#ifndef RONDIX_APP_ORBEL_SCENE_H
#define RONDIX_APP_ORBEL_SCENE_H

#include "foundation/lustring.h"

class OrbelScene {
 public:
  // "puzzles/" + nick name + ".rxp": the puzzle file.
  static Lustring StaticFilename(const Lustring& reference);
  // "puzzles/" + nick name + ".rxs": the progress file.
  static Lustring DynamicFilename(const Lustring& reference);
  // The reference without folders and without an ending of up to three
  // characters.
  static Lustring NickName(const Lustring& reference);
};

#endif
