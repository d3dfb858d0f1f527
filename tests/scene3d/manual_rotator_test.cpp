// The manual rotator without a display: drags over the drag sphere driven
// by rays and through the 3D view, wheel and Ctrl-click spins, eased key
// turns on a test clock, its outlets, and its sounds on the dummy audio
// driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "foundation/pi_constants.h"
#include "graphics/asset_manager.h"
#include "graphics/surface.h"
#include "nodes/audio_test_support.h"
#include "scene3d/eye_ray.h"
#include "scene3d/manual_rotator_node.h"
#include "scene3d/node_view3d.h"
#include "scene3d/wrapper_node3d.h"
#include "scene_test_support.h"

namespace {

using audiotest::Recorder;

// Rotations written out row by row, to compare the node's results with.
Lu3DTransformation Rows(float a00, float a01, float a02, float a10, float a11, float a12, float a20, float a21,
                        float a22) {
  Lu3DTransformation t;
  t.m00 = a00, t.m01 = a01, t.m02 = a02;
  t.m10 = a10, t.m11 = a11, t.m12 = a12;
  t.m20 = a20, t.m21 = a21, t.m22 = a22;
  return t;
}
Lu3DTransformation RX(float a) {
  float c = std::cos(a), s = std::sin(a);
  return Rows(1, 0, 0, 0, c, -s, 0, s, c);
}
Lu3DTransformation RY(float a) {
  float c = std::cos(a), s = std::sin(a);
  return Rows(c, 0, s, 0, 1, 0, -s, 0, c);
}
Lu3DTransformation RZ(float a) {
  float c = std::cos(a), s = std::sin(a);
  return Rows(c, -s, 0, s, c, 0, 0, 0, 1);
}

void ExpectNear(const Lu3DPoint& p, float x, float y, float z, float eps = 1e-3f) {
  EXPECT_NEAR(p.x, x, eps);
  EXPECT_NEAR(p.y, y, eps);
  EXPECT_NEAR(p.z, z, eps);
}

void ExpectNear(const Lu3DTransformation& a, const Lu3DTransformation& b, float eps = 1e-5f) {
  const float* pa = &a.tx;
  const float* pb = &b.tx;
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(pa[i], pb[i], eps) << "float " << i;
}

uint32_t gNow = 0;
uint32_t TestClock() { return gNow; }

// A leaf hit everywhere that records presses and releases and may take them.
class ButtonLeaf : public Lu3DNode {
 public:
  void Draw(Lu3DCanvas&) override {}
  bool IsSolid(Lu3DPoint) override { return false; }
  using Lu3DNode::SetMousePath;
  bool SetMousePath(const Lu3DPoint&, const Lu3DPoint&) override {
    isMousePath = true;
    return true;
  }
  bool HandleMouseMove(Lu3DNodeView&, const Lu3DPoint&, const Lu3DPoint&) override {
    ++moves;
    return false;
  }
  bool HandleMouseDown(Lu3DNodeView&, unsigned char) override {
    ++downs;
    return takeDown;
  }
  bool HandleMouseUp(Lu3DNodeView&, unsigned char) override {
    ++ups;
    return takeUp;
  }
  bool takeDown = false, takeUp = false;
  int downs = 0, ups = 0, moves = 0;
};

// Rays parallel to an axis, in the rotator's parent frame, whose far
// crossing with a drag sphere of radius 100 is the named point.
struct Ray {
  Lu3DPoint p1, p2;
};
const Ray kToFront{{0, 0, -300}, {0, 0, -299}};   // leaves at (0, 0, 100): theta 0
const Ray kToRight{{-300, 0, 0}, {-299, 0, 0}};   // leaves at (100, 0, 0): theta pi/2, phi 0
const Ray kToBottom{{0, -300, 0}, {0, -299, 0}};  // leaves at (0, 100, 0): theta pi/2, phi pi/2
const Ray kMiss{{0, 500, -300}, {0, 500, -299}};

class RotatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Lu3DCanvas::sUseOpenGL = false;  // picking only
    LuTaskManager::SetTickSource(&TestClock);
    gNow = 1000;
    SDL_SetModState(KMOD_NONE);
    screen = LuSurfacePtr(CreateSurface(800, 600, 0));
    view = new Lu3DNodeView(screen);
    g3DView = view;
  }
  void TearDown() override {
    delete view;
    LuTaskManager::SetTickSource(nullptr);
    SDL_SetModState(KMOD_NONE);
    Lu3DCanvas::sUseOpenGL = true;
    LuManualRotatorNode::sSound = false;
  }

  // A rotator of radius 100 held by `hold`, connected to the recorders.
  LuManualRotatorNode* Make(bool rotateMode, Lu3DNode* child = nullptr, bool reverse = true) {
    LuManualRotatorNode* r = new LuManualRotatorNode(reverse, 100, child, SDL_BUTTON_LEFT, rotateMode, 0, 0);
    hold = r;
    ConnectionManager::_Connect(r->mDraggingOutlet, dragging.observer);
    ConnectionManager::_Connect(r->mAnimatingOutlet, animating.observer);
    return r;
  }
  void Move(LuManualRotatorNode* r, const Ray& ray) { r->HandleMouseMove(*view, ray.p1, ray.p2); }
  void Step(LuManualRotatorNode* r, uint32_t at) {
    gNow = at;
    r->DoTask();
  }

  LuSurfacePtr screen;
  Lu3DNodeView* view = nullptr;
  Lu3DNodePtr hold;
  Recorder<bool> dragging, animating;
};

