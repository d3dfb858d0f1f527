// The formatted-text node: layout of the mark-up into segments, drawing and
// link handling.

#include "richtext/formatted_text.h"

#include <climits>

#include "graphics/asset_manager.h"
#include "graphics/canvas.h"
#include "graphics/fill.h"
#include "nodes/group_node.h"
#include "nodes/node_cursor.h"
#include "nodes/offset_nodes.h"
#include "nodes/picture_node.h"
#include "richtext/formatted_text_values.h"

using formattedtext::HeightValue;
using formattedtext::IsWhite;
using formattedtext::kMaxSize;
using formattedtext::PlainSize;
using formattedtext::WidthValue;

namespace {

typedef LuFormattedTextNode::Segment Segment;
typedef LuFormattedTextNode::SegmentPtr SegmentPtr;
typedef LuFormattedTextNode::Tag Tag;

// Container sizes stop growing here, so sums of clamped sizes stay far
// from overflowing int however many blocks a text holds.
const int kMaxExtent = 1 << 24;
// The longest run measured at once; a longer one goes on as a new run on
// the same line.
const long kMaxRun = 32767;
// The longest entity name looked for before the "&" counts as text.
const long kMaxEntityName = 32;

// Callers widen to long long before adding, so the sum itself cannot overflow int before it is
// clamped here.
int Limit(long long v) { return v > kMaxExtent ? kMaxExtent : v < -kMaxExtent ? -kMaxExtent : static_cast<int>(v); }

int FontHeight(LuFont* f) { return f ? f->height : 0; }
int FontAscent(LuFont* f) { return f ? f->ascent : 0; }

// An empty run or a missing font measures 0, so the layout can go on without a font.
int Width(LuFont* f, const char* text, long start, long length) {
  if (!f || length <= 0) return 0;
  return f->TextWidth(text, static_cast<unsigned>(start), static_cast<unsigned>(length));
}

// The number of characters from start that fit in avail pixels (the width
// of the first n + 1 exceeds avail), found with the font's MaxFit and
// checked against TextWidth, which the layout measures with.
long Fit(LuFont* f, const char* text, long start, long length, int avail) {
  if (!f) return length;
  if (avail < 0) return 0;
  long n = f->MaxFit(avail, text, static_cast<unsigned>(start), static_cast<unsigned>(length));
  if (n < 0) n = 0;
  if (n > length) n = length;
  // MaxFit gives the starting guess and TextWidth decides. The correction is held to eight
  // characters either way, which bounds the extra measuring on long runs.
  for (int step = 0; step < 8 && n > 0 && Width(f, text, start, n) > avail; ++step) --n;
  for (int step = 0; step < 8 && n < length && Width(f, text, start, n + 1) <= avail; ++step) ++n;
  return n;
}

// An empty run counts as blank too, so TextRun gives it the height of 1 that it gives to runs of
// spaces.
bool AllBlank(const Lustring& text, long start, long length) {
  for (long i = start; i < start + length; ++i)
    if (static_cast<unsigned char>(text[static_cast<unsigned>(i)]) > ' ') return false;
  return true;
}

bool IsCell(const Segment* s) { return s->Is("td") || s->Is("th"); }

// The opening "a" tag that turned a link on.
bool IsLinkStart(const Segment* s) { return s->Is("a") && !s->tag->closing && !s->tag->values[Tag::kHref].empty(); }

}  // namespace

// ---------------------------------------------------------------- segments

Segment::Segment(long f, long s, long n, int px, int py, int pw, int ph, LuFont* fnt, const LuColor& c, bool blank)
    : x(px), y(py), w(pw), h(ph), start(s), length(n), flags(f), font(fnt), colour(c) {
  // A container owns its list from the start. The list holds counted references, and deleting it
  // in the destructor releases the nested segments.
  if (flags & kContainer) children = new Lulist<SegmentPtr>();
  // Blank runs and tags keep the default baseline instead of the font's ascent, so they do not set
  // the line's common baseline in EqualizeBaseLine.
  if (font && !blank) baseline = font->ascent;
}

Segment::~Segment() {
  delete children;
  delete tag;
}

// The size only grows here. Layout passes set it back to 0 before they begin, and BreakLine relies
// on the height being the bottom of what was placed so far.
void Segment::Cover(int px, int py) {
  if (px > w) w = Limit(px);
  if (py > h) h = Limit(py);
}

void Segment::OffsetLine(int dx) {
  if (!children) return;
  Lulist<SegmentPtr>* after = nullptr;
  for (Lulist<SegmentPtr>* it = children->rbegin(); it != children->rend(); it = it->prev) {
    Segment* s = it->value.get();
    if (after && static_cast<long long>(s->x) + s->w > after->value->x) break;
    s->x = Limit(static_cast<long long>(s->x) + dx);
    // The shifted pieces may now reach further right than before, so the container's size is
    // stretched to keep them inside its rectangle.
    Cover(Limit(static_cast<long long>(s->x) + s->w), Limit(static_cast<long long>(s->y) + s->h));
    after = it;
  }
}

// Works on the last line, recognised by the y its pieces share, and lowers them to one baseline.
// With ascents of 20 and 12 the smaller text moves down by 8. An embedded node counts its full
// height as its ascent, so it stands on the baseline. Nested containers on the line stay where
// they are.
void Segment::EqualizeBaseLine() {
  if (!children || children->empty()) return;
  Lulist<SegmentPtr>* first = children->rbegin();
  int lineY = first->value->y;
  int base = 0;
  for (Lulist<SegmentPtr>* it = children->rbegin(); it != children->rend() && it->value->y == lineY; it = it->prev) {
    Segment* s = it->value.get();
    // Remembers the leftmost piece of the line, because the moving loop must start there and can
    // begin only when the largest ascent is known.
    first = it;
    if (s->flags & (kText | kCharacter)) base = s->baseline > base ? s->baseline : base;
    if (s->flags & kNode) base = s->h > base ? s->h : base;
  }
  for (Lulist<SegmentPtr>* it = first; it != children->end(); it = it->next) {
    Segment* s = it->value.get();
    if (s->flags & (kText | kCharacter)) s->y = Limit(static_cast<long long>(s->y) + base - s->baseline);
    if (s->flags & kNode) s->y = Limit(static_cast<long long>(s->y) + base - s->h);
  }
}

void Segment::FinishLine(int maxWidth, int px, int, bool center, bool right) {
  const Lustring* align = tag && tag->present[Tag::kAlign] ? &tag->values[Tag::kAlign] : nullptr;
  if (center || (align && *align == "center")) {
    // px is where the pen stopped, so maxWidth - px is the free room. With 300 and 220, centring
    // shifts the line by 40 and right alignment by 80. The container is then widened to the full
    // width so that the shifted line stays inside it.
    OffsetLine((maxWidth - px) / 2);
    if (w < maxWidth) w = maxWidth;
  }
  if (right || (align && *align == "right")) {
    OffsetLine(maxWidth - px);
    if (w < maxWidth) w = maxWidth;
  }
  EqualizeBaseLine();
}

// ---------------------------------------------------------------- layout

namespace {

// Where the pen of one container's layout pass stands.
struct Pen {
  int x = 0, y = 0;
  // Comparing x with this tells whether the line already holds something, which decides if a wide
  // piece may wrap or must stay.
  int lineX = 0;  // where the current line started
  // While true, TextRun drops leading spaces; the first text, entity or embedded node on the line
  // clears it.
  bool lineStart = true;
  bool link = false;
  bool underline = false;
  // Index of the next tab stop, counted anew after each br tag.
  int tab = 0;
  int ignoredBlocks = 0;  // opening block tags laid out inline (too deep)
};

}  // namespace

class Segment::Layout {
 public:
  Layout(Segment& container, Lustring& source, long from, long count, LuFormattedTextNode& owner, int width,
         long inherited);
  // Lays out the text into the container's children; returns how many
  // characters were consumed.
  long Run();

 private:
  void Add(Segment* seg);
  // Puts seg at the pen and moves the pen past it.
  void Place(Segment* seg);
  void NewLine(int lineY);
  // Ends the current line and starts one below everything laid out.
  void BreakLine();
  void SkipBreaks();
  long TextFlags() const;
  // Entities, pictures and nodes that would pass the right edge after
  // other content start a new line.
  void WrapInline(int width);

