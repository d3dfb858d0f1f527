#include <GL/gl.h>
#include <SDL/SDL_mixer.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/event_routing.h"
#include "app/frame_schedule.h"
#include "app/language.h"
#include "app/main_loop.h"
#include "app/menu_bar.h"
#include "app/orbel_scene.h"
#include "app/orbel_skin.h"
#include "app/puzzle_import.h"
#include "app/quit_saves.h"
#include "app/scene_dialogs.h"
#include "app/shell.h"
#include "app/startup_scene.h"
#include "foundation/background_writer.h"
#include "foundation/file_writing.h"
#include "foundation/folder_lock.h"
#include "foundation/folder_seeding.h"
#include "foundation/keyboard_handler.h"
#include "foundation/read_only_settings.h"
#include "foundation/settings.h"
#include "foundation/stream_filters.h"
#include "foundation/task.h"
#include "graphics/asset_archive.h"
#include "graphics/asset_manager.h"
#include "graphics/canvas3d.h"
#include "graphics/gl_check.h"
#include "graphics/image_drawing.h"
#include "graphics/jpeg_codec.h"
#include "graphics/opengl_canvas3d.h"
#include "graphics/sdl_canvas.h"
#include "nodes/menu_bar_node.h"
#include "nodes/view.h"
#include "platform/data_folder.h"
#include "puzzle/earth_node.h"
#include "puzzle/puzzle_names.h"
#include "richtext/skin.h"
#include "scene3d/node_view3d.h"

#ifndef RONDIX_INSTALL_PREFIX
#define RONDIX_INSTALL_PREFIX ""
#endif

namespace {

// The start-up failures end the process at once: no shutdown step runs and
// nothing is written to the settings file.
[[noreturn]] void Fail() {
  SDL_Quit();
  _exit(1);
}

// The routed events' destinations in the running game.
class ShellTargets : public LuEventTargets {
 public:
  void MouseMove(int x, int y) override {
    if (g3DView) g3DView->HandleMouseMove(*g3DView, x, y);
  }
  void MouseDown(unsigned char button) override {
    if (g3DView) static_cast<Lu3DWrapperNode*>(g3DView)->HandleMouseDown(*g3DView, button);
  }
  void MouseUp(unsigned char button) override {
    if (g3DView) static_cast<Lu3DWrapperNode*>(g3DView)->HandleMouseUp(*g3DView, button);
  }
  void KeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode) override {
    LuKeyboardHandlerManager::GlobalKeyboardHandlerManager().ManagerHandleKeyDown(key, modifiers, unicode);
  }
  void KeyUp(SDLKey key, SDLMod modifiers, unsigned short unicode) override {
    LuKeyboardHandlerManager::GlobalKeyboardHandlerManager().ManagerHandleKeyUp(key, modifiers, unicode);
  }
  void ToggleFullScreen() override { screen = ::ToggleFullScreen(w, h, bpp, flags); }
  void Resize() override { screen = ResizeVideoMode(); }
};

// The splash picture of the data folder, unscaled at the window's top-left
// corner. The OpenGL screen has no pixels to blit into, so there it is
// drawn through OpenGL and presented.
void DrawSplash() {
  SDL_RWops* file = SDL_RWFromFile("assets/Panovo.jpg", "rb");
  if (!file) return;
  SDL_Surface* picture = IMG_LoadJPG_RW(file);
  SDL_RWclose(file);
  if (!picture) return;
  LuRect window(0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(h));
  if (screen->flags & SDL_OPENGL) {
    LU_GL_CHECK(glViewport(0, 0, screen->w, screen->h));
    LU_GL_CHECK(glClearColor(0, 0, 0, 1));
    LU_GL_CHECK(glClear(GL_COLOR_BUFFER_BIT));
    LU_GL_CHECK(glMatrixMode(GL_PROJECTION));
    LU_GL_CHECK(glLoadIdentity());
    LU_GL_CHECK(glOrtho(0, screen->w, screen->h, 0, -1, 1));
    LU_GL_CHECK(glMatrixMode(GL_MODELVIEW));
    LU_GL_CHECK(glLoadIdentity());
    {
      LuSDLCanvas canvas(screen, window);
      LuRect all(0, 0, static_cast<uint32_t>(picture->w), static_cast<uint32_t>(picture->h));
      canvas.DrawRect(picture, all, all);
    }
    SDL_GL_SwapBuffers();
  } else {
    DrawRect(screen, picture, window);
    SDL_UpdateRect(screen, 0, 0, static_cast<Sint32>(w), static_cast<Sint32>(h));
  }
  SDL_FreeSurface(picture);
}

