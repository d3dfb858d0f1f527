#ifndef RONDIX_TESTS_SUPPORT_UNREADABLE_NOTES_H
#define RONDIX_TESTS_SUPPORT_UNREADABLE_NOTES_H

#include <vector>

#include "foundation/unreadable_files.h"

namespace testsupport {

// Every note of a file the game could not use that waits to be told, oldest
// first; none waits afterwards.
inline std::vector<LuUnreadableFiles::Note> TakeUnreadableNotes() {
  std::vector<LuUnreadableFiles::Note> notes;
  LuUnreadableFiles::Note note;
  while (LuUnreadableFiles::Take(&note)) notes.push_back(note);
  return notes;
}

}  // namespace testsupport

#endif
