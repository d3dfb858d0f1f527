// The main scene's seven small dialogs (Shuffle, Loading, Congratulations,
// Info, Credits, About, Restart) and the Warning of a failed write or of a
// file that could not be used, the texts of the formatted ones in the
// formatted-text mark-up, the addresses their links may open, and saving
// the puzzle under a new name.
//
// Each builder answers a new dialog, not yet shown, for the scene to put
// into its dialog holder (orbel_scene.h); every Ok, No and close button
// drives the close observer given. Translated texts are escaped before they
// go into the mark-up, so a language pack shows as plain text and can add
// no tags, links or pictures. Every text is well formed: each tag is
// closed. The texts may be made on any thread, the dialogs and the rest on
// the main thread only.
#ifndef RONDIX_APP_SCENE_DIALOGS_H
#define RONDIX_APP_SCENE_DIALOGS_H

#include <SDL/SDL.h>

#include <vector>

#include "foundation/folder_seeding.h"
#include "foundation/lustring.h"
#include "foundation/player_message.h"

class LuClippingNode;
class LuEarthNode;
class LuEventObserver;
class LuNode;

// The version the About dialog shows.
extern const char kRondixVersion[];

// The table of mouse actions and keys.
Lustring InfoDialogText();
// The components the game is built on, each with its licence and a link
// to its home page.
Lustring CreditsDialogText();
// The About dialog's first table (logo, version, what the game is) and its
// second (who made what), with the current language's texts.
Lustring AboutDialogText();
Lustring AboutCreditsText();

// True only for the addresses the dialogs' own links show (the component
// home pages); the scene opens nothing else.
bool IsDialogLinkAddress(const char* address);

// The dialogs.
// Shuffle's warning; Yes drives yes.
LuNode* ShuffleDialog(LuEventObserver& yes, LuEventObserver& close);
// The Loading dialog without buttons; *bar becomes its progress bar (held
// by the dialog).
LuNode* LoadingDialog(LuClippingNode** bar);
// The bar filled for a progress of 0 .. 1 (a null bar is left alone).
void SetLoadingBar(LuClippingNode* bar, float progress);
LuNode* CongratulationsDialog(LuEventObserver& close);
// Restart: a changed setting that takes effect on the next start.
LuNode* EffectDialog(LuEventObserver& close);
LuNode* InfoDialog(LuEventObserver& close);
// The dialogs' links drive links (with the address as value).
LuNode* CreditsDialog(LuEventObserver& close, LuEventObserver& links);
LuNode* AboutDialog(LuEventObserver& close, LuEventObserver& links);

// Opens an address a dialog's link gave in the system browser, when it is
// one of the dialogs' own (IsDialogLinkAddress); nothing else.
void OpenDialogLink(const char* address);

// The settings file's name in the data folder.
extern const char kSettingsFileName[];

// What the player is told of a failed save of path (a file, or a folder
// that takes no file): that it failed (the settings' or the progress'),
// the file, the system's reason, that what was saved before is kept.
LuPlayerMessage FailedSaveMessage(const std::string& path, int error);
// What standard error says of a save still under way when the window
// closed at the quit.
LuPlayerMessage UnfinishedSaveMessage(const std::string& path);

// Takes the first failed save of a file's episode of failures (a save of
// that file in between starts a new one; LuFileWriting::TakeFailedSave),
// writes it on standard error and answers true with what the player is
// told in message (FailedSaveMessage, and where to look); false when there
// is none to tell. Main thread.
bool TakeFailedSaveReport(LuPlayerMessage* message);

// Takes the oldest file noted as unusable (foundation/unreadable_files.h),
// writes it on standard error and answers true with what the player is
// told of it in message; false when none waits. Main thread.
bool TakeUnreadableFileReport(LuPlayerMessage* message);

// What the player is told of a first-run copy of the shipped content that
// stopped part way (first failure named inside the data folder).
LuPlayerMessage SeedingStoppedMessage(const LuSeedOutcome& seeding);

// What the player is told when another running copy of the game holds the
// data folder (its path): this copy saves nothing.
LuPlayerMessage FolderHeldElsewhereMessage(const Lustring& folder);