// What entering the data folder hands on to the later steps.
struct DataFolderState {
  bool have = false;
  std::string folder;
  std::string executableFolder;
  // The shipped content, empty when none was found: the first run's copy
  // comes from it, and a puzzle without a usable progress file of its own
  // starts from the progress file it was shipped with.
  std::string shippedFolder;
  // Without a folder: why not.
  std::string why;
  // Held for the whole run, and kept until the process ends: only one copy
  // of the game writes the folder.
  LuFolderLock lock;
  // Another running copy holds the folder: this one reads it and writes
  // nothing there.
  bool heldElsewhere = false;
  // No copy can hold the folder (its lock file is not a plain file or does
  // not open, or there is none and the folder takes no new file): this one
  // reads it and writes nothing there either.
  bool unlockable = false;
  // What the player is told of it, on standard error at once and in a
  // Warning once the scene runs.
  LuPlayerMessage unlockableMessage;
  // What the copy of the shipped content left out, for the scene to show.
  LuSeedOutcome seeding;
};

// Copies the shipped content the folder lacks; returns how it went, the first
// failure named inside the data folder for the player.
LuSeedOutcome SeedDataFolder(const std::string& folder, const std::string& shippedFolder) {
  LuSeedOutcome seeding;
  LuSeedFolder(shippedFolder, folder, &seeding);
  if (seeding.failed == 0) return seeding;
  // Standard error names the first failure in full, the dialog inside the
  // data folder.
  fprintf(stderr, "Rondix: %s\n", SeedingStoppedMessage(seeding).English().c_str());
  std::string& first = seeding.firstFailure;
  if (first.compare(0, folder.size() + 1, folder + "/") == 0) first.erase(0, folder.size() + 1);
  return seeding;
}

// A folder that takes no new file takes no save either: the player is told
// at once, not after playing.
void NoteUnwritableFolder(const std::string& folder) {
  int error = 0;
  std::string puzzles = folder + "/puzzles";
  if (!LuFileWriting::CanWriteIn(folder, &error))
    LuFileWriting::NoteFailedSave(folder, error);
  else if (!LuFileWriting::CanWriteIn(puzzles, &error) && error != ENOENT)
    LuFileWriting::NoteFailedSave(puzzles, error);
}

// The lock file of the data folder, as the player is told of it.
Lustring LockFileOf(const std::string& folder) { return Lustring((folder + "/" + LuFolderLock::kFileName).c_str()); }

// What the player is told of a data folder no copy can lock.
LuPlayerMessage UnlockableMessage(const std::string& folder, const LuFolderLock& lock) {
  switch (lock.Unlockable()) {
    case LuFolderLock::Why::kNoNewFile:
      return NoLockFileMessage(Lustring(folder.c_str()), lock.Error());
    case LuFolderLock::Why::kDoesNotOpen:
      return UnopenedLockFileMessage(LockFileOf(folder), lock.Error());
    case LuFolderLock::Why::kNotAPlainFile:
    case LuFolderLock::Why::kNone:
      break;
  }
  return UnlockableFolderMessage(LockFileOf(folder));
}

// A copy that holds no lock on its data folder plays from it and writes
// nothing there: standard error says why at once (a Warning follows once
// the scene runs).
void WriteNothingThere(const LuPlayerMessage& told) {
  fprintf(stderr, "Rondix: %s\n", told.English().c_str());
  Lu3DOpenGLCanvas::sFirst = false;
  LuEarthNode::sStoreProgress = false;
}

