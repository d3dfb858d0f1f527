// Text nodes: the rectangle sized to and fitted around the text, drawing by
// pixels and with an ellipsis, redraw requests when the text or colour
// changes, numbers and dates, the frame counter (its rate, its pace and its
// redraws in pass 1) and the view-info node's running mean.

#include "nodes/text_node.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "foundation/event_outlet.h"
#include "node_test_support.h"
#include "nodes/frame_counter_node.h"
#include "nodes/group_node.h"
#include "nodes/node_view.h"
#include "visual_test_support.h"

namespace {

using nodetest::FakeTop;
using visualtest::CallCanvas;
using visualtest::MakeSurface;
using visualtest::Px;
using visualtest::Rgba;

const LuColor kWhite(255, 255, 255);
const LuColor kBlue(0, 0, 255);
const LuColor kGreen(0, 255, 0);

// Expected rectangles and pixels in these tests come from the fixture's font: an X takes 10 pixels
// across and an i takes 3, so "XXi" measures 23. Changing that font shifts these numbers
// throughout the tests.
class TextNodeTest : public ::testing::Test {
 protected:
  // Nodes are given only the raw pointer from font.get(). The fixture outlives the locals of a
  // test body, so the font is still there when those nodes are destroyed.
  std::unique_ptr<LuBitmapFont> font = visualtest::MakeTextFont();  // ascent 10, height 14
  visualtest::SoftwareDrawing software;
};

// ---------------------------------------------------------------------------
// Sizing

TEST_F(TextNodeTest, SizedToTheTextWithTheBaselineOnZero) {
  // Four X take 40 pixels, and a margin of 4 on both sides makes 48. Vertically, 2 pixels are
  // added above and below the font: the top is -(10 + 2) = -12 and the height 14 + 4 = 18, which
  // leaves the baseline at -12 + 12 = 0.
  LuNodePtr hold(new LuTextNode(font.get(), kWhite, "XXXX", 0));
  LuTextNode* node = static_cast<LuTextNode*>(hold.get());
  EXPECT_EQ(node->GetBounds(), LuRect(0, -12, 48, 18));
  EXPECT_EQ(node->mTextXOffset, 4);
  EXPECT_EQ(node->mTextYOffset, 12);
  EXPECT_FALSE(node->mFilled);
  EXPECT_FALSE(node->mFramed);
  // The canvas is far larger than the node, so a clip equal to the node's rectangle can only have
  // been set by the node's own drawing.
  CallCanvas calls(LuRect(-100, -100, 300, 300));
  node->Draw(calls);
  ASSERT_EQ(calls.texts.size(), 1u);
  EXPECT_FALSE(calls.texts[0].ellipses);
  EXPECT_EQ(calls.texts[0].x, 4);
  EXPECT_EQ(calls.texts[0].y, 0) << "the baseline";
  EXPECT_EQ(calls.texts[0].clip, LuRect(0, -12, 48, 18)) << "drawn inside its rectangle";

  // The other sized forms: fill, frame and maximum width as given.
  LuNodePtr a(new LuTextNode(font.get(), kWhite, 30, kBlue, kGreen, "XXXX", 0));
  // "XX" needs 20 + 8 = 28 pixels. Where a maximum of 30 is given, it caps the 48 that "XXXX"
  // would take.
  LuNodePtr b(new LuTextNode(font.get(), kWhite, kBlue, kGreen, "XX", 0));
  LuNodePtr c(new LuTextNode(font.get(), kWhite, kBlue, "XX", 0));
  LuNodePtr d(new LuTextNode(font.get(), kWhite, 30, "XXXX", 0));
  EXPECT_EQ(a->GetBounds(), LuRect(0, -12, 30, 18));
  EXPECT_EQ(b->GetBounds(), LuRect(0, -12, 28, 18));
  EXPECT_EQ(c->GetBounds(), LuRect(0, -12, 28, 18));
  EXPECT_EQ(d->GetBounds(), LuRect(0, -12, 30, 18));
  EXPECT_TRUE(static_cast<LuTextNode*>(a.get())->mFramed);
  EXPECT_TRUE(static_cast<LuTextNode*>(c.get())->mFilled);
  EXPECT_FALSE(static_cast<LuTextNode*>(c.get())->mFramed);
  EXPECT_FALSE(static_cast<LuTextNode*>(d.get())->mFilled);
}

TEST_F(TextNodeTest, DrawsFillAndTextByPixels) {
  LuNodePtr node(new LuTextNode(font.get(), kWhite, kBlue, "XX", 0));  // (0, -12, 28, 18)
  const uint32_t back = Rgba(0, 0, 0, 0);
  LuSurfacePtr s = MakeSurface(40, 20, back);
  // The node's top is -12, so an offset of 12 puts its first row on surface row 0. It then covers
  // columns 3 to 30 and rows 0 to 17.
  visualtest::DrawInto(s, node, 3, 12);  // the rectangle at (3, 0)
  EXPECT_TRUE(visualtest::PixelsMatch(s, [&](int x, int y) {
    if (x < 3 || x >= 31 || y >= 18) return back;
    // The text starts at 3 + 4 = 7 and is 20 wide, so it ends before 27. Rows 2 to 11 are the 10
    // rows of ascent above the baseline.
    if (x >= 7 && x < 27 && y >= 2 && y < 12) return Rgba(255, 255, 255);  // two glyphs on baseline 12
    return Rgba(0, 0, 255);
  }));
}

TEST_F(TextNodeTest, MaximumWidthCutsTheTextWithAnEllipsisWhereverTheNodeSits) {
  // Fill and frame share one blue, so the pixel checks below need to tell only the text from a
  // single background.
  LuNodePtr hold(new LuTextNode(font.get(), kWhite, 30, kBlue, kBlue, "XXXX", 0));
  LuTextNode* node = static_cast<LuTextNode*>(hold.get());
  ASSERT_EQ(node->GetBounds().w, 30u);
  CallCanvas calls(LuRect(-500, -500, 1000, 1000));
  node->Draw(calls);
  ASSERT_EQ(calls.texts.size(), 1u);
  EXPECT_TRUE(calls.texts[0].ellipses);
  // The room is 30 - 4 = 26, less than the 40 the text needs. The right margin is not kept free
  // when the text is cut.
  EXPECT_EQ(calls.texts[0].maxWidth, 26) << "from the text's start to the rectangle's end";

  // Moved away from x = 0 it keeps the same room.
  node->SetBounds(LuRect(100, -12, 30, 18));
  node->Draw(calls);
  ASSERT_EQ(calls.texts.size(), 2u);
  EXPECT_EQ(calls.texts[1].maxWidth, 26);
  EXPECT_EQ(calls.texts[1].x, 104);

  // By pixels: "XX" then the dots at 24, 26 and 28 on the baseline row.
  node->SetBounds(LuRect(0, -12, 30, 18));
  // Two X use 20 of the 26 pixels and a third would need 30, so the dots get the last 6 columns,
  // 24 to 29. With the baseline at row 12, the lowest text row is 11.
  LuSurfacePtr s = MakeSurface(40, 20, Rgba(0, 0, 0, 0));
  visualtest::DrawInto(s, node, 0, 12);
  EXPECT_EQ(Px(s, 4, 5), Rgba(255, 255, 255));
  EXPECT_EQ(Px(s, 23, 5), Rgba(255, 255, 255));
  EXPECT_EQ(Px(s, 24, 5), Rgba(0, 0, 255)) << "the third X is cut";
  EXPECT_EQ(Px(s, 24, 11), Rgba(255, 255, 255));
  // The dots come through the canvas's image copy, whose sampling step lies
  // a hair below one pixel, so the later dots may land a column late: count
  // three separate lit dots between the cut text and the rectangle's end.
  int dots = 0;
  // A dot is counted only where an unlit column is followed by a lit one, so a dot that spreads
  // over two neighbouring columns still counts once.
  bool previousLit = false;
  for (int x = 24; x < 30; ++x) {
    // The top byte must be high on a white dot and low on the blue fill for this to work. Asking
    // for 240 instead of 255 accepts a dot that sampling has dimmed a little.
    bool lit = (Px(s, x, 11) >> 24) >= 240;
    if (lit && !previousLit) ++dots;
    previousLit = lit;
    EXPECT_EQ(Px(s, x, 10), Rgba(0, 0, 255)) << "dots are one row high";
  }
  EXPECT_EQ(dots, 3);
  EXPECT_EQ(Px(s, 30, 11), Rgba(0, 0, 0, 0)) << "nothing beyond the rectangle";

  // A text that fits is drawn whole.
  node->SetText("X");
  // A single X takes 10 of the 26 pixels. A fresh canvas is used so that the two cut drawings
  // recorded above do not mix with this one.
  CallCanvas fits(LuRect(-500, -500, 1000, 1000));
  node->Draw(fits);
  ASSERT_EQ(fits.texts.size(), 1u);
  EXPECT_FALSE(fits.texts[0].ellipses);
}

TEST_F(TextNodeTest, BoundsFollowTheTextAndTheFontWithOldThenNewRedraws) {
  LuTextNode* node = new LuTextNode(font.get(), kWhite, "XXXX", 0);
  FakeTop top(node);
  // The node is moved off x = 0 to show that a refit keeps its position. The requests caused by
  // this move are then cleared, so the list below holds only what SetText adds.
  node->SetBounds(LuRect(7, -12, 48, 18));
  top.invalidations.clear();
  // The old rectangle has to be redrawn as well as the new one: shrinking from 48 to 28 leaves 20
  // columns of former text that the new rectangle alone would not cover.
  node->SetText("XX");
  EXPECT_EQ(node->GetBounds(), LuRect(7, -12, 28, 18)) << "x stays";
  EXPECT_STREQ(node->GetText(), "XX");
  ASSERT_EQ(top.invalidations.size(), 2u);
  EXPECT_EQ(top.invalidations[0], std::make_pair(LuRect(7, -12, 48, 18), 0));
  EXPECT_EQ(top.invalidations[1], std::make_pair(LuRect(7, -12, 28, 18), 0));
  // Null is taken as the empty text. What remains is the two margins, 4 + 4 = 8 pixels wide, at
  // the full height.
  node->SetText(nullptr);
  EXPECT_STREQ(node->GetText(), "");
  EXPECT_EQ(node->GetBounds(), LuRect(7, -12, 8, 18));

  // Another font's metrics.
  std::unique_ptr<LuBitmapFont> small = visualtest::MakeTextFont();
  // Only the vertical metrics change: the top becomes -(6 + 2) = -8 and the height 8 + 4 = 12. The
  // width stays 28 because the glyphs are the same.
  small->ascent = 6;
  small->height = 8;
  LuNodePtr other(new LuTextNode(small.get(), kWhite, "XX", 0));
  EXPECT_EQ(other->GetBounds(), LuRect(0, -8, 28, 12));

  // Without a font the rectangle stays empty and no text is drawn.
  LuNodePtr none(new LuTextNode(nullptr, kWhite, "XX", 0));
  LuTextNode* n = static_cast<LuTextNode*>(none.get());
  EXPECT_EQ(n->GetBounds(), LuRect());
  EXPECT_EQ(n->mTextXOffset, 0);
  EXPECT_EQ(n->mTextYOffset, 0);
  // The node gets a rectangle with room first. Otherwise the missing text could be explained by an
  // empty clip and not by the missing font.
  n->SetBounds(LuRect(0, 0, 10, 10));
  CallCanvas calls(LuRect(0, 0, 100, 100));
  n->Draw(calls);
  EXPECT_TRUE(calls.texts.empty());
}

TEST_F(TextNodeTest, ShrinkToTextKeepsTheAnchorForEachAlignment) {
  // Shrunk nodes keep 2 pixels around the text, not 4. Alignment 0 puts the text's left end on the
  // anchor x of 50, 1 its right end and 2 its middle. For "XXi" under 1 the offset is 23 + 2 = 25,
  // the left edge 50 - 25 = 25 and the text starts at 27. Under 2, half of 23 rounds down to 11,
  // so the offset is 13, the left edge 37 and the text starts at 39.
  struct Case {
    int alignment;
    LuRect first, second;  // after "XXi" (23 wide), then "X" (10 wide)
    int firstOffset, secondOffset, firstTextX;
  };
  for (const Case& c : {Case{0, LuRect(48, 8, 27, 18), LuRect(48, 8, 14, 18), 2, 2, 50},
                        Case{1, LuRect(25, 8, 27, 18), LuRect(38, 8, 14, 18), 25, 12, 27},
                        Case{2, LuRect(37, 8, 27, 18), LuRect(43, 8, 14, 18), 13, 7, 39}}) {
    SCOPED_TRACE(c.alignment);
    // Anchor (40 + 10, 10 + 10) = (50, 20).
    LuNodePtr hold(new LuTextNode(font.get(), kWhite, LuRect(40, 10, 1, 1), 10, 10, "XXi", c.alignment, true));
    LuTextNode* node = static_cast<LuTextNode*>(hold.get());
    EXPECT_EQ(node->GetBounds(), c.first);
    EXPECT_EQ(node->mTextXOffset, c.firstOffset);
    EXPECT_EQ(node->mTextYOffset, 12);
    CallCanvas calls(LuRect(0, 0, 200, 200));
    node->Draw(calls);
    ASSERT_EQ(calls.texts.size(), 1u);
    EXPECT_EQ(calls.texts[0].x, c.firstTextX);
    EXPECT_EQ(calls.texts[0].y, 20);
    // The second text shows that the anchor is recovered from the already fitted rectangle: x plus
    // offset is 50 again, as 38 + 12 for alignment 1 and 43 + 7 for alignment 2.
    node->SetText("X");
    EXPECT_EQ(node->GetBounds(), c.second);
    EXPECT_EQ(node->mTextXOffset, c.secondOffset);
  }

  // Without a font: 2 pixels around the anchor.
  LuNodePtr none(new LuTextNode(nullptr, kWhite, LuRect(40, 10, 1, 1), 10, 10, "X", 0, true));
  EXPECT_EQ(none->GetBounds(), LuRect(48, 18, 4, 4));
  // Without shrinking, or for a framed node, the rectangle stays.
  LuNodePtr fixed(new LuTextNode(font.get(), kWhite, LuRect(40, 10, 1, 1), 10, 10, "XXi", 0, false));
  EXPECT_EQ(fixed->GetBounds(), LuRect(40, 10, 1, 1));
  LuTextNode* framed = new LuTextNode(font.get(), kWhite, LuRect(40, 10, 1, 1), 10, 10, "", 0, true);
  LuNodePtr hold(framed);
  // The frame flag is set after the constructor has already fitted the node, so `before` is read
  // only now. From here on a change of text must not refit it.
  framed->mFramed = true;
  LuRect before = framed->GetBounds();
  framed->SetText("XXi");
  EXPECT_EQ(framed->GetBounds(), before);
}

TEST_F(TextNodeTest, RectangleFormsKeepTheirRectangleAndOffsets) {
  LuNodePtr a(new LuTextNode(font.get(), kWhite, LuRect(5, 6, 70, 20), 3, 15, kBlue, kGreen, "XX", 1));
  LuNodePtr b(new LuTextNode(font.get(), kWhite, LuRect(5, 6, 70, 20), 3, 15, kBlue, "XX", 1));
  LuTextNode* ta = static_cast<LuTextNode*>(a.get());
  EXPECT_EQ(ta->GetBounds(), LuRect(5, 6, 70, 20));
  EXPECT_EQ(ta->mTextXOffset, 3);
  EXPECT_TRUE(ta->mFilled && ta->mFramed);
  EXPECT_EQ(ta->mAlignment, 1);
  // Twelve X need 120 pixels, more than the rectangle's 70, yet a node with a given rectangle is
  // not refitted when its text changes.
  ta->SetText("XXXXXXXXXXXX");
  EXPECT_EQ(ta->GetBounds(), LuRect(5, 6, 70, 20));
  LuTextNode* tb = static_cast<LuTextNode*>(b.get());
  EXPECT_TRUE(tb->mFilled);
  EXPECT_FALSE(tb->mFramed);
  // (5, 6) is the rectangle's first pixel, so the left and top edges count as inside.
  EXPECT_TRUE(b->SetMousePath(5, 6)) << "the rectangle's hit test";
}

TEST_F(TextNodeTest, ColourRedrawsMarginResizesWithoutRedraw) {
  LuTextNode* node = new LuTextNode(font.get(), kWhite, "XXXX", 0);
  FakeTop top(node);
  // A colour change leaves the size alone, so one request for the present rectangle is enough,
  // unlike the old and new pair that SetText makes.
  node->SetColor(kGreen);
  EXPECT_EQ(node->mTextColor, kGreen);
  ASSERT_EQ(top.invalidations.size(), 1u);
  EXPECT_EQ(top.invalidations[0], std::make_pair(LuRect(0, -12, 48, 18), 0));
  // The width becomes 40 + 2 * 6 = 52 at once, but the request count stays at 1, so the new margin
  // reaches the screen only with a later redraw.
  node->SetMargin(6);
  EXPECT_EQ(node->mTextXOffset, 6);
  EXPECT_EQ(node->GetBounds().w, 52u);
  EXPECT_EQ(top.invalidations.size(), 1u);
  node->SetText("X");
  EXPECT_EQ(node->GetBounds().w, 22u) << "the new margin applies from then on";
}

TEST_F(TextNodeTest, UpdateBoundsRefitsTheRectangleAroundThePresentText) {
  LuTextNode* sized = new LuTextNode(font.get(), kWhite, "XXXX", 0);
  FakeTop top(sized);
  // Writing the field changes nothing by itself. UpdateBounds applies it, cutting 48 to 30, and
  // requests the old and then the new rectangle.
  sized->mMaxWidth = 30;
  sized->UpdateBounds();
  EXPECT_EQ(sized->GetBounds(), LuRect(0, -12, 30, 18));
  ASSERT_EQ(top.invalidations.size(), 2u);
  EXPECT_EQ(top.invalidations[0], std::make_pair(LuRect(0, -12, 48, 18), 0));
  EXPECT_EQ(top.invalidations[1], std::make_pair(LuRect(0, -12, 30, 18), 0));

  // A node with a given rectangle is fitted around its text, the anchor
  // (rectangle corner plus text offsets) kept in place.
  LuNodePtr hold(new LuTextNode(font.get(), kWhite, LuRect(40, 10, 1, 1), 10, 10, "XX", 0, false));
  LuTextNode* given = static_cast<LuTextNode*>(hold.get());
  EXPECT_EQ(given->GetBounds(), LuRect(40, 10, 1, 1));
  const int w = font->TextWidth("XX", 0, 2147483647);
  // The anchor is (40 + 10, 10 + 10) = (50, 20). The offsets are rewritten to 2 and 12 together
  // with the corner (48, 8), so corner plus offsets still gives the anchor. This works although
  // the node was built without shrinking.
  given->UpdateBounds();
  EXPECT_EQ(given->GetBounds(), LuRect(48, 8, static_cast<uint32_t>(w + 4), 18));
  EXPECT_EQ(given->mTextXOffset, 2);
  EXPECT_EQ(given->mTextYOffset, 12);
}

TEST_F(TextNodeTest, SetTextObserver) {
  LuTextNode* node = new LuTextNode(font.get(), kWhite, "", 0);
  LuNodePtr hold(node);
  LuEventOutlet outlet;
  ConnectionManager::_Connect(outlet, node->mSetTextObserver);
  const char* text = "XXX";
  // An outlet hands over a pointer to the value, and the value here is itself a char pointer,
  // hence the address of `text`. Three X give 30 + 8 = 38.
  outlet.Notify(&text, nullptr);
  EXPECT_STREQ(node->GetText(), "XXX");
  EXPECT_EQ(node->GetBounds().w, 38u);
}

// ---------------------------------------------------------------------------
// Numbers and dates

TEST_F(TextNodeTest, NumbersAndDateParts) {
  LuNodePtr hold(new LuTextNode(font.get(), kWhite, "", 0));
  LuTextNode* node = static_cast<LuTextNode*>(hold.get());
  node->SetValue(-42);
  EXPECT_STREQ(node->GetText(), "-42");
  EXPECT_EQ(node->GetValue(), -42);
  node->SetText(7);
  EXPECT_EQ(node->GetValue(), 7);

  // The parts are day, month and year, split at the dashes. A text without a dash gives its number
  // for all three, as "12" does. A part left empty beside a dash gives 1, so "12--2004" has month
  // 1, while the wholly empty text has day 0. The ODBC form adds 2000 to the short years here:
  // "3-4-7" becomes 2007-04-03.
  struct Case {
    const char* text;
    int day, month, year;
    const char* odbc;
  };
  for (const Case& c :
       {Case{"03-04-2012", 3, 4, 2012, "{d '2012-04-03'}"}, Case{"3-4-7", 3, 4, 7, "{d '2007-04-03'}"},
        Case{"25-12-12", 25, 12, 12, "{d '2012-12-25'}"}, Case{"12", 12, 12, 12, "{d '2012-12-12'}"},
        Case{"12--2004", 12, 1, 2004, "{d '2004-01-12'}"}, Case{"-5-2007", 1, 5, 2007, "{d '2007-05-01'}"},
        Case{"5-6-", 5, 6, 1, "{d '2001-06-05'}"}, Case{"", 0, 1, 1, "{d '2001-01-00'}"}}) {
    SCOPED_TRACE(c.text);
    node->SetText(c.text);
    EXPECT_EQ(node->GetDay(), c.day);
    EXPECT_EQ(node->GetMonth(), c.month);
    EXPECT_EQ(node->GetYear(), c.year);
    EXPECT_STREQ(node->GetOdbcDate().c_str(), c.odbc);
  }
  // Numbers beyond the int range saturate, in the value and in each part.
  struct Far {
    const char* text;
    int value, day, month, year;
  };
  // 4294967296 is 2^32 and 4294967297 is 2^32 + 1: cut to 32 bits they would pass for 0 and 1. In
  // the last text the second dash serves twice. The month reads " -2147483649" and saturates at
  // INT_MIN, and the year reads the digits after that dash and saturates at INT_MAX.
  for (const Far& c :
       {Far{"4294967296", INT_MAX, INT_MAX, INT_MAX, INT_MAX}, Far{"-99999999999", INT_MIN, 1, INT_MAX, 1},
        Far{"99999999999-4294967297-8589934593", INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        Far{"7- -2147483649", 7, 7, INT_MIN, INT_MAX}}) {
    SCOPED_TRACE(c.text);
    node->SetText(c.text);
    EXPECT_EQ(node->GetValue(), c.value);
    EXPECT_EQ(node->GetDay(), c.day);
    EXPECT_EQ(node->GetMonth(), c.month);
    EXPECT_EQ(node->GetYear(), c.year);
    node->GetDate();  // far parts are no overflow
  }
}

TEST_F(TextNodeTest, TodaysDateRoundTrips) {
  LuNodePtr hold(new LuTextNode(font.get(), kWhite, "", 0));
  LuTextNode* node = static_cast<LuTextNode*>(hold.get());
  // The clock is read before SetDate(0), which stands for the present day. If the day turns in
  // between, the strings differ and the expectation is worked out again below.
  time_t now = time(nullptr);
  node->SetDate(0);
  struct tm today;
  localtime_r(&now, &today);
  char want[16];
  strftime(want, sizeof want, "%d-%m-%Y", &today);
  if (strcmp(node->GetText(), want) != 0) {  // midnight passed in between
    now = time(nullptr);
    localtime_r(&now, &today);
    strftime(want, sizeof want, "%d-%m-%Y", &today);
  }
  EXPECT_STREQ(node->GetText(), want);
  EXPECT_EQ(strlen(node->GetText()), 10u);
  EXPECT_EQ(node->GetDay(), today.tm_mday);
  EXPECT_EQ(node->GetMonth(), today.tm_mon + 1);
  EXPECT_EQ(node->GetYear(), today.tm_year + 1900);
  // The text holds no time of day, so the way back is checked by day, month and year and not by
  // comparing time_t values.
  time_t back = node->GetDate();
  struct tm got;
  localtime_r(&back, &got);
  EXPECT_EQ(got.tm_mday, today.tm_mday);
  EXPECT_EQ(got.tm_mon, today.tm_mon);
  EXPECT_EQ(got.tm_year, today.tm_year);
  char odbc[64];
  snprintf(odbc, sizeof odbc, "{d '%04d-%02d-%02d'}", today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);
  EXPECT_STREQ(node->GetOdbcDate().c_str(), odbc);

  node->SetDate(86400 * 365);  // 1 January 1971, in any time zone within a day
  EXPECT_NE(strstr(node->GetText(), "-1971"), nullptr) << node->GetText();
}

// ---------------------------------------------------------------------------
// Frame counter and view-info node

TEST_F(TextNodeTest, FrameCounterShowsFiftyFpsAtTwentyMsAndChangesAtMostEvery201Ms) {
  LuFrameCounterNode* counter = new LuFrameCounterNode(font.get(), kWhite, LuRect(0, 0, 1, 1), 5, 15, 0);
  FakeTop top(counter);
  EXPECT_TRUE(counter->mShrinkToText) << "the form without colours shrinks around its text";
  EXPECT_TRUE(counter->IsEnabled());
  EXPECT_STREQ(counter->GetText(), "");
  std::vector<unsigned> changes;
  // Frames arrive 20 ms apart, from 0 to 800 ms. The rate spans ten frames, so at 220 ms it
  // compares with the time 20 and gets 10 * 1000 / 200 = 50.00.
  for (unsigned call = 0; call <= 40; ++call) {
    size_t before = top.invalidations.size();
    counter->PerformTask(call * 20, call);
    if (top.invalidations.size() != before) changes.push_back(call * 20);
    if (call == 11) {
      EXPECT_STREQ(counter->GetText(), "50.00 fps");
    }
  }
  EXPECT_STREQ(counter->GetText(), "50.00 fps");
  // A change needs more than 200 ms since the last one, and with frames at multiples of 20 the
  // first to qualify is 220, then 440 and 660. The next, 880, lies past the loop's end. The
  // redraws at 440 and 660 come although the rate is still 50.
  EXPECT_EQ(changes, (std::vector<unsigned>{220, 440, 660}));
  ASSERT_FALSE(top.invalidations.empty());
  for (auto& inv : top.invalidations) EXPECT_EQ(inv.second, 1) << "redraws go to pass 1";
  EXPECT_EQ(counter->GetBounds().x + counter->mTextXOffset, 5) << "the anchor stays";

  // Early frames read low: the first change compares with sample 0.
  LuNodePtr fresh(new LuFrameCounterNode(font.get(), kWhite, LuRect(0, 0, 1, 1), 5, 15, kBlue, 0));
  // Sample 0 still holds time 0, so ten frames are spread over 400 ms: 10000 / 400 = 25.00.
  static_cast<LuFrameCounterNode*>(fresh.get())->PerformTask(400, 0);
  EXPECT_STREQ(static_cast<LuTextNode*>(fresh.get())->GetText(), "25.00 fps");
  EXPECT_TRUE(static_cast<LuTextNode*>(fresh.get())->mFilled);

  top.invalidations.clear();
  counter->Invalidate(LuRect(1, 2, 3, 4), 2);
  ASSERT_EQ(top.invalidations.size(), 1u);
  EXPECT_EQ(top.invalidations[0], std::make_pair(LuRect(1, 2, 3, 4), 2)) << "other passes pass through";
}

// Logs the clip it is drawn with.
template <class Base>
class Logged : public Base {
 public:
  template <class... A>
  Logged(std::vector<std::pair<std::string, LuRect>>* log, std::string name, A&&... args)
      : Base(std::forward<A>(args)...), mLog(log), mName(std::move(name)) {}
  void Draw(LuCanvas& canvas) override {
    // The entry is written before the base draws, so the log follows the drawing order and holds
    // the clip the node was handed.
    mLog->push_back({mName, canvas.ClipRect()});
    Base::Draw(canvas);
  }
  // The vector is not owned and has to outlive the node. The test below declares it before the
  // view for that reason.
  std::vector<std::pair<std::string, LuRect>>* mLog;
  std::string mName;
};

TEST_F(TextNodeTest, FrameCounterIsRedrawnAfterThePanelBehindIt) {
  std::vector<std::pair<std::string, LuRect>> log;
  LuSurfacePtr screen = MakeSurface(60, 40, 0);
  LuTypedNode<LuNodeView> view(new LuNodeView(screen));
  auto* panel = new Logged<LuRectangleNode>(&log, "panel", LuRect(0, 0, 60, 40), kBlue);
  auto* counter =
      new Logged<LuFrameCounterNode>(&log, "counter", font.get(), kWhite, LuRect(10, 5, 30, 20), 2, 20, kGreen, 0);
  view->SetChild(new LuGroupNode(panel, counter));
  // The first Update draws the whole tree. Clearing the log afterwards leaves only the draws
  // caused by the two changes below.
  view->Update();
  log.clear();

  counter->SetText("XX");                  // pass 1
  // Shrinking the panel dirties its old and new area, joined to (0, 0, 60, 40) in pass 0. The
  // counter's request was made earlier but belongs to pass 1, so it is still drawn last.
  panel->SetBounds(LuRect(0, 0, 60, 30));  // pass 0
  view->Update();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front().first, "panel");
  EXPECT_EQ(log.front().second, LuRect(0, 0, 60, 40)) << "pass 0 first";
  EXPECT_EQ(log.back().first, "counter");
  EXPECT_EQ(log[log.size() - 2].first, "panel");
  EXPECT_EQ(log.back().second, LuRect(10, 5, 30, 20)) << "then the counter's own pass";
  EXPECT_EQ(log[log.size() - 2].second, counter->GetBounds());
  // The text starts at 10 + 2 = 12 with its baseline at 5 + 20 = 25, so the first X covers rows 15
  // to 24 and holds (13, 20). The point (13, 12) lies above it in the green fill, and (5, 12) lies
  // left of the counter on the panel.
  EXPECT_EQ(Px(screen, 13, 20), Rgba(255, 255, 255)) << "the text ends up on top";
  EXPECT_EQ(Px(screen, 13, 12), Rgba(0, 255, 0));
  EXPECT_EQ(Px(screen, 5, 12), Rgba(0, 0, 255));
}

TEST_F(TextNodeTest, ViewInfoShowsTheMeanOfTheLastTenValues) {
  LuViewInfoNode* node = new LuViewInfoNode(font.get(), kWhite, LuRect(0, 0, 50, 20), 2, 14, 0);
  LuNodePtr hold(node);
  LuEventOutlet outlet;
  ConnectionManager::_Connect(outlet, node->mValueObserver);
  // The sum is divided by ten even before ten values have arrived: (10 + 20 + 30) / 10 = 6.
  for (int v : {10, 20, 30}) outlet.Notify(&v, nullptr);
  EXPECT_STREQ(node->GetText(), "6");
  for (int i = 0; i < 10; ++i) {
    int v = 100;
    outlet.Notify(&v, nullptr);
  }
  EXPECT_STREQ(node->GetText(), "100") << "older values drop out";
  LuNodePtr other(new LuViewInfoNode(font.get(), kWhite, LuRect(0, 0, 50, 20), 2, 14, kBlue, kGreen, 0));
  LuViewInfoNode* v2 = static_cast<LuViewInfoNode*>(other.get());
  LuEventOutlet o2;
  ConnectionManager::_Connect(o2, v2->mValueObserver);
  // One value against nine empty slots sums to -15, and -15 / 10 gives -1, where rounding down
  // would give -2.
  int minus = -15;
  o2.Notify(&minus, nullptr);
  EXPECT_STREQ(v2->GetText(), "-1") << "truncated toward zero";
  EXPECT_TRUE(v2->mFramed);
}

}  // namespace
