/*
 * Tests how a keyboard manager hands keys to its registered handlers and moves a single focus
 * among them. The handlers here write each key they are offered into a log shared by the test, and
 * note focus changes through an observer. A test sends key events straight to a manager, then
 * checks the returned answer, the order of the log entries and the focus flags. Later tests remove
 * handlers or managers in the middle of this, and the last one nests a manager inside the global
 * one, where keys travel inwards to a control and a focus request travels outwards.
 */
#include "foundation/keyboard_handler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Records the keys it is offered as "<name><down|up><key>" into a shared log.
class RecordingHandler : public LuKeyboardHandler {
 public:
  // The base constructor registers the handler before any member here exists, so the manager may
  // already have given it the focus when the body connects the observer. A null log turns
  // recording off. With the default SDLK_UNKNOWN the handler consumes none of the keys these tests
  // send.
  RecordingHandler(LuKeyboardHandlerManager* manager, std::string name, std::vector<std::string>* log,
                   SDLKey consumes = SDLK_UNKNOWN)
      : LuKeyboardHandler(manager),
        mName(std::move(name)),
        mLog(log),
        mConsumes(consumes),
        mFocusObserver(FocusStaticCallback, this) {
    ConnectionManager::_Connect(mFocusOutlet, mFocusObserver);
  }

  // The entry is logged before the hook runs, so the log shows the call even when the hook removes
  // other handlers. The answer depends on the key alone: true tells the manager that the key is
  // consumed.
  bool HandleKeyDown(SDLKey key, SDLMod, unsigned short) override {
    if (mLog) mLog->push_back(mName + "down" + std::to_string(key));
    if (mOnKeyDown) mOnKeyDown();
    return key == mConsumes;
  }
  // Logs and answers like HandleKeyDown, but does not run the hook.
  bool HandleKeyUp(SDLKey key, SDLMod, unsigned short) override {
    if (mLog) mLog->push_back(mName + "up" + std::to_string(key));
    return key == mConsumes;
  }

  // The sender arrives as a bare address, so it is compared with this object's LuKeyboardHandler
  // part, the type that owns the outlet.
  void FocusCallback(const bool& focus, void* sender) {
    EXPECT_EQ(sender, static_cast<LuKeyboardHandler*>(this));
    focusNotes.push_back(focus);
  }
  // Wraps the member function as a plain callback; the observer is given this object along with
  // it.
  static constexpr LuEventCallback FocusStaticCallback = LuMemberCallback<&RecordingHandler::FocusCallback>;

  std::string mName;
  std::vector<std::string>* mLog;
  SDLKey mConsumes;
  // Focus changes since the observer was connected, oldest first: true for gained, false for lost.
  // A focus gained at registration is not in it.
  std::vector<bool> focusNotes;
  // Run on each key-down if set; lets a test change the set of handlers in the middle of a
  // dispatch.
  std::function<void()> mOnKeyDown;

 private:
  // Declared last, so it is destroyed first, while the focusNotes its callback writes to still
  // exist.
  LuEventObserver mFocusObserver;
};

// Letter keys have their ASCII codes in SDL, so the log shows this one as 97 and the next as 98;
// Tab shows as 9.
const SDLKey kKeyA = SDLK_a;
const SDLKey kKeyB = SDLK_b;

// The manager and the log belong to the fixture, so they outlive the handlers that a test body
// declares as locals.
class KeyboardTest : public ::testing::Test {
 protected:
  LuKeyboardHandlerManager manager;
  std::vector<std::string> log;
};

// The capacity grows only when the slots are full: one handler fits in 1, the second makes it 2,
// and the third makes it 4 with one slot to spare.
TEST_F(KeyboardTest, FirstHandlerGetsFocusAtRegistrationAndSlotsDouble) {
  RecordingHandler a(&manager, "A", &log);
  EXPECT_TRUE(a.HasFocus());
  EXPECT_EQ(manager.SlotCapacity(), 1);
  RecordingHandler b(&manager, "B", &log);
  EXPECT_FALSE(b.HasFocus());
  EXPECT_TRUE(b.focusNotes.empty());
  EXPECT_EQ(manager.SlotCapacity(), 2);
  RecordingHandler c(&manager, "C", &log);
  EXPECT_EQ(manager.SlotCapacity(), 4);
  EXPECT_EQ(manager.HandlerCount(), 3);
  EXPECT_EQ(a.GetKeyboardHandlerManager(), &manager);
}

