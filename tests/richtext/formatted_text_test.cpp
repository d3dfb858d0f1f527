// The formatted-text node: tags, attributes, colours and entities as the
// reader sees them, the segment tree the layout builds, line breaking,
// alignment, lists and tables by position, drawing by pixels, and links
// through a node view. Fonts are the tiny fonts built in code: the text
// font of the node tests ('X' 10 wide, ' ' 3, other printable characters
// 6; height 14, ascent 10) and the test font of the font tests ('A' 5,
// 'B' 3, 'N' 4, ' ' 2; height 8, ascent 6).

#include "richtext/formatted_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "graphics/asset_manager.h"
#include "graphics/asset_test_support.h"
#include "graphics/test_font.h"
#include "nodes/group_node.h"
#include "nodes/visual_test_support.h"
#include "richtext/skin.h"
#include "support/outlet_recorder.h"
#include "widgets/button_nodes.h"
#include "widgets/widget_test_support.h"

using Segment = LuFormattedTextNode::Segment;
using Tag = LuFormattedTextNode::Tag;
using Strings = std::vector<std::string>;
using visualtest::Px;
using visualtest::Rgba;

namespace {

// Bold is the test font, size "+10" and the drop style the text font; any
// other name has no font (the text keeps the current one).
class FontSkin : public LuSkinImp {
 public:
  // Keeps plain pointers without owning the fonts, so both fonts must outlive the time this skin
  // is installed.
  FontSkin(LuFont* text, LuFont* small) : mText(text), mSmall(small) {}
  // The current font is ignored: bold gives the 8 high test font whatever the text was using,
  // which lets a test recognise bold by its height.
  LuFont* BoldFont(LuFont*) override { return mSmall; }
  LuFont* ItalicFont(LuFont*) override { return nullptr; }
  LuFont* Font(const Lustring& name) override {
    if (name == "+10" || name == "drop") return mText;
    if (name == "+8") return mSmall;
    return nullptr;
  }

 private:
  LuFont* mText;
  LuFont* mSmall;
};

// Each test runs with its own skin installed globally. The expected coordinates rest on the two
// fonts' fixed glyph widths, so another font or skin would shift nearly every number below.
class FormattedTextTest : public ::testing::Test {
 protected:
  void SetUp() override { LuSkin::GlobalSkin()->SetSkin(new FontSkin(font.get(), small.get())); }
  // Runs before the fixture's members are destroyed, so the global skin no longer refers to the
  // two fonts when their owners free them.
  void TearDown() override { LuSkin::GlobalSkin()->SetSkin(nullptr); }

  // Height 0 lets the node grow with its text, while another value fixes it. The layout keeps 5
  // pixels free at either side, so the default width of 200 leaves lines of 190. A null font
  // selects the 14 high text font.
  LuTypedNode<LuFormattedTextNode> Make(const char* text, unsigned width = 200, unsigned height = 0,
                                        LuFont* f = nullptr) {
    return new LuFormattedTextNode(f ? f : font.get(), LuColor(0, 0, 0), LuRect(0, 0, width, height), text);
  }

