/*
 * Turns clicks, pointer events and keys into the open state of drop-downs, choice boxes and menus.
 * A click arrives at DownCallback through mDownObserver, which flips mExpanded and sends the new
 * state out of mExpandedOutlet, where the visibility node shows or hides the expanded group. Open
 * state and pointer capture go together: the mouse handlers lend the capture to children and take
 * it back while mExpanded is set. Choices travel from a list or menu entry through an observer to
 * mIndexOutlet or mCommandOutlet. A counted self reference guards the node while outlets run,
 * since a listener may drop the last other one.
 */
#include "widgets/drop_down_nodes.h"

#include <string>

#include "graphics/canvas.h"
#include "graphics/font.h"
#include "nodes/node_view.h"
#include "nodes/offset_nodes.h"
#include "nodes/rectangle_node.h"
#include "nodes/text_node.h"
#include "nodes/visibility_node.h"
#include "widgets/button_nodes.h"
#include "widgets/list_nodes.h"
#include "widgets/scroll_node.h"
#include "widgets/slider_nodes.h"

// ---------------------------------------------------------------- drop-down

LuDropDownNode::LuDropDownNode(int expandedY) : mDownObserver(DownStaticCallback, this) {
  // The group is referenced here and under the visibility node, so children can be added while it
  // is hidden. It starts hidden to match mExpanded being false.
  mExpandedGroup = new LuGroupNode();
  LuVisibilityNode* shown = new LuVisibilityNode(mExpandedOutlet, mExpandedGroup, false);
  AddChild(new LuOffsetNode(0, expandedY, shown));
}

LuDropDownNode::~LuDropDownNode() { mExpandedGroup = static_cast<LuGroupNode*>(nullptr); }

void LuDropDownNode::AddExpandedChild(LuNode* node) { mExpandedGroup->AddChild(node); }

LuNodeView* LuDropDownNode::View() { return mParent ? mParent->GetNodeView(this) : nullptr; }

void LuDropDownNode::Capture(LuNodeView& view) { view.SetCapturedNode(this); }

// The flag is cleared before the capture goes and the outlet runs, so code called from either sees
// the node as closed. Without a view the state still changes and is reported.
void LuDropDownNode::Close() {
  LuNodePtr self = this;
  mExpanded = false;
  if (LuNodeView* view = View()) view->ReleaseCapture(this);
  bool open = false;
  mExpandedOutlet.Notify(&open, this);
}

// If another node holds the capture when this opens, it is left there, and HandleMouseDown or
// HandleMouseUp takes it over once it is free.
void LuDropDownNode::DownCallback(const bool&, void*) {
  LuNodePtr self = this;
  const bool wasOpen = mExpanded;
  mExpanded = !mExpanded;
  LuNodeView* view = View();
  if (wasOpen && view) view->ReleaseCapture(this);
  if (mExpanded && view && !view->GetCapturedNode()) {
    Capture(*view);
    // View() found its view through mParent, so mParent is not null here.
    mParent->ForceMousePath(this);
  }
  bool open = mExpanded;
  mExpandedOutlet.Notify(&open, this);
}

bool LuDropDownNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  LuNodePtr self = this;
  if (view.GetCapturedNode() == this) {
    // Open: the path below follows the pointer wherever it is, so the
    // children hear moves even outside their bounds.
    SetMousePath(x, y);
    isMousePath = true;
    SetWasMousePath();
  }
  // The counted pointer keeps the child alive even if its handler removes it from the tree.
  LuNodePtr child = ChildWasUnderMouse();
  return child ? child->HandleMouseMove(view, x, y) : false;
}

// A press other than the wheel counts as handled even when no child wants it, so it does not reach
// what lies behind.
bool LuDropDownNode::HandleMouseDown(LuNodeView& view, unsigned char button) {
  if (button == SDL_BUTTON_WHEELUP || button == SDL_BUTTON_WHEELDOWN) return LuGroupNode::HandleMouseDown(view, button);
  LuNodePtr self = this;
  // The capture is given up first so that a pressed child can claim it. Afterwards it is taken
  // back if no child did and the press left the drop-down open.
  view.ReleaseCapture(this);
  LuGroupNode::HandleMouseDown(view, button);
  if (!view.GetCapturedNode() && mExpanded) Capture(view);
  return true;
}