// Every relative path of the game is relative to the data folder, so it
// becomes the working directory first; the shipped content fills in what it
// lacks.
DataFolderState EnterDataFolder() {
  DataFolderState state;
  state.have = LuDataFolder::Enter(&state.folder, &state.why);
  state.executableFolder = LuDataFolder::ExecutableFolder();
  state.shippedFolder = LuDataFolder::FindSeedFolder(state.executableFolder, RONDIX_INSTALL_PREFIX);
  if (!state.have) {
    fprintf(stderr, "Rondix: %s\n", NoDataFolderMessage(state.why).English().c_str());
    // Nor is the driver report the first 3D canvas writes, nor any
    // progress file (the folder the game was started from is not ours).
    Lu3DOpenGLCanvas::sFirst = false;
    LuEarthNode::sStoreProgress = false;
    return state;
  }
  // Two copies writing one folder would undo each other's progress: the
  // second plays without writing anything there, as without a data folder,
  // and so does every copy while no copy can lock the folder.
  const LuFolderLock::State locked = state.lock.Take(state.folder);
  if (locked == LuFolderLock::State::kTaken) {
    state.heldElsewhere = true;
    LuDataFolder::MarkHeldElsewhere();
    WriteNothingThere(FolderHeldElsewhereMessage(state.folder.c_str()));
    return state;
  }
  if (locked == LuFolderLock::State::kUnlockable) {
    state.unlockable = true;
    LuDataFolder::MarkUnlockable();
    state.unlockableMessage = UnlockableMessage(state.folder, state.lock);
    WriteNothingThere(state.unlockableMessage);
    return state;
  }
  // Temporary files of a run killed between writing and renaming.
  LuFileWriting::RemoveLeftoverTemporaries(state.folder);
  state.seeding = SeedDataFolder(state.folder, state.shippedFolder);
  NoteUnwritableFolder(state.folder);
  return state;
}

// The shipped content (DataFolderState::shippedFolder), for ShippedProgress.
std::string gShippedFolder;

Lustring ShippedProgress(const Lustring& name) {
  if (gShippedFolder.empty()) return Lustring();
  Lustring path((gShippedFolder + "/").c_str());
  path += PuzzleDynamicFilename(name);
  return path;
}

// A puzzle without a usable progress file starts as it was shipped, when
// the shipped content has a progress file for it.
void KnowShippedProgress(const DataFolderState& data) {
  gShippedFolder = data.shippedFolder;
  LuEarthNode::sShippedProgress = ShippedProgress;
}

// The settings are read before anything asks for one; without a data folder
// there is no store, so nothing is written anywhere, and a folder this copy
// holds no lock on is only read.
void OpenSettings(const DataFolderState& data) {
  if (data.heldElsewhere || data.unlockable)
    LuSettings::GlobalSettings().SetSettings(new LuReadOnlySettingsImp(Lustring(kSettingsFileName)));
  else if (data.have)
    LuSettings::GlobalSettings().SetSettings(new LuSimpleSettingsImp(Lustring(kSettingsFileName)));
  // Until the window is open a change waits: a start that fails writes
  // nothing.
  LuSettings::GlobalSettings().WriteChangesAtOnce(false);
}

// Every text, picture and sound comes from the asset archive.
void OpenAssetArchive(const DataFolderState& data) {
  std::string archive = "media/Panovo.lmz";
  std::string found = LuDataFolder::FindAssetArchive(data.executableFolder, RONDIX_INSTALL_PREFIX);
  if (!found.empty()) archive = found;
  SDL_RWops* archiveFile = SDL_RWFromFile(archive.c_str(), "rb");
  // Without it every text, picture and sound is missing, so the player is
  // told why; the game runs on.
  if (!archiveFile)
    fprintf(stderr, "Rondix: no asset archive Rondix.lmz; running without fonts, pictures and sounds\n");
  SDL_RWops* archiveStream = SDL_RWCompress(archiveFile, false, nullptr, 0);
  LuAssetManager::GlobalAssetManager().SetAssetImp(new LuFileAssetImp(archiveStream));
}

// The setting and the command line choose the window's size, depth and
// flags; returns the index of the first argument that is no option.
int ChooseGraphics(char** argv) {
  // This build draws only with OpenGL: a setting that turns it off would
  // leave the window blank, so it is reported and not followed.
  long useOpenGL = 1;
  LuSettings::GlobalSettings().ReadKey("useopengl", useOpenGL, 1);
  Lu3DCanvas::sUseOpenGL = useOpenGL != 0;
  // "-opengl" turns the switch on again.
  unsigned int videoFlags = 0;
  int first = get_video_args(argv, &w, &h, &bpp, &videoFlags);
  if (!Lu3DCanvas::sUseOpenGL) {
    fprintf(stderr, "Rondix: the setting useopengl is 0, but this build draws only with OpenGL; using OpenGL\n");
    Lu3DCanvas::sUseOpenGL = true;
    videoFlags |= SDL_OPENGL;
  }
  flags = videoFlags;
  return first;
}

