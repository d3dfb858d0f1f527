// Push, repeating and check buttons driven through a node view: the state
// pictures by pixels, the outlets by what they send.

#include "widgets/button_nodes.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "nodes/offset_nodes.h"
#include "widget_test_support.h"

using namespace widgettest;

namespace {

// Drives buttons with pointer moves, presses and releases sent through a node view, then checks
// the state, the pixel at (30, 30) and the order of recorded events. Most tests place the button
// in this one area, x 20 to 59 and y 20 to 39, so (30, 30) is inside it and (100, 100) outside.
// The repeating buttons add a fake clock and a fake mouse button state, both advanced or set by
// hand. The cursor test at the end needs real SDL video and sets it up itself.
const LuRect kArea(20, 20, 40, 20);

// A button whose five states each have a colour of their own.
LuButtonNode* ColourButton() {
  // The pictures go in as normal, pressed, hover, disabled and pressed outside, so a single pixel
  // tells which state is drawn.
  return new LuButtonNode(Box(kArea, kRed), Box(kArea, kGreen), Box(kArea, kBlue), Box(kArea, kGrey),
                          Box(kArea, kYellow));
}

class ButtonTest : public ViewFixture {};

TEST_F(ButtonTest, StatePicturesFollowHoverPressAndReleaseInsideAndOutside) {
  LuButtonNode* button = ColourButton();
  Recorder rec;
  rec.Bool(button->mClickedOutlet, "clicked");
  rec.Bool(button->mHoverOutlet, "hover");
  Show(button);
  EXPECT_EQ(Pixel(30, 30), Raw(kRed));
  Move(30, 30);
  EXPECT_EQ(Pixel(30, 30), Raw(kBlue)) << "hover";
  Down(30, 30);
  EXPECT_EQ(Pixel(30, 30), Raw(kGreen)) << "pressed";
  // The press captured the button, so it still follows the pointer outside its area.
  Move(100, 100);
  EXPECT_EQ(Pixel(30, 30), Raw(kYellow)) << "pressed outside";
  Move(31, 31);
  EXPECT_EQ(Pixel(30, 30), Raw(kGreen)) << "back inside: pressed again";
  Up(31, 31);
  EXPECT_EQ(Pixel(30, 30), Raw(kBlue)) << "a click ends in hover";
  // Hover is reported once, at the first enter; leaving and coming back with the button held does
  // not report it again.
  EXPECT_EQ(rec.events, (Events{"hover=true", "clicked=true"}));
  EXPECT_EQ(view->GetCapturedNode(), nullptr);

  rec.Clear();
  // The button is still hovered from the click before, so this press sends no hover event, and
  // neither does anything up to the release.
  Down(30, 30);
  Move(150, 150);
  Up(150, 150);
  EXPECT_EQ(button->GetState(), LuButtonNode::kNormal);
  EXPECT_EQ(Pixel(30, 30), Raw(kRed));
  EXPECT_TRUE(rec.events.empty()) << "a release outside does not click";
  EXPECT_EQ(view->GetCapturedNode(), nullptr);
}

TEST_F(ButtonTest, MissingStatePicturesFallBack) {
  struct Case {
    bool pressed, hover;
    // Hover falls back to the pressed picture if there is one, and otherwise to the normal one.
    LuColor hoverShows;
  } cases[] = {{false, false, kRed}, {true, false, kGreen}, {true, true, kBlue}};
  for (const Case& c : cases) {
    LuButtonNode* button = new LuButtonNode(Box(kArea, kRed), c.pressed ? Box(kArea, kGreen) : nullptr,
                                            c.hover ? Box(kArea, kBlue) : nullptr, nullptr, nullptr);
    Show(button);
    Move(30, 30);
    EXPECT_EQ(Pixel(30, 30), Raw(c.hoverShows)) << c.pressed << c.hover;
    button->ChangeState(LuButtonNode::kDisabled);
    EXPECT_EQ(Pixel(30, 30), Raw(kRed)) << "disabled falls back to normal";
    button->ChangeState(LuButtonNode::kPressedOutside);
    // Pressed outside goes straight to normal, even in the rounds that have a green pressed
    // picture.
    EXPECT_EQ(Pixel(30, 30), Raw(kRed));
    button->ChangeState(17);
    EXPECT_EQ(button->GetState(), LuButtonNode::kPressedOutside) << "a state outside 0..4 is ignored";
    Show(nullptr);
    // Takes the pointer out of the area, so the next round's move to (30, 30) is an enter again.
    Move(0, 0);
  }
}

TEST_F(ButtonTest, ClickSendsClickedValueAndTextInOrderWithTheButtonAsSender) {
  Recorder rec;
  LuButtonNode* button = ColourButton();
  button->SetValue(7);
  // The text does not replace the number: a click sends both.
  button->SetValue(Lustring("seven"));
  rec.Bool(button->mClickedOutlet, "clicked");
  rec.Int(button->mValueOutlet, "value");
  rec.Text(button->mStringOutlet, "text");
  Show(button);
  Down(30, 30);
  Up(30, 30);
  EXPECT_EQ(rec.events, (Events{"clicked=true", "value=7", "text=seven"}));
  for (void* s : rec.senders) EXPECT_EQ(s, static_cast<void*>(button));
  EXPECT_EQ(button->GetState(), LuButtonNode::kHover);
}

TEST_F(ButtonTest, WheelIsNotConsumedAndChangesNothing) {
  LuButtonNode* button = ColourButton();
  Recorder rec;
  rec.Bool(button->mClickedOutlet, "clicked");
  Show(button);
  Move(30, 30);
  // Buttons 4 and 5 are the wheel. The button is called directly, so the results checked are its
  // own and not the view's.
  EXPECT_FALSE(button->HandleMouseDown(*view, 4));
  EXPECT_FALSE(button->HandleMouseUp(*view, 5));
  EXPECT_EQ(button->GetState(), LuButtonNode::kHover);
  EXPECT_TRUE(rec.events.empty());
}

TEST_F(ButtonTest, PressWithoutEnterStillCapturesSoTheReleaseOutsideArrives) {
  LuButtonNode* button = ColourButton();
  Recorder rec;
  rec.Bool(button->mClickedOutlet, "clicked");
  Show(button);
  Move(30, 30);
  // Disabling and enabling puts the state back to normal while the view still has the pointer
  // inside the button.
  button->Enable(false);
  button->Enable(true);  // normal under a resting pointer: no enter follows
  Down(30, 30);
  // Without the capture the release at (150, 150) would not reach the button, and it would stay
  // pressed.
  EXPECT_EQ(view->GetCapturedNode(), button);
  Move(150, 150);
  Up(150, 150);
  EXPECT_EQ(button->GetState(), LuButtonNode::kNormal);
  EXPECT_EQ(view->GetCapturedNode(), nullptr);
  Move(30, 30);
  EXPECT_NE(button->GetState(), LuButtonNode::kPressed) << "coming back with no button held";
  EXPECT_TRUE(rec.events.empty());
}

TEST_F(ButtonTest, DisabledButtonIgnoresClicksButConsumesThem) {
  LuButtonNode* button = ColourButton();
  Recorder rec;
  rec.Bool(button->mClickedOutlet, "clicked");
  Show(button);
  Move(30, 30);
  button->Enable(false);
  EXPECT_EQ(Pixel(30, 30), Raw(kGrey));
  // The view reports the press as handled, so a disabled button does not let clicks through to
  // what lies behind it.
  EXPECT_TRUE(Down(30, 30));
  EXPECT_TRUE(Up(30, 30));
  EXPECT_TRUE(rec.events.empty());
  button->Enable(true);
  EXPECT_EQ(button->GetState(), LuButtonNode::kNormal);
  // The pointer never left the area, so this move is not an enter and the state stays normal.
  Move(31, 31);
  button->Enable(true);
  EXPECT_EQ(button->GetState(), LuButtonNode::kNormal) << "enabling an enabled button changes nothing";

  // The two observers drive it from outlets.
  LuEventOutlet on;
  ConnectionManager::_Connect(on, button->mDisableObserver);
  // An outlet passes its value by address, and a true value sent to this observer disables the
  // button.
  bool yes = true;
  on.Notify(&yes, nullptr);
  EXPECT_EQ(button->GetState(), LuButtonNode::kDisabled);
}

TEST_F(ButtonTest, SetChildReplacesAStatePictureAndUnlinksTheOldOne) {
  // The test's own reference keeps the node alive after the button drops it, so that its parent
  // can still be asked for.
  LuNodePtr old = Box(kArea, kRed);
  // Hover falls back to the green picture, disabled and pressed outside to the red one, so the old
  // node fills three slots at first.
  LuButtonNode* button = new LuButtonNode(old, Box(kArea, kGreen), nullptr, nullptr, nullptr);
  Show(button);
  button->SetChild(0, Box(kArea, kCyan));
  button->SetChild(9, Box(kArea, kCyan));  // ignored
  EXPECT_EQ(old->GetParent(), static_cast<LuNodeParent*>(button)) << "the old normal node still fills other slots";
  // Redraws the area, so the pixel read next comes from the new picture.
  view->InvalidateView(kArea, 0);
  EXPECT_EQ(Pixel(30, 30), Raw(kCyan));
  // Fills the other four slots, which takes the old node out of the last two that held it.
  for (int s : {1, 2, 3, 4}) button->SetChild(s, Box(kArea, kCyan));
  EXPECT_EQ(old->GetParent(), nullptr) << "unlinked once no slot holds it";
}

TEST_F(ButtonTest, AnObserverReleasingTheButtonDuringTheClickIsSafe) {
  struct Releaser {
    LuEventObserver observer{&Static, this};
    LuNodeView* view;
    // Runs inside the button's own click notification and takes the button out of the view at that
    // moment.
    static void Static(void* context, void*, void*) { static_cast<Releaser*>(context)->view->SetChild(nullptr); }
  } releaser;
  releaser.view = view.get();
  LuButtonNode* button = ColourButton();
  ConnectionManager::_Connect(button->mClickedOutlet, releaser.observer);
  Recorder rec;
  rec.Int(button->mValueOutlet, "value");
  Show(button);
  Down(30, 30);
  // Drops the capture first, so the view no longer refers to the button that way when the observer
  // removes it.
  view->SetCapturedNode(nullptr);
  Up(30, 30);
  // The value goes out after the click, so receiving it shows that the button carried on past its
  // removal. No value was set, hence 0.
  EXPECT_EQ(rec.events, (Events{"value=0"})) << "the click runs to its end on a live button";
}

// ---------------------------------------------------------------- repeating

uint8_t gHeld = 1;
// Stands in for the real mouse state: nonzero means a button is held.
uint8_t HeldButtons() { return gHeld; }

class RepeatingButtonTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    // Set for each test, because one of them leaves it at 0.
    gHeld = 1;
    LuRepeatingButtonNode::SetMouseButtonSource(&HeldButtons);
  }
  void TearDown() override {
    // The source is static and would outlive the fixture, so it is reset for the tests that
    // follow.
    LuRepeatingButtonNode::SetMouseButtonSource(nullptr);
    ViewFixture::TearDown();
  }
  FakeClock clock;
};

