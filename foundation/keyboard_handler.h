#ifndef LUMORA_FOUNDATION_KEYBOARD_HANDLER_H
#define LUMORA_FOUNDATION_KEYBOARD_HANDLER_H

// Key dispatch with focus.
//
// A LuKeyboardHandler registers with a manager when it is constructed (the
// global manager unless another one is named) and leaves it when destroyed.
// The manager keeps its handlers in registration order, knows which one has
// the focus, offers each key to the focused handler (in broadcast mode to the
// focused handler first and then to all others) and moves the focus on Tab.
// A listener (SetListener) hears the keys offered to all but takes no focus.
// A LuSubKeyboardHandlerManager is a handler of its parent manager and a
// manager of its own handlers, so that a dialog has a focus chain of its own.

#include <SDL/SDL.h>

#include "foundation/event_outlet.h"
#include "foundation/handler_registry.h"

class LuKeyboardHandlerManager;

class LuKeyboardHandler {
 public:
  // Registers with `manager`, or with the global manager when it is null.
  explicit LuKeyboardHandler(LuKeyboardHandlerManager* manager = nullptr);
  virtual ~LuKeyboardHandler();

  LuKeyboardHandler(const LuKeyboardHandler&) = delete;
  LuKeyboardHandler& operator=(const LuKeyboardHandler&) = delete;

  // Return true when the key was consumed.
  virtual bool HandleKeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode) = 0;
  virtual bool HandleKeyUp(SDLKey key, SDLMod modifiers, unsigned short unicode) = 0;

  // Asks the manager for the focus; notifies mFocusOutlet when the flag changes.
  virtual void SetFocus();
  // Drops the focus flag (notifying mFocusOutlet when it was set).
  virtual void LooseFocus();
  // True unless disabled.
  virtual bool AllowFocus();

  bool HasFocus() const { return mHasFocus; }
  bool IsDisabled() const { return mDisabled; }
  // Disabling the focused handler moves its manager's focus to the next one.
  void Disable(bool disabled);
  // A listener hears the keys a broadcasting manager offers every handler
  // but never takes the focus: Tab passes it by and asking for the focus is
  // refused. For a handler of shortcut keys, which need no focus and would
  // otherwise be a Tab stop where no key of its own acts. Making the
  // focused handler a listener moves the focus on to the next handler.
  void SetListener(bool listener);
  bool IsListener() const { return mListener; }

  LuKeyboardHandlerManager* GetKeyboardHandlerManager() const { return mManager; }

  // Notified with a pointer to the new focus flag (bool), this handler as sender.
  LuEventOutlet mFocusOutlet;

 private:
  friend class LuKeyboardHandlerManager;
  friend class LuHandlerRegistry<LuKeyboardHandler, LuKeyboardHandlerManager>;

  void SetFocusFlag(bool focus);

  bool mHasFocus = false;
  LuKeyboardHandlerManager* mManager = nullptr;
  bool mDisabled = false;
  bool mListener = false;
};

class LuKeyboardHandlerManager {
 public:
  LuKeyboardHandlerManager();
  // Unlinks every registered handler (they stay alive) and frees the slots.
  virtual ~LuKeyboardHandlerManager();

  LuKeyboardHandlerManager(const LuKeyboardHandlerManager&) = delete;
  LuKeyboardHandlerManager& operator=(const LuKeyboardHandlerManager&) = delete;

  // The process-wide manager, destroyed at exit.
  static LuKeyboardHandlerManager& GlobalKeyboardHandlerManager();
  static void AddGlobalKeyboardHandler(LuKeyboardHandler* handler);
  static void RemoveGlobalKeyboardHandler(LuKeyboardHandler* handler);

  // Puts the handler into the first empty slot (doubling the array when
  // full); the first handler of an empty manager receives the focus.
  void AddKeyboardHandler(LuKeyboardHandler* handler);
  // Empties the handler's slot, moves the focus on when it had it, then closes
  // the gap keeping the order of the others and the focus on its handler.
  void RemoveKeyboardHandler(LuKeyboardHandler* handler);

  void MoveFocusToNextHandler();
  void MoveFocusToPrevHandler();

  // Gives the focus to `handler` when it allows it and is no listener; true
  // when it has it.
  virtual bool ManagerSetFocus(LuKeyboardHandler* handler);

  void SetBroadcasting(bool broadcasting) { mBroadcasting = broadcasting; }
  bool IsBroadcasting() const { return mBroadcasting; }

  // Key-down returns whether the key was consumed (an unconsumed Tab moves the
  // focus and counts as consumed).
  bool ManagerHandleKeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode);
  bool ManagerHandleKeyUp(SDLKey key, SDLMod modifiers, unsigned short unicode);

  // Inspection.
  int HandlerCount() const { return mHandlers.Count(); }
  int SlotCapacity() const { return mHandlers.Capacity(); }
  int FocusIndex() const { return mFocusIndex; }
  LuKeyboardHandler* HandlerAt(int slot) const { return mHandlers.At(slot); }
  LuKeyboardHandler* FocusedHandler() const { return HandlerAt(mFocusIndex); }

 private:
  bool OfferKeyDown(LuKeyboardHandler* handler, SDLKey key, SDLMod modifiers, unsigned short unicode);
  // After nobody accepted the focus: the focus index falls back to slot 0.
  void FocusFallBack(int oldIndex);

  // Gaps are closed at once, the focus index following its handler.
  LuHandlerRegistry<LuKeyboardHandler, LuKeyboardHandlerManager> mHandlers{this};
  int mFocusIndex = 0;
  bool mBroadcasting = false;
};

// A handler of the global manager that manages handlers of its own (a dialog's
// focus chain): keys it receives go to its own focused handler.
class LuSubKeyboardHandlerManager : public LuKeyboardHandler, public LuKeyboardHandlerManager {
 public:
  LuSubKeyboardHandlerManager();
  ~LuSubKeyboardHandlerManager() override;

  bool HandleKeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode) override;
  bool HandleKeyUp(SDLKey key, SDLMod modifiers, unsigned short unicode) override;
  // Takes the focus in the parent manager first, then gives it to `handler`.
  bool ManagerSetFocus(LuKeyboardHandler* handler) override;
};

#endif
