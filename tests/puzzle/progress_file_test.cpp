// The progress file: its exact text, a round trip for every layout,
// documents that give no cell, and hostile documents that must be refused
// without a crash.
#include "puzzle/progress_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "puzzle_test_support.h"
#include "support/unwritable_folder.h"

namespace {

// The stream reads straight from the string's own bytes and copies nothing, so text must outlive
// the call.
LuProgressResult ReadText(const std::string& text, LuPuzzleProgress& progress) {
  return ReadPuzzleProgress(SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())), progress);
}

// Whether the table holds nothing: no count, no cell, every orientation the
// identity.
bool Untouched(const LuPuzzleProgress& p) {
  const Lu3DTransformation identity;
  if (p.pieces != 0 || p.rings != 0) return false;
  // The scan covers the table's full capacity and not just one layout's cells, so a value left in
  // a cell that no layout uses is found too.
  for (int r = 0; r < kMaxRings; ++r)
    for (int c = 0; c < kMaxColumns; ++c)
      if (p.present[r][c] || !(p.orientation[r][c] == identity)) return false;
  return true;
}

// Sets the count, the ring number and the flags together, because the three must agree: 8 pieces
// give 2 rings and the flags (0, 0) to (1, 3). Orientations keep their default, the identity.
LuPuzzleProgress AllPresent(int pieces) {
  LuPuzzleProgress p;
  p.pieces = pieces;
  LuRingLayout layout(pieces);
  p.rings = layout.Rings();
  for (int r = 0; r < layout.Rings(); ++r)
    for (int c = 0; c < layout.GetPieceCount(r); ++c) p.present[r][c] = true;
  return p;
}

// The comparison is of the whole string, so attribute order, tabs, quotes and line ends are all
// part of the format checked here.
TEST(ProgressFile, ExactTextOfASmallPuzzle) {
  LuPuzzleProgress p = AllPresent(8);
  // The sine and cosine of this angle are both 0.70711, which three decimals turn into 0.707. With
  // no translation the cell gets the nine matrix values but no X, Y or Z.
  p.orientation[0][1] = Lu3DRotationZ(0.7853982f);  // a quarter turn's half
  p.orientation[1][2].m00 = 0.25f;                  // any matrix is written as it stands
  // A translation puts X, Y and Z in front of the matrix values. The reader ignores them, as the
  // end of HostileDocumentsAreRefused shows.
  p.orientation[1][2].tx = 1.5f;
  // A missing piece still takes a line, the one with row and column -1, so the file keeps eight
  // elements for eight pieces.
  p.present[1][3] = false;
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
      "<JigsawPuzzle3D StaticPuzzle='puzzles/O&apos;Hare &amp; Co.rxp' >\n"
      "\t<JigsawGeneral Seed='0' XDistortionFraction='0' YDistortionFraction='0' HeightDistortionFraction='0' "
      "HeightFraction='0' MaxAngleDistortion='0' SymmetricFraction='0' Category='sphere' Type='3' Oddness='4' "
      "Snapped='3' Nick='O&apos;Hare &amp; Co' >\n"
      "\t\t<Size Rows='2' Columns='32' Pieces='8' />\n"
      "\t\t<Picture Name='earth.jpg' />\n"
      "\t</JigsawGeneral>\n"
      "\t<Pieces>\n"
      "\t\t<t row='0' col='0' />\n"
      "\t\t<t row='0' col='1' XX='0.707' XY='-0.707' XZ='0.0' YX='0.707' YY='0.707' YZ='0.0' ZX='0.0' ZY='0.0' "
      "ZZ='1.0' />\n"
      "\t\t<t row='0' col='2' />\n"
      "\t\t<t row='0' col='3' />\n"
      "\t\t<t row='1' col='0' />\n"
      "\t\t<t row='1' col='1' />\n"
      "\t\t<t row='1' col='2' X='1.5' Y='0.0' Z='0.0' XX='0.25' XY='0.0' XZ='0.0' YX='0.0' YY='1.0' YZ='0.0' "
      "ZX='0.0' ZY='0.0' ZZ='1.0' />\n"
      "\t\t<t row='-1' column='-1' />\n"
      "\t</Pieces>\n"
      "</JigsawPuzzle3D>\n";
  // The path and the nick both hold an apostrophe and an ampersand. Attributes are in single
  // quotes, so an apostrophe left as it is would end the value early.
  EXPECT_EQ(std::string(PuzzleProgressText(p, "puzzles/O'Hare & Co.rxp", "O'Hare & Co", 3).c_str()), expected);
}

