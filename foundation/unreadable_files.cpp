/*
 * Queues notes in the order met beside a set of the paths seen. Taking a note leaves its path in
 * the set, so the same path is not queued again until a reset.
 */
#include "foundation/unreadable_files.h"

#include <deque>
#include <set>

namespace LuUnreadableFiles {

namespace {

std::set<std::string> gNoted;
std::deque<Note> gWaiting;

}  // namespace

void Add(const std::string& path, const LuPlayerMessage& message) {
  if (!gNoted.insert(path).second) return;
  gWaiting.push_back(Note{path, message});
}

LuPlayerMessage SetAside(const std::string& kept) {
  LuPlayerMessage lines;
  if (kept.empty()) return lines.Say("dialoog163", "It was left where it was.");
  return lines.Say("dialoog162", "It was kept as:").Name(kept);
}

bool Take(Note* note) {
  if (gWaiting.empty()) return false;
  // A null note still drops the oldest entry.
  if (note) *note = gWaiting.front();
  gWaiting.pop_front();
  return true;
}

void ResetForTests() {
  gNoted.clear();
  gWaiting.clear();
}

}  // namespace LuUnreadableFiles