// ---------------------------------------------------------------------------
// Drag sphere

TEST_F(RotatorTest, RaysMeetTheDragSphereWhereTheyLeaveIt) {
  LuManualRotatorNode* r = Make(true);
  float theta = 7, phi = 7;
  ASSERT_TRUE(r->ThetaPhiFromLine(kToFront.p1, kToFront.p2, theta, phi));
  EXPECT_EQ(theta, 0);
  EXPECT_EQ(phi, 0);
  // From the centre outwards, and from outside through it: the far side.
  ASSERT_TRUE(r->ThetaPhiFromLine({0, 0, 0}, {-1, 0, 0}, theta, phi));
  EXPECT_FLOAT_EQ(theta, kHalfPi);
  EXPECT_FLOAT_EQ(std::fabs(phi), kPi);
  ASSERT_TRUE(r->ThetaPhiFromLine(kToBottom.p1, kToBottom.p2, theta, phi));
  EXPECT_FLOAT_EQ(theta, kHalfPi);
  EXPECT_FLOAT_EQ(phi, kHalfPi);
  ASSERT_TRUE(r->ThetaPhiFromLine({0, 0, 300}, {0, 0, 299}, theta, phi));
  EXPECT_FLOAT_EQ(theta, kPi);

  // Misses, tangents and a ray without direction store nothing.
  theta = phi = 7;
  EXPECT_FALSE(r->ThetaPhiFromLine(kMiss.p1, kMiss.p2, theta, phi));
  EXPECT_FALSE(r->ThetaPhiFromLine({0, 100, -300}, {0, 100, -299}, theta, phi));
  EXPECT_FALSE(r->ThetaPhiFromLine({1, 2, 3}, {1, 2, 3}, theta, phi));
  EXPECT_EQ(theta, 7);
  EXPECT_EQ(phi, 7);

  EXPECT_TRUE(r->IsSolid(Lu3DPoint(1e6f, 0, 0)));
  LuManualRotatorNode other(false, 10, nullptr, SDL_BUTTON_LEFT, false, kHalfPi, 0);
  ExpectNear(other.Point(), 10, 0, 0, 1e-5f);
}

// ---------------------------------------------------------------------------
// Drags

