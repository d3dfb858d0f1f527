#include "app/orbel_scene.h"

#include <cmath>

#include "app/command_table.h"
#include "app/shell.h"
#include "foundation/localisation.h"
#include "foundation/settings.h"
#include "foundation/sphere_constants.h"
#include "graphics/asset_manager.h"
#include "nodes/effect_filters.h"
#include "nodes/group_node.h"
#include "nodes/nine_slice_nodes.h"
#include "puzzle/polygon_counter.h"
#include "richtext/skin.h"
#include "scene3d/eye_ray.h"
#include "scene3d/node_view3d.h"
#include "scene3d/panel_node3d.h"

namespace {

// The scene that answers the sphere puzzle's catalogue question.
OrbelScene* sCatalogueScene = nullptr;
int CataloguePieces(const Lustring& name) { return sCatalogueScene ? sCatalogueScene->Catalogue().PiecesOf(name) : 0; }

}  // namespace

float OrbelHUDDepth(int zoomLevel) {
  return static_cast<float>(585.1428571428571 / static_cast<double>(Lu3DFrustumFactor(zoomLevel)) - 300.0);
}

int OrbelPercentage(int pieces, int joins) {
  int p = pieces - 1;
  if (p <= 0) return joins > 0 ? 100 : 0;
  if (joins <= 0) return 0;
  if (joins >= p) return 100;
  long s = joins;
  long value = s < p / 2 ? (100 * s + pieces - 2) / p : 100 * s / p;
  return value > 100 ? 100 : static_cast<int>(value);
}

