#include "app/puzzle_import.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "foundation/file_writing.h"
#include "foundation/read_functions.h"
#include "foundation/unreadable_files.h"
#include "platform/data_folder.h"
#include "puzzle/puzzle_file_check.h"
#include "puzzle/puzzle_name_check.h"
#include "puzzle/puzzle_names.h"

namespace {

const char kNotOpened[] = "it was not opened";

Lustring Nothing(const std::string& path, const std::string& problem, const std::string& outcome = kNotOpened) {
  LuUnreadableFiles::Add(path, problem, outcome);
  return Lustring();
}

// Lustring's own comparison ends at a zero byte.
bool SameBytes(const Lustring& a, const Lustring& b) {
  return a.length() == b.length() && std::memcmp(a.c_str(), b.c_str(), a.length()) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The bytes of a regular file (links followed: the player named it) within
// the bound of a puzzle file; false with what kept them in *problem.
bool ReadPuzzleBytes(const std::string& path, Lustring& bytes, std::string* problem) {
  SDL_RWops* file = OpenRegularFile(path.c_str());
  if (!file) {
    *problem = "it is not a regular file";
    return false;
  }
  if (ReadBounded(file, kMaxPuzzleFileBytes, bytes)) return true;
  *problem = bytes.length() >= kMaxPuzzleFileBytes
                 ? "it is larger than " + std::to_string(kMaxPuzzleFileBytes >> 20) + " MB"
                 : std::string("it could not be read");
  return false;
}

}  // namespace

Lustring TakeInPuzzleFile(const Lustring& argument, const std::string& startFolder) {
  if (argument.empty()) return Lustring();
  std::string source(argument.c_str());
  if (source[0] != '/' && !startFolder.empty()) source = startFolder + "/" + source;
  // Only the base name reaches the data folder: the copy stays in
  // "puzzles/" whatever the path holds.
  if (!PuzzleReferenceIsSafe(argument)) return Nothing(source, "its name names no puzzle");
  const Lustring target = PuzzleStaticFilename(argument);
  struct stat named, present;
  const bool targetExists = lstat(target.c_str(), &present) == 0;
  if (stat(source.c_str(), &named) != 0) {
    // A bare name, as the catalogue gives them, means the data folder's
    // puzzle of that name.
    if (errno == ENOENT && targetExists) return argument;
    return Nothing(source, errno == ENOENT ? "there is no such file" : std::strerror(errno));
  }
  if (targetExists && S_ISREG(present.st_mode) && SameFile(named, present)) return argument;
  if (LuDataFolder::HeldElsewhere())
    return Nothing(source, "another copy of the game is using the data folder, so this one copies nothing into it");
  if (!LuDataFolder::IsAvailable()) return Nothing(source, "the game has no data folder to copy it into");

  Lustring bytes;
  std::string problem;
  if (!ReadPuzzleBytes(source, bytes, &problem)) return Nothing(source, problem);
  problem = PuzzleFileProblem(SDL_RWFromConstMem(bytes.c_str(), static_cast<int>(bytes.length())));
  if (!problem.empty()) return Nothing(source, problem, "it was not opened, nor copied into the game's puzzles");

  // Never replaced: a file of that name is opened only when it is this one.
  // One already there (the usual case when a file is opened from the
  // desktop again) is compared without writing a copy first; one that
  // appears meanwhile is met by the exclusive write.
  const std::string copy = std::string("it could not be copied to ") + target.c_str();
  auto sameAsTarget = [&] {
    Lustring there;
    return lstat(target.c_str(), &present) == 0 && S_ISREG(present.st_mode) &&
           ReadBounded(OpenRegularFile(target.c_str()), kMaxPuzzleFileBytes, there) && SameBytes(there, bytes);
  };
  auto elsewhere = [&] {
    return Nothing(source, copy + ": another file of that name is there",
                   "it was not opened; neither file was changed");
  };
  if (targetExists) return sameAsTarget() ? PuzzleDynamicFilename(argument) : elsewhere();

  mkdir("puzzles", 0700);  // made by the first run; an error shows below
  int error = 0;
  if (LuFileWriting::WriteFile(target.c_str(), bytes.c_str(), bytes.length(), LuFileWriting::Mode::kKeepExisting,
                               &error))
    return PuzzleDynamicFilename(argument);
  if (error != EEXIST) return Nothing(source, copy + ": " + std::strerror(error));
  return sameAsTarget() ? PuzzleDynamicFilename(argument) : elsewhere();
}
