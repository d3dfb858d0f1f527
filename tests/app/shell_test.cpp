/*
 * Checks the program's outer layer by feeding it made-up input and comparing what comes out:
 * command-line options, window sizes, SDL events and menu commands. The routing tests build SDL
 * events by hand, pass them through a router and read the logs of small recording classes that
 * stand in for the view, the key handlers and the menu handlers. Menu choices take two steps,
 * since the bar only queues a command and a separate dispatch call delivers it. Much of the tested
 * state is global (the OpenGL and solved switches, settings, window size, old event filter, menu
 * model), so fixtures and tests put it back or rebuild it.
 */
#include "app/shell.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/event_routing.h"
#include "app/menu_bar.h"
#include "app/orbel_scene.h"
#include "foundation/background_writer.h"
#include "foundation/keyboard_handler.h"
#include "foundation/menu_handler.h"
#include "foundation/settings.h"
#include "graphics/canvas3d.h"
#include "nodes/menu_bar_node.h"
#include "puzzle/puzzle_names.h"
#include "support/temp_folder.h"
#include "support/writer_waits.h"

namespace {

// ---- command line

struct Args {
  // Owns the characters that argv points into, so it must not change once the constructor is done.
  // A copied Args would still point into the strings of its source; build each one in place.
  std::vector<std::string> text;
  std::vector<char*> argv;
  // The pointers are taken in a second loop, after the last push_back: a growing vector moves its
  // strings, and pointers taken earlier would dangle. The program name goes in first, so real
  // arguments start at index 1.
  explicit Args(std::initializer_list<const char*> list) {
    text.push_back("rondix");
    for (const char* a : list) text.push_back(a);
    for (std::string& t : text) argv.push_back(&t[0]);
    // get_video_args is given no count, so this null is what marks the end of the list for it.
    argv.push_back(nullptr);
  }
  // Counts the program name but not the closing null, as the argc of main does.
  int argc() const { return static_cast<int>(text.size()); }
};

// Keeps the global switches the command line changes.
class ShellState : public ::testing::Test {
 protected:
  // Starts from OpenGL on and solved off, whatever ran before; the expected flags of the option
  // cases include SDL_OPENGL for this reason.
  void SetUp() override {
    mOpenGL = Lu3DCanvas::sUseOpenGL;
    mSolved = gSolved;
    gSolved = false;
    Lu3DCanvas::sUseOpenGL = true;
  }
  void TearDown() override {
    Lu3DCanvas::sUseOpenGL = mOpenGL;
    gSolved = mSolved;
    // Drops the settings object a test may have installed, so that the next test does not read or
    // write through it.
    LuSettings::GlobalSettings().SetSettings(nullptr);
  }
  bool mOpenGL = false;
  bool mSolved = false;
};

using VideoArgs = ShellState;

// Reading stops at the first argument that is no known option, so a size after the puzzle path has
// no effect. An option without its value is still consumed and leaves the default (a lone "-width"
// gives 800 and result 2), while a value that is no number counts as 0.
TEST_F(VideoArgs, OptionsAndTheirEnd) {
  struct Case {
    Args args;
    int width, height, depth;
    unsigned int flags;
    // The index of the first argument left unread. In the second case three options with values
    // and "-fullscreen" fill indexes 1 to 7, so the result is 8, the place of the puzzle path.
    int result;
  } cases[] = {
      {Args({}), 800, 600, 0, SDL_OPENGL, 1},
      {Args({"-width", "1024", "-height", "768", "-bpp", "16", "-fullscreen", "/p/Windmill.rxp"}), 1024, 768, 16,
       SDL_OPENGL | SDL_FULLSCREEN, 8},
      {Args({"/p/Windmill.rxp", "-width", "1024"}), 800, 600, 0, SDL_OPENGL, 1},
      {Args({"-width"}), 800, 600, 0, SDL_OPENGL, 2},
      {Args({"-width", "wide"}), 0, 600, 0, SDL_OPENGL, 3},
      {Args({"-hw", "-hwpalette"}), 800, 600, 0, SDL_OPENGL | SDL_HWSURFACE | SDL_HWPALETTE, 3},
      {Args({"-Width", "1024"}), 800, 600, 0, SDL_OPENGL, 1},                   // names are exact and case-sensitive
      {Args({"-width", "640", "-height", "480"}), 640, 480, 0, SDL_OPENGL, 5},  // small sizes stay
      // Numbers beyond the int range saturate.
      {Args({"-width", "4294967296", "-height", "-99999999999", "-bpp", "2147483648"}), INT_MAX, INT_MIN, INT_MAX,
       SDL_OPENGL, 7},
  };
  for (Case& c : cases) {
    // None of the expected values is -1, so a default that get_video_args failed to write would
    // show up here.
    int width = -1, height = -1, depth = -1;
    unsigned int videoFlags = 0;
    int result = get_video_args(c.args.argv.data(), &width, &height, &depth, &videoFlags);
    std::string line;
    for (const std::string& t : c.args.text) line += t + " ";
    EXPECT_EQ(c.result, result) << line;
    EXPECT_EQ(c.width, width) << line;
    EXPECT_EQ(c.height, height) << line;
    EXPECT_EQ(c.depth, depth) << line;
    EXPECT_EQ(c.flags, videoFlags) << line;
  }
}

TEST_F(VideoArgs, SolvedAndOpenGLSwitches) {
  // With OpenGL off beforehand, "-s" must yield flags of 0, which shows that it sets the solved
  // switch and nothing of the video mode.
  Lu3DCanvas::sUseOpenGL = false;
  int width, height, depth;
  unsigned int videoFlags;
  Args plain({"-s"});
  get_video_args(plain.argv.data(), &width, &height, &depth, &videoFlags);
  EXPECT_TRUE(gSolved);
  EXPECT_EQ(0u, videoFlags);

  // "-opengl" turns OpenGL on and keeps it for later runs.
  TempFolder folder;
  LuSettings::GlobalSettings().SetSettings(new LuSimpleSettingsImp(Lustring(folder.File("rondix.dat").c_str())));
  // Starts the stored value at 0, so the 1 read back below can only come from "-opengl".
  LuSettings::GlobalSettings().WriteKey("useopengl", 0L);
  Args gl({"-opengl"});
  get_video_args(gl.argv.data(), &width, &height, &depth, &videoFlags);
  EXPECT_TRUE(Lu3DCanvas::sUseOpenGL);
  EXPECT_EQ(static_cast<unsigned>(SDL_OPENGL), videoFlags);
  long value = 0;
  LuSettings::GlobalSettings().ReadKey("useopengl", value, 0);
  EXPECT_EQ(1, value);
  // Detach the settings and wait for the background writer before reading the file: the write
  // happens on the writer's side, and the file could otherwise be read too early. This also has to
  // happen while the temporary folder still exists.
  LuSettings::GlobalSettings().SetSettings(nullptr);
  ASSERT_TRUE(LuBackgroundWriter::Shared().WaitForAll(testsupport::kWriterWaitMs));
  // The file keeps key and value separated by a tab.
  EXPECT_NE(std::string::npos, TempFolder::Read(folder.File("rondix.dat")).find("useopengl\t1"));
}

// The extension is matched without regard to case and may stand anywhere in the argument. An
// argument that yields no usable puzzle name does not displace an earlier good one, and the result
// is empty when none fits.
TEST(PuzzleArgument, TheLastArgumentNamingAPuzzleWins) {
  struct Case {
    Args args;
    // Where the search begins, as get_video_args would return it: "-width 1024" fills indexes 1
    // and 2, so the puzzle is looked for from 3.
    int first;
    const char* expected;
  } cases[] = {
      {Args({"/p/Windmill.rxp"}), 1, "/p/Windmill.rxp"},
      {Args({"/p/A.rxp", "/p/B.RXP"}), 1, "/p/B.RXP"},
      {Args({"/p/A.rxp.zip"}), 1, "/p/A.rxp.zip"},  // contained is enough
      {Args({"/p/A.jpg"}), 1, ""},
      {Args({"-width", "1024", "/p/A.rxp"}), 3, "/p/A.rxp"},
      {Args({"/p/A.rxp", "/p/..rxp"}), 1, "/p/A.rxp"},    // names no puzzle: skipped
      {Args({"/p/A.rxp", "/p/B\n.rxp"}), 1, "/p/A.rxp"},  // control character: skipped
      {Args({}), 1, ""},
  };
  for (Case& c : cases) EXPECT_STREQ(c.expected, PuzzleArgument(c.args.argc(), c.args.argv.data(), c.first).c_str());
}

// Scene and puzzle each offer these name functions, and they must agree or the two would use
// different files for one puzzle. The samples cover both kinds of slash, a dot inside the name, a
// trailing dot and an empty reference.
TEST(OrbelSceneNames, TheSceneNamesFilesAsThePuzzleDoes) {
  const char* references[] = {"C:\\pics\\Windmill.rxp", "/Users/x/Windmill.rxp", "Wind.mill.jpeg", "Windmill.", ""};
  for (const char* r : references) {
    Lustring reference(r);
    EXPECT_STREQ(PuzzleStaticFilename(reference).c_str(), OrbelScene::StaticFilename(reference).c_str()) << r;
    EXPECT_STREQ(PuzzleDynamicFilename(reference).c_str(), OrbelScene::DynamicFilename(reference).c_str()) << r;
    EXPECT_STREQ(PuzzleNickName(reference).c_str(), OrbelScene::NickName(reference).c_str()) << r;
  }
  // The loop only compares the two sides with each other; these fixed results also catch both
  // being wrong in the same way.
  EXPECT_STREQ("puzzles/Windmill.rxp", OrbelScene::StaticFilename(Lustring("C:\\pics\\Windmill.rxp")).c_str());
  EXPECT_STREQ("Windmill", OrbelScene::NickName(Lustring("/Users/x/Windmill.rxp")).c_str());
}

// ---- resize filter

TEST(ResizeFilter, WindowSizesAreEvenAndAtLeast800By600) {
  // Odd sizes go down to the next even number and the minimum applies to width and height
  // separately: 801 by 555 becomes 800 by 600, and 1025 by 769 becomes 1024 by 768.
  struct Case {
    int requestW, requestH, w, h;
  } cases[] = {
      {801, 555, 800, 600}, {1025, 769, 1024, 768}, {1024, 768, 1024, 768},
      {799, 601, 800, 600}, {100, 100, 800, 600},   {1921, 1081, 1920, 1080},
  };
  // The filter leaves its result in globals; they are put back at the end so that later tests find
  // them unchanged.
  int savedW = w, savedH = h;
  for (const Case& c : cases) {
    SDL_Event e;
    e.type = SDL_VIDEORESIZE;
    e.resize.w = c.requestW;
    e.resize.h = c.requestH;
    // In SDL 1.2 a filter returns 1 to keep the event in the queue and 0 to drop it.
    EXPECT_EQ(1, ResizeFilter(&e));
    EXPECT_EQ(c.w, w) << c.requestW << "x" << c.requestH;
    EXPECT_EQ(c.h, h) << c.requestW << "x" << c.requestH;
  }
  w = savedW;
  h = savedH;
}

int gOldFilterCalls = 0;
// Answers 0, the opposite of what ResizeFilter answers by itself, so the result alone tells
// whether this filter was asked.
int RefusingFilter(const SDL_Event*) {
  ++gOldFilterCalls;
  return 0;
}

TEST(ResizeFilter, OtherEventsGoToTheFilterInstalledBefore) {
  SDL_Event e;
  e.type = SDL_KEYDOWN;
  // With no earlier filter there is nobody to ask, and the event is kept.
  theOldFilter = nullptr;
  EXPECT_EQ(1, ResizeFilter(&e));
  theOldFilter = RefusingFilter;
  EXPECT_EQ(0, ResizeFilter(&e));
  EXPECT_EQ(1, gOldFilterCalls);
  e.type = SDL_VIDEORESIZE;
  e.resize.w = 800;
  e.resize.h = 600;
  EXPECT_EQ(1, ResizeFilter(&e));  // resizes are never refused
  // The count has not moved: a resize is settled without asking the earlier filter, whose 0 would
  // have dropped it.
  EXPECT_EQ(1, gOldFilterCalls);
  // The pointer is global; left set, it would make later calls of ResizeFilter refuse events.
  theOldFilter = nullptr;
}

// ---- event routing

struct Recorder : LuEventTargets {
  // Holds mouse, full-screen and resize calls in the order they came. Keys are not logged here, so
  // an empty log says nothing about them.
  std::vector<std::string> log;
  void MouseMove(int x, int y) override { log.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }
  void MouseDown(unsigned char b) override { log.push_back("down " + std::to_string(b)); }
  void MouseUp(unsigned char b) override { log.push_back("up " + std::to_string(b)); }
  // Passes the key on to the global keyboard manager instead of logging it, so that a test sees
  // with a KeyLog what the handlers really receive.
  void KeyDown(SDLKey key, SDLMod mod, unsigned short u) override {
    LuKeyboardHandlerManager::GlobalKeyboardHandlerManager().ManagerHandleKeyDown(key, mod, u);
  }
  void KeyUp(SDLKey key, SDLMod mod, unsigned short u) override {
    LuKeyboardHandlerManager::GlobalKeyboardHandlerManager().ManagerHandleKeyUp(key, mod, u);
  }
  void ToggleFullScreen() override { log.push_back("toggle"); }
  void Resize() override { log.push_back("resize"); }
};

// Collects the keys that get as far as the keyboard handlers. A test only has to declare one;
// there is no separate step to register it.
struct KeyLog : LuKeyboardHandler {
  std::vector<std::string> log;
  bool HandleKeyDown(SDLKey key, SDLMod, unsigned short) override {
    log.push_back("down " + std::to_string(key));
    return false;
  }
  bool HandleKeyUp(SDLKey key, SDLMod, unsigned short) override {
    log.push_back("up " + std::to_string(key));
    return false;
  }
};

// The modifiers travel inside the key event, and this is where the router's quit chords are looked
// for. Only the fields set here hold defined values.
SDL_Event Key(Uint8 type, SDLKey key, int mod) {
  SDL_Event e;
  e.type = type;
  e.key.keysym.sym = key;
  e.key.keysym.mod = static_cast<SDLMod>(mod);
  e.key.keysym.unicode = 0;
  return e;
}

// Mouse events carry no modifiers in SDL 1.2, so a test of Ctrl clicks passes them as the second
// argument of Route.
SDL_Event Button(Uint8 type, int button, int x, int y) {
  SDL_Event e;
  e.type = type;
  e.button.button = static_cast<Uint8>(button);
  e.button.x = static_cast<Uint16>(x);
  e.button.y = static_cast<Uint16>(y);
  return e;
}

SDL_Event Motion(int x, int y) {
  SDL_Event e;
  e.type = SDL_MOUSEMOTION;
  e.motion.x = static_cast<Uint16>(x);
  e.motion.y = static_cast<Uint16>(y);
  return e;
}

// A quit chord ends in kQuit before a handler sees the key. F4 needs Alt and Q needs Ctrl or Meta;
// the modifier of the other chord does not count, so Ctrl+F4 and Alt+Q do nothing.
TEST(EventRouting, QuitChordsAndDroppedKeys) {
  Recorder targets;
  KeyLog keys;
  LuEventRouter router;
  router.targets = &targets;
  LuKeyboardHandlerManager::GlobalKeyboardHandlerManager().SetBroadcasting(true);

  EXPECT_EQ(LuRouteResult::kQuit, router.Route(Key(SDL_KEYDOWN, SDLK_F4, KMOD_LALT), KMOD_NONE, false));
  EXPECT_EQ(LuRouteResult::kQuit, router.Route(Key(SDL_KEYDOWN, SDLK_F4, KMOD_RALT), KMOD_NONE, false));
  EXPECT_EQ(LuRouteResult::kQuit, router.Route(Key(SDL_KEYDOWN, SDLK_q, KMOD_LCTRL), KMOD_NONE, false));
  EXPECT_EQ(LuRouteResult::kQuit, router.Route(Key(SDL_KEYDOWN, SDLK_q, KMOD_LMETA), KMOD_NONE, false));
  EXPECT_TRUE(keys.log.empty());

  // Without the chord the presses reach nobody, whatever else is held;
  // their releases reach the handlers.
  for (int mod : {KMOD_NONE, KMOD_LSHIFT, KMOD_LCTRL}) {
    EXPECT_EQ(LuRouteResult::kContinue, router.Route(Key(SDL_KEYDOWN, SDLK_F4, mod), KMOD_NONE, false));
  }
  for (int mod : {KMOD_NONE, KMOD_LSHIFT, KMOD_LALT}) {
    EXPECT_EQ(LuRouteResult::kContinue, router.Route(Key(SDL_KEYDOWN, SDLK_q, mod), KMOD_NONE, false));
  }
  EXPECT_TRUE(keys.log.empty());
  // Releases are not held back the way the presses are, so a handler can get an "up" for which it
  // had no "down".
  router.Route(Key(SDL_KEYUP, SDLK_F4, KMOD_NONE), KMOD_NONE, false);
  router.Route(Key(SDL_KEYUP, SDLK_q, KMOD_NONE), KMOD_NONE, false);
  EXPECT_EQ((std::vector<std::string>{"up " + std::to_string(SDLK_F4), "up " + std::to_string(SDLK_q)}), keys.log);

  keys.log.clear();
  router.Route(Key(SDL_KEYDOWN, SDLK_F11, KMOD_NONE), KMOD_NONE, false);
  router.Route(Key(SDL_KEYDOWN, SDLK_a, KMOD_NONE), KMOD_NONE, false);
  // F11 becomes a full-screen toggle and stays away from the key handlers, while an ordinary key
  // goes to them alone.
  EXPECT_EQ(std::vector<std::string>{"toggle"}, targets.log);
  EXPECT_EQ(std::vector<std::string>{"down " + std::to_string(SDLK_a)}, keys.log);

  SDL_Event quit;
  quit.type = SDL_QUIT;
  EXPECT_EQ(LuRouteResult::kQuit, router.Route(quit, KMOD_NONE, false));
}

// With left Ctrl, button 1 turns into 4 and button 3 into 5, the wheel buttons of SDL 1.2; right
// Ctrl swaps the two, and left Ctrl wins when both are held. The middle button and releases keep
// their number. Each click is preceded by a move to its own position, so the view acts at the
// right place.
TEST(EventRouting, CtrlClicksAreWheelStepsAndMovesComeFirst) {
  Recorder targets;
  LuEventRouter router;
  router.targets = &targets;
  router.Route(Button(SDL_MOUSEBUTTONDOWN, 1, 10, 20), KMOD_LCTRL, false);
  router.Route(Button(SDL_MOUSEBUTTONUP, 1, 11, 21), KMOD_LCTRL, false);
  router.Route(Button(SDL_MOUSEBUTTONDOWN, 3, 12, 22), KMOD_LCTRL, false);
  router.Route(Button(SDL_MOUSEBUTTONDOWN, 1, 13, 23), KMOD_RCTRL, false);
  router.Route(Button(SDL_MOUSEBUTTONDOWN, 3, 14, 24), KMOD_RCTRL, false);
  router.Route(Button(SDL_MOUSEBUTTONDOWN, 1, 15, 25), static_cast<SDLMod>(KMOD_LCTRL | KMOD_RCTRL), false);
  router.Route(Button(SDL_MOUSEBUTTONDOWN, 2, 16, 26), KMOD_LCTRL, false);
  router.Route(Button(SDL_MOUSEBUTTONDOWN, 1, 17, 27), KMOD_NONE, false);
  EXPECT_EQ((std::vector<std::string>{"move 10,20", "down 4", "move 11,21", "up 1", "move 12,22", "down 5",
                                      "move 13,23", "down 5", "move 14,24", "down 4", "move 15,25", "down 4",
                                      "move 16,26", "down 2", "move 17,27", "down 1"}),
            targets.log);
  EXPECT_EQ(17, router.lastX);
  EXPECT_EQ(27, router.lastY);
}

// The last argument of Route says that another motion is already waiting. Such a motion is skipped
// without a call to the targets, so a burst of three costs the view one move.
TEST(EventRouting, OnlyTheLastMotionOfABurstReachesTheView) {
  Recorder targets;
  LuEventRouter router;
  router.targets = &targets;
  EXPECT_EQ(LuRouteResult::kSkipped, router.Route(Motion(1, 1), KMOD_NONE, true));
  EXPECT_EQ(LuRouteResult::kSkipped, router.Route(Motion(2, 2), KMOD_NONE, true));
  EXPECT_EQ(LuRouteResult::kContinue, router.Route(Motion(3, 3), KMOD_NONE, false));
  EXPECT_EQ(std::vector<std::string>{"move 3,3"}, targets.log);
  EXPECT_EQ(3, router.lastX);

  // Setting the type is enough here, as the target's Resize takes no size. The focus event that
  // follows leaves no entry in the log.
  SDL_Event resize;
  resize.type = SDL_VIDEORESIZE;
  router.Route(resize, KMOD_NONE, false);
  SDL_Event focus;
  focus.type = SDL_ACTIVEEVENT;
  router.Route(focus, KMOD_NONE, false);
  EXPECT_EQ((std::vector<std::string>{"move 3,3", "resize"}), targets.log);
}

// ---- menu bar and command handler

struct CommandLog : LuMenuHandler {
  std::vector<int> ids;
  // Flips its own state and copies it to the item's check mark, so a test can tell from the mark
  // how often the command ran: one choice ticks it, a second one clears it.
  bool HandleMenuItem(int command) override {
    ids.push_back(command);
    if (command == kCommandShowFrameCounter) {
      on = !on;
      LuMenuHandlerManager::GlobalMenuHandlerManager().CheckMenuItem(command, on);
    }
    return true;
  }
  bool on = false;
};

// Looks up the first item with this command from the menu bar down. It also answers false when no
// item has the command, so a false result alone does not prove that the item exists.
bool Checked(int command) {
  MenuRef menu = nullptr;
  int index = 0;
  if (!LuMenuModel::GetIndMenuItemWithCommandID(LuMenuModel::MenuBar(), static_cast<uint32_t>(command), 1, &menu,
                                                &index))
    return false;
  return menu->Item(index)->checked;
}

class MenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LuMenuModel::DisposeAll();
    BuildMenu();
    // Throws away commands still queued from earlier tests; otherwise the next dispatch would
    // deliver and count them too.
    while (LuMenuModel::PollMenuCommand(nullptr)) {}
  }
  void TearDown() override {
    LuSettings::GlobalSettings().SetSettings(nullptr);
    LuMenuModel::DisposeAll();
  }
};