OrbelScene::OrbelScene(const Lustring& name)
    : mShowObserver(ShowStaticCallback, this),
      mWorldDraggingObserver(DraggingStaticCallback, this),
      mLoadingProgressObserver(LoadingProgressStaticCallback, this),
      mPiecesSnappedObserver(PiecesSnappedStaticCallback, this),
      mInitialisedObserver(InitialisedStaticCallback, this),
      mShuffleYesObserver(ShuffleYesStaticCallback, this),
      mCloseDialogObserver(CloseDialogStaticCallback, this),
      mDialogAnimatingObserver(DialogAnimatingStaticCallback, this),
      mChoosePuzzleSelectPackObserver(ChoosePuzzleSelectPackStaticCallback, this),
      mChoosePuzzleRefreshObserver(ChoosePuzzleRefreshStaticCallback, this),
      mChoosePuzzleHelpObserver(ChoosePuzzleHelpStaticCallback, this),
      mOpenLinkObserver(OpenLinkStaticCallback, this),
      mPlayObserver(PlayStaticCallback, this),
      mDeleteObserver(DeleteStaticCallback, this),
      mDeleteNowObserver(DeleteNowStaticCallback, this),
      mSendObserver(SendStaticCallback, this),
      mDownloadObserver(DownloadStaticCallback, this) {
  // View switches and their check marks.
  mShowPercentage = ReadCommandSetting(kCommandShowPercentage);
  mShowFrameCounter = ReadCommandSetting(kCommandShowFrameCounter);
  mShowPolygonCounter = ReadCommandSetting(kCommandShowPolygonCounter);
  mHideDistantWorlds = ReadCommandSetting(kCommandHideDistantWorlds);
  mSound = ReadCommandSetting(kCommandSound);
  CheckCommandsFromSettings();
  LuManualRotatorNode::sSound = mSound;

  // Completion sound.
  mCompleteSound = new LuSoundNode(LuAssetManager::GlobalAssetManager().GetAsset("mzlcomplete.wav"));

  // The sphere puzzle; the catalogue (read below) answers its size question.
  sCatalogueScene = this;
  LuEarthNode::sCataloguePieces = CataloguePieces;
  LuSurfacePtr country(LuAssetManager::GlobalAssetManager().GetSurface("country.tga", true));
  mEarths[0] = new LuEarthNode(country.Get(), name, false);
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

  // Head-up plane: one unit is one window pixel.
  mHUDGroup = new Lu3DGroupNode();
  mHUDOffset = new Lu3DOffsetNode(0, 0, OrbelHUDDepth(0), mHUDGroup);
  AddChild(mHUDOffset);
  LuFont* buttonFont = LuSkin::GlobalSkin()->ButtonFont();

  // Percentage box.
  mPercentageText = new LuTextNode(buttonFont, LuColor(0, 0, 0, 255), LuRect(0, 0, 125, 20), 62, 16, "",
                                   LuTextNode::kAlignCentre, true);
  mPercentageOffset =
      new Lu3DOffsetNode(270, -300, 0, new Lu3D2DWrapperNode(LuRect(0, 0, 300, 30), SkinnedBox(mPercentageText)));
  mPercentageVisibility = new Lu3DVisibilityNode(mPercentageOffset, mShowPercentage);
  mHUDGroup->AddChild(mPercentageVisibility);
  ConnectionManager::Connect(mPercentageOutlet, mPercentageText->mSetTextObserver);
  SetPiecesSnapped();

  // Frame counter box.
  mFrameCounter = new LuFrameCounterNode(buttonFont, LuColor(0, 0, 0, 255), LuRect(0, 0, 125, 30), 62, 16,
                                         LuTextNode::kAlignCentre);
  mFrameCounterOffset =
      new Lu3DOffsetNode(-395, -300, 0, new Lu3D2DWrapperNode(LuRect(0, 0, 200, 30), SkinnedBox(mFrameCounter)));
  mFrameCounterVisibility = new Lu3DVisibilityNode(mFrameCounterOffset, mShowFrameCounter);
  // The counter samples the passes only while it is shown.
  mFrameCounter->Enable(mShowFrameCounter);
  mHUDGroup->AddChild(mFrameCounterVisibility);

  // Dialog panel (dialog_swing.h).
  mHUDGroup->AddChild(mDialogs.Build());
  ConnectionManager::Connect(mDialogs.Rotator()->mAnimatingOutlet, mDialogAnimatingObserver);

  // Polygon counter.
  {
    LuSurfacePtr atlas = LuSkin::GlobalSkin()->GetSurface(0);
    mPolygonCounterOffset = new Lu3DOffsetNode(-395, -270, 0,
                                               new LuPolygonCounter(atlas.Get(), LuSkin::GlobalSkin()->GetXOffset(0),
                                                                    LuSkin::GlobalSkin()->GetYOffset(0), buttonFont));
  }
  mPolygonCounterVisibility = new Lu3DVisibilityNode(mPolygonCounterOffset, mShowPolygonCounter);
  mHUDGroup->AddChild(mPolygonCounterVisibility);

  // The About dialog faces the player from the first frame.
  HandleMenuItem(kCommandAbout);
  if (DialogRotator()) DialogRotator()->SetAnimatedAngle(0, 0, 0, false);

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

LuNode* OrbelScene::SkinnedBox(LuNode* label) {
  LuSkin* skin = LuSkin::GlobalSkin();
  LuSurfacePtr atlas = skin->GetSurface(0);
  LuNode* picture = new LuPictureNode(atlas.Get(), LuRect(0, 150, 100, 30), skin->GetXOffset(0), skin->GetYOffset(0));
  LuNode* box = new LuStretchAndTileNode(LuRect(0, 0, 125, 30), 10, 10, 10, 10, picture, false);
  LuNode* relief = LuVignetNode::CreateVignet(LuColor(0, 0, 0, 255), 96, LuColor(255, 255, 255, 255), 192, 0, 1, label);
  return new LuGroupNode(box, relief);
}

void OrbelScene::SetSize(int width, int height) {
  const float w2 = static_cast<float>(width / 2), h2 = static_cast<float>((-height) / 2);
  if (mFrameCounterOffset) {
    mFrameCounterOffset->x = 5 - w2;
    mFrameCounterOffset->y = h2;
    mFrameCounterOffset->z = 0;
  }
  if (mPercentageOffset) {
    mPercentageOffset->x = w2 - 130;
    mPercentageOffset->y = h2;
    mPercentageOffset->z = 0;
  }
  if (mPolygonCounterOffset) {
    mPolygonCounterOffset->x = 5 - w2;
    mPolygonCounterOffset->y = h2 + 30;
    mPolygonCounterOffset->z = 0;
  }
}

// Dialog holder.

void OrbelScene::SetDialog(LuNode* dialog, bool immediate) { mDialogs.SetDialog(dialog, immediate); }

void OrbelScene::ShowDialog(bool immediate) { mDialogs.Show(immediate); }

void OrbelScene::CloseDialogCallback(const bool&, void*) { mDialogs.Close(); }

void OrbelScene::DialogAnimatingCallback(const bool& animating, void*) { mDialogs.Animating(animating); }

// Percentage and completion.

void OrbelScene::SetPiecesSnapped() {
  int pieces = 96, joins = 0;
  if (LuEarthNode* earth = mEarths[0]) {
    pieces = earth->PieceTotal();
    joins = earth->GetSnapped();
  }
  SetPercentageText(OrbelPercentage(pieces, joins));
}

void OrbelScene::SetPercentageText(int percentage) {
  Lustring text;
  text << percentage;
  if (const char* words = GetString(Lustring("dialoog90"), "% completed")) text += words;
  const char* characters = text.c_str();
  mPercentageOutlet.Notify(&characters, this);
}

void OrbelScene::PiecesSnappedCallback(const bool&, void*) {
  // While a build replays the stored joins the box keeps the stored state;
  // the end of the build writes the count reached.
  if (!mBuilding) SetPiecesSnapped();
  LuEarthNode* earth = mEarths[0];
  int pieces = earth ? earth->PieceTotal() : 96, joins = earth ? earth->GetSnapped() : 0;
  // Joins replayed from a progress file while a puzzle is built are no
  // new completion, and a puzzle completes once.
  if (mBuilding || mCompletionShown || joins < pieces - 1) return;
  mCompletionShown = true;
  ++mCompletions;
  if (LuManualRotatorNode::sSound && mCompleteSound) mCompleteSound->Play();
  if (DialogHolder()) ShowCongratulationsDialog();
}

void OrbelScene::InitialisedCallback(const bool&, void*) {
  mBuilding = false;
  LuEarthNode* earth = mEarths[0];
  // A puzzle that was stored whole is finished already.
  mCompletionShown = earth && earth->GetSnapped() >= earth->PieceTotal() - 1;
  SetPiecesSnapped();
}
