/*
 * Small helpers for files, names, the browser and tool tips. The four text readers end in one
 * bounded read: the file forms open the file, put an inflating stream over it and pass that on,
 * and the forms without a limit fill in the default one. The pattern listing scans the working
 * folder itself, and the tool-tip helper depends on the current gView.
 */
#include "app/utility_functions.h"

#include <dirent.h>

#include <cstring>

#include "foundation/read_functions.h"
#include "foundation/stream_filters.h"
#include "nodes/node_view.h"
#include "platform/platform_services.h"
#include "widgets/tooltip_nodes.h"

namespace {

const unsigned kToolTipDelayMs = 1000;

bool StartsWithNoCase(const char* s, const char* prefix) {
  for (; *prefix; ++s, ++prefix) {
    char c = *s;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *prefix) return false;
  }
  return true;
}

}  // namespace

bool ReadAssetIntoString(SDL_RWops* stream, Lustring& text, unsigned long limit) {
  return ReadBounded(stream, limit, text);
}

bool ReadFileIntoString(const Lustring& fileName, Lustring& text, unsigned long limit) {
  text = "";
  SDL_RWops* file = OpenRegularFile(fileName.c_str());
  if (!file) return false;
  SDL_RWops* inflating = SDL_RWCompress(file, false, nullptr, 0);
  if (!inflating) {
    // Without the inflating stream nothing else closes the file, so it is closed here.
    SDL_RWclose(file);
    return false;
  }
  return ReadAssetIntoString(inflating, text, limit);
}

bool ReadAssetIntoString(SDL_RWops* stream, Lustring& text) {
  return ReadAssetIntoString(stream, text, kMaxTextFileBytes);
}

bool ReadFileIntoString(const Lustring& fileName, Lustring& text) {
  return ReadFileIntoString(fileName, text, kMaxTextFileBytes);
}

int BrowseToUrl(const char* address) {
  if (!address) return -1;
  // Only web addresses reach the browser; the desktop helper refuses blanks,
  // control characters and anything that could read as an option.
  if (!StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://")) return -1;
  return LuPlatformServices::OpenUrlInBrowser(address) ? 0 : -1;
}

Lustring MakeValidFileName(const Lustring& name) {
  Lustring out = name;
  static const char kRefused[] = "\\\"*<>/?:|.";
  for (unsigned i = 0; i < out.length(); ++i) {
    char c = out[i];
    // strchr also finds the terminating zero of its list, so without the first test a zero byte in
    // the name would count as refused.
    if (c != 0 && std::strchr(kRefused, c)) {
      // One character out and one in keeps the length and the index valid: "a:b.c" becomes
      // "a_b_c".
      out.erase(i, 1);
      out.insert(i, 1, '_');
    }
  }
  return out;
}

LuTextToolTipNode* ToolTip(const char* text, LuNode* node) {
  LuTextToolTipNode* tip = new LuTextToolTipNode(node, Lustring(text ? text : ""), kToolTipDelayMs);
  // Only a tool-tip view can show the text.
  LuToolTipNodeView* view = dynamic_cast<LuToolTipNodeView*>(gView);
  if (view) ConnectionManager::_Connect(tip->mTextOutlet, view->mShowObserver);
  return tip;
}

void BuildFileList(const Lustring& pattern, Luvector<Lustring>& names) {
  names.clear();
  DIR* folder = opendir(".");
  if (!folder) return;
  const char* p = pattern.c_str();
  // The text after the "*", compared with the end of each name (never
  // reaching before a name shorter than it).
  const char* suffix = p[0] == '*' ? p + 1 : nullptr;
  // A bare "*" gives length 0, which matches each name that gets past the dot entries, folders
  // included.
  const size_t suffixLength = suffix ? std::strlen(suffix) : 0;
  while (dirent* entry = readdir(folder)) {
    const char* name = entry->d_name;
    if (!name[0] || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (!suffix) continue;
    size_t length = std::strlen(name);
    if (length < suffixLength) continue;
    // For "*.rxp" and "x.rxp" the comparison starts at 5 - 4 = 1, the dot.
    if (std::strcmp(name + length - suffixLength, suffix) == 0) names.push_back(Lustring(name));
  }
  closedir(folder);
}

void BuildFileList(const Lustring&, const Lustring&, Luvector<Lustring>& names) { names.clear(); }