// The puzzle named after the options, and "-s", are for the sphere puzzle
// the scene opens.
void NamePuzzle(int argc, char** argv, int first) {
  theMZLFilename = PuzzleArgument(argc, argv, first);
  LuEarthNode::sSolved = gSolved;
}

// Nothing runs without video: its failure ends the process. The game draws
// only through OpenGL on X11, so unless the player chose a driver SDL is
// asked for x11: without a display SDL would otherwise fall back to a
// text-terminal driver that takes the terminal over before the window
// fails.
void StartVideo() {
  const char* chosen = getenv("SDL_VIDEODRIVER");
  if (!chosen || !*chosen) setenv("SDL_VIDEODRIVER", "x11", 1);
  if (SDL_Init(SDL_INIT_VIDEO) < 0) {
    fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
    _exit(1);
  }
  atexit(SDL_Quit);
  SDL_EnableUNICODE(1);
  SDL_EnableKeyRepeat(500, 30);
}

// The mixer is open before any sound node plays; without audio the game
// runs on silent.
void StartAudio() {
  if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_NOPARACHUTE) < 0)
    fprintf(stderr, "Couldn't initialize SDL audio: %s\n", SDL_GetError());
  Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 4096);
}

// The menu bar's titles come in the player's language.
void BuildMenus() {
  InitLanguage();
  BuildMenu();
}

// The window the game draws in; without one the process ends. Presenting
// waits for the display's refresh where the driver lets it.
void OpenWindow() {
  SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1);
  screen = SDL_SetVideoMode(w, h, bpp, flags | SDL_HWPALETTE | SDL_RESIZABLE);
  if (!screen) {
    fprintf(stderr, "Couldn't set %dx%d video mode: %s\n", w, h, SDL_GetError());
    Fail();
  }
  gFullScreen = (screen->flags & SDL_FULLSCREEN) != 0;
  // The game runs: every change of a setting is written from now on.
  LuSettings::GlobalSettings().WriteChangesAtOnce(true);
}

// A save that fails on the writer thread wakes the main loop, so that its
// Warning shows at once, not at the player's next input.
void WakeOnFailedSaves() { LuBackgroundWriter::Shared().SetFailureListener(PushWakeEvent); }

// The game's own look for every widget and dialog.
void InstallSkin() { LuSkin::GlobalSkin()->SetSkin(new OrbelSkin()); }

// A resized window keeps an even size of at least 800 by 600.
void WatchResizes() {
  theOldFilter = SDL_GetEventFilter();
  SDL_SetEventFilter(theNewFilter);
}

// Something to look at while the scene loads, and the window's title.
void ShowSplash() {
  DrawSplash();
  SDL_WM_SetCaption("Rondix", "Rondix");
}

// Without a data folder, or with one that lists no puzzle, the Choose
// dialog opens empty: the player is told why in a Warning over it, not
// only on standard error. A copy of the shipped content that stopped part
// way has been told already.
void NoteNothingToPlay(const DataFolderState& data, OrbelWriteReports& reports) {
  if (!data.have) {
    reports.NoteNoDataFolder(data.why);
    return;
  }
  if (data.seeding.failed > 0 || gOrbelScene->Choose().HasAPuzzle()) return;
  const LuPlayerMessage told = NoPuzzlesMessage(data.folder.c_str(), !data.shippedFolder.empty());
  fprintf(stderr, "Rondix: %s\n", told.English().c_str());
  reports.Note(told);
}

// The one 3D view and the main scene in it; returns the reference that keeps
// them alive until shut-down.
Lu3DNodePtr CreateScene(const DataFolderState& data) {
  g3DView = new Lu3DNodeView(screen);
  Lu3DNodePtr view(static_cast<Lu3DWrapperNode*>(g3DView));
  // A puzzle file from outside the data folder is taken in first.
  g3DView->mChild = CreateMainScene(TakeInPuzzleFile(theMZLFilename, LuDataFolder::StartFolder()));
  if (gOrbelScene && data.heldElsewhere) gOrbelScene->WriteReports().NoteFolderHeldElsewhere(data.folder.c_str());
  if (gOrbelScene && data.unlockable) gOrbelScene->WriteReports().Note(data.unlockableMessage);
  if (gOrbelScene && data.seeding.failed > 0) gOrbelScene->WriteReports().NoteSeedingStopped(data.seeding);
  if (gOrbelScene) NoteNothingToPlay(data, gOrbelScene->WriteReports());
  if (LuMenuBarNode* bar = MainMenuBar()) bar->SetWindowSize(screen->w, screen->h);
  return view;
}

