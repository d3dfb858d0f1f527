// The game's main scene: the ball of the sphere puzzle in a chain of 3D
// nodes that turns and moves it, the head-up plane in front of it (the
// percentage box, the frame counter, the polygon counter and the dialog
// panel), the dialog holder that shows one dialog at a time and swings it
// in and out, the menu commands and shortcut keys, and the percentage and
// completion of the puzzle.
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

#include <vector>

#include "app/dialog_swing.h"
#include "app/jigsaw_xml.h"
#include "app/scene_dialogs.h"
#include "foundation/event_outlet.h"
#include "foundation/keyboard_handler.h"
#include "foundation/lustring.h"
#include "foundation/menu_handler.h"
#include "nodes/clipping_node.h"
#include "nodes/frame_counter_node.h"
#include "nodes/offset_nodes.h"
#include "nodes/picture_node.h"
#include "nodes/sound_node.h"
#include "nodes/text_node.h"
#include "nodes/wrapper_node.h"
#include "puzzle/earth_node.h"
#include "richtext/multiline_text.h"
#include "scene3d/animated_offset_node3d.h"
#include "scene3d/group_node3d.h"
#include "scene3d/manual_rotator_node.h"
#include "scene3d/wrapper_node3d.h"
#include "widgets/button_companions.h"
#include "widgets/node_lists.h"
#include "widgets/scroll_node.h"

class LuAssetManager;
class LuButtonNode;

// Head-up depth of the plane for a zoom level (-3 .. 3): one unit of the
// plane covers one window pixel whatever the zoom.
float OrbelHUDDepth(int zoomLevel);