TEST_F(KeyboardTest, NullManagerMeansTheGlobalOne) {
  LuKeyboardHandlerManager& global = LuKeyboardHandlerManager::GlobalKeyboardHandlerManager();
  // The global manager is shared by the whole process, so counts are compared with this one rather
  // than with zero.
  int before = global.HandlerCount();
  {
    RecordingHandler g(nullptr, "G", &log);
    EXPECT_EQ(g.GetKeyboardHandlerManager(), &global);
    EXPECT_EQ(global.HandlerCount(), before + 1);
  }
  EXPECT_EQ(global.HandlerCount(), before);
}

TEST_F(KeyboardTest, TabCyclesForwardAndShiftTabBackSkippingDisabled) {
  RecordingHandler a(&manager, "A", &log);
  RecordingHandler b(&manager, "B", &log);
  RecordingHandler c(&manager, "C", &log);

  EXPECT_TRUE(manager.ManagerHandleKeyDown(SDLK_TAB, KMOD_NONE, 9));
  EXPECT_TRUE(b.HasFocus());
  EXPECT_FALSE(a.HasFocus());
  // (a's focus at registration came before its observer was connected.)
  EXPECT_EQ(a.focusNotes, std::vector<bool>({false}));
  EXPECT_EQ(b.focusNotes, std::vector<bool>({true}));

  EXPECT_TRUE(manager.ManagerHandleKeyDown(SDLK_TAB, KMOD_LSHIFT, 9));
  EXPECT_TRUE(a.HasFocus());
  EXPECT_TRUE(manager.ManagerHandleKeyDown(SDLK_TAB, KMOD_RSHIFT, 9));
  EXPECT_TRUE(c.HasFocus()) << "Shift+Tab from the first wraps to the last";
  EXPECT_TRUE(manager.ManagerHandleKeyDown(SDLK_TAB, KMOD_NONE, 9));
  EXPECT_TRUE(a.HasFocus()) << "Tab from the last wraps to the first";

  // The focus is on a here, so disabling b moves nothing; it only takes b out of the cycle a, b,
  // c. Tab then goes from a straight to c, and Shift+Tab from c straight back to a.
  b.Disable(true);
  EXPECT_TRUE(manager.ManagerHandleKeyDown(SDLK_TAB, KMOD_NONE, 9));
  EXPECT_TRUE(c.HasFocus());
  EXPECT_FALSE(b.HasFocus());
  EXPECT_TRUE(manager.ManagerHandleKeyDown(SDLK_TAB, KMOD_LSHIFT, 9));
  EXPECT_TRUE(a.HasFocus());
  // Every key offered went to the focused handler first.
  EXPECT_EQ(log.size(), 6u);
}

TEST_F(KeyboardTest, FocusedHandlerConsumesKeysAndTabOnlyWhenNotConsumed) {
  RecordingHandler a(&manager, "A", &log, SDLK_TAB);
  RecordingHandler b(&manager, "B", &log);
  // This true comes from a consuming the key, not from a focus move: the manager uses Tab itself
  // only after the focused handler has declined it.
  EXPECT_TRUE(manager.ManagerHandleKeyDown(SDLK_TAB, KMOD_NONE, 9));
  EXPECT_TRUE(a.HasFocus()) << "a consumed Tab itself";
  EXPECT_FALSE(manager.ManagerHandleKeyDown(kKeyA, KMOD_NONE, 'a'));
  EXPECT_EQ(log, std::vector<std::string>({"Adown9", "Adown97"}));
  EXPECT_FALSE(manager.ManagerHandleKeyUp(kKeyA, KMOD_NONE, 'a'));
  EXPECT_EQ(log.back(), "Aup97");
  EXPECT_EQ(log.size(), 3u) << "not broadcasting: b hears nothing";
}

