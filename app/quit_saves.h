// What the quit says of the player's files it could not see saved.
//
// The quit hands every file over to the background writer without waiting
// (the progress when the scene goes, the settings when their store goes)
// and closes the window; then it has the writer write again every save
// that failed while the game ran, gives it until one deadline, the same
// for all files, and tells on standard error each file whose last write
// failed and each still being written then, by name. The process
// ends once the writer has written everything (it is joined at exit), so
// a file still being written at the deadline is written all the same.
// Main thread.
#ifndef RONDIX_APP_QUIT_SAVES_H
#define RONDIX_APP_QUIT_SAVES_H

#include <chrono>
#include <string>
#include <vector>

#include "foundation/background_writer.h"

// Has writer write the failed saves again (WriteFailedSavesAgain) and
// waits for it until deadline at most, then answers the lines for
// standard error (English, without the "Rondix: " in front): a failure
// noted for the player and not yet told, each file whose last write failed
// (FailedSaveMessage), then each file still being written
// (UnfinishedSaveMessage). Empty when everything was saved.
std::vector<std::string> UnsavedFilesAtQuit(LuBackgroundWriter& writer, std::chrono::steady_clock::time_point deadline);

#endif
