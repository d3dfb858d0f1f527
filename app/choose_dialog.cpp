/*
 * Builds the Choose dialog and answers its controls. Show lays out the pack tiles and an empty
 * right column, keeping the widgets to be filled in later. A checked tile reaches SelectPack
 * through the tile manager's index outlet; SelectPack then writes the pack's texts and picture and
 * asks PuzzleRow for a row per puzzle. A row's Play button carries the puzzle's progress file name
 * to PlayCallback, which passes it to the sphere puzzle. Tile order, pack index and scroll
 * position all follow the catalogue's order, so they have to change together.
 */
#include "app/choose_dialog.h"

#include "app/puzzle_row_look.h"
#include "foundation/localisation.h"
#include "foundation/read_functions.h"
#include "graphics/asset_archive.h"
#include "graphics/asset_manager.h"
#include "graphics/transformation.h"
#include "nodes/group_node.h"
#include "nodes/rectangle_node.h"
#include "puzzle/earth_node.h"
#include "puzzle/puzzle_name_check.h"
#include "puzzle/puzzle_names.h"
#include "richtext/dialog.h"
#include "richtext/skin.h"
#include "widgets/slider_nodes.h"

namespace {

const LuColor kBlack(0, 0, 0, 255);
const LuColor kWhite(255, 255, 255, 255);
const LuColor kGrey(132, 132, 132, 255);

// A self-fitting text with its anchor at (x, y) of the rectangle.
LuTextNode* Text(LuFont* font, const LuColor& colour, const LuRect& rect, int x, int y, const char* text,
                 int alignment = LuTextNode::kAlignLeft) {
  return new LuTextNode(font, colour, rect, x, y, text, alignment, true);
}

// A picture centred on (x, y).
LuNode* CentredPicture(SDL_Surface* picture, int x, int y) {
  return new LuOffsetNode(x, y, new LuCenterNode(new LuPictureNode(picture)));
}

LuNode* Heading(const char* text, uint32_t width) {
  return LuDialog::SoftRelief(Text(LuSkin::GlobalSkin()->ButtonFont(), kBlack, LuRect(0, 0, width, 20), 0, 16, text));
}

}  // namespace

// The observers are bound to this object's address, so it must stay in place for as long as a
// widget of the dialog can notify them.
OrbelChooseDialog::OrbelChooseDialog(OrbelDialogSwing& dialogs, LuEventObserver& close)
    : mDialogs(dialogs),
      mCloseDialogObserver(close),
      mChoosePuzzleSelectPackObserver(ChoosePuzzleSelectPackStaticCallback, this),
      mChoosePuzzleRefreshObserver(ChoosePuzzleRefreshStaticCallback, this),
      mChoosePuzzleHelpObserver(ChoosePuzzleHelpStaticCallback, this),
      mPlayObserver(PlayStaticCallback, this),
      mDeleteObserver(DeleteStaticCallback, this),
      mDeleteNowObserver(DeleteNowStaticCallback, this),
      mSendObserver(SendStaticCallback, this),
      mDownloadObserver(DownloadStaticCallback, this) {}

// Reads the catalogue only: tiles and rows already on screen stay as they are until the next Show
// or SelectPack.
void OrbelChooseDialog::ChoosePuzzleRefreshCallback(const bool&, void*) { Refresh(); }

SDL_Surface* OrbelChooseDialog::GetThumb(const Lustring& address) {
  SDL_Surface* picture = nullptr;
  if (!address.empty()) {
    // Only the last part of the address names a file, and only one inside
    // "puzzles/": the address itself is never opened.
    Lustring name = address;
    // Searches backwards for the last separator of either kind. For "a/b.png" it stops at i = 2
    // and keeps "b.png"; an address without a separator is kept whole, and one ending in a
    // separator leaves an empty name, which gets the skin's picture.
    for (unsigned i = name.length(); i > 0; --i) {
      if (name[i - 1] == '/' || name[i - 1] == '\\') {
        name = Lustring(address.c_str() + i);
        break;
      }
    }
    if (PuzzleReferenceIsSafe(name) && !name.empty()) {
      Lustring path = "puzzles/";
      path += name;
      if (SDL_RWops* file = OpenRegularFile(path.c_str()))
        picture = LuAssetManager::GlobalAssetManager().GetSurface(file, true);
    }
  }
  // Reached for an empty or refused name, a file that does not open and a picture that cannot be
  // read alike.
  if (!picture) {
    LuSurfacePtr fallback = LuSkin::GlobalSkin()->GetSurface(6);
    picture = fallback.Get();
    // The caller releases one reference wherever the picture came from. The skin's surface is
    // shared, so the caller's reference is added before fallback gives up its own.
    if (picture) ++picture->refcount;
  }
  return picture;
}

