/*
 * Builds a panel as a tree of nodes laid out by a row cursor. Controls added as rows end in
 * AddDialogChild, which puts them into mContent, moves mRowX and mRowY past them and has
 * FollowContent refit the background and title. The forms that take x and y attach to the dialog
 * itself instead, so neither the cursor nor the background takes account of them. The label column
 * is read as each row is added, so changing it moves only later rows. The close button is placed
 * once from the content's bounds and therefore comes last.
 */
#include "richtext/dialog.h"

#include "graphics/color.h"
#include "nodes/effect_filters.h"
#include "nodes/picture_node.h"
#include "nodes/rectangle_node.h"
#include "nodes/text_node.h"
#include "nodes/visibility_node.h"
#include "richtext/formatted_text.h"
#include "richtext/multiline_text.h"
#include "richtext/skin.h"

namespace {

const LuColor kBlack(0, 0, 0, 255);
const LuColor kWhite(255, 255, 255, 255);
const LuColor kTitleColour(8, 83, 143, 255);

const LuRect kBackgroundRegion(0, 0, 71, 120);
const LuRect kButtonNormal(0, 150, 100, 30);
const LuRect kButtonHover(0, 180, 100, 30);
const LuRect kButtonPressed(0, 210, 100, 30);
const LuRect kCloseNormal(0, 460, 18, 18);
const LuRect kCloseHover(20, 460, 18, 18);
const LuRect kClosePressed(40, 460, 18, 18);

// The background's margins around the content: 21 left, 22 right, 52
// above, 43 below.
LuRect AroundContent(const LuRect& c) { return LuRect(c.x - 21, c.y - 52, c.w + 43, c.h + 95); }

LuFont* ButtonFont() { return LuSkin::GlobalSkin()->ButtonFont(); }

// A size from a difference that may fall below 0.
uint32_t Size(int64_t v) { return v > 0 ? static_cast<uint32_t>(v) : 0; }

}  // namespace

LuNode* LuDialog::SoftRelief(LuNode* node) { return LuVignetNode::CreateVignet(kBlack, 96, kWhite, 192, 0, 1, node); }

LuTextNode* LuDialog::Caption(LuFont* font, const char* text, int centreX, int baseline) {
  // Fitted around the text with the anchor kept: the box grows both ways
  // from the centre.
  return new LuTextNode(font, kBlack, LuRect(0, 0, 0, 0), centreX, baseline, text ? text : "", LuTextNode::kAlignCentre,
                        true);
}

// The box ends at x = 0, the control's origin, and the anchor lies 8 pixels before that end. A
// text 40 wide gets a box from -58 to 0 with its anchor at -8.
LuNode* LuDialog::MakeLabel(LuFont* font, const LuColor& colour, const char* text) {
  // The width is the font's, taken as a signed 16-bit value.
  int w = font ? static_cast<short>(font->TextWidth(text ? text : "", 0, kAllText)) : 0;
  return new LuTextNode(font, colour, LuRect(-(w + 18), 0, static_cast<uint32_t>(w + 18 > 0 ? w + 18 : 0), 23), w + 10,
                        15, text ? text : "", LuTextNode::kAlignRight, true);
}

LuDialog::LuDialog(SDL_Surface* atlas, const char* title, int labelColumn) : mLabelColumn(labelColumn) {
  mSurface = atlas;
  mBackground = new LuStretchAndTileNode(kBackgroundRegion, 10, 40, 15, 32,
                                         new LuPictureNode(atlas, kBackgroundRegion, 0, 0), false);
  AddChild(mBackground);
  LuTextNode* caption =
      new LuTextNode(LuSkin::GlobalSkin()->TitleFont(), kTitleColour, title ? title : "", LuTextNode::kAlignLeft);
  // A starting offset only; FollowContent replaces it once a row is added.
  mTitle = new LuOffsetNode(0, -28, SoftRelief(caption));
  AddChild(mTitle);
  mContent = new LuGroupNode();
  AddChild(mContent);
  // The content's bounds always hold the origin.
  mContent->AddChild(new LuRectangleNode(LuRect(0, 0, 1, 1)));
  mBackground->SetBounds(AroundContent(mContent->GetBounds()));
}

LuDialog::~LuDialog() {
  mSurface = LuSurfacePtr();
  mTitle = static_cast<LuOffsetNode*>(nullptr);
  mRadioButtonManager = static_cast<LuRadioButtonManager*>(nullptr);
  mContent = static_cast<LuGroupNode*>(nullptr);
  mBackground = static_cast<LuStretchAndTileNode*>(nullptr);
}

bool LuDialog::AllowFocus() { return InView() && LuSubKeyboardHandlerManager::AllowFocus(); }

// Must run after anything that changes the content's bounds. Content of (0, 0, 300, 200) gets a
// background of (-21, -52, 343, 295) and a title offset of (-1, -28). A close button already
// placed is not moved.
void LuDialog::FollowContent() {
  if (!mContent) return;
  LuRect c = mContent->GetBounds();
  if (mBackground) mBackground->SetBounds(AroundContent(c));
  if (mTitle) mTitle->SetOffset(c.x - 1, c.y - 28);
}

