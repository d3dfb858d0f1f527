// The dialog builder's form controls: entry fields, check boxes, radio
// buttons, drop-down lists, a scrolling table and a scrolling text area,
// each a small node group of widgets and skin parts placed by the rows.

#include <cstdio>
#include <cstring>

#include "graphics/canvas.h"
#include "graphics/font.h"
#include "nodes/effect_filters.h"
#include "nodes/offset_nodes.h"
#include "nodes/text_node.h"
#include "nodes/visibility_node.h"
#include "richtext/dialog.h"
#include "richtext/dialog_list_item.h"
#include "richtext/multiline_text.h"
#include "richtext/skin.h"
#include "widgets/button_companions.h"
#include "widgets/drop_down_nodes.h"
#include "widgets/edit_nodes.h"
#include "widgets/list_nodes.h"
#include "widgets/scroll_node.h"
#include "widgets/scrolling_table.h"
#include "widgets/slider_nodes.h"

namespace {

const LuColor kBlack(0, 0, 0, 255);
const LuColor kWhite(255, 255, 255, 255);
const LuColor kEntryColour(0, 51, 153, 255);

LuSkin* Skin() { return LuSkin::GlobalSkin(); }
LuFont* ButtonFont() { return Skin()->ButtonFont(); }

// A size that may not go below 0 (a field of negative width is empty).
uint32_t Size(int64_t v) { return v > 0 ? static_cast<uint32_t>(v) : 0; }

// The font's width of the whole text, as a signed 16-bit value.
int Width(const char* text) {
  LuFont* font = ButtonFont();
  return font ? static_cast<short>(font->TextWidth(text ? text : "", 0, kAllText)) : 0;
}

LuNode* Dark(LuNode* node) { return LuDialog::SoftRelief(node); }
// White text stands on a black shadow, while the black text of Dark goes through SoftRelief, so
// the text helpers below come in pairs with the colour and the effect matched.
LuNode* Light(LuNode* node) { return LuShadowNode::CreateShadow(kBlack, 2, 1, node); }

LuNode* DarkLabel(const char* label) { return Dark(LuDialog::MakeLabel(ButtonFont(), kBlack, label)); }
LuNode* LightLabel(const char* label) { return Light(LuDialog::MakeLabel(ButtonFont(), kWhite, label)); }

// A left-aligned fitted text of `extra` pixels more than its width,
// anchored at (anchorX, 15).
LuTextNode* FittedText(const LuColor& colour, const char* text, int extra, int anchorX) {
  // The box is the measured width plus the extra, passed through Size so that a negative sum gives
  // an empty box. A text 60 wide with 22 extra gets a box of 82.
  return new LuTextNode(ButtonFont(), colour, LuRect(0, 0, Size(Width(text) + extra), 23), anchorX, 15,
                        text ? text : "", LuTextNode::kAlignLeft, true);
}

// The text after a check box or radio button.
LuNode* DarkControlText(const char* text) { return Dark(FittedText(kBlack, text, 22, 7)); }
LuNode* LightControlText(const char* text) { return Light(FittedText(kWhite, text, 22, 7)); }
// The unit after an entry field.
LuNode* DarkUnit(const char* unit) { return Dark(FittedText(kBlack, unit, 10, 5)); }
LuNode* LightUnit(const char* unit) { return Light(FittedText(kWhite, unit, 10, 5)); }

// Six pixels are reckoned for a character. For 10 characters the frame is 74 wide from x 3, so it
// ends at 77, the same right edge as the edit box that MakeEntry makes (10 * 6 + 17). Change both
// formulas together.
LuNode* FieldFrame(int chars) { return Skin()->SmallBackground(LuRect(3, 3, Size(chars * 6 + 14), 22)); }

LuEditNode* MakeEntry(const char* text, int chars, int baseline, bool numeric, bool password) {
  LuFont* font = Skin()->TextFont();
  const LuRect r(0, 0, Size(chars * 6 + 17), 23);
  const char* t = text ? text : "";
  // The password test comes first, so a field asked to be both password and numeric becomes a
  // password field and gets no numeric handling.
  if (password) return new LuPasswordNode(font, kEntryColour, r, 9, baseline, t);
  if (numeric) return new LuNumericEditNode(font, kEntryColour, r, 9, baseline, t);
  return new LuEditNode(font, kEntryColour, r, 9, baseline, t);
}

bool HasText(const char* s) { return s && *s; }

// The array ends at its first null pointer, so callers must terminate it; a null array counts as 0
// items.
int CountItems(const char** items) {
  int n = 0;
  while (items && items[n]) ++n;
  return n;
}

// The last item equal to `selected`; 0 when none is, or without one.
int Preselect(const char** items, int n, const char* selected) {
  int index = 0;
  if (!selected) return index;
  // The loop runs on after a match, which is why the later of two equal items wins. The comparison
  // is exact, including case.
  for (int i = 0; i < n; ++i) {
    if (strcmp(items[i], selected) == 0) index = i;
  }
  return index;
}

// The drop-down's row group; the row and the positioned forms differ only
// in the arrow's place and in where the group goes.
LuSimpleDropDownNode* BuildDropDown(LuDialog& dialog, bool positioned, int x, int y, const char* label,
                                    const char** items, const char* selected, int chars, int maxHeight,
                                    const char* unit) {
  const int n = CountItems(items);
  const int w = chars * 6 + 20;
  // The same items are drawn by two row objects of different height: 23 for the closed box and 18
  // for the opened list. DrawItem picks its baseline from the height 18, so that number, the list
  // frame and the scroll test below have to stay in step.
  LuDialogListItem* boxRows = new LuDialogListItem(LuRect(0, 0, Size(w), 23), items, n);
  LuDialogListItem* listRows = new LuDialogListItem(LuRect(0, 0, Size(w), 18), items, n);
  LuSimpleListNode* list = new LuSimpleListNode(listRows, n);

  LuGroupNode* listGroup = new LuGroupNode();
  LuScrollNode* scroll = nullptr;
  // The list scrolls only when a limit is given and the rows pass it. Ten items need 180 pixels: a
  // limit of 90 makes a scrolling list, while a limit of 200, or 0 for no limit, shows the list at
  // full height.
  if (maxHeight > 0 && maxHeight < n * 18) {
    listGroup->AddChild(Skin()->LargeBackground(LuRect(3, 0, Size(chars * 6 + 15), Size(maxHeight))));
    scroll = new LuScrollNode(LuRect(0, 0, Size(w), Size(maxHeight)), list, nullptr, 10);
    listGroup->AddChild(scroll);
    LuScrollBarNode* bar = Skin()->ScrollBar(0, maxHeight - 1, false);
    if (bar) {
      // The bar starts hidden. The scroll node is connected to the show observer together with the
      // bar, so both have to exist before the connection is made. When the skin gives no bar, the
      // scroll node is used without one.
      LuVisibilityNode* shown = new LuVisibilityNode(bar, false);
      listGroup->AddChild(new LuOffsetNode(chars * 6 + 6, 0, shown));
      scroll->ConditionalConnect(shown->mShowObserver, bar);
    }
  } else {
    listGroup->AddChild(Skin()->LargeBackground(LuRect(3, 0, Size(chars * 6 + 15), Size(n * 18))));
    listGroup->AddChild(list);
  }

  LuGroupNode* row = new LuGroupNode();
  row->AddChild(DarkLabel(label));
  row->AddChild(FieldFrame(chars));
  LuNode* arrow = Skin()->ScrollButton(1);
  row->AddChild(positioned ? new LuOffsetNode(chars * 6 + 6, 3, arrow) : new LuOffsetNode(chars * 6 + 3, 2, arrow));
  LuSimpleDropDownNode* drop =
      new LuSimpleDropDownNode(list->mClickedOutlet, listGroup, nullptr, boxRows, Preselect(items, n, selected));
  // The drop-down gets the list as its key list, along with the scroll node around it. The scroll
  // pointer is null for a list shown at full height.
  drop->SetKeyList(list, scroll);
  row->AddChild(new LuOffsetNode(0, 0, drop));
  // Only a null unit leaves the caption out; an empty string still adds a text node. The caption
  // starts 5 pixels after the right end of the drop-down's width.
  if (unit) {
    row->AddChild(new LuOffsetNode(static_cast<int>(drop->GetBounds().w) + 5, 0, LightControlText(unit)));
  }
  // The positioned form goes straight to AddChild at x, y and so takes no part in the dialog's
  // rows; the other form is handed to AddDialogChild, which places it.
  if (positioned) {
    dialog.AddChild(new LuOffsetNode(x, y, row));
  } else {
    dialog.AddDialogChild(row, false);
  }
  return drop;
}

}  // namespace

