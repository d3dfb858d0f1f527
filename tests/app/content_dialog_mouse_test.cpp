// The mouse over the game's scene with the generated content, without a
// window: the 3D view gets the routed events of the main loop, and a dialog
// that is closed or on its way out leaves every press to the ball behind it.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/event_routing.h"
#include "app/orbel_scene.h"
#include "app/support/content_scene.h"
#include "foundation/settings.h"
#include "graphics/surface.h"
#include "scene3d/node_view3d.h"
#include "scene3d/panel_node3d.h"
#include "support/scoped_global.h"

namespace {

// The routed events go to the view as the running game sends them.
class ViewTargets : public LuEventTargets {
 public:
  explicit ViewTargets(Lu3DNodeView* view) : mView(view) {}
  void MouseMove(int x, int y) override { mView->HandleMouseMove(*mView, x, y); }
  void MouseDown(unsigned char button) override {
    static_cast<Lu3DWrapperNode*>(mView)->HandleMouseDown(*mView, button);
  }
  void MouseUp(unsigned char button) override { static_cast<Lu3DWrapperNode*>(mView)->HandleMouseUp(*mView, button); }
  void KeyDown(SDLKey, SDLMod, unsigned short) override {}
  void KeyUp(SDLKey, SDLMod, unsigned short) override {}
  void ToggleFullScreen() override {}
  void Resize() override {}

 private:
  Lu3DNodeView* mView;
};

// What the committed mouse path ends in.
struct PathEnd {
  LuManualRotatorNode* piece = nullptr;  // a piece's rotator under the ball
  bool panel = false;                    // the dialog panel (or a head-up box)
};

// The 40-piece Earth built in a fresh data folder, shown in an 800 x 600
// view as start-up places it.
class DialogMouse : public testsupport::ContentScene {
 protected:
  void SetUp() override {
    ContentScene::SetUp();
    if (!Ready()) return;
    std::filesystem::copy_file(content::DataDir() + "/puzzles/EarthDay.40.rxp", data.File("puzzles/EarthDay.40.rxp"));
    LuSettings::GlobalSettings().SetSettings(new LuSimpleSettingsImp(Lustring("rondix.dat")));
    screen = LuSurfacePtr(CreateSurface(800, 600, 0));
    view = new Lu3DNodeView(screen);
    keep = static_cast<Lu3DWrapperNode*>(view);
    g3DView = view;
    scene = new OrbelScene(Lustring("EarthDay.40.rxp"));
    view->mChild = new Lu3DOffsetNode(0, 0, 300, scene);
    scene->Earth()->PerformTask(0, 0);
    ASSERT_EQ(scene->Earth()->Board().Pieces(), 40);
    SwingTo(1000);  // the Loading dialog is gone
    ASSERT_EQ(scene->Dialogs().Holder()->GetChild(), nullptr);
    targets = ViewTargets(view);
    router.targets = &targets;
  }
  void TearDown() override {
    scene = nullptr;
    keep = nullptr;
    g3DView = nullptr;
    ContentScene::TearDown();
  }

  void SwingTo(unsigned t) { scene->Dialogs().Rotator()->PerformTask(t, 1); }
  void Send(Uint8 type, int x, int y, Uint8 button = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<Uint16>(x);
      e.motion.y = static_cast<Uint16>(y);
    } else {
      e.button.x = static_cast<Uint16>(x);
      e.button.y = static_cast<Uint16>(y);
      e.button.button = button;
    }
    router.Route(e, KMOD_NONE, false);
  }
  void Click(int x, int y, Uint8 button = 1) {
    Send(SDL_MOUSEBUTTONDOWN, x, y, button);
    Send(SDL_MOUSEBUTTONUP, x, y, button);
  }
  // A single jump of the pointer to (x, y), then where the path ends.
  PathEnd At(int x, int y) {
    Send(SDL_MOUSEMOTION, x, y);
    PathEnd end;
    bool onBall = false;
    for (Lu3DNode* n = view; n; n = n->ChildWasUnderMouse()) {
      if (dynamic_cast<LuEarthNode*>(n)) onBall = true;
      if (auto* rotator = dynamic_cast<LuManualRotatorNode*>(n))
        if (onBall && !end.piece) end.piece = rotator;
      if (dynamic_cast<Lu3D2DWrapperNode*>(n)) end.panel = true;
    }
    return end;
  }
  // Places inside the Info dialog's area where the ball shows a piece.
  std::vector<std::pair<int, int>> PiecePlaces() {
    std::vector<std::pair<int, int>> places;
    for (int y = 190; y <= 430; y += 40)
      for (int x = 170; x <= 630; x += 46)
        if (At(x, y).piece) places.push_back({x, y});
    return places;
  }