// Prefers the file's own small picture, shown as it is, then the full picture scaled down, then
// the skin's picture cut to 80 by 60.
LuNode* OrbelChooseDialog::GetThumb(LuAssetManager& puzzleFile) {
  if (SDL_RWops* thumb = puzzleFile.GetAsset("thumb")) {
    LuSurfacePtr picture(puzzleFile.GetSurface(thumb, true));
    return new LuPictureNode(picture.Get());
  }
  if (SDL_RWops* full = puzzleFile.GetAsset("picture")) {
    LuSurfacePtr picture(puzzleFile.GetSurface(full, true));
    if (picture.Get()) {
      // Fits the picture into 80 by 60 with its proportions kept, never enlarging it. For 400 by
      // 600 the width gives 0.2, which leaves a height of 120, so the height decides instead: 0.1,
      // or 40 by 60.
      double s = picture.Get()->w > 80 ? 80.0 / picture.Get()->w : 1.0;
      if (s * picture.Get()->h > 60) s = 60.0 / picture.Get()->h;
      return new LuTransformNode(LuFloatTransformation::Scaling(s, s), new LuPictureNode(picture.Get()));
    }
  }
  LuSurfacePtr fallback = LuSkin::GlobalSkin()->GetSurface(6);
  return new LuPictureNode(fallback.Get(), LuRect(0, 0, 80, 60), 0, 0);
}