// Menus and items are counted from 1, but a mnemonic is the position of its letter counted from 0:
// the F of "Show Frame Counter" is at 5.
TEST_F(MenuBarTest, FourMenusWithTheirItemsInOrder) {
  MenuRef bar = LuMenuModel::MenuBar();
  ASSERT_EQ(4, bar->CountItems());
  std::vector<std::string> titles;
  for (int i = 1; i <= 4; ++i) titles.push_back(bar->Item(i)->subMenu->title);
  EXPECT_EQ((std::vector<std::string>{"Puzzle", "View", "Tools", "Help"}), titles);
  EXPECT_EQ(0, bar->Item(2)->mnemonic);  // V of View

  MenuRef view = bar->Item(2)->subMenu;
  std::vector<uint32_t> ids;
  // Separators are written as 0, so the comparison also fixes where they stand. They take up an
  // index too, which makes "Show Frame Counter" item 8 of the View menu.
  for (const LuPlatformMenuItem& item : view->items) ids.push_back(item.IsSeparator() ? 0 : item.command);
  EXPECT_EQ((std::vector<uint32_t>{306, 307, 309, 308, 310, 0, 311, 312, 313, 0, 315}), ids);
  EXPECT_EQ("Zoom in", view->Item(1)->label);
  EXPECT_EQ("Ctrl +", view->Item(1)->shortcut);
  EXPECT_EQ("Show Frame Counter", view->Item(8)->label);
  EXPECT_EQ(5, view->Item(8)->mnemonic);  // F
  MenuRef tools = bar->Item(3)->subMenu;
  EXPECT_EQ("Show Loose Pieces", tools->Item(1)->label);
  EXPECT_EQ("+", tools->Item(1)->shortcut);
  MenuRef puzzle = bar->Item(1)->subMenu;
  EXPECT_EQ(5, puzzle->CountItems());
  EXPECT_EQ("Exit", puzzle->Item(5)->label);
  EXPECT_EQ(1, puzzle->Item(5)->mnemonic);  // x of E&xit
}