  void DropCapital();
  // A run of text up to the next mark-up; false when the pass goes on with
  // another run (a line ended or the run was cut), true when the mark-up
  // at pos is next.
  bool TextRun();
  void Entity();
  // A tag and what it starts or ends; true when it closed this container.
  bool ReadTag();
  void OpenInline(Tag& t, int heading, Segment* seg);
  // A picture or a registered node placed inline; false when there is
  // none.
  bool Embed(Tag& t, Segment* seg);
  void Rule(Tag& t, Segment* seg);
  void CloseInline(const Lustring& name, int heading);
  void CloseBlock(Segment* seg);
  void OpenBlock(Tag& t, Segment* seg);
  long Finish();

  Segment& box;  // the container laid out
  // Not const: TextRun turns white characters into plain spaces in place. The length does not
  // change, so the positions kept in segments stay valid.
  Lustring& text;
  LuFormattedTextNode& node;
  const int maxWidth;
  const char* s;
  long begin, end;
  long pos;
  long stop = -1;  // the next "<" or "&" at or after pos (or end)
  Pen pen;
  // Set by DropCapital when the paragraph begins with one. It is owned by the container's list,
  // not by this pointer.
  Segment* capital = nullptr;
};

long Segment::Reformat(Lustring& text, long begin, long count, LuFormattedTextNode& owner, int maxWidth,
                       long inherited) {
  // Only the outermost pass refills the segment budget. Nested blocks and the second pass over
  // table cells run at a greater depth and draw on what is left of it.
  if (owner.mDepth == 0) owner.mSegmentsLeft = LuFormattedTextNode::kMaxSegments;
  // A width of -1 asks for the natural width and is turned into the largest size; OpenBlock uses
  // it for the first pass over a table. Other negative widths become 0.
  if (maxWidth == -1) maxWidth = kMaxSize;
  if (maxWidth < 0) maxWidth = 0;
  if (maxWidth > kMaxSize) maxWidth = kMaxSize;
  w = h = 0;
  if (!children) children = new Lulist<SegmentPtr>();
  // The old segments go before the pass begins, so laying out a container twice, as happens with
  // table cells, does not double its content.
  children->clear();
  Layout layout(*this, text, begin, count, owner, maxWidth, inherited);
  return layout.Run();
}

Segment::Layout::Layout(Segment& container, Lustring& source, long from, long count, LuFormattedTextNode& owner,
                        int width, long inherited)
    : box(container), text(source), node(owner), maxWidth(width) {
  const long textLength = static_cast<long>(text.length());
  begin = from;
  if (begin < 0) begin = 0;
  if (begin > textLength) begin = textLength;
  // The count is compared with what is left instead of being added first, so a huge count cannot
  // overflow. A negative count means up to the end of the text.
  end = count < 0 || count > textLength - begin ? textLength : begin + count;
  s = text.c_str();
  pos = begin;
  while (pos < end && (s[pos] == ' ' || s[pos] == '\n' || s[pos] == '\r')) ++pos;

  pen.x = pen.lineX = box.leftMargin;
  pen.y = box.topMargin;
  // The underline is the one inline state handed down to a nested block through the argument;
  // fonts and colours come down through the node, which the passes share.
  pen.underline = (inherited & kUnderline) != 0;
  ++node.mDepth;
}

long Segment::Layout::Run() {
  DropCapital();
  while (pos < end) {
    // A nested pass that stops here reports its whole range as consumed. The pass around it then
    // finds itself at the end too, so the layout unwinds level by level without reading further
    // mark-up.
    if (node.mSegmentsLeft <= 0) {
      pos = end;  // the segment budget is spent: the rest is left out
      break;
    }
    if (!TextRun()) continue;
    if (s[pos] == '&') {
      Entity();
      continue;
    }
    // A closing block tag ended this container, so the count covers the text up to and including
    // that tag, and the surrounding pass goes on right after it.
    if (ReadTag()) return pos - begin;
  }
  return Finish();
}

long Segment::Layout::Finish() {
  if (capital) box.Cover(0, Limit(static_cast<long long>(capital->y) + capital->h));
  box.h = Limit(static_cast<long long>(box.h) + box.bottomMargin);
  --node.mDepth;
  // Reached when the text ran out before a closing tag: a block left open takes everything up to
  // the end.
  return end - begin;
}

void Segment::Layout::Add(Segment* seg) {
  // From here the list holds the segment by reference, and the budget falls by one whatever the
  // segment's size.
  box.children->push_back(SegmentPtr(seg));
  --node.mSegmentsLeft;
}

void Segment::Layout::Place(Segment* seg) {
  seg->x = pen.x;
  seg->y = pen.y;
  Add(seg);
  // A segment without width or height is kept in the list but neither moves the pen nor stretches
  // the container. Empty runs and zero-sized pictures therefore cost no room.
  if (seg->w > 0 && seg->h > 0) {
    pen.x = Limit(static_cast<long long>(pen.x) + seg->w);
    box.Cover(pen.x, Limit(static_cast<long long>(pen.y) + seg->h));
  }
}

void Segment::Layout::NewLine(int lineY) {
  pen.y = lineY;
  // Lines that start at or above the bottom of a drop capital or drop box begin beside it; the
  // first line below returns to the left margin.
  pen.x = Limit(static_cast<long long>(box.leftMargin) + (pen.y <= box.dropBottom ? box.dropIndent : 0));
  pen.lineX = pen.x;
  pen.lineStart = true;
}

void Segment::Layout::BreakLine() {
  box.FinishLine(maxWidth, pen.x, pen.y, false, false);
  // box.h is the bottom of the tallest piece so far, so the new line clears high pictures and
  // blocks as well as text.
  NewLine(box.h);
}

void Segment::Layout::SkipBreaks() {
  while (pos < end && (s[pos] == ' ' || s[pos] == '\n' || s[pos] == '\r')) ++pos;
}

long Segment::Layout::TextFlags() const { return kText | (pen.link ? kLink : 0) | (pen.underline ? kUnderline : 0); }

void Segment::Layout::WrapInline(int width) {
  // Something wider than the whole line stays where it is when the line is still empty; wrapping
  // it would leave an empty line and gain no room.
  if (pen.x > pen.lineX && static_cast<long long>(pen.x) + width > maxWidth) BreakLine();
}

// A drop capital: the paragraph's first letter in the drop font, with the
// lines beside it indented.
void Segment::Layout::DropCapital() {
  Tag* boxTag = box.tag;
  // Only a capital A to Z as the very first character qualifies. The constructor has already
  // skipped leading blanks and line breaks, but a tag or an entity in front prevents the effect.
  if (!(boxTag && boxTag->name == "p" && boxTag->values[Tag::kStyle] == "drop" && pos < end && s[pos] >= 'A' &&
        s[pos] <= 'Z'))
    return;
  LuFont* base = node.mFont;
  int baseGap = base ? base->ascent - base->GetNHeight() : 0;
  // The drop font is made current just long enough to read it, then popped, so the rest of the
  // paragraph keeps the base font.
  node.PushFont(node.GetFont(boxTag));
  LuFont* dropFont = node.mFont;
  node.PopFont();
  int capGap = dropFont ? dropFont->ascent - dropFont->GetNHeight() : 0;
  int cw = Width(dropFont, s, pos, 1);
  // The y is set so that the gap between ascent and GetNHeight ends at the same height in both
  // fonts. With a gap of 3 in the base font and 8 in the drop font, the letter starts 5 pixels
  // above the pen.
  capital = new Segment(kText, pos, 1, pen.x, Limit(static_cast<long long>(pen.y) + baseGap - capGap), cw,
                        FontHeight(dropFont), dropFont, node.mColor, false);
  Add(capital);
  box.Cover(Limit(static_cast<long long>(pen.x) + cw), 0);
  pen.x = Limit(static_cast<long long>(pen.x) + cw + 10);
  if (baseGap == capGap) pen.y += 1;
  // The same 10 pixels of air as for the first line: a letter 40 wide indents the lines beside it
  // by 50.
  box.dropIndent = cw + 10;
  box.dropBottom = Limit(static_cast<long long>(box.topMargin) + baseGap + FontAscent(dropFont) - capGap);
  ++pos;
}

