// The developer's pack tools in a temporary data folder: the catalogue
// fragment's text, puzzle ids and piece counts, the empty puzzle files, and
// existing fragments, puzzle files and progress files left untouched.
#include "puzzle/pack_tool.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/settings.h"
#include "puzzle/earth_node.h"
#include "puzzle/progress_file.h"
#include "puzzle_test_support.h"

namespace {

using puzzletest::DataFolder;

const int k24[4] = {4, 8, 8, 4};

class PackTool : public ::testing::Test {
 protected:
  void SetUp() override {
    LuSettings::GlobalSettings().SetSettings(new LuSimpleSettingsImp(Lustring("rondix.dat")));
    LuSettings::GlobalSettings().WriteKey("packsiteaddress", "https://site.example");
    LuSettings::GlobalSettings().WriteKey("packpictureaddress", "https://pictures.example");
  }
  void TearDown() override { LuSettings::GlobalSettings().SetSettings(nullptr); }

  static std::string Read(const std::string& name) { return TempFolder::Read(name); }

  DataFolder data;
};

// The lines of the fragment from the first "<puzzle>" to its "</puzzle>".
std::string FirstEntry(const std::string& text) {
  size_t from = text.find("\t\t\t\t<puzzle>\n");
  size_t to = text.find("</puzzle>\n", from);
  return from == std::string::npos || to == std::string::npos ? "" : text.substr(from, to + 10 - from);
}

TEST_F(PackTool, WritesTheFragmentAndAnEmptyPuzzleFileForEachPuzzle) {
  LuSettings::GlobalSettings().WriteKey("packpuzzlename0", "Kinderdijk & <Zaanse>");
  // The first panorama cannot be read: its entry and file are made all the same.
  LuSettings::GlobalSettings().WriteKey("packpanorama0", "missing.jpg");
  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "", true));
  EXPECT_EQ(std::string(node->CreatePack(12, "Mills", "Ten \"mills\"", "R. Holder").c_str()), "pack12.xml");

  const std::string text = Read("pack12.xml");
  EXPECT_EQ(text.substr(0, text.find("\t\t\t\t<puzzle>")),
            "\t\t<pack>\n"
            "\t\t\t<packid>12</packid>\n"
            "\t\t\t<packname>Mills</packname>\n"
            "\t\t\t<packthumburl>https://pictures.example/images/packs/thumb.jpg</packthumburl>\n"
            "\t\t\t<description>Ten &quot;mills&quot;</description>\n"
            "\t\t\t<type>1</type>\n"
            "\t\t\t<puzzlelist>\n");
  EXPECT_EQ(FirstEntry(text),
            "\t\t\t\t<puzzle>\n"
            "\t\t\t\t\t<puzzleid>120</puzzleid>\n"
            "\t\t\t\t\t<puzzlename>Kinderdijk &amp; &lt;Zaanse&gt;</puzzlename>\n"
            "\t\t\t\t\t<puzzlefilename>Kinderdijk &amp; &lt;Zaanse&gt;.40.rxp</puzzlefilename>\n"
            "\t\t\t\t\t<puzzleurl>https://site.example/images/packs/Kinderdijk &amp; &lt;Zaanse&gt;.40.rxp"
            "</puzzleurl>\n"
            "\t\t\t\t\t<puzzlethumburl>https://site.example/images/packs/Kinderdijk &amp; &lt;Zaanse&gt;.40_thumb.jpg"
            "</puzzlethumburl>\n"
            "\t\t\t\t\t<type>1</type>\n"
            "\t\t\t\t\t<pieces>40</pieces>\n"
            "\t\t\t\t\t<copyright>R. Holder</copyright>\n"
            "\t\t\t\t</puzzle>\n");
  EXPECT_EQ(text.substr(text.size() - 27), "\t\t\t</puzzlelist>\n\t\t</pack>\n");

  // Ids 120 to 129 and the table of piece counts, in order; one empty
  // puzzle file per puzzle.
  size_t at = 0;
  for (int i = 0; i < kPackPuzzleCount; ++i) {
    SCOPED_TRACE(i);
    const std::string id = "<puzzleid>12" + std::to_string(i) + "</puzzleid>";
    at = text.find(id, at);
    ASSERT_NE(at, std::string::npos);
    const std::string pieces = "<pieces>" + std::to_string(kPackPieceCount[i]) + "</pieces>";
    EXPECT_NE(text.find(pieces, at), std::string::npos);
    const std::string name = i == 0 ? "Kinderdijk & <Zaanse>" : "Panorama " + std::to_string(i + 1);
    const std::string file = "puzzles/" + name + "." + std::to_string(kPackPieceCount[i]) + ".rxp";
    EXPECT_TRUE(TempFolder::Exists(file)) << file;
    EXPECT_EQ(Read(file), "");
  }
  EXPECT_EQ(text.find("<puzzleid>1210</puzzleid>"), std::string::npos);

  // The node is left on the last puzzle's layout, without pieces.
  EXPECT_EQ(std::string(node->GetPuzzleName().c_str()), "Panorama 10.376.rxp");
  EXPECT_EQ(node->Board().Pieces(), 376);
  EXPECT_EQ(node->Board().Rings(), 16);
  EXPECT_EQ(node->Board().Snapped(), 0);
  EXPECT_EQ(node->GetPatch(0, 0), nullptr);
  node = nullptr;
  // No progress of the tool's random ball is stored, nor handed over.
  puzzletest::WritesEnded();
  EXPECT_FALSE(TempFolder::Exists("puzzles/Panorama 10.376.rxs"));
}