  std::unique_ptr<LuBitmapFont> font = visualtest::MakeTextFont();
  std::unique_ptr<LuBitmapFont> small = MakeTestFont();
  visualtest::SoftwareDrawing software;
};

// The tree as one line: blocks as name{...}, other tags as <name> or
// </name>, text runs quoted, entities as &code, embedded nodes as [node];
// empty runs are left out.
std::string Describe(const LuFormattedTextNode& node, const Segment& seg) {
  // Builds the string by recursion: a block's own children, its closing tag among them, appear
  // inside its braces. That makes it visible which block a closing tag was counted to.
  std::string out;
  if (!seg.children) return out;
  // The list is circular and the head carries no segment: iteration starts at the element after it
  // and stops on coming back to it.
  for (Lulist<LuFormattedTextNode::SegmentPtr>* it = seg.children->next; it != seg.children; it = it->next) {
    const Segment& c = *it->value;
    std::string piece;
    // The order of these tests matters. Blocks come first, and an embedded node is named before
    // the plain tag case, so a node tag that found its node shows as [node] and one that did not
    // as <node>.
    if (c.flags & LuFormattedTextNode::kBlock) {
      piece = std::string(c.tag->name.c_str()) + "{" + Describe(node, c) + "}";
    } else if (c.flags & LuFormattedTextNode::kNode) {
      piece = "[node]";
    } else if (c.flags & LuFormattedTextNode::kTag) {
      piece = std::string(c.tag->closing ? "</" : "<") + c.tag->name.c_str() + ">";
    } else if (c.flags & LuFormattedTextNode::kCharacter) {
      piece = "&" + std::to_string(c.code);
    } else if (c.length > 0) {
      // A run stores no characters, just a start and a length into the node's text. It can
      // therefore be read only together with the node it came from, before the text changes.
      piece = "'" + std::string(node.GetText().c_str() + c.start, c.length) + "'";
    }
    // Skipping here, before the separator is added, keeps an unlisted segment from leaving a
    // double blank in the result.
    if (piece.empty()) continue;
    if (!out.empty()) out += " ";
    out += piece;
  }
  return out;
}

std::string Describe(LuFormattedTextNode& node) { return Describe(node, node.GetRoot()); }

// Every text run (non-empty) with its position relative to the node.
struct Placed {
  std::string text;
  int x, y, w, h;
  // Lets whole vectors of runs be compared in one expectation, text and box together.
  bool operator==(const Placed& o) const { return text == o.text && x == o.x && y == o.y && w == o.w && h == o.h; }
};
std::ostream& operator<<(std::ostream& os, const Placed& p) {
  return os << "'" << p.text << "' at (" << p.x << ", " << p.y << ") " << p.w << " x " << p.h;
}

// Segment positions are relative to their parent, so the offsets of all enclosing blocks are
// summed on the way down. A run at x 0 in a block at x 15 is reported at 15. Runs come out in
// document order, which is what the tests' indices rely on.
void CollectRuns(const LuFormattedTextNode& node, const Segment& seg, int ox, int oy, std::vector<Placed>& out) {
  if (!seg.children) return;
  for (Lulist<LuFormattedTextNode::SegmentPtr>* it = seg.children->next; it != seg.children; it = it->next) {
    const Segment& c = *it->value;
    if ((c.flags & LuFormattedTextNode::kText) && c.length > 0)
      out.push_back({std::string(node.GetText().c_str() + c.start, c.length), ox + c.x, oy + c.y, c.w, c.h});
    // Called for every child, since a segment without children returns at once.
    CollectRuns(node, c, ox + c.x, oy + c.y, out);
  }
}

std::vector<Placed> Runs(LuFormattedTextNode& node) {
  std::vector<Placed> out;
  CollectRuns(node, node.GetRoot(), 0, 0, out);
  return out;
}

// The first block segment with this tag name, depth first.
const Segment* FindBlock(const Segment& seg, const char* name, int& ox, int& oy) {
  // The caller passes in the origin of seg, and on success ox and oy have become the found block's
  // origin in the same coordinates. A failed search leaves them untouched. The result points into
  // the node's tree, so it must not be used after a new layout.
  if (!seg.children) return nullptr;
  for (Lulist<LuFormattedTextNode::SegmentPtr>* it = seg.children->next; it != seg.children; it = it->next) {
    const Segment& c = *it->value;
    if ((c.flags & LuFormattedTextNode::kBlock) && c.tag->name == name) {
      ox += c.x;
      oy += c.y;
      return &c;
    }
    // Works on copies, so that a branch without the block does not add its offsets to the caller's
    // values before the next sibling is searched.
    int cx = ox + c.x, cy = oy + c.y;
    if (const Segment* found = FindBlock(c, name, cx, cy)) {
      ox = cx;
      oy = cy;
      return found;
    }
  }
  return nullptr;
}

// Counts seg itself as well as everything below it, so a tree of n segments under the root gives n
// + 1.
long CountSegments(const Segment& seg) {
  long n = 1;
  if (seg.children)
    for (Lulist<LuFormattedTextNode::SegmentPtr>* it = seg.children->next; it != seg.children; it = it->next)
      n += CountSegments(*it->value);
  return n;
}

// ---------------------------------------------------------------- the reader

TEST(FormattedTextMarkup, TagsAndAttributesReadAsWritten) {
  // The text is what stands between the angle brackets. Opening is ParseTag's return value, and an
  // attribute not listed must be absent. The rows fix the finer rules: slashes and blanks before
  // the name are skipped, a repeated attribute takes its last value, a repetition without "=" does
  // not clear it, an unquoted value runs to the next blank, and a closing double quote ends a
  // value even with no blank after it.
  struct Case {
    const char* text;
    bool opening;
    const char* name;
    bool block, lineBreak, table;
    std::vector<std::pair<const char*, const char*>> attributes;  // present ones, with values
  } cases[] = {
      {"p style=drop", true, "p", true, true, false, {{"style", "drop"}}},
      {"P STYLE=drop", true, "p", true, true, false, {}},  // attribute names are case-sensitive
      {"/P", false, "p", true, true, false, {}},
      {" / /td width=50%", false, "td", true, false, true, {{"width", "50%"}}},
      {"a href=http://x.org/a b", true, "a", false, false, false, {{"href", "http://x.org/a"}}},
      {"a href=\"two words\" name=n", true, "a", false, false, false, {{"href", "two words"}, {"name", "n"}}},
      {"a href", true, "a", false, false, false, {{"href", ""}}},
      {"a href=", true, "a", false, false, false, {{"href", ""}}},
      {"a href = x", true, "a", false, false, false, {{"href", "x"}}},
      {"a href=x href=y", true, "a", false, false, false, {{"href", "y"}}},
      {"a href=x href", true, "a", false, false, false, {{"href", "x"}}},
      {"font size=\"+2\"color=#ff0000", true, "font", false, false, false, {{"color", "#ff0000"}, {"size", "+2"}}},
      {"font size=+2color=red", true, "font", false, false, false, {{"size", "+2color=red"}}},
      {"img src='a b'", true, "img", false, false, false, {{"src", "'a"}}},
      {"a href=\"unclosed", true, "a", false, false, false, {{"href", "unclosed"}}},
      {"br/", true, "br/", false, false, false, {}},
      {"br /", true, "br", false, false, false, {}},
      {"TABLE bgcolor=#fff", true, "table", true, true, true, {{"bgcolor", "#fff"}}},
      {"th", true, "th", true, false, true, {}},
      {"hr size", true, "hr", false, false, false, {{"size", ""}}},
      {"", true, "", false, false, false, {}},
      {"   ", true, "", false, false, false, {}},
      {"/", false, "", false, false, false, {}},
      {"x align=center =y", true, "x", false, false, false, {{"align", "center"}}},
  };
  for (const Case& c : cases) {
    Tag tag;
    // Filled in beforehand to show that parsing clears the attributes of the tag's previous use;
    // no case lists src unless its own text has it.
    tag.Set(Tag::kSrc, "left over from before");
    EXPECT_EQ(Segment::ParseTag(c.text, tag), c.opening) << c.text;
    EXPECT_STREQ(tag.name.c_str(), c.name) << c.text;
    EXPECT_EQ(tag.block, c.block) << c.text;
    EXPECT_EQ(tag.lineBreak, c.lineBreak) << c.text;
    EXPECT_EQ(tag.table, c.table) << c.text;
    // Goes through every known attribute rather than the listed ones, so a value stored in the
    // wrong slot is caught too.
    for (int slot = 0; slot < Tag::kAttributeCount; ++slot) {
      const char* attribute = Tag::sAttributeNames[slot];
      // Null means absent, which differs from an empty string, the value of an attribute written
      // without one.
      const char* want = nullptr;
      for (auto& a : c.attributes)
        if (std::string(a.first) == attribute) want = a.second;
      EXPECT_EQ(tag.HasAttribute(attribute), want != nullptr) << c.text << " " << attribute;
      // GetAttribute returns an empty string both for an absent attribute and for one without a
      // value, so HasAttribute is needed to tell them apart.
      EXPECT_STREQ(tag.GetAttribute(attribute).c_str(), want ? want : "") << c.text << " " << attribute;
    }
    EXPECT_FALSE(tag.HasAttribute("HREF"));
    EXPECT_STREQ(tag.GetAttribute("unknown").c_str(), "");
  }
}

TEST(FormattedTextMarkup, NumbersColoursAndEntityNames) {
  Tag tag;
  Segment::ParseTag("td width=50% height=-7px size=99999999999 leftmargin=abc", tag);
  // A percentage is taken of the second argument: 50 of 300 is 150. The third argument is the
  // default.
  EXPECT_EQ(tag.GetNumericAttribute("width", 300, -1), 150);
  EXPECT_EQ(tag.GetNumericAttribute("height", 300, -1), -7);
  EXPECT_EQ(tag.GetNumericAttribute("size", 300, -1), 1000000000) << "saturated, not wrapped";
  // The attribute is present but holds no digits, so it counts as 0; the default -1 is kept for
  // attributes that were not written or are not known.
  EXPECT_EQ(tag.GetNumericAttribute("leftmargin", 300, -1), 0);
  EXPECT_EQ(tag.GetNumericAttribute("topmargin", 300, -1), -1);
  EXPECT_EQ(tag.GetNumericAttribute("nonsense", 300, -1), -1);

  // A text that parses sets red, green and blue but leaves the alpha of the target, here 77. One
  // that does not parse takes the whole default, alpha 4 included. The "#" may be left out,
  // characters after the colour are ignored, and digits that are not hexadecimal count as 0.
  struct ColourCase {
    const char* text;
    LuColor want;
  } colours[] = {
      {"#FF8000", LuColor(255, 128, 0, 77)},
      {"#ff8000xyz", LuColor(255, 128, 0, 77)},
      {"ff8000", LuColor(255, 128, 0, 77)},
      {"#GG00zz", LuColor(0, 0, 0, 77)},
      {"#f80", LuColor(1, 2, 3, 4)},
      {"red", LuColor(1, 2, 3, 4)},
      {"", LuColor(1, 2, 3, 4)},
      {"#12345", LuColor(1, 0x23, 0x45, 77)},  // six characters
  };
  for (const ColourCase& c : colours) {
    // Start values that occur in no expected red, green or blue, so a component left unwritten
    // shows up.
    LuColor out(9, 9, 9, 77);
    ParseColor(c.text, out, LuColor(1, 2, 3, 4));
    EXPECT_TRUE(out.r == c.want.r && out.g == c.want.g && out.b == c.want.b && out.a == c.want.a) << c.text;
  }

  // Names are case-sensitive, and 0 stands for no such entity, also for a null name. Two of the
  // numeric names do not map to their own number: #136 gives 8364 and #159 gives 376.
  EXPECT_EQ(Segment::FindEntity("amp"), 38);
  EXPECT_EQ(Segment::FindEntity("nbsp"), 160);
  EXPECT_EQ(Segment::FindEntity("yuml"), 255);
  EXPECT_EQ(Segment::FindEntity("AElig"), 198);
  EXPECT_EQ(Segment::FindEntity("#136"), 8364);
  EXPECT_EQ(Segment::FindEntity("#159"), 376);
  EXPECT_EQ(Segment::FindEntity("Amp"), 0);
  EXPECT_EQ(Segment::FindEntity("euro"), 0);
  EXPECT_EQ(Segment::FindEntity(nullptr), 0);
}

TEST_F(FormattedTextTest, TextSplitsIntoRunsTagsAndEntities) {
  // The rows show some less obvious rules. A closing block tag ends the innermost open block
  // whatever its name: in "<div><p>a</div>b" it closes the p, and "b" lands in the div. A numeric
  // entity needs no semicolon, as in "&#65x", while a named one does. An unknown name ended by a
  // semicolon becomes code 0, an overlong one stays text, and a number too large stops at
  // 2147483647.
  struct Case {
    const char* text;
    const char* tree;
  } cases[] = {
      {"A&amp;B", "'A' &38 'B'"},
      {"A&amp B", "'A' '&' 'amp B'"},  // no ";": the "&" is text and so is the name
      {"&#65;x", "&65 'x'"},
      {"&#65x", "&65 'x'"},
      {"&#x41;", "&0 'x41;'"},
      {"&#8364;", "&8364"},
      {"&#;", "&0"},
      {"&euro;", "&0"},
      {"&#99999999999;", "&2147483647"},
      {"&lt;b&gt;", "&60 'b' &62"},
      {"a & b", "'a ' '&' ' b'"},
      {"x&", "'x' '&'"},
      {"&aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;", "'&' 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;'"},
      {"<p>One</p>Two", "p{'One' </p>} 'Two'"},
      {"a</p>b", "'a' </p>"},  // a closing block tag at the top ends the layout
      {"<div><p>a</div>b", "div{p{'a' </div>} 'b'}"},
      {"<div>abc", "div{'abc'}"},
      {"<b>bold</b> <i>it</i>", "<b> 'bold' </b> ' ' <i> 'it' </i>"},
      {"<ul><li>x</li></ul>", "ul{li{'x' </li>} </ul>}"},
      {"<table><tr><td>1</td><td>2</td></tr></table>", "table{tr{td{'1' </td>} td{'2' </td>} </tr>} </table>}"},
      {"<p>x<a href=y", "p{'x' <a>}"},
      {"<br/>x<br >y", "<br/> 'x' <br> 'y'"},
      {"<>x< / >", "<> 'x' </>"},
      {"<B>x</B>", "<b> 'x' </b>"},
  };
  for (const Case& c : cases) {
    // Width 500 keeps each text on one line, since a line break would split its run in two and
    // change the description.
    auto node = Make(c.text, 500);
    EXPECT_EQ(Describe(*node), c.tree) << c.text;
  }
  auto node = Make("A\tB\nC\rD", 500);
  // The replacement is one character for one, so the length of the text and the starts of its runs
  // stay as they were.
  EXPECT_STREQ(node->GetText().c_str(), "A B C D") << "white space passed becomes blanks";
}

TEST_F(FormattedTextTest, TitleAndUnclosedFontsStayInTheirLayout) {
  auto node = Make("<title>About<b>Rondix</b></title>Text");
  // The title collects the text of both runs and joins them with a blank, although the mark-up has
  // none between "About" and the bold tag.
  EXPECT_STREQ(node->GetTitle().c_str(), "About Rondix");
  LuFont* before = node->CurrentFont();
  // Laid out twice, because a font or colour left over from the first unclosed tags would be the
  // starting point of the second layout.
  node->SetText("<b>bold <font color=#ff0000>red");
  node->SetText("<b>bold <font color=#ff0000>red");
  EXPECT_EQ(node->CurrentFont(), before);
  EXPECT_EQ(node->CurrentColor().r, 0);
  // A text without a title tag empties the title left by the previous one.
  EXPECT_EQ(node->GetTitle(), "");
  // Inside the layout the unclosed tags do hold.
  std::vector<Placed> runs = Runs(*node);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].h, 8) << "bold is the test font";
}

