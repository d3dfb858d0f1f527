// Dispatch of smart-card or tag reads: a manager runs a polling thread over
// the card-reader layer, keeps the last tag it reported, and hands a new tag
// to its first registered handler when the owner calls HandleTags from the
// main loop. Handlers register with a manager when constructed (the global
// one unless another is named) and leave it when destroyed.
//
// On this platform the reader layer is empty: no card is ever read (tags
// arrive only through ReportTag), the polling thread only waits for Close,
// and Send answers nothing.
//
// Handlers are added, removed and called on the main thread; ReportTag may
// be called from any thread. A manager's thread starts in its constructor
// and runs until Close, which its owner calls before letting go; the global
// manager is closed at exit.
#ifndef LUMORA_FOUNDATION_SMARTCARD_HANDLER_H
#define LUMORA_FOUNDATION_SMARTCARD_HANDLER_H

#include <SDL/SDL_mutex.h>

#include "foundation/handler_registry.h"
#include "foundation/lustring.h"
#include "foundation/refcount.h"
#include "foundation/threads.h"

class LuSmartCardHandlerManager;

class LuSmartCardHandler {
 public:
  // Registers with manager, or with the global manager (made if need be).
  explicit LuSmartCardHandler(LuSmartCardHandlerManager* manager = nullptr);
  virtual ~LuSmartCardHandler();
  LuSmartCardHandler(const LuSmartCardHandler&) = delete;
  LuSmartCardHandler& operator=(const LuSmartCardHandler&) = delete;

  // Whether the tag was taken.
  virtual bool HandleTag(const Lustring& tag) = 0;

  LuSmartCardHandlerManager* GetSmartCardHandlerManager() const { return mManager; }

 private:
  friend class LuHandlerRegistry<LuSmartCardHandler, LuSmartCardHandlerManager>;
  LuSmartCardHandlerManager* mManager = nullptr;
};

// Not for subclassing: its thread starts inside the constructor.
class LuSmartCardHandlerManager final : public LuThreadObject {
 public:
  // Starts the polling thread, which holds one reference until Close.
  LuSmartCardHandlerManager();
  // Unlinks the handlers still registered (they stay alive).
  ~LuSmartCardHandlerManager() override;

  // The global manager, made (and its thread started) on first use.
  static LuSmartCardHandlerManager* GlobalSmartCardHandlerManager();
  static void AddGlobalSmartCardHandler(LuSmartCardHandler* handler);
  static void RemoveGlobalSmartCardHandler(LuSmartCardHandler* handler);

  // Appends the handler (null is ignored); handlers keep their order.
  void AddSmartCardHandler(LuSmartCardHandler* handler);
  // Removes the handler; the ones after it move up a slot.
  void RemoveSmartCardHandler(LuSmartCardHandler* handler);
  int HandlerCount() const { return mHandlers.Count(); }
  LuSmartCardHandler* HandlerAt(int slot) const { return mHandlers.At(slot); }

  // Offers the tag to the first handler only; false without handlers.
  bool ManagerHandleTag(const Lustring& tag);
  // For the owner's main loop: a tag not dispatched before goes to
  // ManagerHandleTag, called without the lock held.
  void HandleTags();
  // For the reader layer: the tag just read becomes the pending one.
  void ReportTag(const Lustring& tag);

  // Stops the polling thread and waits for its end (at once when it is not
  // running, so a second Close returns too); the global manager is released
  // when it is this one, which may destroy it.
  void Close();

  // Sends a command to the card. On this platform nothing is sent: an
  // answer buffer with room gets a 0 in its first byte and an answer length
  // of 0, and the result is false.
  bool Send(unsigned char* command, unsigned int commandLength, unsigned char* answer, unsigned int* answerLength);

  // The reader layer, empty on this platform.
  void Initialize() {}
  void CheckForCards() {}
  void Finalize() {}

  // The polling thread: passes of at most 100 ms until Close.
  int ThreadStartFunction() override;

 private:
  Lustring mPendingTag;
  Lustring mHandledTag;
  bool mCloseRequest = false;
  LuRefCountPtr<LuMutex> mMutex;  // guards the two tags and the close request
  SDL_cond* mWake;                // signalled by Close
  // Gaps are closed at once, so the handlers fill the front.
  LuHandlerRegistry<LuSmartCardHandler, LuSmartCardHandlerManager> mHandlers{this};
};

#endif
