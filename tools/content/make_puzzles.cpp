// makepuzzles: makes the puzzle packs of the data folder.
//
//   makepuzzles <earth.jpg> <night.jpg> <work folder> <data folder>
//
// Five panoramas, each a 4096 x 2048 equirectangular map (one pixel per
// sphere unit): NASA's Blue Marble and Earth at Night (public domain, from
// the xplanet-images package) enlarged from 2048 x 1024, and three
// procedural ones. Each becomes puzzle files of several piece counts,
// "puzzles/<Name>.<pieces>.rxp": asset archives holding "picture" (the map,
// JPEG), "thumb" (80 x 40, JPEG) and "config" (the puzzle's description in
// the progress-file format). Beside them lie the catalogue thumbnails
// "puzzles/<Name>.<pieces>_thumb.jpg", the pack pictures and the progress
// file each puzzle opens with the first time, "puzzles/<Name>.<pieces>.rxs"
// (every piece alone at a random orientation, the same in every build: the
// scramble is seeded by the puzzle's name), and the two catalogues list the
// packs. The Blue Marble map is also left in the work
// folder as "orbelgroot.jpg", the archive's fallback map.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "art.h"
#include "foundation/text_conversions.h"
#include "globe.h"
#include "graphics/asset_folder.h"
#include "graphics/asset_manager.h"
#include "panoramas.h"
#include "puzzle/progress_file.h"
#include "puzzle/puzzle_names.h"
#include "puzzle/scramble.h"

namespace {

const int kMapWidth = 4096, kMapHeight = 2048;

struct Picture {
  const char* file;  // base of the puzzle file names
  const char* title;
  const char* rights;
  std::vector<int> pieces;
};

struct Pack {
  int id;
  const char* name;
  const char* description;
  const char* thumb;  // pack picture, in the puzzles folder
  std::vector<Picture> pictures;
};

// Rings of each legal piece count (the layouts of the sphere puzzle).
int Rings(int pieces) {
  switch (pieces) {
    case 8:
      return 2;
    case 16:
      return 3;
    case 24:
      return 4;
    case 32:
      return 5;
    case 40:
    case 56:
    case 64:
      return 6;
    case 72:
    case 80:
      return 7;
    case 88:
    case 96:
    case 120:
      return 8;
    case 152:
      return 9;
    case 184:
      return 10;
    case 216:
      return 12;
    case 248:
      return 13;
    case 280:
      return 14;
    case 344:
    case 376:
      return 16;
  }
  art::Fail("no layout for " + std::to_string(pieces) + " pieces");
}

// XML text of a name or value, escaped by the framework's own rule.
std::string Escaped(const std::string& text) {
  return Markup(Lustring(text.c_str(), static_cast<unsigned long>(text.size()))).c_str();
}

// The general part of a progress file: what the catalogue side reads to
// learn a puzzle's nick name and piece count.
std::string Config(const std::string& name, int pieces) {
  std::string s = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
  s += "<JigsawPuzzle3D StaticPuzzle='" + Escaped("puzzles/" + name + ".rxp") + "' >\n";
  s += "\t<JigsawGeneral Seed='0' XDistortionFraction='0' YDistortionFraction='0' HeightDistortionFraction='0' "
       "HeightFraction='0' MaxAngleDistortion='0' SymmetricFraction='0' Category='sphere' Type='3' Oddness='4' "
       "Snapped='0' Nick='" +
       Escaped(name) + "' >\n";
  s += "\t\t<Size Rows='" + std::to_string(Rings(pieces)) + "' Columns='32' Pieces='" + std::to_string(pieces) +
       "' />\n";
  s += "\t\t<Picture Name='earth.jpg' />\n";
  s += "\t</JigsawGeneral>\n";
  s += "</JigsawPuzzle3D>\n";
  return s;
}

std::string Element(int tabs, const char* name, const std::string& text) {
  return std::string(static_cast<size_t>(tabs), '\t') + "<" + name + ">" + Escaped(text) + "</" + name + ">\n";
}

std::string Catalogue(const std::vector<Pack>& packs) {
  std::string s = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<mzl>\n";
  s += Element(1, "major", "1") + Element(1, "minor1", "1") + Element(1, "minor2", "0") + Element(1, "build", "2");
  for (const Pack& pack : packs) {
    s += "\t<pack>\n";
    s += Element(2, "packid", std::to_string(pack.id)) + Element(2, "packname", pack.name);
    s += Element(2, "packthumburl", pack.thumb) + Element(2, "description", pack.description);
    s += Element(2, "type", "1");
    s += "\t\t<puzzlelist>\n";
    int index = 0;
    for (const Picture& picture : pack.pictures)
      for (int pieces : picture.pieces) {
        const std::string name = std::string(picture.file) + "." + std::to_string(pieces);
        s += "\t\t\t<puzzle>\n";
        s += Element(4, "puzzleid", std::to_string(pack.id) + std::to_string(index++));
        s += Element(4, "puzzlename", picture.title);
        s += Element(4, "puzzlefilename", name + ".rxp");
        s += Element(4, "puzzlethumburl", name + "_thumb.jpg");
        s += Element(4, "type", "1");
        s += Element(4, "pieces", std::to_string(pieces));
        s += Element(4, "copyright", picture.rights);
        s += "\t\t\t</puzzle>\n";
      }
    s += "\t\t</puzzlelist>\n\t</pack>\n";
  }
  s += "</mzl>\n";
  return s;
}

void Copy(const std::string& from, const std::string& to) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) art::Fail("cannot open " + from);
  std::string bytes;
  char block[65536];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, in)) > 0) bytes.append(block, n);
  std::fclose(in);
  art::WriteFile(to, bytes);
}

