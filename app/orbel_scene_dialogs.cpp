// The main scene's small dialogs (Shuffle, Loading, Congratulations, Info,
// Credits, About, Restart) and their answers. The texts of the last five
// are shown as plain word-wrapped text.
#include "app/orbel_scene.h"
#include "app/utility_functions.h"
#include "foundation/localisation.h"
#include "nodes/group_node.h"
#include "nodes/rectangle_node.h"
#include "richtext/dialog.h"
#include "richtext/skin.h"

namespace {


// Uses picture 0 of the global skin, the widget atlas, as the dialog's surface. The local pointer
// holds its reference only until this function returns.
LuDialog* NewDialog(const char* title, int labelColumn) {
  LuSurfacePtr atlas = LuSkin::GlobalSkin()->GetSurface(0);
  return new LuDialog(atlas.Get(), title, labelColumn);
}

}  // namespace

// Asks before the progress is lost. Only Yes reports to the shuffle observer; No and the close
// button share the observer that merely closes the dialog.
void OrbelScene::ShowShuffleDialog() {
  if (!mDialogHolder) return;
  LuDialog* dialog = NewDialog(GetString(Lustring("dialoog40"), "W a r n i n g"), 100);
  // The dialog is put into the holder before its rows are added, and shown only once it is filled.
  mDialogHolder->SetChild(dialog);
  dialog->AddHalfSpace();
  dialog->AddTextField("", GetString(Lustring("dialoog41"), "This will reset your progress."));
  dialog->AddHalfSpace();
  dialog->AddTextField("", GetString(Lustring("dialoog42"), "Are you sure you want to shuffle?"));
  dialog->AddHalfSpace();
  dialog->AddButton(mShuffleYesObserver, GetString(Lustring("dialoog3"), "Yes"), true);
  dialog->AddButton(mCloseDialogObserver, GetString(Lustring("dialoog4"), "No"), false);
  dialog->AddCloseButton(mCloseDialogObserver);
  ShowDialog(false);
}

// Neither argument is read, since being called is itself the answer. The outlet is notified first;
// then the completion flag is cleared, so that solving the shuffled puzzle counts as a new
// completion. The dialog is closed last.
void OrbelScene::ShuffleYesCallback(const bool&, void*) {
  bool yes = true;
  mShuffleOutlet.Notify(&yes, this);
  mCompletionShown = false;
  SetPiecesSnapped();
  CloseDialogCallback(true, nullptr);
}

// This dialog gets no Ok or close button, because it ends with the work and not with an answer:
// LoadingProgressCallback closes it when the progress reaches 1.
void OrbelScene::ShowLoadingDialog() {
  if (!mDialogHolder) return;
  LuDialog* dialog = NewDialog(GetString(Lustring("dialoog91"), "L o a d i n g"), 100);
  mDialogHolder->SetChild(dialog);
  dialog->AddHalfSpace();
  dialog->AddTextField("", GetString(Lustring("dialoog92"), "Loading puzzle..."));
  dialog->AddHalfSpace();
  // The grey bar has its full 300 by 25 size from the start but is clipped to nothing. Progress
  // widens the clip and leaves the bar alone, which is why the clip node is kept in a member.
  mLoadingClip = new LuClippingNode(LuRect(0, 0, 0, 0),
                                    new LuRectangleNode(LuRect(0, 0, 300, 25), LuColor(180, 180, 180, 255)));
  dialog->AddNode(new LuGroupNode(new LuRectangleNode(LuRect(0, 0, 300, 25), LuColor(255, 255, 255, 255)),
                                  mLoadingClip));
  dialog->AddHalfSpace();
  ShowDialog(true);
}

// Exactly 0 starts a build and exactly 1 ends it; values between them only move the bar. The
// sender has to deliver both end values precisely: 0.999 would leave the dialog open.
void OrbelScene::LoadingProgressCallback(const float& progress, void*) {
  if (progress == 0) {
    // A new build: its completion is still to come.
    mBuilding = true;
    mCompletionShown = false;
    ShowLoadingDialog();
  }
  if (progress == 1) CloseDialogCallback(true, nullptr);
  if (mLoadingClip) {
    // The width is held within 0 to 300 before it becomes unsigned: 0.5 gives 150, 1.2 gives 300,
    // and a negative value gives 0 where the cast would otherwise wrap to a huge width.
    int width = progress > 0 ? static_cast<int>(300 * (progress < 1 ? progress : 1)) : 0;
    mLoadingClip->SetClipRect(LuRect(0, 0, static_cast<uint32_t>(width), 25));
  }
}