// Without settings the marks take their defaults. The values written afterwards are the opposite
// of those defaults, so a rebuild that ignored the settings would fail.
TEST_F(MenuBarTest, CheckMarksFollowTheSettingsAcrossARebuild) {
  EXPECT_TRUE(Checked(kCommandShowPercentage));
  EXPECT_FALSE(Checked(kCommandShowFrameCounter));
  EXPECT_TRUE(Checked(kCommandSound));
  TempFolder folder;
  LuSettings::GlobalSettings().SetSettings(new LuSimpleSettingsImp(Lustring(folder.File("rondix.dat").c_str())));
  LuSettings::GlobalSettings().WriteKey("showframecounter", 1L);
  LuSettings::GlobalSettings().WriteKey("sound", 0L);
  BuildMenu();  // as after full screen
  EXPECT_TRUE(Checked(kCommandShowFrameCounter));
  EXPECT_FALSE(Checked(kCommandSound));
  // Building again replaces the four menus; it does not add another four behind them.
  EXPECT_EQ(4, LuMenuModel::MenuBar()->CountItems());
}

TEST_F(MenuBarTest, KeyboardChoiceReachesTheHandlersOnce) {
  CommandLog handler;
  LuMenuBarNode bar(nullptr);
  LuEventRouter router;
  Recorder targets;
  router.targets = &targets;
  router.menuBar = &bar;

  router.Route(Key(SDL_KEYDOWN, SDLK_F10, KMOD_NONE), KMOD_NONE, false);
  // OpenMenu counts from 0, unlike the items: F10 opens the first menu, and Alt+V the second one,
  // View.
  EXPECT_EQ(0, bar.OpenMenu());
  router.Route(Key(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE), KMOD_NONE, false);
  EXPECT_FALSE(bar.IsOpen());

  router.Route(Key(SDL_KEYDOWN, SDLK_v, KMOD_LALT), KMOD_NONE, false);
  EXPECT_EQ(1, bar.OpenMenu());
  // Down to "Show Frame Counter": five items, the separator skipped, two more.
  for (int i = 0; i < 7; ++i) router.Route(Key(SDL_KEYDOWN, SDLK_DOWN, KMOD_NONE), KMOD_NONE, false);
  // The menu opened with nothing highlighted, so the first Down reaches item 1. Five presses reach
  // item 5, the sixth jumps over the separator to 7 and the seventh gives 8.
  EXPECT_EQ(8, bar.HighlightedItem());
  EXPECT_TRUE(handler.ids.empty());
  router.Route(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE), KMOD_NONE, false);
  EXPECT_FALSE(bar.IsOpen());
  // Return closed the menu and queued the command; this call delivers it and returns how many it
  // delivered. The second call below finds the queue empty, so one choice cannot run twice.
  EXPECT_EQ(1, DispatchMenuBarCommands());
  EXPECT_EQ(std::vector<int>{kCommandShowFrameCounter}, handler.ids);
  EXPECT_TRUE(Checked(kCommandShowFrameCounter));
  EXPECT_EQ(0, DispatchMenuBarCommands());

  // The item's mnemonic chooses it too.
  router.Route(Key(SDL_KEYDOWN, SDLK_v, KMOD_LALT), KMOD_NONE, false);
  router.Route(Key(SDL_KEYDOWN, SDLK_f, KMOD_NONE), KMOD_NONE, false);
  DispatchMenuBarCommands();
  EXPECT_FALSE(Checked(kCommandShowFrameCounter));
  // The game saw none of these keys.
  EXPECT_TRUE(targets.log.empty());
}

