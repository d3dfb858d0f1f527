#include "app/orbel_scene.h"

#include <cmath>

#include "app/command_table.h"
#include "app/screen_globals.h"
#include "foundation/pi_constants.h"
#include "foundation/settings.h"
#include "graphics/asset_manager.h"
#include "scene3d/node_view3d.h"

namespace {

// The scene that answers the sphere puzzle's catalogue question.
OrbelScene* sCatalogueScene = nullptr;
int CataloguePieces(const Lustring& name) {
  return sCatalogueScene ? sCatalogueScene->Choose().Catalogue().PiecesOf(name) : 0;
}

}  // namespace

OrbelScene::OrbelScene(const Lustring& name)
    : mShowObserver(ShowStaticCallback, this),
      mWorldDraggingObserver(DraggingStaticCallback, this),
      mLoadingProgressObserver(LoadingProgressStaticCallback, this),
      mPiecesSnappedObserver(PiecesSnappedStaticCallback, this),
      mInitialisedObserver(InitialisedStaticCallback, this),
      mCompletion(this),
      mShuffleYesObserver(ShuffleYesStaticCallback, this),
      mCloseDialogObserver(CloseDialogStaticCallback, this),
      mDialogAnimatingObserver(DialogAnimatingStaticCallback, this),
      mChoose(mDialogs, mCloseDialogObserver),
      mOpenLinkObserver(OpenLinkStaticCallback, this) {
  // The shortcut keys need no focus: the scene hears every key the focused
  // handler leaves, so it is no Tab stop (where Right would turn the ball).
  SetListener(true);

  // View switches and their check marks.
  mShowPercentage = ReadCommandSetting(kCommandShowPercentage);
  mShowFrameCounter = ReadCommandSetting(kCommandShowFrameCounter);
  mShowPolygonCounter = ReadCommandSetting(kCommandShowPolygonCounter);
  mHideDistantWorlds = ReadCommandSetting(kCommandHideDistantWorlds);
  mSound = ReadCommandSetting(kCommandSound);
  CheckCommandsFromSettings();
  LuManualRotatorNode::sSound = mSound;

  // Completion sound.
  mCompletion.LoadSound();

  // The sphere puzzle; the catalogue (read below) answers its size question.
  sCatalogueScene = this;
  LuEarthNode::sCataloguePieces = CataloguePieces;
  LuSurfacePtr country(LuAssetManager::GlobalAssetManager().GetSurface("country.tga", true));
  mEarths[0] = new LuEarthNode(country.Get(), name, false);
  mChoose.SetEarth(mEarths[0]);
  if (LuEarthNode* earth = mEarths[0]) {
    ConnectionManager::Connect(mShuffleOutlet, earth->mShuffleObserver);
    ConnectionManager::Connect(earth->mSnappedOutlet, mPiecesSnappedObserver);
    ConnectionManager::Connect(earth->mProgressOutlet, mLoadingProgressObserver);
    ConnectionManager::Connect(earth->mInitialisedOutlet, mInitialisedObserver);
    ConnectionManager::Connect(earth->mInitialisedOutlet, mCloseDialogObserver);
  }

  // World slot 0, from the inside out.
  Lu3DNode* shared = new Lu3DSharedNode(mEarths[0]);
  mWorldRotators[0] = new LuManualRotatorNode(true, 1024, shared, SDL_BUTTON_LEFT, false, 0, 0);
  Lu3DTransformation mirror;
  mirror.m11 = -1;
  Lu3DNode* mirrored = new Lu3DTransformNode(mirror, mWorldRotators[0]);
  const float c = std::cos(kHalfPi), s = std::sin(kHalfPi);
  Lu3DTransformation turn;
  turn.m11 = c;
  turn.m12 = -s;
  turn.m21 = s;
  turn.m22 = c;
  Lu3DNode* turned = new Lu3DTransformNode(turn, mirrored);
  mWorldOffsets[0] = new Lu3DAnimatedOffsetNode(3000, 0, 0, 0, turned);
  mWorldHotSpots[0] = new Lu3DHotSpotNode(mShowObserver, 0, mWorldOffsets[0], 1);
  mWorldVisibilities[0] = new Lu3DVisibilityNode(mWorldHotSpots[0], true);
  mWorldGroup = new Lu3DGroupNode();
  AddChild(mWorldGroup);
  mWorldGroup->AddChild(mWorldVisibilities[0]);
  mWorldRotators[0]->SetFocus();
  ConnectionManager::Connect(mWorldRotators[0]->mDraggingOutlet, mWorldDraggingObserver);

  // Head-up plane (head_up_display.h) with the dialog panel
  // (dialog_swing.h) among its boxes.
  Lu3DNode* dialogPanel = mDialogs.Build();
  ConnectionManager::Connect(mDialogs.Rotator()->mAnimatingOutlet, mDialogAnimatingObserver);
  AddChild(mHUD.Build({mShowPercentage, mShowFrameCounter, mShowPolygonCounter}, dialogPanel));
  if (LuTextNode* label = mHUD.PercentageLabel())
    ConnectionManager::Connect(mCompletion.mPercentageOutlet, label->mSetTextObserver);
  SetPiecesSnapped();

  // The About dialog faces the player from the first frame.
  HandleMenuItem(kCommandAbout);
  if (mDialogs.Rotator()) mDialogs.Rotator()->SetAnimatedAngle(0, 0, 0, false);

  ChoosePuzzleRefreshCallback(true, nullptr);
  if (mEarths[0] && mEarths[0]->GetPuzzleName().empty()) ShowChooseDialog();
}