TEST_F(KeyboardTest, EmptyManagerConsumesNothingNotEvenTab) {
  // With no handler there is nowhere to move the focus, so even Tab is reported as not consumed.
  EXPECT_FALSE(manager.ManagerHandleKeyDown(SDLK_TAB, KMOD_NONE, 9));
  EXPECT_FALSE(manager.ManagerHandleKeyDown(kKeyA, KMOD_NONE, 'a'));
  EXPECT_FALSE(manager.ManagerHandleKeyUp(kKeyA, KMOD_NONE, 'a'));
}

TEST_F(KeyboardTest, BroadcastOffersFocusedFirstThenOthersUntilConsumed) {
  RecordingHandler a(&manager, "A", &log);
  RecordingHandler b(&manager, "B", &log, kKeyB);
  RecordingHandler c(&manager, "C", &log);
  RecordingHandler d(&manager, "D", &log);
  manager.SetBroadcasting(true);
  c.SetFocus();
  ASSERT_TRUE(c.HasFocus());

  EXPECT_TRUE(manager.ManagerHandleKeyDown(kKeyB, KMOD_NONE, 'b'));
  // c comes first because it has the focus, then the others in slot order. b consumes the key, so
  // d is never offered it.
  EXPECT_EQ(log, std::vector<std::string>({"Cdown98", "Adown98", "Bdown98"}));

  log.clear();
  EXPECT_FALSE(manager.ManagerHandleKeyDown(kKeyA, KMOD_NONE, 'a'));
  EXPECT_EQ(log, std::vector<std::string>({"Cdown97", "Adown97", "Bdown97", "Ddown97"}));

  // An unconsumed Tab still moves the focus.
  EXPECT_TRUE(manager.ManagerHandleKeyDown(SDLK_TAB, KMOD_NONE, 9));
  EXPECT_TRUE(d.HasFocus());

  // Key-up reaches every enabled handler whatever the answers.
  log.clear();
  a.Disable(true);
  manager.ManagerHandleKeyUp(kKeyB, KMOD_NONE, 'b');
  // Although b consumes this key, c and d still hear its release. a is left out because it is
  // disabled.
  EXPECT_EQ(log, std::vector<std::string>({"Bup98", "Cup98", "Dup98"}));
}

TEST_F(KeyboardTest, DisabledFocusedHandlerGetsNoKeysAndPassesFocusOn) {
  RecordingHandler a(&manager, "A", &log);
  RecordingHandler b(&manager, "B", &log);
  a.Disable(true);
  // Disabling the focused handler hands the focus on at once, without waiting for a Tab.
  EXPECT_FALSE(a.HasFocus());
  EXPECT_TRUE(b.HasFocus());
  a.SetFocus();
  EXPECT_FALSE(a.HasFocus()) << "a disabled handler is refused the focus";

  // A lone disabled handler keeps the focus slot but hears nothing.
  LuKeyboardHandlerManager lone;
  RecordingHandler x(&lone, "X", &log);
  x.Disable(true);
  log.clear();
  EXPECT_FALSE(lone.ManagerHandleKeyDown(kKeyA, KMOD_NONE, 'a'));
  EXPECT_TRUE(log.empty());
}

