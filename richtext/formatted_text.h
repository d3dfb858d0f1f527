#ifndef LUMORA_RICHTEXT_FORMATTED_TEXT_H
#define LUMORA_RICHTEXT_FORMATTED_TEXT_H

// Formatted text: a rectangle node that lays out a small HTML-like mark-up
// (paragraphs, headings, fonts, colours, links, lists, tables, rules, tab
// stops, pictures, embedded nodes, character entities) into a tree of
// segments, draws it and lights links up under the mouse.
//
// The mark-up is outside text (language packs, dialog texts): it is
// forgiving and never fails, and the layout is bounded. Block nesting
// deeper than kMaxBlockDepth (tables: kMaxTableDepth) is laid out inline,
// one layout makes at most kMaxSegments segments (the rest of the text is
// left out), numbers saturate and sizes are clamped to 0..32767.
//
// Links are reported only through mLinkHoverOutlet (the href under the
// mouse, "" when it leaves) and mLinkOutlet (the href of a link pressed
// and released with the left button); the node never opens anything.
//
// Fonts come from the global skin and are not owned. Segment coordinates
// are relative to the parent segment; the root's origin is the node
// rectangle's origin. Main thread only.
//
// The nodes the text shows ("img" and "node" tags) have the text node as
// their parent while they are laid out in it: their redraw requests reach
// the screen and the mouse reaches them in their own coordinates (their
// origin at their place in the text). A link around such a node takes the
// mouse buttons first.

#include "foundation/containers.h"
#include "foundation/event_outlet.h"
#include "foundation/lustring.h"
#include "foundation/refcount.h"
#include "graphics/font.h"
#include "graphics/geometry.h"
#include "nodes/rectangle_node.h"

// Reads a colour "#rrggbb" (further characters ignored) or "rrggbb";
// anything else gives def. Non-hexadecimal digits count as 0; the alpha
// byte of out is kept.
void ParseColor(const Lustring& text, LuColor& out, const LuColor& def);

class LuFormattedTextNode : public LuRectangleNode, public LuNodeParent {
 public:
  static const int kMaxBlockDepth = 32;
  static const int kMaxTableDepth = 3;
  static const long kMaxSegments = 100000;

  // Segment flags.
  enum {
    kText = 1,
    kCharacter = 2,
    kLink = 4,
    kContainer = 8,
    kNode = 16,
    kTag = 32,
    kBlock = 64,
    kRule = 128,
    kUnderline = 512
  };

  // One tag of the text: its lower-cased name, fifteen attribute slots in
  // a fixed order and its class flags.
  struct Tag {
    enum {
      kAlign,
      kBgcolor,
      kBottommargin,
      kColor,
      kHeight,
      kHref,
      kLeftmargin,
      kName,
      kPointer,
      kRightmargin,
      kSize,
      kSrc,
      kStyle,
      kTopmargin,
      kWidth,
      kAttributeCount
    };
    static const char* const sAttributeNames[kAttributeCount];

    Lustring name;
    Lustring values[kAttributeCount];
    bool present[kAttributeCount] = {};
    bool block = false;
    bool lineBreak = false;
    bool table = false;
    bool closing = false;  // written with a "/" before the name

    // The slot of an attribute name (whole, case-sensitive), or -1.
    static int Slot(const char* name);
    bool HasAttribute(const char* name) const;
    // The slot's value; an always-empty string for any other name.
    Lustring& GetAttribute(const char* name);
    // def when absent; "N%" gives N x base / 100; else the leading integer.
    int GetNumericAttribute(const Lustring& name, int base, int def);
    // Sets a slot's value and present flag.
    void Set(int slot, const char* value);

   private:
    Lustring mEmpty;
  };

  class Segment;
  typedef LuRefCountPtr<Segment> SegmentPtr;

  class Segment : public LuRefCountable {
   public:
    Segment(long flags, long start, long length, int x, int y, int w, int h, LuFont* font, const LuColor& colour,
            bool blank);
    ~Segment() override;
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;

    void Initialize() {}

    // Reads the text between "<" and ">" into tag; true for an opening tag.
    static bool ParseTag(const Lustring& tagText, Tag& tag);
    static void ParseColor(const Lustring& text, LuColor& out, const LuColor& def);
    // The code of a named entity (names beginning with "#" included); 0
    // when none matches.
    static int FindEntity(const char* name);

    // Lays out count characters from start into the children; returns how
    // many were consumed. maxWidth -1 means 32767; flags carries the
    // inherited underline bit.
    long Reformat(Lustring& text, long start, long count, LuFormattedTextNode& owner, int maxWidth, long flags);
    void RearrangeTable(Lustring& text, long end, LuFormattedTextNode& owner, int tableWidth, int tableHeight,
                        int availableWidth);
    void FinishLine(int maxWidth, int x, int y, bool center, bool right);
    void OffsetLine(int dx);
    void EqualizeBaseLine();

    LuRect Rect() const { return LuRect(x, y, static_cast<uint32_t>(w), static_cast<uint32_t>(h)); }
    bool Is(const char* tagName) const { return tag && tag->name == tagName; }

    int x = 0, y = 0, w = 0, h = 0;
    int leftMargin = 0, dropIndent = 0, dropBottom = 0, topMargin = 0, rightMargin = 0, bottomMargin = 0;
    int baseline = 0;
    long start = 0, length = 0;
    long flags = 0;
    LuFont* font = nullptr;
    LuColor colour;
    LuColor background;
    int code = 0;
    bool hilite = false;
    Lulist<SegmentPtr>* children = nullptr;  // owned; only with kContainer
    Tag* tag = nullptr;                      // owned
    LuNodePtr node;

