#ifndef LUMORA_NODES_TEXT_NODE_H
#define LUMORA_NODES_TEXT_NODE_H

// A single line of text in one font and colour on a rectangle (which may be
// filled and framed behind the text).
//
// The text hangs from an anchor point at (rectangle x + text x offset,
// rectangle y + text y offset): the y offset reaches the baseline, and the
// alignment tells whether the anchor is the left end (0), the right end (1)
// or the middle (2) of the text.
//
// Size-to-text: every SetText sizes the rectangle to margin + text width +
// margin (cut to the maximum width when one is set) by font height + 4,
// with the baseline on y = 0; the rectangle's x stays. Shrink-to-text (only
// for a node neither filled nor framed): every SetText fits the rectangle
// 2 pixels around the text, keeping the anchor where it is.
//
// A text wider than the maximum width is cut and ended with "...".

#include <ctime>

#include "foundation/event_outlet.h"
#include "foundation/lustring.h"
#include "graphics/font.h"
#include "nodes/rectangle_node.h"

// The local date of t (seconds since 1970; 0: now) as day-month-year,
// "%d-%m-%Y"; empty when the time has no local date.
Lustring LuDateText(unsigned int t);
// "{d 'YYYY-MM-DD'}" of the parts; one- and two-digit years count from
// 2000, months and days below 10 get a leading 0.
Lustring LuOdbcDate(int year, int month, int day);
// Now's local time of day on the given date, as mktime settles it (parts
// out of their range roll over); parts anywhere in the int range are no
// overflow. Now itself when now has no local time.
time_t LuLocalDate(int year, int month, int day);

class LuTextNode : public LuRectangleNode {
 public:
  enum { kAlignLeft = 0, kAlignRight = 1, kAlignCentre = 2 };

  // Given rectangle and text offsets, filled and framed.
  LuTextNode(LuFont* font, const LuColor& colour, const LuRect& rect, int xOffset, int yOffset, const LuColor& fill,
             const LuColor& frame, const char* text, int alignment);
  // Given rectangle and text offsets, filled.
  LuTextNode(LuFont* font, const LuColor& colour, const LuRect& rect, int xOffset, int yOffset, const LuColor& fill,
             const char* text, int alignment);
  // Given rectangle and text offsets, neither filled nor framed; with
  // shrinkToText the rectangle is fitted around the text at once and on
  // every SetText.
  LuTextNode(LuFont* font, const LuColor& colour, const LuRect& rect, int xOffset, int yOffset, const char* text,
             int alignment, bool shrinkToText);
  // Sized to the text (margin 4) on every SetText:
  LuTextNode(LuFont* font, const LuColor& colour, int maxWidth, const LuColor& fill, const LuColor& frame,
             const char* text, int alignment);
  LuTextNode(LuFont* font, const LuColor& colour, const LuColor& fill, const LuColor& frame, const char* text,
             int alignment);
  LuTextNode(LuFont* font, const LuColor& colour, const LuColor& fill, const char* text, int alignment);
  LuTextNode(LuFont* font, const LuColor& colour, int maxWidth, const char* text, int alignment);
  LuTextNode(LuFont* font, const LuColor& colour, const char* text, int alignment);

  // Stores the text (null counts as empty), invalidates the old bounds,
  // resizes or fits the rectangle as the node is set up to, invalidates the
  // new bounds.
  void SetText(const char* text);
  void SetText(int value);
  void SetValue(int value) { SetText(value); }
  // The local date of t (seconds since 1970; 0: now) as day-month-year,
  // "%d-%m-%Y".
  void SetDate(unsigned int t);

  const char* GetText() const { return mText.c_str(); }
  // The text as a decimal integer, saturated (foundation/text_numbers.h).
  int GetValue() const;
  // The parts of a day-month-year text, read as GetValue reads; a part that
  // is missing or empty reads as 1.
  int GetDay() const;
  int GetMonth() const;
  int GetYear() const;
  // Now, with the day, month and year of the text.
  time_t GetDate() const;
  // "{d 'YYYY-MM-DD'}"; one- and two-digit years count from 2000.
  Lustring GetOdbcDate() const;

  // Sets the text colour and redraws.
  void SetColor(const LuColor& colour);
  // Margin and text x offset := m, width := m + text width + m. Nothing is
  // redrawn.
  void SetMargin(int m);
  // Recomputes the rectangle around the present text (after a change of
  // font, margin or maximum width): sized to the text when the node sizes
  // itself, else fitted around it keeping the anchor. Old and new areas are
  // redrawn (pass 0).
  void UpdateBounds();

  void Draw(LuCanvas& canvas) override;

  // Connecting a `char const*` outlet here calls SetText.
  LuEventObserver mSetTextObserver;
  Lustring mText;
  int mTextXOffset = 0;
  int mTextYOffset = 0;
  int mAlignment = kAlignLeft;
  LuFont* mFont = nullptr;  // not owned; null draws no text
  LuColor mTextColor;
  bool mSizeToText = false;
  bool mShrinkToText = false;
  int mMaxWidth = 0;  // 0: none
  int mMargin = 4;

 protected:
  // The initialisation every form shares: the rectangle node of `shape`,
  // the text (null counts as empty), offsets, alignment, font and colour.
  LuTextNode(const Shape& shape, LuFont* font, const LuColor& colour, int xOffset, int yOffset, const char* text,
             int alignment);

  void SetTextCallback(const char* const& text, void* sender);
  static constexpr LuEventCallback SetTextStaticCallback = LuMemberCallback<&LuTextNode::SetTextCallback>;

  short TextWidth() const;

 private:
  // The common set-up of the sized-to-text forms.
  void InitSized(int maxWidth, const char* text);
  void SizeToText();
  void FitAroundText();
};

#endif