void OrbelChooseDialog::Show() {
  if (!mDialogs.Holder()) return;
  LuSkin* skin = LuSkin::GlobalSkin();
  LuSurfacePtr atlas = skin->GetSurface(0);
  LuDialog* dialog = new LuDialog(atlas.Get(), GetString(Lustring("dialoog73"), "C h o o s e   P u z z l e"), 30);
  mDialogs.Holder()->SetChild(dialog);
  mDialog = dialog;
  dialog->AddDialogChild(Heading(GetString(Lustring("dialoog74"), "Puzzle Packs:"), 100), false);

  // The pack tiles, one always chosen.
  mPackManager = new LuRadioButtonManager(true);
  dialog->AddChild(mPackManager);
  // Connected before SetIndex is called at the end of Show, because that notification is what
  // fills the right column.
  ConnectionManager::Connect(mPackManager->mIndexOutlet, mChoosePuzzleSelectPackObserver);
  LuNodeList2Node* tiles = new LuNodeList2Node(0, 0);
  // Tiles are added in catalogue order, so a tile's index in the manager is the pack index
  // SelectPack expects.
  for (unsigned p = 0; p < mCatalogue.mPacks.size; ++p) {
    const JigsawXMLPack& pack = mCatalogue.mPacks.data[p];
    LuSurfacePtr thumb(GetThumb(pack.mThumbAddress));
    LuNode* looks[3];
    // The looks share one thumbnail: plain, filled grey with white text, and grey behind the
    // picture only. Each is 86 high, the step SelectPack scrolls by.
    for (int look = 0; look < 3; ++look) {
      LuGroupNode* group = new LuGroupNode();
      group->AddChild(look == 1 ? new LuRectangleNode(LuRect(0, 0, 100, 86), kGrey)
                                : new LuRectangleNode(LuRect(0, 0, 100, 86)));
      if (look == 2) group->AddChild(new LuRectangleNode(LuRect(5, 4, 86, 66), kGrey));
      group->AddChild(CentredPicture(thumb.Get(), 48, 37));
      group->AddChild(Text(skin->TextFont(), look == 1 ? kWhite : kBlack, LuRect(0, 69, 100, 17), 50, 11,
                           pack.mName.c_str(), LuTextNode::kAlignCentre));
      looks[look] = group;
    }
    LuCheckButtonNode* tile = new LuCheckButtonNode(looks[0], looks[1], looks[2], looks[1], nullptr, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr);
    tiles->AddChild(tile);
    mPackManager->AddChild(tile, false);
  }
  // The height of 344 shows four tiles of 86 at a time.
  mPackScroll = new LuScrollNode(LuRect(0, 0, 100, 344), tiles, nullptr, 10);
  LuScrollBarNode* packBar = skin->ScrollBar(0, 344, false);
  mPackScroll->Connect(packBar);
  dialog->AddNode(new LuGroupNode(mPackScroll, new LuOffsetNode(100, 0, packBar)));
  dialog->AddHalfSpace();

  // The right column.
  dialog->SetLabelColumn(160);
  dialog->SetRowCursor(0, 0);
  dialog->AddDialogChild(Heading(GetString(Lustring("dialoog79"), "Selected Pack:"), 300), false);
  // Remembered so that the frame, added after its contents, can start at this height.
  const int y0 = dialog->GetRowY();
  dialog->SetLabelColumn(170);
  dialog->AddHalfSpace();
  mPackName = Text(skin->Font(Lustring("huge")), kBlack, LuRect(0, 0, 180, 24), 5, 20, "");
  // Without a second name widget, SelectPack writes the pack's name only once.
  mPackName2 = nullptr;
  mPackPicture = new LuPictureNode();
  LuFont* textFont = skin->TextFont();
  // Gives the description room for five lines of the text font, or of 12 pixels each when the skin
  // has none.
  const uint32_t lineHeight = textFont ? static_cast<uint32_t>(textFont->height) : 12;
  mPackDescription = new LuMultilineTextNode(textFont, kBlack, LuRect(0, 0, 346, 5 * lineHeight), "");
  mPackPlace = new LuOffsetNode(230, 0, nullptr);
  LuGroupNode* panel = new LuGroupNode();
  panel->AddChild(mPackName);
  panel->AddChild(new LuOffsetNode(48, 61, new LuCenterNode(mPackPicture)));
  panel->AddChild(new LuOffsetNode(104, 31, mPackDescription));
  panel->AddChild(mPackPlace);
  dialog->AddDialogChild(panel, false);
  dialog->AddHalfSpace();
  mListHeading = Text(skin->ButtonFont(), kBlack, LuRect(0, 0, 300, 20), 0, 16, "");
  dialog->AddDialogChild(LuDialog::SoftRelief(mListHeading), false);
  mPuzzleList = new LuNodeList2Node(0, 0);
  // A blank strip that stands in the list until SelectPack clears it.
  mPuzzleList->AddChild(new LuRectangleNode(LuRect(0, 0, 450, 10)));
  LuScrollNode* listScroll = new LuScrollNode(LuRect(0, 0, 450, 222), mPuzzleList, nullptr, 10);
  LuScrollBarNode* listBar = skin->ScrollBar(0, 222, false);
  listScroll->Connect(listBar);
  dialog->AddNode(new LuGroupNode(listScroll, new LuOffsetNode(450, 0, listBar)));
  dialog->AddHalfSpace();

  // An engraved frame around the pack panel and the list.
  const uint32_t frameHeight = static_cast<uint32_t>(dialog->GetRowY() - y0);
  dialog->SetLabelColumn(160);
  dialog->SetRowCursor(0, y0);
  dialog->AddDialogChild(
      new LuGroupNode(new LuRectangleNode(true, LuRect(1, 1, 490, frameHeight), kWhite),
                      new LuRectangleNode(true, LuRect(0, 0, 490, frameHeight), LuColor(128, 128, 128, 255))),
      false);
  dialog->AddButton(mCloseDialogObserver, GetString(Lustring("dialoog80"), "Close"), true);
  dialog->AddCloseButton(mCloseDialogObserver);

  // Checking the tile selects its pack.
  if (mSelectedPack >= 0 && static_cast<unsigned>(mSelectedPack) < mCatalogue.mPacks.size)
    mPackManager->SetIndex(mSelectedPack);
  // Comes last, so that the dialog swings in with its contents already in place.
  mDialogs.Show(false);
}

void OrbelChooseDialog::ChoosePuzzleSelectPackCallback(const int& index, void*) { SelectPack(index); }

