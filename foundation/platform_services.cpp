/*
 * Answers the framework's platform calls, handing the supported ones to LuPlatformServices, SDL or
 * the C library; the others give empty results or do nothing. The stdio part builds SDL streams by
 * hand: SDL_RWFromExeFile resolves a name and opens it, SDL_RWFromStdioFile fills in the qv_stdio
 * functions, and SDL then calls these through the stream. What they share is the FILE pointer and
 * the autoclose flag kept in the stream.
 */
#include "foundation/platform_services.h"

#include <SDL/SDL.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/data_folder.h"
#include "platform/platform_services.h"

int sComReferrers = 0;

// ---- File dialogs ----------------------------------------------------------

Lustring FileOpenDialog(const char* title, const char** filters, int filterCount) {
  return FileOpenSaveDialog(true, title, filters, filterCount);
}

Lustring FileSaveDialog(const char* title, const char** filters, int filterCount) {
  return FileOpenSaveDialog(false, title, filters, filterCount);
}

Lustring FileOpenSaveDialog(bool open, const char* title, const char** filters, int filterCount) {
  (void)filters;
  (void)filterCount;
  if (!open) return Lustring();
  char folder[PATH_MAX];
  // getcwd fails when the folder has been removed or its path does not fit in PATH_MAX bytes; no
  // chooser is shown then, and the caller gets the same empty string as when nothing was chosen.
  if (!getcwd(folder, sizeof folder)) return Lustring();
  std::string path = LuPlatformServices::ChooseFileToOpen(title, folder);
  return Lustring(path.c_str());
}

Lustring FolderOpenDialog(const char* title) {
  (void)title;
  return Lustring();
}

// ---- Other services --------------------------------------------------------

Lustring MyDocuments(const Lustring& subFolder) {
  (void)subFolder;
  return Lustring();
}

void CopyToClipboard(Lustring& text) { (void)text; }

Lustring CopyFromClipboard() { return Lustring(); }

void SetWindowCaption(const char* caption, const char* unused) {
  (void)unused;
  SDL_WM_SetCaption(caption, caption);
}

void OpenUrl(const Lustring& url) {
  // A NUL inside the text would hide the rest of it from the check.
  if (strlen(url.c_str()) != url.length()) return;
  LuPlatformServices::OpenUrlInBrowser(url.c_str());
}

void InitializeCom() { ++sComReferrers; }
void FinalizeCom() { --sComReferrers; }
void LocalInitializeCom() {}
void LocalFinalizeCom() {}

void CopyBitsToBitmap(void*, void*, int, int, void*) {}
void CopyBitsFromBitmap(void*, void*, int, int, void*) {}

int GetHandleCount() { return 0; }

void LuRandom::Seed() { srand(static_cast<unsigned>(time(nullptr))); }

int LuRandom::Random() { return rand(); }

// The divisor is 2^31, so a Random() of 1073741824 gives 0.5.
float LuRandom::Fraction() { return static_cast<float>(Random()) / 2147483648.0f; }

// ---- Stdio stream ----------------------------------------------------------

int qv_stdio_seek(SDL_RWops* stream, int offset, int whence) {
  FILE* file = stream->hidden.stdio.fp;
  long target = offset;
  // Offset -20 at position 100 becomes an absolute seek to 80. A file that cannot tell its
  // position, such as a pipe, fails here before anything moves.
  if (whence == SEEK_CUR) {
    long here = ftell(file);
    if (here < 0) return -1;
    target += here;
    whence = SEEK_SET;
  }
  if (fseek(file, target, whence) != 0) return -1;
  long position = ftell(file);
  // SDL 1.2 positions are ints.
  return position < 0 || position > INT_MAX ? -1 : static_cast<int>(position);
}

int qv_stdio_read(SDL_RWops* stream, void* buffer, int size, int count) {
  // A negative size or count would turn into a huge size_t in the casts below.
  if (size <= 0 || count <= 0) return 0;
  return static_cast<int>(
      fread(buffer, static_cast<size_t>(size), static_cast<size_t>(count), stream->hidden.stdio.fp));
}

int qv_stdio_write(SDL_RWops* stream, const void* buffer, int size, int count) {
  if (size <= 0 || count <= 0) return 0;
  return static_cast<int>(
      fwrite(buffer, static_cast<size_t>(size), static_cast<size_t>(count), stream->hidden.stdio.fp));
}

int qv_stdio_close(SDL_RWops* stream) {
  if (!stream) return 0;
  // The file goes first, since its pointer lives in the stream that SDL_FreeRW releases.
  if (stream->hidden.stdio.autoclose) fclose(stream->hidden.stdio.fp);
  SDL_FreeRW(stream);
  return 0;
}

SDL_RWops* SDL_RWFromStdioFile(FILE* file, bool ownsFile) {
  if (!file) return nullptr;
  SDL_RWops* stream = SDL_AllocRW();
  if (!stream) {
    // Ownership passes with the call, so an owned file is closed even when no stream can be made.
    if (ownsFile) fclose(file);
    return nullptr;
  }
  stream->seek = qv_stdio_seek;
  stream->read = qv_stdio_read;
  stream->write = qv_stdio_write;
  stream->close = qv_stdio_close;
  stream->hidden.stdio.fp = file;
  stream->hidden.stdio.autoclose = ownsFile ? 1 : 0;
  return stream;
}

SDL_RWops* SDL_RWFromExeFile(const char* fileName, const char* mode) {
  if (!fileName || !*fileName) return nullptr;
  std::string path = fileName;
  if (path[0] != '/') {
    std::string folder = LuDataFolder::ExecutableFolder();
    if (folder.empty()) return nullptr;
    path = folder + "/" + path;
  }
  // A failed fopen passes null on, which SDL_RWFromStdioFile turns into a null stream.
  return SDL_RWFromStdioFile(fopen(path.c_str(), mode ? mode : "rb"), true);
}
