// The game content the build generates (target rondix_content): where it
// lies, the asset archive opened the way the game opens it, and a scan of
// the game's sources for the literal names they ask for. The test program
// is given RONDIX_CONTENT_DIR (the build's app folder) and RONDIX_SOURCE_DIR;
// without them (a build without content) content tests skip.
#ifndef RONDIX_TESTS_SUPPORT_CONTENT_FILES_H
#define RONDIX_TESTS_SUPPORT_CONTENT_FILES_H

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/stream_filters.h"
#include "graphics/asset_archive.h"
#include "graphics/asset_manager.h"

namespace content {

#if defined(RONDIX_CONTENT_DIR) && defined(RONDIX_SOURCE_DIR)
inline bool Available() { return true; }
inline std::string AppDir() { return RONDIX_CONTENT_DIR; }
inline std::string SourceDir() { return RONDIX_SOURCE_DIR; }
#else
inline bool Available() { return false; }
inline std::string AppDir() { return ""; }
inline std::string SourceDir() { return ""; }
#endif

inline std::string DataDir() { return AppDir() + "/data"; }
inline std::string ArchivePath() { return AppDir() + "/Rondix.lmz"; }

// An archive file through the decompressing stream, as start-up and the
// sphere puzzle open theirs; a missing file gives a manager without entries.
inline std::unique_ptr<LuAssetManager> OpenArchive(const std::string& path) {
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) return std::make_unique<LuAssetManager>();
  return std::make_unique<LuAssetManager>(new LuFileAssetImp(SDL_RWCompress(file, false, nullptr, 0)));
}

// Makes the content's archive the global assets, opened as start-up opens
// it; false when there is no archive to open.
inline bool UseArchiveAsGlobalAssets() {
  SDL_RWops* file = SDL_RWFromFile(ArchivePath().c_str(), "rb");
  if (!file) return false;
  LuAssetManager::GlobalAssetManager().SetAssetImp(new LuFileAssetImp(SDL_RWCompress(file, false, nullptr, 0)));
  return true;
}

inline std::string ReadStream(SDL_RWops* rw) {
  std::string bytes;
  if (!rw) return bytes;
  char block[4096];
  int n;
  while ((n = SDL_RWread(rw, block, 1, sizeof block)) > 0) bytes.append(block, static_cast<size_t>(n));
  SDL_RWclose(rw);
  return bytes;
}

// The .cpp and .h files of every library folder of the game.
inline std::vector<std::string> SourceFiles() {
  namespace fs = std::filesystem;
  static const char* const kFolders[] = {"platform", "foundation", "graphics", "nodes", "scene3d",
                                         "puzzle",   "widgets",    "richtext", "app",   "messaging"};
  std::vector<std::string> files;
  for (const char* folder : kFolders) {
    fs::path root = fs::path(SourceDir()) / folder;
    std::error_code error;
    if (!fs::is_directory(root, error)) continue;
    for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
      if (error) break;
      const std::string ext = it->path().extension().string();
      if (it->is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(it->path().string());
    }
  }
  return files;
}

inline std::string ReadSource(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every string literal of a source text (without escapes inside).
inline std::vector<std::string> StringLiterals(const std::string& source) {
  std::vector<std::string> literals;
  for (size_t at = source.find('"'); at != std::string::npos;) {
    size_t end = source.find('"', at + 1);
    if (end == std::string::npos) break;
    literals.push_back(source.substr(at + 1, end - at - 1));
    at = source.find('"', end + 1);
  }
  return literals;
}

// Every string literal passed as the first argument of a call to one of the
// functions (also through a Lustring constructor), in all source files.
inline std::set<std::string> LiteralArguments(const std::vector<std::string>& functions) {
  auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  std::set<std::string> found;
  for (const std::string& path : SourceFiles()) {
    const std::string s = ReadSource(path);
    for (const std::string& function : functions)
      for (size_t at = s.find(function); at != std::string::npos; at = s.find(function, at + 1)) {
        if (at > 0 && isWord(s[at - 1])) continue;
        size_t p = at + function.size();
        auto skipSpace = [&s, &p]() {
          while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
        };
        auto take = [&s, &p, &skipSpace](const std::string& token) {
          skipSpace();
          if (s.compare(p, token.size(), token) != 0) return false;
          p += token.size();
          return true;
        };
        if (!take("(")) continue;
        if (take("Lustring") && !take("(")) continue;
        skipSpace();
        if (p >= s.size() || s[p] != '"') continue;
        const size_t end = s.find_first_of("\"\\\n", p + 1);
        if (end != std::string::npos && s[end] == '"') found.insert(s.substr(p + 1, end - p - 1));
      }
  }
  return found;
}

}  // namespace content

#define CONTENT_OR_SKIP()                                                         \
  do {                                                                            \
    if (!content::Available()) GTEST_SKIP() << "this build made no game content"; \
  } while (0)

#endif
