/*
 * Supplies the default behaviour of a skin and the process-wide handle that reaches the installed
 * one. The leaf defaults mostly answer null or 0, while the composites (check and radio buttons,
 * arrows, sliders, scroll bars, scrollers, tables) are assembled by calling the leaves virtually,
 * so a derived skin that overrides only the leaves gets matching widgets. Control runs from LuSkin
 * through its forwarding macro to the LuSkinImp, then back down into that object's own overrides.
 * The installed skin pointer is the only state kept here; each composite call builds a fresh node
 * tree.
 */
#include "richtext/skin.h"

#include "nodes/group_node.h"
#include "nodes/offset_nodes.h"
#include "nodes/rectangle_node.h"
#include "nodes/visibility_node.h"
#include "widgets/scrolling_table.h"
#include "widgets/table_items.h"

namespace {

const LuColor kWhite(255, 255, 255, 255);
const LuColor kBlack(0, 0, 0, 255);

// The extent of an arrow along a bar of the orientation; 0 without one.
int Extent(LuNode* arrow, int orientation) {
  // ScrollButton is virtual and an override may return null; such an arrow takes no room from the
  // track.
  if (!arrow) return 0;
  LuRect b = arrow->GetBounds();
  return static_cast<int>(orientation == LuSkinImp::kVertical ? b.h : b.w);
}

}  // namespace

// ---------------------------------------------------------------- interface defaults

LuNode* LuSkinImp::CheckButtonState(bool, int, bool) { return nullptr; }
LuNode* LuSkinImp::ScrollButtonState(int, int) { return nullptr; }
LuNode* LuSkinImp::Thumb(int) { return nullptr; }
LuNode* LuSkinImp::Bar(int, int) { return nullptr; }
// The text buttons have no default look, so a caller can get null even with a skin installed.
LuButtonNode* LuSkinImp::Button(const char*, int) { return nullptr; }
LuButtonNode* LuSkinImp::Button(LuEventObserver&, const char*, int) { return nullptr; }
LuButtonNode* LuSkinImp::Button(LuEventObserver&, int, const char*, int) { return nullptr; }
LuButtonNode* LuSkinImp::Button(LuEventObserver&, const char*, const char*, int) { return nullptr; }
LuCheckButtonNode* LuSkinImp::CheckButton(const char*, int) { return nullptr; }
// Unlike most defaults, the two backgrounds return a real node, so a skin that overrides neither
// still frames its fields.
LuNode* LuSkinImp::SmallBackground(const LuRect& r) { return new LuRectangleNode(r, kWhite, kBlack); }
LuNode* LuSkinImp::LargeBackground(const LuRect& r) { return new LuRectangleNode(r, kWhite, kBlack); }
LuFont* LuSkinImp::TextFont() { return nullptr; }
LuFont* LuSkinImp::ButtonFont() { return nullptr; }
LuFont* LuSkinImp::TitleFont() { return nullptr; }
LuFont* LuSkinImp::Font(const Lustring&) { return nullptr; }
LuFont* LuSkinImp::RegularFont() { return nullptr; }
// With no bold or italic variant the given font comes back unchanged, so styled text stays
// drawable in the plain face.
LuFont* LuSkinImp::BoldFont(LuFont* font) { return font; }
LuFont* LuSkinImp::ItalicFont(LuFont* font) { return font; }
LuSurfacePtr LuSkinImp::GetSurface(int) { return LuSurfacePtr(); }
int LuSkinImp::GetXOffset(int) { return 0; }
int LuSkinImp::GetYOffset(int) { return 0; }

// ---------------------------------------------------------------- composites

namespace {
LuCheckButtonNode* CheckComposite(LuSkinImp& skin, bool radio, bool checked) {
  // Ordered by state, unchecked before checked: state s fills 2s and 2s + 1, so disabled (3) lands
  // in 6 and 7. The constructor call below relies on this order. A skin that draws state 0 alone
  // fills entries 0 and 1 and leaves eight nulls.
  LuNode* n[10];
  for (int s = 0; s < 5; ++s) {
    n[2 * s] = skin.CheckButtonState(radio, s, false);
    n[2 * s + 1] = skin.CheckButtonState(radio, s, true);
  }
  return new LuCheckButtonNode(checked, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9]);
}
}  // namespace

// Passing *this keeps the leaf calls virtual, so the pictures come from the derived skin.
LuCheckButtonNode* LuSkinImp::CheckButton(bool checked) { return CheckComposite(*this, false, checked); }

LuCheckButtonNode* LuSkinImp::RadioButton(bool checked) { return CheckComposite(*this, true, checked); }

