#include "foundation/smartcard_handler.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Recorder : public LuSmartCardHandler {
 public:
  Recorder(LuSmartCardHandlerManager* manager, std::vector<std::string>* log, const char* name, bool take = true)
      : LuSmartCardHandler(manager), mLog(log), mName(name), mTake(take) {}
  bool HandleTag(const Lustring& tag) override {
    mLog->push_back(mName + ":" + tag.c_str());
    return mTake;
  }

 private:
  std::vector<std::string>* mLog;
  std::string mName;
  bool mTake;
};

// A manager of the test's own, closed and released at the end.
class SmartCardTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (mManager) mManager->Close();
  }
  LuRefCountPtr<LuSmartCardHandlerManager> mManager{new LuSmartCardHandlerManager};
  std::vector<std::string> mLog;
};

TEST_F(SmartCardTest, NewTagsReachTheFirstHandlerOnly) {
  EXPECT_TRUE(mManager->IsRunning());
  EXPECT_FALSE(mManager->ManagerHandleTag("none"));  // no handlers
  auto* first = new Recorder(mManager.get(), &mLog, "first", false);
  Recorder second(mManager.get(), &mLog, "second");
  EXPECT_EQ(mManager->HandlerCount(), 2);
  EXPECT_EQ(first->GetSmartCardHandlerManager(), mManager.get());

  mManager->HandleTags();  // nothing reported yet
  mManager->ReportTag("04A1");
  mManager->HandleTags();
  mManager->HandleTags();  // the same tag again: nobody is called
  EXPECT_EQ(mLog, (std::vector<std::string>{"first:04A1"}));
  EXPECT_FALSE(mManager->ManagerHandleTag("x"));  // the first handler's answer

  delete first;  // the second moves up into the first slot
  EXPECT_EQ(mManager->HandlerCount(), 1);
  EXPECT_EQ(mManager->HandlerAt(0), &second);
  EXPECT_EQ(mManager->HandlerAt(1), nullptr);
  mManager->ReportTag("04B2");
  mManager->HandleTags();
  EXPECT_EQ(mLog, (std::vector<std::string>{"first:04A1", "first:x", "second:04B2"}));
  EXPECT_TRUE(mManager->ManagerHandleTag("y"));
}

TEST_F(SmartCardTest, RemovalKeepsTheOrderOfTheRest) {
  Recorder a(mManager.get(), &mLog, "a"), b(mManager.get(), &mLog, "b"), c(mManager.get(), &mLog, "c");
  mManager->RemoveSmartCardHandler(&b);
  EXPECT_EQ(b.GetSmartCardHandlerManager(), nullptr);
  mManager->RemoveSmartCardHandler(&b);  // not registered: nothing
  mManager->AddSmartCardHandler(nullptr);
  ASSERT_EQ(mManager->HandlerCount(), 2);
  EXPECT_EQ(mManager->HandlerAt(0), &a);
  EXPECT_EQ(mManager->HandlerAt(1), &c);
  mManager->AddSmartCardHandler(&b);
  EXPECT_EQ(mManager->HandlerAt(2), &b);
}

TEST_F(SmartCardTest, CloseStopsThePollingThreadPromptly) {
  Uint32 start = SDL_GetTicks();
  mManager->Close();
  Uint32 elapsed = SDL_GetTicks() - start;
  EXPECT_FALSE(mManager->IsRunning());
  EXPECT_LT(elapsed, 1000u);           // a hang would show here; the pass is 100 ms
  mManager->Close();                   // a second Close returns too
  EXPECT_EQ(mManager->RefCount(), 1);  // only the test's reference is left
}

TEST_F(SmartCardTest, SendAnswersNothing) {
  unsigned char command[] = {0x00, 0xA4};
  unsigned char answer[4] = {9, 9, 9, 9};
  unsigned int length = 0;
  EXPECT_FALSE(mManager->Send(command, 2, answer, &length));
  EXPECT_EQ(answer[0], 9);  // no room: untouched
  length = 4;
  EXPECT_FALSE(mManager->Send(command, 2, answer, &length));
  EXPECT_EQ(answer[0], 0);
  EXPECT_EQ(answer[1], 9);
  EXPECT_EQ(length, 0u);
  EXPECT_FALSE(mManager->Send(command, 2, nullptr, nullptr));
}

TEST_F(SmartCardTest, HandlersOutliveTheirManager) {
  Recorder handler(mManager.get(), &mLog, "h");
  mManager->Close();
  mManager = nullptr;  // destroyed: the handler is unlinked
  EXPECT_EQ(handler.GetSmartCardHandlerManager(), nullptr);
}

TEST(SmartCardGlobal, HandlersDefaultToTheGlobalManager) {
  std::vector<std::string> log;
  LuSmartCardHandlerManager* global = LuSmartCardHandlerManager::GlobalSmartCardHandlerManager();
  EXPECT_EQ(LuSmartCardHandlerManager::GlobalSmartCardHandlerManager(), global);
  {
    Recorder handler(nullptr, &log, "g");
    EXPECT_EQ(handler.GetSmartCardHandlerManager(), global);
    global->ReportTag("77");
    global->HandleTags();
    LuSmartCardHandlerManager::RemoveGlobalSmartCardHandler(&handler);
    EXPECT_EQ(global->HandlerCount(), 0);
    LuSmartCardHandlerManager::AddGlobalSmartCardHandler(&handler);
    EXPECT_EQ(global->HandlerCount(), 1);
  }
  EXPECT_EQ(global->HandlerCount(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"g:77"}));

  // Closing another manager leaves the global one alone.
  LuRefCountPtr<LuSmartCardHandlerManager> other(new LuSmartCardHandlerManager);
  other->Close();
  EXPECT_EQ(LuSmartCardHandlerManager::GlobalSmartCardHandlerManager(), global);
  EXPECT_TRUE(global->IsRunning());
  // Closing the global one releases it; the next use makes a new one, which
  // is closed at exit.
  global->Close();
  LuSmartCardHandlerManager* fresh = LuSmartCardHandlerManager::GlobalSmartCardHandlerManager();
  EXPECT_TRUE(fresh->IsRunning());
}

}  // namespace