// ---------------------------------------------------------------- list item

LuDialogListItem::LuDialogListItem(LuRect rect, const char** texts, int count) : LuSimpleListItem(rect), mTextCount(0) {
  // On this early return mTextCount stays 0, and the row checks in DrawItem and GetText then turn
  // down whatever row is asked for.
  if (!texts || count < 0) return;
  for (int i = 0; i < count; ++i) mTexts.push_back(Lustring(texts[i] ? texts[i] : ""));
  mTextCount = count;
}

LuDialogListItem::~LuDialogListItem() {}

void LuDialogListItem::DrawItem(LuCanvas& canvas, int x, int y, int row, bool) {
  if (row < 0 || row >= mTextCount) return;
  LuFont* font = Skin()->TextFont();
  if (!font) return;
  const int baseline = mRect.h == 18 ? 12 : 15;
  canvas.DrawText(font, x + 9, y + baseline, LuFill(kBlack), mTexts.data[row].c_str(), false, 0, kAllText, false);
}

// ---------------------------------------------------------------- entry fields

LuEditNode* LuDialog::AddEntryField(const char* label, const char* text, int chars, const char* unit, bool numeric,
                                    bool password) {
  LuEditNode* entry = MakeEntry(text, chars, 14, numeric, password);
  LuGroupNode* group = new LuGroupNode(DarkLabel(label), FieldFrame(chars), entry);
  if (HasText(unit)) {
    // The right edge is read before the unit is added, so it is that of the label, frame and entry
    // together, and the unit starts 20 pixels beyond it.
    const int right = group->GetBounds().Right();
    group->AddChild(new LuOffsetNode(right + 20, 0, DarkUnit(unit)));
  }
  // The dialog passes the field its keys, and Tab cycles among its fields.
  AddKeyboardHandler(entry);
  AddDialogChild(group, false);
  return entry;
}

