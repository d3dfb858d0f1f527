// The dialog builder's layout: rows, labels, buttons, background, title and
// close button at the coordinates the builder promises.

#include "richtext/dialog.h"

#include <gtest/gtest.h>

#include "nodes/offset_nodes.h"
#include "nodes/rectangle_node.h"
#include "nodes/visual_test_support.h"
#include "support/outlet_recorder.h"

using visualtest::Px;
using visualtest::Rgba;

namespace {

// Reads the coordinates from the LuOffsetNode directly above the node. With any other parent, or
// none, it returns (-9999, -9999), so a position check fails with a clear number instead of the
// test crashing on a null holder.
LuPoint Where(LuNode* node) {
  LuOffsetNode* holder = dynamic_cast<LuOffsetNode*>(node->GetParent());
  return holder ? LuPoint(holder->X(), holder->Y()) : LuPoint(-9999, -9999);
}

LuRectangleNode* Block(int y, unsigned w, unsigned h) {
  return new LuRectangleNode(LuRect(0, y, w, h), LuColor(255, 0, 0));
}

// Buttons measure their atlas pictures, so the layout tests give one.
class DialogTest : public ::testing::Test {
 protected:
  testsupport::OutletRecorder<void> sink;
  LuSurfacePtr atlas = visualtest::MakeSurface(100, 480, Rgba(0, 0, 255));
};

TEST_F(DialogTest, RowsAdvanceByWholeRowsOfTwentyThree) {
  // The advance depends on the block's bottom edge, y + h, not on its height: -10 + 40 ends at 30
  // and takes one row, just like 0 + 30. The steps lie at 30 and 53, one row of 23 apart, so one
  // pixel more (31, 54) costs a whole further row.
  struct Case {
    int y;
    unsigned h;
    int advance;
  } cases[] = {{0, 30, 23}, {0, 31, 46}, {-10, 40, 23}, {0, 53, 46}, {0, 54, 69}};
  for (const Case& c : cases) {
    LuTypedNode<LuDialog> dialog = new LuDialog(nullptr, "T i t l e", 100);
    LuNode* node = Block(c.y, 100, c.h);
    dialog->AddDialogChild(node, false);
    EXPECT_EQ(Where(node).x, 62) << "the content column is label column - 38";
    EXPECT_EQ(Where(node).y, 0);
    EXPECT_EQ(dialog->GetRowY(), c.advance) << c.y << " " << c.h;
  }
}

TEST_F(DialogTest, SameRowAdditionsStandRightOfTheLastOne) {
  LuTypedNode<LuDialog> dialog = new LuDialog(atlas, "", 100);
  LuButtonNode* first = dialog->AddButton(sink.observer, "One", true);
  LuButtonNode* second = dialog->AddButton(sink.observer, "Two", false);
  EXPECT_EQ(Where(first).x, 62);
  EXPECT_EQ(Where(first).y, 0);
  // The first button is as wide as the atlas, 100, and starts at 62, so its neighbour starts at
  // 162. The row position stays at 23 because the second button shares the row already counted.
  EXPECT_EQ(Where(second).x, 100 + 62);
  EXPECT_EQ(Where(second).y, 0);
  EXPECT_EQ(dialog->GetRowY(), 23);

  LuTypedNode<LuDialog> other = new LuDialog(nullptr, "", 100);
  LuNode* early = Block(0, 10, 10);
  other->AddDialogChild(early, true);
  EXPECT_EQ(Where(early).y, -23) << "a first same-row addition goes above the first row";

  // Label column 30 puts the content at -8. The block moves the row to 23 and the space to 46; the
  // same-row addition then goes one row back, to 23, and the half space adds 11 to 46.
  LuTypedNode<LuDialog> spaced = new LuDialog(nullptr, "", 30);
  spaced->AddDialogChild(Block(0, 40, 10), false);
  spaced->AddSpace();
  LuNode* after = Block(0, 10, 10);
  spaced->AddDialogChild(after, true);
  EXPECT_EQ(Where(after).x, 30 - 38) << "at the row start";
  EXPECT_EQ(Where(after).y, 23) << "on the row the space made";
  spaced->AddHalfSpace();
  EXPECT_EQ(spaced->GetRowY(), 23 + 23 + 11);
}

TEST_F(DialogTest, BackgroundTitleAndCloseButtonFollowTheContent) {
  LuTypedNode<LuDialog> dialog = new LuDialog(atlas, "I n f o", 100);
  EXPECT_EQ(dialog->Background()->GetBounds(), LuRect(-21, -52, 44, 96)) << "around the empty content";
  dialog->AddButton(sink.observer, "OK", true);
  // The top left corner stays at (-21, -52) while the button moves the right edge from 23 to 184
  // and the bottom edge from 44 to 73.
  EXPECT_EQ(dialog->Background()->GetBounds(), LuRect(-21, -52, 205, 125));
  EXPECT_EQ(dialog->Title()->X(), -1);
  EXPECT_EQ(dialog->Title()->Y(), -28);
  LuButtonNode* close = dialog->AddCloseButton(sink.observer);
  ASSERT_NE(close, nullptr);
  // Measured from the grown background: 32 left of its right edge 184, and 10 below its top at
  // -52.
  EXPECT_EQ(Where(close).x, 152);
  EXPECT_EQ(Where(close).y, -42);
}

TEST_F(DialogTest, LabelsEndEightPixelsLeftOfTheirControl) {
  std::unique_ptr<LuBitmapFont> font = visualtest::MakeTextFont();
  LuTypedNode<LuNode> label = LuDialog::MakeLabel(font.get(), LuColor(), "XX");
  EXPECT_EQ(label->GetBounds().Right(), -8 + 2) << "the fitted box runs 2 pixels past the text's end";
  LuTypedNode<LuDialog> dialog = new LuDialog(nullptr, "", 100);
  dialog->AddTextField("", "a text");
  EXPECT_EQ(dialog->GetRowY(), 23) << "an empty text of no font is one row";
}

TEST_F(DialogTest, ButtonsAndBackgroundAreCutFromTheAtlas) {
  visualtest::SoftwareDrawing software;
  // An atlas whose button regions and background have colours of their own.
  for (int y = 150; y < 180; ++y)
    for (int x = 0; x < 100; ++x) visualtest::SetPx(atlas, x, y, Rgba(0, 255, 0));
  // Rows 150 to 179 hold the normal picture and rows 180 to 209 the hover picture, so the colour
  // found on screen tells which strip was cut.
  for (int y = 180; y < 210; ++y)
    for (int x = 0; x < 100; ++x) visualtest::SetPx(atlas, x, y, Rgba(255, 255, 0));
  LuTypedNode<LuDialog> dialog = new LuDialog(atlas, "", 100);
  LuButtonNode* button = dialog->AddButton(sink.observer, "", true);
  LuSurfacePtr screen = visualtest::MakeSurface(300, 200, 0);
  // Dialog coordinates shift by (50, 60): the button's corner (62, 0) lands at (112, 60), and the
  // samples are taken 5 pixels inside it.
  visualtest::DrawInto(screen, dialog, 50, 60);
  EXPECT_EQ(Px(screen, 50 + 62 + 5, 60 + 5), Rgba(0, 255, 0)) << "the normal button";
  EXPECT_EQ(Px(screen, 50 - 21, 60 - 52), Rgba(0, 0, 255)) << "the background's corner";
  button->ChangeState(LuButtonNode::kHover);
  visualtest::DrawInto(screen, dialog, 50, 60);
  EXPECT_EQ(Px(screen, 50 + 62 + 5, 60 + 5), Rgba(255, 255, 0)) << "the hover picture";
}

}  // namespace