// The round trip compares texts, not floats: writing rounds to three decimals, so the matrices
// read back can differ slightly from the first ones, while their text must not change.
TEST(ProgressFile, EveryLayoutReadsBackAsWritten) {
  // A fixed seed makes std::rand give the same sequence on each run.
  std::srand(3);
  for (int total : LuRingLayout::kTotals) {
    SCOPED_TRACE(total);
    LuPuzzleProgress p = AllPresent(total);
    LuRingLayout layout(total);
    // Only even columns are turned. The odd ones stay at the identity, so each ring is written
    // with both the short and the long form of a cell.
    for (int r = 0; r < layout.Rings(); ++r)
      for (int c = 0; c < layout.GetPieceCount(r); c += 2) p.orientation[r][c] = Lu3DRandomOrientation();
    Lustring text = PuzzleProgressText(p, "puzzles/x.rxp", "x", 0);
    LuPuzzleProgress back;
    ASSERT_EQ(ReadText(text.c_str(), back), kProgressRead);
    EXPECT_EQ(back.pieces, total);
    EXPECT_EQ(back.rings, layout.Rings());
    // Read and written again, the text is the same.
    EXPECT_STREQ(PuzzleProgressText(back, "puzzles/x.rxp", "x", 0).c_str(), text.c_str());
    // Column 1 was skipped by the loop above, so its element carries no matrix and must read as
    // the identity.
    EXPECT_TRUE(back.orientation[0][1] == Lu3DTransformation());
  }
}

TEST(ProgressFile, OldSpellingsReadTheSame) {
  std::string text = PuzzleProgressText(AllPresent(8), "p", "n", 0).c_str();
  std::string old = text;
  // The pattern is 16 characters long, and its replacement does not contain it, so the loop ends
  // once the four cells of ring 1 are respelled.
  for (size_t at; (at = old.find("<t row='1' col='")) != std::string::npos;)
    old.replace(at, 16, "<Transformation row='1' column='");
  // This element of 21 characters loses its row and column and must still land in cell (0, 0): a
  // missing index reads as 0, and missing matrix values read as those of the identity.
  old.replace(old.find("<t row='0' col='0' />"), 21, "<t XX='1.0' />");
  LuPuzzleProgress a, b;
  ASSERT_EQ(ReadText(text, a), kProgressRead);
  ASSERT_EQ(ReadText(old, b), kProgressRead);
  EXPECT_STREQ(PuzzleProgressText(a, "p", "n", 0).c_str(), PuzzleProgressText(b, "p", "n", 0).c_str());
}

