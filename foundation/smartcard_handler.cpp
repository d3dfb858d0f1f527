#include "foundation/smartcard_handler.h"

#include <SDL/SDL.h>

namespace {

// The global manager, empty until first use.
LuRefCountPtr<LuSmartCardHandlerManager> gGlobalSmartCardHandlerManager;

// Made with the first global manager, so destroyed before the pointer
// above: at exit the global manager's polling thread is stopped and joined
// before its reference goes, so no thread is left running.
struct CloseAtExit {
  ~CloseAtExit() {
    if (gGlobalSmartCardHandlerManager) gGlobalSmartCardHandlerManager->Close();
  }
};

const Uint32 kPollMs = 100;

}  // namespace

// ---- LuSmartCardHandler ----------------------------------------------------

LuSmartCardHandler::LuSmartCardHandler(LuSmartCardHandlerManager* manager) {
  if (!manager) manager = LuSmartCardHandlerManager::GlobalSmartCardHandlerManager();
  manager->AddSmartCardHandler(this);
}

LuSmartCardHandler::~LuSmartCardHandler() {
  if (mManager) mManager->RemoveSmartCardHandler(this);
}

// ---- LuSmartCardHandlerManager ---------------------------------------------

LuSmartCardHandlerManager::LuSmartCardHandlerManager() : mMutex(new LuMutex), mWake(SDL_CreateCond()) { Run(); }

LuSmartCardHandlerManager::~LuSmartCardHandlerManager() { SDL_DestroyCond(mWake); }

LuSmartCardHandlerManager* LuSmartCardHandlerManager::GlobalSmartCardHandlerManager() {
  static CloseAtExit closer;
  if (!gGlobalSmartCardHandlerManager) gGlobalSmartCardHandlerManager = new LuSmartCardHandlerManager;
  return gGlobalSmartCardHandlerManager.get();
}

void LuSmartCardHandlerManager::AddGlobalSmartCardHandler(LuSmartCardHandler* handler) {
  GlobalSmartCardHandlerManager()->AddSmartCardHandler(handler);
}

void LuSmartCardHandlerManager::RemoveGlobalSmartCardHandler(LuSmartCardHandler* handler) {
  GlobalSmartCardHandlerManager()->RemoveSmartCardHandler(handler);
}

void LuSmartCardHandlerManager::AddSmartCardHandler(LuSmartCardHandler* handler) {
  if (!handler) return;
  // A handler belongs to one manager at a time.
  if (handler->GetSmartCardHandlerManager()) handler->GetSmartCardHandlerManager()->RemoveSmartCardHandler(handler);
  mHandlers.Add(handler);
}

void LuSmartCardHandlerManager::RemoveSmartCardHandler(LuSmartCardHandler* handler) {
  if (handler && mHandlers.Remove(handler) >= 0) mHandlers.CloseGaps();  // the later handlers move up
}

bool LuSmartCardHandlerManager::ManagerHandleTag(const Lustring& tag) {
  // Gaps are closed, so the first handler is in slot 0.
  LuSmartCardHandler* first = mHandlers.At(0);
  return first ? first->HandleTag(tag) : false;
}

void LuSmartCardHandlerManager::HandleTags() {
  SDL_mutex* m = mMutex->GetMutex();
  if (SDL_mutexP(m) != 0) return;
  if (mPendingTag == mHandledTag) {
    SDL_mutexV(m);
    return;
  }
  mHandledTag = mPendingTag;
  Lustring tag = mHandledTag;
  SDL_mutexV(m);
  ManagerHandleTag(tag);
}

void LuSmartCardHandlerManager::ReportTag(const Lustring& tag) {
  SDL_mutex* m = mMutex->GetMutex();
  if (SDL_mutexP(m) != 0) return;
  mPendingTag = tag;
  SDL_mutexV(m);
}

int LuSmartCardHandlerManager::ThreadStartFunction() {
  SDL_mutex* m = mMutex->GetMutex();
  Initialize();
  if (SDL_mutexP(m) == 0) {
    // Each pass waits up to 100 ms for Close, then polls the reader.
    while (!mCloseRequest) {
      SDL_CondWaitTimeout(mWake, m, kPollMs);
      if (mCloseRequest) break;
      SDL_mutexV(m);
      CheckForCards();
      SDL_mutexP(m);
    }
    mCloseRequest = false;
    SDL_mutexV(m);
  }
  Finalize();
  return 0;
}

void LuSmartCardHandlerManager::Close() {
  SDL_mutex* m = mMutex->GetMutex();
  if (SDL_mutexP(m) == 0) {
    mCloseRequest = true;
    SDL_CondSignal(mWake);
    SDL_mutexV(m);
  }
  Join();
  // A request no thread took (none was running) must not stop a later Run.
  if (SDL_mutexP(m) == 0) {
    mCloseRequest = false;
    SDL_mutexV(m);
  }
  // May destroy this manager: the last step.
  if (gGlobalSmartCardHandlerManager == this) gGlobalSmartCardHandlerManager = nullptr;
}

bool LuSmartCardHandlerManager::Send(unsigned char* command, unsigned int commandLength, unsigned char* answer,
                                     unsigned int* answerLength) {
  (void)command;
  (void)commandLength;
  if (answer && answerLength && *answerLength != 0) {
    answer[0] = 0;
    *answerLength = 0;
  }
  return false;
}