// A handler of shortcut keys: it hears the broadcast keys in its place
// among the others, but Tab and Shift+Tab pass it by.
TEST_F(KeyboardTest, ListenerHearsBroadcastKeysButIsNoTabStop) {
  RecordingHandler a(&manager, "A", &log);
  RecordingHandler b(&manager, "B", &log);
  RecordingHandler c(&manager, "C", &log);
  RecordingHandler d(&manager, "D", &log, kKeyB);
  manager.SetBroadcasting(true);
  a.SetListener(true);
  EXPECT_FALSE(a.HasFocus());
  EXPECT_TRUE(b.HasFocus()) << "the focus left the new listener";

  std::string stops;
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(manager.ManagerHandleKeyDown(SDLK_TAB, KMOD_NONE, 9));
    // The cast is valid because only RecordingHandlers are registered with this manager.
    stops += static_cast<RecordingHandler*>(manager.FocusedHandler())->mName;
  }
  stops += ",";
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(manager.ManagerHandleKeyDown(SDLK_TAB, KMOD_LSHIFT, 9));
    stops += static_cast<RecordingHandler*>(manager.FocusedHandler())->mName;
  }
  // Starting from b, four Tabs stop at C, D, B, C, going past a at the wrap from D to B. Four
  // Shift+Tabs from c then stop at B, D, C, B, which leaves the focus on b.
  EXPECT_EQ(stops, "CDBC,BDCB");
  EXPECT_FALSE(a.HasFocus());
  // The single false is the loss when a became a listener; the focus it got at registration came
  // before its observer was connected.
  EXPECT_EQ(a.focusNotes, std::vector<bool>({false})) << "the listener never had the focus again";

  a.SetFocus();
  EXPECT_FALSE(a.HasFocus()) << "a listener is refused the focus";
  EXPECT_TRUE(b.HasFocus());

  log.clear();
  EXPECT_TRUE(manager.ManagerHandleKeyDown(kKeyB, KMOD_NONE, 'b'));
  // b is first as the focused handler, then the rest in slot order; a has kept its slot as a
  // listener.
  EXPECT_EQ(log, std::vector<std::string>({"Bdown98", "Adown98", "Cdown98", "Ddown98"}));
  log.clear();
  manager.ManagerHandleKeyUp(kKeyB, KMOD_NONE, 'b');
  // A key-up goes in plain slot order, so a comes before b even though b has the focus.
  EXPECT_EQ(log, std::vector<std::string>({"Aup98", "Bup98", "Cup98", "Dup98"}));

  // A lone listener keeps no focus either.
  LuKeyboardHandlerManager lone;
  RecordingHandler x(&lone, "X", &log);
  ASSERT_TRUE(x.HasFocus());
  x.SetListener(true);
  EXPECT_FALSE(x.HasFocus());
  EXPECT_EQ(x.focusNotes, std::vector<bool>({false}));
  x.SetFocus();
  EXPECT_FALSE(x.HasFocus());

  // No longer a listener, it is a Tab stop again.
  a.SetListener(false);
  // The focus is still on b, so one Shift+Tab steps back to a, which it would have passed by as a
  // listener.
  EXPECT_TRUE(manager.ManagerHandleKeyDown(SDLK_TAB, KMOD_LSHIFT, 9));
  EXPECT_TRUE(a.HasFocus());
}

TEST_F(KeyboardTest, FocusFlagFollowsTheManagerWhenNobodyTakesIt) {
  RecordingHandler a(&manager, "A", &log);
  RecordingHandler b(&manager, "B", &log);
  b.SetFocus();
  a.Disable(true);
  b.Disable(true);  // nobody can take it: focus falls back to slot 0
  // The flag is kept in the handler and the focus slot in the manager, so b's flag has to be
  // cleared even though no other handler gains one.
  EXPECT_FALSE(b.HasFocus());
  a.Disable(false);
  a.SetFocus();
  EXPECT_TRUE(a.HasFocus());
  EXPECT_FALSE(b.HasFocus()) << "at most one handler carries the focus flag";
}