// The open state is saved before the children run, because a button among them may toggle it
// during the call. Comparing the two values tells a click that has just opened the drop-down from
// one that should close it.
bool LuDropDownNode::HandleMouseUp(LuNodeView& view, unsigned char button) {
  if (button == SDL_BUTTON_WHEELUP || button == SDL_BUTTON_WHEELDOWN) return LuGroupNode::HandleMouseUp(view, button);
  LuNodePtr self = this;
  const bool wasOpen = mExpanded;
  if (LuGroupNode::HandleMouseUp(view, button)) {
    if (!view.GetCapturedNode() && mExpanded) Capture(view);
    return true;
  }
  if (LuNode* captured = view.GetCapturedNode()) {
    // Just opened by this click, or another node's capture: left alone.
    if ((mExpanded && !wasOpen) || captured != this) return true;
    Close();
    return false;
  }
  // Nobody holds the capture from here on. A drop-down that was open before the release closes,
  // while one opened during it takes the capture and stays.
  if (!mExpanded) return false;
  if (wasOpen) {
    Close();
    return false;
  }
  Capture(view);
  return true;
}

// ---------------------------------------------------------------- choice box

LuSimpleDropDownNode::LuSimpleDropDownNode(LuButtonNode* button, LuSimpleListItem* item, int count, int index,
                                           int itemY, int listY, LuNode* background)
    : LuDropDownNode(item ? static_cast<int>(item->mRect.h) : 0),
      LuKeyboardHandler(nullptr),
      mItemClickedObserver(ItemClickedStaticCallback, this),
      mItem(item),
      mIndex(index),
      mItemY(itemY),
      mListY(listY) {
  // These references destroy the passed nodes on the early return below if nothing else counts
  // them.
  LuNodePtr heldButton = button, heldBackground = background;
  if (!item) return;
  LuSimpleListNode* list = new LuSimpleListNode(item, count);
  mList = list;
  AddExpandedChild(background);
  // The offsets add up: with an item 20 high and listY 3, the expanded part starts at y 20 and the
  // list at y 23.
  AddExpandedChild(new LuOffsetNode(0, listY, list));
  ConnectionManager::Connect(list->mClickedOutlet, mItemClickedObserver);
  AddButton(button);
}

// No list is known here, so Up and Down are not taken and Return just closes until SetKeyList
// supplies one. The outlet must send the row as an int.
LuSimpleDropDownNode::LuSimpleDropDownNode(LuEventOutlet& itemClicked, LuNode* expandedContent, LuButtonNode* button,
                                           LuSimpleListItem* item, int index)
    : LuDropDownNode(item ? static_cast<int>(item->mRect.h) : 0),
      LuKeyboardHandler(nullptr),
      mItemClickedObserver(ItemClickedStaticCallback, this),
      mItem(item),
      mOwnsItem(true),
      mIndex(index) {
  LuNodePtr heldButton = button, heldContent = expandedContent;
  if (!item) return;
  AddExpandedChild(expandedContent);
  ConnectionManager::Connect(itemClicked, mItemClickedObserver);
  AddButton(button);
}

LuSimpleDropDownNode::LuSimpleDropDownNode(LuScrollBarNode* bar, int listHeight, LuButtonNode* button,
                                           LuSimpleListItem* item, int count, int index)
    : LuDropDownNode(item ? static_cast<int>(item->mRect.h) : 0),
      LuKeyboardHandler(nullptr),
      mItemClickedObserver(ItemClickedStaticCallback, this),
      mItem(item),
      mIndex(index) {
  LuNodePtr heldButton = button, heldBar = bar;
  if (!item) return;
  const LuRect row = item->mRect;
  LuSimpleListNode* list = new LuSimpleListNode(item, count);
  mList = list;
  // A negative height becomes 0 before the conversion, since -1 as an unsigned value would be a
  // huge height.
  LuScrollNode* scroll = new LuScrollNode(LuRect(0, 0, row.w, static_cast<uint32_t>(listHeight > 0 ? listHeight : 0)),
                                          list, nullptr, static_cast<int>(row.h));
  mScroll = scroll;
  AddExpandedChild(scroll);
  if (bar) {
    AddExpandedChild(new LuOffsetNode(static_cast<int>(row.w), 0, bar));
    scroll->Connect(bar);
  }
  ConnectionManager::Connect(list->mClickedOutlet, mItemClickedObserver);
  AddButton(button);
}

LuSimpleDropDownNode::~LuSimpleDropDownNode() {
  // In the other two forms the list owns the item, and deleting it here would free it twice.
  if (mOwnsItem) delete mItem;
  // Cleared before the list reference goes, because releasing the list may free the item.
  mItem = nullptr;
  mScroll = static_cast<LuScrollNode*>(nullptr);
  mList = static_cast<LuSimpleListNode*>(nullptr);
}

LuRect LuSimpleDropDownNode::Box() const { return mItem ? mItem->mRect : LuRect(); }

// Needs a non-null mItem, which the constructors ensure by returning early without one. Both kinds
// of button drive the same toggle observer.
void LuSimpleDropDownNode::AddButton(LuButtonNode* button) {
  if (button) {
    AddChild(new LuOffsetNode(static_cast<int>(mItem->mRect.w), 0, button));
  } else {
    // An invisible rectangle over the box (neither filled nor framed, so it
    // draws nothing but is hit) makes the box itself the button.
    LuRectangleNode* area = new LuRectangleNode(Box());
    area->mFilled = false;
    area->mFramed = false;
    button = new LuButtonNode(area, nullptr, nullptr, nullptr, nullptr);
    AddChild(button);
  }
  ConnectionManager::Connect(button->mClickedOutlet, mDownObserver);
}

