#include "foundation/keyboard_handler.h"

#include "foundation/slot_array.h"

// ---------------------------------------------------------------------------
// LuKeyboardHandler

LuKeyboardHandler::LuKeyboardHandler(LuKeyboardHandlerManager* manager) {
  LuKeyboardHandlerManager* target = manager ? manager : &LuKeyboardHandlerManager::GlobalKeyboardHandlerManager();
  target->AddKeyboardHandler(this);
}

LuKeyboardHandler::~LuKeyboardHandler() {
  if (mManager) mManager->RemoveKeyboardHandler(this);
}

void LuKeyboardHandler::SetFocusFlag(bool focus) {
  if (focus == mHasFocus) return;
  mHasFocus = focus;
  bool value = focus;
  mFocusOutlet.Notify(&value, this);
}

void LuKeyboardHandler::SetFocus() {
  bool answer = mManager ? mManager->ManagerSetFocus(this) : true;
  SetFocusFlag(answer);
}

void LuKeyboardHandler::LooseFocus() { SetFocusFlag(false); }

bool LuKeyboardHandler::AllowFocus() { return !mDisabled; }

void LuKeyboardHandler::Disable(bool disabled) {
  mDisabled = disabled;
  if (disabled && mHasFocus && mManager) mManager->MoveFocusToNextHandler();
}

// ---------------------------------------------------------------------------
// LuKeyboardHandlerManager

LuKeyboardHandlerManager::LuKeyboardHandlerManager() = default;

LuKeyboardHandlerManager::~LuKeyboardHandlerManager() {
  for (int i = 0; i < mSlots.Capacity(); ++i) {
    if (mSlots[i] && mSlots[i]->mManager == this) mSlots[i]->mManager = nullptr;
  }
  mSlots.Clear();
  mCount = 0;
}

LuKeyboardHandlerManager& LuKeyboardHandlerManager::GlobalKeyboardHandlerManager() {
  static LuKeyboardHandlerManager sGlobal;
  return sGlobal;
}

void LuKeyboardHandlerManager::AddGlobalKeyboardHandler(LuKeyboardHandler* handler) {
  GlobalKeyboardHandlerManager().AddKeyboardHandler(handler);
}

void LuKeyboardHandlerManager::RemoveGlobalKeyboardHandler(LuKeyboardHandler* handler) {
  GlobalKeyboardHandlerManager().RemoveKeyboardHandler(handler);
}

int LuKeyboardHandlerManager::SlotOf(LuKeyboardHandler* handler) const {
  for (int i = 0; i < mSlots.Capacity(); ++i) {
    if (mSlots[i] == handler) return i;
  }
  return -1;
}

void LuKeyboardHandlerManager::AddKeyboardHandler(LuKeyboardHandler* handler) {
  if (!handler) return;
  // A handler lives in one slot of one manager: its destructor leaves only the
  // manager it names, so a second registration would leave a dangling slot.
  if (handler->mManager) handler->mManager->RemoveKeyboardHandler(handler);

  mSlots.Grow(mCount);
  int slot = SlotOf(nullptr);
  mSlots[slot] = handler;
  handler->mManager = this;
  ++mCount;
  if (slot == mFocusIndex) handler->SetFocus();
}

void LuKeyboardHandlerManager::RemoveKeyboardHandler(LuKeyboardHandler* handler) {
  if (!handler) return;
  int slot = SlotOf(handler);
  if (slot < 0) return;
  mSlots[slot] = nullptr;
  if (handler->mManager == this) handler->mManager = nullptr;
  --mCount;
  if (slot == mFocusIndex) MoveFocusToNextHandler();

  // Close the gap: the others move down in order, the focus index follows its
  // handler. When the focus slot is empty it ends up on the first empty slot,
  // so that no handler is named as focused without having accepted it.
  int write = 0;
  int focus = -1;
  bool focusHeld = false;
  for (int read = 0; read < mSlots.Capacity(); ++read) {
    if (read == mFocusIndex) {
      focus = write;
      focusHeld = mSlots[read] != nullptr;
    }
    if (mSlots[read]) mSlots[write++] = mSlots[read];
  }
  for (int i = write; i < mSlots.Capacity(); ++i) mSlots[i] = nullptr;
  if (focus >= 0) mFocusIndex = focusHeld ? focus : write;
}

void LuKeyboardHandlerManager::FocusFallBack(int oldIndex) {
  mFocusIndex = 0;
  // The handler that had the focus keeps no stale focus flag.
  if (oldIndex != 0) {
    if (LuKeyboardHandler* old = HandlerAt(oldIndex)) old->LooseFocus();
  }
}

