/*
 * Lays out and draws one line of text around an anchor point, and converts that text to and from
 * integers and day-month-year dates. SetText stores a new text and then, depending on the node's
 * flags, lets SizeToText or FitAroundText set the rectangle and the text offsets together. Draw
 * places the text from the rectangle, the offsets and the alignment, so rectangle and offsets have
 * to change as a pair. The date getters keep no parsed state: they split mText at its dashes on
 * each call.
 */
#include "nodes/text_node.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/text_numbers.h"
#include "graphics/canvas.h"

// ---------------------------------------------------------------------------
// Construction

LuTextNode::LuTextNode(const Shape& shape, LuFont* font, const LuColor& colour, int xOffset, int yOffset,
                       const char* text, int alignment)
    : LuRectangleNode(shape),
      mSetTextObserver(SetTextStaticCallback, this),
      mText(text ? text : ""),
      mTextXOffset(xOffset),
      mTextYOffset(yOffset),
      mAlignment(alignment),
      mFont(font),
      mTextColor(colour) {}

LuTextNode::LuTextNode(LuFont* font, const LuColor& colour, const LuRect& rect, int xOffset, int yOffset,
                       const LuColor& fill, const LuColor& frame, const char* text, int alignment)
    : LuTextNode(Shape::Of(rect, fill, frame), font, colour, xOffset, yOffset, text, alignment) {}

LuTextNode::LuTextNode(LuFont* font, const LuColor& colour, const LuRect& rect, int xOffset, int yOffset,
                       const LuColor& fill, const char* text, int alignment)
    : LuTextNode(Shape::Of(rect, fill), font, colour, xOffset, yOffset, text, alignment) {}

LuTextNode::LuTextNode(LuFont* font, const LuColor& colour, const LuRect& rect, int xOffset, int yOffset,
                       const char* text, int alignment, bool shrinkToText)
    : LuTextNode(Shape::Of(rect), font, colour, xOffset, yOffset, text, alignment) {
  // The shared constructor has already stored the text but fitted nothing, so SetText runs again
  // once the flag is set.
  mShrinkToText = shrinkToText;
  if (mShrinkToText) SetText(text);
}

// The sized forms start from an empty rectangle and text; InitSized sets
// both.
LuTextNode::LuTextNode(LuFont* font, const LuColor& colour, int maxWidth, const LuColor& fill, const LuColor& frame,
                       const char* text, int alignment)
    : LuTextNode(Shape::Of(LuRect(), fill, frame), font, colour, 0, 0, nullptr, alignment) {
  InitSized(maxWidth, text);
}

LuTextNode::LuTextNode(LuFont* font, const LuColor& colour, const LuColor& fill, const LuColor& frame, const char* text,
                       int alignment)
    : LuTextNode(Shape::Of(LuRect(), fill, frame), font, colour, 0, 0, nullptr, alignment) {
  InitSized(0, text);
}

LuTextNode::LuTextNode(LuFont* font, const LuColor& colour, const LuColor& fill, const char* text, int alignment)
    : LuTextNode(Shape::Of(LuRect(), fill), font, colour, 0, 0, nullptr, alignment) {
  InitSized(0, text);
}

LuTextNode::LuTextNode(LuFont* font, const LuColor& colour, int maxWidth, const char* text, int alignment)
    : LuTextNode(Shape::Of(LuRect()), font, colour, 0, 0, nullptr, alignment) {
  InitSized(maxWidth, text);
}

LuTextNode::LuTextNode(LuFont* font, const LuColor& colour, const char* text, int alignment)
    : LuTextNode(Shape::Of(LuRect()), font, colour, 0, 0, nullptr, alignment) {
  InitSized(0, text);
}

void LuTextNode::InitSized(int maxWidth, const char* text) {
  // SetText picks the layout from mSizeToText and measures with the other two, so all three are
  // set before it. A maxWidth of 0 leaves the width uncut. Without a font nothing is measured and
  // the rectangle stays empty.
  mSizeToText = true;
  mMaxWidth = maxWidth;
  mMargin = 4;
  // No parent yet, so the invalidations of SetText go nowhere.
  SetText(text);
}

void LuTextNode::SetTextCallback(const char* const& text, void*) { SetText(text); }

// ---------------------------------------------------------------------------
// Text and layout

short LuTextNode::TextWidth() const { return mFont ? mFont->TextWidth(mText.c_str(), 0, kAllText) : 0; }