TEST_F(KeyboardTest, RemovalClosesTheGapKeepingOrderAndFocus) {
  RecordingHandler a(&manager, "A", &log);
  // Allocated with new so that it can be destroyed while its neighbours stay registered.
  RecordingHandler* b = new RecordingHandler(&manager, "B", &log);
  RecordingHandler c(&manager, "C", &log);
  RecordingHandler d(&manager, "D", &log);
  c.SetFocus();
  ASSERT_EQ(manager.FocusIndex(), 2);

  delete b;  // before the focused one
  EXPECT_EQ(manager.HandlerCount(), 3);
  EXPECT_EQ(manager.HandlerAt(0), &a);
  EXPECT_EQ(manager.HandlerAt(1), &c);
  EXPECT_EQ(manager.HandlerAt(2), &d);
  EXPECT_EQ(manager.HandlerAt(3), nullptr);
  // c moved from slot 2 to slot 1 when the gap closed. The index has to move with it; left at 2 it
  // would point at d.
  EXPECT_EQ(manager.FocusIndex(), 1);
  EXPECT_TRUE(c.HasFocus());

  manager.SetBroadcasting(true);
  EXPECT_FALSE(manager.ManagerHandleKeyDown(kKeyA, KMOD_NONE, 'a'));
  EXPECT_EQ(log, std::vector<std::string>({"Cdown97", "Adown97", "Ddown97"}));

  // Removing the focused handler passes the focus to the next one.
  manager.RemoveKeyboardHandler(&c);
  // c itself lives on until the end of the test, now without a manager.
  EXPECT_EQ(c.GetKeyboardHandlerManager(), nullptr);
  EXPECT_TRUE(d.HasFocus());
  EXPECT_EQ(manager.FocusedHandler(), &d);
  EXPECT_EQ(manager.HandlerAt(1), &d);

  // A new handler goes to the end after the compaction.
  RecordingHandler e(&manager, "E", &log);
  EXPECT_EQ(manager.HandlerAt(2), &e);
  // Removing handlers does not shrink the slots: three of the four are in use again.
  EXPECT_EQ(manager.SlotCapacity(), 4);
  manager.RemoveKeyboardHandler(nullptr);  // ignored
  EXPECT_EQ(manager.HandlerCount(), 3);
}

TEST_F(KeyboardTest, RemovingTheLastFocusableHandlerLeavesNoFocus) {
  RecordingHandler* a = new RecordingHandler(&manager, "A", &log);
  RecordingHandler b(&manager, "B", &log);
  b.Disable(true);
  delete a;
  // b is disabled when a goes, so it is refused the focus. Enabling it later does not hand it the
  // focus by itself.
  EXPECT_FALSE(b.HasFocus());
  EXPECT_EQ(manager.FocusedHandler(), nullptr);
  b.Disable(false);
  log.clear();
  EXPECT_FALSE(manager.ManagerHandleKeyDown(kKeyA, KMOD_NONE, 'a'));
  EXPECT_TRUE(log.empty()) << "b never accepted the focus, so it gets no key";
  // The next newcomer lands on the focus slot and takes the focus.
  RecordingHandler c(&manager, "C", &log);
  // b stays in slot 0 and c goes in behind it; c gets the focus although b is enabled and stands
  // earlier.
  EXPECT_TRUE(c.HasFocus());
}

TEST_F(KeyboardTest, NullFocusClearsTheFocus) {
  RecordingHandler* a = new RecordingHandler(&manager, "A", &log);
  RecordingHandler b(&manager, "B", &log);
  delete a;  // leaves an empty slot at the end after compaction
  ASSERT_TRUE(b.HasFocus());
  // Clearing the focus counts as a success, and b stays registered without it.
  EXPECT_TRUE(manager.ManagerSetFocus(nullptr));
  EXPECT_FALSE(b.HasFocus());
  EXPECT_EQ(manager.FocusedHandler(), nullptr);
}

TEST_F(KeyboardTest, HandlerRemovedWhileKeysAreDispatched) {
  RecordingHandler a(&manager, "A", &log);
  RecordingHandler* b = new RecordingHandler(&manager, "B", &log);
  RecordingHandler c(&manager, "C", &log);
  manager.SetBroadcasting(true);
  // a closes b (as a dialog closing on a key would).
  a.mOnKeyDown = [&] {
    // The focused a is offered the key first, so b is destroyed before the broadcast reaches it.
    // The manager must not go on with a list of handlers taken before this call, or it would call
    // a deleted object.
    delete b;
    b = nullptr;
  };
  EXPECT_FALSE(manager.ManagerHandleKeyDown(kKeyA, KMOD_NONE, 'a'));
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(manager.HandlerCount(), 2);
  // Only handlers still registered were called.
  for (const std::string& entry : log) EXPECT_NE(entry[0], 'B');
}