// ---------------------------------------------------------------- layout

TEST_F(FormattedTextTest, LinesBreakAtBlanksAndCutOverlongWords) {
  // With margins of 5, width 50 leaves 40 for a line. "XXX XXX" needs 30 + 3 + 30 = 63 and breaks
  // at the blank. "XXXXXX" has none: four letters would fill the 40 exactly, but the cut comes
  // after three. "XX  XX" needs 46 and keeps one of its two blanks on the first line, giving 20 +
  // 3 = 23.
  struct Case {
    const char* text;
    unsigned width;
    std::vector<Placed> runs;
    unsigned height;
  } cases[] = {
      {"XXX XXX", 50, {{"XXX", 5, 5, 30, 14}, {"XXX", 5, 19, 30, 14}}, 38},
      // A word wider than the line at its start: cut one before the last that fitted.
      {"XXXXXX", 50, {{"XXX", 5, 5, 30, 14}, {"XXX", 5, 19, 30, 14}}, 38},
      {"X", 8, {{"X", 5, 5, 10, 14}}, 24},  // at least one character
      // A word that does not fit after other text moves down whole.
      {"X<b></b>XXXX", 50, {{"X", 5, 5, 10, 14}, {"XXXX", 5, 19, 40, 14}}, 38},
      {"XX  XX", 50, {{"XX ", 5, 5, 23, 14}, {"XX", 5, 19, 20, 14}}, 38},  // at the last blank
      {"  XX\n\n XX", 100, {{"XX   XX", 5, 5, 49, 14}}, 24},               // leading blanks dropped, others kept
  };
  for (const Case& c : cases) {
    auto node = Make(c.text, c.width);
    EXPECT_EQ(Runs(*node), c.runs) << c.text;
    // Margins of 5 above and below plus 14 for each line: 24 for one line, 38 for two.
    EXPECT_EQ(node->GetHeight(), static_cast<int>(c.height)) << c.text;
  }
}