LuEditNode* LuDialog::AddEntryField(const char* label, int value, int chars, const char* unit, bool numeric,
                                    bool password) {
  // Sixteen bytes are enough for a 32-bit int: the longest text, -2147483648, takes 11 characters
  // and the terminator.
  char text[16];
  snprintf(text, sizeof text, "%d", value);
  return AddEntryField(label, text, chars, unit, numeric, password);
}

// The unnamed bool picks this overload and its value is not read. The caption stands in front of
// the field here, so the frame, the entry and the unit are all shifted by the caption's width.
LuEditNode* LuDialog::AddEntryField(bool, const char* label, const char* text, int chars, const char* unit,
                                    bool numeric, bool password) {
  const int w = Width(label);
  const int l = w + 18;
  // The right-aligned text is anchored 8 pixels before the field. A label 50 wide gives a caption
  // box of 68 with the anchor at 60, and the field begins at 68.
  LuNode* caption = Light(new LuTextNode(ButtonFont(), kWhite, LuRect(0, 0, Size(l), 23), w + 10, 15,
                                         label ? label : "", LuTextNode::kAlignRight, true));
  LuEditNode* entry = MakeEntry(text, chars, 16, numeric, password);
  LuGroupNode* group =
      new LuGroupNode(caption, new LuOffsetNode(l, 0, FieldFrame(chars)), new LuOffsetNode(l, 0, entry));
  AddKeyboardHandler(entry);
  if (HasText(unit)) group->AddChild(new LuOffsetNode(l + chars * 6 + 17, 0, LightUnit(unit)));
  AddDialogChild(group, true);
  return entry;
}