bool Segment::Layout::TextRun() {
  // The position of the next mark-up is kept between calls, so a long paragraph cut into many
  // lines is scanned once and not again for each line.
  if (stop < pos) {
    stop = pos;
    while (stop < end && s[stop] != '<' && s[stop] != '&') {
      // With white characters made equal to spaces, the search for a break below has to test for
      // one character only.
      if (IsWhite(s[stop])) text[static_cast<unsigned>(stop)] = ' ';
      ++stop;
    }
  }
  // Spaces at the start of a line are dropped. When nothing but spaces comes before the mark-up,
  // the line still counts as unstarted and text after the tag is trimmed as well.
  if (pen.lineStart) {
    while (pos < stop && s[pos] == ' ') ++pos;
    if (pos < stop) pen.lineStart = false;
  }
  long runStart = pos;
  long runEnd = stop - runStart > kMaxRun ? runStart + kMaxRun : stop;
  long fit = Fit(node.mFont, s, runStart, runEnd - runStart, maxWidth - pen.x);
  bool overflow = fit < runEnd - runStart;
  long next = runEnd;
  if (overflow) {
    long j = runStart + fit;  // the first character that does not fit
    long breakAt = -1;
    for (long k = j; k >= runStart; --k)
      if (s[k] == ' ') {
        breakAt = k;
        break;
      }
    // Breaks at the last space up to the first character that does not fit. In "one two three"
    // with 9 characters fitting, the search starts at index 9 and finds the space at 7, so "one
    // two" is placed and SkipBreaks drops the space before "three" starts the next line.
    if (breakAt >= 0) {
      runEnd = next = breakAt;
    } else if (pen.x > pen.lineX) {
      runEnd = next = runStart;  // the whole word moves to the next line
    } else {
      // At the start of a line (also beside a drop capital or a drop
      // box): cut one before the last character that fitted, keeping one.
      runEnd = next = runStart + (fit >= 2 ? fit - 1 : 1);
    }
  }
  long n = runEnd - runStart;
  bool blank = AllBlank(text, runStart, n);
  // A blank run is given height 1, so a line holding just spaces does not open a full line of
  // empty room.
  Place(new Segment(TextFlags(), runStart, n, 0, 0, Width(node.mFont, s, runStart, n),
                    blank ? 1 : FontHeight(node.mFont), node.mFont, node.mColor, blank));
  pos = next;
  // The end of the text also ends the line, so alignment and the common baseline are applied to
  // the last line too.
  if (overflow || pos >= end) {
    BreakLine();
    SkipBreaks();
    return false;
  }
  return pos >= stop;  // a run longer than kMaxRun goes on
}

// An entity, or a literal "&".
void Segment::Layout::Entity() {
  long k = pos + 1;
  bool counted = false;
  int entityCode = 0;
  // A numeric entity needs no semicolon: it ends at the first character that is not a digit, and a
  // semicolon found there is skipped.
  if (k < end && s[k] == '#') {
    ++k;
    long v = 0;
    for (; k < end && s[k] >= '0' && s[k] <= '9'; ++k) {
      v = v * 10 + (s[k] - '0');
      if (v > INT_MAX) v = INT_MAX;
    }
    counted = true;
    entityCode = static_cast<int>(v);
  } else {
    while (k < end && k - pos - 1 < kMaxEntityName && s[k] != ';' && s[k] != '\r' && s[k] != '\n' && s[k] != ' ') ++k;
    // A named entity needs the semicolon and at least one character before it. Otherwise the
    // ampersand becomes a one-character text run, and the characters after it are read again as
    // ordinary text.
    if (k < end && s[k] == ';' && k > pos + 1) {
      counted = true;
      entityCode = formattedtext::NamedEntityCode(s + pos + 1, static_cast<size_t>(k - pos - 1));
    }
  }
  Segment* seg;
  if (counted) {
    // The width is taken from the low byte of the code, the same byte that DrawSegment draws; code
    // 321 is measured and drawn as 65, the letter A.
    char ch[2] = {static_cast<char>(entityCode & 255), 0};
    // Length 0 and the character flag instead of the text flag: the segment is drawn from its code
    // and not from the source text, and CloseBlock leaves it out when it gathers a title.
    seg = new Segment(kCharacter | (pen.link ? kLink : 0), pos + 1, 0, 0, 0, Width(node.mFont, ch, 0, 1),
                      FontHeight(node.mFont), node.mFont, node.mColor, false);
    seg->code = entityCode;
    if (k < end && s[k] == ';') ++k;
    pos = k;
  } else {
    seg = new Segment(TextFlags(), pos, 1, 0, 0, Width(node.mFont, s, pos, 1), FontHeight(node.mFont), node.mFont,
                      node.mColor, false);
    pos = pos + 1;
  }
  pen.lineStart = false;
  // The wrap comes before the placing, since Place takes the position from the pen as it stands
  // then.
  WrapInline(seg->w);
  Place(seg);
}