TEST_F(FormattedTextTest, BlanksBetweenTagsTabsAndLineBreaks) {
  // The empty tag pairs separate the blank from both letters, so it becomes a run of its own
  // instead of part of a word's run.
  auto node = Make("X<b></b> <i></i>X");
  std::vector<Placed> runs = Runs(*node);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1].text, " ");
  EXPECT_EQ(runs[1].w, 3);
  EXPECT_EQ(runs[1].h, 1) << "a run of blanks is 1 high";

  // Stops are 90 apart and the first is at 0: the first tab on a line goes to 0, the second to 90,
  // the tenth to 9 x 90 = 810. Width 900 leaves room for that last stop, so no line breaks by
  // itself.
  node = Make("<tab>X<tab>X<br><tab>X<tab><tab><tab><tab><tab><tab><tab><tab><tab><tab>X", 900);
  runs = Runs(*node);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].x, 0) << "stops count from the block's edge, not its margin";
  EXPECT_EQ(runs[1].x, 90);
  EXPECT_EQ(runs[2].x, 0) << "br resets the counter";
  EXPECT_EQ(runs[2].y, 19);
  EXPECT_EQ(runs[3].x, 810) << "every tab after the tenth goes to the last stop";

  // A line with nothing on it still takes the font's height of 14, so two breaks put the text at 5
  // + 28 = 33.
  node = Make("<br><br>X");
  runs = Runs(*node);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].y, 5 + 14 + 14);
}

// Width 105 leaves 95 inside the margins and "XX" is 20 wide. Centring shifts it by 75 / 2 = 37,
// the half pixel dropped, and right alignment by the full 75.
TEST_F(FormattedTextTest, AlignmentOfLinesAndOfCentredBlocks) {
  struct Case {
    const char* text;
    int x;
    const char* block;
    int blockX, blockWidth;
  } cases[] = {
      {"<div align=center>XX</div>", 5 + 37, "div", 5, 95},  // each line centred, the block as wide as its limit
      {"<div align=right>XX</div>", 5 + 75, "div", 5, 95},
      {"<center>XX</center>", 5 + 37, "center", 5 + 37, 20},  // the block keeps its width, centred as a whole
      {"<div>XX</div>", 5, "div", 5, 20},
  };
  for (const Case& c : cases) {
    auto node = Make(c.text, 105);
    std::vector<Placed> runs = Runs(*node);
    ASSERT_EQ(runs.size(), 1u) << c.text;
    EXPECT_EQ(runs[0].x, c.x) << c.text;
    // FindBlock adds to these, so starting from 0 makes the result relative to the node, like the
    // positions Runs gives.
    int ox = 0, oy = 0;
    const Segment* block = FindBlock(node->GetRoot(), c.block, ox, oy);
    ASSERT_TRUE(block) << c.text;
    EXPECT_EQ(ox, c.blockX) << c.text;
    EXPECT_EQ(block->w, c.blockWidth) << c.text;
  }
}

TEST_F(FormattedTextTest, ListsIndentWithoutBullets) {
  // The default margins of list and item add up to 40 and put the items at 45. An explicit
  // leftmargin replaces the default: with 0 for the second list and 4 for its item, the text
  // stands 4 right of the "X" before it, which ends at 5 + 10 = 15.
  auto node = Make("<ul><li>X</li><li>XX</li></ul>X<ol leftmargin=0><li leftmargin=4>X</li></ol>");
  std::vector<Placed> runs = Runs(*node);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0], (Placed{"X", 5 + 10 + 30, 5, 10, 14}));
  EXPECT_EQ(runs[1], (Placed{"XX", 5 + 10 + 30, 19, 20, 14}));
  EXPECT_EQ(runs[2], (Placed{"X", 5, 33, 10, 14}));
  EXPECT_EQ(runs[3], (Placed{"X", 15 + 4, 33, 10, 14})) << "a block after text stands beside it";
}

