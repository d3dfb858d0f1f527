#ifndef LUMORA_RICHTEXT_DIALOG_H
#define LUMORA_RICHTEXT_DIALOG_H

// The dialog builder: a panel as a 2D node tree with a background stretched
// from a picture atlas, a title above the content, and rows of content
// placed one below the other by a row cursor (23 pixels a row), each row
// optionally with a right-aligned label ending 8 pixels left of the content
// column, plus push buttons and a close button cut from the same atlas.
// Background and title follow the content after every row.
//
// Fonts, backgrounds and scroll bars come from the global skin. The atlas
// regions (its own pixels): background (0, 0, 71, 120), button normal,
// hover and pressed (0, 150 / 180 / 210, 100, 30), close button normal,
// hover and pressed (0 / 20 / 40, 460, 18, 18).
//
// The dialog is also a keyboard sub-manager, so its entry fields get keys
// through it. Showing it is the caller's business. Main thread only; the
// dialog holds counted references to everything it builds.

#include <SDL/SDL.h>

#include "foundation/event_outlet.h"
#include "foundation/keyboard_handler.h"
#include "foundation/lustring.h"
#include "graphics/font.h"
#include "graphics/surface.h"
#include "nodes/group_node.h"
#include "nodes/nine_slice_nodes.h"
#include "nodes/offset_nodes.h"
#include "nodes/text_node.h"
#include "widgets/button_companions.h"
#include "widgets/button_nodes.h"

class LuEditNode;
class LuFormattedTextNode;
class LuMultilineTextNode;
class LuScrollingTableNode;
class LuSimpleDropDownNode;
class LuSimpleTableItem;

class LuDialog : public LuGroupNode, public LuSubKeyboardHandlerManager {
 public:
  static const int kRowHeight = 23;

  // atlas is counted (may be null: the pictures are then empty). The
  // content column starts at labelColumn - 38.
  LuDialog(SDL_Surface* atlas, const char* title, int labelColumn);
  ~LuDialog() override;

  // Only while the dialog is shown in a view (and not disabled): a closed
  // dialog, kept for its next showing or not yet let go, takes neither the
  // keyboard focus nor a key, and so neither do the fields of its own focus
  // chain.
  bool AllowFocus() override;

  // Places a node as a row (sameRow: right of the row just placed).
  virtual void AddDialogChild(LuNode* node, bool sameRow);
  // A row of a dark label and the node.
  virtual void AddDialogChild(LuNode* node, const char* label);
  // A row of the skin's large background under the node.
  virtual void AddNode(LuNode* node);

  void AddSpace();
  void AddHalfSpace();
  // A row of a light label and a 200-wide word-wrapped text.
  void AddTextField(const char* label, const char* text);
  // The same with the text `width` pixels wide (a width of 0 or less
  // counts as 1).
  void AddTextField(const char* label, const char* text, int width);
  void AddLabel(const char* label, const char* text) { AddTextField(label, text); }
  // The same label and a white text at (x, y), outside the rows.
  void AddTextField(int x, int y, const char* label, const char* text);
  // A white heading at the row cursor; the cursor does not move.
  void AddHeader(const char* text);

  // A formatted text placed as a new row. Plain: in the text font, black,
  // in the soft relief, at (r.x, r.y) inside the row, r.w wide and r.h high
  // (0: as high as the text). Scrolled: in the button font on the skin's
  // large background inset 3 pixels into r, in a scroll node of that room
  // with a bar over its right edge that shows only while the text is
  // taller than the room. The dialog holds the node; the pointer is for
  // connecting its link outlet.
  LuFormattedTextNode* AddFormattedText(const LuRect& r, const char* text, bool scrolled);

  // Atlas buttons placed by the rows (newRow false: right of the last).
  LuButtonNode* AddButton(LuEventObserver& observer, const char* text, bool newRow);
  LuButtonNode* AddButton(LuEventObserver& observer, int value, const char* text, bool newRow);
  LuButtonNode* AddButton(LuEventObserver& observer, const Lustring& value, const char* text, bool newRow);
  // The same at (x, y), outside the rows; the flag plays no part.
  LuButtonNode* AddButton(int x, int y, LuEventObserver& observer, const char* text, bool unused);
  LuButtonNode* AddButton(int x, int y, LuEventObserver& observer, int value, const char* text, bool unused);
  // The 18 x 18 close button at the content's top right; after the last row.
  LuButtonNode* AddCloseButton(LuEventObserver& observer);