TEST_F(RotatorTest, RotateModeDragShowsTheTurnAndCommitsItOnRelease) {
  LuManualRotatorNode* r = Make(true);
  r->SetPreviousTransformation(RX(0.5f));
  const Lu3DTransformation start = RX(0.5f);

  Move(r, kToFront);
  ASSERT_TRUE(r->HandleMouseDown(*view, 1));
  EXPECT_TRUE(r->IsDragging());
  EXPECT_EQ(view->mCapturedNode.get(), r);
  EXPECT_EQ(dragging.values, std::vector<bool>{true});

  // The grab point (0, 0, 100) follows the mouse to (100, 0, 0): a turn by
  // pi/2 about y, applied in the parent's frame.
  Move(r, kToRight);
  ExpectNear(r->GetTransformation(), RY(kHalfPi) * start);
  EXPECT_EQ(r->GetPreviousTransformation(), start);  // unchanged while dragging
  Move(r, kToBottom);
  ExpectNear(r->GetTransformation() * (start.Inverse() * Lu3DPoint(0, 0, 100)), 0, 100, 0);
  EXPECT_EQ(r->GetPreviousTransformation(), start);

  // A ray past the sphere leaves the node where it is.
  Lu3DTransformation shown = r->GetTransformation();
  Move(r, kMiss);
  EXPECT_EQ(r->GetTransformation(), shown);

  ASSERT_TRUE(r->HandleMouseUp(*view, 1));
  EXPECT_FALSE(r->IsDragging());
  EXPECT_EQ(view->mCapturedNode.get(), nullptr);
  EXPECT_EQ(r->GetPreviousTransformation(), shown);
  EXPECT_EQ(r->GetTransformation(), shown);
  EXPECT_EQ(dragging.values, (std::vector<bool>{true, false}));

  // Releases of other buttons, or without a drag, are not taken.
  EXPECT_FALSE(r->HandleMouseUp(*view, 1));
  EXPECT_FALSE(r->HandleMouseUp(*view, 3));
  EXPECT_EQ(dragging.values.size(), 2u);
}

TEST_F(RotatorTest, OwnFrameDragTurnsAsItGoesAndRebasesTheGrabPoint) {
  LuManualRotatorNode* r = Make(false);
  Move(r, kToFront);
  ASSERT_TRUE(r->HandleMouseDown(*view, 1));
  Move(r, kToRight);
  // Committed at once: previous = current = identity * D.
  ExpectNear(r->GetTransformation(), RY(kHalfPi));
  ExpectNear(r->GetPreviousTransformation(), RY(kHalfPi));

  // The same ray again turns no further: the grab point was re-based to
  // where the mouse is.
  Move(r, kToRight);
  ExpectNear(r->GetTransformation(), RY(kHalfPi));
  EXPECT_EQ(r->GetTransformation(), r->GetPreviousTransformation());

  ASSERT_TRUE(r->HandleMouseUp(*view, 1));
  ExpectNear(r->GetTransformation(), RY(kHalfPi));
  EXPECT_EQ(r->GetTransformation(), r->GetPreviousTransformation());
  ExpectNear(r->GetTransformation() * Lu3DPoint(0, 0, 100), 100, 0, 0);
  EXPECT_EQ(dragging.values, (std::vector<bool>{true, false}));

  // Without rotate mode the wheel is not a spin and button 4 is no drag.
  EXPECT_FALSE(r->HandleMouseDown(*view, 4));
  ExpectNear(r->GetTransformation(), RY(kHalfPi));
}

