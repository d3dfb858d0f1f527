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

LuPlayerMessage Told(const char* key, const char* english) { return LuPlayerMessage().Say(key, english); }

LuPlayerMessage NotOpened() { return Told("dialoog189", "It was not opened."); }

// Notes the file for the player (which it is, what was wrong, what became
// of it) and answers that nothing is to be played.
Lustring Nothing(const std::string& path, const LuPlayerMessage& problem,
                 const LuPlayerMessage& outcome = NotOpened()) {
  LuUnreadableFiles::Add(path, LuPlayerMessage()
                                   .Say("dialoog181", "The puzzle file you opened could not be used:")
                                   .Name(path)
                                   .Append(problem)
                                   .Append(outcome));
  return Lustring();
}

// Lustring's own comparison ends at a zero byte.
bool SameBytes(const Lustring& a, const Lustring& b) {
  return a.length() == b.length() && std::memcmp(a.c_str(), b.c_str(), a.length()) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The bytes of a regular file (links followed: the player named it) within
// the bound of a puzzle file; false with what kept them in *problem.
bool ReadPuzzleBytes(const std::string& path, Lustring& bytes, LuPlayerMessage* problem) {
  SDL_RWops* file = OpenRegularFile(path.c_str());
  if (!file) {
    *problem = Told("dialoog175", "It is not a regular file.");
    return false;
  }
  if (ReadBounded(file, kMaxPuzzleFileBytes, bytes)) return true;
  if (bytes.length() >= kMaxPuzzleFileBytes)
    problem->Say("dialoog184", "It is larger than %1, the most a puzzle file may hold.",
                 PlayerSize(kMaxPuzzleFileBytes));
  else
    problem->Say("dialoog179", "The system could not read it.");
  return false;
}

}  // namespace

Lustring TakeInPuzzleFile(const Lustring& argument, const std::string& startFolder) {
  if (argument.empty()) return Lustring();
  std::string source(argument.c_str());
  if (source[0] != '/' && !startFolder.empty()) source = startFolder + "/" + source;
  // Only the base name reaches the data folder: the copy stays in
  // "puzzles/" whatever the path holds.
  if (!PuzzleReferenceIsSafe(argument))
    return Nothing(source, Told("dialoog182", "Its name cannot be the name of a puzzle."));
  const Lustring target = PuzzleStaticFilename(argument);
  struct stat named, present;
  const bool targetExists = lstat(target.c_str(), &present) == 0;
  if (stat(source.c_str(), &named) != 0) {
    // A bare name, as the catalogue gives them, means the data folder's
    // puzzle of that name.
    if (errno == ENOENT && targetExists) return argument;
    const int error = errno;
    if (error == ENOENT) return Nothing(source, Told("dialoog173", "There is no such file."));
    return Nothing(source, Told("dialoog168", "It cannot be opened.").SystemReason(error));
  }
  if (targetExists && S_ISREG(present.st_mode) && SameFile(named, present)) return argument;
  if (LuDataFolder::HeldElsewhere())
    return Nothing(source, Told("dialoog196",
                                "Another copy of the game is using its data folder, so this one copies "
                                "nothing into it."));
  if (LuDataFolder::Unlockable())
    return Nothing(source,
                   Told("dialoog208", "The game cannot lock its data folder, so this copy copies nothing into it."));
  if (!LuDataFolder::IsAvailable())
    return Nothing(source, Told("dialoog183", "The game has no data folder to copy it into."));

  Lustring bytes;
  LuPlayerMessage problem;
  if (!ReadPuzzleBytes(source, bytes, &problem)) return Nothing(source, problem);
  problem = PuzzleFileProblem(SDL_RWFromConstMem(bytes.c_str(), static_cast<int>(bytes.length())));
  if (!problem.Empty())
    return Nothing(source, problem, Told("dialoog185", "It was not opened, nor copied into the game's puzzles."));

  // Never replaced: a file of that name is opened only when it is this one.
  // One already there (the usual case when a file is opened from the
  // desktop again) is compared without writing a copy first; one that
  // appears meanwhile is met by the exclusive write.
  const LuPlayerMessage copy = Told("dialoog186", "It could not be copied to:").Name(target.c_str());
  auto sameAsTarget = [&] {
    Lustring there;
    return lstat(target.c_str(), &present) == 0 && S_ISREG(present.st_mode) &&
           ReadBounded(OpenRegularFile(target.c_str()), kMaxPuzzleFileBytes, there) && SameBytes(there, bytes);
  };
  auto elsewhere = [&] {
    return Nothing(source, LuPlayerMessage(copy).Say("dialoog187", "Another file of that name is there."),
                   Told("dialoog188", "It was not opened, and neither file was changed."));
  };
  if (targetExists) return sameAsTarget() ? PuzzleDynamicFilename(argument) : elsewhere();

  mkdir("puzzles", 0700);  // made by the first run; an error shows below
  int error = 0;
  if (LuFileWriting::WriteFile(target.c_str(), bytes.c_str(), bytes.length(), LuFileWriting::Mode::kKeepExisting,
                               &error))
    return PuzzleDynamicFilename(argument);
  if (error != EEXIST) return Nothing(source, LuPlayerMessage(copy).SystemReason(error));
  return sameAsTarget() ? PuzzleDynamicFilename(argument) : elsewhere();
}