LuEditNode* LuDialog::AddEntryField(bool inlineForm, const char* label, int value, int chars, const char* unit,
                                    bool numeric, bool password) {
  char text[16];
  snprintf(text, sizeof text, "%d", value);
  return AddEntryField(inlineForm, label, text, chars, unit, numeric, password);
}

LuEditNode* LuDialog::AddEntryField(int x, int y, const char* label, const char* text, int chars, const char*,
                                    bool numeric, bool password) {
  LuEditNode* entry = MakeEntry(text, chars, 16, numeric, password);
  LuGroupNode* group = new LuGroupNode(LightLabel(label), FieldFrame(chars), entry);
  // AddChild bypasses the row layout but not the keyboard: the entry is registered here just as in
  // the row forms, so it gets its keys and its place in the Tab cycle.
  AddKeyboardHandler(entry);
  AddChild(new LuOffsetNode(x, y, group));
  return entry;
}

// ---------------------------------------------------------------- check boxes and radio buttons

LuCheckButtonNode* LuDialog::AddCheckBox(const char* label, bool checked, const char* text, bool newRow) {
  LuCheckButtonNode* box = Skin()->CheckButton(checked);
  LuGroupNode* group = new LuGroupNode(DarkLabel(label), new LuOffsetNode(0, 4, box));
  if (text) group->AddChild(new LuOffsetNode(15, 0, DarkControlText(text)));
  // The flag of AddDialogChild is the opposite of newRow; the inline entry field passes true here
  // as well.
  AddDialogChild(group, !newRow);
  return box;
}

LuRadioButtonManager* LuDialog::AddRadioButton(const char* label, int selected, const char** texts) {
  LuRadioButtonManager* manager = new LuRadioButtonManager(true);
  LuGroupNode* group = new LuGroupNode();
  group->AddChild(LightLabel(label));
  int x = 0;
  // The texts end at the first null pointer, and a null array leaves a row with just its label. A
  // selected index outside the array matches no button, so none starts checked.
  for (int i = 0; texts && texts[i]; ++i) {
    LuCheckButtonNode* button = Skin()->RadioButton(i == selected);
    group->AddChild(new LuOffsetNode(x, 4, button));
    manager->AddChild(button, i == selected);
    group->AddChild(new LuOffsetNode(x + 15, 0, LightControlText(texts[i])));
    // The step is 15 for the button, the text's width and the 22 extra pixels of its fitted box: a
    // text 40 wide puts the next button 77 further right. Keep 22 equal to the extra in
    // LightControlText.
    x += 15 + Width(texts[i]) + 22;
  }
  // The row holds the manager (it draws nothing and is never hit), so the
  // dialog owns it and the group stays exclusive for the dialog's life.
  group->AddChild(manager);
  AddDialogChild(group, false);
  return manager;
}

LuRadioButtonManager* LuDialog::OpenRadioButton() {
  // Later calls of AddOneRadioButton join this manager until the next call replaces it, so open a
  // group before adding its buttons.
  mRadioButtonManager = new LuRadioButtonManager(true);
  return mRadioButtonManager;
}

LuCheckButtonNode* LuDialog::AddOneRadioButton(bool checked) {
  LuCheckButtonNode* button = Skin()->RadioButton(checked);
  // Holds a reference to the button while the row and the manager are being told of it.
  LuNodePtr held = button;
  AddDialogChild(new LuOffsetNode(0, 4, button), false);
  // Without an open group the button is still placed in the dialog, but no manager links it to
  // others.
  if (mRadioButtonManager) mRadioButtonManager->AddChild(button, checked);
  return button;
}

// ---------------------------------------------------------------- drop-downs

