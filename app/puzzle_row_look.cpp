/*
 * Builds the node group that draws one row of a puzzle list, and two of the strings it shows.
 * PuzzleRowLook puts the background in first and then lays the separator, thumbnail and texts over
 * it at fixed x and font-dependent y positions. The piece count and completion texts are made
 * separately and reach it as plain strings.
 */
#include "app/puzzle_row_look.h"

#include "app/jigsaw_xml.h"
#include "foundation/localisation.h"
#include "nodes/offset_nodes.h"
#include "nodes/rectangle_node.h"
#include "nodes/text_node.h"
#include "richtext/skin.h"

namespace {

const LuColor kBlack(0, 0, 0, 255);
const LuColor kWhite(255, 255, 255, 255);
const LuColor kGrey(132, 132, 132, 255);

// A self-fitting left-aligned text with its anchor at (0, 11).
LuTextNode* Line(LuFont* font, const LuColor& colour, int x, int y, uint32_t w, const char* text) {
  return new LuTextNode(font, colour, LuRect(x, y, w, 17), 0, 11, text ? text : "", LuTextNode::kAlignLeft, true);
}

}  // namespace

LuGroupNode* PuzzleRowLook(bool lit, LuNode* thumb, const PuzzleRowTexts& texts) {
  LuSkin* skin = LuSkin::GlobalSkin();
  LuFont* textFont = skin->TextFont();
  // Without a font the lines are spaced as for height 12: pieces at y 19, rights at 31, completion
  // at 48.
  const int fh = textFont ? textFont->height : 12;
  const LuColor& ink = lit ? kWhite : kBlack;
  LuGroupNode* group = new LuGroupNode();
  group->AddChild(lit ? new LuRectangleNode(LuRect(0, 0, 450, 74), kGrey) : new LuRectangleNode(LuRect(0, 0, 450, 74)));
  if (!lit) group->AddChild(new LuRectangleNode(LuRect(0, 73, 450, 1), kGrey));
  group->AddChild(new LuOffsetNode(48, 37, new LuCenterNode(thumb)));
  group->AddChild(Line(skin->ButtonFont(), ink, 100, 7, 350, texts.name));
  group->AddChild(Line(textFont, ink, 100, fh + 7, 100, texts.pieces));
  if (texts.rights && *texts.rights) group->AddChild(Line(textFont, ink, 100, 2 * fh + 7, 100, texts.rights));
  // Keeps its place when the rights line is left out, so completions line up from row to row.
  group->AddChild(Line(textFont, ink, 100, 3 * fh + 12, 100, texts.completion));
  return group;
}

Lustring PuzzlePiecesText(int pieces) {
  Lustring text;
  text << pieces;
  text += " ";
  text += GetString(Lustring("dialoog61"), "pieces");
  return text;
}

Lustring PuzzleCompletionText(const Lustring& progressFile) {
  Lustring text;
  JigsawXMLDynamicPuzzle progress(progressFile);
  int percentage = progress.CompletedPercentage();
  // A negative percentage leaves the text empty, while 0 still reads "0 % complete".
  if (percentage >= 0) {
    text << percentage;
    text += " % ";
    text += GetString(Lustring("choosepuzzledialoog3"), "complete");
  }
  return text;
}