TEST_F(FormattedTextTest, TableColumnsShareTheWidth) {
  // Fifty letters need 500 pixels, more than the whole table has, so the third column must wrap
  // while the two narrow ones keep the 10 pixels of their single letter.
  std::string wide(50, 'X');
  std::string text = "<table width=300><tr><td>X</td><td>X</td><td>" + wide + "</td></tr></table>";
  auto node = Make(text.c_str(), 400);
  int ox = 0, oy = 0;
  const Segment* table = FindBlock(node->GetRoot(), "table", ox, oy);
  ASSERT_TRUE(table);
  EXPECT_EQ(ox, 5);
  EXPECT_EQ(oy, 5);
  // Continues from the table's origin left in ox and oy, so they now hold the row's position.
  const Segment* row = FindBlock(*table, "tr", ox, oy);
  ASSERT_TRUE(row);
  std::vector<std::pair<int, int>> cells;
  // The row's list also holds other segments, such as its closing tag, so the cells are picked out
  // by name. Their x is relative to the row.
  for (auto* it = row->children->next; it != row->children; it = it->next)
    if (it->value->Is("td")) cells.push_back({it->value->x, it->value->w});
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{0, 10}, {10, 10}, {20, 274}}))
      << "6 of 300 pixels go to no column";
  EXPECT_EQ(table->w, 300) << "294 used, raised to the width asked for";
  EXPECT_EQ(row->h, 28) << "the wide cell wraps to two lines; every cell gets the row's height";
  std::vector<Placed> runs = Runs(*node);
  ASSERT_EQ(runs.size(), 4u);
  // The column of 274 would hold 27 letters, and an overlong word is cut one before that, so 26
  // letters of 260 pixels stand on the first line and the other 24 on the second.
  EXPECT_EQ(runs[2], (Placed{std::string(26, 'X'), 5 + 20, 5, 260, 14}));

  // Without a width the table distributes the available width.
  node = Make(("<table><tr><td>" + std::string(20, 'X') + "</td></tr></table>").c_str(), 105);
  // Reset because FindBlock adds to the values it is given and the earlier searches left theirs
  // here.
  ox = oy = 0;
  row = FindBlock(node->GetRoot(), "tr", ox, oy);
  ASSERT_TRUE(row);
  // The fraction is always below 1, so the mean falls just short of 90 and the whole number kept
  // is 89.
  EXPECT_EQ(row->w, 89) << "(90 + 90 x area / (area + 1)) / 2 of the 90 available";

  // Margins of the table are the cells' defaults; a table without cells keeps its first layout.
  node = Make("<table leftmargin=3 width=100><tr><td>X</td><td leftmargin=0>X</td></tr></table>", 400);
  runs = Runs(*node);
  ASSERT_EQ(runs.size(), 2u);
  // The first cell names no margin and takes the table's 3, which comes on top of the node's own
  // 5.
  EXPECT_EQ(runs[0].x, 5 + 3);
  node = Make("<table><tr>X</tr></table>", 400);
  EXPECT_EQ(Describe(*node), "table{tr{'X' </tr>} </table>}");
}

TEST_F(FormattedTextTest, RulesHeadingsAndHiddenHead) {
  auto node = Make("X<hr width=50%>X<hr size=4 width=0><head>XXX</head>X", 105);
  // These point into the current tree, so they must be used before node is given its next text
  // further down.
  std::vector<const Segment*> rules;
  for (auto* it = node->GetRoot().children->next; it != node->GetRoot().children; it = it->next)
    if (it->value->flags & LuFormattedTextNode::kRule) rules.push_back(it->value.get());
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0]->w, 50);
  EXPECT_EQ(rules[0]->h, 2);
  // The percentage is taken of 100, giving 50, and the centring leaves (100 - 5 - 50) / 2 = 22, so
  // the rule starts at 27.
  EXPECT_EQ(rules[0]->x, 5 + (100 - 5 - 50) / 2);
  EXPECT_EQ(rules[0]->y, 19 + 4);
  std::vector<Placed> runs = Runs(*node);
  // The four include the "XXX" of the head: its run stays in the tree, while the block around it
  // has no size and takes no room.
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[1].y, 19 + 4 + 2 + 2) << "the next line starts 2 below the rule";
  EXPECT_EQ(rules[1]->y, runs[1].y + 14 + 4);
  int ox = 0, oy = 0;
  const Segment* head = FindBlock(node->GetRoot(), "head", ox, oy);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->w, 0);
  EXPECT_EQ(head->h, 0);

  // h1 takes the "+10" font and centres; h2's "+8" is the test font.
  node = Make("<h1>X</h1><h2>A</h2>", 105, 0, small.get());
  runs = Runs(*node);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], (Placed{"X", 5 + 42, 5, 10, 14})) << "half of 100 - 5 - 10, the odd pixel dropped";
  EXPECT_EQ(runs[1].h, 8);
  EXPECT_EQ(runs[1].x, 5);
}

TEST_F(FormattedTextTest, DropCapitalIndentsTheLinesBesideIt) {
  // Text in the test font (ascent 6, 'A' 5 wide); the capital in the text font.
  auto node = Make("<p style=drop>XAAAA AAAA AAAA AAAA</p>", 60, 0, small.get());
  int ox = 0, oy = 0;
  const Segment* p = FindBlock(node->GetRoot(), "p", ox, oy);
  ASSERT_TRUE(p);
  std::vector<Placed> runs = Runs(*node);
  // Index 2 is the first run below the capital's own line, so with fewer runs the loop that checks
  // the indent would test nothing.
  ASSERT_GE(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, "X");
  EXPECT_EQ(runs[0].h, 14) << "the capital is in the drop font";
  EXPECT_EQ(runs[1].x, ox + 10 + 10) << "the first line starts right of the capital";
  EXPECT_EQ(p->dropIndent, 20);
  for (size_t i = 2; i < runs.size(); ++i) {
    int top = runs[i].y - oy;
    // A line stays indented as long as its top is not below dropBottom, the equal case included;
    // the lines after that return to the paragraph's left edge.
    EXPECT_EQ(runs[i].x - ox, top <= p->dropBottom ? 20 : 0) << runs[i];
  }
  EXPECT_GE(p->h, runs[0].y - oy + 14) << "the paragraph holds its capital";

  node = Make("<p STYLE=drop>XAAAA</p>", 60, 0, small.get());
  EXPECT_EQ(Runs(*node)[0].text, "XAAAA") << "STYLE in capitals is no attribute";
}