LuNode* OrbelChooseDialog::PuzzleRow(const JigsawXMLPuzzle& puzzle, int index) {
  LuSkin* skin = LuSkin::GlobalSkin();
  const Lustring pieces = PuzzlePiecesText(puzzle.mPieces);
  const Lustring completion = PuzzleCompletionText(PuzzleDynamicFilename(puzzle.mFileName));
  Lustring rights;
  if (!puzzle.mCopyright.empty()) {
    rights = "(c) ";
    rights += puzzle.mCopyright;
  }

  // The button: Play when the puzzle file is here, Download otherwise.
  bool present = false;
  // Opened only to learn whether the file is there, and closed again at once.
  if (SDL_RWops* file = OpenRegularFile(PuzzleStaticFilename(puzzle.mFileName).c_str())) {
    present = true;
    SDL_RWclose(file);
  }
  Lustring progressName = PuzzleDynamicFilename(puzzle.mFileName);
  LuButtonNode* button =
      present
          ? skin->Button(mPlayObserver, progressName.c_str(), GetString(Lustring("choosepuzzledialoog4"), "Play"), 0)
          : skin->Button(mDownloadObserver, index, GetString(Lustring("choosepuzzledialoog6"), "Download"), 0);
  // Both looks contain this one button, so it is held here while they are built and one of them
  // may be dropped.
  LuNodePtr heldButton = button;
  LuSurfacePtr thumb(GetThumb(puzzle.mThumbAddress));

  // The struct holds bare pointers into these strings, which must therefore live until both looks
  // are built.
  const PuzzleRowTexts texts = {puzzle.mName.c_str(), pieces.c_str(), rights.c_str(), completion.c_str()};
  LuNode* looks[2];
  for (int look = 0; look < 2; ++look) {
    LuGroupNode* group = PuzzleRowLook(look == 1, new LuPictureNode(thumb.Get()), texts);
    group->AddChild(new LuOffsetNode(350, 23, button));
    looks[look] = group;
  }
  if (!present) {
    // Nothing else owns the second look; the counted pointer frees it on return. A row without its
    // puzzle file is thus a plain picture with a button in it.
    LuNodePtr dropped = looks[1];
    return looks[0];
  }
  return new LuButtonNode(looks[0], looks[1], looks[1], nullptr, nullptr);
}

void OrbelChooseDialog::SelectPack(int index) {
  // The list is null until Show has built it. Every return after mSelecting is set must clear it
  // again, or later selections would be ignored.
  if (!mPuzzleList || mSelecting) return;
  // Filling the list may check a tile again, which would come back here.
  mSelecting = true;
  mPuzzleList->RemoveAllChildren();
  // Stored before the range is checked, so it can be negative or past the packs; Show tests it
  // before using it.
  mSelectedPack = index;
  if (index < 0) {
    mSelecting = false;
    return;
  }
  if (static_cast<unsigned>(index) >= mCatalogue.mPacks.size) {
    // Past the packs: the player's own puzzles.
    SelectMyPuzzles();
    mSelecting = false;
    return;
  }
  // A copy: the list is not changed while it is shown, but the rows are
  // built from a stable record.
  const JigsawXMLPack pack = mCatalogue.mPacks.data[index];
  LuSurfacePtr picture(GetThumb(pack.mThumbAddress));
  if (mPackPicture) mPackPicture->SetPicture(picture.Get());
  if (mPackName) mPackName->SetText(pack.mName.c_str());
  if (mPackName2) mPackName2->SetText(pack.mName.c_str());
  if (mPackDescription) mPackDescription->SetText(pack.mDescription.c_str());
  Lustring heading = GetString(Lustring("choosepuzzledialoog1"), "Puzzles in pack");
  heading += " \"";
  heading += pack.mName;
  heading += "\"";
  if (mListHeading) mListHeading->SetText(heading.c_str());
  for (unsigned i = 0; i < pack.mPuzzles.size; ++i) mPuzzleList->AddChild(PuzzleRow(pack.mPuzzles.data[i], i));
  // Brings the pack's tile into view: tile 5 starts at 5 * 86 = 430, below the 344 visible at the
  // top of the list.
  if (mPackScroll) mPackScroll->ScrollToChildRect(LuRect(0, 86 * index, 10, 86));
  mSelecting = false;
}

// A false from Play closes the dialog here, while a true leaves that to the Loading dialog.
void OrbelChooseDialog::PlayCallback(const char* const& name, void*) {
  if (!mEarth || !name) return;
  // Play builds the new puzzle within the call; the Loading dialog takes
  // this dialog's place and closes at the end of the build.
  if (!mEarth->Play(Lustring(name))) mDialogs.Close();
}
