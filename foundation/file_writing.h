// Writing files safely: the one way every file of the game is written.
//
// A file is written under a new temporary name in its own folder, made
// exclusively (mode 0600, never through a symbolic link and never a name
// another process uses), checked write by write, flushed to the disk and
// closed; only then is it renamed over its name (kReplace), or linked in
// under its name when that name is still free (kKeepExisting, for files that
// must never replace one already there). Any failing step removes the
// temporary file and leaves whatever was at the name as it was. A link at
// the final name is replaced as a name, its target is never written.
//
// Temporary names are the file's name + kTemporaryMark + six letters or
// digits ("rondix.dat.rondix-tmp-a1B2c3"). A process killed between writing
// and renaming leaves one behind; RemoveLeftoverTemporaries finds them by
// that mark alone, so no other file can be taken for one.
//
// A failed save of the player's data is kept for the game to tell the
// player (NoteFailedSave), once per file and episode of failures: a save
// of that file that goes through (NoteSavedOk) ends its episode, and its
// next failure is told again. A folder noted as failing (one that takes no
// file) holds the episodes of every file in it.
//
// Plain functions; any thread.
#ifndef LUMORA_FOUNDATION_FILE_WRITING_H
#define LUMORA_FOUNDATION_FILE_WRITING_H

#include <SDL/SDL_rwops.h>

#include <cstddef>
#include <functional>
#include <string>

namespace LuFileWriting {

enum class Mode {
  kReplace,      // the new file takes the name, whatever was there
  kKeepExisting  // written only when nothing has the name; EEXIST otherwise
};

// Between a file's name and the six characters of its temporary name.
extern const char kTemporaryMark[];

// Writes size bytes of data as path. True when the whole file is in place;
// false with errno (and *error when given) set by the first step that
// failed.
bool WriteFile(const std::string& path, const void* data, size_t size, Mode mode = Mode::kReplace,
               int* error = nullptr);

// The same for writers that need a stream: write gets a stream over the
// temporary file (write, read, seek and tell; closing it is allowed and
// only ends the stream) and answers whether it wrote everything. The stream
// is valid only during the call.
bool WriteFileThrough(const std::string& path, const std::function<bool(SDL_RWops*)>& write, Mode mode = Mode::kReplace,
                      int* error = nullptr);

// The two halves of a write, for a writer of many files that flushes them
// to the disk all at once: WriteTemporaryThrough writes path's temporary
// file as WriteFileThrough does but does not flush it, and answers its name
// in *temporary (may be null). PlaceTemporary then gives that temporary
// file the name path (by mode; the temporary name is gone afterwards, even
// on failure) without flushing the folder (FlushFolder does).
bool WriteTemporaryThrough(const std::string& path, const std::function<bool(SDL_RWops*)>& write,
                           std::string* temporary, int* error = nullptr);
bool PlaceTemporary(const std::string& temporary, const std::string& path, Mode mode, int* error = nullptr);
// The folder that holds path: "." for a bare name, "/" for one at the root.
std::string FolderOf(const std::string& path);
// Flushes a folder, so that the names made in it last: a rename reaches the
// disk once its folder is flushed too. A folder the file system cannot
// flush is left as it is.
void FlushFolder(const std::string& folder);

// Whether a file name (no folder) has the form of a temporary name.
bool IsTemporaryName(const char* name);

// A temporary file is taken for a leftover of a killed writer only when
// it is at least this old; a writer holds a lock on its file as well, so a
// slow write in another running game is never taken for one.
const int kLeftoverAgeSeconds = 60;

// Removes the leftover temporary files under folder and its folders (a
// few levels deep; links are not followed): regular files of this user with
// a temporary name, unchanged for kLeftoverAgeSeconds and locked by no
// writer. Answers how many were removed.
int RemoveLeftoverTemporaries(const std::string& folder);

// Whether a new file can be made in folder: a temporary file is made there
// and removed again. False with *error set when it cannot.
bool CanWriteIn(const std::string& folder, int* error = nullptr);

// Moves a file out of the way under path + ending, or path + ending + ".1"
// up to ".<count - 1>", taking the first free name so that an earlier one
// is never replaced; when all are taken the last one is. Answers the name
// used, empty when nothing was moved.
std::string MoveAside(const std::string& path, const char* ending, int count);

// ---- Failed saves ----------------------------------------------------------

// A save of the player's data (settings, progress) that failed.
struct FailedSave {
  std::string path;
  int error = 0;
};

// path as a whole path, from the folder current now.
std::string WholePath(const std::string& path);

// Notes a failed save of path (a file, or a folder that takes no file);
// only the first failure of an episode is kept for the player, and only
// once: a failure of path, or of a file in a folder path, while path's
// episode runs is not kept again. Paths are compared as whole paths.
void NoteFailedSave(const std::string& path, int error);
// Notes a save of path that went through: the episodes of path and of the
// folders that hold it (if any) are over, so their next failure is told
// again. Another file's episode goes on.
void NoteSavedOk(const std::string& path);
// The oldest noted failure not yet taken: true with *failure set (may be
// null) once for each episode's first failure.
bool TakeFailedSave(FailedSave* failure);
// For tests: forget every failure noted, as at the start of a run.
void ResetFailedSavesForTests();

}  // namespace LuFileWriting

#endif
