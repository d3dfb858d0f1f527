// Desktop services on Linux: opening a URL in the user's browser through
// xdg-open, and choosing a file to open through the desktop's chooser
// (zenity), each spawned with an argument list and never through a shell.
//
// Plain functions; the chooser blocks its caller until the user answers, so
// call it from the main thread as a modal dialog.
#ifndef LUMORA_PLATFORM_PLATFORM_SERVICES_H
#define LUMORA_PLATFORM_PLATFORM_SERVICES_H

#include <string>
#include <vector>

namespace LuPlatformServices {

// Whether url may be handed to the browser: an http://, https:// or mailto:
// address (scheme in any case) with something after the scheme, and no
// control character, blank or DEL anywhere. Anything else (file:, shell
// text, option-like text starting with "-") is refused.
bool IsSafeBrowserUrl(const char* url);

// Opens a safe url with xdg-open in the background. True when xdg-open was
// started; false for an unsafe url or when it could not be run.
bool OpenUrlInBrowser(const char* url);

// The path of the file chosen in the desktop's file chooser, which starts
// in startFolder, offers every file and lets several be chosen (the last
// chosen is answered); empty on cancel, on failure and when no chooser is
// installed. title may be null.
std::string ChooseFileToOpen(const char* title, const std::string& startFolder);

// Runs argv[0] (looked up on PATH) with the other elements as arguments,
// detached: it is not waited for and leaves no zombie. True when the
// program was started.
bool SpawnDetached(const std::vector<std::string>& argv);

// Runs argv[0] (looked up on PATH) with standard input from /dev/null and
// waits for it; its standard output, up to limit bytes, goes into output.
// Returns its exit status, or -1 when it could not be run, was killed or
// wrote more than limit bytes.
int RunForOutput(const std::vector<std::string>& argv, std::string* output, size_t limit);

}  // namespace LuPlatformServices

#endif