TEST_F(FormattedTextTest, PicturesAndNodesStandOnTheBaseline) {
  struct Pictures : LuFormattedTextNode {
    using LuFormattedTextNode::LuFormattedTextNode;
    LuNode* GetNode(const char* src) override {
      asked.push_back(src);
      return new LuRectangleNode(LuRect(0, 0, 30, 20), LuColor(0, 255, 0));
    }
    std::vector<std::string> asked;
  };
  // Built with an empty text and filled afterwards: during the base class constructor a virtual
  // call does not reach the override, so a picture laid out there would not be asked of this
  // GetNode.
  LuTypedNode<Pictures> node = new Pictures(font.get(), LuColor(), LuRect(0, 0, 200, 0), "");
  node->SetText("X<img src=\"pics/one.png\">X");
  EXPECT_EQ(node->asked, Strings{"pics/one.png"});
  EXPECT_EQ(Describe(*node), "'X' [node] 'X'");
  std::vector<Placed> runs = Runs(*node);
  ASSERT_EQ(runs.size(), 2u);
  // The picture is 20 high and stands on the baseline, which puts the baseline at 5 + 20 = 25. The
  // text's ascent is 10, so its top is at 15.
  EXPECT_EQ(runs[0], (Placed{"X", 5, 5 + 10, 10, 14})) << "text moves down to the picture's bottom";
  EXPECT_EQ(runs[1].x, 5 + 10 + 30);
  const Segment* picture = node->GetRoot().children->next->next->value.get();
  ASSERT_TRUE(picture->flags & LuFormattedTextNode::kNode);
  EXPECT_EQ(picture->Rect(), LuRect(15, 5, 30, 20));

  // The default picture node: a 2 x 2 spacer over the asset's picture, empty without one.
  LuNodePtr fallback = node->LuFormattedTextNode::GetNode("no such asset");
  EXPECT_EQ(fallback->GetBounds(), LuRect(0, 0, 2, 2));

  // Registered nodes by key.
  auto plain = Make("");
  // Registered before the text is set, because the layout looks the key up. Key 8 has no node, key
  // 0 gives none, and a tag without a key names none, so those three remain plain tags.
  plain->RegisterNode(7, new LuRectangleNode(LuRect(0, 0, 4, 4)));
  plain->SetText("<node pointer=7><node pointer=8><node pointer=0><node>");
  EXPECT_EQ(Describe(*plain), "[node] <node> <node> <node>");
}

// A 6 x 4 green picture as BMP bytes.
Bytes GreenBmp() {
  SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 6, 4, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 255, 0));
  // Ample for 6 x 4 pixels of 3 bytes with row padding and headers. The memory stream cannot grow,
  // so a larger picture would need a larger buffer.
  std::vector<Uint8> buffer(4096);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  // The last argument 0 leaves the stream open, so its position afterwards gives the number of
  // bytes written.
  SDL_SaveBMP_RW(s, rw, 0);
  int size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return Bytes(buffer.begin(), buffer.begin() + size);
}

TEST_F(FormattedTextTest, DefaultPicturesComeFromTheAssetManager) {
  asset_test::MemoryAssetImp* assets = new asset_test::MemoryAssetImp();
  // Stored under this one name, so "../pic.bmp" in the text below finds no asset.
  assets->Add("pic.bmp", GreenBmp());
  LuAssetManager::GlobalAssetManager().SetAssetImp(assets);
  {
    LuTypedNode<LuFormattedTextNode> node = new LuFormattedTextNode(
        font.get(), LuColor(), LuRect(0, 0, 40, 0), LuColor(255, 255, 255), "<img src=pic.bmp><img src=../pic.bmp>");
    std::string tree = Describe(*node);
    EXPECT_EQ(tree, "[node] [node]") << "a missing asset still gives the 2 x 2 spacer";
    // The first child is the empty run before the tag, which Describe leaves out, so the first
    // picture is the second child.
    const Segment* picture = node->GetRoot().children->next->next->value.get();
    EXPECT_EQ(picture->Rect(), LuRect(5, 5, 6, 6)) << "the spacer above, the picture 2 lower";
    LuSurfacePtr s = visualtest::MakeSurface(40, 16, Rgba(9, 9, 9));
    visualtest::DrawInto(s, node);
    EXPECT_EQ(Px(s, 5, 7), Rgba(0, 255, 0));
    // The picture's last pixel: it covers x 5 to 10 and, below the 2 rows of spacer, y 7 to 10.
    EXPECT_EQ(Px(s, 10, 10), Rgba(0, 255, 0));
    EXPECT_EQ(Px(s, 5, 6), Rgba(255, 255, 255));
    EXPECT_EQ(Px(s, 11, 8), Rgba(255, 255, 255)) << "the missing picture draws nothing";
  }
  // The node above has gone out of scope by now, and the global manager is left without assets for
  // the tests that follow.
  LuAssetManager::GlobalAssetManager().SetAssetImp(nullptr);
}

// ---------------------------------------------------------------- drawing

TEST_F(FormattedTextTest, ParagraphDrawnByPixels) {
  LuTypedNode<LuFormattedTextNode> node =
      new LuFormattedTextNode(font.get(), LuColor(0, 0, 0), LuRect(0, 0, 40, 0), LuColor(255, 255, 255),
                              "X<font color=#ff0000>X</font><u>X</u>");
  ASSERT_EQ(node->GetHeight(), 24);
  // Filled with a colour the text does not use, so the white expected around the letters must come
  // from the node's own background.
  LuSurfacePtr s = visualtest::MakeSurface(40, 24, Rgba(9, 9, 9));
  visualtest::DrawInto(s, node);
  // Three letters of 10 fill the 30 pixels between the margins. Their ink covers the ascent, y 5
  // to 14, while the underline lies on the last row of the 14 high run, y 18.
  EXPECT_TRUE(visualtest::PixelsMatch(s, [](int x, int y) {
    if (y >= 5 && y < 15 && x >= 5 && x < 15) return Rgba(0, 0, 0);
    if (y >= 5 && y < 15 && x >= 15 && x < 25) return Rgba(255, 0, 0);
    if (y >= 5 && y < 15 && x >= 25 && x < 35) return Rgba(0, 0, 0);
    if (y == 5 + 14 - 1 && x >= 25 && x < 35) return Rgba(0, 0, 0);  // the underline
    return Rgba(255, 255, 255);
  }));
}

TEST_F(FormattedTextTest, FixedHeightDrawsOnlyWholeRunsAndBlocksFill) {
  // The lines take y 5 to 19 and 19 to 33, so a fixed height of 20 cuts through the second one.
  auto node = Make("XXX XXX", 50, 20);
  visualtest::CallCanvas canvas(LuRect(0, 0, 100, 100));
  node->Draw(canvas);
  ASSERT_EQ(canvas.texts.size(), 1u) << "the second line is not wholly inside";
  EXPECT_EQ(canvas.texts[0].x, 5);
  // Text is drawn by its baseline: top 5 plus ascent 10.
  EXPECT_EQ(canvas.texts[0].y, 15);

  node = Make("<div bgcolor=#00ff00 width=20 height=2%>X</div>", 100);
  visualtest::CallCanvas fills(LuRect(0, 0, 100, 100));
  node->Draw(fills);
  ASSERT_FALSE(fills.fills.empty());
  EXPECT_EQ(fills.fills.back(), LuRect(5, 5, 20, 16)) << "height 2% is 2 x 8 pixels";
}

// ---------------------------------------------------------------- links