// The percentage the box shows for a puzzle of pieces pieces with joins
// joins: rounded up while fewer than half the joins are made, down from
// then on, and kept within 0 .. 100.
int OrbelPercentage(int pieces, int joins);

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

  // Places the head-up boxes for a window of that size.
  void SetSize(int width, int height);

  // The dialog holder (dialog_swing.h): swings the panel in (immediate:
  // face on and drawn before returning) and out; the dialog is dropped when
  // the closing swing ends.
  void ShowDialog(bool immediate);
  void CloseDialogCallback(const bool& value, void* sender);
  void DialogAnimatingCallback(const bool& animating, void* sender);
  // Puts the dialog into the holder (releasing the one before) and shows it.
  void SetDialog(LuNode* dialog, bool immediate);

  // Menu commands: carries the command out and answers whether the id was
  // one the scene acts on.
  bool HandleMenuItem(int id) override;
  // The shortcut keys; true when the key was taken.
  bool HandleKeyDown(SDLKey key, SDLMod mod, unsigned short unicode) override;
  bool HandleKeyUp(SDLKey key, SDLMod mod, unsigned short unicode) override;

  // Percentage and completion.
  void SetPiecesSnapped();
  // The box's text for a percentage: the number and "% completed".
  void SetPercentageText(int percentage);
  void PiecesSnappedCallback(const bool& value, void* sender);
  void InitialisedCallback(const bool& value, void* sender);

  // Scene dialogs.
  void ShowAboutDialog();
  void ShowShuffleDialog();
  void ShowLoadingDialog();
  void ShowCongratulationsDialog();
  void ShowInfoDialog();
  void ShowCreditsDialog();
  void ShowEffectDialog();
  // Files the game could not write, told to the player once each: the
  // first failed save of the run (TakeFailedSaveReport, scene_dialogs.h)
  // and a first-run copy of the shipped content that stopped part way. The
  // main loop calls ShowWriteReports every pass; a waiting report shows in
  // the Warning dialog once no other dialog is up and no build is running.
  void NoteSeedingStopped(const Lustring& detail);
  void ShowWriteReports();
  bool WriteReportWaiting() const { return !mWriteReports.empty(); }
  // Asks the platform's save dialog for a name (which answers none on this
  // platform) and saves under it.
  void SaveAs();
  // Save As with the name given: the puzzle goes on under the nick name of
  // name, with a new puzzle file "puzzles/" + nick + ".rxp" holding a copy
  // of the current one and its progress stored under the new name at once.
  // A name that names no puzzle, an existing puzzle file (never replaced),
  // no current puzzle or a failed write change nothing, are reported on
  // the standard error and answer false.
  bool SaveAs(const Lustring& name);
  const Lustring& SaveName() const { return mSaveName; }
  void ShuffleYesCallback(const bool& value, void* sender);
  void LoadingProgressCallback(const float& progress, void* sender);
  void OpenLinkCallback(const char* const& address, void* sender);

  // The catalogue and the Choose dialog.
  void ChoosePuzzleRefreshCallback(const bool& value, void* sender);
  void ShowChooseDialog();
  void SelectPack(int index);
  void ChoosePuzzleSelectPackCallback(const int& index, void* sender);
  void PlayCallback(const char* const& name, void* sender);
  void DownloadCallback(const int&, void*) {}
  void ChoosePuzzleHelpCallback(const bool&, void*) {}
  void DeleteCallback(const char* const&, void*) {}
  // The player's own puzzles (orbel_scene_my_puzzles.cpp), a view no
  // control leads to. The list: the puzzle files of "puzzles/" that no
  // pack lists, by name.
  void SelectMyPuzzles();
  void BuildMyPuzzleList(Luvector<Lustring>& list);
  // A row of the view: thumbnail (held by the row), texts, Play and Remove.
  LuButtonNode* PuzzleButton(LuNode* thumb, const Lustring& name, const Lustring& pieces, const Lustring& completion,
                             const Lustring& progressFile);
  // Removes a puzzle file of the view (only one it lists, never the one
  // being played, never through a link) and shows the view again; a
  // refused or failed removal changes nothing and is reported on the
  // standard error.
  void DeleteNowCallback(const char* const& name, void* sender);
  // Sends nothing: no lasting effect.
  void SendCallback(const char* const& name, void* sender);
  // A picture for a catalogue thumbnail address: the file of that name in
  // "puzzles/", else the skin's picture 6. Counted reference for the caller.
  SDL_Surface* GetThumb(const Lustring& address);
  // A new picture node of an open puzzle file's thumbnail.
  LuNode* GetThumb(LuAssetManager& puzzleFile);

  void ShowCallback(const int&, void*) {}
  void DraggingCallback(const bool&, void*) {}

  // Read by tests and by the start-up code.
  LuEarthNode* Earth() const { return mEarths[0]; }
  LuWrapperNode* DialogHolder() const { return mDialogs.Holder(); }
  LuManualRotatorNode* DialogRotator() const { return mDialogs.Rotator(); }
  // Whether the dialog panel catches the mouse (a dialog shown, not closing).
  bool DialogCatchesMouse() const { return mDialogs.Gate() && mDialogs.Gate()->hittable; }
  Lu3DOffsetNode* HUDOffset() const { return mHUDOffset; }
  Lu3DAnimatedOffsetNode* WorldOffset() const { return mWorldOffsets[0]; }
  LuManualRotatorNode* WorldRotator() const { return mWorldRotators[0]; }
  Lu3DVisibilityNode* WorldVisibility() const { return mWorldVisibilities[0]; }
  Lu3DOffsetNode* FrameCounterOffset() const { return mFrameCounterOffset; }
  Lu3DOffsetNode* PercentageOffset() const { return mPercentageOffset; }
  Lu3DOffsetNode* PolygonCounterOffset() const { return mPolygonCounterOffset; }
  Lu3DVisibilityNode* PercentageVisibility() const { return mPercentageVisibility; }
  Lu3DVisibilityNode* FrameCounterVisibility() const { return mFrameCounterVisibility; }
  Lu3DVisibilityNode* PolygonCounterVisibility() const { return mPolygonCounterVisibility; }
  const char* PercentageText() const { return mPercentageText ? mPercentageText->GetText() : ""; }
  bool DialogClosing() const { return mDialogs.Closing(); }
  // How often the puzzle was completed (sound and Congratulations).
  int Completions() const { return mCompletions; }
  const JigsawXML& Catalogue() const { return mCatalogue; }
  JigsawXML& Catalogue() { return mCatalogue; }
  int SelectedPack() const { return mSelectedPack; }
  LuNodeList2Node* PuzzleList() const { return mPuzzleList; }
  LuRadioButtonManager* PackManager() const { return mPackManager; }
  LuTextNode* PackName() const { return mPackName; }
  LuTextNode* ListHeading() const { return mListHeading; }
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
  static constexpr LuEventCallback ChoosePuzzleSelectPackStaticCallback =
      LuMemberCallback<&OrbelScene::ChoosePuzzleSelectPackCallback>;
  static constexpr LuEventCallback ChoosePuzzleRefreshStaticCallback =
      LuMemberCallback<&OrbelScene::ChoosePuzzleRefreshCallback>;
  static constexpr LuEventCallback ChoosePuzzleHelpStaticCallback =
      LuMemberCallback<&OrbelScene::ChoosePuzzleHelpCallback>;
  static constexpr LuEventCallback OpenLinkStaticCallback = LuMemberCallback<&OrbelScene::OpenLinkCallback>;
  static constexpr LuEventCallback PlayStaticCallback = LuMemberCallback<&OrbelScene::PlayCallback>;
  static constexpr LuEventCallback DeleteStaticCallback = LuMemberCallback<&OrbelScene::DeleteCallback>;
  static constexpr LuEventCallback DeleteNowStaticCallback = LuMemberCallback<&OrbelScene::DeleteNowCallback>;
  static constexpr LuEventCallback SendStaticCallback = LuMemberCallback<&OrbelScene::SendCallback>;
  static constexpr LuEventCallback DownloadStaticCallback = LuMemberCallback<&OrbelScene::DownloadCallback>;

  // A head-up box: the skin's button picture stretched to 125 x 30 with
  // the label in relief over it.
  LuNode* SkinnedBox(LuNode* label);
  // A view switch: flips it, stores it under its command's setting
  // (command_table.h), checks its item, shows or hides the visibility node.
  void ToggleSwitch(bool& value, int id, Lu3DVisibilityNode* visibility);
  void ChooseGraphics(bool openGL);
  // One row of the puzzle list for puzzle i of the pack.
  LuNode* PuzzleRow(const JigsawXMLPuzzle& puzzle, int index);

  LuEventObserver mShowObserver;
  LuTyped3DNode<Lu3DGroupNode> mWorldGroup;
  LuTyped3DNode<Lu3DHotSpotNode> mWorldHotSpots[kWorldSlots];
  LuTyped3DNode<LuManualRotatorNode> mWorldRotators[kWorldSlots];
  LuTyped3DNode<Lu3DAnimatedOffsetNode> mWorldOffsets[kWorldSlots];
  LuTyped3DNode<Lu3DVisibilityNode> mWorldVisibilities[kWorldSlots];
  LuTyped3DNode<LuEarthNode> mEarths[kEarths];
  LuEventObserver mWorldDraggingObserver;
  LuTyped3DNode<Lu3DOffsetNode> mHUDOffset;
  LuTyped3DNode<Lu3DGroupNode> mHUDGroup;
  LuTypedNode<LuFrameCounterNode> mFrameCounter;
  LuTyped3DNode<Lu3DVisibilityNode> mFrameCounterVisibility;
  LuTyped3DNode<Lu3DVisibilityNode> mPolygonCounterVisibility;
  LuTyped3DNode<Lu3DVisibilityNode> mPercentageVisibility;
  LuTyped3DNode<Lu3DOffsetNode> mFrameCounterOffset;
  LuTyped3DNode<Lu3DOffsetNode> mPolygonCounterOffset;
  LuTyped3DNode<Lu3DOffsetNode> mPercentageOffset;
  LuEventObserver mLoadingProgressObserver;
  LuEventObserver mPiecesSnappedObserver;
  LuEventObserver mInitialisedObserver;
  LuEventOutlet mPercentageOutlet;
  LuTypedNode<LuTextNode> mPercentageText;
  LuTypedNode<LuSoundNode> mCompleteSound;
  LuEventOutlet mShuffleOutlet;
  OrbelDialogSwing mDialogs;
  LuEventObserver mShuffleYesObserver;
  LuEventObserver mCloseDialogObserver;
  LuEventObserver mDialogAnimatingObserver;
  // Choose dialog widgets.
  LuTypedNode<LuPictureNode> mPackPicture;
  LuTypedNode<LuMultilineTextNode> mPackDescription;
  LuTypedNode<LuTextNode> mPackName;
  LuTypedNode<LuTextNode> mPackName2;
  LuTypedNode<LuTextNode> mListHeading;
  LuTypedNode<LuOffsetNode> mPackPlace;
  LuTypedNode<LuNodeList2Node> mPuzzleList;
  LuTypedNode<LuRadioButtonManager> mUnusedManager;
  LuTypedNode<LuScrollNode> mPackScroll;
  LuTypedNode<LuRadioButtonManager> mPackManager;
  int mSelectedPack = 0;
  bool mSelecting = false;
  LuEventObserver mChoosePuzzleSelectPackObserver;
  LuEventObserver mChoosePuzzleRefreshObserver;
  LuEventObserver mChoosePuzzleHelpObserver;
  LuEventObserver mOpenLinkObserver;
  LuEventObserver mPlayObserver;
  LuEventObserver mDeleteObserver;
  LuEventObserver mDeleteNowObserver;
  LuEventObserver mSendObserver;
  LuEventObserver mDownloadObserver;
  JigsawXML mCatalogue;
  LuTypedNode<LuClippingNode> mLoadingClip;
  LoadingFramePacer mLoadingPacer;
  Lustring mSendText;
  Lustring mSaveName;
  // Completion fires once per build of a puzzle, and not while the build
  // replays the joins of a finished puzzle's progress file.
  bool mCompletionShown = false;
  bool mBuilding = false;
  int mCompletions = 0;
  // Reports of failed writes still to be shown, oldest first.
  struct WriteReport {
    bool seeding;     // the first-run copy, else a save
    Lustring detail;  // the file and the reason
  };
  std::vector<WriteReport> mWriteReports;
};

#endif