TEST_F(RotatorTest, DragThroughTheViewKeepsTheGrabbedPointUnderTheMouse) {
  ButtonLeaf* leaf = new ButtonLeaf;
  LuManualRotatorNode* r = Make(true, leaf);
  view->mChild = new Lu3DOffsetNode(0, 0, 400, r);

  view->HandleMouseMove(*view, 400, 300);
  EXPECT_TRUE(r->wasMousePath);
  EXPECT_EQ(leaf->moves, 1);  // idle moves reach the child
  ASSERT_TRUE(view->HandleMouseDown(*view, 1));
  EXPECT_EQ(leaf->downs, 1);  // offered to the child first
  ASSERT_EQ(view->mCapturedNode.get(), r);

  // Where the ray from the eye through a pixel leaves the sphere, in the
  // rotator's parent frame (the offset moves the sphere to z = 400).
  auto farHit = [](int x, int y) {
    Lu3DPoint p1, p2;
    Lu3DEyeRay(x, y, 800, 600, 0, p1, p2);
    double dx = p2.x, dy = p2.y, dz = p2.z;
    double a = dx * dx + dy * dy + dz * dz, b = -2 * 400 * dz, c = 400.0 * 400 - 100.0 * 100;
    double t = (std::sqrt(b * b - 4 * a * c) - b) / (2 * a);
    return Lu3DPoint(static_cast<float>(t * dx), static_cast<float>(t * dy), static_cast<float>(t * dz - 400));
  };
  int moves = leaf->moves;
  for (int x : {420, 440, 380}) {
    view->HandleMouseMove(*view, x, 310);
    Lu3DPoint want = farHit(x, 310);
    ExpectNear(r->GetTransformation() * Lu3DPoint(0, 0, 100), want.x, want.y, want.z, 0.05f);
  }
  EXPECT_EQ(leaf->moves, moves);  // a drag keeps the moves to itself
  // Off the sphere the rotator stays on the path and where it was.
  Lu3DTransformation shown = r->GetTransformation();
  view->HandleMouseMove(*view, 0, 0);
  EXPECT_TRUE(r->wasMousePath);
  EXPECT_EQ(r->GetTransformation(), shown);

  ASSERT_TRUE(view->HandleMouseUp(*view, 1));
  EXPECT_EQ(view->mCapturedNode.get(), nullptr);
  EXPECT_EQ(r->GetPreviousTransformation(), shown);
  EXPECT_EQ(dragging.values, (std::vector<bool>{true, false}));
}

TEST_F(RotatorTest, ReleaseOfTheDragButtonEndsTheDragEvenWhenTheChildTakesIt) {
  ButtonLeaf* leaf = new ButtonLeaf;
  leaf->takeUp = true;
  LuManualRotatorNode* r = Make(true, leaf);
  view->mChild = new Lu3DOffsetNode(0, 0, 400, r);
  view->HandleMouseMove(*view, 400, 300);
  ASSERT_TRUE(view->HandleMouseDown(*view, 1));
  ASSERT_TRUE(r->IsDragging());

  EXPECT_TRUE(view->HandleMouseUp(*view, 1));
  EXPECT_EQ(leaf->ups, 1);
  EXPECT_FALSE(r->IsDragging());
  EXPECT_EQ(view->mCapturedNode.get(), nullptr);
  EXPECT_EQ(dragging.values, (std::vector<bool>{true, false}));
  // Without a drag the child's answer stands.
  EXPECT_TRUE(view->HandleMouseUp(*view, 1));
  EXPECT_EQ(dragging.values.size(), 2u);
}

TEST_F(RotatorTest, PressesTheChildTakesOrAnotherCaptureBlocksStartNoDrag) {
  ButtonLeaf* leaf = new ButtonLeaf;
  LuManualRotatorNode* r = Make(true, leaf);
  view->mChild = new Lu3DOffsetNode(0, 0, 400, r);
  view->HandleMouseMove(*view, 400, 300);

  leaf->takeDown = true;
  EXPECT_TRUE(view->HandleMouseDown(*view, 1));
  EXPECT_FALSE(r->IsDragging());
  leaf->takeDown = false;

  Lu3DNodePtr other(new ButtonLeaf);
  view->mCapturedNode = other;
  EXPECT_FALSE(r->HandleMouseDown(*view, 1));
  EXPECT_FALSE(r->IsDragging());
  EXPECT_EQ(view->mCapturedNode.get(), other.get());
  view->mCapturedNode = nullptr;

  // Button 3 without Ctrl is neither a spin nor (here) the drag button.
  EXPECT_FALSE(r->HandleMouseDown(*view, 3));
  EXPECT_TRUE(dragging.values.empty());
  EXPECT_EQ(r->GetTransformation(), Lu3DTransformation());

  // A second press of the drag button during a drag is refused.
  ASSERT_TRUE(r->HandleMouseDown(*view, 1));
  EXPECT_FALSE(r->HandleMouseDown(*view, 1));
  EXPECT_EQ(dragging.values, std::vector<bool>{true});
}

// ---------------------------------------------------------------------------
// Spins

