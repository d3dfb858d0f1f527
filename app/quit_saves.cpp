#include "app/quit_saves.h"

#include <cerrno>

#include "app/scene_dialogs.h"
#include "foundation/file_writing.h"

std::vector<std::string> UnsavedFilesAtQuit(LuBackgroundWriter& writer,
                                            std::chrono::steady_clock::time_point deadline) {
  const auto now = std::chrono::steady_clock::now();
  const auto left = deadline > now ? std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count() : 0;
  // A save that failed while the game ran is written again now, since the
  // disk may take writes once more: only what is still not saved is named.
  writer.WriteFailedSavesAgain();
  writer.WaitForAll(static_cast<unsigned>(left));

  // After the window has gone there is no other place to tell them, and a
  // failure of a file's episode told before would otherwise stay silent. A
  // file still being written is told as that, whatever its last write did.
  const std::vector<std::string> unfinished = writer.Unfinished();
  auto stillWritten = [&](const std::string& path) {
    for (const std::string& other : unfinished)
      if (LuFileWriting::WholePath(other) == LuFileWriting::WholePath(path)) return true;
    return false;
  };
  std::vector<LuBackgroundWriter::Failure> told;
  std::vector<LuBackgroundWriter::Failure> failures = writer.Failures();
  LuFileWriting::FailedSave noted;
  while (LuFileWriting::TakeFailedSave(&noted)) {
    // A folder that took no file, or a file not saved since.
    bool listed = writer.LastOutcome(noted.path).result == LuBackgroundWriter::Result::kOk;
    for (const auto& failure : failures) listed = listed || failure.path == noted.path;
    if (!listed && !stillWritten(noted.path)) told.push_back(LuBackgroundWriter::Failure{noted.path, noted.error});
  }
  for (const auto& failure : failures)
    if (!stillWritten(failure.path)) told.push_back(failure);

  std::vector<std::string> lines;
  for (const auto& failure : told)
    lines.push_back(FailedSaveMessage(failure.path, failure.error ? failure.error : EIO).English());
  for (const std::string& path : unfinished) lines.push_back(UnfinishedSaveMessage(path).English());
  return lines;
}