  // Form controls (richtext/dialog_form_controls.cpp). Each returns its
  // main node, which the dialog holds; entry fields get their keys through
  // the dialog. Item arrays are null-terminated.
  // Entry fields: a password, a numeric or a plain edit node. Row form (the
  // label in the label column), inline form (the label joins the current
  // row; the leading flag decides nothing) and positioned form (the unit
  // is not shown).
  LuEditNode* AddEntryField(const char* label, const char* text, int chars, const char* unit, bool numeric,
                            bool password);
  LuEditNode* AddEntryField(const char* label, int value, int chars, const char* unit, bool numeric, bool password);
  LuEditNode* AddEntryField(bool inlineForm, const char* label, const char* text, int chars, const char* unit,
                            bool numeric, bool password);
  LuEditNode* AddEntryField(bool inlineForm, const char* label, int value, int chars, const char* unit, bool numeric,
                            bool password);
  LuEditNode* AddEntryField(int x, int y, const char* label, const char* text, int chars, const char* unit,
                            bool numeric, bool password);
  LuCheckButtonNode* AddCheckBox(const char* label, bool checked, const char* text, bool newRow);
  // One row of radio buttons; the returned manager belongs to the row.
  LuRadioButtonManager* AddRadioButton(const char* label, int selected, const char** texts);
  // A new manager for the buttons of AddOneRadioButton (the previous one
  // is let go); the dialog holds it.
  LuRadioButtonManager* OpenRadioButton();
  LuCheckButtonNode* AddOneRadioButton(bool checked);
  // Drop-down lists: the first item, or the last one equal to `selected`,
  // is chosen; a list taller than maxHeight (> 0) scrolls.
  LuSimpleDropDownNode* AddDropDown(const char* label, const char** items, int chars, const char* unit);
  LuSimpleDropDownNode* AddDropDown(int x, int y, const char* label, const char** items, int chars, const char* unit);
  LuSimpleDropDownNode* AddDropDown(const char* label, const char** items, const char* selected, int chars,
                                    int maxHeight, const char* unit);
  LuSimpleDropDownNode* AddDropDown(int x, int y, const char* label, const char** items, const char* selected,
                                    int chars, int maxHeight, const char* unit);
  // A scrolling table of the item (not owned; it must outlive the dialog)
  // and an empty scrolling multi-line text for the caller to fill.
  LuScrollingTableNode* AddTable(const LuRect& r, LuSimpleTableItem* item);
  LuMultilineTextNode* AddText(const LuRect& r);

  // The row cursor and the label column, for dialogs laid out by hand.
  void SetLabelColumn(int column) { mLabelColumn = column; }
  int GetLabelColumn() const { return mLabelColumn; }
  void SetRowCursor(int x, int y) {
    mRowX = x;
    mRowY = y;
  }
  int GetRowX() const { return mRowX; }
  int GetRowY() const { return mRowY; }

  LuStretchAndTileNode* Background() const { return mBackground.get(); }
  LuOffsetNode* Title() const { return mTitle.get(); }
  LuGroupNode* Content() const { return mContent.get(); }

  // The label left of a control: right-aligned, ending 8 pixels left of
  // the control's origin, baseline 15.
  static LuNode* MakeLabel(LuFont* font, const LuColor& colour, const char* text);
  // A button caption, black, centred on centreX with its baseline at
  // `baseline` (font not owned, may be null).
  static LuTextNode* Caption(LuFont* font, const char* text, int centreX, int baseline);
  // Soft relief: white glow below, faint black above.
  static LuNode* SoftRelief(LuNode* node);

 protected:
  // The three pictures of an atlas button with its caption.
  void ButtonPictures(const char* text, LuNode** normal, LuNode** hover, LuNode** pressed);
  // Background and title around the content's bounds.
  void FollowContent();

  LuTypedNode<LuStretchAndTileNode> mBackground;
  LuTypedNode<LuGroupNode> mContent;
  LuTypedNode<LuRadioButtonManager> mRadioButtonManager;
  LuTypedNode<LuOffsetNode> mTitle;
  LuSurfacePtr mSurface;
  int mRowY = 0;
  int mRowX = 0;
  int mLabelColumn;
};

#endif