bool Segment::Layout::ReadTag() {
  // A tag without its closing bracket runs to the end of the range and uses up the rest of it.
  long close = pos + 1;
  while (close < end && s[close] != '>') ++close;
  Segment* seg =
      new Segment(kTag | (pen.link ? kLink : 0), pos, close - pos, pen.x, pen.y, 0, 0, node.mFont, node.mColor, true);
  // A block's segment enters the list only after its content has been laid out, so this reference
  // keeps it alive until then.
  SegmentPtr hold(seg);
  seg->tag = new Tag();
  Tag& t = *seg->tag;
  bool opening = ParseTag(Lustring(s + pos + 1, static_cast<unsigned long>(close - pos - 1)), t);
  pos = close < end ? close + 1 : end;
  const Lustring& name = t.name;
  bool added = false;

  // Block nesting beyond the bounds is laid out inline: the tag keeps its
  // inline effects and its closing tag is matched here.
  bool block = t.block;
  if (block && opening &&
      (node.mDepth >= LuFormattedTextNode::kMaxBlockDepth ||
       (name == "table" && node.mTableDepth >= LuFormattedTextNode::kMaxTableDepth))) {
    block = false;
    // Counts blocks laid out inline so that their closing tags are matched against them first.
    // Without the count, the closing tag of such an inner block would end this container too
    // early.
    ++pen.ignoredBlocks;
  } else if (block && !opening && pen.ignoredBlocks > 0) {
    block = false;
    --pen.ignoredBlocks;
  }

  int heading = 0;
  if (name.length() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') heading = name[1] - '0';

  if (name == "br") {
    int lineHeight = node.mFont ? node.mFont->height : 16;
    // Reserves a line's height before breaking, so two br tags in a row leave an empty line.
    // Without a font the height is taken as 16.
    box.Cover(0, Limit(static_cast<long long>(pen.y) + lineHeight));
    BreakLine();
    pen.tab = 0;
  } else if (name == "tab") {
    pen.x = node.mTabs[pen.tab];
    // The index stops at 9, the last of the ten stops set in Init, so further tabs go to that same
    // stop.
    if (pen.tab < 9) ++pen.tab;
  } else if (opening) {
    // The inline effects come before the block is opened below. A heading's font is therefore
    // current while its content is laid out, and the default margins of lists are in the tag
    // before OpenBlock reads them.
    OpenInline(t, heading, seg);
    if (Embed(t, seg)) added = true;
    if (name == "hr") {
      Rule(t, seg);
      added = true;
    }
  } else {
    CloseInline(name, heading);
  }

  if (block && !opening) {
    // A closing block tag ends the innermost container; its name is not compared with that of the
    // opening tag. CloseInline has run before it, so a heading's font is already popped.
    CloseBlock(seg);
    return true;
  }
  if (block && opening) {
    OpenBlock(t, seg);
    added = true;
  }
  if (!added) Add(seg);
  return false;
}

// What an opening tag changes for the text after it: fonts, colours,
// underline, links and list margins.
void Segment::Layout::OpenInline(Tag& t, int heading, Segment* seg) {
  static const char* const kHeadingSizes[] = {"", "+10", "+8", "+6", "+4", "+2", "+1"};
  const Lustring& name = t.name;
  if (heading) {
    t.Set(Tag::kSize, kHeadingSizes[heading]);
    node.PushFont(node.GetFont(&t));
  } else if (name == "b") {
    t.Set(Tag::kStyle, "bold");
    node.PushFont(node.GetFont(&t));
  } else if (name == "i") {
    t.Set(Tag::kStyle, "italic");
    node.PushFont(node.GetFont(&t));
  } else if (name == "u") {
    pen.underline = true;
  } else if (name == "font") {
    node.PushFont(node.GetFont(&t));
    // The colour is pushed even when the tag names none, because the closing tag pops a colour and
    // a font without knowing what was given.
    node.PushColor(t.present[Tag::kColor] ? node.GetColor(&t) : node.mColor);
  } else if (name == "a") {
    pen.link = !t.values[Tag::kHref].empty();
    // The segment was built before the link state changed, so the flag is added here. HitSegment
    // walks back over link segments and would stop short of the opening tag without it.
    if (pen.link) seg->flags |= kLink;
  } else if (name == "ul" || name == "ol") {
    // The default indent is written into the tag as if the author of the text had given it, so
    // OpenBlock treats both alike and an explicit margin wins.
    if (!t.present[Tag::kLeftmargin]) t.Set(Tag::kLeftmargin, "10");
  } else if (name == "li") {
    if (!t.present[Tag::kLeftmargin]) t.Set(Tag::kLeftmargin, "30");
  }
}

bool Segment::Layout::Embed(Tag& t, Segment* seg) {
  LuNode* embedded = nullptr;
  if (t.name == "img") {
    embedded = node.GetNode(t.values[Tag::kSrc].c_str());
  } else if (t.name == "node") {
    int key = formattedtext::PlainInteger(t.values[Tag::kPointer]);
    // Key 0 stands for no node, which is why RegisterNode turns it away.
    embedded = key ? node.RegisteredNode(key) : nullptr;
  }
  if (!embedded) return false;
  seg->node = embedded;
  seg->flags |= kNode;
  LuRect b = embedded->GetBounds();
  // Bounds are unsigned, so they are cut to the largest size before they become int; a huge value
  // would otherwise turn negative.
  seg->w = b.w > static_cast<uint32_t>(kMaxSize) ? kMaxSize : static_cast<int>(b.w);
  seg->h = b.h > static_cast<uint32_t>(kMaxSize) ? kMaxSize : static_cast<int>(b.h);
  pen.lineStart = false;
  WrapInline(seg->w);
  Place(seg);
  return true;
}

// A horizontal rule on a line of its own, centred in the container.
void Segment::Layout::Rule(Tag& t, Segment* seg) {
  seg->flags |= kRule;
  // Takes in the pen's position and finishes the text line in front of the rule, so the rule
  // starts below whatever was on that line.
  box.Cover(pen.x, pen.y);
  box.FinishLine(maxWidth, pen.x, pen.y, false, false);
  int ruleWidth = t.present[Tag::kWidth] ? WidthValue(t.values[Tag::kWidth], maxWidth)
                                         : maxWidth - box.leftMargin - box.rightMargin;
  if (ruleWidth < 0) ruleWidth = 0;
  int ruleHeight = t.present[Tag::kSize] ? PlainSize(t.values[Tag::kSize]) : 2;
  int x0 = Limit(static_cast<long long>(box.leftMargin) + (pen.y <= box.dropBottom ? box.dropIndent : 0));
  // Centres the rule between the line's start and the right edge. With a start of 5, a width of
  // 195 and a rule of 100, it begins at 5 + 90 / 2 = 50.
  seg->x = Limit(static_cast<long long>(x0) + (static_cast<long long>(maxWidth) - x0 - ruleWidth) / 2);
  seg->y = Limit(static_cast<long long>(box.h) + 4);
  seg->w = ruleWidth;
  seg->h = ruleHeight;
  seg->colour = node.mColor;
  if (box.w < maxWidth) box.w = maxWidth;
  if (ruleWidth > 0) box.Cover(0, Limit(static_cast<long long>(seg->y) + ruleHeight));
  Add(seg);
  // Leaves 4 pixels above the rule and 2 below. After content ending at 40, a rule 2 high lies at
  // 44 to 46 and the next line starts at 48.
  NewLine(Limit(static_cast<long long>(box.h) + 2));
}

void Segment::Layout::CloseInline(const Lustring& name, int heading) {
  if (heading || name == "b" || name == "i") {
    node.PopFont();
  } else if (name == "u") {
    pen.underline = false;
  } else if (name == "font") {
    node.PopColor();
    node.PopFont();
  } else if (name == "a") {
    pen.link = false;
  }
}

// A closing block tag ends this container's layout; a closing "title"
// gives the node its title from the text runs laid out.
void Segment::Layout::CloseBlock(Segment* seg) {
  if (seg->tag->name == "title") {
    Lustring title;
    for (Lulist<SegmentPtr>* it = box.children->begin(); it != box.children->end(); it = it->next) {
      Segment* c = it->value.get();
      // Takes the runs that hold text and joins them with one space. Entities carry the character
      // flag and are left out, and runs of length 0 add no space.
      if (!(c->flags & kText) || c->length <= 0) continue;
      if (!title.empty()) title += " ";
      title += Lustring(s + c->start, static_cast<unsigned long>(c->length));
    }
    node.mTitle = title;
  }
  box.FinishLine(maxWidth - box.leftMargin - box.rightMargin, pen.x, pen.y, false, false);
  Add(seg);
  // Finish is not run when a container is closed by its tag, so the depth that the constructor
  // raised goes down here.
  --node.mDepth;
}

// An opening block tag: a nested container laid out by its own pass (a
// table's cells arranged after it), then placed like a large character.
void Segment::Layout::OpenBlock(Tag& t, Segment* seg) {
  const Lustring& name = t.name;
  int base = maxWidth - box.leftMargin - box.rightMargin;
  int W = t.present[Tag::kWidth] ? WidthValue(t.values[Tag::kWidth], base < 0 ? 0 : base) : 0;
  int H = t.present[Tag::kHeight] ? HeightValue(t.values[Tag::kHeight]) : 0;
  bool isTable = name == "table";
  if (!isTable) {
    seg->leftMargin = PlainSize(t.values[Tag::kLeftmargin]);
    seg->topMargin = PlainSize(t.values[Tag::kTopmargin]);
    seg->rightMargin = PlainSize(t.values[Tag::kRightmargin]);
    seg->bottomMargin = PlainSize(t.values[Tag::kBottommargin]);
  }
  if (t.present[Tag::kBgcolor]) ::ParseColor(t.values[Tag::kBgcolor], seg->background, LuColor(255, 255, 255));
  seg->flags |= kContainer | kBlock;
  if (!seg->children) seg->children = new Lulist<SegmentPtr>();
  // When the pen already stands at the right edge, the line is ended before the layout, or the
  // block would be given no width.
  if (pen.x >= maxWidth && pen.x > pen.lineX) BreakLine();
  seg->x = pen.x;
  seg->y = pen.y;
  // Marks where the content begins. RearrangeTable reads it again to lay out a cell a second time
  // at its final width.
  seg->start = pos;
  long consumed;
  if (!isTable) {
    // The right margin is taken off before the layout and added back to the measured width
    // afterwards: a width of 200 with a margin of 20 lays out text in 180 and yields a block 200
    // wide.
    long inner = static_cast<long long>(W > 0 ? W : maxWidth - pen.x) - seg->rightMargin;
    consumed = seg->Reformat(text, pos, end - pos, node, inner < 0 ? 0 : static_cast<int>(inner),
                             pen.underline ? kUnderline : 0);
  } else {
    ++node.mTableDepth;
    // A table is first laid out at natural width to learn what its cells would like.
    // RearrangeTable then shares out the real width and lays out the cells again.
    consumed = seg->Reformat(text, pos, end - pos, node, -1, pen.underline ? kUnderline : 0);
    seg->RearrangeTable(text, end, node, W, H, base < 0 ? 0 : base);
    --node.mTableDepth;
  }
  // The nested passes write into the same string, so the pointer to its characters is fetched
  // again before it is used.
  s = text.c_str();
  seg->length = consumed;
  pos += consumed;
  if (name == "head") {
    // The content of a head block is still laid out, so a title inside it is found, but the block
    // takes no room on the page.
    seg->w = seg->h = 0;
  } else {
    seg->w = Limit(static_cast<long long>(seg->w) + seg->rightMargin);
    if (seg->w < W) seg->w = W;
    seg->h = Limit(static_cast<long long>(seg->h) + seg->bottomMargin);
    if (seg->h < H) seg->h = H;
  }
  // The final width is known only now. A block that would pass the right edge moves to the next
  // line as a whole and is not laid out again there.
  if (pen.x > pen.lineX && static_cast<long long>(pen.x) + seg->w > maxWidth) BreakLine();
  seg->x = pen.x;
  seg->y = pen.y;
  if (name == "center" || name == "h1") {
    // The pen moves by both halves of the free room while the block sits after the first. With 300
    // wide and a block of 101, free is 199: the block starts at 99 and the pen ends at 299, so the
    // line counts as filled.
    int free = Limit(static_cast<long long>(maxWidth) - pen.x - seg->w);
    if (free > 0) {
      seg->x = pen.x + free / 2;
      pen.x += 2 * (free / 2);
    }
  }
  if (name == "drop") {
    Add(seg);
    box.Cover(Limit(static_cast<long long>(seg->x) + seg->w), Limit(static_cast<long long>(seg->y) + seg->h));
    pen.x = Limit(static_cast<long long>(pen.x) + seg->w + 10);
    pen.y = Limit(static_cast<long long>(pen.y) + 10);
    box.dropIndent = Limit(static_cast<long long>(seg->w) + 10);
    // pen.y was moved down by 10 just above, so this is the box's own bottom. A box 60 high at y 5
    // gives 65, and lines starting at or above that are indented by its width plus 10.
    box.dropBottom = Limit(static_cast<long long>(pen.y) + seg->h - 10);
  } else {
    Add(seg);
    if (seg->w > 0 && seg->h > 0) {
      pen.x = Limit(static_cast<long long>(pen.x) + seg->w);
      box.Cover(pen.x, Limit(static_cast<long long>(pen.y) + seg->h));
    }
  }
  if (t.lineBreak) {
    BreakLine();
    SkipBreaks();
  }
  // The text scanned ahead lies before the block, so the next run has to look for its mark-up
  // afresh.
  stop = -1;
}

void Segment::RearrangeTable(Lustring& text, long end, LuFormattedTextNode& owner, int tableWidth, int,
                             int availableWidth) {
  if (!children) return;
  int margin[4] = {0, 0, 0, 0};  // left, top, right, bottom
  if (tag) {
    margin[0] = PlainSize(tag->values[Tag::kLeftmargin]);
    margin[1] = PlainSize(tag->values[Tag::kTopmargin]);
    margin[2] = PlainSize(tag->values[Tag::kRightmargin]);
    margin[3] = PlainSize(tag->values[Tag::kBottommargin]);
  }
  // The widest row sets the number of columns. Shorter rows leave their last columns unused, and a
  // table without cells keeps the sizes of its first pass.
  int columns = 0;
  for (Lulist<SegmentPtr>* r = children->begin(); r != children->end(); r = r->next) {
    if (!r->value->Is("tr") || !r->value->children) continue;
    int n = 0;
    for (Lulist<SegmentPtr>* c = r->value->children->begin(); c != r->value->children->end(); c = c->next)
      if (IsCell(c->value.get())) ++n;
    if (n > columns) columns = n;
  }
  if (columns < 1) return;

  Luvector<int> fixed, desired, final;
  Luvector<float> area;
  for (int c = 0; c < columns; ++c) {
    fixed.push_back(0);
    desired.push_back(1);
    final.push_back(0);
    area.push_back(0.0f);
  }
  const int minimum = 1;
  for (Lulist<SegmentPtr>* r = children->begin(); r != children->end(); r = r->next) {
    if (!r->value->Is("tr") || !r->value->children) continue;
    unsigned c = 0;
    for (Lulist<SegmentPtr>* it = r->value->children->begin(); it != r->value->children->end(); it = it->next) {
      Segment* cell = it->value.get();
      if (!IsCell(cell)) continue;
      Tag& ct = *cell->tag;
      // A margin given on the cell wins over the one given on the table. The values are stored in
      // the cell because its second layout starts from them.
      cell->leftMargin = ct.present[Tag::kLeftmargin] ? PlainSize(ct.values[Tag::kLeftmargin]) : margin[0];
      cell->topMargin = ct.present[Tag::kTopmargin] ? PlainSize(ct.values[Tag::kTopmargin]) : margin[1];
      cell->rightMargin = ct.present[Tag::kRightmargin] ? PlainSize(ct.values[Tag::kRightmargin]) : margin[2];
      cell->bottomMargin = ct.present[Tag::kBottommargin] ? PlainSize(ct.values[Tag::kBottommargin]) : margin[3];
      int cw = ct.present[Tag::kWidth] ? WidthValue(ct.values[Tag::kWidth], tableWidth) : 0;
      if (cw > fixed[c]) fixed[c] = cw;
      int want = Limit(static_cast<long long>(cell->leftMargin) + cell->rightMargin + cell->w);
      if (want > desired[c]) desired[c] = want;
      // The area from the first pass stands for how much content a column holds, and share uses it
      // to favour full columns over sparse ones.
      area[c] += static_cast<float>(cell->h) * static_cast<float>(cell->w);
      ++c;
    }
  }

  // Without a width of its own, the table shares out the room its container has.
  int width = tableWidth >= 1 ? tableWidth : availableWidth;
  int remaining = columns;
  long long desiredSum = 1;
  // Starts at 1 so that share does not divide by zero when the cells are empty.
  float totalArea = 1.0f;
  for (int c = 0; c < columns; ++c) {
    desiredSum += desired[c];
    totalArea += area[c];
  }
  Luvector<bool> done;
  for (int c = 0; c < columns; ++c) done.push_back(false);
  // Averages an equal part and a part by area. With 300 pixels, 3 columns left and half the total
  // area, a column gets (100 + 150) / 2 = 125.
  auto share = [&](int c) {
    if (remaining < 1) return 0;
    return static_cast<int>((static_cast<float>(width / remaining) + static_cast<float>(width) * area[c] / totalArea) *
                            0.5f);
  };
  // Settles a column and takes its width out of the pool, so the shares worked out afterwards are
  // based on the columns and pixels still left.
  auto give = [&](int c, int amount, bool raise) {
    final[c] = amount;
    done[c] = true;
    width = Limit(static_cast<long long>(width) - amount);
    --remaining;
    desiredSum -= desired[c];
    if (raise && width < 1) width = 1;
  };
  // The order matters: fixed widths come first, so the other columns share only what those leave
  // over.
  for (int c = 0; c < columns; ++c)
    if (fixed[c] > 0) give(c, fixed[c], true);
  for (int c = 0; c < columns; ++c)
    if (!done[c] && share(c) < minimum) give(c, minimum, true);
  // Columns that want less than their share get just what they want, which leaves more for the
  // rest. With 300 pixels, wishes of 40 and 500 and areas of 1000 and 9000, the first share is 89,
  // so that column takes 40; the second then gets 246 of the remaining 260.
  for (int c = 0; c < columns; ++c)
    if (!done[c] && desired[c] < share(c)) give(c, desired[c], true);
  for (int c = 0; c < columns; ++c)
    if (!done[c]) give(c, share(c), false);

  w = h = 0;
  int rowY = 0;
  for (Lulist<SegmentPtr>* r = children->begin(); r != children->end(); r = r->next) {
    Segment* row = r->value.get();
    if (!row->Is("tr") || !row->children) continue;
    row->w = 0;
    // The height attribute of the row is the least it gets; Cover raises it when a cell is higher.
    row->h = PlainSize(row->tag->values[Tag::kHeight]);
    int cellX = 0;
    unsigned c = 0;
    for (Lulist<SegmentPtr>* it = row->children->begin(); it != row->children->end(); it = it->next) {
      Segment* cell = it->value.get();
      if (!IsCell(cell)) continue;
      // The shares can go below 0 when the fixed widths use up the room, so the width is held at 0
      // or more.
      int cw = final[c] < 0 ? 0 : final[c];
      if (cell->children && !cell->children->empty()) {
        long from = cell->start;
        int inner = cw - PlainSize(cell->tag->values[Tag::kRightmargin]);
        owner.mDepth += 2;  // the cell's own depth, below the table and its row
        // Lays out the cell's source text again at the column's width, replacing the segments of
        // the first pass. Its closing tag ends this pass, so handing over the rest of the text is
        // enough.
        cell->Reformat(text, from, end - from, owner, inner < 0 ? 0 : inner, 0);
        owner.mDepth -= 2;
      }
      cell->w = cw;
      cell->x = cellX;
      cell->y = 0;
      cellX = Limit(static_cast<long long>(cellX) + cw);
      row->Cover(cellX, cell->h);
      ++c;
    }
    // The row's height is known only after its last cell, so a second loop stretches the cells to
    // it; backgrounds then fill the whole row.
    for (Lulist<SegmentPtr>* it = row->children->begin(); it != row->children->end(); it = it->next)
      if (IsCell(it->value.get())) it->value->h = row->h;
    row->x = 0;
    row->y = rowY;
    rowY = Limit(static_cast<long long>(rowY) + row->h);
    Cover(row->w, rowY);
  }
}

// ---------------------------------------------------------------- the node

LuFormattedTextNode::LuFormattedTextNode(const Shape& shape, LuFont* font, const LuColor& colour, const char* text)
    : LuRectangleNode(shape),
      mTextObserver(InTextStaticCallback, this),
      mAddTextObserver(InAddTextStaticCallback, this),
      mAutoHeight(shape.rect.h == 0),
      mRoot(kContainer, 0, 0, 0, 0, 0, 0, nullptr, LuColor(), true),
      mFont(font),
      mColor(colour) {
  Init(text);
}

LuFormattedTextNode::LuFormattedTextNode(LuFont* font, const LuColor& colour, const LuRect& rect, const char* text)
    : LuFormattedTextNode(Shape::Of(rect), font, colour, text) {}

LuFormattedTextNode::LuFormattedTextNode(LuFont* font, const LuColor& colour, const LuRect& rect, const LuColor& fill,
                                         const char* text)
    : LuFormattedTextNode(Shape::Of(rect, fill), font, colour, text) {}

LuFormattedTextNode::LuFormattedTextNode(LuFont* font, const LuColor& colour, const LuRect& rect, const LuColor& fill,
                                         const LuColor& frame, const char* text)
    : LuFormattedTextNode(Shape::Of(rect, fill, frame), font, colour, text) {}

void LuFormattedTextNode::Init(const char* text) {
  // Ten tab stops 90 pixels apart, from 0 to 810.
  for (int i = 0; i < 10; ++i) mTabs[i] = 90 * i;
  mText = text ? text : "";
  Reformat(static_cast<int>(mRect.w > static_cast<uint32_t>(kMaxSize) ? kMaxSize : mRect.w));
}

LuFormattedTextNode::~LuFormattedTextNode() { ReleaseNodes(); }

void LuFormattedTextNode::SetText(const char* text) {
  mText = text ? text : "";
  // Redrawn before and after the layout, because the node's height may change and the old area has
  // to be cleared as well as the new one filled.
  Invalidate(GetBounds(), 0);
  Reformat(static_cast<int>(mRect.w > static_cast<uint32_t>(kMaxSize) ? kMaxSize : mRect.w));
  Invalidate(GetBounds(), 0);
}

void LuFormattedTextNode::AppendText(const char* text) {
  if (!text || !*text) return;
  mText += text;
  Reformat(static_cast<int>(mRect.w > static_cast<uint32_t>(kMaxSize) ? kMaxSize : mRect.w));
  Invalidate(GetBounds(), 0);
}

void LuFormattedTextNode::Reformat(int width) {
  // Both pointers refer to segments that the new layout is about to destroy, so they are dropped
  // first. A press made before the change can then no longer become a click.
  mHoveredLink = nullptr;
  mPressedLink = nullptr;
  mTitle = "";
  mRoot.leftMargin = mRoot.topMargin = mRoot.rightMargin = mRoot.bottomMargin = 5;
  mRoot.dropIndent = mRoot.dropBottom = 0;
  // Each layout starts from the same font and colour: mark-up left open
  // does not carry into the next layout.
  Luvector<LuFont*> fonts = mFontStack;
  Luvector<LuColor> colours = mColorStack;
  LuFont* font = mFont;
  LuColor colour = mColor;
  mDepth = 0;
  mTableDepth = 0;
  // The nodes of the old layout are no longer shown by this node.
  ReleaseNodes();
  // The width passed leaves the right margin out: a node 200 wide lays out its text from 5 up to
  // 195.
  mRoot.Reformat(mText, 0, static_cast<long>(mText.length()), *this, width - 5, 0);
  // The segments must have their final places by now, since the placements are worked out from
  // them once and then used for mouse and redraw.
  AdoptNodes(mRoot, 0, 0);
  mFontStack = fonts;
  mColorStack = colours;
  mFont = font;
  mColor = colour;
  // A node created with height 0 takes the height of its text after each layout; other nodes keep
  // theirs.
  if (mAutoHeight) mRect.h = static_cast<uint32_t>(mRoot.h > 0 ? mRoot.h : 0);
}

void LuFormattedTextNode::RegisterNode(int key, LuNode* node) {
  if (key == 0) return;
  // Shown inside itself, the node would be its own parent: drawing and
  // the mouse would recurse for ever.
  for (LuNode* up = this; up && node; up = dynamic_cast<LuNode*>(up->GetParent()))
    if (up == node) return;
  // A known key gets the new node in its old entry, and a null node removes the entry. Either way
  // the present layout stays as it is, and the change shows at the next one.
  for (unsigned i = 0; i < mNodes.size; ++i)
    if (mNodes[i].first == key) {
      if (node)
        mNodes[i].second = node;
      else
        mNodes.erase(i);
      return;
    }
  if (node) mNodes.push_back(Lupair<int, LuNodePtr>(key, LuNodePtr(node)));
}

LuNode* LuFormattedTextNode::RegisteredNode(int key) const {
  for (unsigned i = 0; i < mNodes.size; ++i)
    if (mNodes[i].first == key) return mNodes[i].second.get();
  return nullptr;
}

LuNode* LuFormattedTextNode::GetNode(const char* src) {
  SDL_Surface* picture = src && *src ? LuAssetManager::GlobalAssetManager().GetSurface(src, false) : nullptr;
  // The spacer is neither filled nor framed, so it draws nothing, and the picture sits 2 pixels
  // below the top of the group.
  LuRectangleNode* spacer = new LuRectangleNode(LuRect(0, 0, 2, 2));
  spacer->mFilled = false;
  spacer->mFramed = false;
  return new LuGroupNode(spacer, new LuOffsetNode(0, 2, new LuPictureNode(picture)));
}

// ---------------------------------------------------------------- embedded nodes

void LuFormattedTextNode::AdoptNodes(Segment& seg, int ox, int oy) {
  if ((seg.flags & kNode) && seg.node) {
    Placement p;
    p.node = seg.node;
    // The margin is added for the node itself but not for the children of a container below, the
    // same sums DrawSegment makes with its translators. If the two differ, the mouse and redraws
    // miss the place where the node is drawn.
    p.x = ox + seg.x + seg.leftMargin;
    p.y = oy + seg.y + seg.topMargin;
    seg.node->SetParent(this);
    mPlacements.push_back(p);
  }
  if ((seg.flags & kContainer) && seg.children) {
    for (Lulist<SegmentPtr>* it = seg.children->begin(); it != seg.children->end(); it = it->next)
      AdoptNodes(*it->value, ox + seg.x, oy + seg.y);
  }
}

void LuFormattedTextNode::ReleaseNodes() {
  for (unsigned i = 0; i < mPlacements.size; ++i) {
    LuNode* node = mPlacements[i].node.get();
    // A node leaving the layout may still be shown elsewhere or come back later, so the mouse
    // flags set through this parent are cleared before the link to it is cut.
    node->isMousePath = false;
    node->wasMousePath = false;
    node->RemoveParent(this);
  }
  mPlacements.clear();
  mMousePlacement = -1;
}

int LuFormattedTextNode::PlacementOf(LuNode* child) const {
  if (!child) return -1;
  // A node placed twice matches two entries, so the place under the mouse is tried first;
  // coordinates are then worked out from the copy being pointed at.
  if (mMousePlacement >= 0 && static_cast<unsigned>(mMousePlacement) < mPlacements.size &&
      mPlacements[mMousePlacement].node.get() == child)
    return mMousePlacement;
  for (unsigned i = 0; i < mPlacements.size; ++i)
    if (mPlacements[i].node.get() == child) return static_cast<int>(i);
  return -1;
}

void LuFormattedTextNode::InvalidateChild(const LuRect& rect, LuNode* child, int pass) {
  // A node shown more than once is redrawn at each of its places.
  for (unsigned i = 0; i < mPlacements.size; ++i) {
    if (mPlacements[i].node.get() != child) continue;
    LuRect r = rect;
    // Moves the child's rectangle from its own coordinates to those of this node. The final sum is
    // unsigned, since a signed overflow would be undefined.
    r.x = static_cast<int32_t>(static_cast<uint32_t>(r.x) + static_cast<uint32_t>(mRect.x + mPlacements[i].x));
    r.y = static_cast<int32_t>(static_cast<uint32_t>(r.y) + static_cast<uint32_t>(mRect.y + mPlacements[i].y));
    Invalidate(r, pass);
  }
}

LuNodeView* LuFormattedTextNode::GetNodeView(LuNode* child) {
  // Answers for embedded nodes only, and passes the question up with this node in the child's
  // place.
  if (PlacementOf(child) < 0) return nullptr;
  return mParent ? mParent->GetNodeView(this) : nullptr;
}

void LuFormattedTextNode::ForceMousePath(LuNode* child) {
  int i = PlacementOf(child);
  if (i < 0 || !GetNodeView(child)) return;
  // Marks the child, this node and then the parents above, so the path is complete from the top
  // down to the child.
  mMousePlacement = i;
  child->isMousePath = true;
  isMousePath = true;
  if (mParent) mParent->ForceMousePath(this);
}

void LuFormattedTextNode::ChildBoundsChanged() {
  // The layout keeps the room it gave the node; the bounds reported above
  // are the text's own.
  if (mParent) mParent->ChildBoundsChanged();
}

bool LuFormattedTextNode::SetMousePath(int x, int y) {
  LuRectangleNode::SetMousePath(x, y);
  // The flags of the last path are cleared first, because the search stops at the first node hit
  // and would leave the marks of the others behind.
  for (unsigned i = 0; i < mPlacements.size; ++i) mPlacements[i].node->isMousePath = false;
  mMousePlacement = -1;
  if (!isMousePath) return false;
  // The node segment under the point, then its node in its own
  // coordinates; the last placed node is drawn on top.
  const int px = x - mRect.x, py = y - mRect.y;
  for (unsigned i = mPlacements.size; i > 0; --i) {
    Placement& p = mPlacements[i - 1];
    if (p.node->SetMousePath(px - p.x, py - p.y)) {
      mMousePlacement = static_cast<int>(i - 1);
      break;
    }
  }
  return isMousePath;
}

LuNode* LuFormattedTextNode::ChildUnderMouse() {
  if (mMousePlacement >= 0 && static_cast<unsigned>(mMousePlacement) < mPlacements.size &&
      mPlacements[mMousePlacement].node->isMousePath)
    return mPlacements[mMousePlacement].node.get();
  return nullptr;
}

LuNode* LuFormattedTextNode::ChildWasUnderMouse() {
  // Goes by the earlier path, not the present one, so a node the mouse has just left still
  // receives the move that tells it so.
  for (unsigned i = 0; i < mPlacements.size; ++i)
    if (mPlacements[i].node->wasMousePath) return mPlacements[i].node.get();
  return nullptr;
}

// ---------------------------------------------------------------- drawing

void LuFormattedTextNode::Draw(LuCanvas& canvas) {
  LuRectangleNode::Draw(canvas);
  LuCanvasTranslator origin(canvas, mRect.x, mRect.y);
  DrawSegment(canvas, mRoot, LuRect(0, 0, mRect.w, mRect.h), false);
}

void LuFormattedTextNode::DrawSegment(LuCanvas& canvas, Segment& seg, const LuRect& visible, bool hilite) {
  LuRect r = seg.Rect();
  // With a fixed height, a piece that does not lie wholly inside the visible area is left out, so
  // no half lines appear at the bottom. Containers are exempt because part of their content may
  // still fit.
  if (!(seg.flags & kContainer) && !mAutoHeight && !visible.Contains(r)) return;
  if (canvas.IsClipped(r)) return;
  canvas.PushClipRect(r);
  bool lit = hilite || seg.hilite;
  if ((seg.flags & kBlock) && seg.tag && seg.tag->present[Tag::kBgcolor]) canvas.DrawRect(r, seg.background);
  if (seg.flags & kCharacter) {
    char ch[2] = {static_cast<char>(seg.code & 255), 0};
    LuColor c = lit ? LuColor(255, 0, 0) : (seg.flags & kLink) ? LuColor(0, 0, 255) : seg.colour;
    if (seg.font && ch[0]) canvas.DrawText(seg.font, seg.x, seg.y + seg.baseline, LuFill(c), ch, false, 0, 1, false);
  }
  if ((seg.flags & kContainer) && seg.children) {
    LuCanvasTranslator shift(canvas, seg.x, seg.y);
    // The visible area is shifted into the container's coordinates, in step with the translator,
    // so the children can be compared with it directly.
    LuRect inner(visible.x - seg.x, visible.y - seg.y, visible.w, visible.h);
    for (Lulist<SegmentPtr>* it = seg.children->begin(); it != seg.children->end(); it = it->next) {
      // The child is held by reference while it is being drawn.
      SegmentPtr child = it->value;
      DrawSegment(canvas, *child, inner, lit);
    }
  }
  if ((seg.flags & kText) && seg.font && seg.length > 0) {
    LuColor c = lit ? LuColor(0, 0, 255) : seg.colour;
    canvas.DrawText(seg.font, seg.x, seg.y + seg.baseline, LuFill(c), mText.c_str(), false,
                    static_cast<unsigned>(seg.start), static_cast<unsigned>(seg.length), false);
    // The line lies in the bottom pixel row of the run, so a run without width gets none.
    if ((seg.flags & kUnderline) && seg.w > 0)
      canvas.DrawLine(LuPoint(seg.x, seg.y + seg.h - 1), LuPoint(seg.x + seg.w - 1, seg.y + seg.h - 1), c);
  }
  if ((seg.flags & kNode) && seg.node) {
    LuCanvasTranslator shift(canvas, seg.x + seg.leftMargin, seg.y + seg.topMargin);
    seg.node->Draw(canvas);
  }
  if (seg.flags & kRule) {
    int rw = seg.w - seg.leftMargin - seg.rightMargin;
    if (rw > 0 && seg.h > 0)
      canvas.DrawRect(LuRect(seg.x + seg.leftMargin, seg.y, static_cast<uint32_t>(rw), static_cast<uint32_t>(seg.h)),
                      seg.colour);
  }
  canvas.PopClipRect();
}

// ---------------------------------------------------------------- links

Segment* LuFormattedTextNode::FindSegment(Segment& seg, int px, int py) {
  // The result is the innermost piece under the point. A point in a gap between the children of a
  // container finds nothing, while an empty container is returned itself.
  if (!seg.Rect().Contains(px, py)) return nullptr;
  if (!seg.children || seg.children->empty()) return &seg;
  int lx = px - seg.x, ly = py - seg.y;
  for (Lulist<SegmentPtr>* it = seg.children->begin(); it != seg.children->end(); it = it->next)
    if (it->value->Rect().Contains(lx, ly)) return FindSegment(*it->value, lx, ly);
  return nullptr;
}

void LuFormattedTextNode::HitSegment(Segment& seg, int px, int py, int ox, int oy) {
  if (!seg.children) return;
  int lx = px - seg.x, ly = py - seg.y;
  int cx = ox + seg.x, cy = oy + seg.y;
  Lulist<SegmentPtr>* hit = nullptr;
  for (Lulist<SegmentPtr>* it = seg.children->begin(); it != seg.children->end(); it = it->next)
    if (it->value->Rect().Contains(lx, ly)) {
      hit = it;
      break;
    }
  if (!hit) return;
  // The inner levels go first, then the search for the link runs among the siblings on this level.
  // When a block sits inside a link, the opening tag is thus found on the outer level.
  HitSegment(*hit->value, lx, ly, cx, cy);
  auto light = [&](Segment* s) {
    s->hilite = true;
    Invalidate(LuRect(cx + s->x, cy + s->y, static_cast<uint32_t>(s->w), static_cast<uint32_t>(s->h)), 0);
  };
  // Backwards to the link's opening "a" tag, forwards to the next link's.
  for (Lulist<SegmentPtr>* it = hit; it != seg.children->end() && (it->value->flags & kLink); it = it->prev) {
    light(it->value.get());
    if (IsLinkStart(it->value.get())) {
      mHoveredLink = it->value.get();
      break;
    }
  }
  for (Lulist<SegmentPtr>* it = hit->next; it != seg.children->end() && (it->value->flags & kLink); it = it->next) {
    if (IsLinkStart(it->value.get())) break;
    light(it->value.get());
  }
}

void LuFormattedTextNode::ClearHilites(Segment& seg, int ox, int oy) {
  // The hovered link is forgotten at the root only; the rest of the recursion just unlights
  // segments and redraws those that were lit.
  if (&seg == &mRoot) mHoveredLink = nullptr;
  if (seg.hilite) {
    seg.hilite = false;
    Invalidate(LuRect(ox + seg.x, oy + seg.y, static_cast<uint32_t>(seg.w), static_cast<uint32_t>(seg.h)), 0);
  }
  if (!seg.children) return;
  for (Lulist<SegmentPtr>* it = seg.children->begin(); it != seg.children->end(); it = it->next)
    ClearHilites(*it->value, ox + seg.x, oy + seg.y);
}

void LuFormattedTextNode::NotifyHover(const char* href) {
  // The observers may drop the last outside reference to this node, so one is held until the call
  // is over; the address is copied for the same reason.
  LuNodePtr self = this;
  Lustring copy = href;
  const char* chars = copy.c_str();
  mLinkHoverOutlet.Notify(&chars, this);
}

bool LuFormattedTextNode::HandleMouseMove(LuNodeView& view, int px, int py) {
  LuNodePtr self = this;
  LuNodePtr child = ChildWasUnderMouse();
  Segment* seg = FindSegment(mRoot, px - mRect.x, py - mRect.y);
  bool found = seg != nullptr;
  Lustring href;
  Segment* hovered = nullptr;
  bool wasHovering = false;
  // False while the mouse moves within a piece that is already lit. The cursor, the highlights and
  // the hover observers are then left alone, so one link is reported once.
  const bool relit = !(seg && seg->hilite);
  if (relit) {
    // Has to be read before ClearHilites, which resets the hovered link.
    wasHovering = mHoveredLink != nullptr;
    ClearHilites(mRoot, mRect.x, mRect.y);
    if (seg && (seg->flags & kLink)) {
      HitSegment(mRoot, px - mRect.x, py - mRect.y, mRect.x, mRect.y);
      LuSetNodeCursor(sHandCursor);
      if (mHoveredLink) href = mHoveredLink->tag->values[Tag::kHref];
    } else if (!child) {
      // An embedded node under the mouse sets its own cursor.
      LuSetNodeCursor(sDefaultCursor);
    }
    hovered = mHoveredLink;
  }
  // An embedded node under the mouse gets the move in its own coordinates.
  bool childTook = false;
  int at = PlacementOf(child);
  if (at >= 0) {
    // A copy, because the child's handler may change the text, and a new layout empties the list
    // of placements.
    const Placement p = mPlacements[at];
    childTook = child->HandleMouseMove(view, px - mRect.x - p.x, py - mRect.y - p.y);
  }
  if (!relit) return true;
  // Everything is decided before the observers run: they may lay the text
  // out again (which drops the hovered link) or release the node.
  if (wasHovering) NotifyHover("");
  // The pointer is compared, not followed: if the first notification led to a new layout, the
  // hovered link is null and its address is not reported.
  if (hovered && mHoveredLink == hovered) NotifyHover(href.c_str());
  return found || childTook;
}

bool LuFormattedTextNode::HandleMouseDown(LuNodeView& view, unsigned char button) {
  // Outside links the press goes to the embedded node under the mouse.
  if (!mHoveredLink) return LuRectangleNode::HandleMouseDown(view, button);
  // Only the left button arms a click, but the press of another button over a link is also taken
  // and goes no further.
  if (button == SDL_BUTTON_LEFT) mPressedLink = mHoveredLink;
  return true;
}

bool LuFormattedTextNode::HandleMouseUp(LuNodeView& view, unsigned char button) {
  if (!mHoveredLink) {
    // Letting go outside a link cancels the press, so coming back and releasing again does not
    // count as a click.
    if (button == SDL_BUTTON_LEFT) mPressedLink = nullptr;
    return LuRectangleNode::HandleMouseUp(view, button);
  }
  // A click is a left press and release on the same link.
  if (button == SDL_BUTTON_LEFT) {
    bool click = mPressedLink == mHoveredLink;
    mPressedLink = nullptr;
    if (click) {
      LuNodePtr self = this;
      // The address is copied because an observer may load new text, which destroys the segment it
      // came from.
      Lustring href = mHoveredLink->tag->values[Tag::kHref];
      const char* chars = href.c_str();
      mLinkOutlet.Notify(&chars, this);
    }
  }
  return true;
}

// ---------------------------------------------------------------- paging and anchors

int LuFormattedTextNode::GetPageBreak(int py, Segment* seg) {
  if (!seg) seg = &mRoot;
  // A piece that ends at or before py does not cross the page edge. INT_MAX means that nothing
  // does, and so that the text is finished on this page.
  if (static_cast<long long>(seg->y) + seg->h <= py || seg->y == INT_MAX) return INT_MAX;
  // The break goes to the top of the piece that crosses the edge: with py 100, a line at 90 that
  // is 20 high gives 90, so it moves whole to the next page.
  if (!seg->children || seg->children->empty()) return seg->y;
  int best = INT_MAX;
  for (Lulist<SegmentPtr>* it = seg->children->begin(); it != seg->children->end(); it = it->next) {
    int b = GetPageBreak(py - seg->y, it->value.get());
    // The child answered in this container's coordinates, so its offset is added back; the INT_MAX
    // mark is passed on unchanged.
    if (b != INT_MAX) b += seg->y;
    if (b < best) best = b;
  }
  return best;
}

LuRect LuFormattedTextNode::GetAnchorBounds(const Lustring& name, Segment* seg) {
  if (!seg) seg = &mRoot;
  if (!seg->children) return LuRect();
  for (Lulist<SegmentPtr>* it = seg->children->begin(); it != seg->children->end(); it = it->next) {
    Segment* c = it->value.get();
    if (c->Is("a") && c->tag->present[Tag::kName] && c->tag->values[Tag::kName] == name) {
      // An anchor with a name but no address covers no text of its own, so its bounds are reported
      // as empty.
      if (c->tag->values[Tag::kHref].empty()) return LuRect();
      LuRect r = c->Rect();
      // Joins the opening tag with the link segments that follow it, so the result spans the
      // linked text, including parts on later lines.
      for (Lulist<SegmentPtr>* n = it->next; n != seg->children->end() && (n->value->flags & kLink); n = n->next)
        r += n->value->Rect();
      return r;
    }
    if (c->children) {
      LuRect r = GetAnchorBounds(name, c);
      // An empty rectangle means the name was not found in that container, and the search goes on
      // with the next one. A hit is shifted by the container's position at each level on the way
      // up.
      if (r != LuRect()) {
        r.x += c->x;
        r.y += c->y;
        return r;
      }
    }
  }
  return LuRect();
}