// What the player is told when the data folder's lock file (its path) is
// not a plain file, so that no copy can hold the folder: this copy saves
// nothing.
LuPlayerMessage UnlockableFolderMessage(const Lustring& lockFile);
// The same for a lock file that is there but does not open, such as one
// whose mode lets even its owner neither read nor write it (openError: why
// the open failed, as the system says it).
LuPlayerMessage UnopenedLockFileMessage(const Lustring& lockFile, int openError);
// The same for a data folder (its path) without a lock file that takes no
// new one (createError: why the folder refused it, as the system says it).
LuPlayerMessage NoLockFileMessage(const Lustring& folder, int createError);

// What the player is told when the game has no data folder (why: the
// platform's reason, in English): nothing is saved.
LuPlayerMessage NoDataFolderMessage(const std::string& why);

// What the player is told when the data folder (its path) lists no puzzle
// to play, the shipped content found (shippedFound) or not.
LuPlayerMessage NoPuzzlesMessage(const Lustring& folder, bool shippedFound);

// Files the game could not write or use, told to the player once each,
// oldest first: a data folder another running copy of the game holds or
// whose lock file is not a plain file or does not open, the
// first failed save of each episode (TakeFailedSaveReport), a first-run
// copy of the shipped content that stopped part way, and the files noted
// as unusable (TakeUnreadableFileReport). Each is a Warning of its
// message's lines, a file name on a line of its own.
class OrbelWriteReports {
 public:
  // A report of any kind, told after those waiting.
  void Note(const LuPlayerMessage& message) { mReports.push_back(message); }
  void NoteSeedingStopped(const LuSeedOutcome& seeding) { Note(SeedingStoppedMessage(seeding)); }
  // The data folder (its path) is held by another copy: this one saves nothing.
  void NoteFolderHeldElsewhere(const Lustring& folder) { Note(FolderHeldElsewhereMessage(folder)); }
  void NoteNoDataFolder(const std::string& why) { Note(NoDataFolderMessage(why)); }
  // Takes the run's failed save, when there is one, as a report.
  void CollectFailedSave();
  // Takes every file noted as unusable as a report.
  void CollectUnreadableFiles();
  bool Waiting() const { return !mReports.empty(); }
  // The Warning dialog of the oldest report, which is taken off; null when
  // none waits.
  LuNode* NextDialog(LuEventObserver& close);

  // The width of a Warning's lines: room for a file name of the data
  // folder on one line.
  static const int kLineWidth = 320;

 private:
  std::vector<LuPlayerMessage> mReports;
};

// The name the platform's save dialog gives (none on this platform).
Lustring AskSaveName();
// The puzzle goes on under the nick name of name, with a new puzzle file
// "puzzles/" + nick + ".rxp" holding a copy of the current one and its
// progress stored under the new name at once; *saveName becomes the nick
// name. A name that names no puzzle, an existing puzzle file (never
// replaced), no current puzzle, a data folder held by another copy of the
// game (LuDataFolder::HeldElsewhere) or one whose lock file is not a plain
// file (LuDataFolder::Unlockable) or a failed write change nothing, are
// reported on the standard error and answer false. Without a sphere puzzle
// only the name is taken.
bool SavePuzzleAs(LuEarthNode* earth, const Lustring& name, Lustring* saveName);

// Which reports of a build's progress get a frame of their own while the
// build runs: the start (0) and the end (1) always, the others once an
// interval (a display frame by default) has passed since the last frame
// was presented, so the build keeps at least half of the time for its own
// work however long a frame takes, and the bar still moves steadily.
class LoadingFramePacer {
 public:
  static const Uint32 kDisplayFrameMs = 16;

  explicit LoadingFramePacer(Uint32 intervalMs = kDisplayFrameMs) : mInterval(intervalMs) {}

  // Whether the report of progress at nowMs (SDL_GetTicks time) is to be
  // presented.
  bool Due(float progress, Uint32 nowMs) const;
  // The frame of that report was presented; nowMs is when it was done.
  void Presented(float progress, Uint32 nowMs);

 private:
  Uint32 mInterval;
  Uint32 mLast = 0;
  bool mRunning = false;
};

#endif
