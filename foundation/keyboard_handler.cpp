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

void LuKeyboardHandler::SetListener(bool listener) {
  mListener = listener;
  if (!listener || !mHasFocus) return;
  if (mManager) mManager->MoveFocusToNextHandler();
  // When nobody else took the focus, the flag still goes.
  LooseFocus();
}

// ---------------------------------------------------------------------------
// LuKeyboardHandlerManager

LuKeyboardHandlerManager::LuKeyboardHandlerManager() = default;

LuKeyboardHandlerManager::~LuKeyboardHandlerManager() = default;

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

void LuKeyboardHandlerManager::AddKeyboardHandler(LuKeyboardHandler* handler) {
  if (!handler) return;
  // A handler lives in one slot of one manager: its destructor leaves only the
  // manager it names, so a second registration would leave a dangling slot.
  if (handler->mManager) handler->mManager->RemoveKeyboardHandler(handler);

  int slot = mHandlers.Add(handler);
  if (slot == mFocusIndex) handler->SetFocus();
}

void LuKeyboardHandlerManager::RemoveKeyboardHandler(LuKeyboardHandler* handler) {
  if (!handler) return;
  int slot = mHandlers.Remove(handler);
  if (slot < 0) return;
  if (slot == mFocusIndex) MoveFocusToNextHandler();

  // Close the gap: the others move down in order, the focus index follows its
  // handler. When the focus slot is empty it ends up on the first empty slot,
  // so that no handler is named as focused without having accepted it.
  int write = 0;
  int focus = -1;
  bool focusHeld = false;
  for (int read = 0; read < mHandlers.Capacity(); ++read) {
    if (read == mFocusIndex) {
      focus = write;
      focusHeld = mHandlers[read] != nullptr;
    }
    if (mHandlers[read]) mHandlers[write++] = mHandlers[read];
  }
  for (int i = write; i < mHandlers.Capacity(); ++i) mHandlers[i] = nullptr;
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
  for (int i = old + 1; i < mHandlers.Capacity(); ++i) {
    LuKeyboardHandler* h = HandlerAt(i);
    if (h && ManagerSetFocus(h)) return;
  }
  for (int i = 0; i < old && i < mHandlers.Capacity(); ++i) {
    LuKeyboardHandler* h = HandlerAt(i);
    if (h && ManagerSetFocus(h)) return;
  }
  FocusFallBack(old);
}

void LuKeyboardHandlerManager::MoveFocusToPrevHandler() {
  int old = mFocusIndex;
  for (int i = (old < mHandlers.Capacity() ? old : mHandlers.Capacity()) - 1; i >= 0; --i) {
    LuKeyboardHandler* h = HandlerAt(i);
    if (h && ManagerSetFocus(h)) return;
  }
  for (int i = mHandlers.Capacity() - 1; i > old; --i) {
    LuKeyboardHandler* h = HandlerAt(i);
    if (h && ManagerSetFocus(h)) return;
  }
  FocusFallBack(old);
}

bool LuKeyboardHandlerManager::ManagerSetFocus(LuKeyboardHandler* handler) {
  // A listener is refused even when the focus index lies on its slot (the
  // index falls back to slot 0 when nobody takes the focus).
  if (handler && handler->mListener) return false;
  if (HandlerAt(mFocusIndex) == handler) return true;
  if (handler && !handler->AllowFocus()) return false;
  // A null handler selects the first empty slot: nobody keeps the focus.
  int slot = mHandlers.SlotOf(handler);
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
    for (int i = 0; i < mHandlers.Capacity(); ++i) {
      LuKeyboardHandler* h = mHandlers[i];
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
  for (int i = 0; i < mHandlers.Capacity(); ++i) {
    LuKeyboardHandler* h = mHandlers[i];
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