// Each case made by the helper below changes one place in a document that otherwise reads, so a
// refusal can be traced to that change.
TEST(ProgressFile, HostileDocumentsAreRefused) {
  const std::string good = PuzzleProgressText(AllPresent(8), "p", "n", 0).c_str();
  auto with = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    // The text to replace must occur in the good document: otherwise find gives npos and replace
    // throws std::out_of_range. Only the first occurrence is changed.
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // A single element grows past ten megabytes, at 45 characters an attribute, or about 233,000
  // attributes.
  std::string huge = "<?xml version=\"1.0\"?><JigsawPuzzle3D><t ";
  while (huge.size() < 10 * 1024 * 1024) huge += "a='0123456789012345678901234567890123456789' ";
  huge += "/></JigsawPuzzle3D>";
  std::string tooMany;
  // Every added element names the same legal cell, so it is their number that must be refused and
  // not their position. With the eight already there, the document has eight more than the table
  // has cells.
  for (int i = 0; i < kMaxRings * kMaxColumns; ++i) tooMany += "<t row='0' col='1' />";
  // The value 1e39 lies above the largest float, about 3.4e38, and so has no finite float value.
  // The scaled matrix has determinant 8 and the mirrored one -1, where a rotation has 1. The
  // document cut after its header has already given a legal size when it breaks off.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"unknown count with rows", with("Rows='2' Columns='32' Pieces='8'", "Rows='40' Columns='32' Pieces='100'")},
      {"zero count", with("Pieces='8'", "Pieces='0'")},
      {"negative rows", with("Rows='2' Columns='32' Pieces='8'", "Rows='-3' Pieces='7'")},
      {"nan", with("<t row='0' col='1' />", "<t row='0' col='1' XX='nan' />")},
      {"infinity", with("<t row='0' col='1' />", "<t row='0' col='1' YY='1e39' />")},
      {"zero matrix", with("<t row='0' col='1' />",
                           "<t row='0' col='1' XX='0' XY='0' XZ='0' YX='0' YY='0' YZ='0' ZX='0' ZY='0' ZZ='0' />")},
      {"scaled", with("<t row='0' col='1' />", "<t row='0' col='1' XX='2.0' YY='2.0' ZZ='2.0' />")},
      {"mirrored", with("<t row='0' col='1' />", "<t row='0' col='1' ZZ='-1.0' />")},
      {"truncated after the header", good.substr(0, good.find("\t<Pieces>"))},
      {"truncated in a tag", good.substr(0, good.size() / 2)},
      {"more cell elements than the table has cells", with("\t</Pieces>", tooMany + "\t</Pieces>")},
      {"no size", with("\t\t<Size Rows='2' Columns='32' Pieces='8' />\n", "")},
      {"ten megabytes of attributes", huge},
      {"empty", ""},
      {"not XML", "\x89PNG\r\n\x1a\n garbage"},
  };
  for (const auto& c : cases) {
    LuPuzzleProgress p;
    p.pieces = 55;  // must come back cleared, not half-filled
    EXPECT_EQ(ReadText(c.text, p), kProgressBad) << c.name;
    EXPECT_EQ(p.pieces, 0) << c.name;
    // The good document gives cell (0, 0) first, so this flag would show a table kept from a
    // document that failed later.
    EXPECT_FALSE(p.present[0][0]) << c.name;
  }
  LuPuzzleProgress p;
  // A null stream, which SDL_RWFromFile returns for a file it cannot open, is told apart from a
  // damaged document.
  EXPECT_EQ(ReadPuzzleProgress(nullptr, p), kProgressMissing);
  // A document with a DTD is refused, with or without entities used, and
  // nothing of it reaches the table; the same document without the DTD
  // reads.
  const std::string body = good.substr(good.find("<JigsawPuzzle3D"));
  // The DTD declares one entity that points to a file and one that expands to ten times ten
  // characters. It must follow the XML declaration, so body was cut to begin at the root element.
  const std::string entities =
      "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\"><!ENTITY "
      "a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>";
  std::string withEntity = entities + body;
  withEntity.replace(withEntity.find("Nick='n'"), 8, "Nick='&e;&b;'");
  for (const std::string& text : {withEntity, entities + body}) {
    // Both the count and a flag are set beforehand, so Untouched can only hold if the refused read
    // clears the table.
    p.pieces = 55;
    p.present[0][1] = true;
    EXPECT_EQ(ReadText(text, p), kProgressBad);
    EXPECT_TRUE(Untouched(p));
  }
  // The body has no XML declaration either, which XML 1.0 allows.
  EXPECT_EQ(ReadText(body, p), kProgressRead);
  EXPECT_EQ(p.pieces, 8);
  // A translation is ignored; a near-rotation (three decimals) is accepted.
  LuPuzzleProgress q;
  // The first two rows have a squared length of 2 * 0.707 * 0.707 = 0.9997, not exactly 1, so the
  // rotation check needs some tolerance to accept what the writer itself produces.
  ASSERT_EQ(ReadText(with("<t row='0' col='1' />",
                          "<t row='0' col='1' X='500' XX='0.707' XY='-0.707' YX='0.707' YY='0.707' />"),
                     q),
            kProgressRead);
  EXPECT_EQ(q.orientation[0][1].tx, 0.0f);
  EXPECT_NEAR(q.orientation[0][1].m00, 0.7071f, 1e-3);
}

