// The main scene without a window: its switches and boxes, the menu
// commands and keys, the dialog holder's swing, and the percentage and
// completion of a small real puzzle.
#include "app/orbel_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/menu_bar.h"
#include "foundation/keyboard_handler.h"
#include "foundation/settings.h"
#include "foundation/task.h"
#include "platform/menu_model.h"
#include "puzzle/puzzle_test_support.h"
#include "scene3d/eye_ray.h"
#include "scene3d/node_view3d.h"
#include "support/held_writer.h"
#include "support/scoped_global.h"
#include "support/temp_folder.h"

namespace {

using testsupport::ScopedGlobal;

bool Checked(int command) {
  MenuRef menu = nullptr;
  int index = 0;
  if (!LuMenuModel::GetIndMenuItemWithCommandID(LuMenuModel::MenuBar(), static_cast<uint32_t>(command), 1, &menu,
                                                &index))
    return false;
  return menu->Item(index)->checked;
}

long Setting(const char* key) {
  long value = -1;
  LuSettings::GlobalSettings().ReadKey(key, value, -1);
  return value;
}

// A scene in a fresh data folder with its own settings file and menu bar.
class Scene : public ::testing::Test {
 protected:
  void SetUp() override {
    LuMenuModel::DisposeAll();
    BuildMenu();
    LuSettings::GlobalSettings().SetSettings(new LuSimpleSettingsImp(Lustring("rondix.dat")));
  }
  void TearDown() override {
    scene = nullptr;
    LuSettings::GlobalSettings().SetSettings(nullptr);
    // The scene and the settings hand their files to the writer as they
    // go: written before the data folder is removed, not failing into it.
    puzzletest::WritesEnded();
    LuMenuModel::DisposeAll();
  }
  void Make(const char* name = "") { scene = new OrbelScene(Lustring(name)); }
  // Runs the dialog rotator's swing to t milliseconds.
  void SwingTo(unsigned t) { scene->Dialogs().Rotator()->PerformTask(t, 1); }
  // The panel's tilt about x, in radians.
  float Tilt() const {
    Lu3DTransformation m = scene->Dialogs().Rotator()->GetTransformation();
    return std::atan2(std::fabs(m.m21), m.m22);
  }