void LuDialog::AddDialogChild(LuNode* node, bool sameRow) {
  // Keeps the node alive through the call, even when there is no content to take it.
  LuNodePtr held = node;
  if (mContent) {
    if (sameRow) {
      // Undoes the single row the previous node advanced. After a node that took two rows, this
      // lands on the second of them, not the first.
      mRowY -= kRowHeight;
    } else {
      mRowX = 0;
    }
    // With a label column of 138 a new row starts at x = 100; a node on the same row starts where
    // the previous one ended.
    mContent->AddChild(new LuOffsetNode(mRowX + mLabelColumn - 38, mRowY, node));
    // Measured once, here: a node that grows later does not push down the rows below it. A bottom
    // edge of 7 or less advances no row at all, so the next row would start at the same height.
    LuRect b = node ? node->GetBounds() : LuRect();
    mRowX += b.x + static_cast<int>(b.w);
    // Whole rows: a bottom edge up to 30 takes one, 31 to 53 two, ...
    mRowY += kRowHeight * ((b.y + static_cast<int>(b.h) + 15) / kRowHeight);
    mContent->SortBottomUp();
  }
  FollowContent();
}

void LuDialog::AddDialogChild(LuNode* node, const char* label) {
  // The label lies at negative x and ends at the node's origin, so it widens the group to the left
  // without changing the right edge that mRowX advances by.
  AddDialogChild(new LuGroupNode(SoftRelief(MakeLabel(ButtonFont(), kBlack, label)), node), false);
}

void LuDialog::AddNode(LuNode* node) {
  // Taken before the bounds are read, since the group that will own the node is built only
  // afterwards.
  LuNodePtr held = node;
  LuNode* background = node ? LuSkin::GlobalSkin()->LargeBackground(node->GetBounds()) : nullptr;
  AddDialogChild(new LuGroupNode(background, node), false);
}

void LuDialog::AddSpace() {
  // Leaves one row empty. A node then added with sameRow would step back over it.
  mRowY += kRowHeight;
  mRowX = 0;
}

void LuDialog::AddHalfSpace() {
  // Start a new row after this: sameRow steps back a full 23 pixels, not these 11.
  mRowY += 11;
  mRowX = 0;
}

void LuDialog::AddTextField(const char* label, const char* text) { AddTextField(label, text, 200); }

void LuDialog::AddTextField(const char* label, const char* text, int width) {
  // A width of 0 would make the text one line as long as it is.
  const uint32_t w = width > 0 ? static_cast<uint32_t>(width) : 1u;
  // Builds its own group rather than using the labelled AddDialogChild, whose label is black in
  // soft relief; this one is white over a black shadow.
  LuNode* light = LuShadowNode::CreateShadow(kBlack, 2, 1, MakeLabel(ButtonFont(), kWhite, label));
  LuNode* body = SoftRelief(new LuMultilineTextNode(ButtonFont(), kBlack, LuRect(0, 3, w, 0), text));
  AddDialogChild(new LuGroupNode(light, body), false);
}

void LuDialog::AddTextField(int x, int y, const char* label, const char* text) {
  LuNode* light = LuShadowNode::CreateShadow(kBlack, 2, 1, MakeLabel(ButtonFont(), kWhite, label));
  LuNode* body = new LuMultilineTextNode(ButtonFont(), kWhite, LuRect(0, 3, 200, 0), text);
  // Added to the dialog, not to mContent, so x and y count from the dialog's origin and the
  // background does not grow to cover it.
  AddChild(new LuOffsetNode(x, y, new LuGroupNode(light, body)));
}

void LuDialog::AddHeader(const char* text) {
  // The room left of the content column, which starts at this same x. A label column of 38 or less
  // leaves a width of 0.
  int w = mLabelColumn - 38;
  LuTextNode* header = new LuTextNode(ButtonFont(), kWhite, LuRect(0, 0, static_cast<uint32_t>(w > 0 ? w : 0), 23), 0,
                                      15, text ? text : "", LuTextNode::kAlignLeft, true);
  LuNodePtr held = header;
  // The cursor stays put, so the next new row shares this line with the heading. Nothing is
  // refitted here either; the background takes the heading in when that row is added.
  if (mContent) mContent->AddChild(new LuOffsetNode(0, mRowY, header));
}