LuRepeatingButtonNode* LuSkinImp::ScrollButton(int direction) {
  LuNode* s[5];
  // Asks for all five states in the numbering the button constructor expects; null entries are
  // passed on as they are.
  for (int i = 0; i < 5; ++i) s[i] = ScrollButtonState(direction, i);
  return new LuRepeatingButtonNode(s[0], s[1], s[2], s[3], s[4]);
}

LuSliderNode* LuSkinImp::Slider(int orientation, int length) {
  LuNode* track = Bar(orientation, length);
  LuNode* thumb = Thumb(orientation);
  // Any orientation other than kHorizontal is treated as vertical here, while Bar and Thumb
  // receive the caller's value unchanged.
  return new LuSliderNode(track, thumb, false, orientation == kHorizontal ? kHorizontal : kVertical);
}

LuScrollBarNode* LuSkinImp::ScrollBar(int orientation, int length, bool arrowsTogether) {
  // An orientation is also the direction of its first arrow, so adding 1 gives the opposite one: 0
  // yields up and down, 2 yields left and right. Renumbering either enum would break this.
  LuRepeatingButtonNode* first = ScrollButton(orientation);
  LuRepeatingButtonNode* second = ScrollButton(orientation + 1);
  int a = Extent(first, orientation);
  int b = Extent(second, orientation);
  // A bar shorter than its two arrows gets an empty track, not a negative one.
  int track = length - (a + b);
  LuNode* bar = Bar(orientation, track < 0 ? 0 : track);
  LuNode* thumb = Thumb(orientation);
  // The skin knows the bar's orientation; the sizes alone can mislead when
  // the thumb is longer than a short track.
  return new LuScrollBarNode(bar, thumb, first, second, arrowsTogether,
                             orientation == kHorizontal ? kHorizontal : kVertical);
}

LuNode* LuSkinImp::Scroller(const LuRect& r, LuNode* content, LuScrollNode** out) {
  LuGroupNode* group = new LuGroupNode();
  // The view's own rectangle starts at (0, 0) because the offset node around it already carries
  // r.x and r.y; using r here would shift it twice.
  LuScrollNode* scroll = new LuScrollNode(LuRect(0, 0, r.w, r.h), content, nullptr, 10);
  group->AddChild(new LuOffsetNode(r.x, r.y, scroll));
  LuScrollBarNode* bar = ScrollBar(kVertical, static_cast<int>(r.h), false);
  // The bar starts out shown. ConditionalConnect below hands the scroll node both the bar and the
  // observer that shows or hides it.
  LuVisibilityNode* shown = new LuVisibilityNode(bar, true);
  // The bar stands outside r, starting at its right edge, so the caller must leave room for its
  // width there.
  group->AddChild(new LuOffsetNode(r.x + static_cast<int>(r.w), r.y, shown));
  scroll->ConditionalConnect(shown->mShowObserver, bar);
  // A plain pointer with no reference added here; the returned group is what the caller must keep.
  if (out) *out = scroll;
  return group;
}

LuNode* LuSkinImp::ScrollingTable(const LuRect& r, LuSimpleTableItem* item, LuScrollingTableNode** out) {
  // The frozen header rows stand beside no bar: it starts below them.
  // Without an item the table has one header row of 20 pixels.
  const int header = item ? item->GetRowHeight() * item->GetTopHeader() : 20;
  LuGroupNode* group = new LuGroupNode();
  LuScrollingTableNode* table = new LuScrollingTableNode(LuRect(0, 0, r.w, r.h), item);
  group->AddChild(new LuOffsetNode(r.x, r.y, table));
  // With r.h 200 and three header rows of 18 pixels, the header takes 54 and the bar gets 146,
  // placed 54 lower so that it still ends at the bottom of r. A header taller than r gives a
  // negative length, passed on as 0.
  const int length = static_cast<int>(r.h) - header;
  LuScrollBarNode* bar = ScrollBar(kVertical, length < 0 ? 0 : length, false);
  LuVisibilityNode* shown = new LuVisibilityNode(bar, true);
  group->AddChild(new LuOffsetNode(r.x + static_cast<int>(r.w), r.y + header, shown));
  table->ConditionalConnect(shown->mShowObserver, bar);
  if (out) *out = table;
  return group;
}

// ---------------------------------------------------------------- handle

LuSkin* LuSkin::GlobalSkin() {
  // Built on the first call, so code that runs during static initialisation can already use it;
  // every caller shares this one object.
  static LuSkin sGlobalSkinManager;
  return &sGlobalSkinManager;
}

