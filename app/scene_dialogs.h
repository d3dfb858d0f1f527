// The texts of the main scene's formatted-text dialogs (Info, Credits,
// About) in the formatted-text mark-up, and the addresses their links may
// open. The dialogs themselves are members of OrbelScene (orbel_scene.h).
//
// Translated texts are escaped before they go into the mark-up, so a
// language pack shows as plain text and can add no tags, links or
// pictures. Every text is well formed: each tag is closed. Any thread.
#ifndef RONDIX_APP_SCENE_DIALOGS_H
#define RONDIX_APP_SCENE_DIALOGS_H

#include <SDL/SDL.h>

#include "foundation/lustring.h"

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

// Takes the first failed save of the run (LuFileWriting::TakeFailedSave),
// writes it on standard error and answers true with the file and the
// reason in detail ("puzzles/Windmill.rxs: No space left on device");
// false when there is none to tell. Main thread.
bool TakeFailedSaveReport(Lustring* detail);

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
