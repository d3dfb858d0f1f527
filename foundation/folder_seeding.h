// Filling the data folder from the shipped content on a first run.
//
// Every regular file under the source folder is copied into the target
// folder where the target has no entry of that name (folders are made with
// mode 0700). Nothing in the target is ever replaced or truncated: each
// copy is written under a temporary name and linked in only while its name
// is free (file_writing.h). Symbolic links in the source are not followed.
//
// The copies are flushed to the disk together, once all are written, and
// only then take their names; the folders are flushed once at the end. So a
// first start waits for the disk once, not once a file, and a fill cut
// short (a kill, a power cut) leaves no half-written file under a real name:
// only temporary files (removed later as leftovers) and missing names,
// which the next fill copies.
//
// Plain function; any thread (it changes no process state).
#ifndef LUMORA_FOUNDATION_FOLDER_SEEDING_H
#define LUMORA_FOUNDATION_FOLDER_SEEDING_H

#include <functional>
#include <string>

// What one seeding did. A seeding that stopped part way (a full disk, an
// unwritable folder) has failed above 0 and names its first failure.
struct LuSeedOutcome {
  int copied = 0;
  int failed = 0;
  std::string firstFailure;  // the target path that could not be made
  int error = 0;             // and why (errno)
};

// Copies what target lacks from source. Returns the number of files copied,
// or -1 when source or target is no folder; outcome (may be null) gets the
// counts and the first failure.
int LuSeedFolder(const std::string& source, const std::string& target, LuSeedOutcome* outcome = nullptr);

// Seams for tests: a look at the fill just before its one flush, the flush
// itself, and a fill cut short after some copies as a kill would leave it.
struct LuSeedSteps {
  // Called once every copy is written, before any is flushed or named.
  std::function<void()> beforeSync;
  // The flush (null: the system's own): with whole, syncfs of the file
  // system of fd (the target folder), else fsync of one copy; answers 0,
  // or -1 with errno set, as those do.
  std::function<int(int fd, bool whole)> sync;
  // Ends the fill once this many copies are written, leaving them under
  // their temporary names and nothing named (-1: never).
  int stopAfter = -1;
};
int LuSeedFolder(const std::string& source, const std::string& target, LuSeedOutcome* outcome,
                 const LuSeedSteps& steps);

#endif