  testsupport::ScopedGlobal<int> zoom{gZoomLevel, 0};
  testsupport::ScopedGlobal<int> distance{gDistanceLevel, 0};
  testsupport::ScopedGlobal<bool> openGL{Lu3DCanvas::sUseOpenGL, false};  // picking only
  LuSurfacePtr screen;
  Lu3DNodeView* view = nullptr;
  Lu3DNodePtr keep;
  ViewTargets targets{nullptr};
  LuEventRouter router;
};

TEST_F(DialogMouse, AClosedOrClosingDialogLeavesThePressesToTheBall) {
  std::vector<std::pair<int, int>> places = PiecePlaces();
  ASSERT_GE(places.size(), 20u);

  scene->HandleKeyDown(SDLK_F1, KMOD_NONE, 0);
  SwingTo(1000);
  ASSERT_TRUE(scene->Dialogs().CatchesMouse());
  for (auto& p : places) EXPECT_TRUE(At(p.first, p.second).panel) << p.first << "," << p.second;

  // Esc: from the first moment of the swing out, through its end, the
  // pieces take the mouse again; a wheel step turns the piece under it.
  scene->HandleKeyDown(SDLK_ESCAPE, KMOD_NONE, 0);
  for (unsigned t : {0u, 300u, 1000u}) {
    SwingTo(t);
    for (auto& p : places) {
      PathEnd end = At(p.first, p.second);
      ASSERT_NE(end.piece, nullptr) << t << " ms at " << p.first << "," << p.second;
      EXPECT_FALSE(end.panel);
    }
  }
  EXPECT_EQ(scene->Dialogs().Holder()->GetChild(), nullptr);
  // (Two places far apart: a turned piece uncovers what lay under it.)
  for (auto& p : {places.front(), places.back()}) {
    // Held: a turn that makes a join may empty the piece's rotator away.
    LuTyped3DNode<LuManualRotatorNode> piece(At(p.first, p.second).piece);
    ASSERT_NE(piece.get(), nullptr) << p.first << "," << p.second;
    Lu3DTransformation before = piece->GetTransformation();
    Click(p.first, p.second, 4);
    EXPECT_FALSE(piece->GetTransformation() == before) << p.first << "," << p.second;
  }
}

TEST_F(DialogMouse, AButtonReleasedOutsideTheDialogStillTakesTheNextClick) {
  scene->HandleKeyDown(SDLK_F1, KMOD_NONE, 0);
  SwingTo(1000);
  // The Info dialog's Ok button; pressed, and let go far outside the dialog.
  ASSERT_TRUE(At(404, 437).panel);
  Send(SDL_MOUSEBUTTONDOWN, 404, 437, 1);
  At(780, 580);
  Send(SDL_MOUSEBUTTONUP, 780, 580, 1);
  EXPECT_FALSE(scene->Dialogs().Closing());
  EXPECT_EQ(view->mCapturedNode.get(), nullptr);
  // One jump back onto the button and a click: the dialog closes.
  At(404, 437);
  Click(404, 437);
  EXPECT_TRUE(scene->Dialogs().Closing());
}

}  // namespace