TEST_F(RotatorTest, WheelAndCtrlClicksSpinAboutThePointUnderTheMouse) {
  LuManualRotatorNode* r = Make(true);
  Move(r, kToFront);  // the axis is z
  const float step = 0.09817477f, big = 0.7853982f;
  struct Case {
    unsigned char button;
    int mod;
    float angle;
  } cases[] = {
      {4, KMOD_NONE, step},
      {5, KMOD_NONE, -step},
      {1, KMOD_LCTRL, step},
      {3, KMOD_RCTRL, -step},
      {4, KMOD_LSHIFT, big},
      {5, KMOD_RSHIFT, -big},
      {1, KMOD_LCTRL | KMOD_LSHIFT, big},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "button " << int(c.button) << " mod " << c.mod);
    r->SetPreviousTransformation(Lu3DTransformation());
    dragging.values.clear();
    SDL_SetModState(static_cast<SDLMod>(c.mod));
    EXPECT_TRUE(r->HandleMouseDown(*view, c.button));
    ExpectNear(r->GetTransformation(), RZ(c.angle));
    ExpectNear(r->GetPreviousTransformation(), RZ(c.angle));
    EXPECT_EQ(dragging.values, std::vector<bool>{false});
    EXPECT_FALSE(r->IsDragging());
    EXPECT_EQ(view->mCapturedNode.get(), nullptr);
  }

  // About the x axis through (100, 0, 0): that point stays, (0, 0, 100)
  // turns towards -y. Spins add up on the committed transformation.
  SDL_SetModState(KMOD_NONE);
  r->SetPreviousTransformation(Lu3DTransformation());
  Move(r, kToRight);
  for (int i = 0; i < 16; ++i) r->HandleMouseDown(*view, 4);
  ExpectNear(r->GetTransformation() * Lu3DPoint(100, 0, 0), 100, 0, 0);
  ExpectNear(r->GetTransformation() * Lu3DPoint(0, 0, 100), 0, -100, 0, 0.01f);
}

// ---------------------------------------------------------------------------
// Key turns

TEST_F(RotatorTest, KeyTurnEasesOutOverOneSecond) {
  LuManualRotatorNode* r = Make(true);
  EXPECT_TRUE(r->HandleKeyDown(SDLK_UP, KMOD_NONE, 0));
  EXPECT_TRUE(r->IsEnabled());
  EXPECT_EQ(animating.values, std::vector<bool>{true});

  Step(r, 5000);  // the run starts at its first step
  EXPECT_EQ(r->GetTransformation(), Lu3DTransformation());
  Step(r, 5500);  // 750 of 1000 at half time
  ExpectNear(r->GetTransformation(), RX(750.0f * kHalfPi / 1000.0f));
  EXPECT_EQ(r->GetPreviousTransformation(), r->GetTransformation());
  Step(r, 5999);  // 1000 - 1 / 1000 truncates to the whole angle
  ExpectNear(r->GetTransformation(), RX(1000.0f * kHalfPi / 1000.0f));
  EXPECT_TRUE(r->IsEnabled());
  Step(r, 6000);
  ExpectNear(r->GetTransformation(), RX(kHalfPi));
  EXPECT_FALSE(r->IsEnabled());
  EXPECT_EQ(animating.values, (std::vector<bool>{true, false}));
  Step(r, 7000);  // stopped
  EXPECT_EQ(animating.values.size(), 2u);

  EXPECT_FALSE(r->HandleKeyDown(SDLK_a, KMOD_NONE, 'a'));
  EXPECT_FALSE(r->HandleKeyUp(SDLK_UP, KMOD_NONE, 0));
  EXPECT_FALSE(r->IsEnabled());
}

TEST_F(RotatorTest, EachArrowKeyTurnsItsWay) {
  // Up and Down turn about x in the parent's frame (pre), Left and Right
  // about z in the node's own frame (post); reverse keys swap Left and
  // Right only.
  const Lu3DTransformation start = RY(0.3f);
  struct Case {
    SDLKey key;
    bool reverse;
    Lu3DTransformation end;
  } cases[] = {
      {SDLK_UP, true, RX(kHalfPi) * start},     {SDLK_DOWN, true, RX(-kHalfPi) * start},
      {SDLK_RIGHT, true, start * RZ(-kHalfPi)}, {SDLK_LEFT, true, start * RZ(kHalfPi)},
      {SDLK_RIGHT, false, start * RZ(kHalfPi)}, {SDLK_LEFT, false, start * RZ(-kHalfPi)},
      {SDLK_UP, false, RX(kHalfPi) * start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " reverse " << c.reverse);
    LuManualRotatorNode* r = Make(false, nullptr, c.reverse);
    r->SetPreviousTransformation(start);
    ASSERT_TRUE(r->HandleKeyDown(c.key, KMOD_NONE, 0));
    Step(r, 100);
    Step(r, 1100);
    ExpectNear(r->GetTransformation(), c.end);
    ExpectNear(r->GetPreviousTransformation(), c.end);
  }
}