// A document of the right size that gives no cell of its layout holds no
// progress: it is told apart and its table is left empty. One given cell
// makes a table.
TEST(ProgressFile, ADocumentThatGivesNoCellHoldsNoTable) {
  // The header gives a snapped count of 7 in every case, which shows that this number alone does
  // not make a table.
  auto document = [](const std::string& pieces) {
    return "<?xml version=\"1.0\"?><JigsawPuzzle3D><JigsawGeneral Snapped='7'><Size Rows='2' Columns='32' "
           "Pieces='8' /></JigsawGeneral>" +
           pieces + "</JigsawPuzzle3D>";
  };
  // Eight pieces lie in two rings of four, so row 2 and column 4 are each one past the end. Such
  // cells are skipped and do not make the document bad.
  const struct {
    const char* name;
    std::string text;
    LuProgressResult result;
  } cases[] = {
      {"an empty table", document("<Pieces />"), kProgressEmpty},
      {"no table", document(""), kProgressEmpty},
      {"only cells without a rotator",
       document("<Pieces><t row='-1' column='-1' /><t row='-1' column='-1' /></Pieces>"), kProgressEmpty},
      {"only cells outside the layout", document("<Pieces><t row='2' col='0' /><t row='0' col='4' /></Pieces>"),
       kProgressEmpty},
      {"one cell", document("<Pieces><t row='-1' column='-1' /><t row='1' col='3' /></Pieces>"), kProgressRead},
  };
  for (const auto& c : cases) {
    LuPuzzleProgress p;
    p.pieces = 55;  // comes back cleared when no table is given
    EXPECT_EQ(ReadText(c.text, p), c.result) << c.name;
    // An empty result must also put the count back to 0, although the size in the document was
    // legal and could be read.
    if (c.result == kProgressEmpty) {
      EXPECT_TRUE(Untouched(p)) << c.name;
    } else {
      EXPECT_EQ(p.pieces, 8) << c.name;
      EXPECT_TRUE(p.present[1][3]) << c.name;
      EXPECT_FALSE(p.present[0][0]) << c.name;
    }
  }
}

// The answer is 0 both for a null stream and for a count without a layout, such as 100, so a
// caller needs only one test before using the size.
TEST(ProgressFile, SizeOfADescription) {
  std::string config = puzzletest::ConfigText(120);
  EXPECT_EQ(ReadPuzzleSize(SDL_RWFromConstMem(config.data(), static_cast<int>(config.size()))), 120);
  std::string odd = puzzletest::ConfigText(100);
  EXPECT_EQ(ReadPuzzleSize(SDL_RWFromConstMem(odd.data(), static_cast<int>(odd.size()))), 0);
  EXPECT_EQ(ReadPuzzleSize(nullptr), 0);
}

// The relative paths resolve inside the temporary folder, which DataFolder makes current for as
// long as it lives.
TEST(ProgressFile, FailedWritesLeaveTheOldFile) {
  puzzletest::DataFolder data;
  ASSERT_TRUE(WriteFileAtomically("puzzles/a.rxs", "old"));
  EXPECT_EQ(TempFolder::Read("puzzles/a.rxs"), "old");
  int error = 0;
  EXPECT_FALSE(WriteFileAtomically("nofolder/a.rxs", "new", &error));
  EXPECT_EQ(error, ENOENT);
  // A folder that takes no new file: the write fails, the old file stays.
  testfolders::ReadOnlyFolder locked(data.File("puzzles"));
  if (!locked.Ok()) GTEST_SKIP() << "no read-only folder can be made here";
  // The old file could still be opened for writing in a folder that takes no new ones. The failure
  // shows that the write has to create a file beside it and does not fall back to overwriting it
  // in place.
  EXPECT_FALSE(WriteFileAtomically("puzzles/a.rxs", "new", &error));
  EXPECT_NE(error, 0);
  EXPECT_EQ(TempFolder::Read("puzzles/a.rxs"), "old");
}

TEST(ProgressFile, LinksPlantedBesideTheFileAreNeverWrittenThrough) {
  puzzletest::DataFolder data;
  TempFolder elsewhere;
  const std::string victims[2] = {elsewhere.File("one"), elsewhere.File("two")};
  for (const std::string& v : victims) TempFolder::Write(v, "theirs");
  // Where the temporary file once had a fixed name, and at the name itself.
  ASSERT_EQ(symlink(victims[0].c_str(), "puzzles/a.rxs.tmp"), 0);
  // Here the target name itself is a link, so opening it for writing would change the file it
  // points to.
  ASSERT_EQ(symlink(victims[1].c_str(), "puzzles/b.rxs"), 0);
  ASSERT_TRUE(WriteFileAtomically("puzzles/a.rxs", "progress"));
  ASSERT_TRUE(WriteFileAtomically("puzzles/b.rxs", "progress"));
  for (const std::string& v : victims) EXPECT_EQ(TempFolder::Read(v), "theirs") << v;
  EXPECT_EQ(TempFolder::Read("puzzles/a.rxs"), "progress");
  struct stat st;
  // lstat describes the link itself where stat would follow it, so a regular file here means that
  // the link was replaced.
  ASSERT_EQ(lstat("puzzles/b.rxs", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(TempFolder::Read("puzzles/b.rxs"), "progress");
}

}  // namespace