// The loop ignores window-manager events; every keyboard handler is offered
// each key until one takes it.
void PrepareInput() {
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  LuKeyboardHandlerManager::GlobalKeyboardHandlerManager().SetBroadcasting(true);
}

// The main loop's view of the running game: SDL's clock and queue, the 3D
// view and the global task manager.
class ShellLoop : public LuLoopPort {
 public:
  ShellLoop() {
    mRouter.targets = &mTargets;
    mRouter.menuBar = MainMenuBar();
  }
  unsigned Now() override { return SDL_GetTicks(); }
  unsigned Invalidations() override { return LuView::sInvalidations; }
  void Draw() override { g3DView->Update(); }
  bool AnyTaskEnabled() override { return mTasks.AnyEnabled(); }
  bool AnyDrawingTaskEnabled() override { return mTasks.AnyDrawingEnabled(); }
  void RunTasks() override {
    mTasks.DoTasks();
    if (gOrbelScene) gOrbelScene->ShowWriteReports();
  }
  bool EventWaiting() override {
    SDL_Event event;
    SDL_PumpEvents();
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0;
  }
  bool NextEvent(SDL_Event& event, bool wait) override {
    return wait ? SDL_WaitEvent(&event) != 0 : SDL_PollEvent(&event) != 0;
  }
  LuRouteResult Route(const SDL_Event& event) override {
    SDL_Event next;
    bool motionWaiting =
        event.type == SDL_MOUSEMOTION && SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_MOUSEMOTIONMASK) > 0;
    LuRouteResult result = mRouter.Route(event, SDL_GetModState(), motionWaiting);
    // Choices made in the menu bar go to the command handler at once.
    if (result != LuRouteResult::kSkipped) DispatchMenuBarCommands();
    return result;
  }
  void RestingMouse() override {
    if (g3DView) g3DView->HandleMouseMove(*g3DView, mRouter.lastX, mRouter.lastY);
  }
  void Pause(unsigned ms) override { SDL_Delay(ms); }

 private:
  ShellTargets mTargets;
  LuEventRouter mRouter;
  LuTaskManager& mTasks = LuTaskManager::GlobalTaskManager();
};

// Passes of the main loop (main_loop.h) until a quit event.
void RunMainLoop() {
  ShellLoop loop;
  LuFrameSchedule schedule(LuView::sInvalidations);
  while (LuRunLoopPass(schedule, loop)) {}
}

// Releasing the view hands the progress over, removing the settings store
// the settings; the window goes at once. What could not be seen saved by
// one deadline after the quit began is told on standard error, by name;
// the writer finishes its writes before the process ends (it is joined at
// exit, and the data folder's lock is held until then).
void ShutDown(Lu3DNodePtr& view) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LuBackgroundWriter::kWaitMs);
  LuBackgroundWriter::Shared().SetFailureListener(nullptr);
  Mix_CloseAudio();
  view = nullptr;
  g3DView = nullptr;
  ReleaseMainScene();
  // Nothing made by the skin is left; its fonts and pictures go while the
  // video system still runs.
  LuSkin::GlobalSkin()->SetSkin(nullptr);
  LuSettings::GlobalSettings().SetSettings(nullptr);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  for (const std::string& line : UnsavedFilesAtQuit(LuBackgroundWriter::Shared(), deadline))
    fprintf(stderr, "Rondix: %s\n", line.c_str());
}

}  // namespace

// The whole life of the game: start-up, the main loop, shut-down.
int SDL_main(int argc, char** argv) {
  DataFolderState data = EnterDataFolder();
  KnowShippedProgress(data);
  OpenSettings(data);
  OpenAssetArchive(data);
  int first = ChooseGraphics(argv);
  NamePuzzle(argc, argv, first);
  StartVideo();
  StartAudio();
  BuildMenus();
  OpenWindow();
  WakeOnFailedSaves();
  InstallSkin();
  WatchResizes();
  ShowSplash();
  Lu3DNodePtr view = CreateScene(data);
  PrepareInput();
  RunMainLoop();
  ShutDown(view);
  // The writer ends the writes still handed over to it at exit, after this
  // returns: the folder stays this copy's until the process ends.
  data.lock.KeepUntilExit();
  return 0;
}
