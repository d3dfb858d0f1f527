// The generated catalogues parse with the XML handler and list puzzle
// files that the sphere puzzle can read: a 4096 x 2048 map, a thumbnail
// and a description with a legal piece count.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/xml_handler.h"
#include "graphics/pixel_access.h"
#include "support/content_files.h"

namespace {

// Piece count -> rings, the layouts of the sphere puzzle.
const std::map<int, int> kLayouts = {{8, 2},    {16, 3},   {24, 4},   {32, 5},   {40, 6},  {56, 6},  {64, 6},
                                     {72, 7},   {80, 7},   {88, 8},   {96, 8},   {120, 8}, {152, 9}, {184, 10},
                                     {216, 12}, {248, 13}, {280, 14}, {344, 16}, {376, 16}};

// The fields hold raw element texts. A puzzle without a "pieces" element keeps 0, which is not a
// key of kLayouts, so the catalogue test reports it.
struct Puzzle {
  std::string name, file, thumb, copyright;
  int pieces = 0;
};
struct Pack {
  std::string name, thumb, description;
  std::vector<Puzzle> puzzles;
};

// Reads the catalogue format: element texts of packs and their puzzles,
// wherever the puzzles stand inside the pack.
class CatalogueReader : public LuXMLHandler {
 public:
  CatalogueReader() : LuXMLHandler(Lustring("mzl")) {}
  std::vector<Pack> packs;
  bool sawRoot = false;

  // The collected text is dropped at each start tag, so an end tag sees only what followed the
  // latest start tag. A "puzzle" that comes before the first pack is ignored, because back() on an
  // empty vector is undefined.
  void StartElementHandler(const Lustring& name) override {
    ClearText();
    std::string n = name.c_str();
    if (n == "mzl") sawRoot = true;
    if (n == "pack") packs.emplace_back();
    if (n == "puzzle" && !packs.empty()) packs.back().puzzles.emplace_back();
  }
  void EndElementHandler(const Lustring& name) override {
    std::string n = name.c_str(), text = GetText().c_str();
    if (!packs.empty()) {
      Pack& pack = packs.back();
      if (!pack.puzzles.empty() && inPuzzle(n)) {
        Puzzle& p = pack.puzzles.back();
        if (n == "puzzlename") p.name = text;
        if (n == "puzzlefilename") p.file = text;
        if (n == "puzzlethumburl") p.thumb = text;
        if (n == "copyright") p.copyright = text;
        if (n == "pieces") p.pieces = std::atoi(text.c_str());
      } else {
        if (n == "packname") pack.name = text;
        if (n == "packthumburl") pack.thumb = text;
        if (n == "description") pack.description = text;
      }
    }
    // The text was copied out above, so what the base class does at an end tag cannot change the
    // values stored here.
    LuXMLHandler::EndElementHandler(name);
  }