// The handler looks at where the command came from before passing it on. A context other than the
// menu bar, or no event at all, is answered as not handled and reaches nobody.
TEST_F(MenuBarTest, OnlyMenuBarCommandsReachTheHandlers) {
  CommandLog handler;
  LuMenuCommandEvent event;
  event.command = kCommandShuffle;
  event.menuContext = 0;
  EXPECT_EQ(kStatusEventNotHandled, LuCarbonHandlerApplicationMenu(nullptr, &event, nullptr));
  EXPECT_EQ(kStatusEventNotHandled, LuCarbonHandlerApplicationMenu(nullptr, nullptr, nullptr));
  EXPECT_TRUE(handler.ids.empty());
  event.menuContext = kMenuContextMenuBar;
  EXPECT_EQ(kStatusHandled, LuCarbonHandlerApplicationMenu(nullptr, &event, nullptr));
  EXPECT_EQ(std::vector<int>{kCommandShuffle}, handler.ids);
}

// Whoever got the press also gets the release. The game had the press at 300,300, so its release
// arrives even though the bar has opened since; otherwise the game would be left with a drag that
// never ends.
TEST_F(MenuBarTest, AGameDragEndsInTheGameWhenTheBarOpensMeanwhile) {
  LuMenuBarNode bar(nullptr);
  bar.SetWindowSize(800, 600);
  Recorder targets;
  LuEventRouter router;
  router.targets = &targets;
  router.menuBar = &bar;
  router.Route(Button(SDL_MOUSEBUTTONDOWN, 1, 300, 300), KMOD_NONE, false);
  router.Route(Key(SDL_KEYDOWN, SDLK_F10, KMOD_NONE), KMOD_NONE, false);
  ASSERT_TRUE(bar.IsOpen());
  router.Route(Motion(310, 310), KMOD_NONE, false);  // the bar's now
  router.Route(Button(SDL_MOUSEBUTTONUP, 1, 320, 320), KMOD_NONE, false);
  // The motion to 310,310 is absent because the open bar took it. The game learns the final
  // position from the move that comes with the release.
  EXPECT_EQ((std::vector<std::string>{"move 300,300", "down 1", "move 320,320", "up 1"}), targets.log);
  EXPECT_TRUE(bar.IsOpen());
  // A click the bar had stays the bar's.
  router.Route(Button(SDL_MOUSEBUTTONDOWN, 1, 400, 400), KMOD_NONE, false);
  router.Route(Button(SDL_MOUSEBUTTONUP, 1, 400, 400), KMOD_NONE, false);
  EXPECT_FALSE(bar.IsOpen());
  // Still the four entries of the drag: the click that closed the bar reached the game with
  // neither its press nor its release.
  EXPECT_EQ(4u, targets.log.size());
}