void LuTextNode::SetText(const char* text) {
  mText = text ? text : "";
  Invalidate(mRect, 0);
  // TextWidth measures mText, so the new text must be stored by now. A filled or framed rectangle
  // that is not sized to the text keeps its size, and Draw clips the text to it.
  if (mSizeToText && mFont) {
    SizeToText();
  } else if (mShrinkToText && !mFilled && !mFramed) {
    FitAroundText();
  }
  Invalidate(mRect, 0);
}

void LuTextNode::UpdateBounds() {
  Invalidate(mRect, 0);
  if (mSizeToText && mFont) {
    SizeToText();
  } else {
    // Unlike SetText, this also fits a node that is filled, framed or not set to shrink. A
    // size-to-text node without a font ends here too and gets the 4 by 4 box.
    FitAroundText();
  }
  Invalidate(mRect, 0);
}

void LuTextNode::SetText(int value) {
  // The longest 32-bit value, -2147483648, needs 11 characters and the terminating null.
  char buffer[16];
  snprintf(buffer, sizeof buffer, "%d", value);
  SetText(buffer);
}

// Needs a font; the callers check. With ascent 10, height 13, margin 4 and a text 30 wide, the
// rectangle gets y -12, width 38 and height 17, and the y offset 12 brings the baseline to 0. A
// maximum width of 20 would cut the 38 to 20.
void LuTextNode::SizeToText() {
  const int ascent = mFont->ascent;
  int width = mMargin + TextWidth() + mMargin;
  if (mMaxWidth >= 1 && width > mMaxWidth) width = mMaxWidth;
  mRect.y = -2 - ascent;
  // A negative margin can make the sum negative, which the cast would turn into a huge unsigned
  // width.
  mRect.w = static_cast<uint32_t>(std::max(width, 0));
  mRect.h = static_cast<uint32_t>(std::max(mFont->height + 4, 0));
  mTextXOffset = mMargin;
  mTextYOffset = ascent + 2;
}

void LuTextNode::FitAroundText() {
  // The anchor is worked out before the rectangle and offsets it depends on are overwritten.
  // Example: x 10 and offset 5 give anchor 15; a centred text 31 wide gives left 17, so x becomes
  // -2, the width 35 and the offset 17, which is anchor 15 again.
  const int anchorX = mRect.x + mTextXOffset;
  const int anchorY = mRect.y + mTextYOffset;
  if (!mFont) {
    mRect = LuRect(anchorX - 2, anchorY - 2, 4, 4);
    mTextXOffset = mTextYOffset = 2;
    return;
  }
  const int w = TextWidth();
  const int ascent = mFont->ascent;
  int left;
  switch (mAlignment) {
    case kAlignRight:
      left = w + 2;
      break;
    case kAlignCentre:
      left = w / 2 + 2;
      break;
    default:
      left = 2;
      break;
  }
  mRect = LuRect(anchorX - left, anchorY - ascent - 2, static_cast<uint32_t>(std::max(w + 4, 0)),
                 static_cast<uint32_t>(std::max(mFont->height + 4, 0)));
  mTextXOffset = left;
  mTextYOffset = ascent + 2;
}

void LuTextNode::SetColor(const LuColor& colour) {
  mTextColor = colour;
  Invalidate(mRect, 0);
}

void LuTextNode::SetMargin(int m) {
  mMargin = m;
  mTextXOffset = m;
  // The maximum width is not applied here; SizeToText applies it at the next layout.
  mRect.w = static_cast<uint32_t>(std::max(m + TextWidth() + m, 0));
}