void LuSkin::SetSkin(LuSkinImp* imp) { mImp = imp; }

// Expands to a whole return statement without its semicolon. The commas inside call are protected
// by its own parentheses, and none must convert to the method's return type, hence nullptr, 0 or
// an empty LuSurfacePtr.
#define LU_SKIN_FORWARD(call, none) return mImp ? mImp->call : none

LuCheckButtonNode* LuSkin::CheckButton(bool checked) { LU_SKIN_FORWARD(CheckButton(checked), nullptr); }
LuCheckButtonNode* LuSkin::RadioButton(bool checked) { LU_SKIN_FORWARD(RadioButton(checked), nullptr); }
LuRepeatingButtonNode* LuSkin::ScrollButton(int d) { LU_SKIN_FORWARD(ScrollButton(d), nullptr); }
LuNode* LuSkin::Thumb(int o) { LU_SKIN_FORWARD(Thumb(o), nullptr); }
LuNode* LuSkin::Bar(int o, int length) { LU_SKIN_FORWARD(Bar(o, length), nullptr); }
LuSliderNode* LuSkin::Slider(int o, int length) { LU_SKIN_FORWARD(Slider(o, length), nullptr); }
LuScrollBarNode* LuSkin::ScrollBar(int o, int length, bool together) {
  LU_SKIN_FORWARD(ScrollBar(o, length, together), nullptr);
}
// Without a skin nothing is written to *out and the content is not placed in any node, so callers
// should initialise their pointer and check the result. ScrollingTable behaves alike.
LuNode* LuSkin::Scroller(const LuRect& r, LuNode* content, LuScrollNode** out) {
  LU_SKIN_FORWARD(Scroller(r, content, out), nullptr);
}
LuNode* LuSkin::ScrollingTable(const LuRect& r, LuSimpleTableItem* item, LuScrollingTableNode** out) {
  LU_SKIN_FORWARD(ScrollingTable(r, item, out), nullptr);
}
LuButtonNode* LuSkin::Button(const char* text, int width) { LU_SKIN_FORWARD(Button(text, width), nullptr); }
LuButtonNode* LuSkin::Button(LuEventObserver& o, const char* text, int width) {
  LU_SKIN_FORWARD(Button(o, text, width), nullptr);
}
LuButtonNode* LuSkin::Button(LuEventObserver& o, int value, const char* text, int width) {
  LU_SKIN_FORWARD(Button(o, value, text, width), nullptr);
}
LuButtonNode* LuSkin::Button(LuEventObserver& o, const char* value, const char* text, int width) {
  LU_SKIN_FORWARD(Button(o, value, text, width), nullptr);
}
LuCheckButtonNode* LuSkin::CheckButton(const char* text, int width) {
  LU_SKIN_FORWARD(CheckButton(text, width), nullptr);
}
// Null without a skin, although the LuSkinImp default would return a framed rectangle.
LuNode* LuSkin::SmallBackground(const LuRect& r) { LU_SKIN_FORWARD(SmallBackground(r), nullptr); }
LuNode* LuSkin::LargeBackground(const LuRect& r) { LU_SKIN_FORWARD(LargeBackground(r), nullptr); }
LuFont* LuSkin::TextFont() { LU_SKIN_FORWARD(TextFont(), nullptr); }
LuFont* LuSkin::ButtonFont() { LU_SKIN_FORWARD(ButtonFont(), nullptr); }
LuFont* LuSkin::TitleFont() { LU_SKIN_FORWARD(TitleFont(), nullptr); }
LuFont* LuSkin::Font(const Lustring& name) { LU_SKIN_FORWARD(Font(name), nullptr); }
LuFont* LuSkin::RegularFont() { LU_SKIN_FORWARD(RegularFont(), nullptr); }
// Without a skin this gives null even for a valid font, whereas the LuSkinImp default hands the
// font back; ItalicFont does the same.
LuFont* LuSkin::BoldFont(LuFont* font) { LU_SKIN_FORWARD(BoldFont(font), nullptr); }
LuFont* LuSkin::ItalicFont(LuFont* font) { LU_SKIN_FORWARD(ItalicFont(font), nullptr); }
LuSurfacePtr LuSkin::GetSurface(int index) { LU_SKIN_FORWARD(GetSurface(index), LuSurfacePtr()); }
int LuSkin::GetXOffset(int index) { LU_SKIN_FORWARD(GetXOffset(index), 0); }
int LuSkin::GetYOffset(int index) { LU_SKIN_FORWARD(GetYOffset(index), 0); }

#undef LU_SKIN_FORWARD
