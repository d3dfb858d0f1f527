/*
 * Checks that LuMemberCallback turns a member function into a plain event callback that finds its
 * object through the context pointer. Probe pairs each such callback with itself in an observer; a
 * test connects the observer to an outlet, notifies it, and reads back the log and sender that the
 * member recorded. The static_asserts settle at compile time which member shapes are accepted and
 * which value type each one reads.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "foundation/event_outlet.h"

namespace {

struct Point {
  int x;
  int y;
};

// A class in the house convention: each static callback is made from its member.
class Probe {
 public:
  // The context handed over is a Probe pointer, the class whose members the callbacks are made
  // from. It travels untyped, so the two have to agree.
  Probe()
      : mCountObserver(CountStaticCallback, this),
        mTextObserver(TextStaticCallback, this),
        mPointObserver(PointStaticCallback, this),
        mSenderObserver(SenderStaticCallback, this),
        mTriggerObserver(TriggerStaticCallback, this) {}
  virtual ~Probe() {}

  void CountCallback(const int& value, void* sender) {
    mLog += "count " + std::to_string(value) + ";";
    mSender = sender;
  }
  // The value type here is the pointer itself, so a notifier passes the address of a const char*
  // variable, not the text.
  void TextCallback(const char* const& value, void* sender) {
    mLog += std::string("text ") + value + ";";
    mSender = sender;
  }
  virtual void PointCallback(const Point& value, void* sender) {
    mLog += "point " + std::to_string(value.x) + "," + std::to_string(value.y) + ";";
    mSender = sender;
  }
  // A member may leave out the value, or the sender as well, and still be made into a callback of
  // the same type.
  void SenderCallback(void* sender) {
    mLog += "sender;";
    mSender = sender;
  }
  void TriggerCallback() { mLog += "trigger;"; }

  static constexpr LuEventCallback CountStaticCallback = LuMemberCallback<&Probe::CountCallback>;
  static constexpr LuEventCallback TextStaticCallback = LuMemberCallback<&Probe::TextCallback>;
  static constexpr LuEventCallback PointStaticCallback = LuMemberCallback<&Probe::PointCallback>;
  static constexpr LuEventCallback SenderStaticCallback = LuMemberCallback<&Probe::SenderCallback>;
  static constexpr LuEventCallback TriggerStaticCallback = LuMemberCallback<&Probe::TriggerCallback>;

  LuEventObserver mCountObserver;
  LuEventObserver mTextObserver;
  LuEventObserver mPointObserver;
  LuEventObserver mSenderObserver;
  LuEventObserver mTriggerObserver;
  std::string mLog;
  void* mSender = nullptr;
};

// Overrides the point member: the callback made from the base's member reaches it.
class DerivedProbe : public Probe {
 public:
  void PointCallback(const Point& value, void* sender) override {
    mLog += "derived point " + std::to_string(value.x) + ";";
    mSender = sender;
  }
};

// The value type is read off the member, so it cannot be named differently.
static_assert(std::is_same<LuMemberCallbackValue<&Probe::CountCallback>, int>::value, "int member reads an int");
// The reference and the outer const are stripped, but the const on the characters belongs to the
// type and stays.
static_assert(std::is_same<LuMemberCallbackValue<&Probe::TextCallback>, const char*>::value,
              "text member reads a character pointer");
static_assert(std::is_same<LuMemberCallbackValue<&Probe::PointCallback>, Point>::value, "point member reads a Point");
static_assert(std::is_same<LuMemberCallbackValue<&Probe::TriggerCallback>, void>::value, "trigger reads nothing");
// Members of any other shape are refused (LuMemberCallback static_asserts on this).
static_assert(!LuMemberCallbackTraits<void (Probe::*)(int, void*)>::kValid, "a value by copy is refused");
static_assert(!LuMemberCallbackTraits<void (Probe::*)(int&, void*)>::kValid, "a writable value is refused");
static_assert(!LuMemberCallbackTraits<int (Probe::*)(const int&, void*)>::kValid, "a result is refused");
static_assert(!LuMemberCallbackTraits<void (*)(const int&, void*)>::kValid, "a free function is refused");

TEST(MemberCallbackTest, OutletsReachTheMembersWithValueAndSender) {
  Probe probe;
  int count = 42;
  const char* text = "hello";
  Point point = {3, -4};
  int senderTag = 0;
  // The value is passed as a void pointer, so the compiler cannot check it: each row has to point
  // at the type its member reads.
  struct Case {
    LuEventObserver* observer;
    void* value;
    const char* log;
  };
  // The trigger observer is absent because its member records no sender, which the loop checks for
  // each row. The sender row passes a value that its member ignores.
  const Case cases[] = {
      {&probe.mCountObserver, &count, "count 42;"},
      {&probe.mTextObserver, &text, "text hello;"},
      {&probe.mPointObserver, &point, "point 3,-4;"},
      {&probe.mSenderObserver, &count, "sender;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    // A new outlet for each row means that a notification reaches only the observer under test.
    LuEventOutlet outlet;
    ConnectionManager::Connect(outlet, *c.observer);
    probe.mLog.clear();
    // Cleared so that the check below proves this notification set the sender, not an earlier row.
    probe.mSender = nullptr;
    outlet.Notify(c.value, &senderTag);
    EXPECT_EQ(probe.mLog, c.log);
    EXPECT_EQ(probe.mSender, &senderTag);
  }
}

TEST(MemberCallbackTest, TriggerMemberIgnoresAMissingValue) {
  Probe probe;
  LuEventOutlet outlet;
  ConnectionManager::Connect(outlet, probe.mTriggerObserver);
  // A null value is fine here because this member takes none, so nothing is read through the
  // pointer.
  outlet.Notify(nullptr, nullptr);
  outlet.Notify(nullptr, nullptr);
  EXPECT_EQ(probe.mLog, "trigger;trigger;");
}

TEST(MemberCallbackTest, CalledDirectlyAndThroughAnOverride) {
  // The cast to Probe* below matters: the context becomes an untyped pointer, and the callback was
  // made from a Probe member. The virtual call then leads to the override.
  DerivedProbe derived;
  Point point = {5, 6};
  int senderTag = 0;
  // Called directly with the base as context, as a caller of the static name does.
  Probe::PointStaticCallback(static_cast<Probe*>(&derived), &point, &senderTag);
  EXPECT_EQ(derived.mLog, "derived point 5;");
  EXPECT_EQ(derived.mSender, &senderTag);

  Probe plain;
  Probe::PointStaticCallback(&plain, &point, nullptr);
  EXPECT_EQ(plain.mLog, "point 5,6;");
  EXPECT_EQ(plain.mSender, nullptr);
}

}  // namespace