class FormattedTextLinks : public widgettest::ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    // "go " 15 wide from x 5; the links' "XX" at x 20..40 and 64..84, y 5..19.
    node = new LuFormattedTextNode(font.get(), LuColor(), LuRect(0, 0, 200, 0),
                                   "go <a href=http://a.example/>XX</a> and <a href=\"mailto:b\">XX</a>");
    // The node is shown at the view's origin, so the mouse positions in these tests equal
    // positions in the text.
    Show(node);
    ConnectionManager::_Connect(node->mLinkHoverOutlet, hover.observer);
    ConnectionManager::_Connect(node->mLinkOutlet, clicks.observer);
  }
  std::unique_ptr<LuBitmapFont> font = visualtest::MakeTextFont();
  visualtest::SoftwareDrawing software;
  LuTypedNode<LuFormattedTextNode> node;
  struct Texts {
    Strings values;
    LuEventObserver observer{&Static, this};
    static void Static(void* c, void* v, void*) {
      // The event's value is the address of a character pointer. The text is copied into a string
      // here, so the record does not depend on what the node does with it later.
      static_cast<Texts*>(c)->values.push_back(*static_cast<const char**>(v));
    }
  } hover, clicks;
};

TEST_F(FormattedTextLinks, HoverAndClickReachTheOutletsWithTheAddress) {
  Move(10, 10);
  EXPECT_TRUE(hover.values.empty());
  Move(25, 10);
  EXPECT_EQ(hover.values, Strings{"http://a.example/"});
  Move(30, 12);
  EXPECT_EQ(hover.values.size(), 1u) << "moving inside the lit link reports nothing";
  Move(70, 10);
  // Leaving the first link is reported as an empty address before the second link is announced, so
  // an observer showing the address can clear it.
  EXPECT_EQ(hover.values, (Strings{"http://a.example/", "", "mailto:b"})) << "straight from one link to the next";
  Down(70, 10);
  Up(72, 10);
  EXPECT_EQ(clicks.values, Strings{"mailto:b"});
  // The text ends at 84, but the node is 200 wide: leaving the text is enough to end the hover,
  // without leaving the node.
  Move(150, 10);  // on the node, off the text
  EXPECT_EQ(hover.values.back(), "");
  EXPECT_EQ(node->HoveredLink(), nullptr);
}

TEST_F(FormattedTextLinks, OnlyALeftPressAndReleaseOnOneLinkClicks) {
  // Button 3 is pressed and released on the link; the next pair presses 4 and releases 1, so the
  // release alone must not make a click.
  Down(25, 10, 3);
  Up(25, 10, 3);
  Down(25, 10, 4);  // a wheel step (or a Ctrl-click)
  Up(25, 10, 1);
  Down(25, 10);
  Up(70, 10);  // dragged onto the other link
  EXPECT_TRUE(clicks.values.empty());
  // A complete click on the same place, so that the empty list before cannot come from an outlet
  // that never reports.
  Down(25, 10);
  Up(25, 10);
  EXPECT_EQ(clicks.values, Strings{"http://a.example/"});
}

TEST_F(FormattedTextLinks, HoveredLinkIsDrawnLit) {
  // The link covers "X" and the entity, 10 + 6 pixels from x 5 to 21, and the plain "X" follows up
  // to 31. The samples at x 6 and 30 thus lie on either side of the link's end.
  node->SetText("<a href=x>X&amp;</a>X");
  Move(8, 8);
  LuSurfacePtr s = visualtest::MakeSurface(60, 30, Rgba(255, 255, 255));
  visualtest::DrawInto(s, node);
  EXPECT_EQ(Px(s, 6, 6), Rgba(0, 0, 255)) << "a lit run is blue";
  EXPECT_EQ(Px(s, 30, 10), Rgba(0, 0, 0)) << "text after the link keeps its colour";
  Move(150, 10);
  // Drawn over the earlier picture, so the blue letter must really be painted black again.
  visualtest::DrawInto(s, node);
  EXPECT_EQ(Px(s, 6, 6), Rgba(0, 0, 0));
}

TEST_F(FormattedTextLinks, ObserversMayLayTheTextOutAgain) {
  struct Relayout {
    LuFormattedTextNode* node;
    LuEventObserver observer{&Static, this};
    static void Static(void* c, void*, void*) {
      // Replaces the text, and with it the segments, while the node is still sending the event
      // about one of them. The new link has 18 letters, 180 pixels on one line, so the following
      // moves and clicks at y 10 hit a link again.
      static_cast<Relayout*>(c)->node->SetText("<a href=z>XXXXXXXXXXXXXXXXXX</a>");
    }
  } relayout{node.get()};
  ConnectionManager::_Connect(node->mLinkHoverOutlet, relayout.observer);
  // The sequence covers entering a link, moving on to another place, and pressing and releasing,
  // each with a layout that may be replaced halfway through the event.
  Move(25, 10);
  Move(70, 10);
  Move(30, 10);
  Down(30, 10);
  Up(30, 10);
  EXPECT_FALSE(hover.values.empty());
  EXPECT_EQ(node->HoveredLink(), nullptr) << "each new layout drops the hovered link";
}

TEST_F(FormattedTextLinks, EmbeddedNodesRedrawAndTakeTheMouseInTheirPlace) {
  using widgettest::Box;
  using widgettest::Raw;
  testsupport::OutletRecorder<void> click;
  // A button of 20 x 10: red, green under the mouse, blue while pressed.
  LuNodePtr button = new LuButtonNode(click.observer, Box(LuRect(0, 0, 20, 10), widgettest::kRed),
                                      Box(LuRect(0, 0, 20, 10), widgettest::kBlue),
                                      Box(LuRect(0, 0, 20, 10), widgettest::kGreen), nullptr, nullptr);
  // Registration supplies the node by key, and the following SetText gives it its place in the
  // layout.
  node->RegisterNode(7, button);
  node->SetText("X<node pointer=7>");
  EXPECT_EQ(button->GetParent(), static_cast<LuNodeParent*>(node.get()));
  // The button stands right of "X" (10 wide from x 5) on the first line:
  // screen (15, 5) to (35, 15).
  EXPECT_EQ(Pixel(20, 10), Raw(widgettest::kRed));
  Move(20, 10);
  EXPECT_EQ(Pixel(20, 10), Raw(widgettest::kGreen)) << "its own redraw request reached the screen";
  Down(20, 10);
  // The last pixel of the button, which covers x 15 to 34 and y 5 to 14, so the whole picture was
  // redrawn and not just the part under the mouse.
  EXPECT_EQ(Pixel(34, 14), Raw(widgettest::kBlue));
  Up(20, 10);
  EXPECT_EQ(click.senders.size(), 1u) << "pressed and released in its place";
  Move(100, 100);
  EXPECT_EQ(Pixel(20, 10), Raw(widgettest::kRed)) << "left";
  Down(5, 60);
  Up(5, 60);
  EXPECT_EQ(click.senders.size(), 1u) << "a click elsewhere is not the button's";

  // A node the text no longer shows is let go; so is every node when the
  // text node goes.
  node->SetText("no node");
  // The button stays alive through the test's own pointer, which is why its parent can still be
  // asked for here.
  EXPECT_EQ(button->GetParent(), nullptr);
  node->SetText("<node pointer=7>");
  EXPECT_EQ(button->GetParent(), static_cast<LuNodeParent*>(node.get()));
  // The view has to let go of the text node first; then clearing the test's own pointer lets the
  // node go, and the button must not be left pointing to it.
  Show(nullptr);
  node = static_cast<LuFormattedTextNode*>(nullptr);
  EXPECT_EQ(button->GetParent(), nullptr);
}