// A closed bar claims only the keys that open it. Alt with a letter that no menu uses, and a plain
// arrow key, go on to the key handlers.
TEST_F(MenuBarTest, KeysTheMenuBarDoesNotTakeGoToTheGame) {
  LuMenuBarNode bar(nullptr);
  Recorder targets;
  KeyLog keys;
  LuEventRouter router;
  router.targets = &targets;
  router.menuBar = &bar;
  router.Route(Key(SDL_KEYDOWN, SDLK_x, KMOD_LALT), KMOD_NONE, false);  // no menu's mnemonic
  router.Route(Key(SDL_KEYDOWN, SDLK_LEFT, KMOD_NONE), KMOD_NONE, false);
  EXPECT_FALSE(bar.IsOpen());
  EXPECT_EQ((std::vector<std::string>{"down " + std::to_string(SDLK_x), "down " + std::to_string(SDLK_LEFT)}),
            keys.log);
  // Quitting works with the bar open.
  router.Route(Key(SDL_KEYDOWN, SDLK_F10, KMOD_NONE), KMOD_NONE, false);
  // The quit chord has to win over an open menu, which would otherwise treat the letter as a
  // possible mnemonic.
  EXPECT_EQ(LuRouteResult::kQuit, router.Route(Key(SDL_KEYDOWN, SDLK_q, KMOD_LCTRL), KMOD_NONE, false));
}

}  // namespace