OrbelScene::~OrbelScene() {
  if (gOrbelScene == this) gOrbelScene = nullptr;
  if (sCatalogueScene == this) {
    sCatalogueScene = nullptr;
    LuEarthNode::sCataloguePieces = nullptr;
  }
  // The dialog first: its widgets may be connected to the scene's members.
  mDialogs.Drop();
}

// Percentage and completion.

void OrbelScene::PiecesSnappedCallback(const bool&, void*) {
  if (mCompletion.Snapped(mEarths[0]) && mDialogs.Holder()) ShowCongratulationsDialog();
}

void OrbelScene::InitialisedCallback(const bool&, void*) { mCompletion.Initialised(mEarths[0]); }

// Scene dialogs.

void OrbelScene::ShowShuffleDialog() {
  if (mDialogs.Holder()) mDialogs.SetDialog(ShuffleDialog(mShuffleYesObserver, mCloseDialogObserver), false);
}

void OrbelScene::ShuffleYesCallback(const bool&, void*) {
  bool yes = true;
  mShuffleOutlet.Notify(&yes, this);
  mCompletion.Shuffled(mEarths[0]);
  CloseDialogCallback(true, nullptr);
}

void OrbelScene::ShowLoadingDialog() {
  if (!mDialogs.Holder()) return;
  LuClippingNode* bar = nullptr;
  LuNode* dialog = LoadingDialog(&bar);
  mLoadingClip = bar;
  mDialogs.SetDialog(dialog, true);
}

void OrbelScene::LoadingProgressCallback(const float& progress, void*) {
  if (progress == 0) {
    // A new build: its completion is still to come, and the box shows its
    // stored state from the start.
    mCompletion.BuildStarted();
    ShowLoadingDialog();
    mCompletion.ShowStored(mEarths[0]);
  }
  if (progress == 1) CloseDialogCallback(true, nullptr);
  SetLoadingBar(mLoadingClip, progress);
  // The build runs inside one pass of the main loop: the bar moves only in
  // the frames presented from here. The dialog presented itself when it
  // was shown at the start.
  if (mLoadingPacer.Due(progress, SDL_GetTicks())) {
    if (progress != 0 && g3DView) g3DView->Update();
    mLoadingPacer.Presented(progress, SDL_GetTicks());
  }
}

void OrbelScene::ShowCongratulationsDialog() { mDialogs.SetDialog(CongratulationsDialog(mCloseDialogObserver), false); }

void OrbelScene::ShowInfoDialog() {
  if (mDialogs.Holder()) mDialogs.SetDialog(InfoDialog(mCloseDialogObserver), false);
}

void OrbelScene::ShowCreditsDialog() {
  if (mDialogs.Holder()) mDialogs.SetDialog(CreditsDialog(mCloseDialogObserver, mOpenLinkObserver), false);
}

void OrbelScene::ShowAboutDialog() {
  if (mDialogs.Holder()) mDialogs.SetDialog(AboutDialog(mCloseDialogObserver, mOpenLinkObserver), false);
}

void OrbelScene::ShowEffectDialog() {
  if (mDialogs.Holder()) mDialogs.SetDialog(EffectDialog(mCloseDialogObserver), false);
}

void OrbelScene::ShowWriteReports() {
  mWriteReports.CollectFailedSave();
  mWriteReports.CollectUnreadableFiles();
  // Shown in a quiet moment: a build's Loading dialog would replace it.
  // The Choose dialog gives way (and comes back, DialogAnimatingCallback).
  LuEarthNode* earth = mEarths[0];
  if (!mWriteReports.Waiting() || !mDialogs.Holder() || mCompletion.Building()) return;
  LuNode* up = mDialogs.Holder()->GetChild();
  const bool overChoose = up && mChoose.IsDialog(up) && !mDialogs.Closing();
  if (up && !overChoose) return;
  if (earth && !earth->HasStarted()) return;
  LuNode* warning = mWriteReports.NextDialog(mCloseDialogObserver);
  mReportOverChoose = overChoose ? warning : nullptr;
  mDialogs.SetDialog(warning, false);
}

void OrbelScene::DialogAnimatingCallback(const bool& animating, void*) {
  // Only the Warning that replaced the Choose dialog brings it back; one
  // replaced in turn by another dialog does not.
  const bool reportGone = mDialogs.Closing() && !animating && mReportOverChoose && mDialogs.Holder() &&
                          mDialogs.Holder()->GetChild() == mReportOverChoose.get();
  mDialogs.Animating(animating);
  if (mDialogs.Closing() && !animating) mReportOverChoose = nullptr;
  if (reportGone) ShowChooseDialog();
}

void OrbelScene::SaveAs() {
  Lustring name = AskSaveName();
  if (name.empty()) return;
  SaveAs(name);
}