TEST_F(RepeatingButtonTest, HeldForOneSecondRepeatsFourTimesThenClicksOnRelease) {
  LuRepeatingButtonNode* button =
      new LuRepeatingButtonNode(Box(kArea, kRed), Box(kArea, kGreen), nullptr, nullptr, nullptr);
  Recorder rec;
  rec.Bool(button->mClickedOutlet, "clicked");
  rec.Int(button->mValueOutlet, "value");
  Show(button);
  Move(30, 30);
  Down(30, 30);
  std::vector<uint32_t> at;
  uint32_t start = FakeClock::sNow;
  for (int t = 0; t < 1000; t += 10) {
    size_t before = rec.events.size();
    // Each pass adds at most one time to the list, the moment the event count grew.
    clock.Pass(10);
    if (rec.events.size() > before) at.push_back(FakeClock::sNow - start);
  }
  // Passes every 10 ms: the clock starts at the first pass after the press
  // and after each restart, so each wait lasts one pass longer.
  EXPECT_EQ(at, (std::vector<uint32_t>{620, 730, 840, 950}));
  Up(30, 30);
  // Four repeats and the click of the release make five, with the value sent only by the release.
  EXPECT_EQ(rec.events,
            (Events{"clicked=true", "clicked=true", "clicked=true", "clicked=true", "clicked=true", "value=0"}))
      << "only clicked repeats; the release gives the normal click";
  rec.Clear();
  clock.Pass(1000);
  EXPECT_TRUE(rec.events.empty()) << "released: no more repeats";
}

