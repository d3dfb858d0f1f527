// Services of the desktop platform as the framework calls them: file
// dialogs, the documents folder, the clipboard, the window caption, opening
// a URL in the browser, a stream over a stdio file, a few hooks that only
// other platforms fill, and LuRandom.
//
// On this platform the open dialog is the desktop's chooser when one is
// installed (see platform/platform_services.h); the save and folder dialogs,
// the documents folder and the clipboard give empty results, which callers
// must cope with. Every failure shows as an empty result (empty string, null
// stream, -1 from a seek, a short count). Main thread only, except the
// stdio stream functions and LuRandom.
#ifndef LUMORA_FOUNDATION_PLATFORM_SERVICES_H
#define LUMORA_FOUNDATION_PLATFORM_SERVICES_H

#include <SDL/SDL_rwops.h>

#include <cstdio>

#include "foundation/lustring.h"

// ---- File dialogs: the chosen path, empty when nothing was chosen ----------

// Opens the chooser in the working directory, offering every file and
// allowing several; answers the last one chosen. The filters are not used.
Lustring FileOpenDialog(const char* title, const char** filters, int filterCount);
// Shows nothing on this platform and answers the empty string.
Lustring FileSaveDialog(const char* title, const char** filters, int filterCount);
Lustring FileOpenSaveDialog(bool open, const char* title, const char** filters, int filterCount);
// The empty string on this platform.
Lustring FolderOpenDialog(const char* title);

// ---- Other services --------------------------------------------------------

// The empty string on this platform.
Lustring MyDocuments(const Lustring& subFolder);
// The clipboard holds nothing on this platform: copying does nothing and
// pasting gives the empty string.
void CopyToClipboard(Lustring& text);
Lustring CopyFromClipboard();
// The window's and the icon's title both become caption; the second
// argument is not read.
void SetWindowCaption(const char* caption, const char* unused);
// Opens an http, https or mailto address in the user's browser; any other
// text is refused. Nothing is reported either way.
void OpenUrl(const Lustring& url);

// Hooks for other platforms: the COM counter only counts, the rest is empty.
extern int sComReferrers;
void InitializeCom();
void FinalizeCom();
void LocalInitializeCom();
void LocalFinalizeCom();
void CopyBitsToBitmap(void* bits, void* bitmap, int width, int height, void* info);
void CopyBitsFromBitmap(void* bits, void* bitmap, int width, int height, void* info);
int GetHandleCount();

// The C library's random numbers.
class LuRandom {
 public:
  // srand(time(NULL)).
  static void Seed();
  // rand(): 0 to RAND_MAX.
  static int Random();
  // One Random() scaled by 2^-31 in single precision: 0 to 1 (1 for the
  // largest few numbers, which round up to 2^31 as a float).
  static float Fraction();
};

// ---- Stdio stream ----------------------------------------------------------

// Stream functions over a FILE* held in the stream with an owns-the-file
// flag, as SDL's own stdio streams hold it. A relative seek is made absolute
// from the current position; read and write count whole objects.
int qv_stdio_seek(SDL_RWops* stream, int offset, int whence);
int qv_stdio_read(SDL_RWops* stream, void* buffer, int size, int count);
int qv_stdio_write(SDL_RWops* stream, const void* buffer, int size, int count);
// Closes the file when the stream owns it, then frees the stream.
int qv_stdio_close(SDL_RWops* stream);

// A stream with the functions above over file (null for a null file);
// closing it closes the file only when ownsFile is set.
SDL_RWops* SDL_RWFromStdioFile(FILE* file, bool ownsFile);
// Opens fileName relative to the folder of the running executable (an
// absolute name as it stands) with mode ("rb" when null), in a stream that
// owns the file; null when the file cannot be opened.
SDL_RWops* SDL_RWFromExeFile(const char* fileName, const char* mode);

#endif
