// The game's main scene: the ball of the sphere puzzle in a chain of 3D
// nodes that turns and moves it, the head-up plane in front of it, the
// dialogs, the menu commands and shortcut keys, and the percentage and
// completion of the puzzle.
//
// The scene builds the world and carries out the commands itself; each
// other concern is a small object it owns and hands the events on to: the
// head-up boxes (head_up_display.h), the dialog holder and its swing
// (dialog_swing.h), the Choose dialog with the catalogue (choose_dialog.h),
// the other dialogs and the write reports (scene_dialogs.h), and the
// percentage and completion (completion.h). Callers ask the scene for the
// concern they mean (HUD(), Dialogs(), Choose(), WriteReports(),
// Completion()); the scene itself keeps only the members the rest of the
// game calls it by (the dialogs it shows, the callbacks its observers and
// the Choose dialog's controls drive, the layout for a window size), which
// hand the work on to those concerns.
//
// Start-up makes one scene and places it under the 3D view at depth 300
// (startup_scene.h); the view's offset node owns it. The static naming
// functions (any reference to a puzzle gives the names under which its
// files live in the data folder, always inside "puzzles/", see
// puzzle/puzzle_names.h) may be called from any thread; everything else is
// main thread only.
#ifndef RONDIX_APP_ORBEL_SCENE_H
#define RONDIX_APP_ORBEL_SCENE_H

#include <SDL/SDL.h>

#include "app/choose_dialog.h"
#include "app/completion.h"
#include "app/dialog_swing.h"
#include "app/head_up_display.h"
#include "app/jigsaw_xml.h"
#include "app/scene_dialogs.h"
#include "foundation/event_outlet.h"
#include "foundation/keyboard_handler.h"
#include "foundation/lustring.h"
#include "foundation/menu_handler.h"
#include "nodes/clipping_node.h"
#include "puzzle/earth_node.h"
#include "scene3d/animated_offset_node3d.h"
#include "scene3d/group_node3d.h"
#include "scene3d/manual_rotator_node.h"
#include "scene3d/wrapper_node3d.h"

class OrbelScene : public Lu3DGroupNode, public LuKeyboardHandler, public LuMenuHandler {
 public:
  static const int kWorldSlots = 4;
  static const int kEarths = 2;

  // Builds the whole scene; name goes unchanged to the sphere puzzle (empty:
  // the setting "currentpuzzle").
  explicit OrbelScene(const Lustring& name);
  ~OrbelScene() override;

  // "puzzles/" + nick name + ".rxp": the puzzle file.
  static Lustring StaticFilename(const Lustring& reference);
  // "puzzles/" + nick name + ".rxs": the progress file.
  static Lustring DynamicFilename(const Lustring& reference);
  // The reference without folders and without an ending of up to three
  // characters.
  static Lustring NickName(const Lustring& reference);

  // Places the head-up boxes for a window of that size (head_up_display.h).
  void SetSize(int width, int height) { mHUD.SetSize(width, height); }

  // The dialog holder (dialog_swing.h): swings the panel in (immediate:
  // face on and drawn before returning) and out; the dialog is dropped when
  // the closing swing ends.
  void ShowDialog(bool immediate) { mDialogs.Show(immediate); }
  void CloseDialogCallback(const bool&, void*) { mDialogs.Close(); }
  // A report shown over the Choose dialog brings it back when it has gone.
  void DialogAnimatingCallback(const bool& animating, void*);

  // Menu commands: carries the command out and answers whether the id was
  // one the scene acts on.
  bool HandleMenuItem(int id) override;
  // The shortcut keys; true when the key was taken. The scene listens to
  // the broadcast keys without ever taking the focus, so Tab passes it by.
  bool HandleKeyDown(SDLKey key, SDLMod mod, unsigned short unicode) override;
  bool HandleKeyUp(SDLKey key, SDLMod mod, unsigned short unicode) override;