LuSimpleDropDownNode* LuDialog::AddDropDown(const char* label, const char** items, int chars, const char* unit) {
  // The null selection makes Preselect return row 0, and a height limit of 0 turns scrolling off.
  return BuildDropDown(*this, false, 0, 0, label, items, nullptr, chars, 0, unit);
}

LuSimpleDropDownNode* LuDialog::AddDropDown(int x, int y, const char* label, const char** items, int chars,
                                            const char* unit) {
  return BuildDropDown(*this, true, x, y, label, items, nullptr, chars, 0, unit);
}

LuSimpleDropDownNode* LuDialog::AddDropDown(const char* label, const char** items, const char* selected, int chars,
                                            int maxHeight, const char* unit) {
  return BuildDropDown(*this, false, 0, 0, label, items, selected, chars, maxHeight, unit);
}

LuSimpleDropDownNode* LuDialog::AddDropDown(int x, int y, const char* label, const char** items, const char* selected,
                                            int chars, int maxHeight, const char* unit) {
  return BuildDropDown(*this, true, x, y, label, items, selected, chars, maxHeight, unit);
}

// ---------------------------------------------------------------- table and text area

LuScrollingTableNode* LuDialog::AddTable(const LuRect& r, LuSimpleTableItem* item) {
  LuGroupNode* group = new LuGroupNode();
  // The 64-bit constants make the subtraction signed, so a width of 4 gives -2 and then 0 instead
  // of wrapping to a huge size. For a height of 200 the frame runs from 20 for 177 pixels and ends
  // at 197, level with the table's bottom.
  group->AddChild(Skin()->LargeBackground(LuRect(r.x + 3, r.y + 20, Size(r.w - 6ll), Size(r.h - 23ll))));
  LuScrollingTableNode* table = new LuScrollingTableNode(LuRect(r.x + 3, r.y, Size(r.w - 6ll), Size(r.h - 3ll)), item);
  group->AddChild(new LuOffsetNode(0, 0, table));
  LuScrollBarNode* bar = Skin()->ScrollBar(0, static_cast<int>(r.h) - 23, false);
  if (bar) {
    // Beside the body, which starts 20 below the table's top.
    LuVisibilityNode* shown = new LuVisibilityNode(bar, false);
    group->AddChild(new LuOffsetNode(r.x + static_cast<int>(r.w) - 14, r.y + 20, shown));
    table->ConditionalConnect(shown->mShowObserver, bar);
  }
  AddDialogChild(group, false);
  return table;
}

LuMultilineTextNode* LuDialog::AddText(const LuRect& r) {
  LuGroupNode* group = new LuGroupNode();
  // The frame and the scroll node share this rectangle, so the text scrolls exactly within the
  // drawn background.
  const LuRect view(r.x + 3, r.y + 3, Size(r.w - 6ll), Size(r.h - 6ll));
  group->AddChild(Skin()->LargeBackground(view));
  // The text starts 3 pixels inside the view, and its width of r.w - 9 makes it end on the view's
  // right edge. It starts empty; the caller fills it through the returned node.
  LuMultilineTextNode* text =
      new LuMultilineTextNode(ButtonFont(), kBlack, LuRect(r.x + 6, r.y + 3, Size(r.w - 9ll), 0), "");
  LuScrollNode* scroll = new LuScrollNode(view, text, nullptr, 10);
  group->AddChild(new LuOffsetNode(0, 0, scroll));
  LuScrollBarNode* bar = Skin()->ScrollBar(0, static_cast<int>(r.h) - 6, false);
  if (bar) {
    // This bar starts visible, unlike those of the table and the drop-down list, which start
    // hidden.
    LuVisibilityNode* shown = new LuVisibilityNode(bar, true);
    group->AddChild(new LuOffsetNode(r.x + static_cast<int>(r.w) - 14, r.y + 3, shown));
    scroll->ConditionalConnect(shown->mShowObserver, bar);
  }
  AddDialogChild(group, false);
  return text;
}