LuFormattedTextNode* LuDialog::AddFormattedText(const LuRect& r, const char* text, bool scrolled) {
  LuSkin* skin = LuSkin::GlobalSkin();
  const char* source = text ? text : "";
  LuGroupNode* group = new LuGroupNode();
  LuFormattedTextNode* node;
  if (!scrolled) {
    node = new LuFormattedTextNode(skin->TextFont(), kBlack, LuRect(0, 0, r.w, r.h), source);
    group->AddChild(SoftRelief(new LuOffsetNode(r.x, r.y, node)));
  } else {
    // The room inside the background; the text starts 3 pixels further in
    // and grows to its own height.
    const LuRect room(r.x + 3, r.y + 3, Size(r.w - 6ll), Size(r.h - 6ll));
    // The sizes are worked out in 64 bits so that a small r goes below 0 and is clamped, where
    // unsigned arithmetic would wrap to a huge size. For r of (0, 0, 200, 100) the room is (3, 3,
    // 194, 94), and the text is 191 wide from x = 6, ending at the room's right edge, 197.
    group->AddChild(skin->LargeBackground(room));
    node = new LuFormattedTextNode(skin->ButtonFont(), kBlack, LuRect(0, 0, Size(r.w - 9ll), 0), source);
    LuScrollNode* scroll = new LuScrollNode(room, new LuOffsetNode(r.x + 6, r.y + 3, node), nullptr, 10);
    group->AddChild(new LuOffsetNode(0, 0, scroll));
    LuScrollBarNode* bar = skin->ScrollBar(0, static_cast<int>(Size(r.h - 6ll)), false);
    // Without a bar the text still sits in its scroll node, but nothing is connected to it.
    if (bar) {
      LuVisibilityNode* shown = new LuVisibilityNode(bar, true);
      group->AddChild(new LuOffsetNode(r.x + static_cast<int>(r.w) - 14, r.y + 3, shown));
      // Passes the visibility node's observer along with the bar, which is how the bar comes to
      // show only when it is needed.
      scroll->ConditionalConnect(shown->mShowObserver, bar);
    }
  }
  AddDialogChild(group, false);
  return node;
}

// Builds three separate pictures, each with a caption node of its own, centred at 50 in the
// 100-wide region. The pressed caption sits one pixel lower. The nodes have no owner yet, so the
// caller must hand all three to a button.
void LuDialog::ButtonPictures(const char* text, LuNode** normal, LuNode** hover, LuNode** pressed) {
  auto picture = [&](const LuRect& region, int baseline) {
    return new LuGroupNode(new LuPictureNode(mSurface.Get(), region, 0, 0),
                           SoftRelief(Caption(ButtonFont(), text, 50, baseline)));
  };
  *normal = picture(kButtonNormal, 16);
  *hover = picture(kButtonHover, 16);
  *pressed = picture(kButtonPressed, 17);
}

LuButtonNode* LuDialog::AddButton(LuEventObserver& observer, const char* text, bool newRow) {
  LuNode *n, *h, *p;
  ButtonPictures(text, &n, &h, &p);
  // The button takes normal, pressed, hover, while ButtonPictures fills normal, hover, pressed.
  // Keep the swap, or the two pictures trade places.
  LuButtonNode* button = new LuButtonNode(observer, n, p, h, nullptr, nullptr);
  // newRow is the opposite of sameRow, hence the negation.
  AddDialogChild(button, !newRow);
  return button;
}

LuButtonNode* LuDialog::AddButton(LuEventObserver& observer, int value, const char* text, bool newRow) {
  LuNode *n, *h, *p;
  ButtonPictures(text, &n, &h, &p);
  LuButtonNode* button = new LuButtonNode(observer, value, n, p, h, nullptr, nullptr);
  AddDialogChild(button, !newRow);
  return button;
}

LuButtonNode* LuDialog::AddButton(LuEventObserver& observer, const Lustring& value, const char* text, bool newRow) {
  LuNode *n, *h, *p;
  ButtonPictures(text, &n, &h, &p);
  LuButtonNode* button = new LuButtonNode(observer, value, n, p, h, nullptr, nullptr);
  AddDialogChild(button, !newRow);
  return button;
}

LuButtonNode* LuDialog::AddButton(int x, int y, LuEventObserver& observer, const char* text, bool) {
  LuNode *n, *h, *p;
  ButtonPictures(text, &n, &h, &p);
  LuButtonNode* button = new LuButtonNode(observer, n, p, h, nullptr, nullptr);
  // Outside the rows: the cursor and the background stay as they are.
  AddChild(new LuOffsetNode(x, y, button));
  return button;
}

LuButtonNode* LuDialog::AddButton(int x, int y, LuEventObserver& observer, int value, const char* text, bool) {
  LuNode *n, *h, *p;
  ButtonPictures(text, &n, &h, &p);
  LuButtonNode* button = new LuButtonNode(observer, value, n, p, h, nullptr, nullptr);
  AddChild(new LuOffsetNode(x, y, button));
  return button;
}

LuButtonNode* LuDialog::AddCloseButton(LuEventObserver& observer) {
  if (!mContent) return nullptr;
  // The bounds are read once, so rows added later can widen the panel and leave the button behind.
  LuRect c = mContent->GetBounds();
  SDL_Surface* atlas = mSurface.Get();
  LuButtonNode* button = new LuButtonNode(observer, new LuPictureNode(atlas, kCloseNormal, 0, 0),
                                          new LuPictureNode(atlas, kClosePressed, 0, 0),
                                          new LuPictureNode(atlas, kCloseHover, 0, 0), nullptr, nullptr);
  // For content of (0, 0, 300, 200) the button goes to (290, -42), 10 pixels below the
  // background's top edge and, being 18 wide, 14 short of its right edge at 322.
  AddChild(new LuOffsetNode(c.x + static_cast<int>(c.w) - 10, c.y - 42, button));
  return button;
}