 private:
  static bool inPuzzle(const std::string& n) {
    return n == "puzzlename" || n == "puzzlefilename" || n == "puzzlethumburl" || n == "copyright" || n == "pieces";
  }
};

// The description: what the catalogue side and the sphere read of it.
class DescriptionReader : public LuXMLHandler {
 public:
  DescriptionReader() : LuXMLHandler(Lustring("JigsawPuzzle")) {}
  int pieces = 0, rows = 0;
  std::string nick, staticPuzzle;
  // The wanted values are attributes, so they are taken at the start tag and no end handler is
  // needed. A missing attribute leaves 0 or an empty string, which the comparisons with the
  // catalogue entry then reject.
  void StartElementHandler(const Lustring& name) override {
    ClearText();
    std::string n = name.c_str();
    if (n == "Size") {
      pieces = GetAttribute("Pieces", 0);
      rows = GetAttribute("Rows", 0);
    }
    if (n == "JigsawGeneral") nick = GetTextAttribute("Nick", "");
    if (n == "JigsawPuzzle3D") staticPuzzle = GetAttribute("StaticPuzzle", "");
  }
};

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. A file that cannot
// be opened therefore gives an empty text, fails further checks below, and yields whatever packs
// were read, normally none.
std::vector<Pack> ReadCatalogue(const std::string& name) {
  // Read as the game reads it: through the decompressing stream.
  SDL_RWops* file = SDL_RWFromFile((content::DataDir() + "/" + name).c_str(), "rb");
  EXPECT_NE(file, nullptr) << name;
  std::string text = file ? content::ReadStream(SDL_RWCompress(file, false, nullptr, 0)) : "";
  CatalogueReader reader;
  reader.HandleText(Lustring(text.c_str()));
  EXPECT_TRUE(reader.GetError().empty()) << name << ": " << reader.GetError().c_str();
  EXPECT_TRUE(reader.sawRoot) << name;
  return reader.packs;
}

// Everything up to the last "/" of a catalogue address, under "puzzles/".
std::string ThumbPath(const std::string& address) {
  // Keeps what follows the last slash: "a/b/c.png" becomes "/puzzles/c.png" under the data folder.
  // Without a slash, rfind gives npos, adding 1 wraps to 0, and the whole address is kept.
  return content::DataDir() + "/puzzles/" + address.substr(address.rfind('/') + 1);
}

// Returns null when the file cannot be opened. A surface that is returned outlives the local
// decoder, and the callers free it with SDL_FreeSurface.
SDL_Surface* DecodeFile(const std::string& path) {
  SDL_RWops* in = SDL_RWFromFile(path.c_str(), "rb");
  if (!in) return nullptr;
  LuAssetManager decoder;
  return decoder.GetSurface(in, true);
}

class ContentPuzzles : public ::testing::Test {
 protected:
  // gtest makes a new fixture for each test, so both catalogues are read again each time and
  // mPacks starts empty.
  void SetUp() override {
    CONTENT_OR_SKIP();
    for (const char* catalogue : {"special3dpuzzles.xml", "3dpuzzles.xml"})
      for (Pack& pack : ReadCatalogue(catalogue)) mPacks.push_back(pack);
  }
  std::vector<Pack> mPacks;
};

TEST_F(ContentPuzzles, CataloguesListPacksFromSmallToLarge) {
  ASSERT_GE(mPacks.size(), 2u);
  // The set is sorted, so after the loop its first element is the smallest piece count and its
  // last the largest, over both catalogues together.
  std::set<int> counts;
  for (const Pack& pack : mPacks) {
    EXPECT_FALSE(pack.name.empty());
    EXPECT_FALSE(pack.description.empty()) << pack.name;
    EXPECT_GE(pack.puzzles.size(), 2u) << pack.name;
    SDL_Surface* thumb = DecodeFile(ThumbPath(pack.thumb));
    EXPECT_NE(thumb, nullptr) << pack.name << " picture " << pack.thumb;
    if (thumb) {
      EXPECT_LE(thumb->w, 96) << pack.name;
      EXPECT_LE(thumb->h, 64) << pack.name;
      SDL_FreeSurface(thumb);
    }
    for (const Puzzle& p : pack.puzzles) {
      EXPECT_TRUE(kLayouts.count(p.pieces)) << p.file << " has " << p.pieces << " pieces";
      EXPECT_FALSE(p.name.empty()) << p.file;
      EXPECT_FALSE(p.copyright.empty()) << p.file;
      counts.insert(p.pieces);
    }
  }
  // Must be fatal: dereferencing begin() or rbegin() of an empty set is undefined.
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(*counts.begin(), 8);
  EXPECT_EQ(*counts.rbegin(), 376);
}

TEST_F(ContentPuzzles, EveryPuzzleFileHoldsPictureThumbAndDescription) {
  for (const Pack& pack : mPacks)
    for (const Puzzle& p : pack.puzzles) {
      // Adds the file name to each failure reported in this round of the loop, so the checks below
      // need not repeat it.
      SCOPED_TRACE(p.file);
      // The file name as the game makes it: the base name before its
      // extension, under "puzzles/", with ".rxp".
      const std::string base = p.file.substr(0, p.file.rfind('.'));
      std::unique_ptr<LuAssetManager> puzzle = content::OpenArchive(content::DataDir() + "/puzzles/" + base + ".rxp");
      SDL_Surface* map = puzzle->GetSurface("picture", true);
      // Fatal, since the lines below read through the pointer. It ends the whole test, so the
      // puzzles after this one are not looked at.
      ASSERT_NE(map, nullptr);
      EXPECT_EQ(map->w, 4096);
      EXPECT_EQ(map->h, 2048);
      // Seamless at longitude 0: the first and last columns are as alike as
      // two neighbouring columns.
      long seam = 0;
      // Takes every eighth row, which is 256 of the 2048 rows.
      for (int y = 0; y < map->h; y += 8) {
        Uint32 a = getpixel(map, 0, y), b = getpixel(map, map->w - 1, y);
        // Compares the three upper bytes of the pixel and leaves out the lowest one.
        for (int shift = 8; shift < 32; shift += 8)
          seam += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
      }
      // The sum is averaged over the sampled rows and covers three channels, so 48 means a mean
      // difference of 16 per channel. With 256 rows, a sum of 12287 still passes (47 after the
      // division) and 12288 fails.
      EXPECT_LT(seam / (map->h / 8), 3 * 16);
      // Freed within the round, so that the large maps do not pile up over the whole catalogue.
      SDL_FreeSurface(map);

      SDL_Surface* thumb = puzzle->GetSurface("thumb", true);
      ASSERT_NE(thumb, nullptr);
      EXPECT_LE(thumb->w, 80);
      EXPECT_LE(thumb->h, 60);
      SDL_FreeSurface(thumb);

      DescriptionReader config;
      config.HandleText(Lustring(content::ReadStream(puzzle->GetAsset("config")).c_str()));
      EXPECT_TRUE(config.GetError().empty()) << config.GetError().c_str();
      EXPECT_EQ(config.pieces, p.pieces);
      // Checked first, because at() throws std::out_of_range for a count that is not in the table.
      ASSERT_TRUE(kLayouts.count(config.pieces));
      // The row count has to be the one the table gives, for example 8 rows for 96 pieces.
      EXPECT_EQ(config.rows, kLayouts.at(config.pieces));
      EXPECT_EQ(config.nick, base);
      EXPECT_EQ(config.staticPuzzle, "puzzles/" + base + ".rxp");

      // This picture is a file of its own beside the archives, separate from the "thumb" asset
      // checked above.
      SDL_Surface* listed = DecodeFile(ThumbPath(p.thumb));
      EXPECT_NE(listed, nullptr) << p.thumb;
      if (listed) SDL_FreeSurface(listed);
    }
}

}  // namespace
