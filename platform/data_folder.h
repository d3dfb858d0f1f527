// Where the game keeps its files on a Linux desktop.
//
// The data folder is the freedesktop place for application data:
// $XDG_DATA_HOME/Rondix when that variable holds an absolute path, else
// $HOME/.local/share/Rondix. Missing folders on the way are made with mode
// 0700. Start-up makes the data folder the working directory, so every
// relative path of the game lies in it; without one the game writes nothing.
//
// The shipped content (catalogues, puzzles, thumbnails, language packs, the
// splash picture) is found here and copied into the data folder wherever a
// file is missing (foundation/folder_seeding.h).
//
// Plain functions of the main thread (they read the environment and change
// the working directory).
#ifndef LUMORA_PLATFORM_DATA_FOLDER_H
#define LUMORA_PLATFORM_DATA_FOLDER_H

#include <string>

namespace LuDataFolder {

// The data folder named by the two environment values (either may be
// null); empty when neither gives an absolute path.
std::string PathFor(const char* xdgDataHome, const char* home);

// Makes the folder and every missing folder above it with mode 0700; true
// when it exists as a folder afterwards. On failure error says why.
bool MakeFolders(const std::string& path, std::string* error);

// Finds the data folder from the environment, makes it and enters it.
// True when the working directory is the data folder; false (with the
// reason in error) leaves the working directory alone.
bool Enter(std::string* folder, std::string* error);

// The working directory the process had before Enter changed it (the
// present one when it did not); empty when the system does not say.
std::string StartFolder();

// Whether Enter succeeded in this process and the folder is not held by
// another running copy of the game, nor unlockable: the game writes files
// (settings, progress) only then.
bool IsAvailable();
// For a copy of the game that found its data folder held by another
// running copy (foundation/folder_lock.h): it plays from the folder but
// writes nothing there. From now on IsAvailable answers false and
// HeldElsewhere true; the working directory stays the data folder.
void MarkHeldElsewhere();
bool HeldElsewhere();
// For a copy of the game whose data folder's lock file is not a plain file
// or does not open (foundation/folder_lock.h), so that no copy can hold the
// folder: it plays from the folder but writes nothing there, as when it is
// held elsewhere.
// From now on IsAvailable answers false and Unlockable true.
void MarkUnlockable();
bool Unlockable();
// For tests: forget the outcome of Enter, MarkHeldElsewhere and
// MarkUnlockable.
void ResetForTests();

// The folder that holds the running executable, without a trailing "/";
// empty when the system does not say.
std::string ExecutableFolder();

// The first of the candidates that is an existing regular file; empty when
// none is.
std::string FirstExistingFile(const std::string* candidates, int count);

// The asset archive: next to the executable (run from the build tree), else
// <prefix>/share/rondix/Rondix.lmz with the prefix above the executable's
// bin folder, else under installPrefix (may be null); empty when none.
std::string FindAssetArchive(const std::string& executableFolder, const char* installPrefix);
// The shipped data-folder content, found the same way ("data" next to the
// executable, else <prefix>/share/rondix/data); empty when none.
std::string FindSeedFolder(const std::string& executableFolder, const char* installPrefix);

}  // namespace LuDataFolder

#endif