  puzzletest::DataFolder data;
  ScopedGlobal<int> zoom{gZoomLevel, 0};
  ScopedGlobal<int> distance{gDistanceLevel, 0};
  ScopedGlobal<bool> sound{LuManualRotatorNode::sSound};
  LuTyped3DNode<OrbelScene> scene;
};

TEST(Percentage, RoundsUpBeforeHalfTheJoinsAndDownAfter) {
  struct Case {
    int pieces, joins, shown;
  } cases[] = {{96, 0, 0},
               {96, 1, 2},
               {96, 46, 49},
               {96, 47, 49},
               {96, 94, 98},
               {96, 95, 100},
               {8, 1, 15},
               {8, 2, 29},
               {8, 3, 42},
               {8, 6, 85},
               {8, 7, 100},
               {376, 1, 1},
               {376, 374, 99},
               {376, 375, 100},
               // Out of range counts stay within 0 .. 100.
               {96, 200, 100},
               {96, -3, 0},
               {1, 0, 0},
               {0, 5, 100}};
  for (const Case& c : cases) EXPECT_EQ(OrbelPercentage(c.pieces, c.joins), c.shown) << c.pieces << " " << c.joins;
}

TEST(Percentage, HeadUpDepthKeepsOnePixelPerUnit) {
  // The head-up plane lies at its depth in the scene, which start-up sets
  // 300 units into the screen. The view's frustum is a and b wide and high
  // at depth 1 either side of the window's centre: a point (x, y) at depth
  // z lands at pixel (w / 2 * (1 + x / (z * a)), h / 2 * (1 + y / (z * b))).
  const double kSceneDepth = 300;
  const struct { int w, h; } windows[] = {{800, 600}, {1024, 768}, {1600, 900}};
  for (int level = -3; level <= 3; ++level) {
    for (const auto& window : windows) {
      double a, b;
      Lu3DFrustumSize(window.w, window.h, level, a, b);
      const double z = kSceneDepth + OrbelHUDDepth(level);
      auto pixelX = [&](double x) { return window.w / 2.0 * (1 + x / (z * a)); };
      auto pixelY = [&](double y) { return window.h / 2.0 * (1 + y / (z * b)); };
      // A unit across and a unit down each cover one pixel, here and at the
      // window's corner: the boxes' edges land where SetSize puts them.
      EXPECT_NEAR(pixelX(1) - pixelX(0), 1.0, 1e-4) << level << " " << window.w;
      EXPECT_NEAR(pixelY(1) - pixelY(0), 1.0, 1e-4) << level << " " << window.h;
      EXPECT_NEAR(pixelX(window.w / 2.0), window.w, 0.05) << level << " " << window.w;
      EXPECT_NEAR(pixelY(-window.h / 2.0), 0.0, 0.05) << level << " " << window.h;
    }
  }
}

TEST_F(Scene, FreshSettingsShowThePercentageOnlyAndTheChooseDialog) {
  Make();
  EXPECT_TRUE(scene->HUD().PercentageVisibility()->visible);
  EXPECT_FALSE(scene->HUD().FrameCounterVisibility()->visible);
  EXPECT_FALSE(scene->HUD().PolygonCounterVisibility()->visible);
  EXPECT_TRUE(LuManualRotatorNode::sSound);
  EXPECT_TRUE(Checked(kCommandShowPercentage));
  EXPECT_FALSE(Checked(kCommandShowFrameCounter));
  EXPECT_FALSE(Checked(kCommandShowPolygonCounter));
  EXPECT_TRUE(Checked(kCommandSound));
  EXPECT_STREQ(scene->HUD().PercentageText(), "0% completed");
  // No puzzle is current: the Choose dialog took the About dialog's place.
  ASSERT_NE(scene->Dialogs().Holder()->GetChild(), nullptr);
  EXPECT_NE(scene->Choose().PuzzleList(), nullptr);
  EXPECT_FLOAT_EQ(scene->HUD().HUDOffset()->z, 285.14285f);
}

TEST_F(Scene, StoredSwitchesAreRead) {
  LuSettings::GlobalSettings().WriteKey("sound", 0L);
  LuSettings::GlobalSettings().WriteKey("showframecounter", 1L);
  LuSettings::GlobalSettings().WriteKey("showpercentage", 0L);
  Make();
  EXPECT_FALSE(LuManualRotatorNode::sSound);
  EXPECT_TRUE(scene->HUD().FrameCounterVisibility()->visible);
  EXPECT_FALSE(scene->HUD().PercentageVisibility()->visible);
  EXPECT_TRUE(Checked(kCommandShowFrameCounter));
  EXPECT_FALSE(Checked(kCommandSound));
}

TEST_F(Scene, MenuBarAndSceneMarkTheSameSwitches) {
  // Fresh settings, then every switch away from its default: the menu bar's
  // marks, the scene's marks and the scene's switches all follow the table.
  for (bool flipped : {false, true}) {
    if (flipped)
      for (size_t i = 0; i < kCommandSettingCount; ++i)
        LuSettings::GlobalSettings().WriteKey(kCommandSettings[i].key, kCommandSettings[i].defaultValue ? 0L : 1L);
    BuildMenu();
    std::vector<bool> menuBar;
    for (size_t i = 0; i < kCommandSettingCount; ++i) menuBar.push_back(Checked(kCommandSettings[i].command));
    Make();
    for (size_t i = 0; i < kCommandSettingCount; ++i) {
      const LuCommandSetting& s = kCommandSettings[i];
      EXPECT_EQ(Checked(s.command), menuBar[i]) << s.command << " " << flipped;
      // Items the menu bar shows are marked while their switch is on.
      if (s.command == kCommandShowPercentage || s.command == kCommandSound) {
        EXPECT_EQ(menuBar[i], !flipped) << s.command;
      }
      if (s.command == kCommandShowFrameCounter || s.command == kCommandShowPolygonCounter) {
        EXPECT_EQ(menuBar[i], flipped) << s.command;
      }
    }
    EXPECT_EQ(scene->mShowPercentage, !flipped);
    EXPECT_EQ(scene->mShowFrameCounter, flipped);
    EXPECT_EQ(scene->mShowPolygonCounter, flipped);
    EXPECT_EQ(scene->mHideDistantWorlds, flipped);
    EXPECT_EQ(scene->mSound, !flipped);
    // A rebuilt menu bar keeps the marks of switches the scene flipped.
    scene->HandleMenuItem(kCommandShowFrameCounter);
    scene->HandleMenuItem(kCommandSound);
    BuildMenu();
    EXPECT_EQ(Checked(kCommandShowFrameCounter), !flipped);
    EXPECT_EQ(Checked(kCommandSound), flipped);
    scene = nullptr;
  }
}

TEST_F(Scene, SetSizePlacesTheBoxesAtTheWindowsEdges) {
  Make();
  struct Case {
    int w, h;
    float fx, fy, px;
  } cases[] = {{800, 600, -395, -300, 270}, {1024, 768, -507, -384, 382}, {1920, 1080, -955, -540, 830}};
  for (const Case& c : cases) {
    scene->SetSize(c.w, c.h);
    EXPECT_EQ(scene->HUD().FrameCounterOffset()->x, c.fx);
    EXPECT_EQ(scene->HUD().FrameCounterOffset()->y, c.fy);
    EXPECT_EQ(scene->HUD().PercentageOffset()->x, c.px);
    EXPECT_EQ(scene->HUD().PercentageOffset()->y, c.fy);
    // The 125-pixel box ends 5 pixels from the right edge.
    EXPECT_EQ(scene->HUD().PercentageOffset()->x + 125, c.w / 2 - 5);
    EXPECT_EQ(scene->HUD().PolygonCounterOffset()->x, c.fx);
    EXPECT_EQ(scene->HUD().PolygonCounterOffset()->y, c.fy + 30);
  }
}

TEST_F(Scene, ZoomAndDistanceCommands) {
  Make();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(scene->HandleMenuItem(kCommandZoomIn));
  EXPECT_EQ(gZoomLevel, 3);
  EXPECT_NEAR(scene->HUD().HUDOffset()->z, 711.12695f, 1e-3f);
  for (int i = 0; i < 7; ++i) scene->HandleMenuItem(kCommandZoomOut);
  EXPECT_EQ(gZoomLevel, -3);
  EXPECT_NEAR(scene->HUD().HUDOffset()->z, 38.624306f, 1e-3f);

  scene->HandleMenuItem(kCommandMoveCloser);
  EXPECT_EQ(gDistanceLevel, 0);
  EXPECT_EQ(scene->WorldOffset()->z, 0);
  scene->HandleMenuItem(kCommandMoveAway);
  scene->HandleMenuItem(kCommandMoveAway);
  scene->HandleMenuItem(kCommandMoveCloser);
  EXPECT_EQ(gDistanceLevel, 100);
  EXPECT_EQ(scene->WorldOffset()->z, 100);

  // Reset: level 0, distance 0, the ball face on; switches kept.
  scene->WorldRotator()->SetPreviousTransformation(Lu3DRotationX(0.5f));
  EXPECT_TRUE(scene->HandleMenuItem(kCommandResetSphere));
  EXPECT_EQ(gZoomLevel, 0);
  EXPECT_EQ(gDistanceLevel, 0);
  EXPECT_FLOAT_EQ(scene->HUD().HUDOffset()->z, 285.14285f);
  EXPECT_EQ(scene->WorldOffset()->z, 0);
  EXPECT_FLOAT_EQ(scene->WorldRotator()->GetPreviousTransformation().m22, 1);
  EXPECT_TRUE(scene->HUD().PercentageVisibility()->visible);
}

TEST_F(Scene, ViewSwitchesFlipTheirSettingMarkAndBox) {
  Make();
  struct Case {
    int id;
    const char* key;
    bool start;
    Lu3DVisibilityNode* box;
  } cases[] = {{kCommandShowPercentage, "showpercentage", true, scene->HUD().PercentageVisibility()},
               {kCommandShowFrameCounter, "showframecounter", false, scene->HUD().FrameCounterVisibility()},
               {kCommandShowPolygonCounter, "showpolygoncounter", false, scene->HUD().PolygonCounterVisibility()},
               {kCommandSound, "sound", true, nullptr}};
  for (const Case& c : cases) {
    for (int toggle = 1; toggle <= 2; ++toggle) {
      bool now = toggle == 1 ? !c.start : c.start;
      EXPECT_TRUE(scene->HandleMenuItem(c.id));
      EXPECT_EQ(Setting(c.key), now ? 1 : 0) << c.key;
      EXPECT_EQ(Checked(c.id), now) << c.key;
      if (c.box) {
        EXPECT_EQ(c.box->visible, now) << c.key;
      }
    }
  }
  scene->HandleMenuItem(kCommandSound);
  EXPECT_FALSE(LuManualRotatorNode::sSound);
}

TEST_F(Scene, DistantWorldsAndGraphicsAndUnknownIds) {
  Make();
  for (int i = 0; i < 10; ++i) scene->HandleMenuItem(kCommandMoveAway);
  EXPECT_TRUE(scene->HandleMenuItem(kCommandHideDistantWorlds));  // at 1000 nothing is hidden
  EXPECT_EQ(Setting("hidedistantworlds"), 1);
  EXPECT_TRUE(scene->WorldVisibility()->visible);
  scene->HandleMenuItem(kCommandHideDistantWorlds);
  scene->HandleMenuItem(kCommandMoveAway);
  scene->HandleMenuItem(kCommandHideDistantWorlds);  // at 1100 the world is hidden
  EXPECT_FALSE(scene->WorldVisibility()->visible);
  scene->HandleMenuItem(kCommandHideDistantWorlds);
  EXPECT_TRUE(scene->WorldVisibility()->visible);

  EXPECT_TRUE(scene->HandleMenuItem(kCommandUseSoftware));
  EXPECT_EQ(Setting("useopengl"), 0);
  EXPECT_TRUE(scene->HandleMenuItem(kCommandUseOpenGL));
  EXPECT_EQ(Setting("useopengl"), 1);
  for (int id : {0, 300, 305, 310, 316, 416, 421, 425, 427, 9999}) EXPECT_FALSE(scene->HandleMenuItem(id)) << id;
}

TEST_F(Scene, KeyTable) {
  Make();
  const SDLMod none = KMOD_NONE, left = KMOD_LCTRL, right = KMOD_RCTRL;
  struct Case {
    SDLKey key;
    SDLMod mod;
    bool taken;
    int zoom, distance;
  } cases[] = {
      {SDLK_PLUS, left, true, 1, 0},       {SDLK_EQUALS, right, true, 2, 0},   {SDLK_KP_PLUS, left, true, 3, 0},
      {SDLK_MINUS, left, true, 2, 0},      {SDLK_KP_MINUS, right, true, 1, 0}, {SDLK_MINUS, none, false, 1, 0},
      {SDLK_PLUS, none, true, 1, 0},       {SDLK_PAGEUP, none, true, 1, 100},  {SDLK_PAGEUP, left, true, 1, 200},
      {SDLK_PAGEDOWN, none, true, 1, 100}, {SDLK_HOME, none, true, 0, 0},      {SDLK_PAGEUP, none, true, 0, 100},
      {SDLK_SPACE, left, true, 0, 0},      {SDLK_a, none, false, 0, 0},        {SDLK_LEFT, none, false, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scene->HandleKeyDown(c.key, c.mod, 0), c.taken) << c.key;
    EXPECT_EQ(gZoomLevel, c.zoom) << c.key;
    EXPECT_EQ(gDistanceLevel, c.distance) << c.key;
    EXPECT_FALSE(scene->HandleKeyUp(c.key, c.mod, 0));
  }
  // F1 shows Info; Escape closes a shown dialog and is not taken without one.
  EXPECT_TRUE(scene->HandleKeyDown(SDLK_F1, none, 0));
  EXPECT_TRUE(scene->HandleKeyDown(SDLK_ESCAPE, none, 0));
  EXPECT_TRUE(scene->Dialogs().Closing());
  SwingTo(1000);
  EXPECT_EQ(scene->Dialogs().Holder()->GetChild(), nullptr);
  EXPECT_FALSE(scene->HandleKeyDown(SDLK_ESCAPE, none, 0));
}

TEST_F(Scene, DialogSwingsInAndOutAndIsDroppedAtTheEnd) {
  Make();
  scene->HandleMenuItem(kCommandAbout);
  LuNode* about = scene->Dialogs().Holder()->GetChild();
  ASSERT_NE(about, nullptr);
  // Swinging in: tilted away at first, face on after 1000 ms.
  EXPECT_NEAR(Tilt(), 1.1780972f, 1e-4f);
  SwingTo(300);
  EXPECT_NEAR(Tilt(), 1.1780972f * (1 - 0.51f), 1e-3f);
  SwingTo(1000);
  EXPECT_NEAR(Tilt(), 0, 1e-5f);
  EXPECT_EQ(scene->Dialogs().Holder()->GetChild(), about);

  // Closing: half way (eased) at 300 ms, the dialog kept until the end.
  scene->CloseDialogCallback(true, nullptr);
  SwingTo(300);
  EXPECT_NEAR(Tilt(), 1.1780972f * 0.51f, 1e-3f);
  EXPECT_EQ(scene->Dialogs().Holder()->GetChild(), about);
  SwingTo(1200);
  EXPECT_EQ(scene->Dialogs().Holder()->GetChild(), nullptr);
  EXPECT_NEAR(Tilt(), 1.1780972f, 1e-4f);

  // A second close on the empty holder swings and drops nothing.
  scene->CloseDialogCallback(true, nullptr);
  SwingTo(1200);
  EXPECT_EQ(scene->Dialogs().Holder()->GetChild(), nullptr);

  // A new dialog replaces the shown one and swings in from tilted.
  scene->HandleMenuItem(kCommandInfo);
  LuNode* info = scene->Dialogs().Holder()->GetChild();
  scene->HandleMenuItem(kCommandCredits);
  EXPECT_NE(scene->Dialogs().Holder()->GetChild(), info);
  EXPECT_FALSE(scene->Dialogs().Closing());
  EXPECT_NEAR(Tilt(), 1.1780972f, 1e-4f);
}

// A dialog shown while the one before swings out comes face on; a close
// while a dialog swings out lets that swing run on and drops it at its end.
TEST_F(Scene, ShowAndCloseWhileADialogSwingsOut) {
  Make();
  SwingTo(1000);
  scene->HandleMenuItem(kCommandInfo);
  SwingTo(1000);
  scene->CloseDialogCallback(true, nullptr);
  EXPECT_FALSE(scene->Dialogs().CatchesMouse());
  SwingTo(300);
  scene->HandleMenuItem(kCommandCredits);
  LuNode* credits = scene->Dialogs().Holder()->GetChild();
  EXPECT_TRUE(scene->Dialogs().CatchesMouse());
  SwingTo(1000);
  EXPECT_NEAR(Tilt(), 0, 1e-5f);
  EXPECT_EQ(scene->Dialogs().Holder()->GetChild(), credits);

  scene->CloseDialogCallback(true, nullptr);
  SwingTo(300);
  float tilt = Tilt();
  scene->CloseDialogCallback(true, nullptr);
  EXPECT_NEAR(Tilt(), tilt, 1e-5f);
  SwingTo(1000);
  EXPECT_NEAR(Tilt(), 1.1780972f, 1e-4f);
  EXPECT_EQ(scene->Dialogs().Holder()->GetChild(), nullptr);
}

// A built puzzle of eight ready-cut pieces, far from agreeing.
class Completion : public Scene {
 protected:
  void Build() {
    const int counts[2] = {4, 4};
    puzzletest::WritePiecePuzzle("tiles", 8, 2, counts);
    Make("tiles");
    scene->Earth()->PerformTask(0, 0);
    ASSERT_EQ(scene->Earth()->Board().Pieces(), 8);
  }
  // Joins ring 0 and then ring 1 into one group: seven joins.
  void JoinAll(int upTo) {
    const int joins[7][4] = {{0, 0, 0, 1}, {0, 0, 0, 2}, {0, 0, 0, 3}, {0, 0, 1, 0},
                             {0, 0, 1, 1}, {0, 0, 1, 2}, {0, 0, 1, 3}};
    for (int i = 0; i < upTo; ++i)
      ASSERT_TRUE(scene->Earth()->Snap(joins[i][0], joins[i][1], joins[i][2], joins[i][3]));
  }
};

TEST_F(Completion, TheLastJoinCompletesOnce) {
  Build();
  // The Loading dialog was shown and is swinging out at the build's end.
  EXPECT_TRUE(scene->Dialogs().Closing());
  EXPECT_STREQ(scene->HUD().PercentageText(), "0% completed");
  JoinAll(3);
  EXPECT_STREQ(scene->HUD().PercentageText(), "42% completed");
  EXPECT_EQ(scene->Completion().Completions(), 0);
  for (int c = 0; c < 3; ++c) ASSERT_TRUE(scene->Earth()->Snap(0, 0, 1, c));
  EXPECT_STREQ(scene->HUD().PercentageText(), "85% completed");
  EXPECT_EQ(scene->Completion().Completions(), 0);
  ASSERT_TRUE(scene->Earth()->Snap(0, 0, 1, 3));
  EXPECT_STREQ(scene->HUD().PercentageText(), "100% completed");
  EXPECT_EQ(scene->Completion().Completions(), 1);
  EXPECT_FALSE(scene->Dialogs().Closing());  // Congratulations swings in
  EXPECT_NE(scene->Dialogs().Holder()->GetChild(), nullptr);

  // Shuffle: back to 0, and the puzzle can be completed again.
  scene->ShuffleYesCallback(true, nullptr);
  EXPECT_STREQ(scene->HUD().PercentageText(), "0% completed");
}

// Tab passes the keyboard focus from the ball to the first piece; the
// dialog panel's swing never takes it, so no arrow key turns a dialog away.
TEST_F(Completion, TabGoesFromTheBallToThePiecesAndNeverToTheDialogPanel) {
  Build();
  SwingTo(1200);  // the Loading dialog has swung out
  ASSERT_EQ(scene->Dialogs().Holder()->GetChild(), nullptr);
  LuKeyboardHandlerManager& keys = LuKeyboardHandlerManager::GlobalKeyboardHandlerManager();
  auto focused = [&](LuManualRotatorNode* rotator) {
    return keys.FocusedHandler() == static_cast<LuKeyboardHandler*>(rotator);
  };
  scene->WorldRotator()->SetFocus();
  ASSERT_TRUE(focused(scene->WorldRotator()));
  keys.ManagerHandleKeyDown(SDLK_TAB, KMOD_NONE, '\t');
  EXPECT_TRUE(focused(scene->Earth()->GetRotator(0, 0)));
  keys.ManagerHandleKeyDown(SDLK_TAB, KMOD_LSHIFT, '\t');
  EXPECT_TRUE(focused(scene->WorldRotator()));
  // With a dialog up, twice round every stop (the ball, the dialog's
  // fields, eight pieces).
  scene->HandleMenuItem(kCommandInfo);
  SwingTo(1000);
  for (int i = 0; i < 24; ++i) {
    keys.ManagerHandleKeyDown(SDLK_TAB, KMOD_NONE, '\t');
    EXPECT_FALSE(focused(scene->Dialogs().Rotator())) << i;
  }
}

// The main loop draws only while a task runs: a built puzzle at rest runs
// none, the frame counter runs while it is shown, a key turn while it lasts.
TEST_F(Completion, ARestingGameRunsNoTask) {
  LuTaskManager& tasks = LuTaskManager::GlobalTaskManager();
  Build();
  SwingTo(1000);  // the Loading dialog swings out
  EXPECT_EQ(tasks.EnabledTask(0), nullptr);
  scene->HandleMenuItem(kCommandShowFrameCounter);
  EXPECT_TRUE(tasks.AnyEnabled());
  scene->HandleMenuItem(kCommandShowFrameCounter);
  EXPECT_FALSE(tasks.AnyEnabled());
  scene->WorldRotator()->HandleKeyDown(SDLK_LEFT, KMOD_NONE, 0);
  EXPECT_EQ(tasks.EnabledTask(0), static_cast<LuTask*>(scene->WorldRotator()));
  scene->WorldRotator()->PerformTask(1000, 1);
  EXPECT_FALSE(tasks.AnyEnabled());
}

// What the box shows at each report of a build before its end.
struct BoxAtProgress {
  static void Static(void* context, void* value, void* sender) {
    auto* self = static_cast<BoxAtProgress*>(context);
    if (*static_cast<float*>(value) < 1) self->texts.push_back(self->scene->HUD().PercentageText());
    (void)sender;
  }
  OrbelScene* scene = nullptr;
  std::vector<std::string> texts;
  LuEventObserver observer{&BoxAtProgress::Static, this};
};

TEST_F(Completion, TheBoxShowsTheNewPuzzlesStoredStateFromTheStartOfItsBuild) {
  Build();
  JoinAll(3);
  ASSERT_STREQ(scene->HUD().PercentageText(), "42% completed");
  const int counts[2] = {4, 4};
  // Each claims six joins; only the file the build takes shows them.
  const struct {
    const char* name;
    const char* pieces;  // the progress file's table, null none
    const char* shown;   // the box at every report of the build
  } cases[] = {{"other", "<Pieces><t row='0' col='0' /></Pieces>", "85% completed"},
               {"fresh", nullptr, "0% completed"},
               {"nopiece", "<Pieces />", "0% completed"},
               {"damaged", "<Pieces><t row='0' col='0' XX='nan' /></Pieces>", "0% completed"}};
  for (const auto& c : cases) {
    puzzletest::WritePiecePuzzle(c.name, 8, 2, counts);
    if (c.pieces)
      TempFolder::Write(data.File(std::string("puzzles/") + c.name + ".rxs"),
                        std::string("<JigsawPuzzle3D><JigsawGeneral Snapped='6'><Size Pieces='8'/></JigsawGeneral>") +
                            c.pieces + "</JigsawPuzzle3D>");
  }
  for (const auto& c : cases) {
    BoxAtProgress box;
    box.scene = scene;
    ConnectionManager::Connect(scene->Earth()->mProgressOutlet, box.observer);
    scene->Earth()->Play(Lustring(c.name));
    ASSERT_FALSE(box.texts.empty()) << c.name;
    for (const std::string& t : box.texts) EXPECT_EQ(t, c.shown) << c.name;
  }
}

// Back to a puzzle whose progress has not reached the disk yet: the box
// shows its joins as they were handed over, as the build reads them.
TEST_F(Completion, TheBoxShowsAProgressStillBeingWrittenAsHandedOver) {
  const int counts[2] = {4, 4};
  puzzletest::WritePiecePuzzle("other", 8, 2, counts);
  testsupport::HeldWriter held;  // not even the first start is on the disk
  Build();
  JoinAll(3);
  ASSERT_TRUE(scene->Earth()->Play(Lustring("other")));
  BoxAtProgress box;
  box.scene = scene;
  ConnectionManager::Connect(scene->Earth()->mProgressOutlet, box.observer);
  ASSERT_TRUE(scene->Earth()->Play(Lustring("tiles")));
  ASSERT_FALSE(box.texts.empty());
  for (const std::string& t : box.texts) EXPECT_EQ(t, "42% completed");
  EXPECT_EQ(scene->Earth()->Board().Snapped(), 3);
}

// A puzzle without a usable progress file of its own starts scrambled:
// nothing joined when it opens, nor when it is opened again after another
// (the file its start wrote joins nothing when read).
TEST_F(Completion, APuzzleWithoutUsableProgressShowsNoneWhenOpenedAndOpenedAgain) {
  const int counts[2] = {4, 4};
  puzzletest::WritePiecePuzzle("other", 8, 2, counts);
  const char* const progressFiles[] = {nullptr, "<JigsawPuzzle3D>damaged"};
  for (const char* progress : progressFiles) {
    SCOPED_TRACE(progress ? "a damaged progress file" : "no progress file");
    if (progress) TempFolder::Write(data.File("puzzles/tiles.rxs"), progress);
    Build();
    EXPECT_STREQ(scene->HUD().PercentageText(), "0% completed");
    ASSERT_TRUE(scene->Earth()->Play(Lustring("other")));
    ASSERT_TRUE(scene->Earth()->Play(Lustring("tiles")));
    EXPECT_EQ(scene->Earth()->Board().Snapped(), 0);
    EXPECT_STREQ(scene->HUD().PercentageText(), "0% completed");
    EXPECT_EQ(scene->Completion().Completions(), 0);
    scene = nullptr;
    std::remove("puzzles/tiles.rxs");
  }
}

TEST_F(Completion, AFinishedPuzzleLoadsWithoutCelebrating) {
  Build();
  JoinAll(7);
  ASSERT_EQ(scene->Completion().Completions(), 1);
  scene = nullptr;  // the puzzle stores its progress
  Make("tiles");
  scene->Earth()->PerformTask(0, 0);
  EXPECT_EQ(scene->Earth()->Board().Snapped(), 7);
  EXPECT_STREQ(scene->HUD().PercentageText(), "100% completed");
  EXPECT_EQ(scene->Completion().Completions(), 0);
  EXPECT_TRUE(scene->Dialogs().Closing());
}

}  // namespace