void LuSimpleDropDownNode::SetKeyList(LuSimpleListNode* list, LuScrollNode* scroll) {
  mList = list;
  mScroll = scroll;
}

// The chosen row is drawn after the children, so it lies over them within the box. A negative
// index leaves the box empty.
void LuSimpleDropDownNode::Draw(LuCanvas& canvas) {
  LuGroupNode::Draw(canvas);
  if (!mItem || mIndex < 0) return;
  const LuRect box = Box();
  if (canvas.IsClipped(box)) return;
  canvas.PushClipRect(box);
  mItem->DrawItem(canvas, box.x, box.y + mItemY, mIndex, false);
  canvas.PopClipRect();
}

// The chosen row is painted by this node and not by a child, so the box has to be added for
// redraws to cover it.
LuRect LuSimpleDropDownNode::GetBounds() {
  LuRect b = LuGroupNode::GetBounds();
  if (mItem) b += mItem->mRect;
  return b;
}

// The index is not checked against the row count, so the caller must pass an existing row or a
// negative value.
void LuSimpleDropDownNode::SetIndex(int index) {
  if (index == mIndex) return;
  mIndex = index;
  Invalidate(GetBounds(), 0);
}

// Leaves the list open, as closing belongs to the mouse release or the key handler. Listeners get
// a local copy, which stays the same even if one of them calls SetIndex.
void LuSimpleDropDownNode::ItemClickedCallback(const int& row, void*) {
  LuNodePtr self = this;
  mIndex = row;
  if (mItem) Invalidate(mItem->mRect, 0);
  int index = mIndex;
  mIndexOutlet.Notify(&index, this);
}

bool LuSimpleDropDownNode::AllowFocus() { return mExpanded && LuKeyboardHandler::AllowFocus(); }

bool LuSimpleDropDownNode::HandleKeyDown(SDLKey key, SDLMod, unsigned short) {
  // Under a broadcasting keyboard manager every drop-down hears the key:
  // only an open one that is shown takes it.
  if (!mExpanded || !View()) return false;
  LuNodePtr self = this;
  const int count = mList ? mList->GetCount() : 0;
  switch (key) {
    case SDLK_ESCAPE:
      Close();
      return true;
    case SDLK_UP:
    case SDLK_DOWN: {
      // An empty list still swallows the arrows, but without a list they are passed on.
      if (count <= 0) return mList.get() != nullptr;
      int row = mList->GetMouseRow();
      // With no pointer row the move starts at the chosen one. For 5 rows and mIndex 2, Down gives
      // 3; from row 4 it gives 5, cut back to 4; with mIndex -1 both keys end at row 0.
      if (row < 0 || row >= count) row = mIndex;
      row += key == SDLK_DOWN ? 1 : -1;
      row = row < 0 ? 0 : (row >= count ? count - 1 : row);
      mList->SetMouseItem(row, true);
      LuSimpleListItem* rows = mList->GetItem();
      if (mScroll && rows) {
        const LuRect r = rows->mRect;
        // The first row's rectangle is shifted down to the target: with rows 20 high, row 3 lies
        // 60 below the first.
        mScroll->ScrollToChildRect(LuRect(r.x, r.y + row * static_cast<int>(r.h), r.w, r.h));
      }
      return true;
    }
    case SDLK_RETURN:
    case SDLK_KP_ENTER: {
      // Without a pointer row nothing is chosen and the list just closes, leaving mIndex as it
      // was.
      const int row = mList ? mList->GetMouseRow() : -1;
      if (row >= 0 && row < count) {
        // Chosen as a press on the row chooses it.
        if (LuSimpleListItem* rows = mList->GetItem()) rows->Click(row, false, false);
        int value = row;
        // Sent through the list's own outlet, so ItemClickedCallback runs before Close as it does
        // for the mouse. The local reference keeps the list alive meanwhile.
        LuTypedNode<LuSimpleListNode> list = mList;
        list->mClickedOutlet.Notify(&value, list.get());
      }
      Close();
      return true;
    }
    default:
      return false;
  }
}

bool LuSimpleDropDownNode::HandleKeyUp(SDLKey, SDLMod, unsigned short) { return false; }

// ---------------------------------------------------------------- menu