namespace {

// A dialog of a title, a text, an Ok button and the close button.
LuDialog* TextDialog(const char* title, const char* text, int width, int okOffset, const char* ok,
                     LuEventObserver& close) {
  LuDialog* dialog = NewDialog(title, 0);
  dialog->AddHalfSpace();
  LuSkin* skin = LuSkin::GlobalSkin();
  dialog->AddDialogChild(
      new LuMultilineTextNode(skin->TextFont(), LuColor(0, 0, 0, 255), LuRect(0, 0, static_cast<uint32_t>(width), 0),
                              text),
      false);
  // The label column is 0 here, so okOffset alone sets the distance from the left. Callers in this
  // file mostly pass half the width less 84: 250 gives 41, 400 gives 116, 500 gives 166. About
  // passes 150 for its 500. A changed width needs a changed offset.
  dialog->AddButton(dialog->GetLabelColumn() + okOffset, dialog->GetRowY(), close, ok, true);
  dialog->AddDialogChild(new LuRectangleNode(LuRect(0, 0, 100, 23)), false);
  dialog->AddCloseButton(close);
  return dialog;
}

}  // namespace

void OrbelScene::ShowCongratulationsDialog() {
  SetDialog(TextDialog("C o n g r a t u l a t i o n s !", "Congratulations, you completed the puzzle.", 250, 41,
                       "Ok", mCloseDialogObserver),
            false);
}

// ChooseGraphics calls this after it has stored the setting, so the choice is kept even when there
// is no dialog holder and nothing is shown.
void OrbelScene::ShowEffectDialog() {
  if (!mDialogHolder) return;
  SetDialog(TextDialog("R e s t a r t", "This change will take effect only after restarting the application.", 250,
                       41, "Ok", mCloseDialogObserver),
            false);
}

// The key list is written out by hand and has to be kept in step with HandleKeyDown. There, plus
// alone sorts the loose pieces and plus with Ctrl zooms in, as the text says.
void OrbelScene::ShowInfoDialog() {
  if (!mDialogHolder) return;
  const char* text =
      "Dragging a piece: Left mouse button\n"
      "Rotating a piece: Scroll wheel or Ctrl plus left or right mouse button (pressing Shift speeds up rotation)\n"
      "Rotating the sphere: Dragging with left mouse button or using arrow keys\n"
      "Zooming in and out: Ctrl + and Ctrl -\n"
      "Moving away and closer: Page up and Page down\n"
      "Reset sphere position: Home or Space\n"
      "Show loose pieces: +\n"
      "Show this info: F1\n"
      "Full screen: F11\n"
      "Close a dialog: Esc";
  SetDialog(TextDialog("I n f o", text, 500, 166, "Ok", mCloseDialogObserver), false);
}

void OrbelScene::ShowCreditsDialog() {
  if (!mDialogHolder) return;
  const char* text =
      "This software uses and builds upon:\n"
      "Lumora: an object oriented multimedia framework.\n"
      "SDL: a cross-platform multimedia library.\n"
      "SDL_mixer: a multichannel sample and music mixer.\n"
      "Zlib: a general purpose compression library.\n"
      "libJpeg: a stable and solid foundation for many application's JPEG support.\n"
      "libPNG: the official PNG reference library.\n"
      "PCRE: a library of functions to support regular expressions.\n"
      "iksemel: an XML parser library.";
  SetDialog(TextDialog("C r e d i t s", text, 400, 116, "Ok", mCloseDialogObserver), false);
}

// Only the labels are looked up for translation; the values after them are fixed. The assembled
// string is a local that lives until the function returns, so the pointer passed to TextDialog
// stays valid throughout the call.
void OrbelScene::ShowAboutDialog() {
  if (!mDialogHolder) return;
  Lustring text = "Rondix\n";
  text += GetString(Lustring("dialoog30"), "version:");
  text += " 1.1.0.2\n";
  text += GetString(Lustring("dialoog31"), "Credits:");
  text += "\n";
  text += GetString(Lustring("dialoog32"), "Concept & Design:");
  text += " the Rondix team\n";
  text += GetString(Lustring("dialoog33"), "Programming:");
  text += " the Rondix team\n";
  text += GetString(Lustring("dialoog34"), "UI & Logo Design:");
  text += " the Rondix team\n";
  text += GetString(Lustring("dialoog35"), "Sound FX:");
  text += " the Rondix team";
  SetDialog(TextDialog("A b o u t   R o n d i x", text.c_str(), 500, 150, GetString(Lustring("dialoog20"), "Ok"),
                       mCloseDialogObserver),
            false);
}

// A null address is ignored, so a link without a target does nothing.
void OrbelScene::OpenLinkCallback(const char* const& address, void*) {
  if (address) BrowseToUrl(address);
}

// The platform has no save dialog, so there is never a name to save under.
void OrbelScene::SaveAs() {}