  // Percentage and completion (completion.h), from the sphere puzzle's
  // joins and builds.
  void SetPiecesSnapped() { mCompletion.SetPiecesSnapped(mEarths[0]); }
  // A join; the one that completes the puzzle shows Congratulations.
  void PiecesSnappedCallback(const bool& value, void* sender);
  void InitialisedCallback(const bool& value, void* sender);

  // Scene dialogs (scene_dialogs.h), each put into the holder and swung in.
  void ShowAboutDialog();
  void ShowShuffleDialog();
  void ShowLoadingDialog();
  void ShowCongratulationsDialog();
  void ShowInfoDialog();
  void ShowCreditsDialog();
  void ShowEffectDialog();
  // Files the game could not write or use, told to the player once each
  // (scene_dialogs.h, WriteReports()). The main loop calls ShowWriteReports
  // every pass; a waiting report shows in the Warning dialog once no other
  // dialog is up and no build is running. The Choose dialog gives way to
  // it and comes back once the Warning is closed: a player with no puzzle
  // to play would otherwise never see why.
  void ShowWriteReports();
  // Asks the platform's save dialog for a name (which answers none on this
  // platform) and saves under it.
  void SaveAs();
  // Save As with the name given (SavePuzzleAs, scene_dialogs.h): the
  // puzzle goes on under the nick name of name in a new puzzle file; false
  // when nothing was saved.
  bool SaveAs(const Lustring& name) { return SavePuzzleAs(mEarths[0], name, &mSaveName); }
  const Lustring& SaveName() const { return mSaveName; }
  void ShuffleYesCallback(const bool& value, void* sender);
  void LoadingProgressCallback(const float& progress, void* sender);
  void OpenLinkCallback(const char* const& address, void*) { OpenDialogLink(address); }

  // The catalogue and the Choose dialog (choose_dialog.h).
  void ChoosePuzzleRefreshCallback(const bool& value, void* sender) {
    mChoose.ChoosePuzzleRefreshCallback(value, sender);
  }
  void ShowChooseDialog() { mChoose.Show(); }
  void SelectPack(int index) { mChoose.SelectPack(index); }
  void ChoosePuzzleSelectPackCallback(const int& index, void* sender) {
    mChoose.ChoosePuzzleSelectPackCallback(index, sender);
  }
  void PlayCallback(const char* const& name, void* sender) { mChoose.PlayCallback(name, sender); }
  void DownloadCallback(const int&, void*) {}
  void ChoosePuzzleHelpCallback(const bool&, void*) {}
  void DeleteCallback(const char* const&, void*) {}
  // The player's own puzzles, a view no control leads to.
  void SelectMyPuzzles() { mChoose.SelectMyPuzzles(); }
  void BuildMyPuzzleList(Luvector<Lustring>& list) { mChoose.BuildMyPuzzleList(list); }
  LuButtonNode* PuzzleButton(LuNode* thumb, const Lustring& name, const Lustring& pieces, const Lustring& completion,
                             const Lustring& progressFile) {
    return mChoose.PuzzleButton(thumb, name, pieces, completion, progressFile);
  }
  void DeleteNowCallback(const char* const& name, void* sender) { mChoose.DeleteNowCallback(name, sender); }
  void SendCallback(const char* const& name, void* sender) { mChoose.SendCallback(name, sender); }
  SDL_Surface* GetThumb(const Lustring& address) { return OrbelChooseDialog::GetThumb(address); }
  LuNode* GetThumb(LuAssetManager& puzzleFile) { return OrbelChooseDialog::GetThumb(puzzleFile); }

  void ShowCallback(const int&, void*) {}
  void DraggingCallback(const bool&, void*) {}

  // The scene's concerns, for the start-up code, the commands and the tests;
  // they live as long as the scene.
  OrbelHeadUpDisplay& HUD() { return mHUD; }
  const OrbelHeadUpDisplay& HUD() const { return mHUD; }
  OrbelDialogSwing& Dialogs() { return mDialogs; }
  const OrbelDialogSwing& Dialogs() const { return mDialogs; }
  OrbelChooseDialog& Choose() { return mChoose; }
  const OrbelChooseDialog& Choose() const { return mChoose; }
  OrbelCompletion& Completion() { return mCompletion; }
  const OrbelCompletion& Completion() const { return mCompletion; }
  OrbelWriteReports& WriteReports() { return mWriteReports; }
  const OrbelWriteReports& WriteReports() const { return mWriteReports; }

