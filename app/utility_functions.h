// Free functions of the application layer: reading a whole stream or file
// into a text, opening an address in the browser, making a text usable as
// a file name, attaching a tool tip to a node, and listing files of the
// working folder. (Choosing the language at start-up is in language.h.)
// Main thread only.
#ifndef RONDIX_APP_UTILITY_FUNCTIONS_H
#define RONDIX_APP_UTILITY_FUNCTIONS_H

#include <SDL/SDL.h>

#include "foundation/containers.h"
#include "foundation/lustring.h"
#include "nodes/node.h"

class LuTextToolTipNode;

// The bound of the two-argument readers: the largest text file the game
// reads, a catalogue.
const unsigned long kMaxTextFileBytes = 4ul << 20;

// Reads the stream to its end into text (every byte, zero bytes included)
// and closes it. False for a null stream, after a read error (which keeps
// what was read before it) and for a stream of more than limit bytes (text
// then holds the first limit bytes, and no more are read).
bool ReadAssetIntoString(SDL_RWops* stream, Lustring& text, unsigned long limit);
// The same, bounded by kMaxTextFileBytes.
bool ReadAssetIntoString(SDL_RWops* stream, Lustring& text);
// The same for a file, inflated when it is stored with zlib (limit counts
// the inflated bytes); false and an empty text for a missing file and one
// that is not a regular file (a FIFO or a device is never opened).
bool ReadFileIntoString(const Lustring& fileName, Lustring& text, unsigned long limit);
// The same, bounded by kMaxTextFileBytes.
bool ReadFileIntoString(const Lustring& fileName, Lustring& text);

// Opens an http or https address in the user's browser (xdg-open, started
// with an argument list, never through a shell). 0 when the browser was
// started; -1 for any other address (another scheme, a leading "-", a
// control character or blank) or when it could not be started.
int BrowseToUrl(const char* address);

// A copy with each of \ " * < > / ? : | . replaced by "_".
Lustring MakeValidFileName(const Lustring& name);

// A new tip over node (offered after 1000 ms of rest), without a counted
// reference; connected to gView when that is a tool-tip view.
LuTextToolTipNode* ToolTip(const char* text, LuNode* node);

// The names of the working folder's entries that end in the pattern's text
// after a leading "*" ("*.rxp" lists "x.rxp", not "x.RXP" or "x.rxpz"),
// in the order the listing gives; a pattern without "*" lists nothing.
void BuildFileList(const Lustring& pattern, Luvector<Lustring>& names);
// Only empties names.
void BuildFileList(const Lustring& folder, const Lustring& pattern, Luvector<Lustring>& names);

#endif