TEST_F(RepeatingButtonTest, LeavingStopsRepeatsAndNoButtonHeldStopsThemForGood) {
  LuRepeatingButtonNode* button = new LuRepeatingButtonNode(Box(kArea, kRed), nullptr, nullptr, nullptr, nullptr);
  Recorder rec;
  rec.Bool(button->mClickedOutlet, "clicked");
  Show(button);
  Down(30, 30);
  // 700 ms, enough for the first repeat at 620.
  for (int i = 0; i < 70; ++i) clock.Pass(10);
  size_t sent = rec.events.size();
  EXPECT_GE(sent, 1u);
  Move(150, 150);
  // 1000 ms, in which a button still repeating would have sent more.
  for (int i = 0; i < 100; ++i) clock.Pass(10);
  EXPECT_EQ(rec.events.size(), sent) << "pressed outside: no repeats";
  // The release went elsewhere (outside the panel): the button is pressed
  // again under the pointer, but no mouse button is held.
  gHeld = 0;
  Move(30, 30);
  EXPECT_EQ(button->GetState(), LuButtonNode::kPressed);
  // The button is drawn and held as pressed, so only the mouse button source can stop the repeats
  // here.
  for (int i = 0; i < 100; ++i) clock.Pass(10);
  EXPECT_EQ(rec.events.size(), sent) << "no button held: no repeats";
}