TEST_F(FormattedTextTest, PicturesGetTheTextAsParentAndNoNodeHoldsItself) {
  LuTypedNode<LuFormattedTextNode> node = Make("<img src=\"none\">");
  const Segment* picture = nullptr;
  Lulist<LuFormattedTextNode::SegmentPtr>* children = node->GetRoot().children;
  for (auto* it = children->begin(); it != children->end(); it = it->next)
    if (it->value->flags & LuFormattedTextNode::kNode) picture = it->value.get();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->node->GetParent(), static_cast<LuNodeParent*>(node.get()));

  LuTypedNode<LuGroupNode> holder = new LuGroupNode(node, nullptr);
  // The node itself and the group holding it are both refused, since showing either inside the
  // text would make the node its own ancestor.
  for (LuNode* refused : {static_cast<LuNode*>(node.get()), static_cast<LuNode*>(holder.get())}) {
    node->RegisterNode(3, refused);
    EXPECT_EQ(node->RegisteredNode(3), nullptr);
  }
  node->SetText("<node pointer=3>");
  // The text naming key 3 finds nothing there, so the node keeps the group as its parent.
  EXPECT_EQ(node->GetParent(), static_cast<LuNodeParent*>(holder.get()));
  LuNodePtr other = new LuRectangleNode(LuRect(0, 0, 3, 3));
  // A refusal does not spoil the key: an unrelated node can still be registered under it.
  node->RegisterNode(3, other);
  EXPECT_EQ(node->RegisteredNode(3), other.get());
}

TEST_F(FormattedTextTest, ObserversPageBreaksAndAnchors) {
  auto node = Make("X");
  struct Sender {
    LuEventOutlet outlet;
    // Passes the address of the pointer, the same form in which the link events carry their
    // address.
    void Send(const char* text) { outlet.Notify(&text, this); }
  } set, add;
  ConnectionManager::_Connect(set.outlet, node->mTextObserver);
  ConnectionManager::_Connect(add.outlet, node->mAddTextObserver);
  // The first observer replaces the text and the second appends, so the "X" the node began with is
  // gone from the result.
  set.Send("XXX XXX");
  add.Send(" <a name=top href=h>XX</a>");
  EXPECT_STREQ(node->GetText().c_str(), "XXX XXX <a name=top href=h>XX</a>");
  node->SetBounds(LuRect(0, 0, 50, 0));
  node->Reformat(50);
  std::vector<Placed> runs = Runs(*node);
  ASSERT_EQ(runs.size(), 3u);
  // A break inside a line moves up to that line's top, so the line goes whole to the next page. At
  // 19, exactly between two lines, it stays, and below all text there is nothing to cut, which
  // gives INT_MAX.
  EXPECT_EQ(node->GetPageBreak(10), 5) << "the line across 10 starts at 5";
  EXPECT_EQ(node->GetPageBreak(19), 19) << "the first line ends at 19";
  EXPECT_EQ(node->GetPageBreak(1000), INT_MAX);
  EXPECT_EQ(node->GetAnchorBounds("top"), LuRect(runs[2].x, runs[2].y, 20, 14));
  // An unknown anchor gives an empty rectangle.
  EXPECT_EQ(node->GetAnchorBounds("bottom"), LuRect());
}

// ---------------------------------------------------------------- hostile mark-up

TEST_F(FormattedTextTest, HostileMarkupLaysOutInBoundedTimeAndSize) {
  // Six texts, each straining one part of the layout: nesting depth, tables within tables, the
  // number of segments, words too long beside a drop box or a drop capital, and sizes far outside
  // any screen.
  std::string deepDivs, deepTables, manyTags, dropBox, dropCap, hugeSizes;
  for (int i = 0; i < 10000; ++i) deepDivs += "<div>";
  deepDivs += "X";
  // If every level laid out its content just twice, the innermost of 30 tables would be laid out
  // 2^30 times, more than a billion, so the work must not multiply with depth.
  for (int i = 0; i < 30; ++i) deepTables += "<table><tr><td>X";
  for (int i = 0; i < 300000; ++i) manyTags += "<b>";
  dropBox = "<drop>XX</drop>" + std::string(40, 'X') + " X";
  dropCap = "<p style=drop>X" + std::string(40, 'A') + "</p>";
  hugeSizes =
      "<div width=99999999% height=99999999% leftmargin=-99999999999 topmargin=99999999999>X</div>"
      "<hr width=99999999999 size=99999999><table width=999999999%><tr height=99999999><td width=-5>X";
  for (const std::string& text : {deepDivs, deepTables, manyTags, dropBox, dropCap, hugeSizes}) {
    // The steady clock is not moved by changes to the system time, so the measured span is
    // reliable.
    auto begin = std::chrono::steady_clock::now();
    auto node = Make(text.c_str(), 60);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_LT(seconds, 20.0) << text.substr(0, 40);
    // One more than the limit because CountSegments includes the root.
    EXPECT_LE(CountSegments(node->GetRoot()), LuFormattedTextNode::kMaxSegments + 1) << text.substr(0, 40);
    EXPECT_GE(node->GetHeight(), 0);
    // A ceiling of 16777216, although the text asks for heights of 99999999 and more.
    EXPECT_LE(node->GetHeight(), 1 << 24);
  }
  // A word beside a drop box is cut there rather than looping.
  auto node = Make(dropBox.c_str(), 60);
  std::vector<Placed> runs = Runs(*node);
  ASSERT_GE(runs.size(), 2u);
  // At least one character is placed even where none fits, so each step uses up some text and the
  // layout comes to an end.
  EXPECT_EQ(runs[1].text.size(), 1u) << runs[1];
}

}  // namespace
