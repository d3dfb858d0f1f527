// The catalogue reader and the puzzle description reader.
#include "app/jigsaw_xml.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/stream_filters.h"
#include "puzzle/puzzle_test_support.h"
#include "support/temp_folder.h"

namespace {

// Writes the packs as one line, so a whole tree compares as text: packs apart by commas, their
// puzzles in brackets apart by spaces, as in A(x y),B(z). No pack gives an empty text and a pack
// without a name gives (), so the two can be told apart.
std::string PackNames(const JigsawXML& xml) {
  std::string names;
  for (unsigned p = 0; p < xml.mPacks.size; ++p) {
    if (p) names += ",";
    names += xml.mPacks.data[p].mName.c_str();
    names += "(";
    for (unsigned i = 0; i < xml.mPacks.data[p].mPuzzles.size; ++i)
      names += std::string(i ? " " : "") + xml.mPacks.data[p].mPuzzles.data[i].mName.c_str();
    names += ")";
  }
  return names;
}

// A repeated name replaces the earlier one, and puzzles count with or without a puzzlelist around
// them. In the malformed rows a pack whose name was never closed still appears, as (), so a pack
// does not depend on its fields being complete.
TEST(Catalogue, TextsAsATable) {
  struct Case {
    const char* xml;
    const char* packs;
  } cases[] = {
      {"<mzl><major>2</major></mzl>", ""},
      {"<mzl><pack><packname>A</packname><packname>B</packname></pack></mzl>", "B()"},
      {"<mzl><pack><packname>A</packname><puzzlelist><puzzle><puzzlename>x</puzzlename></puzzle>"
       "<puzzle><puzzlename>y</puzzlename></puzzle></puzzlelist></pack>"
       "<pack><packname>B</packname><puzzle><puzzlename>z</puzzlename></puzzle></pack></mzl>",
       "A(x y),B(z)"},
      {"<mzl><pack><unknown>q<packname>no</packname></unknown><packname>A</packname><colour>red</colour></pack>"
       "</mzl>",
       "A()"},
      // Malformed: what was read before the fault stays; a field whose end
      // tag never came is not stored.
      {"<mzl><pack><packname>A</packname></pack><pack><packname>B</pack></mzl>", "A(),()"},
      {"<mzl><pack><packname>A</packname", "()"},
      {"not xml at all", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    JigsawXML xml;
    xml.HandleText(Lustring(c.xml));
    EXPECT_EQ(PackNames(xml), c.packs) << c.xml;
  }
}

TEST(Catalogue, FieldsOfPacksAndPuzzles) {
  JigsawXML xml;
  xml.HandleText(Lustring(
      "<mzl><major>3</major><build>9</build><whatsnewurl>http://x/</whatsnewurl>"
      "<pack><packid>7</packid><type>4</type><description>D</description><packthumburl>http://h/p.jpg</packthumburl>"
      "<puzzle><puzzleid>5</puzzleid><puzzlefilename>Earth.96.rxp</puzzlefilename><type>2</type>"
      "<pieces>96</pieces><copyright>NASA</copyright><puzzlethumburl>t.jpg</puzzlethumburl></puzzle>"
      "<puzzle><hpc>4</hpc><wpc>6</wpc></puzzle><puzzle><hpc>-4</hpc></puzzle><puzzle><pieces>zz</pieces></puzzle>"
      "</pack></mzl>"));
  EXPECT_EQ(xml.mMajor, 3);
  EXPECT_EQ(xml.mBuild, 9);
  // The text has no tag for this one, so 1 is the value a reader starts with.
  EXPECT_EQ(xml.mMinor1, 1);
  EXPECT_STREQ(xml.mWhatsNewAddress.c_str(), "http://x/");
  ASSERT_EQ(xml.mPacks.size, 1u);
  const JigsawXMLPack& pack = xml.mPacks.data[0];
  EXPECT_EQ(pack.mPackId, 7);
  EXPECT_EQ(pack.mType, 4);  // the pack's own type, not its puzzle's
  EXPECT_STREQ(pack.mDescription.c_str(), "D");
  EXPECT_STREQ(pack.mThumbAddress.c_str(), "http://h/p.jpg");
  ASSERT_EQ(pack.mPuzzles.size, 4u);
  const JigsawXMLPuzzle& first = pack.mPuzzles.data[0];
  EXPECT_EQ(first.mPuzzleId, 5);
  EXPECT_EQ(first.mType, 2);
  EXPECT_EQ(first.mPieces, 96);
  EXPECT_STREQ(first.mCopyright.c_str(), "NASA");
  EXPECT_STREQ(first.mFileName.c_str(), "Earth.96.rxp");
  // Without a count: the grid's; a grid that gives none: 0; no number: 0.
  EXPECT_EQ(pack.mPuzzles.data[1].mPieces, 24);
  // This puzzle has a negative height and no width, so there is no grid to multiply; the one
  // before it has 4 by 6 and gets 24.
  EXPECT_EQ(pack.mPuzzles.data[2].mPieces, 0);
  EXPECT_EQ(pack.mPuzzles.data[3].mPieces, 0);
  // Catalogued as Earth.96.rxp but asked for with a folder and another extension, and still found.
  // An unknown file gives 0, the same as a known puzzle without a count, so 0 does not tell the
  // two apart.
  EXPECT_EQ(xml.PiecesOf(Lustring("puzzles/Earth.96.rxs")), 96);
  EXPECT_EQ(xml.PiecesOf(Lustring("Other.rxp")), 0);
}

TEST(Catalogue, BothFilesMergeInOrderEitherMayBeCompressed) {
  puzzletest::DataFolder data;
  JigsawXML xml;
  xml.ReadCatalogues();
  EXPECT_EQ(xml.mPacks.size, 0u);  // both missing

  SDL_RWops* out = SDL_RWCompress(SDL_RWFromFile("special3dpuzzles.xml", "wb"), false, nullptr, 0);
  const std::string special = "<mzl><pack><packname>S</packname></pack></mzl>";
  SDL_RWwrite(out, special.data(), 1, special.size());
  // Has to be closed before the reading starts, as compressed data may sit in buffers until then.
  SDL_RWclose(out);
  TempFolder::Write("3dpuzzles.xml",
                    "<mzl><pack><packname>A</packname></pack><pack><packname>B</packname></pack></mzl>");
  xml.ReadCatalogues();
  // S leads because the special file is read first. Here that file is compressed and the other
  // plain.
  EXPECT_EQ(PackNames(xml), "S(),A(),B()");
  xml.ReadCatalogues();  // a refresh starts afresh
  // If the packs of the earlier reading were kept, there would be six here, S(),A(),B() twice.
  EXPECT_EQ(PackNames(xml), "S(),A(),B()");
}

TEST(Description, FromAProgressFileAndFromAConfigStream) {
  puzzletest::DataFolder data;
  TempFolder::Write(
      "p.rxs",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<JigsawPuzzle3D StaticPuzzle='x'>"
      "<JigsawGeneral StaticPuzzle='puzzles/E.rxp' Nick='E &amp; F' Seed='3' Snapped='40' "
      "Category='sphere' SymmetricFraction='0.5'><Size Rows='8' Columns='32' Pieces='96'/>"
      "<Picture Name='earth.jpg'/></JigsawGeneral><Pieces><t row='0' col='0'/></Pieces></JigsawPuzzle3D>");
  JigsawXMLDynamicPuzzle file(Lustring("p.rxs"));
  EXPECT_STREQ(file.mStaticPuzzle.c_str(), "puzzles/E.rxp");
  EXPECT_STREQ(file.mNick.c_str(), "E & F");
  EXPECT_EQ(file.mSeed, 3);
  EXPECT_EQ(file.mSnapped, 40);
  EXPECT_FLOAT_EQ(file.mSymmetricFraction, 0.5f);
  // The stated count wins over the grid, which would give 8 x 32 = 256.
  EXPECT_EQ(file.mPieces, 96);
  EXPECT_STREQ(file.mPictureName.c_str(), "earth.jpg");
  // A puzzle of 96 pieces is whole after 95 joins, so that is the divisor, and the division drops
  // the remainder: 42.1 becomes 42.
  EXPECT_EQ(file.CompletedPercentage(), 42);  // 4000 / 95

  const std::string config = "<c><Size Rows='3' Columns='5'/></c>";
  // SDL reads straight from this memory without copying it, so config has to outlive the reading.
  JigsawXMLDynamicPuzzle stream(SDL_RWFromConstMem(config.data(), static_cast<int>(config.size())));
  EXPECT_EQ(stream.mPieces, 15);  // no "Pieces": rows x columns
  EXPECT_EQ(stream.mYDistortion, 10);
  EXPECT_EQ(stream.CompletedPercentage(), -1);  // no joins recorded

  JigsawXMLDynamicPuzzle missing(Lustring("none.rxs"));
  EXPECT_EQ(missing.mPieces, 4);
  JigsawXMLDynamicPuzzle none(static_cast<SDL_RWops*>(nullptr));
  EXPECT_EQ(none.CompletedPercentage(), -1);
}

// With 96 pieces, 500 joins would make 526 percent and are cut to 100. No joins or a negative
// number give -1, and so does a single piece, where the divisor of pieces less one would be 0. A 1
// by 1 grid gives -1 even when 9 pieces are stated.
TEST(Description, CompletionTextIsClamped) {
  struct Case {
    // Runs on past the attributes: it closes the JigsawGeneral start tag and begins a Size inside
    // it, whose last bracket is supplied by the text built below.
    const char* attributes;
    int percentage;
  } cases[] = {{"Snapped='500'><Size Pieces='96'/", 100}, {"Snapped='0'><Size Pieces='96'/", -1},
               {"Snapped='5'><Size Pieces='1'/", -1},     {"Snapped='5'><Size Rows='1' Columns='1' Pieces='9'/", -1},
               {"Snapped='-5'><Size Pieces='9'/", -1},    {"Snapped='7'><Size Pieces='8'/", 100}};
  for (const Case& c : cases) {
    std::string text =
        std::string("<r><JigsawGeneral ") + c.attributes + "></JigsawGeneral><Pieces><t row='0' col='0'/></Pieces></r>";
    JigsawXMLDynamicPuzzle d(SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())));
    EXPECT_EQ(d.CompletedPercentage(), c.percentage) << c.attributes;
    // A table of no cell records no progress, whatever its joins say.
    text = std::string("<r><JigsawGeneral ") + c.attributes + "></JigsawGeneral><Pieces></Pieces></r>";
    JigsawXMLDynamicPuzzle empty(SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())));
    EXPECT_EQ(empty.CompletedPercentage(), -1) << c.attributes;
  }
}

}  // namespace
