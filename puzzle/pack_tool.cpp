#include "puzzle/pack_tool.h"

#include <cerrno>
#include <cstdio>

#include "foundation/file_writing.h"
#include "foundation/read_functions.h"
#include "foundation/settings.h"
#include "foundation/text_conversions.h"
#include "graphics/asset_manager.h"
#include "puzzle/earth_node.h"
#include "puzzle/puzzle_names.h"

const int kPackPieceCount[kPackPuzzleCount] = {40, 72, 96, 120, 184, 248, 280, 344, 376, 376};

namespace {

// The ball the tools leave behind: every cell, no picture.
const char kToolBall[] = "model.376.rxs";
// Fragments beside a taken name: "-2" to "-99".
const int kMaxFragmentTries = 99;

Lustring Setting(const char* key, const char* defaultValue) {
  Lustring value;
  LuSettings::GlobalSettings().ReadKey(key, value, defaultValue);
  return value;
}

Lustring IndexedSetting(const char* key, int i, const char* defaultValue) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%d", key, i);
  return Setting(name, defaultValue);
}

// The picture of a file through the asset manager's decoder; null when the
// file is missing or no picture.
SDL_Surface* ReadPanorama(const Lustring& path) {
  if (path.empty()) return nullptr;
  SDL_RWops* file = OpenRegularFile(path.c_str());
  return file ? LuAssetManager::GlobalAssetManager().GetSurface(file, false) : nullptr;
}

// Makes path as a new file holding text; an existing file (or link) of
// that name is never opened or replaced. errno tells EEXIST from other
// failures.
bool WriteNewFile(const Lustring& path, const Lustring& text) {
  return LuFileWriting::WriteFile(path.c_str(), text.c_str(), text.length(), LuFileWriting::Mode::kKeepExisting);
}

// One element with escaped text on its own line after tabs TAB characters.
void Element(Lustring& s, int tabs, const char* name, const Lustring& text) {
  for (int i = 0; i < tabs; ++i) s += '\t';
  s += "<";
  s += name;
  s += ">";
  s += Markup(text);
  s += "</";
  s += name;
  s += ">\n";
}

void Element(Lustring& s, int tabs, const char* name, int value) {
  Lustring text;
  text << value;
  Element(s, tabs, name, text);
}

void Line(Lustring& s, int tabs, const char* text) {
  for (int i = 0; i < tabs; ++i) s += '\t';
  s += text;
  s += "\n";
}

// The fragment under "pack" + id + ".xml", or beside it when that name is
// taken; the name written, empty when none was.
Lustring WriteFragment(int packId, const Lustring& text) {
  for (int k = 1; k <= kMaxFragmentTries; ++k) {
    Lustring name = "pack";
    name << packId;
    if (k > 1) {
      name += "-";
      name << k;
    }
    name += ".xml";
    if (WriteNewFile(name, text)) return name;
    if (errno != EEXIST) break;
  }
  return Lustring();
}

// An empty puzzle file unless one of that name exists; true when made.
bool MakeEmptyPuzzleFile(const Lustring& reference) { return WriteNewFile(PuzzleStaticFilename(reference), ""); }

}  // namespace

void LuEarthNode::StartToolBall() {
  // The player's puzzle is stored before the ball changes under it.
  if (!mName.empty()) WriteProgress();
  // The tool's ball has random orientations: they are never written over a
  // progress file, even when a tool's last name is a puzzle played before,
  // and the first task pass (when it is still to come) builds nothing.
  mBuiltName = Lustring();
  mInitialised = true;
  mName = kToolBall;
  Initialize(false);
}

Lustring LuEarthNode::CreatePack(int packId, const Lustring& packName, const Lustring& description,
                                 const Lustring& rightsHolder) {
  StartToolBall();
  const Lustring pictures = Setting("packpictureaddress", "");
  Lustring folder = Setting("packsiteaddress", "");
  folder += "/images/packs/";
  Lustring thumb = pictures;
  thumb += "/images/packs/thumb.jpg";

  Lustring s;
  Line(s, 2, "<pack>");
  Element(s, 3, "packid", packId);
  Element(s, 3, "packname", packName);
  Element(s, 3, "packthumburl", thumb);
  Element(s, 3, "description", description);
  Element(s, 3, "type", 1);
  Line(s, 3, "<puzzlelist>");
  for (int i = 0; i < kPackPuzzleCount; ++i) {
    mMap = ReadPanorama(IndexedSetting("packpanorama", i, ""));
    const int p = kPackPieceCount[i];
    SetLayout(p);
    char defaultName[32];
    std::snprintf(defaultName, sizeof defaultName, "Panorama %d", i + 1);
    const Lustring table = IndexedSetting("packpuzzlename", i, defaultName);
    Lustring name = table;
    name += ".";
    name << p;
    name += ".rxp";
    mName = name;
    MakeEmptyPuzzleFile(name);

    Lustring id;
    id << packId;
    id << i;
    Lustring url = folder;
    url += name;
    Lustring thumbUrl = folder;
    thumbUrl += table;
    thumbUrl += ".";
    thumbUrl << p;
    thumbUrl += "_thumb.jpg";
    Line(s, 4, "<puzzle>");
    Element(s, 5, "puzzleid", id);
    Element(s, 5, "puzzlename", table);
    Element(s, 5, "puzzlefilename", name);
    Element(s, 5, "puzzleurl", url);
    Element(s, 5, "puzzlethumburl", thumbUrl);
    Element(s, 5, "type", 1);
    Element(s, 5, "pieces", p);
    Element(s, 5, "copyright", rightsHolder);
    Line(s, 4, "</puzzle>");
  }
  Line(s, 3, "</puzzlelist>");
  Line(s, 2, "</pack>");
  return WriteFragment(packId, s);
}

int LuEarthNode::CreateAllSizes(const Lustring& puzzleBase, const Lustring& fileBase, const Lustring& picturePath) {
  StartToolBall();
  mMap = ReadPanorama(picturePath);
  int made = 0;
  for (int pieces : LuRingLayout::kTotals) {
    SetLayout(pieces);
    Lustring name = puzzleBase;
    name += ".";
    name << pieces;
    name += ".rxp";
    mName = name;
    Lustring file = fileBase;
    file += ".";
    file << pieces;
    file += ".rxp";
    if (MakeEmptyPuzzleFile(file)) ++made;
  }
  return made;
}

Lustring CreateDeveloperPack(LuEarthNode* earth) {
  if (!earth) return Lustring();
  return earth->CreatePack(1, "Windmills", "10 beautiful panoramas of windmills", Setting("packrightsholder", ""));
}