// The city lights over a faint, moonlit copy of the day map, so that the
// dark oceans and continents can still be told apart.
LuSurfacePtr NightWithLand(SDL_Surface* night, SDL_Surface* day) {
  if (night->w != day->w || night->h != day->h) art::Fail("the night and day maps differ in size");
  LuSurfacePtr out = art::NewSurface(night->w, night->h);
  for (int y = 0; y < night->h; ++y)
    for (int x = 0; x < night->w; ++x) {
      art::Rgba n, d;
      art::GetPixel(night, x, y, &n);
      art::GetPixel(day, x, y, &d);
      art::SetPixel(out, x, y, art::Rgba{d.r * 0.16f + n.r * 1.2f, d.g * 0.20f + n.g * 1.15f, d.b * 0.32f + n.b, 1});
    }
  return out;
}

void PuzzleFile(const std::string& path, const std::string& picture, const std::string& thumb,
                const std::string& config) {
  LuFolderAssetImp* source = new LuFolderAssetImp();
  source->AddFile("config", config);
  source->AddFile("picture", picture);
  source->AddFile("thumb", thumb);
  LuAssetManager archive(source);
  SDL_RWops* out = SDL_RWFromFile(path.c_str(), "wb");
  if (!out) art::Fail("cannot create " + path);
  if (archive.WriteToFile(out, LuArchiveWriteOptions()) != 0) art::Fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <earth.jpg> <night.jpg> <work folder> <data folder>\n", argv[0]);
    return 2;
  }
  const std::string work = std::string(argv[3]) + "/", data = std::string(argv[4]) + "/";
  mkdir((data + "puzzles").c_str(), 0755);

  const char* kNasa = "NASA (public domain)";
  const char* kOwn = "Rondix";
  std::vector<Pack> special = {
      {1,
       "Planet Earth",
       "Our own planet as NASA's satellites see it: the Blue Marble by day and the lights of the cities by night. "
       "Turn the pieces until the continents fit together again.",
       "PlanetEarth_pack.png",
       {{"EarthDay", "Earth by Day", kNasa, {8, 40, 96, 184, 376}},
        {"EarthNight", "Earth at Night", kNasa, {24, 120, 280}}}}};
  std::vector<Pack> regular = {
      {2,
       "Imagined Worlds",
       "Three places that exist only here: an ocean planet, a banded giant with its storm, and the open sky over a "
       "calm sea.",
       "ImaginedWorlds_pack.png",
       {{"OceanPlanet", "Ocean Planet", kOwn, {16, 64, 80, 152}},
        {"BandedGiant", "Banded Giant", kOwn, {32, 88, 248}},
        {"SkyOverSea", "Sky over the Sea", kOwn, {56, 72, 216, 344}}}}};

  // The maps, each written once and shared by its puzzle files.
  struct Map {
    const char* file;
    LuSurfacePtr pixels;
  };
  std::vector<Map> maps;
  maps.push_back({"EarthDay", ScaleMap(ReadJpeg(argv[1]), kMapWidth, kMapHeight)});
  maps.push_back({"EarthNight", ScaleMap(NightWithLand(ReadJpeg(argv[2]), ReadJpeg(argv[1])), kMapWidth, kMapHeight)});
  // Noise is smooth at this scale: computed at half size and enlarged.
  maps.push_back({"OceanPlanet", ScaleMap(OceanPlanet(kMapWidth / 2, kMapHeight / 2), kMapWidth, kMapHeight)});
  maps.push_back({"BandedGiant", ScaleMap(BandedGiant(kMapWidth / 2, kMapHeight / 2), kMapWidth, kMapHeight)});
  maps.push_back({"SkyOverSea", ScaleMap(SkyOverSea(kMapWidth / 2, kMapHeight / 2), kMapWidth, kMapHeight)});
  for (const Map& map : maps) {
    art::WriteJpeg(work + map.file + ".jpg", map.pixels, 85);
    art::WriteJpeg(work + map.file + "_thumb.jpg", ScaleMap(map.pixels, 80, 40), 90);
  }
  Copy(work + "EarthDay.jpg", work + "orbelgroot.jpg");
  art::WritePng(data + "puzzles/PlanetEarth_pack.png", RenderGlobe(maps[0].pixels, 60, 15, 20));
  art::WritePng(data + "puzzles/ImaginedWorlds_pack.png", RenderGlobe(maps[3].pixels, 60, 40, 15));

  for (const std::vector<Pack>* packs : {&special, &regular})
    for (const Pack& pack : *packs)
      for (const Picture& picture : pack.pictures)
        for (int pieces : picture.pieces) {
          const std::string name = std::string(picture.file) + "." + std::to_string(pieces);
          const std::string map = work + picture.file + ".jpg", thumb = work + picture.file + "_thumb.jpg";
          art::WriteFile(work + name + ".config", Config(name, pieces));
          PuzzleFile(data + "puzzles/" + name + ".rxp", map, thumb, work + name + ".config");
          const Lustring reference((name + ".rxp").c_str());
          const Lustring nick = PuzzleNickName(reference);
          const Lustring scrambled = PuzzleProgressText(ScrambledPuzzleProgress(pieces, PuzzleScrambleSeed(nick)),
                                                        PuzzleStaticFilename(reference), nick, 0);
          art::WriteFile(data + PuzzleDynamicFilename(reference).c_str(), scrambled.c_str());
          Copy(thumb, data + "puzzles/" + name + "_thumb.jpg");
        }
  art::WriteFile(data + "special3dpuzzles.xml", Catalogue(special));
  art::WriteFile(data + "3dpuzzles.xml", Catalogue(regular));
  return 0;
}