TEST_F(PackTool, LeavesExistingFilesAsTheyAreAndStoresThePlayersPuzzleFirst) {
  TempFolder::Write("pack1.xml", "the old fragment");
  TempFolder::Write("puzzles/Panorama 2.72.rxp", "a real puzzle");
  TempFolder::Write("puzzles/Panorama 10.376.rxs", "real progress");
  LuSettings::GlobalSettings().WriteKey("packrightsholder", "A. Photographer");
  puzzletest::WritePiecePuzzle("tiles", 24, 4, k24);
  const Lu3DTransformation turned = Lu3DRotationZ(1.0f) * Lu3DRotationX(0.5f);

  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "tiles", false));
  node->PerformTask(0, 0);
  ASSERT_EQ(node->Board().Pieces(), 24);
  node->GetRotator(1, 3)->SetPreviousTransformation(turned);

  // The developer command's pack goes beside the existing fragment.
  EXPECT_EQ(std::string(CreateDeveloperPack(node).c_str()), "pack1-2.xml");
  EXPECT_EQ(Read("pack1.xml"), "the old fragment");
  const std::string text = Read("pack1-2.xml");
  EXPECT_NE(text.find("<packname>Windmills</packname>"), std::string::npos);
  EXPECT_NE(text.find("<description>10 beautiful panoramas of windmills</description>"), std::string::npos);
  EXPECT_NE(text.find("<copyright>A. Photographer</copyright>"), std::string::npos);
  EXPECT_NE(text.find("<puzzleid>10</puzzleid>"), std::string::npos);
  EXPECT_NE(text.find("<puzzleid>19</puzzleid>"), std::string::npos);
  // The existing puzzle file keeps its bytes; its entry is still written.
  EXPECT_EQ(Read("puzzles/Panorama 2.72.rxp"), "a real puzzle");
  EXPECT_NE(text.find("<puzzlefilename>Panorama 2.72.rxp</puzzlefilename>"), std::string::npos);

  // The player's puzzle was stored before the switch, with the turn.
  LuPuzzleProgress stored;
  ASSERT_EQ(ReadPuzzleProgress(SDL_RWFromFile("puzzles/tiles.rxs", "rb"), stored), kProgressRead);
  EXPECT_EQ(stored.pieces, 24);
  const Lu3DTransformation& m = stored.orientation[1][3];
  const float got[9] = {m.m00, m.m01, m.m02, m.m10, m.m11, m.m12, m.m20, m.m21, m.m22};
  const float want[9] = {turned.m00, turned.m01, turned.m02, turned.m10, turned.m11,
                         turned.m12, turned.m20, turned.m21, turned.m22};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i], want[i], 1e-3f) << i;

  // A second pack beside the first two; the tool's ball, left on the last
  // puzzle's name, writes nothing over that puzzle's progress.
  EXPECT_EQ(std::string(CreateDeveloperPack(node).c_str()), "pack1-3.xml");
  node = nullptr;
  puzzletest::WritesEnded();
  EXPECT_EQ(Read("puzzles/Panorama 10.376.rxs"), "real progress");
  EXPECT_EQ(CreateDeveloperPack(nullptr), Lustring());
}

TEST_F(PackTool, AllSizesMakesOneEmptyFilePerPieceCountAndKeepsExistingOnes) {
  TempFolder::Write("puzzles/mill.96.rxp", "kept");
  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "", true));
  EXPECT_EQ(node->CreateAllSizes("Mill", "mill", "no-such-picture.png"), LuRingLayout::kTotalCount - 1);
  for (int pieces : LuRingLayout::kTotals) {
    const std::string file = "puzzles/mill." + std::to_string(pieces) + ".rxp";
    EXPECT_TRUE(TempFolder::Exists(file)) << file;
  }
  EXPECT_EQ(Read("puzzles/mill.96.rxp"), "kept");
  EXPECT_EQ(std::string(node->GetPuzzleName().c_str()), "Mill.376.rxp");
  EXPECT_EQ(node->Board().Pieces(), 376);
  // A second run finds every file there.
  EXPECT_EQ(node->CreateAllSizes("Mill", "mill", ""), 0);
}

}  // namespace