void LuTextNode::Draw(LuCanvas& canvas) {
  if (canvas.IsClipped(mRect)) return;
  // Keeps a text wider than the rectangle from spilling out. The early return comes before the
  // push, so push and pop stay paired.
  canvas.PushClipRect(mRect);
  LuRectangleNode::Draw(canvas);
  if (mFont) {
    const int w = TextWidth();
    int dx = 0;
    if (mAlignment == kAlignRight)
      dx = -w;
    else if (mAlignment == kAlignCentre)
      dx = -(w / 2);
    const int x = mRect.x + dx + mTextXOffset;
    const int y = mRect.y + mTextYOffset;
    // With maximum 100, margin and x offset 4 and left alignment, a text 94 wide is drawn whole
    // (98), while one 97 wide (101) is cut to 100 - 4 = 96 pixels. The room is clamped because the
    // cast to short could otherwise wrap.
    if (mMaxWidth > 0 && mMargin + w > mMaxWidth) {
      // The room from the text's start to the rectangle's cut-off right end,
      // measured inside the rectangle so that it does not depend on where
      // the node sits.
      const int available = std::min(std::max(mMaxWidth - (dx + mTextXOffset), SHRT_MIN), SHRT_MAX);
      canvas.DrawTextWithEllipses(static_cast<short>(available), mFont, x, y, mTextColor, mText.c_str(), false, 0,
                                  kAllText, false);
    } else {
      canvas.DrawText(mFont, x, y, LuFill(mTextColor), mText.c_str(), false, 0, kAllText, false);
    }
  }
  canvas.PopClipRect();
}

// ---------------------------------------------------------------------------
// Numbers and dates

int LuTextNode::GetValue() const { return LuTextToInt(mText.c_str()); }

Lustring LuDateText(unsigned int t) {
  time_t when = t ? static_cast<time_t>(t) : time(nullptr);
  struct tm local;
  char buffer[32] = "";
  // When the conversion fails the buffer is still empty, and so is the result.
  if (localtime_r(&when, &local)) strftime(buffer, sizeof buffer, "%d-%m-%Y", &local);
  return Lustring(buffer);
}

Lustring LuOdbcDate(int year, int month, int day) {
  auto twoDigits = [](int v) {
    Lustring s;
    if (v <= 9) s += "0";
    s += v;
    return s;
  };
  Lustring result("{d '");
  // Year 5 becomes 2005 and 23 becomes 2023; 1999 is written as it is.
  if (year <= 99) result += "20";
  if (year <= 9) result += "0";
  result += year;
  result += "-";
  result += twoDigits(month);
  result += "-";
  result += twoDigits(day);
  result += "'}";
  return result;
}

void LuTextNode::SetDate(unsigned int t) { SetText(LuDateText(t).c_str()); }

namespace {

// The number at text + p + 1 where p is the position of a dash (-1 for
// none); 1 when that is the end of the text or another dash.
int PartAfter(const char* text, int p) {
  const int length = static_cast<int>(strlen(text));
  // A dash here ends an empty part and is not a minus sign: in "15--2023" the month reads as 1.
  if (p + 1 >= length || text[p + 1] == '-') return 1;
  return LuTextToInt(text + p + 1);
}

// from may equal the text's length; strchr then sees only the terminating null and finds no dash.
int DashAfter(const char* text, int from) {
  const char* dash = strchr(text + from, '-');
  return dash ? static_cast<int>(dash - text) : -1;
}

}  // namespace

int LuTextNode::GetDay() const {
  const char* text = mText.c_str();
  return text[0] == '-' ? 1 : LuTextToInt(text);
}

int LuTextNode::GetMonth() const {
  const char* text = mText.c_str();
  return PartAfter(text, DashAfter(text, 0));
}

int LuTextNode::GetYear() const {
  const char* text = mText.c_str();
  // In "05-11-2023" the inner search finds the dash at 2, the outer one, starting at 3, the dash
  // at 5, and the year is read from 6.
  return PartAfter(text, DashAfter(text, DashAfter(text, 0) + 1));
}

time_t LuLocalDate(int year, int month, int day) {
  time_t now = time(nullptr);
  struct tm local;
  if (!localtime_r(&now, &local)) return now;
  // The parts may be anywhere in the int range: the offsets are taken in
  // 64 bits and kept in that range.
  auto fit = [](long long v) {
    return static_cast<int>(std::min<long long>(INT_MAX, std::max<long long>(INT_MIN, v)));
  };
  local.tm_mday = day;
  // tm_mon counts from 0 and tm_year from 1900, so November 2023 is stored as 10 and 123.
  local.tm_mon = fit(month - 1LL);
  local.tm_year = fit(year - 1900LL);
  return mktime(&local);
}

time_t LuTextNode::GetDate() const { return LuLocalDate(GetYear(), GetMonth(), GetDay()); }

// The parts are not checked against the calendar: "31-02-2023" gives 2023-02-31 here, while
// GetDate rolls over to 3 March.
Lustring LuTextNode::GetOdbcDate() const { return LuOdbcDate(GetYear(), GetMonth(), GetDay()); }