TEST_F(RotatorTest, ASecondKeyFinishesTheFirstTurnAndTurnsOnFromItsEnd) {
  LuManualRotatorNode* r = Make(true);
  r->HandleKeyDown(SDLK_UP, KMOD_NONE, 0);
  Step(r, 2000);
  Step(r, 2300);
  r->HandleKeyDown(SDLK_DOWN, KMOD_NONE, 0);
  ExpectNear(r->GetTransformation(), RX(kHalfPi));  // the first turn's end
  EXPECT_TRUE(r->IsEnabled());
  Step(r, 2400);  // the new run starts here
  ExpectNear(r->GetTransformation(), RX(0) * RX(kHalfPi));
  Step(r, 3400);
  ExpectNear(r->GetTransformation(), RX(-kHalfPi) * RX(kHalfPi));
  ExpectNear(r->GetTransformation(), Lu3DTransformation());
  EXPECT_EQ(animating.values, (std::vector<bool>{true, false}));
}

TEST_F(RotatorTest, FinishCompletesSilentlyAndAPressEndsTheTurnWithFalse) {
  LuManualRotatorNode* r = Make(true);
  r->SetAnimatedAngle(1000, 0.5f, 0, false);
  Step(r, 10);
  Step(r, 200);
  r->Finish();
  EXPECT_FALSE(r->IsEnabled());
  ExpectNear(r->GetTransformation(), RZ(0.5f));
  EXPECT_EQ(animating.values, std::vector<bool>{true});

  // While idle Finish changes nothing (it does not redo the last turn).
  r->SetPreviousTransformation(RY(1));
  r->Finish();
  ExpectNear(r->GetTransformation(), RY(1));

  // A press during a turn jumps to its end, tells the animating outlet,
  // and goes on as a press.
  animating.values.clear();
  r->SetPreviousTransformation(Lu3DTransformation());
  r->SetAnimatedAngle(1000, 0.5f, 0, false);
  Step(r, 300);
  Step(r, 400);
  Move(r, kToFront);
  EXPECT_TRUE(r->HandleMouseDown(*view, 1));
  EXPECT_FALSE(r->IsEnabled());
  ExpectNear(r->GetTransformation(), RZ(0.5f));
  EXPECT_EQ(animating.values, (std::vector<bool>{true, false}));
  EXPECT_TRUE(r->IsDragging());
  r->HandleMouseUp(*view, 1);
}

TEST_F(RotatorTest, ZeroAndLongDurations) {
  LuManualRotatorNode* r = Make(true);
  // A zero turn in 0 ms ends in the next step; a pending one is completed by
  // the next start.
  r->SetAnimatedAngle(0, 0, 1.1780972f, false);
  r->SetAnimatedAngle(1000, 0, -1.1780972f, false);
  ExpectNear(r->GetTransformation(), RX(1.1780972f));
  r->Finish();
  ExpectNear(r->GetTransformation(), RX(-1.1780972f) * RX(1.1780972f));
  r->SetAnimatedAngle(0, 0, 0, false);
  Step(r, 50);
  EXPECT_FALSE(r->IsEnabled());

  // 100 s: the square of the remaining time needs more than 32 bits.
  r->SetPreviousTransformation(Lu3DTransformation());
  r->SetAnimatedAngle(100000, 1, 0, false);
  Step(r, 1000);
  Step(r, 51000);
  ExpectNear(r->GetTransformation(), RZ(75000.0f * 1 / 100000.0f));
}