// ---------------------------------------------------------------- check

LuCheckButtonNode* ColourCheck(bool checked) {
  // Red is the unchecked normal picture and magenta the checked one. The green picture belongs to
  // the unchecked side: a checked button does not fall back to it.
  return new LuCheckButtonNode(checked, Box(kArea, kRed), Box(kArea, kMagenta), Box(kArea, kGreen), nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr);
}

class CheckButtonTest : public ViewFixture {};

TEST_F(CheckButtonTest, ClickingTogglesAndReportsCheckedThenValueAndText) {
  LuCheckButtonNode* check = ColourCheck(false);
  check->SetValue(3);
  check->SetValue(Lustring("three"));
  Recorder rec;
  rec.Bool(check->mClickedOutlet, "clicked");
  rec.Bool(check->mCheckedOutlet, "checked");
  rec.Int(check->mValueOutlet, "value");
  rec.Text(check->mStringOutlet, "text");
  Show(check);
  EXPECT_EQ(Pixel(30, 30), Raw(kRed));
  Down(30, 30);
  Up(30, 30);
  EXPECT_TRUE(check->IsChecked());
  // The click is reported first, then the new state, then the value and the text.
  EXPECT_EQ(rec.events, (Events{"clicked=true", "checked=true", "value=3", "text=three"}));
  EXPECT_EQ(Pixel(30, 30), Raw(kMagenta)) << "checked hover falls back to checked pressed, then checked normal";
  rec.Clear();
  Down(30, 30);
  Up(30, 30);
  EXPECT_FALSE(check->IsChecked());
  // Unchecking sends no clicked event, only the new state followed by the value and the text.
  EXPECT_EQ(rec.events, (Events{"checked=false", "value=3", "text=three"}));
}

TEST_F(CheckButtonTest, CheckedPicturesFallBackToTheUncheckedNormalNode) {
  LuCheckButtonNode* check = new LuCheckButtonNode(true, Box(kArea, kRed), nullptr, Box(kArea, kGreen), nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  Show(check);
  // Goes through all five states: a checked button with no checked pictures shows the unchecked
  // normal one in each, and the green one in none.
  for (int s = 0; s < 5; ++s) {
    check->ChangeState(s);
    EXPECT_EQ(Pixel(30, 30), Raw(kRed)) << s;
  }
}

TEST_F(CheckButtonTest, CheckOnADisabledButtonChangesThePictureOnly) {
  LuCheckButtonNode* check = ColourCheck(false);
  Recorder rec;
  rec.Bool(check->mClickedOutlet, "clicked");
  rec.Bool(check->mCheckedOutlet, "checked");
  Show(check);
  check->Enable(false);
  // Check takes effect while disabled, but neither outlet reports it.
  check->Check(true);
  EXPECT_EQ(Pixel(30, 30), Raw(kMagenta));
  EXPECT_TRUE(rec.events.empty());
  check->Enable(true);
  // Already checked from the call above, so there is nothing to report even though the button is
  // enabled again.
  check->Check(true);
  EXPECT_TRUE(rec.events.empty()) << "no change, no notification";
}

// ---------------------------------------------------------------- cursors

TEST(ButtonCursor, HandWhileHoveredAndDefaultAgainWhenDisabled) {
  ASSERT_EQ(LuNode::sCursorRefCount, 0) << "another test leaked a node";
  // Must be set before SDL_Init reads it; the dummy driver needs no display.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    // Lives in an inner block, so the view and its button are released before SDL_Quit.
    LuTypedNode<LuNodeView> view = new LuNodeView(nullptr);
    LuButtonNode* button = ColourButton();
    view->SetChild(button);
    ASSERT_NE(LuNode::sHandCursor, nullptr);
    view->HandleMouseMove(*view, 30, 30);
    EXPECT_EQ(SDL_GetCursor(), LuNode::sHandCursor);
    button->Enable(false);
    EXPECT_EQ(SDL_GetCursor(), LuNode::sDefaultCursor);
    button->Enable(true);
    // Sets hover directly, since the pointer has not moved and no enter would come.
    button->ChangeState(LuButtonNode::kHover);
    SDL_Cursor* other = LuNode::sCrossCursor;
    // Puts up a cursor that the button did not choose: leaving hover may take back only the hand.
    SDL_SetCursor(other);
    button->ChangeState(LuButtonNode::kNormal);
    EXPECT_EQ(SDL_GetCursor(), other) << "another cursor is left alone";
    // The cross is one of the nodes' shared cursors, so it is not left as the current one when the
    // nodes go.
    SDL_SetCursor(LuNode::sDefaultCursor);
  }
  SDL_Quit();
}

}  // namespace