   private:
    // One Reformat pass over this container: where the pen stands and the
    // steps that read text, entities and tags (formatted_text.cpp).
    class Layout;

    // Grows this container to cover (px, py).
    void Cover(int px, int py);
  };

  LuFormattedTextNode(LuFont* font, const LuColor& colour, const LuRect& rect, const char* text);
  LuFormattedTextNode(LuFont* font, const LuColor& colour, const LuRect& rect, const LuColor& fill, const char* text);
  LuFormattedTextNode(LuFont* font, const LuColor& colour, const LuRect& rect, const LuColor& fill,
                      const LuColor& frame, const char* text);
  ~LuFormattedTextNode() override;

  void Draw(LuCanvas& canvas) override;
  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool HandleMouseUp(LuNodeView& view, unsigned char button) override;
  bool HandleMouseDown(LuNodeView& view, unsigned char button) override;
  bool SetMousePath(int x, int y) override;
  LuNode* ChildUnderMouse() override;
  LuNode* ChildWasUnderMouse() override;

  // The parent side of the embedded nodes.
  void InvalidateChild(const LuRect& rect, LuNode* child, int pass) override;
  LuNodeView* GetNodeView(LuNode* child) override;
  void ForceMousePath(LuNode* child) override;
  void ChildBoundsChanged() override;

  // The node an "img" tag shows (new, unreferenced): by default a group of
  // an invisible 2 x 2 rectangle and, 2 pixels down, the picture the global
  // asset manager decodes for the asset name src.
  virtual LuNode* GetNode(const char* src);

  // Null counts as empty. Lays out and redraws.
  void SetText(const char* text);
  void AppendText(const char* text);
  const Lustring& GetText() const { return mText; }
  void Reformat(int width);
  int GetHeight() const { return static_cast<int>(mRect.h); }
  const Lustring& GetTitle() const { return mTitle; }
  Segment& GetRoot() { return mRoot; }
  // The "a" tag segment of the link under the mouse, or null.
  Segment* HoveredLink() const { return mHoveredLink; }

  // Embedded nodes for the "node" tag, by key (not 0); a null node removes
  // the key. The registry holds a counted reference. The text node itself
  // and the nodes it lies in are refused (a node cannot hold itself).
  void RegisterNode(int key, LuNode* node);
  LuNode* RegisteredNode(int key) const;

  void SetTab(int index, long x);
  int GetTab(int index) const { return index >= 0 && index < 10 ? mTabs[index] : 0; }

  LuFont* GetFont(Tag* tag);
  LuColor GetColor(Tag* tag);
  void PushFont(LuFont* font);
  void PopFont();
  void PopColor();
  LuFont* CurrentFont() const { return mFont; }
  const LuColor& CurrentColor() const { return mColor; }

  int GetPageBreak(int y, Segment* segment = nullptr);
  LuRect GetAnchorBounds(const Lustring& name, Segment* segment = nullptr);

  Segment* FindSegment(Segment& segment, int x, int y);
  void HitSegment(Segment& segment, int x, int y, int ox, int oy);
  void ClearHilites(Segment& segment, int ox, int oy);

  LuEventObserver mTextObserver;     // const char*: SetText
  LuEventObserver mAddTextObserver;  // const char*: AppendText
  LuEventOutlet mLinkOutlet;         // const char*: href clicked
  LuEventOutlet mLinkHoverOutlet;    // const char*: href hovered, "" on leaving

 protected:
  void InTextCallback(const char* const& text, void*) { SetText(text); }
  void InAddTextCallback(const char* const& text, void*) { AppendText(text); }
  static constexpr LuEventCallback InTextStaticCallback = LuMemberCallback<&LuFormattedTextNode::InTextCallback>;
  static constexpr LuEventCallback InAddTextStaticCallback = LuMemberCallback<&LuFormattedTextNode::InAddTextCallback>;
  void DrawSegment(LuCanvas& canvas, Segment& segment, const LuRect& visible, bool hilite);
  void NotifyHover(const char* href);

  Luvector<LuFont*> mFontStack;
  Luvector<LuColor> mColorStack;
  int mTabs[10];
  bool mAutoHeight;
  Lustring mTitle;
  Lustring mText;
  Segment mRoot;
  Segment* mHoveredLink = nullptr;
  Segment* mPressedLink = nullptr;
  LuFont* mFont;
  LuColor mColor;
  Luvector<Lupair<int, LuNodePtr>> mNodes;

  // An embedded node where the last layout put it: its origin relative to
  // the node rectangle's origin.
  struct Placement {
    LuNodePtr node;
    int x = 0;
    int y = 0;
  };
  Luvector<Placement> mPlacements;
  // The placement found under the mouse by the last SetMousePath, or -1.
  int mMousePlacement = -1;

 private:
  // Gathers the node segments of the tree into mPlacements and makes this
  // node their parent; Release undoes it before a layout drops them.
  void AdoptNodes(Segment& segment, int ox, int oy);
  void ReleaseNodes();
  // The placement of child (the one under the mouse when it is there), or
  // -1.
  int PlacementOf(LuNode* child) const;

  friend class Segment;
  // The initialisation every form shares.
  LuFormattedTextNode(const Shape& shape, LuFont* font, const LuColor& colour, const char* text);
  void Init(const char* text);
  void PushColor(const LuColor& colour);

  // Layout bounds, shared by the nested layouts of one pass.
  int mDepth = 0;
  int mTableDepth = 0;
  long mSegmentsLeft = kMaxSegments;
};

#endif