TEST_F(KeyboardTest, DestroyedManagerUnlinksItsHandlers) {
  auto* local = new LuKeyboardHandlerManager;
  RecordingHandler a(local, "A", &log);
  delete local;
  // a outlives its manager here, so the manager has to clear this pointer as it goes; otherwise a
  // would be left pointing at freed memory.
  EXPECT_EQ(a.GetKeyboardHandlerManager(), nullptr);
  a.SetFocus();  // without a manager the answer is true
  EXPECT_TRUE(a.HasFocus());
}

TEST_F(KeyboardTest, RegisteringAgainMovesTheHandler) {
  // Declared before a, so it is destroyed after it and is still there when a goes.
  LuKeyboardHandlerManager other;
  RecordingHandler a(&manager, "A", &log);
  other.AddKeyboardHandler(&a);
  // Adding the handler to another manager takes it out of the first, so it is never registered
  // with both.
  EXPECT_EQ(manager.HandlerCount(), 0);
  EXPECT_EQ(other.HandlerCount(), 1);
  EXPECT_EQ(a.GetKeyboardHandlerManager(), &other);
}

// A dialog: its own focus chain inside the global one.
TEST_F(KeyboardTest, SubManagerKeepsItsOwnFocusChain) {
  LuKeyboardHandlerManager& global = LuKeyboardHandlerManager::GlobalKeyboardHandlerManager();
  RecordingHandler outside(nullptr, "O", &log);
  int before = global.HandlerCount();
  // Asked for explicitly, because the global manager may already have a focused handler when
  // outside joins it.
  outside.SetFocus();
  ASSERT_TRUE(outside.HasFocus());
  {
    // Acts as a handler in the global manager and as a manager for the controls registered with
    // it.
    LuSubKeyboardHandlerManager dialog;
    EXPECT_EQ(dialog.GetKeyboardHandlerManager(), &global);
    EXPECT_FALSE(dialog.HasFocus());

    RecordingHandler first(&dialog, "1", &log);
    // The first control of the dialog takes the dialog's focus, which first
    // takes the focus of the dialog in the global manager.
    EXPECT_TRUE(first.HasFocus());
    EXPECT_TRUE(dialog.HasFocus());
    EXPECT_FALSE(outside.HasFocus());

    RecordingHandler second(&dialog, "2", &log, kKeyB);
    // Tab cycles inside the dialog.
    EXPECT_TRUE(global.ManagerHandleKeyDown(SDLK_TAB, KMOD_NONE, 9));
    // The Tab went from the global manager to the dialog, which moved its own focus and reported
    // the key as consumed. The global manager therefore did not move the focus on to outside.
    EXPECT_TRUE(second.HasFocus());
    EXPECT_TRUE(global.ManagerHandleKeyDown(SDLK_TAB, KMOD_NONE, 9));
    EXPECT_TRUE(first.HasFocus());
    EXPECT_TRUE(dialog.HasFocus());

    // Focusing the outside handler, then a control inside the dialog again.
    outside.SetFocus();
    EXPECT_FALSE(dialog.HasFocus());
    // The request has to succeed on two levels: second becomes the dialog's focused control, and
    // the dialog takes the global focus back from outside.
    second.SetFocus();
    EXPECT_TRUE(second.HasFocus());
    EXPECT_TRUE(dialog.HasFocus());
    EXPECT_FALSE(outside.HasFocus());

    log.clear();
    EXPECT_TRUE(global.ManagerHandleKeyDown(kKeyB, KMOD_NONE, 'b'));
    // The key passed through the dialog to its focused control only; neither first nor outside was
    // offered it.
    EXPECT_EQ(log, std::vector<std::string>({"2down98"}));
    EXPECT_TRUE(global.ManagerHandleKeyUp(kKeyA, KMOD_NONE, 'a')) << "the dialog answers every key-up as taken";
  }
  // The dialog left the global manager; the focus passed on to the next.
  EXPECT_EQ(global.HandlerCount(), before);
  EXPECT_TRUE(outside.HasFocus());
}

}  // namespace