void LuKeyboardHandlerManager::MoveFocusToNextHandler() {
  int old = mFocusIndex;
  for (int i = old + 1; i < mSlots.Capacity(); ++i) {
    LuKeyboardHandler* h = HandlerAt(i);
    if (h && ManagerSetFocus(h)) return;
  }
  for (int i = 0; i < old && i < mSlots.Capacity(); ++i) {
    LuKeyboardHandler* h = HandlerAt(i);
    if (h && ManagerSetFocus(h)) return;
  }
  FocusFallBack(old);
}

void LuKeyboardHandlerManager::MoveFocusToPrevHandler() {
  int old = mFocusIndex;
  for (int i = (old < mSlots.Capacity() ? old : mSlots.Capacity()) - 1; i >= 0; --i) {
    LuKeyboardHandler* h = HandlerAt(i);
    if (h && ManagerSetFocus(h)) return;
  }
  for (int i = mSlots.Capacity() - 1; i > old; --i) {
    LuKeyboardHandler* h = HandlerAt(i);
    if (h && ManagerSetFocus(h)) return;
  }
  FocusFallBack(old);
}

bool LuKeyboardHandlerManager::ManagerSetFocus(LuKeyboardHandler* handler) {
  if (HandlerAt(mFocusIndex) == handler) return true;
  if (handler && !handler->AllowFocus()) return false;
  // A null handler selects the first empty slot: nobody keeps the focus.
  int slot = SlotOf(handler);
  if (slot < 0) return true;
  if (LuKeyboardHandler* old = HandlerAt(mFocusIndex)) old->LooseFocus();
  mFocusIndex = slot;
  if (handler) handler->SetFocus();
  return true;
}

bool LuKeyboardHandlerManager::OfferKeyDown(LuKeyboardHandler* handler, SDLKey key, SDLMod modifiers,
                                            unsigned short unicode) {
  return handler->AllowFocus() && handler->HandleKeyDown(key, modifiers, unicode);
}

bool LuKeyboardHandlerManager::ManagerHandleKeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode) {
  LuKeyboardHandler* focused = FocusedHandler();
  if (!mBroadcasting) {
    if (!focused) return false;
    if (OfferKeyDown(focused, key, modifiers, unicode)) return true;
  } else {
    if (focused && OfferKeyDown(focused, key, modifiers, unicode)) return true;
    // Slots are read anew each step: a handler may leave or join meanwhile.
    for (int i = 0; i < mSlots.Capacity(); ++i) {
      LuKeyboardHandler* h = mSlots[i];
      if (h && h != focused && OfferKeyDown(h, key, modifiers, unicode)) return true;
    }
  }
  if (key == SDLK_TAB) {
    if (modifiers & KMOD_SHIFT)
      MoveFocusToPrevHandler();
    else
      MoveFocusToNextHandler();
    return true;
  }
  return false;
}

bool LuKeyboardHandlerManager::ManagerHandleKeyUp(SDLKey key, SDLMod modifiers, unsigned short unicode) {
  if (!mBroadcasting) {
    LuKeyboardHandler* focused = FocusedHandler();
    return focused && focused->AllowFocus() && focused->HandleKeyUp(key, modifiers, unicode);
  }
  bool consumed = false;
  for (int i = 0; i < mSlots.Capacity(); ++i) {
    LuKeyboardHandler* h = mSlots[i];
    if (h && h->AllowFocus() && h->HandleKeyUp(key, modifiers, unicode)) consumed = true;
  }
  return consumed;
}

// ---------------------------------------------------------------------------
// LuSubKeyboardHandlerManager

LuSubKeyboardHandlerManager::LuSubKeyboardHandlerManager() : LuKeyboardHandler(nullptr) {}

LuSubKeyboardHandlerManager::~LuSubKeyboardHandlerManager() = default;

bool LuSubKeyboardHandlerManager::HandleKeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode) {
  return ManagerHandleKeyDown(key, modifiers, unicode);
}

bool LuSubKeyboardHandlerManager::HandleKeyUp(SDLKey key, SDLMod modifiers, unsigned short unicode) {
  ManagerHandleKeyUp(key, modifiers, unicode);
  return true;
}

bool LuSubKeyboardHandlerManager::ManagerSetFocus(LuKeyboardHandler* handler) {
  LuKeyboardHandler::SetFocus();
  return LuKeyboardHandlerManager::ManagerSetFocus(handler);
}