LuMenuNode::LuMenuNode(const LuMenuCreator& creator, MenuEntry* entries)
    : LuDropDownNode(0),
      mClickedObserver(ClickedStaticCallback, this),
      mParentExpandedObserver(ParentExpandedStaticCallback, this) {
  if (!entries) return;
  // Measured once per level, so its entries share one width.
  const int width = creator.GetMenuWidth(entries);
  int y = 0;
  for (MenuEntry* entry = entries; entry->text; ++entry) {
    LuNode* node;
    if (!entry->subMenu) {
      node = creator.CreateEntryNode(mClickedObserver, nullptr, entry, width);
      AddExpandedChild(new LuOffsetNode(0, y, node));
    } else {
      creator.GetMenuWidth(entry->subMenu);
      // Builds the whole level below before returning, so the tables must not lead back to
      // themselves.
      LuMenuNode* sub = new LuMenuNode(creator, entry->subMenu);
      node = creator.CreateEntryNode(mClickedObserver, &sub->mDownObserver, entry, width);
      // The entry belongs to the sub-menu, moved back so that it shows at
      // (0, y) while the sub-menu opens to its right.
      const int nw = node ? static_cast<int>(node->GetBounds().w) : 0;
      // For an entry 100 wide the sub-menu sits at x 100 and its entry at -100 inside it, which
      // cancels to 0. As a child of the sub-menu, the entry still gets pointer events while the
      // sub-menu holds the capture.
      AddExpandedChild(new LuOffsetNode(nw, y, sub));
      sub->AddChild(new LuOffsetNode(-nw, 0, node));
      // A command from below enters ClickedCallback here as if it were this level's own.
      ConnectionManager::Connect(sub->mCommandOutlet, mClickedObserver);
      ConnectionManager::Connect(mExpandedOutlet, sub->mParentExpandedObserver);
    }
    if (node) y += static_cast<int>(node->GetBounds().h);
  }
}

LuMenuNode::~LuMenuNode() {}

// Closes before reporting, so a listener finds this level shut. In a sub-menu the report lands in
// the parent's ClickedCallback, which repeats both steps one level up.
void LuMenuNode::ClickedCallback(const int& command, void*) {
  if (command == 0) return;
  LuNodePtr self = this;
  Close();
  int value = command;
  mCommandOutlet.Notify(&value, this);
}

// The mExpanded test keeps a closed sub-menu from reporting false again.
void LuMenuNode::ParentExpandedCallback(const bool& open, void*) {
  if (!open && mExpanded) Close();
}

// ---------------------------------------------------------------- text menu creator

namespace {
const char kSubMenuMark[] = "  >";

// Used for measuring and for drawing, so the width includes the sub-menu mark.
std::string EntryLabel(const LuMenuNode::MenuEntry* entry) {
  std::string label = entry->text ? entry->text : "";
  if (entry->subMenu) label += kSubMenuMark;
  return label;
}
}  // namespace

LuTextMenuCreator::LuTextMenuCreator(LuFont* font, int rowHeight, const LuColor& text, const LuColor& background,
                                     const LuColor& highlight)
    : mFont(font),
      mRowHeight(rowHeight > 0 ? rowHeight : 1),
      mText(text),
      mBackground(background),
      mHighlight(highlight) {}

// A text 50 wide gives 50 + 16 = 66, while one 20 wide gives 36 and the minimum of 40 stays. A
// null table or font also yields 40.
int LuTextMenuCreator::GetMenuWidth(const LuMenuNode::MenuEntry* entries) const {
  int width = kMinWidth;
  for (const LuMenuNode::MenuEntry* e = entries; e && e->text; ++e) {
    int w = mFont ? mFont->TextWidth(EntryLabel(e).c_str(), 0, kAllText) : 0;
    if (w + 2 * kMargin > width) width = w + 2 * kMargin;
  }
  return width;
}

LuNode* LuTextMenuCreator::CreateEntryNode(LuEventObserver& clicked, LuEventObserver* subMenuDown,
                                           const LuMenuNode::MenuEntry* entry, int width) const {
  const LuRect r(0, 0, static_cast<uint32_t>(width > 0 ? width : 0), static_cast<uint32_t>(mRowHeight));
  // With a row height of 20 and GetNHeight of 8 the baseline is at 14, leaving 6 above and 6
  // below.
  const int baseline = mFont ? (mRowHeight + mFont->GetNHeight()) / 2 : mRowHeight / 2;
  const std::string label = EntryLabel(entry);
  auto state = [&](const LuColor& fill) {
    return new LuTextNode(mFont, mText, r, kMargin, baseline, fill, label.c_str(), LuTextNode::kAlignLeft);
  };
  LuNode* normal = state(mBackground);
  LuNode* lit = state(mHighlight);
  // A sub-menu entry toggles its sub-menu and its word1 is not used. For the others word1 must fit
  // an int.
  if (subMenuDown) return new LuButtonNode(*subMenuDown, normal, lit, lit, nullptr, nullptr);
  return new LuButtonNode(clicked, static_cast<int>(entry->word1), normal, lit, lit, nullptr, nullptr);
}