  // The world of slot 0 (the sphere puzzle and the nodes that turn, move
  // and show it) and the Loading dialog's bar, read by tests.
  LuEarthNode* Earth() const { return mEarths[0]; }
  Lu3DAnimatedOffsetNode* WorldOffset() const { return mWorldOffsets[0]; }
  LuManualRotatorNode* WorldRotator() const { return mWorldRotators[0]; }
  Lu3DVisibilityNode* WorldVisibility() const { return mWorldVisibilities[0]; }
  LuClippingNode* LoadingClip() const { return mLoadingClip; }

  bool mShowPercentage = true;
  bool mShowFrameCounter = false;
  bool mShowPolygonCounter = false;
  bool mHideDistantWorlds = false;
  bool mSound = true;

 private:
  static constexpr LuEventCallback ShowStaticCallback = LuMemberCallback<&OrbelScene::ShowCallback>;
  static constexpr LuEventCallback DraggingStaticCallback = LuMemberCallback<&OrbelScene::DraggingCallback>;
  static constexpr LuEventCallback LoadingProgressStaticCallback =
      LuMemberCallback<&OrbelScene::LoadingProgressCallback>;
  static constexpr LuEventCallback PiecesSnappedStaticCallback = LuMemberCallback<&OrbelScene::PiecesSnappedCallback>;
  static constexpr LuEventCallback InitialisedStaticCallback = LuMemberCallback<&OrbelScene::InitialisedCallback>;
  static constexpr LuEventCallback ShuffleYesStaticCallback = LuMemberCallback<&OrbelScene::ShuffleYesCallback>;
  static constexpr LuEventCallback CloseDialogStaticCallback = LuMemberCallback<&OrbelScene::CloseDialogCallback>;
  static constexpr LuEventCallback DialogAnimatingStaticCallback =
      LuMemberCallback<&OrbelScene::DialogAnimatingCallback>;
  static constexpr LuEventCallback OpenLinkStaticCallback = LuMemberCallback<&OrbelScene::OpenLinkCallback>;

  // A view switch: flips it, stores it under its command's setting
  // (command_table.h) and checks its item; answers the new value.
  bool ToggleSwitch(bool& value, int id);
  void ChooseGraphics(bool openGL);

  LuEventObserver mShowObserver;
  LuTyped3DNode<Lu3DGroupNode> mWorldGroup;
  LuTyped3DNode<Lu3DHotSpotNode> mWorldHotSpots[kWorldSlots];
  LuTyped3DNode<LuManualRotatorNode> mWorldRotators[kWorldSlots];
  LuTyped3DNode<Lu3DAnimatedOffsetNode> mWorldOffsets[kWorldSlots];
  LuTyped3DNode<Lu3DVisibilityNode> mWorldVisibilities[kWorldSlots];
  LuTyped3DNode<LuEarthNode> mEarths[kEarths];
  LuEventObserver mWorldDraggingObserver;
  OrbelHeadUpDisplay mHUD;
  LuEventObserver mLoadingProgressObserver;
  LuEventObserver mPiecesSnappedObserver;
  LuEventObserver mInitialisedObserver;
  OrbelCompletion mCompletion;
  LuEventOutlet mShuffleOutlet;
  OrbelDialogSwing mDialogs;
  LuEventObserver mShuffleYesObserver;
  LuEventObserver mCloseDialogObserver;
  LuEventObserver mDialogAnimatingObserver;
  OrbelChooseDialog mChoose;
  LuEventObserver mOpenLinkObserver;
  LuTypedNode<LuClippingNode> mLoadingClip;
  LoadingFramePacer mLoadingPacer;
  Lustring mSaveName;
  OrbelWriteReports mWriteReports;
  // The Warning that took the Choose dialog's place, until it has gone.
  LuNodePtr mReportOverChoose;
};

#endif