TEST_F(RotatorTest, SetPreviousTransformationPlacesTheNodeAndLeavesATurnRunning) {
  LuManualRotatorNode* r = Make(true);
  r->SetPreviousTransformation(RZ(2));
  ExpectNear(r->GetTransformation(), RZ(2));
  ExpectNear(r->GetPreviousTransformation(), RZ(2));

  r->SetPreviousTransformation(Lu3DTransformation());
  r->HandleKeyDown(SDLK_UP, KMOD_NONE, 0);
  Step(r, 100);
  Step(r, 600);
  r->SetPreviousTransformation(RY(1));
  ExpectNear(r->GetTransformation(), RY(1));
  EXPECT_TRUE(r->IsEnabled());
  Step(r, 1100);  // the turn goes on from its own start
  ExpectNear(r->GetTransformation(), RX(kHalfPi));
}

// ---------------------------------------------------------------------------
// Sounds

class TestAssets : public LuAssetImp {
 public:
  std::map<std::string, std::vector<uint8_t>> files;
  SDL_RWops* GetAsset(const char* name) override {
    auto it = files.find(name);
    return it == files.end() ? nullptr : audiotest::StreamOf(it->second);
  }
  SDL_RWops* GetAsset(int, char*) override { return nullptr; }
  int GetType(int) override { return 0; }
};

class RotatorSoundTest : public RotatorTest {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    RotatorTest::SetUp();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 4096) != 0)
      GTEST_SKIP() << "no audio: " << SDL_GetError();
    TestAssets* assets = new TestAssets;
    std::vector<uint8_t> wav = audiotest::MakeWav(2000);
    assets->files["mzlrotateleft.wav"] = wav;
    assets->files["mzlrotateright.wav"] = wav;
    assets->files["mzlrotate.wav"] = wav;
    LuAssetManager::GlobalAssetManager().SetAssetImp(assets);
  }
  void TearDown() override {
    hold = nullptr;
    LuAssetManager::GlobalAssetManager().SetAssetImp(nullptr);
    if (Mix_QuerySpec(nullptr, nullptr, nullptr)) {
      Mix_HaltChannel(-1);
      Mix_CloseAudio();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    RotatorTest::TearDown();
  }
};

TEST_F(RotatorSoundTest, KeysAndSpinsPlayOnlyWhileSoundIsOn) {
  LuManualRotatorNode* r = Make(true);
  ASSERT_TRUE(r->mLeftSound && r->mRightSound && r->mRotateSound);
  Move(r, kToFront);

  LuManualRotatorNode::sSound = false;
  EXPECT_TRUE(r->HandleKeyDown(SDLK_UP, KMOD_NONE, 0));
  EXPECT_TRUE(r->HandleMouseDown(*view, 4));
  EXPECT_EQ(Mix_Playing(-1), 0);
  // The turn runs all the same.
  r->HandleKeyDown(SDLK_LEFT, KMOD_NONE, 0);
  EXPECT_TRUE(r->IsEnabled());
  Step(r, 100);
  Step(r, 1100);
  EXPECT_FALSE(r->IsEnabled());

  LuManualRotatorNode::sSound = true;
  r->HandleKeyDown(SDLK_UP, KMOD_NONE, 0);
  EXPECT_EQ(Mix_Playing(-1), 1);
  r->HandleMouseDown(*view, 5);
  EXPECT_EQ(Mix_Playing(-1), 2);
  r->HandleKeyDown(SDLK_RIGHT, KMOD_NONE, 0);
  EXPECT_EQ(Mix_Playing(-1), 3);
}

TEST_F(RotatorSoundTest, MissingSoundsAreSilent) {
  LuAssetManager::GlobalAssetManager().SetAssetImp(new TestAssets);
  LuManualRotatorNode* r = Make(true);
  EXPECT_FALSE(r->mLeftSound || r->mRightSound || r->mRotateSound);
  LuManualRotatorNode::sSound = true;
  Move(r, kToFront);
  EXPECT_TRUE(r->HandleKeyDown(SDLK_DOWN, KMOD_NONE, 0));
  EXPECT_TRUE(r->HandleMouseDown(*view, 4));
  EXPECT_EQ(Mix_Playing(-1), 0);
}

}  // namespace
