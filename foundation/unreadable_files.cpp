#include "foundation/unreadable_files.h"

#include <deque>
#include <set>

namespace LuUnreadableFiles {

namespace {

std::set<std::string> gNoted;
std::deque<Note> gWaiting;

}  // namespace

void Add(const std::string& path, const std::string& problem, const std::string& outcome) {
  if (!gNoted.insert(path).second) return;
  gWaiting.push_back(Note{path, problem, outcome});
}

void AddSetAside(const std::string& path, const std::string& problem, const std::string& kept,
                 const std::string& then) {
  Add(path, problem, (kept.empty() ? "it was left as it was" : "it was kept as " + kept) + "; " + then);
}

bool Take(Note* note) {
  if (gWaiting.empty()) return false;
  if (note) *note = gWaiting.front();
  gWaiting.pop_front();
  return true;
}

void ResetForTests() {
  gNoted.clear();
  gWaiting.clear();
}

}  // namespace LuUnreadableFiles
